// Internal to the file-system stand-in: operating-system errors as host error codes.
#ifndef IO_FILESYSTEMERRNO_HPP
#define IO_FILESYSTEMERRNO_HPP

#include <cerrno>

#include "IODefinitions.hpp"

namespace IO {
namespace Internal {

inline GSErrCode ErrorFromErrno (int error)
{
    switch (error) {
    case 0:
        return NoError;
    case ENOENT:
    case ENOTDIR:
        return LocationNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return AccessDenied;
    case EEXIST:
        return AlreadyExists;
    case EISDIR:
        return WrongEntryType;
    case ENAMETOOLONG:
        return InvalidName;
    case ENOMEM:
        return ErrMemoryFull;
    default:
        return ErrIO;
    }
}

}  // namespace Internal
}  // namespace IO

#endif
