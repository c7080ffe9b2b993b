// A file of the host's file system, opened for binary reading or writing.
#ifndef IO_FILE_HPP
#define IO_FILE_HPP

#include "GSTime.hpp"
#include "IODefinitions.hpp"
#include "Location.hpp"

namespace IO {

class File {
public:
    enum OpenMode { ReadMode = 0, WriteMode = 1, ReadWriteMode = 2 };  // WriteMode empties the file first
    enum OnNotFound { Fail = 0, Create = 1 };

    // GetStatus tells whether the location names a file (created here with Create when missing).
    explicit File (const Location& location, OnNotFound onNotFound = Fail);
    ~File ();
    File (const File&) = delete;
    File& operator= (const File&) = delete;

    GSErrCode GetStatus () const { return status; }
    const Location& GetLocation () const { return location; }

    GSErrCode Open (OpenMode mode, AccessDeniedTreatment treatment = AccessDeniedIsError);
    GSErrCode Close ();
    bool IsOpen () const { return fd >= 0; }

    // The file's length, open or not; the 32-bit form answers TooLarge beyond 4 GiB - 1.
    GSErrCode GetDataLength (GS::UInt64* length) const;
    GSErrCode GetDataLength (GS::UInt32* length) const;

    // The last modification, open or not: host time (seconds) and, when asked, the nanoseconds
    // within that second, so that two writes in one second can be told apart.
    GSErrCode GetModificationTime (GSTime* time, GS::UInt32* nanoseconds = nullptr) const;

    // Reads count bytes from the current position; EndOfFile when fewer were there (read tells
    // how many arrived).
    GSErrCode ReadBin (char* destination, GS::USize count, GS::USize* read = nullptr);
    GSErrCode WriteBin (const char* source, GS::USize count, GS::USize* written = nullptr);
    GSErrCode Flush ();

    // Lets the owner write the file.
    GSErrCode ClearWriteProtection ();

private:
    Location location;
    GSErrCode status = NoError;
    int fd = -1;
};

}  // namespace IO

#endif
