/*
 * Encodes and decodes base64 with boost's iterator adaptors, which neither write nor read the "="
 * fill. Encode64 appends the fill, and Decode64 checks the text, pads an incomplete last group
 * with zero digits and then trims the extra bytes by count.
 */
#include "ext_Base64Routines.hpp"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include "GSException.hpp"

namespace {

using EncodeIterator =
    boost::archive::iterators::base64_from_binary<boost::archive::iterators::transform_width<const char*, 6, 8>>;
using DecodeIterator =
    boost::archive::iterators::transform_width<boost::archive::iterators::binary_from_base64<const char*>, 8, 6>;

bool InAlphabet (char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

[[noreturn]] void Refuse (const char* why)
{
    throw GS::IllegalArgumentException (std::string ("Invalid base64 text: ") + why);
}

}  // namespace

std::string Base64Routines::Encode64 (const std::string& bytes)
{
    std::string text (EncodeIterator (bytes.data ()), EncodeIterator (bytes.data () + bytes.size ()));
    // Four bytes make six digits, so (3 - 4 % 3) % 3 = 2 "=" signs are added, giving eight.
    text.append ((3 - bytes.size () % 3) % 3, '=');
    return text;
}

std::string Base64Routines::Decode64 (const std::string& text)
{
    std::size_t fill = 0;
    while (fill < text.size () && text[text.size () - 1 - fill] == '=')
        ++fill;
    const std::size_t digits = text.size () - fill;
    if (fill > 2 || (fill > 0 && text.size () % 4 != 0))
        Refuse ("wrong fill");
    // A single leftover digit holds only 6 bits, less than a byte, so no encoding ends that way.
    if (digits % 4 == 1)
        Refuse ("wrong length");
    for (std::size_t i = 0; i < digits; ++i) {
        if (!InAlphabet (text[i]))
            Refuse ("a character outside the alphabet");
    }
    // Whole groups of four go to the decoder, the fill as "A" (zero bits); the bytes the fill
    // stands for are then cut off by count, never by value.
    std::string groups = text.substr (0, digits);
    // Six digits, for example, get two "A"s: the eight digits decode to six bytes, and the last
    // two are dropped, leaving four.
    const std::size_t missing = (4 - digits % 4) % 4;
    groups.append (missing, 'A');
    std::string bytes (DecodeIterator (groups.data ()), DecodeIterator (groups.data () + groups.size ()));
    bytes.resize (bytes.size () - missing);
    return bytes;
}
