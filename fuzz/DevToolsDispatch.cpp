// The DevTools messages as the host dispatches them: any message reads as a reply, an event or
// nothing, without recursion however deep it nests; the escape of a UTF-16 surrogate, lone or
// paired, changes no message's kind and reads as no surrogate (a lone one as U+FFFD); events of a page's script contexts and
// navigations never let a context be served that the events did not make, and only the main
// frame's committed navigation changes the page's address.
//
// The input is a run of messages, each either raw text or an event of the page built from the
// input (a method, a context or frame, an origin or address, and nesting around it).
#include <fuzzer/FuzzedDataProvider.h>

#include <rapidjson/document.h>

#include <iterator>
#include <set>
#include <string>

#include "DevToolsMessageReader.hpp"
#include "FuzzInput.hpp"
#include "PageContexts.hpp"
#include "ScriptValueJson.hpp"

namespace {

const char* const kMethods[] = {"Runtime.executionContextCreated", "Runtime.executionContextDestroyed",
                                "Runtime.executionContextsCleared", "Page.frameNavigated", "Runtime.bindingCalled"};
const char* const kFrames[] = {"MAIN", "PORT", "DATA"};
const char* const kAddresses[] = {"https://127.0.0.1/index.html",
                                  "https://127.0.0.1:8443/",
                                  "https://localhost/caller.html",
                                  "data:text/html,x",
                                  "://",
                                  "null"};

std::string Pick (FuzzedDataProvider& input, const char* const* items, std::size_t count)
{
    return input.ConsumeBool () ? std::string (items[input.ConsumeIntegralInRange<std::size_t> (0, count - 1)])
                                : input.ConsumeRandomLengthString (24);
}

// Text as a JSON string's contents.
std::string Quoted (const std::string& text)
{
    return StandIn::ScriptStringLiteral (text);
}

std::string EventMessage (FuzzedDataProvider& input)
{
    const std::string method = Pick (input, kMethods, std::size (kMethods));
    const long id = input.ConsumeIntegralInRange<long> (-2, 6);
    const std::string frame = Pick (input, kFrames, std::size (kFrames));
    const std::string address = Pick (input, kAddresses, std::size (kAddresses));
    std::string params;
    switch (input.ConsumeIntegralInRange<int> (0, 3)) {
    case 0:
        params = "{\"context\":{\"id\":" + std::to_string (id) + ",\"origin\":" + Quoted (address) +
                 ",\"uniqueId\":" + Quoted ("u" + std::to_string (input.ConsumeIntegralInRange<int> (0, 3))) +
                 ",\"auxData\":{\"isDefault\":" + (input.ConsumeBool () ? "true" : "false") +
                 ",\"frameId\":" + Quoted (frame) + "}}}";
        break;
    case 1:
        params = "{\"executionContextId\":" + std::to_string (id) + "}";
        break;
    case 2:
        params = "{\"frame\":{\"id\":" + Quoted (frame) + (input.ConsumeBool () ? ",\"parentId\":\"MAIN\"" : "") +
                 ",\"url\":" + Quoted (address) + "}}";
        break;
    default:
        params = "{}";
    }
    // Nesting around the parameters: mostly shallow, now and then far past any bound.
    const std::size_t depth = input.ConsumeBool () ? input.ConsumeIntegralInRange<std::size_t> (0, 300)
                                                   : input.ConsumeIntegralInRange<std::size_t> (0, 100000);
    if (input.ConsumeBool () && depth > 0)
        params = "{\"x\":" + std::string (depth, '[') + params + std::string (depth, ']') + "}";
    return "{\"method\":" + Quoted (method) + ",\"sessionId\":\"S\",\"params\":" + params + "}";
}

bool IsHex (char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The text with the four digits of every escape of a surrogate, "\uD800" to "\uDFFF" (and any
// text that looks like one), made "FFFD": what stands where changes nowhere.
std::string WithoutSurrogateEscapes (std::string text)
{
    for (std::size_t at = 0; (at = text.find ("\\u", at)) != std::string::npos; at += 2) {
        if (at + 6 <= text.size () && (text[at + 2] == 'd' || text[at + 2] == 'D') &&
            std::string ("89abcdefABCDEF").find (text[at + 3]) != std::string::npos && IsHex (text[at + 4]) &&
            IsHex (text[at + 5]))
            text.replace (at + 2, 4, "FFFD");
    }
    return text;
}

// Whether the text holds a surrogate written as UTF-8 (ED A0 to ED BF), which is no character.
bool HoldsEncodedSurrogate (const std::string& text)
{
    for (std::size_t at = text.find ('\xED'); at != std::string::npos; at = text.find ('\xED', at + 1)) {
        if (at + 1 < text.size () && static_cast<unsigned char> (text[at + 1]) >= 0xA0 &&
            static_cast<unsigned char> (text[at + 1]) <= 0xBF)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input (data, size);
    StandIn::PageContexts contexts;
    contexts.SetMainFrame ("MAIN");
    std::set<long> made;
    while (input.remaining_bytes () > 0) {
        const std::string text = input.ConsumeBool () ? input.ConsumeRandomLengthString (512) : EventMessage (input);
        const StandIn::DevToolsMessage message = StandIn::DecodeDevToolsMessage (text);
        using Kind = StandIn::DevToolsMessage::Kind;
        const StandIn::DevToolsMessage mended = StandIn::DecodeDevToolsMessage (WithoutSurrogateEscapes (text));
        fuzz::Require (mended.kind == message.kind && mended.id == message.id,
                       "a surrogate's escape, lone or paired, changes no message's kind");
        if (!HoldsEncodedSurrogate (text)) {
            for (const std::string* read :
                 {&message.text, &message.event.method, &message.event.sessionId, &message.event.params})
                fuzz::Require (!HoldsEncodedSurrogate (*read), "no surrogate's escape reads as a surrogate");
        }
        if (message.kind != Kind::Event) {
            fuzz::Require (message.event.method.empty () && message.event.params.empty (), "only an event has one");
            continue;
        }
        rapidjson::Document params;
        fuzz::Require (StandIn::ParseBoundedJson (message.event.params, params),
                       "an event's parameters read again within the bound");

        const std::string before = contexts.Address ();
        const bool read = contexts.Apply (message.event.method, message.event.params);
        if (message.event.method == "Runtime.executionContextCreated" && read && params.IsObject ()) {
            const auto context = params.FindMember ("context");
            if (context != params.MemberEnd () && context->value.IsObject () && context->value.HasMember ("id") &&
                context->value["id"].IsInt64 ())
                made.insert (static_cast<long> (context->value["id"].GetInt64 ()));
        }
        if (message.event.method != "Page.frameNavigated")
            fuzz::Require (contexts.Address () == before, "only a navigation changes the page's address");
        if (message.event.method == "Runtime.executionContextsCleared") {
            for (long id = -2; id <= 6; ++id)
                fuzz::Require (!contexts.Serves (id), "no context is served after all were cleared");
        }
        for (long id = -2; id <= 6; ++id)
            fuzz::Require (!contexts.Serves (id) || made.count (id) == 1, "only a context an event made is served");
    }
    return 0;
}
