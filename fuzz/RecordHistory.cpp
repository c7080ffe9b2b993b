// An issue's history as the service sends it: change sets and their changes.
#include "RecordRoundTrip.hpp"
#include "models/HistoryModels.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<corvanta::models::ChangeSet> (data, size);
    fuzz::RoundTripsAsRecordAndList<corvanta::models::History> (data, size);
    return 0;
}
