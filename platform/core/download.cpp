#include "platform/core/download.h"

#include "platform/core/atomic_file.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <utility>

namespace tarnel
{
namespace
{

// libcurl must be initialised once per process before the first handle is
// made, and its initialisation is not itself thread-safe.
void EnsureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct Sink {
    std::string body;
    std::int64_t max_bytes = 0;
    bool too_large = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (static_cast<std::int64_t>(sink->body.size() + bytes) > sink->max_bytes) {
        // Returning a short count makes libcurl abort the transfer.
        sink->too_large = true;
        return 0;
    }
    sink->body.append(data, bytes);
    return bytes;
}

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

// Runs the transfer to its end, or until *cancel turns true. The multi
// interface waits at most kDownloadCancelPollMs at a time, so a stop request
// is seen promptly even while the peer sends nothing.
CURLcode Perform(CURL* easy, const std::atomic<bool>* cancel)
{
    if (cancel == nullptr)
        return curl_easy_perform(easy);
    MultiHandle multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        if (cancel->load())
            break;
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            }
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kDownloadCancelPollMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

} // namespace

std::optional<std::string> DownloadUrl(const std::string& url, const DownloadLimits& limits,
                                       const std::atomic<bool>* cancel)
{
    if (url.empty())
        return std::nullopt;
    EnsureCurlInitialised();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return std::nullopt;

    Sink sink;
    sink.max_bytes = limits.max_bytes;

    CURL* h = curl.get();
    bool configured = true;
    auto set = [&](CURLoption option, auto value) {
        configured = configured && curl_easy_setopt(h, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.c_str());
    // Nothing but the web: a settings file must not be able to make the
    // program read local files or speak other protocols, directly or by
    // redirect.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, limits.max_redirects);
    // A status of 400 and up is an error page, not the resource.
    set(CURLOPT_FAILONERROR, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
    set(CURLOPT_TIMEOUT_MS, limits.total_timeout_ms);
    set(CURLOPT_LOW_SPEED_LIMIT, limits.stall_min_bytes);
    set(CURLOPT_LOW_SPEED_TIME, limits.stall_window_s);
    // Refuses an announced oversize body up front; WriteBody catches the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name lookup cannot be interrupted: without this, abandoning a
    // transfer still resolving its host (a stop request, a program closing)
    // waits for the lookup's thread, up to the resolver's own time-out of
    // several seconds. With it, that thread is left to end by itself.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    if (!configured)
        return std::nullopt;

    if (Perform(h, cancel) != CURLE_OK || sink.too_large)
        return std::nullopt;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return std::nullopt;
    return std::move(sink.body);
}

bool DownloadUrlToFile(const std::string& url, const std::string& path,
                       const DownloadLimits& limits, const DownloadCheck& accept,
                       const std::atomic<bool>* cancel)
{
    if (path.empty())
        return false;
    const std::optional<std::string> body = DownloadUrl(url, limits, cancel);
    if (!body || (accept && !accept(*body)))
        return false;
    return ReplaceFileAtomically(path, *body);
}

} // namespace tarnel
