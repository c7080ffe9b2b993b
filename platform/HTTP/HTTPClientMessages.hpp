// Host HTTP client request and response: the message header parts that travel with one exchange.
#ifndef HTTP_CLIENTMESSAGES_HPP
#define HTTP_CLIENTMESSAGES_HPP

#include "HTTPMessageHeader.hpp"
#include "URI.hpp"

namespace HTTP {
namespace Client {

class Request {
public:
    Request (MessageHeader::Method::Id method, const IO::URI::URI& uri,
             MessageHeader::HTTPVersion::Version version = MessageHeader::HTTPVersion::Version11);

    MessageHeader::Method::Id GetMethod () const { return method; }
    const IO::URI::URI& GetURI () const { return uri; }
    MessageHeader::HTTPVersion::Version GetVersion () const { return version; }

    MessageHeader::HeaderFieldCollection& GetRequestHeaderFieldCollection () { return fields; }
    const MessageHeader::HeaderFieldCollection& GetRequestHeaderFieldCollection () const { return fields; }

private:
    MessageHeader::Method::Id method;
    IO::URI::URI uri;
    MessageHeader::HTTPVersion::Version version;
    MessageHeader::HeaderFieldCollection fields;
};

class Response {
public:
    Response () = default;

    GS::Int32 GetStatusCode () const { return statusCode; }
    const GS::UniString& GetReasonPhrase () const { return reasonPhrase; }
    MessageHeader::HTTPVersion::Version GetVersion () const { return version; }
    // The address that answered: the request's, or the last one a redirection led to.
    const IO::URI::URI& GetEffectiveURI () const { return effectiveUri; }

    MessageHeader::HeaderFieldCollection& GetResponseHeaderFieldCollection () { return fields; }
    const MessageHeader::HeaderFieldCollection& GetResponseHeaderFieldCollection () const { return fields; }

    // Filled by the connection that receives the response.
    void SetStatus (GS::Int32 code, const GS::UniString& reason, MessageHeader::HTTPVersion::Version httpVersion);
    void SetEffectiveURI (const IO::URI::URI& uri) { effectiveUri = uri; }

private:
    GS::Int32 statusCode = 0;
    GS::UniString reasonPhrase;
    MessageHeader::HTTPVersion::Version version = MessageHeader::HTTPVersion::Version11;
    IO::URI::URI effectiveUri;
    MessageHeader::HeaderFieldCollection fields;
};

}  // namespace Client
}  // namespace HTTP

#endif
