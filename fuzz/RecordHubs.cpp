// The service's list of hubs, read from the answer's bytes as the client reads them.
#include "RecordRoundTrip.hpp"
#include "models/HubProjectModels.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::WrittenReadsBack (
        Velmora::Json::Converter<corvanta::models::Hub>::ArrayFromString (fuzz::Bytes (data, size)));
    return 0;
}
