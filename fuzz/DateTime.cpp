// The date-time reader: any text reads or is refused without a crash, and what it reads writes a
// text that reads back to the same time.
#include "FuzzInput.hpp"
#include "json/DateTime.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    GSTime time = 0;
    if (!Velmora::Json::ParseIsoDateTime (GS::UniString (fuzz::Bytes (data, size)), time)) {
        return 0;
    }
    GSTime again = 0;
    fuzz::Require (Velmora::Json::ParseIsoDateTime (Velmora::Json::FormatIsoDateTime (time), again) && again == time,
                   "a formatted date-time reads back to the same time");
    return 0;
}
