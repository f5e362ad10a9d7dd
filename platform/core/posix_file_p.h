// Small helpers shared by the file writers of platform/core: an owned file
// descriptor and the split of a path into its folder and name (the folder is
// where a temporary copy or a lock file must live, so that a rename stays on
// one file system).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace tarnel::posix_file
{

// Closes its descriptor when it goes out of scope.
class FileDescriptor
{
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

struct SplitPath {
    std::string folder; // "." for the current folder; no trailing "/" except for "/"
    std::string name;
};

inline SplitPath Split(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

inline std::string Join(const std::string& folder, std::string_view name)
{
    std::string out = folder;
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

} // namespace tarnel::posix_file
