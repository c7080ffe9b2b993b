/*
 * Measures a JSON number's text by the JSON grammar, then reads its value with std::from_chars. A
 * 64-bit whole number is tried first, and a double is the fallback.
 */
#include "JsonNumber.hpp"

#include <algorithm>
#include <charconv>

namespace Host {

namespace {

bool IsDigit (char c)
{
    return c >= '0' && c <= '9';
}

// The position after the digits from at (at itself when there are none).
std::size_t SkipDigits (const char* text, std::size_t size, std::size_t at)
{
    while (at < size && IsDigit (text[at]))
        ++at;
    return at;
}

}  // namespace

std::size_t JsonNumberLength (const char* text, std::size_t size)
{
    std::size_t at = 0;
    if (at < size && text[at] == '-')
        ++at;
    // A leading 0 ends the integer part, so for "0123" the length is 1 and the rest is left to the
    // caller.
    if (at < size && text[at] == '0')
        ++at;
    else if (at < size && IsDigit (text[at]))
        at = SkipDigits (text, size, at);
    else
        return 0;
    if (at < size && text[at] == '.') {
        const std::size_t fraction = SkipDigits (text, size, at + 1);
        // A point or exponent marker with no digits after it, as in "1." or "1e+", means the text
        // is no number at all.
        if (fraction == at + 1)
            return 0;
        at = fraction;
    }
    if (at < size && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t digits = at + 1;
        if (digits < size && (text[digits] == '+' || text[digits] == '-'))
            ++digits;
        const std::size_t exponent = SkipDigits (text, size, digits);
        if (exponent == digits)
            return 0;
        at = exponent;
    }
    return at;
}

JsonNumber ReadJsonNumber (const char* text, std::size_t length)
{
    JsonNumber number;
    const char* end = text + length;
    // Only text with no point or exponent is tried as an integer. A whole number too large for 64
    // bits, like "18446744073709551616", fails from_chars and is read as the double
    // 1.8446744073709552e19.
    if (std::none_of (text, end, [] (char c) { return c == '.' || c == 'e' || c == 'E'; })) {
        if (*text == '-') {
            const auto read = std::from_chars (text, end, number.signedValue);
            if (read.ec == std::errc () && read.ptr == end && number.signedValue != 0) {
                number.kind = JsonNumber::Signed;
                return number;
            }
            // "-0" falls through: it keeps its sign, which only a double holds.
        } else {
            const auto read = std::from_chars (text, end, number.unsignedValue);
            if (read.ec == std::errc () && read.ptr == end) {
                number.kind = JsonNumber::Unsigned;
                return number;
            }
        }
    }
    const auto read = std::from_chars (text, end, number.doubleValue);
    // from_chars reports result_out_of_range for a double that overflows or underflows, and that
    // becomes OutOfRange.
    number.kind = read.ec == std::errc () && read.ptr == end ? JsonNumber::Double : JsonNumber::OutOfRange;
    return number;
}

}  // namespace Host
