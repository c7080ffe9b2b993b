// The DevTools pipe's message splitting: messages end with NUL and arrive split, joined or
// oversized in any way a pipe may deliver them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevToolsMessageReader.hpp"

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

}  // namespace
