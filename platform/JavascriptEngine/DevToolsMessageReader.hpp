// Splits the DevTools pipe's byte stream into messages: each message is one JSON text ended by a
// NUL byte. Reads may split a message or join several; a message longer than the bound is
// dropped whole (up to its NUL) and counted, so one runaway message cannot exhaust memory.
#ifndef STANDIN_DEVTOOLSMESSAGEREADER_HPP
#define STANDIN_DEVTOOLSMESSAGEREADER_HPP

#include <cstddef>
#include <string>
#include <vector>

namespace StandIn {

class DevToolsMessageReader {
public:
    explicit DevToolsMessageReader (std::size_t maxMessageBytes = 64u << 20) : maxBytes (maxMessageBytes) {}

    // Takes the next bytes read from the pipe; answers the messages they completed, in order.
    std::vector<std::string> Feed (const char* data, std::size_t size);

    std::size_t DroppedMessages () const { return dropped; }
    // Bytes of a message begun but not yet ended.
    std::size_t PendingBytes () const { return partial.size (); }

private:
    std::size_t maxBytes;
    std::string partial;
    bool skipping = false;  // inside a message that went over the bound
    std::size_t dropped = 0;
};

}  // namespace StandIn

#endif
