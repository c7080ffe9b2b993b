#include "WholeTextJsonStream.hpp"

namespace StandIn {

WholeTextJsonStream::WholeTextJsonStream (const char* json, std::size_t length) : text (json), size (length)
{
    // As RapidJSON's UTF-8 memory stream: it skips the mark only where four bytes can be read.
    if (size >= 4 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF')
        at = 3;
}

void WholeTextJsonStream::LookAtEscape (std::size_t escapeAt)
{
    // escapeAt is the backslash, so the four hex digits start two bytes later; Unit answers -1
    // when they are cut short or not hex.
    const long unit = Unit (escapeAt + 2);
    if (unit < 0xD800 || unit > 0xDFFF)
        return;  // a character, or no escape (the reader refuses that)
    if (unit <= 0xDBFF) {
        // A high surrogate's partner must be the very next escape, six bytes on.
        const std::size_t next = escapeAt + 6;
        const bool escapeNext = next + 1 < size && text[next] == '\\' && text[next + 1] == 'u';
        const long second = escapeNext ? Unit (next + 2) : -1;
        if (second >= 0xDC00 && second <= 0xDFFF) {
            pairedSecond = next;
            return;
        }
    } else if (escapeAt == pairedSecond) {
        return;
    }
    replaced = escapeAt + 2;
}

long WholeTextJsonStream::Unit (std::size_t i) const
{
    // Four bytes must remain from i: with size 5, i 2 fails.
    if (i + 4 > size)
        return -1;
    long unit = 0;
    for (std::size_t end = i + 4; i < end; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return -1;
        // For example, "00e9" builds 0, 0, 14, then 233.
        unit = unit * 16 + digit;
    }
    return unit;
}

}  // namespace StandIn
