// The multi-issue patch a page sends.
#include "RecordRoundTrip.hpp"
#include "models/PatchIssues.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<corvanta::models::requests::patch::PatchIssues> (data, size);
    return 0;
}
