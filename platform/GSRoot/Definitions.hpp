// Basic host types and error codes.
#ifndef GS_DEFINITIONS_HPP
#define GS_DEFINITIONS_HPP

#include <cstddef>
#include <cstdint>

namespace GS {
using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using UIndex = std::uint32_t;
using USize = std::uint32_t;
using UChar = unsigned char;
using uchar_t = char16_t;  // one UTF-16 code unit

// The host's case sensitivity switch for text comparisons.
enum CaseSensitivity { CaseSensitive, CaseInsensitive };

constexpr UIndex MaxUIndex = 0xFFFFFFFFu;

// The host's line end in texts it writes (scripts of library parts and the like).
constexpr const char* EOL = "\n";
}  // namespace GS

using GSErrCode = GS::Int32;
constexpr GSErrCode NoError = 0;
constexpr GSErrCode Error = -1;
constexpr GSErrCode ErrParam = -2;
constexpr GSErrCode ErrMemoryFull = -3;
constexpr GSErrCode ErrIO = -4;

using UShort = GS::UInt16;
using Int32 = GS::Int32;
using UInt32 = GS::UInt32;
using Int64 = GS::Int64;
using UInt64 = GS::UInt64;
using USize = GS::USize;

#endif
