// Issues as the service sends them, with their viewpoints, users and attributes.
#include "RecordRoundTrip.hpp"
#include "models/IssueModels.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<corvanta::models::Issue> (data, size);
    return 0;
}
