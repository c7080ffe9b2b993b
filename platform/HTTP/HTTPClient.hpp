// The host HTTP client module: connections, requests, responses, header fields and the channel
// that delivers a response body.
#ifndef HTTP_CLIENT_HPP
#define HTTP_CLIENT_HPP

#include "HTTPChannel.hpp"
#include "HTTPClientConnection.hpp"
#include "HTTPClientMessages.hpp"
#include "HTTPMessageHeader.hpp"

#endif
