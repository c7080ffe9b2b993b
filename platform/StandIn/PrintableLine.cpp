#include "PrintableLine.hpp"

#include <cstdio>

namespace StandIn {

namespace {

void AppendHex (std::string& out, const char* prefix, unsigned value)
{
    char digits[3];
    std::snprintf (digits, sizeof digits, "%02x", value & 0xFFu);
    out += prefix;
    out += digits;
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
                AppendHex (out, "\\x", c);
            else
                out += static_cast<char> (c);
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength (text, at);
        if (length == 0) {
            AppendHex (out, "\\x", c);
            ++at;
        } else if (c == 0xC2 && static_cast<unsigned char> (text[at + 1]) <= 0x9F) {
            // A C1 control: 0x9B alone starts an escape sequence as ESC [ does.
            AppendHex (out, "\\u00", static_cast<unsigned char> (text[at + 1]));
            at += length;
        } else {
            out.append (text.substr (at, length));
            at += length;
        }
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
