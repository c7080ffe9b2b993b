/*
 * Turns pipe bytes into DevTools messages in two steps. Feed cuts the stream at NUL bytes, keeps
 * an unfinished message in partial across calls, and skips any message that outgrows maxBytes.
 * DecodeDevToolsMessage then sorts each complete text into a reply, an event or other. A reply is
 * marked by an integer id and carries either the result as JSON text or the error's message text;
 * an event needs a string method and keeps its params as JSON text. Text that fails bounded
 * parsing, or is not an object, comes back as a default-made message.
 */
#include "DevToolsMessageReader.hpp"

#include <cstring>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ScriptValueJson.hpp"

namespace StandIn {

namespace {

// Writes the value back out compactly, so callers get plain JSON text whatever spacing the browser
// sent.
std::string JsonText (const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    value.Accept (writer);
    return std::string (buffer.GetString (), buffer.GetSize ());
}

std::string Text (const rapidjson::Value& value)
{
    return std::string (value.GetString (), value.GetStringLength ());
}

}  // namespace

DevToolsMessage DecodeDevToolsMessage (const std::string& text)
{
    DevToolsMessage message;
    rapidjson::Document document;
    if (!ParseBoundedJson (text, document) || !document.IsObject ())
        return message;
    // The id is tested before method, so a message carrying both an integer id and a method is
    // taken as a reply.
    const auto id = document.FindMember ("id");
    if (id != document.MemberEnd () && id->value.IsInt64 ()) {
        message.kind = DevToolsMessage::Kind::Reply;
        message.id = static_cast<long> (id->value.GetInt64 ());
        const auto error = document.FindMember ("error");
        // Any error member, whatever its type, marks the reply as failed.
        message.ok = error == document.MemberEnd ();
        if (!message.ok) {
            // An error that is no object (or has no message text) still refuses the command.
            message.text = "the browser refused the command";
            if (error->value.IsObject ()) {
                const auto why = error->value.FindMember ("message");
                if (why != error->value.MemberEnd () && why->value.IsString ())
                    message.text = Text (why->value);
            }
        } else {
            const auto result = document.FindMember ("result");
            // A reply with no result member answers "{}", the text of an empty object.
            message.text = result != document.MemberEnd () ? JsonText (result->value) : "{}";
        }
        return message;
    }
    // From here the message has no integer id; without a string method it stays Other.
    message.kind = DevToolsMessage::Kind::Other;
    const auto method = document.FindMember ("method");
    if (method == document.MemberEnd () || !method->value.IsString ())
        return message;
    message.kind = DevToolsMessage::Kind::Event;
    message.event.method = Text (method->value);
    const auto session = document.FindMember ("sessionId");
    if (session != document.MemberEnd () && session->value.IsString ())
        message.event.sessionId = Text (session->value);
    const auto params = document.FindMember ("params");
    message.event.params = params != document.MemberEnd () ? JsonText (params->value) : "{}";
    return message;
}

std::vector<std::string> DevToolsMessageReader::Feed (const char* data, std::size_t size)
{
    std::vector<std::string> messages;
    const char* end = data + size;
    while (data < end) {
        // The search covers only this chunk: a message split across reads finds its NUL in a later
        // Feed.
        const char* nul = static_cast<const char*> (std::memchr (data, '\0', static_cast<std::size_t> (end - data)));
        const char* pieceEnd = nul != nullptr ? nul : end;
        const std::size_t piece = static_cast<std::size_t> (pieceEnd - data);
        // The bound counts the bytes already held plus this piece. Example: maxBytes 10, partial 8
        // and a piece of 5 gives 13 > 10, so the 8 held bytes are freed and the rest up to the NUL
        // is skipped.
        if (!skipping && partial.size () + piece > maxBytes) {
            skipping = true;
            partial.clear ();
            // Gives back the capacity grown for the oversized message instead of keeping it for
            // the next one.
            partial.shrink_to_fit ();
        }
        if (!skipping)
            partial.append (data, piece);
        // No NUL in what is left: the piece waits in partial, or stays skipped, until a later Feed
        // ends it.
        if (nul == nullptr)
            break;
        // The NUL of an oversized message counts it once, and normal reading resumes after that
        // NUL.
        if (skipping) {
            ++dropped;
            skipping = false;
        } else {
            messages.push_back (std::move (partial));
            // Clearing after the move leaves partial in a known empty state. Two NULs in a row
            // yield an empty message string.
            partial.clear ();
        }
        data = nul + 1;
    }
    return messages;
}

}  // namespace StandIn
