/*
 * Carries out a locked read-modify-write of one file. UpdateFileLocked works out the target with
 * ReplacementTarget, then opens or creates the side file ".NAME.lock" in the target's folder and
 * holds an exclusive flock on it. While the lock is held, ReadAll loads the current bytes, the
 * caller's update computes new ones, and ReplaceFileAtomically installs them. The lock descriptor
 * closes only when the function returns, so reading, updating and replacing form one step against
 * other writers.
 */
#include "platform/core/locked_update.h"

#include "platform/core/atomic_file.h"
#include "platform/core/posix_file_p.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarnel
{
namespace
{

using posix_file::FileDescriptor;

std::string Reason(const std::string& what, int error)
{
    // Every failure message here has the form "what: strerror text".
    return what + ": " + std::strerror(error);
}

// The whole file, nothing when it does not exist; false on a read error or a
// file larger than maxBytes.
bool ReadAll(const std::string& path, std::size_t maxBytes, std::optional<std::string>& bytes,
             std::string& error)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            bytes.reset();
            return true;
        }
        error = Reason("Cannot read " + path, errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    while (true) {
        // A signal that interrupts the read is retried rather than reported.
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Reason("Cannot read " + path, errno);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The size is checked after each append, so a file past maxBytes fails after at most one
        // more 64 KiB chunk, while a file of exactly maxBytes is accepted.
        if (text.size() > maxBytes) {
            error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    bytes = std::move(text);
    return true;
}

} // namespace

bool UpdateFileLocked(const std::string& path, std::size_t maxBytes, const FileUpdate& update,
                      std::string* error)
{
    std::string why;
    const auto fail = [&] {
        if (error)
            *error = why;
        return false;
    };
    // The lock file sits beside the resolved target, not beside path itself, so writers reaching
    // the real file through a symbolic link share one lock.
    const std::string target = ReplacementTarget(path);
    const posix_file::SplitPath parts = posix_file::Split(target);
    const FileDescriptor lock(
        ::open(posix_file::Join(parts.folder, "." + parts.name + ".lock").c_str(),
               O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock.get() < 0) {
        why = Reason("Cannot lock " + target, errno);
        return fail();
    }
    // flock waits until other holders let go; an interrupted wait tries again.
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            why = Reason("Cannot lock " + target, errno);
            return fail();
        }
    }
    // Under the lock: the file as the last writer left it.
    std::optional<std::string> current;
    if (!ReadAll(target, maxBytes, current, why))
        return fail();
    const std::optional<std::string> updated = update(current, why);
    if (!updated)
        return fail();
    // An unchanged result writes nothing, which leaves the file untouched. A missing file is
    // always written, even when the new bytes are empty.
    if (current && *updated == *current)
        return true;
    // Copies of writers killed before their rename; no live writer's copy
    // can exist while we hold the lock.
    RemoveAbandonedCopies(target);
    if (!ReplaceFileAtomically(target, *updated, &why))
        return fail();
    return true;
}

} // namespace tarnel
