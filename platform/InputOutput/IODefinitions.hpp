// Error codes and call options shared by the host's file-system classes.
#ifndef IO_IODEFINITIONS_HPP
#define IO_IODEFINITIONS_HPP

#include "Definitions.hpp"

namespace IO {

// Host error codes of the file layer. LocationNotFound and AlreadyExists (what creating an existing
// folder answers) are the ones callers test for by value; the host gives them these values.
// AccessDenied's value is this stand-in's own.
constexpr GSErrCode LocationNotFound = static_cast<GSErrCode> (0x81010303u);
constexpr GSErrCode AlreadyExists = static_cast<GSErrCode> (0x81010304u);
constexpr GSErrCode AccessDenied = static_cast<GSErrCode> (0x8101030Cu);
constexpr GSErrCode WrongEntryType =
    static_cast<GSErrCode> (0x81010306u);  // a folder where a file is wanted, or the reverse
constexpr GSErrCode NotOpen = static_cast<GSErrCode> (0x81010307u);
constexpr GSErrCode EndOfFile = static_cast<GSErrCode> (0x81010308u);  // fewer bytes than asked for
constexpr GSErrCode InvalidName = static_cast<GSErrCode> (0x81010309u);
constexpr GSErrCode SpecialFolderUnavailable = static_cast<GSErrCode> (0x8101030Au);
constexpr GSErrCode TooLarge = static_cast<GSErrCode> (0x8101030Bu);  // a length that does not fit the asked type

// What a creating or opening call does when access is denied. This host has no user to ask, so
// every treatment ends the call with AccessDenied.
enum AccessDeniedTreatment { AskForAccess = 0, RetryAccess = 1, AccessDeniedIsError = 2 };

}  // namespace IO

#endif
