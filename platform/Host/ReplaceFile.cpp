#include "ReplaceFile.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace Host {

namespace {

constexpr int MaxNameTries = 100;
// What of path's own name goes into the new file's name, so that the new name stays within the
// 255 bytes a name holds however long path's is.
constexpr std::size_t MaxNameBytesKept = 200;

// ".<name>.<16 hex digits>.new" in path's folder: hidden, and named after the file it replaces.
std::string NewFileName (const std::string& path, std::uint64_t nonce)
{
    const std::size_t slash = path.rfind ('/');
    const std::string folder = slash == std::string::npos ? std::string () : path.substr (0, slash + 1);
    const std::string name = path.substr (slash == std::string::npos ? 0 : slash + 1, MaxNameBytesKept);
    char suffix[32];
    std::snprintf (suffix, sizeof suffix, ".%016llx.new", static_cast<unsigned long long> (nonce));
    return folder + "." + name + suffix;
}

// Makes a file of its own: O_EXCL makes a new entry or fails, and with it open follows no link,
// not even one that points nowhere, and opens no FIFO. -1 when none could be made.
int MakeNewFile (const std::string& path, std::string* made)
{
    thread_local std::mt19937_64 nonces {std::random_device {}()};
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        *made = NewFileName (path, nonces ());
        const int fd = open (made->c_str (), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll (int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size ()) {
        const ssize_t n = write (fd, text.data () + written, text.size () - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t> (n);
    }
    return true;
}

}  // namespace

bool ReplaceFile (const std::string& path, const std::string& text)
{
    std::string made;
    const int fd = MakeNewFile (path, &made);
    if (fd < 0)
        return false;  // nothing made
    // The content is on disk before the name points to it, so that a crash leaves the old file or
    // the new one, never an empty one.
    const bool written = WriteAll (fd, text) && fsync (fd) == 0;
    const bool closed = close (fd) == 0;
    if (written && closed && std::rename (made.c_str (), path.c_str ()) == 0)
        return true;
    unlink (made.c_str ());
    return false;
}

}  // namespace Host
