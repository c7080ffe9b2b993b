// The issue-list query a page sends, and the result page handed back to it.
#include "RecordRoundTrip.hpp"
#include "models/IssueListQuery.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<velmora::webRequestModels::GetIssues> (data, size);
    fuzz::RoundTripsAsRecordAndList<velmora::webRequestModels::ResponseIssues> (data, size);
    return 0;
}
