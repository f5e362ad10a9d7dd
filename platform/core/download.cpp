#include "platform/core/download.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The temporary file that receives the body. It is removed on destruction
// unless it has been renamed into place.
class TemporaryFile
{
  public:
    explicit TemporaryFile(const std::string& target)
    {
        const auto slash = target.find_last_of('/');
        const std::string dir =
            slash == std::string::npos ? std::string(".") : target.substr(0, slash);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        // Hidden, and in the target's own folder so that the final rename
        // stays on one file system and is atomic.
        std::string pattern = dir + "/." + base + ".part-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int fd = ::mkstemp(buffer.data());
        if (fd < 0)
            return;
        path_.assign(buffer.data());
        // mkstemp creates the file private to the user; a picture or settings
        // file is an ordinary file of the program's folder.
        ::fchmod(fd, 0644);
        file_.reset(::fdopen(fd, "wb"));
        if (!file_) {
            ::close(fd);
            ::unlink(path_.c_str());
            path_.clear();
        }
    }
    ~TemporaryFile()
    {
        file_.reset();
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] bool ok() const { return static_cast<bool>(file_); }
    [[nodiscard]] std::FILE* file() const { return file_.get(); }

    // Flushes the body to disk and moves it over the target.
    [[nodiscard]] bool CommitTo(const std::string& target)
    {
        if (!file_)
            return false;
        std::FILE* raw = file_.release();
        const bool written = std::fflush(raw) == 0 && ::fsync(::fileno(raw)) == 0;
        const bool closed = std::fclose(raw) == 0;
        if (!written || !closed)
            return false;
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        path_.clear();
        return true;
    }

  private:
    std::string path_;
    FileHandle file_;
};

struct Sink {
    std::FILE* file = nullptr;
    std::int64_t received = 0;
    std::int64_t max_bytes = 0;
    bool too_large = false;
    bool write_failed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    sink->received += static_cast<std::int64_t>(bytes);
    if (sink->received > sink->max_bytes) {
        // Returning a short count makes libcurl abort the transfer.
        sink->too_large = true;
        return 0;
    }
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
        sink->write_failed = true;
        return 0;
    }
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

bool DownloadUrlToFile(const std::string& url, const std::string& path,
                       const DownloadLimits& limits, const std::atomic<bool>* cancel)
{
    if (url.empty() || path.empty())
        return false;
    EnsureCurlInitialised();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return false;

    TemporaryFile temporary(path);
    if (!temporary.ok())
        return false;

    Sink sink;
    sink.file = temporary.file();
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
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    if (!configured)
        return false;

    if (Perform(h, cancel) != CURLE_OK || sink.too_large || sink.write_failed)
        return false;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return false;
    return temporary.CommitTo(path);
}

} // namespace tarnel
