// The GUID readers (the host GUID and the programming interface's): any text gives some GUID
// without a crash, and the text a GUID writes reads back to it.
#include "ACAPinc.h"
#include "FuzzInput.hpp"
#include "Guid.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes (data, size);
    const GS::Guid guid {GS::UniString (text)};
    fuzz::Require (GS::Guid (guid.ToUniString ()) == guid, "a host GUID's text reads back to it");

    const API_Guid apiGuid = APIGuidFromString (text.c_str ());
    const API_Guid again = APIGuidFromString (APIGuidToString (apiGuid).ToUtf8 ().c_str ());
    fuzz::Require (APIGuid2GSGuid (again) == APIGuid2GSGuid (apiGuid), "an interface GUID's text reads back to it");
    return 0;
}
