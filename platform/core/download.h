// Copies a web resource into a file, synchronously, over libcurl.
//
// A download either replaces the target file with the complete resource or
// leaves the target exactly as it was: the body is collected in memory (it is
// capped at DownloadLimits::max_bytes), checked by the caller when asked, and
// only then put in place by ReplaceFileAtomically. Only http and https are spoken, for the first
// request and for every redirect, and an HTTP status of 400 or more counts as
// failure. Certificates are checked.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel
{

struct DownloadLimits {
    // Time allowed to resolve the host and open the connection.
    long connect_timeout_ms = 3'000;
    // Time allowed for the whole transfer, redirects included.
    long total_timeout_ms = 15'000;
    // A server that sends fewer than stall_min_bytes during stall_window_s
    // seconds is given up on before the total time-out: a peer that accepts
    // and then never answers should not hold the caller for the full 15 s.
    long stall_window_s = 5;
    long stall_min_bytes = 1;
    // Largest body accepted; a bigger one fails the download.
    std::int64_t max_bytes = 10 * 1024 * 1024;
    // Most redirects followed.
    long max_redirects = 5;
};

// How often a running download looks at its cancel flag: a download on a
// worker thread ends this soon after it is told to stop.
inline constexpr int kDownloadCancelPollMs = 50;

// The complete body of a successful (status below 400) http/https response,
// or nullopt. When `cancel` is given and turns true, the transfer is
// abandoned within about kDownloadCancelPollMs and the download fails.
[[nodiscard]] std::optional<std::string> DownloadUrl(const std::string& url,
                                                     const DownloadLimits& limits = {},
                                                     const std::atomic<bool>* cancel = nullptr);

// Says whether a downloaded body may replace the file: a server can answer
// 200 with an error page, a cut-off picture or a compressed body.
using DownloadCheck = std::function<bool(std::string_view body)>;

// Downloads `url` into `path`. True only when the complete body of a
// successful response passed `accept` (when given) and is in `path`; on any
// failure `path` is left untouched and no temporary file remains.
[[nodiscard]] bool DownloadUrlToFile(const std::string& url, const std::string& path,
                                     const DownloadLimits& limits = {},
                                     const DownloadCheck& accept = {},
                                     const std::atomic<bool>* cancel = nullptr);

} // namespace tarnel
