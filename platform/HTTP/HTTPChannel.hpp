// Host binary input channels, as the HTTP client hands out a response body: a byte source, a
// channel that reads it with a byte-order protocol, and the text reader over such a channel.
#ifndef HTTP_CHANNEL_HPP
#define HTTP_CHANNEL_HPP

#include "Definitions.hpp"
#include "UniString.hpp"

namespace GS {

// A source of bytes read front to back.
class IBinaryChannel {
public:
    virtual ~IBinaryChannel ();
    // Reads up to size bytes into destination; answers how many were read, 0 at the end of the
    // data. Failures (a lost connection, a time-out) throw.
    virtual USize Read (char* destination, USize size) = 0;
};

// The byte order that numbers are read in.
class IProtocolX {
public:
    enum ByteOrder { BigEndian, LittleEndian };
    explicit IProtocolX (ByteOrder order) : byteOrder (order) {}
    ByteOrder GetByteOrder () const { return byteOrder; }

private:
    ByteOrder byteOrder;
};

// Network byte order: big-endian.
const IProtocolX& GetNetworkByteOrderIProtocolX ();

// A channel that reads bytes and numbers from a byte source with a protocol. Does not own the
// source.
class IChannelX {
public:
    IChannelX (IBinaryChannel& source, const IProtocolX& protocol);

    const IProtocolX& GetProtocol () const { return protocol; }
    // Reads up to size bytes; answers how many were read, 0 at the end.
    USize ReadBytes (char* destination, USize size);
    // Reads exactly size bytes; throws GS::GeneralException when the data ends before.
    void ReadExactly (char* destination, USize size);
    UInt32 ReadUInt32 ();

private:
    IBinaryChannel& source;
    const IProtocolX& protocol;
};

namespace IBinaryChannelUtilities {

// How a text is laid out in the channel.
enum StringSerializationType {
    LengthPrefixed = 0,  // a 32-bit byte count in the channel's byte order, then the bytes
    ToEndOfChannel = 2   // every byte up to the end of the channel
};

// Reads a UTF-8 text. stopAtNul ends the text at the first NUL byte (the rest is still read
// from the channel); strict throws GS::IllegalArgumentException on invalid UTF-8, which is
// otherwise read as U+FFFD. Any other serialisation type throws GS::IllegalArgumentException.
GS::UniString ReadUniStringAsUTF8 (IChannelX& channel, Int32 serializationType, bool stopAtNul, bool strict);

}  // namespace IBinaryChannelUtilities

}  // namespace GS

#endif
