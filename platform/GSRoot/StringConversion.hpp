// Host number reading from 8-bit text.
#ifndef GS_STRINGCONVERSION_HPP
#define GS_STRINGCONVERSION_HPP

#include "Definitions.hpp"

namespace GS {

// Reads an unsigned decimal number. This host accepts decimal digits only: an empty text, a sign,
// blanks, other characters or a value beyond 64 bits answer ErrParam and leave value unchanged.
// The two mode arguments are accepted for call compatibility and must be 0.
GSErrCode strtovalue (const char* text, UInt64& value, Int32 mode1 = 0, Int32 mode2 = 0);

}  // namespace GS

#endif
