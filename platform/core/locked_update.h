// Read-modify-write of a whole small file by several processes at once (the
// window and the terminal tool editing the same list): each update runs on
// the contents the previous one left, under an advisory lock (flock) of the
// side file ".NAME.lock" beside the file, and its result replaces the file
// in one step through ReplaceFileAtomically. Readers take no lock; they see
// the old contents or the new.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tarnel
{

// The update gets the file's bytes (nothing when there is no file) and
// returns the new bytes, or nothing to leave the file as it is, with its
// reason in `error`.
using FileUpdate = std::function<std::optional<std::string>(
    const std::optional<std::string>& current, std::string& error)>;

// Runs `update` under the lock and writes its result. False, with the file
// untouched and the reason in `error`, when the lock or the file cannot be
// had, the file is larger than `maxBytes`, the update declines or the write
// fails. A symbolic link is followed: the lock sits beside the real file.
[[nodiscard]] bool UpdateFileLocked(const std::string& path, std::size_t maxBytes,
                                    const FileUpdate& update, std::string* error = nullptr);

} // namespace tarnel
