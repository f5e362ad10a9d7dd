/*
 * Replaces a file's contents so that its name always shows either the old contents or the whole
 * new ones. Replace checks the target and creates a new, uniquely named copy beside it. The
 * caller's producer hands pieces to a buffering writer for that copy. The copy is then synced,
 * closed and renamed over the target, and the folder is synced. The public overloads differ only
 * in how the content arrives and how an error is reported. Copy names carry the writer's process
 * id, so RemoveCopiesOfEndedWriters can remove copies whose writer has ended, while
 * RemoveAbandonedCopies removes every copy of one file.
 */
#include "platform/core/atomic_file.h"
#include "platform/core/posix_file_p.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel
{
namespace
{

std::error_code LastError()
{
    // errno is read at the moment of the call, so this must come before any other call that could
    // change it.
    return std::error_code(errno, std::generic_category());
}

using posix_file::FileDescriptor;
using posix_file::Join;
using posix_file::Split;
using posix_file::SplitPath;

// 64 KiB.
constexpr std::size_t kWriteChunk = 1 << 16;

std::string TempPrefix(const std::string& name)
{
    // Example: "notes.db" gives ".notes.db.tmp-". The leading dot hides the copy in plain
    // listings, and RemoveAbandonedCopies matches on this exact prefix.
    return "." + name + ".tmp-";
}

std::string UniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Example: ".notes.db.tmp-1234-0-5678". The process id comes first so that WriterOf can read
    // it back, and the counter keeps names distinct within one process.
    return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
           std::to_string(static_cast<unsigned long long>(ticks) & 0xFFFFFF);
}

// Loops over partial writes and retries when interrupted. On any other failure it returns false
// and leaves errno for the caller to read.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

bool Replace(const std::string& path, const std::function<void(const ContentWriter&)>& produce,
             std::error_code& error)
{
    if (path.empty()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // The link is resolved first, so the stat and the copy happen in the real file's folder;
    // renaming onto the link itself would replace the link.
    const std::string target = ReplacementTarget(path);
    const SplitPath parts = Split(target);

    mode_t mode = 0666; // narrowed by the umask at creation
    bool exists = false;
    struct stat st {
    };
    if (::stat(target.c_str(), &st) == 0) {
        exists = true;
        // Only a regular file is replaced: a folder, a pipe or a device in
        // the file's place is something the user put there on purpose.
        if (!S_ISREG(st.st_mode)) {
            error = std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                                                             : std::errc::invalid_argument);
            return false;
        }
        // A read-only file stays unwritten, as it would without the rename.
        if (::access(target.c_str(), W_OK) != 0) {
            error = LastError();
            return false;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = LastError();
        return false;
    }

    std::string tempPath;
    int tempFd = -1;
    for (int attempt = 0; attempt < 100 && tempFd < 0; ++attempt) {
        tempPath = Join(parts.folder, TempPrefix(parts.name) + UniqueSuffix());
        // O_EXCL makes the open fail rather than reuse a name that already exists. On EEXIST the
        // loop tries the next counter value, up to 100 names.
        tempFd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (tempFd < 0 && errno != EEXIST) {
            error = LastError();
            return false;
        }
    }
    if (tempFd < 0) {
        error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    FileDescriptor temp(tempFd);
    const auto fail = [&] {
        error = LastError();
        ::unlink(tempPath.c_str());
        return false;
    };
    // The creation mode went through the umask; an existing file's mode is
    // carried over exactly.
    if (exists && ::fchmod(temp.get(), mode) != 0)
        return fail();
    // Pieces are gathered into writes of a useful size.
    std::string buffer;
    // The first write error sticks: every later piece is refused, and the final flush reports that
    // error.
    int writeErrno = 0;
    const auto flush = [&] {
        if (writeErrno == 0 && !WriteAll(temp.get(), buffer))
            writeErrno = errno;
        buffer.clear();
        return writeErrno == 0;
    };
    const ContentWriter write = [&](std::string_view piece) {
        if (writeErrno != 0)
            return false;
        // Example: 60000 bytes buffered plus a 10000-byte piece reach the 65536 limit, so the
        // buffer is written and the piece starts a fresh buffer. A 100000-byte piece is written
        // directly after the flush.
        if (buffer.size() + piece.size() >= kWriteChunk) {
            if (!flush())
                return false;
            // A large piece goes straight to the file, not through a copy.
            if (piece.size() >= kWriteChunk) {
                if (!WriteAll(temp.get(), piece))
                    writeErrno = errno;
                return writeErrno == 0;
            }
        }
        buffer.append(piece);
        return true;
    };
    try {
        produce(write);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
    if (!flush()) {
        // errno is restored from the stored write error so that fail reports the write's cause.
        errno = writeErrno;
        return fail();
    }
    // The data is forced to disk before the rename, so after a crash the name never refers to
    // contents that were never written.
    if (::fsync(temp.get()) != 0)
        return fail();
    // close is checked because a delayed write error can first show up there.
    if (::close(temp.release()) != 0)
        return fail();
    // Both names are in one folder, so the rename swaps the target in a single step.
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return fail();
    // Make the rename itself durable; the data is already on disk either way.
    const FileDescriptor folder(::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // If the folder cannot be opened, that is ignored and the replacement still counts as done.
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return true;
}

std::function<void(const ContentWriter&)> WholeContents(std::string_view bytes)
{
    // Only the view is captured, which is fine here because Replace calls the producer before the
    // overload that received the bytes returns.
    return [bytes](const ContentWriter& write) { write(bytes); };
}

} // namespace

std::string ReplacementTarget(const std::string& path)
{
    struct stat st {
    };
    // Only a symbolic link is resolved. If realpath fails, as it does for a link whose target is
    // missing, the path is used as given.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

bool ReplaceFileAtomically(const std::string& path,
                           const std::function<void(const ContentWriter&)>& produce,
                           std::error_code* error)
{
    std::error_code why;
    const bool ok = Replace(path, produce, why);
    if (error != nullptr)
        *error = ok ? std::error_code() : why;
    return ok;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::error_code* error)
{
    std::error_code why;
    const bool ok = Replace(path, WholeContents(bytes), why);
    if (error != nullptr)
        *error = ok ? std::error_code() : why;
    return ok;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    std::error_code why;
    const bool ok = Replace(path, WholeContents(bytes), why);
    // Example message: "Cannot write /a/b: Permission denied", built from the error's own message.
    if (error != nullptr)
        *error = ok ? std::string() : "Cannot write " + path + ": " + why.message();
    return ok;
}

void RemoveAbandonedCopies(const std::string& path)
{
    const SplitPath parts = Split(ReplacementTarget(path));
    const std::string prefix = TempPrefix(parts.name);
    DIR* dir = ::opendir(parts.folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Every entry with this file's prefix is removed, whichever process created it.
        if (name.substr(0, prefix.size()) == prefix)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

namespace
{

// The writer's process id in a temporary copy's name: the number that follows
// the marker (".tmp-" or ".fresh-") at the start of the name's suffix; 0 when
// the name is no such copy.
pid_t WriterOf(std::string_view name)
{
    // A copy's name always starts with a dot, because TempPrefix puts one there.
    if (name.size() < 2 || name[0] != '.')
        return 0;
    for (const std::string_view marker : {std::string_view(".tmp-"), std::string_view(".fresh-")}) {
        // rfind takes the last marker; a match at position 0 is skipped because a copy's name has
        // the file's name before the marker. Example: ".notes.db.tmp-1234-0-5678" finds ".tmp-" at
        // 9 and reads 1234.
        const size_t at = name.rfind(marker);
        if (at == std::string_view::npos || at == 0)
            continue;
        pid_t pid = 0;
        size_t i = at + marker.size();
        // Digit reading stops once the value reaches 1e9, which keeps pid from overflowing; the
        // number must then be followed by '-'.
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1'000'000'000; ++i)
            pid = pid * 10 + (name[i] - '0');
        if (pid > 0 && i < name.size() && name[i] == '-')
            return pid;
    }
    return 0;
}

} // namespace

void RemoveCopiesOfEndedWriters(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = WriterOf(entry->d_name);
        // kill with signal 0 only asks whether the process exists.
        if (writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace tarnel
