// Replacing a file's contents so that every reader, and the disk after a
// crash or power cut, sees either the old contents or the new, never a mix.
//
// The bytes go into a hidden temporary copy in the file's own folder
// (".NAME.tmp-..."), which is flushed to disk and then renamed over the file;
// renaming within one file system is atomic. On any failure (folder not
// writable, disk full, a read-only file) the file is left as it was and no
// temporary copy remains. The file's permission bits are kept; a new file is
// created with 0666 narrowed by the umask. A symbolic link is followed, so a
// file kept elsewhere through a link is replaced where it lives and the link
// stays a link.
//
// Writers of the same file that may run at once must serialise themselves
// (IniFile does, with a lock); the replacement itself takes no lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace tarnel
{

// Replaces the contents of `path` with `bytes`. On failure returns false,
// leaves `path` untouched and, when `error` is given, says why
// ("Cannot write /x/config.ini: No space left on device").
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                         std::string* error = nullptr);

// The same, reporting the operating system's reason as an error code.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                         std::error_code* error);

// The same with contents too large to hold at once: `produce` is called
// once and hands the contents over piece by piece to the writer it is given.
// A write that fails ends the replacement (the writer returns false and
// ignores what follows); what `produce` throws leaves `path` untouched, the
// temporary copy removed, and is thrown on.
using ContentWriter = std::function<bool(std::string_view piece)>;
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path,
                                         const std::function<void(const ContentWriter&)>& produce,
                                         std::error_code* error);

// The file a write to `path` really replaces: the target of a symbolic link,
// else `path` itself.
[[nodiscard]] std::string ReplacementTarget(const std::string& path);

// Removes the temporary copies that writers of `path` killed before their
// rename left behind. Call it only while no other writer of `path` can be
// running (under the writers' lock), or it may take a live writer's copy.
void RemoveAbandonedCopies(const std::string& path);

// Removes, from `folder`, the temporary copies (and the staged downloads of
// earlier versions, ".NAME.fresh-PID-N") whose writing process has ended: a
// program killed during a write leaves its copy behind, and its next run
// sweeps it. Safe at any time: a copy whose writer still runs is kept.
void RemoveCopiesOfEndedWriters(const std::string& folder);

} // namespace tarnel
