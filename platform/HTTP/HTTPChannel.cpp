/*
 * Reads from byte sources. IChannelX forwards raw reads, insists on exact byte counts and decodes
 * 32-bit numbers in its protocol's byte order. ReadUniStringAsUTF8 builds on these to read a text,
 * either length-prefixed or up to the end of the channel. The text is optionally cut at the first
 * NUL and checked as UTF-8 before UniString converts it.
 */
#include "HTTPChannel.hpp"

#include <string>

#include "GSException.hpp"

namespace GS {

namespace {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8 (const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size ()) {
        const unsigned char c = static_cast<unsigned char> (text[i]);
        std::size_t length = 0;
        unsigned long codePoint = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5 to FF would
            // exceed U+10FFFF, so both fall to the reject branch below.
            length = 2;
            codePoint = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            codePoint = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is rejected.
        if (i + length > text.size ())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char> (text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // For example E0 80 80 decodes to 0, an overlong three-byte form, and ED A0 80 decodes to
        // U+D800, a surrogate; both are rejected.
        if ((length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
            (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

}  // namespace

IBinaryChannel::~IBinaryChannel () = default;

const IProtocolX& GetNetworkByteOrderIProtocolX ()
{
    // A function-local static, built once on first use and shared by every caller.
    static const IProtocolX networkOrder (IProtocolX::BigEndian);
    return networkOrder;
}

IChannelX::IChannelX (IBinaryChannel& source_, const IProtocolX& protocol_) : source (source_), protocol (protocol_) {}

USize IChannelX::ReadBytes (char* destination, USize size)
{
    return source.Read (destination, size);
}

void IChannelX::ReadExactly (char* destination, USize size)
{
    // Read may deliver fewer bytes than asked, so the loop keeps reading; a 0 from Read means the
    // data ended early.
    USize done = 0;
    while (done < size) {
        const USize got = source.Read (destination + done, size - done);
        if (got == 0)
            throw GeneralException ("channel ended before the expected data");
        done += got;
    }
}

UInt32 IChannelX::ReadUInt32 ()
{
    unsigned char bytes[4];
    ReadExactly (reinterpret_cast<char*> (bytes), 4);
    // Bytes 00 00 01 02 give 258 in big-endian order and 0x02010000 in little-endian order.
    if (protocol.GetByteOrder () == IProtocolX::BigEndian)
        return (UInt32 (bytes[0]) << 24) | (UInt32 (bytes[1]) << 16) | (UInt32 (bytes[2]) << 8) | UInt32 (bytes[3]);
    return (UInt32 (bytes[3]) << 24) | (UInt32 (bytes[2]) << 16) | (UInt32 (bytes[1]) << 8) | UInt32 (bytes[0]);
}

namespace IBinaryChannelUtilities {

GS::UniString ReadUniStringAsUTF8 (IChannelX& channel, Int32 serializationType, bool stopAtNul, bool strict)
{
    std::string bytes;
    if (serializationType == LengthPrefixed) {
        const UInt32 length = channel.ReadUInt32 ();
        bytes.resize (length);
        // A zero length reads nothing and also avoids taking the address of an empty string's
        // storage.
        if (length > 0)
            channel.ReadExactly (&bytes[0], length);
    } else if (serializationType == ToEndOfChannel) {
        // The text is collected in 16 KiB pieces until Read answers 0.
        char piece[16 * 1024];
        for (;;) {
            const USize got = channel.ReadBytes (piece, sizeof (piece));
            if (got == 0)
                break;
            bytes.append (piece, got);
        }
    } else {
        throw IllegalArgumentException ("unknown text serialisation type");
    }
    // Cutting happens only after everything has been read, so the channel is consumed past the
    // NUL.
    if (stopAtNul) {
        const std::size_t nul = bytes.find ('\0');
        if (nul != std::string::npos)
            bytes.erase (nul);
    }
    // Without strict, the UniString constructor replaces invalid sequences with U+FFFD instead of
    // rejecting them.
    if (strict && !IsValidUtf8 (bytes))
        throw IllegalArgumentException ("text is not valid UTF-8");
    return GS::UniString (bytes);
}

}  // namespace IBinaryChannelUtilities

}  // namespace GS
