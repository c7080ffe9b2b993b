// Scratch folders, raw file access and scoped environment switches for tests of file-handling code.
#ifndef TESTS_SUPPORT_SCRATCHFILES_HPP
#define TESTS_SUPPORT_SCRATCHFILES_HPP

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder () : ScratchFolder (std::filesystem::temp_directory_path ()) {}
    // Under base instead (made, mode 0700, when missing): for files whose every folder up to the
    // root must be one that others cannot write, which the system's temporary folder is not.
    explicit ScratchFolder (const std::filesystem::path& base)
    {
        if (mkdir (base.c_str (), 0700) != 0 && errno != EEXIST)
            return;
        std::string pattern = (base / "scratch-XXXXXX").string ();
        if (mkdtemp (pattern.data ()) != nullptr)
            root = pattern;
    }
    ~ScratchFolder ()
    {
        std::error_code ec;
        std::filesystem::remove_all (root, ec);
    }
    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const std::filesystem::path& Path () const { return root; }
    std::filesystem::path operator/ (const std::string& name) const { return root / name; }

private:
    std::filesystem::path root;
};

inline void WriteBytes (const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
}

// The file's bytes, or no value when it cannot be opened.
inline std::optional<std::string> ReadBytes (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
}

// The entry's own status (links not followed); all zero when it does not exist.
inline struct stat StatOf (const std::filesystem::path& path)
{
    struct stat info {};
    lstat (path.c_str (), &info);
    return info;
}

// The permission bits of an entry, or 0xFFFF when it does not exist.
inline unsigned PermissionBits (const std::filesystem::path& path)
{
    struct stat info {};
    if (lstat (path.c_str (), &info) != 0)
        return 0xFFFFu;
    return static_cast<unsigned> (info.st_mode & 07777);
}

// Sets (or with no value unsets) an environment variable for the scope, then puts it back.
class ScopedEnv {
public:
    ScopedEnv (const char* variable, std::optional<std::string> value) : name (variable)
    {
        if (const char* old = std::getenv (variable))
            previous = old;
        if (value)
            setenv (variable, value->c_str (), 1);
        else
            unsetenv (variable);
    }
    ~ScopedEnv ()
    {
        if (previous)
            setenv (name.c_str (), previous->c_str (), 1);
        else
            unsetenv (name.c_str ());
    }
    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

}  // namespace testsupport

#endif
