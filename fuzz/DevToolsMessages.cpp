// The DevTools pipe's reading: a byte stream, in reads of any size, splits into the NUL-ended
// messages it holds (a message over the bound dropped whole and counted), and every message reads
// into a script value (or is refused with a reason) whose script text reads back to itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "DevToolsMessageReader.hpp"
#include "FuzzInput.hpp"
#include "ScriptValueJson.hpp"

namespace {

// Small bounds, so that the fuzzer reaches each of them with short inputs.
StandIn::ScriptValueLimits SmallLimits ()
{
    StandIn::ScriptValueLimits limits;
    limits.maxDepth = 8;
    limits.maxTextBytes = 256;
    limits.maxItems = 256;
    return limits;
}

void CheckValue (const std::string& message)
{
    GS::Ref<JS::Base> value;
    std::string error;
    if (!StandIn::ScriptValueFromJson (message, value, error, SmallLimits ())) {
        fuzz::Require (!error.empty () && value == nullptr, "a refused message says why and gives no value");
        return;
    }
    fuzz::Require (error.empty (), "a message read says nothing");
    const std::string script = StandIn::ScriptValueToScript (value);
    GS::Ref<JS::Base> again;
    // Read again without the small bounds: text the reader could not decode grows as it is
    // replaced, and that is no fault.
    fuzz::Require (StandIn::ScriptValueFromJson (script, again, error),
                   "the script text of a message's value reads again");
    fuzz::Require (StandIn::ScriptValueToScript (again) == script, "and gives the same value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input (data, size);
    const std::size_t bound = input.ConsumeIntegralInRange<std::size_t> (1, 512);
    StandIn::DevToolsMessageReader reader (bound);
    std::string stream;
    std::vector<std::string> messages;
    while (input.remaining_bytes () > 0) {
        const std::string read = input.ConsumeBytesAsString (input.ConsumeIntegralInRange<std::size_t> (1, 300));
        stream += read;
        for (std::string& message : reader.Feed (read.data (), read.size ()))
            messages.push_back (std::move (message));
    }

    // What the stream holds, split at once.
    std::vector<std::string> expected;
    std::size_t dropped = 0;
    std::size_t start = 0;
    for (std::size_t nul; (nul = stream.find ('\0', start)) != std::string::npos; start = nul + 1) {
        if (nul - start <= bound)
            expected.push_back (stream.substr (start, nul - start));
        else
            ++dropped;
    }
    const std::size_t tail = stream.size () - start;
    fuzz::Require (messages == expected, "the messages are the stream's NUL-ended pieces within the bound, in order");
    fuzz::Require (reader.DroppedMessages () == dropped, "each message over the bound is counted once");
    fuzz::Require (reader.PendingBytes () == (tail <= bound ? tail : 0), "a begun message is kept up to the bound");

    for (const std::string& message : messages)
        CheckValue (message);
    return 0;
}
