// The address parser: any text gives an address without a crash; every part it hands out is safe
// on a request line; an address's text parses to the same address; resolving against it works.
#include "FuzzInput.hpp"
#include "URI.hpp"

namespace {

bool SafeOnARequestLine (const GS::UniString& part)
{
    for (const char c : part.ToUtf8 ()) {
        if (static_cast<unsigned char> (c) <= 0x20 || static_cast<unsigned char> (c) >= 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes (data, size);
    const IO::URI::URI address {GS::UniString (text)};
    if (address.IsValid ()) {
        fuzz::Require (SafeOnARequestLine (address.GetPathAndQuery ()), "the request target holds no blank or control");
        const IO::URI::URI again {address.ToString ()};
        fuzz::Require (again.IsValid () && again == address, "an address's text parses to the same address");
        (void)address.GetAuthority ();
        (void)address.GetQueryParameters ();
        (void)address.ToString (IO::URI::URI::Decoded);
    }
    const IO::URI::URI base ("https://api.example.com:8443/v3/hubs/a/projects?x=1#f");
    const IO::URI::URI resolved = base.Resolve (GS::UniString (text));
    if (resolved.IsValid ()) {
        fuzz::Require (SafeOnARequestLine (resolved.GetPathAndQuery ()), "a resolved target holds no blank or control");
    }
    (void)IO::URI::URI::DecodeComponent (GS::UniString (text), true);
    const GS::UniString encoded = IO::URI::URI::EncodeComponent (GS::UniString (text));
    fuzz::Require (IO::URI::URI::DecodeComponent (encoded, false) == GS::UniString (text),
                   "an encoded component decodes back");
    return 0;
}
