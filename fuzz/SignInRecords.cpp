// The identity provider's answers: the discovery document and the token endpoint's reply, read
// as the sign-in reads them. Any text reads without a crash, and what a record writes reads back
// to the same record.
#include "RecordRoundTrip.hpp"
#include "connection/Auth_Config.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace velmora::authentication::models::requests;
    fuzz::RoundTripsAsRecordAndList<wellKnow> (data, size);
    fuzz::RoundTripsAsRecordAndList<tokenResponse> (data, size);
    return 0;
}
