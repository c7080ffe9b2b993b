// The issue creation and edit forms the pages send.
#include "RecordRoundTrip.hpp"
#include "models/IssueForms.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::requests::CreateIssue> (data, size);
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::requests::UpdateIssue> (data, size);
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::requests::EditIssueStoreState> (data, size);
    return 0;
}
