// One HTTP request per call through the host's HTTP client, with the add-on's client name as
// User-Agent and, except for the relay operation, the stored headers (the bearer token).
#ifndef SRC_PLUGIN_SRC_CONNECTION_SIMPLECLIENT_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SIMPLECLIENT_HPP

#include <string>

#include "Array.hpp"
#include "GSException.hpp"
#include "HTTPMessageHeader.hpp"
#include "Pair.hpp"
#include "UniString.hpp"

namespace velmora {
namespace httpclient {

// What a bounded read raises when a response body is larger than allowed.
class ResponseTooLargeException : public GS::GeneralException {
public:
    using GS::GeneralException::GeneralException;
    const char* GetName () const noexcept override { return "ResponseTooLargeException"; }
};

// Runs on the calling thread; what the host client throws (no connection, a refused certificate,
// a time-out) passes to the caller unchanged. Every status is a result, handed back with its body.
class SimpleClient {
public:
    using Pairs = GS::Array<GS::Pair<GS::UniString, GS::UniString>>;
    using Result = GS::Pair<int, GS::UniString>;
    // The body as it came (UTF-8 bytes), for a caller that reads it as JSON.
    using BytesResult = GS::Pair<int, std::string>;

    SimpleClient ();

    // A token other than the stored one replaces the stored headers by the single pair
    // ("Authorization", "Bearer " + token); the same token again changes nothing.
    void setToken (const GS::UniString& token);

    // How many redirections the relay operation follows; 20 unless set. With 0 a redirection is
    // handed back as the response, so that the caller can judge each hop itself.
    void SetMaximumRedirection (GS::UInt32 count);
    // The largest response body any operation reads; a larger one raises
    // ResponseTooLargeException. Only the host client's own limit applies unless set.
    void SetMaximumBodySize (GS::UInt64 bytes);

    Result GetStringRespone (const GS::UniString& address, const HTTP::MessageHeader::Method::Id& method);
    Result GetStringRespone (const GS::UniString& address, const Pairs& queryParameters,
                             const HTTP::MessageHeader::Method::Id& method);
    // Sends headers after the stored ones; on return headers holds the response's header fields.
    Result GetStringResponeWithResultHeaders (const GS::UniString& address, const Pairs& queryParameters,
                                              Pairs& headers, const HTTP::MessageHeader::Method::Id& method);
    // The two exchanges above, handing the body back as bytes rather than as host text.
    BytesResult GetBytesResponse (const GS::UniString& address, const HTTP::MessageHeader::Method::Id& method);
    BytesResult GetBytesResponseWithResultHeaders (const GS::UniString& address, const Pairs& queryParameters,
                                                   Pairs& headers, const HTTP::MessageHeader::Method::Id& method);
    // Sends length bytes of data with the given Content-Type.
    Result GetStringResponeSendData (const GS::UniString& address, const char* data, GS::Int64 length,
                                     const GS::UniString& contentType, const HTTP::MessageHeader::Method::Id& method);
    // Without the stored headers; headers are sent and replaced by the response's; the body is sent
    // as UTF-8 when not empty; at most 20 redirections are followed.
    Result GetStringResponeSendDataWithResultHeadersNoAuth (const GS::UniString& address, const Pairs& queryParameters,
                                                            Pairs& headers, const GS::UniString& body,
                                                            const HTTP::MessageHeader::Method::Id& method);

private:
    struct Call;
    Result Perform (const Call& call);
    BytesResult PerformForBytes (const Call& call);

    Pairs headers;
    GS::UniString token;
    GS::UInt32 relayRedirections;
    GS::UInt64 maximumBodySize = 0;  // 0: not bounded here
};

}  // namespace httpclient
}  // namespace velmora

#endif
