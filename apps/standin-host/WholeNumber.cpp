/*
 * Parses a decimal whole number that fills the text and lies within [low, high], giving nothing
 * otherwise.
 */
#include "WholeNumber.hpp"

#include <charconv>

namespace standin {

std::optional<long> ReadWholeNumber (std::string_view text, long low, long high)
{
    long value = 0;
    const char* const end = text.data () + text.size ();
    const auto [stop, error] = std::from_chars (text.data (), end, value);
    // "42x" stops before the x, and a number too long for a long reports a range error: both give
    // nothing.
    if (text.empty () || error != std::errc () || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace standin
