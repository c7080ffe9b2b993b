/*
 * Each public operation fills in a Call for one exchange and passes it to Perform, or to
 * PerformForBytes when the caller wants raw bytes. PerformForBytes builds the URI with its query
 * parameters and opens a host connection. It then adds the User-Agent, the stored headers and the
 * caller's headers, sends the request, reads the whole body into memory, copies the response
 * headers out if asked, and closes the connection. Perform only turns the bytes into host text. A
 * Call points at data the caller owns, so it lives only as long as the operation that built it.
 */
#include "connection/SimpleClient.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "GSException.hpp"
#include "HTTPClient.hpp"
#include "PluginVersionService.hpp"
#include "URI.hpp"

namespace velmora {
namespace httpclient {

namespace {

// Default for how many redirections the relay operation follows, put into relayRedirections by the
// constructor.
constexpr GS::UInt32 kRelayRedirections = 20;

// Passes a body through and raises once more than limit bytes have come.
class BoundedChannel : public GS::IBinaryChannel {
public:
    BoundedChannel (GS::IBinaryChannel& body, GS::UInt64 maxBytes) : source (body), limit (maxBytes) {}

    GS::USize Read (char* destination, GS::USize size) override
    {
        // The check comes after the read, so destination is already filled when the limit trips:
        // with limit 100 and two 64-byte reads, received becomes 128 and the second read raises.
        const GS::USize count = source.Read (destination, size);
        received += count;
        if (received > limit) {
            throw ResponseTooLargeException ("HTTP client: the response body is larger than " + std::to_string (limit) +
                                             " bytes");
        }
        return count;
    }

private:
    GS::IBinaryChannel& source;
    GS::UInt64 limit;
    GS::UInt64 received = 0;
};

}  // namespace

// The fields borrow from the caller: address is a reference and every pointer is non-owning, so a
// Call must not outlive the strings and arrays it was filled from.
struct SimpleClient::Call {
    Call (const GS::UniString& url, HTTP::MessageHeader::Method::Id verb) : address (url), method (verb) {}

    const GS::UniString& address;
    const Pairs* queryParameters = nullptr;
    bool sendStoredHeaders = true;
    const Pairs* furtherHeaders = nullptr;
    const char* body = nullptr;  // no body when null
    GS::UInt32 bodyLength = 0;
    bool followRedirections = false;
    Pairs* responseHeaders = nullptr;  // filled when given
    bool closeGracefully = false;
    HTTP::MessageHeader::Method::Id method;
};

SimpleClient::SimpleClient () : relayRedirections (kRelayRedirections) {}

void SimpleClient::setToken (const GS::UniString& newToken)
{
    // Equal tokens return early, so the stored headers are rebuilt only when the token changes;
    // after any change they hold just the Authorization pair.
    if (newToken == token) {
        return;
    }
    headers.Clear ();
    headers.Push (GS::Pair<GS::UniString, GS::UniString> ("Authorization", "Bearer " + newToken));
    token = newToken;
}

void SimpleClient::SetMaximumRedirection (GS::UInt32 count)
{
    relayRedirections = count;
}

void SimpleClient::SetMaximumBodySize (GS::UInt64 bytes)
{
    maximumBodySize = bytes;
}

SimpleClient::Result SimpleClient::GetStringRespone (const GS::UniString& address,
                                                     const HTTP::MessageHeader::Method::Id& method)
{
    return GetStringRespone (address, Pairs (), method);
}

SimpleClient::Result SimpleClient::GetStringRespone (const GS::UniString& address, const Pairs& queryParameters,
                                                     const HTTP::MessageHeader::Method::Id& method)
{
    Call call (address, method);
    call.queryParameters = &queryParameters;
    return Perform (call);
}

SimpleClient::Result SimpleClient::GetStringResponeWithResultHeaders (const GS::UniString& address,
                                                                      const Pairs& queryParameters, Pairs& headersInOut,
                                                                      const HTTP::MessageHeader::Method::Id& method)
{
    // The bytes are read as UTF-8 text, as Perform does.
    const BytesResult result = GetBytesResponseWithResultHeaders (address, queryParameters, headersInOut, method);
    return Result (result.first, GS::UniString (result.second));
}

SimpleClient::BytesResult SimpleClient::GetBytesResponse (const GS::UniString& address,
                                                          const HTTP::MessageHeader::Method::Id& method)
{
    // The empty query lives on this frame, which outlasts PerformForBytes, the only reader of the
    // pointer.
    const Pairs noQuery;
    Call call (address, method);
    call.queryParameters = &noQuery;
    return PerformForBytes (call);
}

SimpleClient::BytesResult SimpleClient::GetBytesResponseWithResultHeaders (
    const GS::UniString& address, const Pairs& queryParameters, Pairs& headersInOut,
    const HTTP::MessageHeader::Method::Id& method)
{
    // The request headers are copied so that furtherHeaders and responseHeaders point at separate
    // arrays: the latter is cleared and refilled after the body is read.
    const Pairs requestHeaders = headersInOut;
    Call call (address, method);
    call.queryParameters = &queryParameters;
    call.furtherHeaders = &requestHeaders;
    call.responseHeaders = &headersInOut;
    return PerformForBytes (call);
}

SimpleClient::Result SimpleClient::GetStringResponeSendData (const GS::UniString& address, const char* data,
                                                             GS::Int64 length, const GS::UniString& contentType,
                                                             const HTTP::MessageHeader::Method::Id& method)
{
    // The host takes the length as an unsigned 32-bit count: a longer body would go out cut short
    // under a wrong Content-Length.
    if (length < 0 || length > static_cast<GS::Int64> (UINT32_MAX) || (data == nullptr && length > 0)) {
        throw GS::IllegalArgumentException ("request body length out of range");
    }
    const Pairs contentTypeHeader {GS::Pair<GS::UniString, GS::UniString> ("Content-Type", contentType)};
    Call call (address, method);
    call.furtherHeaders = &contentTypeHeader;
    // A null data with zero length still goes through the body overload with an empty body, unlike
    // the relay operation, which sends no body at all when it is empty.
    call.body = data != nullptr ? data : "";
    call.bodyLength = static_cast<GS::UInt32> (length);
    // This is the only operation that asks for a graceful close.
    call.closeGracefully = true;
    return Perform (call);
}

SimpleClient::Result SimpleClient::GetStringResponeSendDataWithResultHeadersNoAuth (
    const GS::UniString& address, const Pairs& queryParameters, Pairs& headersInOut, const GS::UniString& body,
    const HTTP::MessageHeader::Method::Id& method)
{
    const Pairs requestHeaders = headersInOut;
    // call.body points into bodyBytes, which must stay alive until Perform returns.
    const std::string bodyBytes = body.ToUtf8 ();
    if (bodyBytes.size () > UINT32_MAX) {
        throw GS::IllegalArgumentException ("request body length out of range");
    }
    Call call (address, method);
    call.queryParameters = &queryParameters;
    call.sendStoredHeaders = false;
    call.furtherHeaders = &requestHeaders;
    // An empty body leaves call.body null, and PerformForBytes then sends the request without a
    // body.
    if (!bodyBytes.empty ()) {
        call.body = bodyBytes.data ();
        call.bodyLength = static_cast<GS::UInt32> (bodyBytes.size ());
    }
    // Only this operation follows redirections, so SetMaximumRedirection affects nothing else;
    // every other operation gets the host client's own setting.
    call.followRedirections = true;
    call.responseHeaders = &headersInOut;
    return Perform (call);
}

SimpleClient::Result SimpleClient::Perform (const Call& call)
{
    const BytesResult result = PerformForBytes (call);
    // The host's reading of a UTF-8 text body (invalid sequences become U+FFFD).
    return Result (result.first, GS::UniString (result.second));
}

SimpleClient::BytesResult SimpleClient::PerformForBytes (const Call& call)
{
    IO::URI::URI uri (call.address);
    // Parameters are appended in array order to whatever query the address already carries.
    if (call.queryParameters != nullptr) {
        for (const auto& pair : *call.queryParameters) {
            uri.AddQueryParameterValue (pair.first, pair.second);
        }
    }

    // Trust and wait bounds are the host client's own settings.
    HTTP::Client::ClientConnection connection (uri);
    HTTP::Client::Request request (call.method, uri, HTTP::MessageHeader::HTTPVersion::Version11);
    HTTP::Client::Response response;
    if (call.followRedirections) {
        connection.SetMaximumRedirection (relayRedirections);
    }
    if (maximumBodySize != 0) {
        // The bounded channel below raises the failure this client names; the host client's own
        // limit would end the read with a failure of another kind.
        connection.SetMaximumBodySize (std::numeric_limits<GS::UInt64>::max ());
    }
    connection.Connect ();

    HTTP::MessageHeader::HeaderFieldCollection& fields = request.GetRequestHeaderFieldCollection ();
    // The order is User-Agent, then the stored headers, then the caller's headers; each is added,
    // not replaced.
    fields.Add (HTTP::MessageHeader::HeaderFieldName::UserAgent, velmora::services::PluginVersion::getClientName ());
    if (call.sendStoredHeaders) {
        for (const auto& pair : headers) {
            fields.Add (pair.first, pair.second);
        }
    }
    if (call.furtherHeaders != nullptr) {
        for (const auto& pair : *call.furtherHeaders) {
            fields.Add (pair.first, pair.second);
        }
    }

    if (call.body != nullptr) {
        connection.Send (request, call.body, call.bodyLength);
    } else {
        connection.Send (request);
    }

    // With maximumBodySize at 0 the host channel is read directly; otherwise every read passes
    // through the counter, which raises ResponseTooLargeException once the total goes past the
    // limit.
    GS::IBinaryChannel& unbounded = connection.BeginReceive (response);
    BoundedChannel bounded (unbounded, maximumBodySize);
    GS::IBinaryChannel& bodyChannel = maximumBodySize != 0 ? static_cast<GS::IBinaryChannel&> (bounded) : unbounded;
    BytesResult result (response.GetStatusCode (), std::string ());
    // Reading stops at the first read that returns 0; each 16 KiB piece is appended, so the whole
    // body ends up in memory.
    char piece[16 * 1024];
    for (GS::USize got; (got = bodyChannel.Read (piece, sizeof (piece))) != 0;) {
        result.second.append (piece, got);
    }

    if (call.responseHeaders != nullptr) {
        const HTTP::MessageHeader::HeaderFieldCollection& received = response.GetResponseHeaderFieldCollection ();
        // Any headers the caller passed in are dropped first; each field then gets the
        // collection's value for its name, with repeated values joined by commas.
        call.responseHeaders->Clear ();
        for (const auto& field : received.GetHeaderFields ()) {
            call.responseHeaders->Push (GS::Pair<GS::UniString, GS::UniString> (
                field.GetName (), received.GetHeaderValue (field.GetName (), ",")));
        }
    }

    // The receive is finished before the connection is closed, and the close is graceful only when
    // the Call asked for it.
    connection.FinishReceive ();
    connection.Close (call.closeGracefully);
    return result;
}

}  // namespace httpclient
}  // namespace velmora
