// Reading a response body as text from the host's binary channel, whatever pieces the bytes
// arrive in.

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "GSException.hpp"
#include "HTTPChannel.hpp"

namespace {

// Hands out its bytes at most pieceSize at a time.
class PieceSource : public GS::IBinaryChannel {
public:
    // Takes the bytes by value and moves them in, so each source owns its copy and starts reading
    // at offset 0.
    PieceSource (std::string bytes, GS::USize pieceSize) : data (std::move (bytes)), piece (pieceSize) {}
    GS::USize Read (char* destination, GS::USize size) override
    {
        // Each call gives the smallest of what the reader asks for, the piece size and what is
        // left. For 8 bytes in pieces of 3, successive calls give 3, 3, 2 and then 0; the 0 once
        // offset reaches the end is how the reader sees the end of the channel.
        const std::size_t count = std::min<std::size_t> ({size, piece, data.size () - offset});
        std::memcpy (destination, data.data () + offset, count);
        offset += count;
        return static_cast<GS::USize> (count);
    }

private:
    std::string data;
    std::size_t piece;
    std::size_t offset = 0;
};

using GS::IBinaryChannelUtilities::ReadUniStringAsUTF8;
// The two ways of bounding the text: read until the source gives 0 bytes, or read a 4-byte length
// first and then exactly that many bytes.
constexpr GS::Int32 ToEnd = GS::IBinaryChannelUtilities::ToEndOfChannel;
constexpr GS::Int32 Prefixed = GS::IBinaryChannelUtilities::LengthPrefixed;

TEST (HTTPChannelTest, ReadsTheWholeChannelAsUtf8WhateverThePieces)
{
    // The multi-byte UTF-8 sequences near the front are split across reads by pieces of 1, 2 and
    // 3. The 40000 filler bytes force many reads. A piece of 65536 leaves the reader's own request
    // size as the only limit.
    const std::string text = "{\"name\":\"\xE2\x82\xAC\xF0\x9F\x98\x80\"}" + std::string (40000, 'x');
    for (GS::USize piece : {1u, 2u, 3u, 7u, 65536u}) {
        PieceSource source (text, piece);
        // The protocol sets the byte order of any length prefix. With ToEnd no prefix is read, so
        // this result does not depend on it.
        GS::IChannelX channel (source, GS::GetNetworkByteOrderIProtocolX ());
        EXPECT_EQ (ReadUniStringAsUTF8 (channel, ToEnd, false, false).ToUtf8 (), text) << piece;
    }
}

TEST (HTTPChannelTest, InvalidUtf8IsReplacedUnlessStrictAndNulEndsTheTextOnlyWhenAsked)
{
    // The explicit length of 8 keeps the NUL and the "tail" after it, which the C-string
    // constructor would drop. 0xFF is a byte no UTF-8 sequence holds.
    const std::string bytes ("ok\xFF\0tail", 8);
    {
        PieceSource source (bytes, 3);
        GS::IChannelX channel (source, GS::GetNetworkByteOrderIProtocolX ());
        // With both flags false, the bad byte becomes U+FFFD and the NUL stays in the text, so all
        // 8 UTF-16 units remain.
        EXPECT_EQ (ReadUniStringAsUTF8 (channel, ToEnd, false, false).ToUtf16 (),
                   std::u16string (u"ok\uFFFD\0tail", 8));
    }
    {
        PieceSource source (bytes, 3);
        GS::IChannelX channel (source, GS::GetNetworkByteOrderIProtocolX ());
        // The third argument true ends the text at the NUL: only "ok" and the replacement
        // character are left.
        EXPECT_EQ (ReadUniStringAsUTF8 (channel, ToEnd, true, false).ToUtf16 (), u"ok\uFFFD");
    }
    {
        PieceSource source (bytes, 3);
        GS::IChannelX channel (source, GS::GetNetworkByteOrderIProtocolX ());
        // The fourth argument true refuses the bad byte with an exception instead of replacing it.
        EXPECT_THROW (ReadUniStringAsUTF8 (channel, ToEnd, false, true), GS::IllegalArgumentException);
    }
}

TEST (HTTPChannelTest, LengthPrefixedTextFollowsTheProtocolsByteOrder)
{
    {
        // The literal is split because "\x03abcd" would read as one long hex escape. The
        // big-endian prefix 00 00 00 03 gives 3, so "abc" is read and "d" is left. Pieces of 2
        // split the prefix across two reads.
        PieceSource source (std::string ("\0\0\0\x03"
                                         "abcd",
                                         8),
                            2);
        GS::IChannelX channel (source, GS::GetNetworkByteOrderIProtocolX ());
        EXPECT_EQ (ReadUniStringAsUTF8 (channel, Prefixed, false, false).ToUtf8 (), "abc");
    }
    {
        // A little-endian protocol reads the same prefix bytes in the opposite order.
        const GS::IProtocolX little (GS::IProtocolX::LittleEndian);
        // The prefix 02 00 00 00 is 2 in little-endian order. Pieces of 1 make every prefix byte a
        // separate read.
        PieceSource source (std::string ("\x02\0\0\0"
                                         "xy",
                                         6),
                            1);
        GS::IChannelX channel (source, little);
        EXPECT_EQ (ReadUniStringAsUTF8 (channel, Prefixed, false, false).ToUtf8 (), "xy");
    }
    {
        // The prefix asks for 9 bytes, but only the 5 of "short" follow, so running out before the
        // count is met must throw.
        PieceSource source (std::string ("\0\0\0\x09"
                                         "short",
                                         9),
                            4);
        GS::IChannelX channel (source, GS::GetNetworkByteOrderIProtocolX ());
        EXPECT_THROW (ReadUniStringAsUTF8 (channel, Prefixed, false, false), GS::GeneralException);
    }
    PieceSource source ("x", 1);
    GS::IChannelX channel (source, GS::GetNetworkByteOrderIProtocolX ());
    // A mode value of 1 is passed where ToEnd or Prefixed belongs, and the reader must refuse it
    // as an argument.
    EXPECT_THROW (ReadUniStringAsUTF8 (channel, 1, false, false), GS::IllegalArgumentException);
}

}  // namespace
