/*
 * Wraps one file location and, once opened, a POSIX descriptor behind the GS error codes; fd is -1
 * while closed. The constructor only checks or creates the location and keeps the outcome in
 * status. Open must succeed before ReadBin, WriteBin and Flush, which otherwise return NotOpen.
 * Length and time queries work either way, by stat-ing the open descriptor or else the path. The
 * destructor closes any open descriptor.
 */
#include "File.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "FileSystem.hpp"
#include "FileSystemErrno.hpp"
#include "StandIn/Time.hpp"

namespace IO {

namespace {

// The open file's information, or the location's when it is not open; WrongEntryType unless it is
// a regular file.
GSErrCode StatRegularFile (int fd, const Location& location, struct stat& info)
{
    // An open descriptor is asked first, so the answer follows the file actually open even if the
    // path has since changed.
    const int rc = fd >= 0 ? fstat (fd, &info) : stat (location.ToNativePath ().c_str (), &info);
    if (rc != 0)
        return Internal::ErrorFromErrno (errno);
    return S_ISREG (info.st_mode) ? NoError : WrongEntryType;
}

}  // namespace

File::File (const Location& where, OnNotFound onNotFound) : location (where)
{
    FileSystem::Type type = FileSystem::OtherEntry;
    status = FileSystem::GetType (location, &type);
    // A missing location is created only on request. An entry that is there but is not a file
    // becomes WrongEntryType, and any other error from GetType stays as the status.
    if (status == LocationNotFound && onNotFound == Create)
        status = FileSystem::CreateFile (location);
    else if (status == NoError && type != FileSystem::FileEntry)
        status = WrongEntryType;
}

File::~File ()
{
    Close ();
}

GSErrCode File::Open (OpenMode mode, AccessDeniedTreatment)
{
    if (IsOpen ())
        return ErrParam;
    if (location.IsEmpty ())
        return ErrParam;
    int flags = O_CLOEXEC;
    switch (mode) {
    case ReadMode:
        flags |= O_RDONLY;
        break;
    case WriteMode:
        // Write mode empties the file on opening. No mode creates it, since O_CREAT is never
        // passed.
        flags |= O_WRONLY | O_TRUNC;
        break;
    case ReadWriteMode:
        flags |= O_RDWR;
        break;
    default:
        return ErrParam;
    }
    // Non-blocking only while opening, so a pipe or device at the location cannot hang the call
    // before it is refused as no file.
    const int opened = open (location.ToNativePath ().c_str (), flags | O_NONBLOCK);
    if (opened < 0)
        return Internal::ErrorFromErrno (errno);
    struct stat info {};
    // A descriptor that is not a regular file is closed before returning, so a failed Open leaves
    // fd at -1.
    if (fstat (opened, &info) != 0 || !S_ISREG (info.st_mode)) {
        close (opened);
        return WrongEntryType;
    }
    const int fileFlags = fcntl (opened, F_GETFL);
    // Clearing O_NONBLOCK again lets later reads and writes block as usual.
    if (fileFlags < 0 || fcntl (opened, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
        const GSErrCode err = Internal::ErrorFromErrno (errno);
        close (opened);
        return err;
    }
    fd = opened;
    return NoError;
}

GSErrCode File::Close ()
{
    if (!IsOpen ())
        return NotOpen;
    const int rc = close (fd);
    // fd is reset even when close fails, so neither a second Close nor the destructor acts on the
    // old number.
    fd = -1;
    return rc == 0 ? NoError : Internal::ErrorFromErrno (errno);
}

GSErrCode File::GetDataLength (GS::UInt64* length) const
{
    if (length == nullptr)
        return ErrParam;
    struct stat info {};
    if (const GSErrCode err = StatRegularFile (fd, location, info); err != NoError)
        return err;
    *length = static_cast<GS::UInt64> (info.st_size);
    return NoError;
}

GSErrCode File::GetDataLength (GS::UInt32* length) const
{
    if (length == nullptr)
        return ErrParam;
    GS::UInt64 full = 0;
    const GSErrCode err = GetDataLength (&full);
    if (err != NoError)
        return err;
    // A length past 32 bits, 5 GiB say, gives TooLarge rather than a cut-off value.
    if (full > 0xFFFFFFFFull)
        return TooLarge;
    *length = static_cast<GS::UInt32> (full);
    return NoError;
}

GSErrCode File::GetModificationTime (GSTime* time, GS::UInt32* nanoseconds) const
{
    if (time == nullptr)
        return ErrParam;
    struct stat info {};
    if (const GSErrCode err = StatRegularFile (fd, location, info); err != NoError)
        return err;
    // Counted from the host's epoch, like every other host time.
    const GS::Int64 unixSeconds = static_cast<GS::Int64> (info.st_mtim.tv_sec);
    const GS::Int64 hostSeconds = unixSeconds - StandIn::TimeEpoch ();
    // The host count must fit 32 signed bits. A time more than about 68 years either side of the
    // host's epoch is TooLarge.
    if (hostSeconds < INT32_MIN || hostSeconds > INT32_MAX)
        return TooLarge;
    *time = static_cast<GSTime> (hostSeconds);
    if (nanoseconds != nullptr)
        *nanoseconds = static_cast<GS::UInt32> (info.st_mtim.tv_nsec);
    return NoError;
}

GSErrCode File::ReadBin (char* destination, GS::USize count, GS::USize* read)
{
    if (read != nullptr)
        *read = 0;
    if (!IsOpen ())
        return NotOpen;
    if (destination == nullptr && count > 0)
        return ErrParam;
    GS::USize done = 0;
    while (done < count) {
        const ssize_t n = ::read (fd, destination + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (read != nullptr)
                *read = done;
            return Internal::ErrorFromErrno (errno);
        }
        // End of file stops the loop. The shortfall becomes EndOfFile, with *read holding what was
        // read: 10 of a requested 16, say.
        if (n == 0)
            break;
        done += static_cast<GS::USize> (n);
    }
    if (read != nullptr)
        *read = done;
    return done == count ? NoError : EndOfFile;
}

GSErrCode File::WriteBin (const char* source, GS::USize count, GS::USize* written)
{
    if (written != nullptr)
        *written = 0;
    if (!IsOpen ())
        return NotOpen;
    if (source == nullptr && count > 0)
        return ErrParam;
    GS::USize done = 0;
    while (done < count) {
        const ssize_t n = ::write (fd, source + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // On a failure, *written tells how many bytes went out before it.
            if (written != nullptr)
                *written = done;
            return Internal::ErrorFromErrno (errno);
        }
        done += static_cast<GS::USize> (n);
    }
    if (written != nullptr)
        *written = done;
    return NoError;
}

GSErrCode File::Flush ()
{
    if (!IsOpen ())
        return NotOpen;
    return fsync (fd) == 0 ? NoError : Internal::ErrorFromErrno (errno);
}

GSErrCode File::ClearWriteProtection ()
{
    struct stat info {};
    const char* path = location.ToNativePath ().c_str ();
    if (location.IsEmpty () || stat (path, &info) != 0)
        return location.IsEmpty () ? ErrParam : Internal::ErrorFromErrno (errno);
    if ((info.st_mode & S_IWUSR) != 0)
        return NoError;
    // Keeps the permission and set-id bits and adds only the owner's write bit. A file the owner
    // can already write is left as it is.
    return chmod (path, (info.st_mode & 07777) | S_IWUSR) == 0 ? NoError : Internal::ErrorFromErrno (errno);
}

}  // namespace IO
