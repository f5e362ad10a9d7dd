// Small helpers shared by the tests that touch files: a scratch folder that
// removes itself, whole-file I/O and a scoped environment variable.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <cstdlib>
#include <unistd.h>

namespace tarnel::testing
{

// Each object owns a fresh folder under the system temporary directory and removes it with
// everything in it when destroyed. Copying is deleted, so only one object ever removes a given
// folder.
class TempFolder
{
  public:
    TempFolder()
    {
        // mkdtemp rewrites the six X's in place, so the pattern must be a writable string and not
        // a temporary.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarnel-test-XXXXXX").string();
        // Throwing here means no TempFolder exists without its folder on disk.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The trailing slash lets callers append a file name directly.
    std::string Folder() const { return path_.string() + "/"; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Reads the whole file as bytes. Binary mode keeps line endings exactly as written.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    // Creates or truncates the file, so the result holds exactly text.
    std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv
{
  public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before setenv or unsetenv runs, because those calls may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        // A null value removes the variable for the scope instead of setting it.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name string must outlive this object.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace tarnel::testing
