// The fetch relay: the request a page sends and the answer it gets back.
#include "RecordRoundTrip.hpp"
#include "models/FetchRelay.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::requests::FetchRequest> (data, size);
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::response::FetchRequest> (data, size);
    return 0;
}
