// The fetch relay's page function: a page's HTTP request sent on its behalf.
#include <string>

#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingFetchPolicy.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/SimpleClient.hpp"

namespace velmora {
namespace services {

namespace {

using fetchrelay::Pairs;
using Method = HTTP::MessageHeader::Method::Id;

// The relay follows redirections itself, judging every hop's address, up to the host client's
// usual count.
constexpr int kMaximumRedirections = 20;
// The largest answer body handed to a page.
constexpr GS::UInt64 kMaximumBodyBytes = 16ull * 1024 * 1024;

// The single answer for every refusal: a missing url, a method not relayed, an address not
// allowed, or an oversized body. Code 0 with an empty body and no headers.
webmodels::response::FetchRequest Refused ()
{
    webmodels::response::FetchRequest answer;
    answer.Code.Set (0);
    answer.Body.Set (GS::UniString ());
    return answer;
}

// Copies the page's headers as pairs and returns only what RelayedHeaders keeps of them. No
// headers means an empty list goes through it.
Pairs PageHeaders (const webmodels::requests::FetchRequest& request)
{
    Pairs pairs;
    if (request.headers.HasValue ()) {
        for (const auto& entry : request.headers.Get ().Get ()) {
            pairs.Push (GS::Pair<GS::UniString, GS::UniString> (entry.key, entry.value));
        }
    }
    return fetchrelay::RelayedHeaders (pairs);
}

// Matches the header name without regard to case and returns the first match. Later Location
// headers are ignored.
GS::Optional<GS::UniString> LocationOf (const Pairs& responseHeaders)
{
    for (const auto& pair : responseHeaders) {
        if (pair.first.IsEqual ("Location", GS::CaseInsensitive)) {
            return pair.second;
        }
    }
    return GS::NoValue;
}

// Hosts are compared without regard to case, so hosts differing only in case share an origin. A
// different scheme or port makes a different origin.
bool SameOrigin (const IO::URI::URI& a, const IO::URI::URI& b)
{
    return a.GetScheme () == b.GetScheme () && a.GetHost ().IsEqual (b.GetHost (), GS::CaseInsensitive) &&
           a.GetPort () == b.GetPort ();
}

}  // namespace

webmodels::response::FetchRequest WebIncommingInteractions::Fetch (const GS::UniString& json)
{
    const auto request = Velmora::Json::Converter<webmodels::requests::FetchRequest>::FromString (json);
    if (!request.url.HasValue ()) {
        return Refused ();
    }
    // A missing method is passed to MethodCode as empty text.
    const GS::Optional<Method> code =
        fetchrelay::MethodCode (request.method.HasValue () ? request.method.Get () : GS::UniString ());
    if (!code.HasValue () || !fetchrelay::IsRelayedMethod (code.Get ())) {
        return Refused ();
    }
    Method method = code.Get ();
    GS::UniString body = request.body.HasValue () ? request.body.Get () : GS::UniString ();
    Pairs requestHeaders = PageHeaders (request);
    IO::URI::URI address (request.url.Get ());
    const fetchrelay::RelayHosts hosts = fetchrelay::RelayHosts::FromConfiguration ();

    httpclient::SimpleClient client;
    // The client itself follows no redirection, so the loop below handles every hop and checks its
    // address first.
    client.SetMaximumRedirection (0);
    client.SetMaximumBodySize (kMaximumBodyBytes);

    for (int followed = 0;; ++followed) {
        // Checked on every pass, so the first address and every redirect target must be allowed.
        if (!fetchrelay::IsAllowedAddress (address, hosts)) {
            return Refused ();
        }
        // `headers` goes in as the request headers and comes back holding the response headers, so
        // each hop needs a fresh copy.
        Pairs headers = requestHeaders;
        httpclient::SimpleClient::Result result;
        try {
            result = client.GetStringResponeSendDataWithResultHeadersNoAuth (address.ToString (), Pairs (), headers,
                                                                             body, method);
        } catch (const httpclient::ResponseTooLargeException&) {
            return Refused ();
        }

        // Read from the response headers the call wrote into `headers`.
        const GS::Optional<GS::UniString> location = LocationOf (headers);
        // Once 20 redirections have been followed, the redirect answer itself is returned to the
        // page.
        if (fetchrelay::IsRedirection (result.first) && location.HasValue () && followed < kMaximumRedirections) {
            // Resolve lets a relative Location point to the next address.
            const IO::URI::URI next = address.Resolve (location.Get ());
            // Once the origin changes, credentials are removed from requestHeaders itself, so they
            // stay removed for every later hop, even one back to the first origin.
            if (!SameOrigin (address, next)) {
                requestHeaders = fetchrelay::WithoutCredentials (requestHeaders);
            }
            // As browsers do: a 303, and a 301 or 302 after a POST, continue as a GET without body.
            if ((result.first == 303 && method != Method::Head) ||
                ((result.first == 301 || result.first == 302) && method == Method::Post)) {
                method = Method::Get;
                body = GS::UniString ();
            }
            address = next;
            continue;
        }

        webmodels::response::FetchRequest answer;
        answer.Code.Set (static_cast<long> (result.first));
        answer.Body.Set (result.second);
        webmodels::DynamicDictionary answerHeaders;
        // The last response's headers are handed back to the page as a dictionary.
        for (const auto& pair : headers) {
            answerHeaders.AddEntry (pair.first, pair.second);
        }
        answer.Headers.Set (answerHeaders);
        return answer;
    }
}

}  // namespace services

namespace bridge {

namespace {

Body FetchBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return JsonResult (services::WebIncommingInteractions::Fetch (json)); });
}

}  // namespace

std::vector<CallbackRow> FetchRelayRows ()
{
    return {{7, FetchBody}};
}

}  // namespace bridge
}  // namespace velmora
