/*
 * Reads an unsigned decimal by accumulating digits, rejecting any non-digit or overflow before
 * value is written.
 */
#include "StringConversion.hpp"

#include <limits>

namespace GS {

GSErrCode strtovalue (const char* text, UInt64& value, Int32, Int32)
{
    if (text == nullptr || *text == '\0')
        return ErrParam;
    UInt64 result = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return ErrParam;
        const UInt64 digit = static_cast<UInt64> (*p - '0');
        // Guards result * 10 + digit against exceeding UInt64: a result of 1844674407370955161
        // accepts digit 5 (giving the maximum) but rejects 6.
        if (result > (std::numeric_limits<UInt64>::max () - digit) / 10)
            return ErrParam;
        result = result * 10 + digit;
    }
    value = result;
    return NoError;
}

}  // namespace GS
