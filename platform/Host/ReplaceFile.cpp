#include "ReplaceFile.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/random.h>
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

// Calls step (done) until size bytes are done, each call doing what it can of the rest from done
// on: a call that a signal interrupted is made again, one that fails or does nothing ends it, and
// then false.
template <typename Step>
bool EveryByte (std::size_t size, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step (done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t> (n);
    }
    return true;
}

// 64 bits from the system's random source, drawn anew for each name: a name seen tells nothing of
// the next one, in this process or in a child forked from it. False when the source fails.
bool RandomBits (std::uint64_t* bits)
{
    unsigned char* const bytes = reinterpret_cast<unsigned char*> (bits);
    return EveryByte (sizeof *bits,
                      [&] (std::size_t done) { return getrandom (bytes + done, sizeof *bits - done, 0); });
}

// Makes a file of its own: O_EXCL makes a new entry or fails, and with it open follows no link,
// not even one that points nowhere, and opens no FIFO. -1 when none could be made.
int MakeNewFile (const std::string& path, std::string* made)
{
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        std::uint64_t nonce = 0;
        if (!RandomBits (&nonce))
            return -1;
        *made = NewFileName (path, nonce);
        const int fd = open (made->c_str (), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll (int fd, const std::string& text)
{
    return EveryByte (text.size (),
                      [&] (std::size_t done) { return write (fd, text.data () + done, text.size () - done); });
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
