// The DevTools pipe's message splitting: messages end with NUL and arrive split, joined or
// oversized in any way a pipe may deliver them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevToolsMessageReader.hpp"
#include "ScriptValueJson.hpp"

namespace {

using Messages = std::vector<std::string>;

std::string Nul (const std::string& text)
{
    return text + std::string (1, '\0');
}

TEST (DevToolsMessageReaderTest, MessagesComeOutWholeHoweverTheReadsCutThem)
{
    const std::string stream = Nul (R"({"id":1,"result":{}})") + Nul (R"({"method":"Page.loadEventFired"})") +
                               Nul (R"({"id":2,"result":{"text":"a\u0000b"}})");
    const Messages expected {R"({"id":1,"result":{}})", R"({"method":"Page.loadEventFired"})",
                             R"({"id":2,"result":{"text":"a\u0000b"}})"};
    // Every read size from one byte to the whole stream at once.
    for (std::size_t chunk = 1; chunk <= stream.size (); ++chunk) {
        StandIn::DevToolsMessageReader reader;
        Messages got;
        for (std::size_t at = 0; at < stream.size (); at += chunk) {
            for (std::string& message : reader.Feed (stream.data () + at, std::min (chunk, stream.size () - at)))
                got.push_back (std::move (message));
        }
        EXPECT_EQ (got, expected) << "reads of " << chunk << " bytes";
        EXPECT_EQ (reader.PendingBytes (), 0u);
    }
}

TEST (DevToolsMessageReaderTest, AnUnendedMessageWaitsAndEmptyOnesPassAsEmpty)
{
    StandIn::DevToolsMessageReader reader;
    EXPECT_EQ (reader.Feed ("{\"id\":", 6), Messages ());
    EXPECT_EQ (reader.PendingBytes (), 6u);
    const std::string rest = Nul ("3}") + Nul ("") + "{";
    EXPECT_EQ (reader.Feed (rest.data (), rest.size ()), (Messages {"{\"id\":3}", ""}));
    EXPECT_EQ (reader.PendingBytes (), 1u);
}

TEST (DevToolsMessageReaderTest, AMessageOverTheBoundIsDroppedAndTheNextStillComes)
{
    StandIn::DevToolsMessageReader reader (8);
    const std::string first (5, 'x');
    const std::string second (6, 'y');  // 11 bytes together: over the bound
    const std::string third = Nul ("{\"ok\":1}");
    EXPECT_EQ (reader.Feed (first.data (), first.size ()), Messages ());
    EXPECT_EQ (reader.Feed (second.data (), second.size ()), Messages ());
    EXPECT_EQ (reader.PendingBytes (), 0u) << "nothing of the runaway message is kept";
    const std::string end = Nul ("zz") + third;
    EXPECT_EQ (reader.Feed (end.data (), end.size ()), (Messages {"{\"ok\":1}"}));
    EXPECT_EQ (reader.DroppedMessages (), 1u);
}

std::string Nested (int depth, const std::string& inner = "1")
{
    return std::string (static_cast<std::size_t> (depth), '[') + inner +
           std::string (static_cast<std::size_t> (depth), ']');
}

TEST (DevToolsMessageDecodeTest, MessagesReadAsRepliesAndEventsWithinTheNestingBound)
{
    using Kind = StandIn::DevToolsMessage::Kind;
    struct Case {
        std::string text;
        Kind kind;
        long id;
        bool ok;
        std::string replyText;
        std::string method;
        std::string session;
        std::string params;
    };
    const int bound = StandIn::kMaxMessageDepth;
    const Case cases[] = {
        {R"({"id":3,"result":{"a":[1,"x"]}})", Kind::Reply, 3, true, R"({"a":[1,"x"]})", "", "", ""},
        {R"({"id":4})", Kind::Reply, 4, true, "{}", "", "", ""},
        {R"({"id":5,"error":{"code":-32000,"message":"No target"}})", Kind::Reply, 5, false, "No target", "", "", ""},
        {R"({"id":6,"error":7})", Kind::Reply, 6, false, "the browser refused the command", "", "", ""},
        {R"({"method":"Page.loadEventFired","sessionId":"S1","params":{"t":1.5}})", Kind::Event, 0, false, "",
         "Page.loadEventFired", "S1", R"({"t":1.5})"},
        {R"({"method":"Target.targetCreated"})", Kind::Event, 0, false, "", "Target.targetCreated", "", "{}"},
        {R"({"sessionId":"S1"})", Kind::Other, 0, false, "", "", "", ""},
        {R"({"id":"7","method":7})", Kind::Other, 0, false, "", "", "", ""},
        {"[1]", Kind::Malformed, 0, false, "", "", "", ""},
        {R"({"id":1)", Kind::Malformed, 0, false, "", "", "", ""},
        // At the bound (the message's own object is one level), and past it.
        {R"({"method":"M","params":)" + Nested (bound - 1) + "}", Kind::Event, 0, false, "", "M", "",
         Nested (bound - 1)},
        {R"({"method":"M","params":)" + Nested (bound) + "}", Kind::Malformed, 0, false, "", "", "", ""},
        {R"({"method":"M","params":)" + Nested (75000) + "}", Kind::Malformed, 0, false, "", "", "", ""},
        {R"({"id":9,"result":)" + Nested (75000, "{}") + "}", Kind::Malformed, 0, false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const StandIn::DevToolsMessage message = StandIn::DecodeDevToolsMessage (c.text);
        const std::string what = c.text.substr (0, 60);
        EXPECT_EQ (message.kind, c.kind) << what;
        EXPECT_EQ (message.id, c.id) << what;
        EXPECT_EQ (message.ok, c.ok) << what;
        EXPECT_EQ (message.text, c.replyText) << what;
        EXPECT_EQ (message.event.method, c.method) << what;
        EXPECT_EQ (message.event.sessionId, c.session) << what;
        EXPECT_EQ (message.event.params, c.params) << what;
    }
}

// A page's text may hold a lone UTF-16 surrogate (a title set so, a string cut through an emoji);
// the browser writes it as its escape. The message reads whole, each lone one as U+FFFD, wherever
// it stands, and a pair still reads as its one character.
TEST (DevToolsMessageDecodeTest, ALoneSurrogateReadsAsTheReplacementCharacterAndTheMessageWhole)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string value;  // a string's contents as the browser writes them
        std::string read;   // as the host reads them (JSON text again)
    };
    const Case cases[] = {
        {R"(A\ud800B)", "A" + fffd + "B"},
        {R"(A\uDBFFB)", "A" + fffd + "B"},
        {R"(\udc00x)", fffd + "x"},
        {R"(x\uDFFF)", "x" + fffd},
        {R"(\ud83d)", fffd},                                                 // cut through an emoji by slice
        {R"(\ud83d\ude42)", "\xF0\x9F\x99\x82"},                             // a pair
        {R"(\ud83d\ud83d\ude42)", fffd + "\xF0\x9F\x99\x82"},                // a first half, then a pair
        {R"(\ude42\ud83d)", fffd + fffd},                                    // halves in the wrong order
        {R"(\ud800\u0041\ud800\\udc00)", fffd + "A" + fffd + R"(\\udc00)"},  // no second half after it
        {R"(\\ud800)", R"(\\ud800)"},                                        // a backslash, then the letters
    };
    for (const Case& c : cases) {
        const StandIn::DevToolsMessage reply =
            StandIn::DecodeDevToolsMessage (R"({"id":2,"result":{"type":"string","value":")" + c.value + R"("}})");
        EXPECT_EQ (reply.kind, StandIn::DevToolsMessage::Kind::Reply) << c.value;
        EXPECT_EQ (reply.text, R"({"type":"string","value":")" + c.read + R"("})") << c.value;
    }
    // In a member's name, an event's method and an error's text too.
    const StandIn::DevToolsMessage event =
        StandIn::DecodeDevToolsMessage (R"({"method":"Page.\ud800","params":{"\udc00":"\ud800"}})");
    EXPECT_EQ (event.kind, StandIn::DevToolsMessage::Kind::Event);
    EXPECT_EQ (event.event.method, "Page." + fffd);
    EXPECT_EQ (event.event.params, "{\"" + fffd + "\":\"" + fffd + "\"}");
    const StandIn::DevToolsMessage refused =
        StandIn::DecodeDevToolsMessage (R"({"id":3,"error":{"message":"no \ud800"}})");
    EXPECT_EQ (refused.text, "no " + fffd);
    // An escape cut short is still no JSON.
    for (const char* text : {R"({"id":4,"result":"\ud800\u12"})", R"({"id":4,"result":"\ud8"})"})
        EXPECT_EQ (StandIn::DecodeDevToolsMessage (text).kind, StandIn::DevToolsMessage::Kind::Malformed) << text;
}

}  // namespace
