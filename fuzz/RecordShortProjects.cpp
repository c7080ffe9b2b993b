// A hub's list of projects (each in its short form), read from the answer's bytes as the client
// reads them.
#include "RecordRoundTrip.hpp"
#include "models/HubProjectModels.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::WrittenReadsBack (
        Velmora::Json::Converter<corvanta::models::ShortProject>::ArrayFromString (fuzz::Bytes (data, size)));
    return 0;
}
