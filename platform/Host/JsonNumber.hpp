// The numbers of a JSON text, read from their own text: where a number ends, and its value as the
// nearest double (or a whole number), so that the JSON parser's own number reading, which refuses
// some numbers a double holds, never decides a value.
#ifndef HOST_JSONNUMBER_HPP
#define HOST_JSONNUMBER_HPP

#include <cstddef>
#include <cstdint>

namespace Host {

// The length of the JSON number at the start of text (minus sign, integer part without leading
// zeros, fraction, exponent: the grammar of JSON, which std::from_chars alone does not keep), or 0
// when text starts with none.
std::size_t JsonNumberLength (const char* text, std::size_t size);

struct JsonNumber {
    enum Kind { Unsigned, Signed, Double, OutOfRange };
    Kind kind = OutOfRange;
    std::uint64_t unsignedValue = 0;
    std::int64_t signedValue = 0;
    double doubleValue = 0.0;
};

// The value of a JSON number's text (one that JsonNumberLength measures whole): a whole number
// that fits 64 bits as such, except "-0", which is the double -0.0; any other number the nearest
// double (std::from_chars, correctly rounded whatever the mantissa's length or the exponent);
// OutOfRange when its magnitude is beyond the largest double or so small that it rounds to zero
// although it is no zero.
JsonNumber ReadJsonNumber (const char* text, std::size_t length);

}  // namespace Host

#endif
