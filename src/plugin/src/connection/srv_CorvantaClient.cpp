// The client's conventions (token, address, transports, last error) and the hub, project and
// user operations.
#include "connection/srv_CorvantaClient.hpp"

#include <rapidjson/document.h>

#include "GSException.hpp"
#include "connection/SSLWebRequest.hpp"
#include "connection/SimpleClient.hpp"
#include "connection/srv_Authentication.hpp"
#include "connection/srv_CorvantaClientPaths.hpp"
#include "json/Json.hpp"
#include "srv_Config.hpp"

namespace velmora {
namespace services {

namespace {

using HTTP::MessageHeader::Method::Id;

// Statuses AcceptedBody treats as success, so GetHubUser takes a 201 reply as well as a 200.
const GS::Array<int> kGetOrCreated {200, 201};

GS::UniString FacadeToken ()
{
    // Goes through the facade, so every operation's token request may renew an expired token.
    return authentication::CorvantaAuthenticator::getInstance ()->getToken ();
}

// What a path holding a "." or ".." segment or an empty one gives instead of an answer: nothing
// is sent, the same failure status as a request that could not be made.
GS::Pair<int, GS::UniString> Refused (const GS::UniString& path)
{
    // Status -1 with PathRefusal's text as body, so the callers' status checks handle it like a
    // request that failed.
    return GS::Pair<int, GS::UniString> (-1, corvantaPaths::PathRefusal (path));
}

GS::Pair<int, std::string> RefusedBytes (const GS::UniString& path)
{
    return GS::Pair<int, std::string> (-1, corvantaPaths::PathRefusal (path).ToUtf8 ());
}

}  // namespace

GS::UniString StatusText (int status, const GS::UniString& body)
{
    // E.g. status 404 with body "Not found" gives "404: Not found".
    return GS::UniString (std::to_string (status)) + ": " + body;
}

std::shared_ptr<CorvantaClient> CorvantaClient::getInstance ()
{
    // A function-local static is made exactly once, also when several threads arrive together.
    static const std::shared_ptr<CorvantaClient> instance = std::make_shared<CorvantaClient> (&FacadeToken);
    return instance;
}

// The source may be empty; Token then gives the empty text.
CorvantaClient::CorvantaClient (TokenSource source) : tokenSource (std::move (source)) {}

GS::UniString CorvantaClient::getLastError () const
{
    std::lock_guard<std::mutex> lock (lastErrorLock);
    // A copy is returned under the lock, so a concurrent RecordError cannot change the text while
    // it is read.
    return lastError;
}

void CorvantaClient::RecordError (const GS::UniString& text)
{
    std::lock_guard<std::mutex> lock (lastErrorLock);
    // Overwrites, so only the latest failure is kept.
    lastError = text;
}

void CorvantaClient::RecordStatus (int status, const GS::UniString& body)
{
    RecordError (StatusText (status, body));
}

void CorvantaClient::RecordStatus (int status, const std::string& body)
{
    RecordStatus (status, GS::UniString (body));
}

GS::UniString CorvantaClient::Token () const
{
    // An empty std::function gives the empty text instead of raising std::bad_function_call.
    return tokenSource ? tokenSource () : GS::UniString ();
}

GS::UniString CorvantaClient::Address (const GS::UniString& path)
{
    // The host is read from the configuration on every call, so a changed base URL applies to the
    // next request.
    return "https://" + ConfigService::getInstance ()->getBaseUrl () + path;
}

CorvantaClient::Response CorvantaClient::ClientRequest (const GS::UniString& token, const GS::UniString& path,
                                                        HTTP::MessageHeader::Method::Id method)
{
    // The check runs before any client is built, so a refused path sends nothing.
    if (corvantaPaths::IsRefusedPath (path)) {
        return Refused (path);
    }
    // A fresh client per call keeps concurrent operations from sharing request state.
    httpclient::SimpleClient client;
    client.setToken (token);
    return client.GetStringRespone (Address (path), method);
}

CorvantaClient::BytesResponse CorvantaClient::ClientGet (const GS::UniString& token, const GS::UniString& path)
{
    if (corvantaPaths::IsRefusedPath (path)) {
        return RefusedBytes (path);
    }
    httpclient::SimpleClient client;
    client.setToken (token);
    // The body stays as raw bytes for the JSON converter.
    return client.GetBytesResponse (Address (path), Id::Get);
}

CorvantaClient::BytesResponse CorvantaClient::ClientGetWithHeaders (const GS::UniString& token,
                                                                    const GS::UniString& address, const Pairs& query,
                                                                    Pairs& responseHeaders)
{
    // Here the whole address is checked, not a path; on refusal, responseHeaders is left as the
    // caller passed it.
    if (corvantaPaths::IsRefusedPath (address)) {
        return RefusedBytes (address);
    }
    httpclient::SimpleClient client;
    client.setToken (token);
    // Cleared so that only this reply's headers end up in the array.
    responseHeaders.Clear ();
    return client.GetBytesResponseWithResultHeaders (address, query, responseHeaders, Id::Get);
}

CorvantaClient::Response CorvantaClient::ClientSendData (const GS::UniString& token, const GS::UniString& path,
                                                         const std::string& body, const std::string& contentType,
                                                         HTTP::MessageHeader::Method::Id method)
{
    if (corvantaPaths::IsRefusedPath (path)) {
        return Refused (path);
    }
    httpclient::SimpleClient client;
    client.setToken (token);
    // The body is passed as pointer and length, so zero bytes inside a multipart body are sent
    // too.
    return client.GetStringResponeSendData (Address (path), body.data (), static_cast<GS::Int64> (body.size ()),
                                            GS::UniString (contentType), method);
}

GS::Pair<GS::UniString, bool> CorvantaClient::StatusListGet (const GS::UniString& token, const GS::UniString& address,
                                                             const GS::Array<int>& acceptedStatuses)
{
    if (corvantaPaths::IsRefusedPath (address)) {
        const auto refused = Refused (address);
        // A refusal takes the same form as any rejected status: "-1: <refusal text>" and false.
        return GS::Pair<GS::UniString, bool> (StatusText (refused.first, refused.second), false);
    }
    httpclient::SimpleClient client;
    client.setToken (token);
    const Response response = client.GetStringRespone (address, Id::Get);
    // E.g. with {200, 201} accepted, a 204 reply gives ("204: <body>", false).
    if (acceptedStatuses.Contains (response.first)) {
        return GS::Pair<GS::UniString, bool> (response.second, true);
    }
    return GS::Pair<GS::UniString, bool> (StatusText (response.first, response.second), false);
}

GS::Optional<GS::UniString> CorvantaClient::AcceptedBody (const GS::UniString& token, const GS::UniString& path)
{
    // The path is turned into a full address here because StatusListGet takes addresses.
    const GS::Pair<GS::UniString, bool> answer = StatusListGet (token, Address (path), kGetOrCreated);
    if (!answer.second) {
        return GS::NoValue;
    }
    return answer.first;
}

GS::Pair<GS::UniString, bool> CorvantaClient::CorvantaGet (GS::UniString address, GS::Array<int> acceptedStatuses) const
{
    // The token is asked anew on each call.
    return StatusListGet (Token (), address, acceptedStatuses);
}

CorvantaClient::Response CorvantaClient::JsonExchange (const GS::UniString& token, const GS::UniString& path,
                                                       JsonVerb verb, const std::string& body)
{
    if (corvantaPaths::IsRefusedPath (path)) {
        return Refused (path);
    }
    // The HTTPS layer takes the host and the path separately, not a joined address.
    SSLWebRequest request (ConfigService::getInstance ()->getBaseUrl ().ToUtf8 (), path.ToUtf8 (), "443", 11);
    // The headers must be set before the verb call, which sends the request.
    request.SetHeader ("Authorization", "Bearer " + token.ToUtf8 ());
    request.SetHeader ("Content-Type", "application/json");
    std::tuple<std::string, int> answer;
    switch (verb) {
    case JsonVerb::Put:
        answer = request.Put (body);
        break;
    case JsonVerb::Post:
        answer = request.Post (body);
        break;
    case JsonVerb::Patch:
        answer = request.Patch (body);
        break;
    }
    // The layer's (body, status) tuple is reordered into (status, body).
    return Response (std::get<1> (answer), GS::UniString (std::get<0> (answer)));
}

// ---- hubs, projects and users ----

GS::Array<corvanta::models::Hub> CorvantaClient::GetHubs ()
{
    // Any status but 200, -1 included, is recorded as "<status>: <body>"; the empty list then
    // looks the same as a hub list that is empty.
    const BytesResponse response = ClientGet (Token (), corvantaPaths::Hubs ());
    if (response.first != 200) {
        RecordStatus (response.first, response.second);
        return {};
    }
    return Velmora::Json::Converter<corvanta::models::Hub>::ArrayFromString (response.second);
}

GS::Array<corvanta::models::ShortProject> CorvantaClient::GetProjects (const GS::UniString& hub)
{
    // The hub goes through the path helper first, and "/projects" is appended to the result.
    const BytesResponse response = ClientGet (Token (), corvantaPaths::Hub (hub) + "/projects");
    if (response.first != 200) {
        RecordStatus (response.first, response.second);
        return {};
    }
    return Velmora::Json::Converter<corvanta::models::ShortProject>::ArrayFromString (response.second);
}

GS::Optional<corvanta::models::Project> CorvantaClient::GetProject (const GS::UniString& hub, long project)
{
    const Response response = ClientRequest (Token (), corvantaPaths::Project (hub, project), Id::Get);
    if (response.first != 200) {
        RecordStatus (response.first, response.second);
        return GS::NoValue;
    }
    // The converter's optional is returned as it is, so a body that cannot be read also gives no
    // value.
    return Velmora::Json::Converter<corvanta::models::Project>::ObjectFromString (response.second);
}

GS::Optional<corvanta::models::HubUser> CorvantaClient::GetHubUser (const GS::UniString& hub, long userId) const
{
    // Unlike the getters above, a failure here leaves the last error untouched.
    const GS::Optional<GS::UniString> body = AcceptedBody (Token (), corvantaPaths::Hub (hub) + "/users");
    if (!body.HasValue ()) {
        return GS::NoValue;
    }
    for (const corvanta::models::HubUser& user :
         Velmora::Json::Converter<corvanta::models::HubUser>::ArrayFromString (*body)) {
        // Entries without a user or a user id are skipped; for ids 3, 7 and 7 with userId 7, the
        // first 7 is returned.
        if (user.User.HasValue () && user.User.Get ().Id.HasValue () && user.User.Get ().Id.Get () == userId) {
            return user;
        }
    }
    return GS::NoValue;
}

}  // namespace services
}  // namespace velmora
