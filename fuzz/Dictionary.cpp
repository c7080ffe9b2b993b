// The name-to-text table of the fetch relay's header fields.
#include "RecordRoundTrip.hpp"
#include "models/DynamicDictionary.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::DynamicDictionary> (data, size);
    return 0;
}
