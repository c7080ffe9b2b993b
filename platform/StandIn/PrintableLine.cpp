#include "PrintableLine.hpp"

#include <cstdio>

namespace StandIn {

namespace {

// "\xHH" for a byte, "\uHHHH" for a character.
void AppendEscape (std::string& out, char kind, unsigned value)
{
    char escape[16];
    std::snprintf (escape, sizeof escape, kind == 'x' ? "\\x%02x" : "\\u%04x", value);
    out += escape;
}

// The length of the well-formed UTF-8 sequence that starts at text[at] (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF); 0 when the byte starts none.
std::size_t SequenceLength (std::string_view text, std::size_t at)
{
    const auto byte = [&text] (std::size_t i) { return static_cast<unsigned char> (text[i]); };
    const unsigned char lead = byte (at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size () || byte (at + 1) < low || byte (at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte (at + i) < 0x80 || byte (at + i) > 0xBF)
            return 0;
    return length;
}

// The character of a well-formed UTF-8 sequence.
char32_t CodePoint (std::string_view sequence)
{
    const auto byte = [&sequence] (std::size_t i) { return static_cast<unsigned char> (sequence[i]); };
    const unsigned leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t character = byte (0) & leadBits[sequence.size ()];
    for (std::size_t i = 1; i < sequence.size (); ++i)
        character = (character << 6) | (byte (i) & 0x3Fu);
    return character;
}

// The characters beyond ASCII that are escaped: the C1 controls (U+009B alone starts an escape
// sequence as ESC [ does), and those that end a line or change the order in which a terminal or
// viewer shows the text around them (the bidirectional marks, embeddings, overrides and
// isolates), so that outside text can neither start a line nor make one read otherwise.
bool Escaped (char32_t character)
{
    return (character >= 0x80 && character <= 0x9F) || character == 0x061C || character == 0x200E ||
           character == 0x200F || (character >= 0x2028 && character <= 0x202E) ||
           (character >= 0x2066 && character <= 0x2069);
}

}  // namespace

std::string PrintableLine (std::string_view text)
{
    std::string out;
    out.reserve (text.size ());
    for (std::size_t at = 0; at < text.size ();) {
        const auto c = static_cast<unsigned char> (text[at]);
        if (c < 0x80) {
            if (c == '\\')
                out += "\\\\";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else if (c < 0x20 || c == 0x7F)
                AppendEscape (out, 'x', c);
            else
                out += static_cast<char> (c);
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength (text, at);
        if (length == 0) {
            AppendEscape (out, 'x', c);
            ++at;
            continue;
        }
        const std::string_view sequence = text.substr (at, length);
        if (const char32_t character = CodePoint (sequence); Escaped (character))
            AppendEscape (out, 'u', static_cast<unsigned> (character));
        else
            out.append (sequence);
        at += length;
    }
    return out;
}

std::string PrintableLineOf (std::string_view text)
{
    if (!text.empty () && text.back () == '\n')
        text.remove_suffix (1);
    return PrintableLine (text);
}

}  // namespace StandIn
