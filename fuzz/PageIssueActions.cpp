// What a page sends to ask about an issue's actions and to change it in one step, and the hub name
// that starts the issue's web address. A quick update changes only the fields it carries; an
// address, when one is made, has exactly the hub's name and the domain as its host.
#include "GSException.hpp"
#include "RecordRoundTrip.hpp"
#include "URI.hpp"
#include "bridge/IssueWebAddress.hpp"
#include "models/ActionFlags.hpp"
#include "models/IssueListRequests.hpp"
#include "models/IssueRequestBodies.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using velmora::webRequestModels::QuickUpdateIssue;
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::requests::ViewpointActions> (data, size);
    fuzz::RoundTripsAsRecordAndList<QuickUpdateIssue> (data, size);

    const GS::UniString text (fuzz::Bytes (data, size));
    const QuickUpdateIssue request = Velmora::Json::Converter<QuickUpdateIssue>::FromString (text);
    corvanta::models::requests::put::Issue body;
    body.Title.Set ("kept");
    body.ProjectZoneId.Set (7);
    request.ApplyTo (body);
    fuzz::Require (body.Title.HasValue () && body.Title.Get () == "kept" && body.ProjectZoneId.Get () == 7,
                   "a quick update leaves the fields it does not carry");
    fuzz::Require (body.StatusId.HasValue () == request.StatusId.HasValue (), "a status is set only when given");

    const GS::Optional<GS::UniString> address = velmora::bridge::IssueWebAddress (text, ".peer.test", 101, 1);
    if (address.HasValue ()) {
        const IO::URI::URI uri (address.Get ());
        fuzz::Require (uri.IsValid () && uri.GetScheme () == "https", "an issue's address is an https address");
        fuzz::Require (uri.GetHost () == text + ".peer.test", "the hub's name and the domain make the whole host");
        fuzz::Require (uri.GetUserInfo ().IsEmpty () && uri.GetPath () == "/Projects/101/Issues/1",
                       "the hub's name adds no user information and no path");
    }
    return 0;
}
