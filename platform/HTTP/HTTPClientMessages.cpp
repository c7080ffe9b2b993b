/*
 * Out-of-line members of the client request and response: the request keeps the method, address
 * and version it is built with, and SetStatus stores one received status line.
 */
#include "HTTPClientMessages.hpp"

namespace HTTP {
namespace Client {

Request::Request (MessageHeader::Method::Id method_, const IO::URI::URI& uri_,
                  MessageHeader::HTTPVersion::Version version_)
    : method (method_), uri (uri_), version (version_)
{}

void Response::SetStatus (GS::Int32 code, const GS::UniString& reason, MessageHeader::HTTPVersion::Version httpVersion)
{
    statusCode = code;
    reasonPhrase = reason;
    version = httpVersion;
}

}  // namespace Client
}  // namespace HTTP
