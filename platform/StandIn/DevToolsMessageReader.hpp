// Splits the DevTools pipe's byte stream into messages: each message is one JSON text ended by a
// NUL byte. Reads may split a message or join several; a message longer than the bound is
// dropped whole (up to its NUL) and counted, so one runaway message cannot exhaust memory. Each
// message then reads as a reply, an event or nothing, without recursion and within the nesting
// bound, since the browser's pages put their own values into the messages.
#ifndef STANDIN_DEVTOOLSMESSAGEREADER_HPP
#define STANDIN_DEVTOOLSMESSAGEREADER_HPP

#include <cstddef>
#include <string>
#include <vector>

namespace StandIn {

struct DevToolsEvent {
    std::string method;
    std::string sessionId;  // empty for the browser's own events
    std::string params;     // the event's parameters as JSON text
};

struct DevToolsMessage {
    enum class Kind { Malformed, Reply, Event, Other };
    Kind kind = Kind::Malformed;
    long id = 0;          // the command a reply answers
    bool ok = false;      // whether the command succeeded
    std::string text;     // a reply's result as JSON text, or the browser's reason for refusing it
    DevToolsEvent event;  // an event
};

// One message's JSON text read; Malformed for text that is not a JSON object or nests too deep.
DevToolsMessage DecodeDevToolsMessage (const std::string& text);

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
