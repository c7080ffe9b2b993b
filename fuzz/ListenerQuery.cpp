// The sign-in listener's parsing of a request target: any target parses without a crash, the path
// is the target up to its query and its segments join back to it, and decoding never grows a text.
#include "FuzzInput.hpp"
#include "connection/ServerRequest.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string target = fuzz::Bytes (data, size);
    const velmora::riVuzode::ParsedTarget parsed = velmora::riVuzode::parseUrlArgumentDefinition (target);
    fuzz::Require (parsed.path.find ('?') == std::string::npos, "the path ends before the query");
    std::string joined;
    for (std::size_t i = 0; i < parsed.segments.size (); ++i) {
        joined += (i == 0 ? "" : "/") + parsed.segments[i];
    }
    fuzz::Require (joined == parsed.path, "the segments join back to the path");
    fuzz::Require (velmora::riVuzode::Decode (target).size () <= target.size (), "decoding never grows a text");
    return 0;
}
