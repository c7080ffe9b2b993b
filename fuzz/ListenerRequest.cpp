// The sign-in listener's request reading and routing: raw bytes as one request on a connection,
// read with the limits a connection has, then turned into the request object and answered.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "FuzzInput.hpp"
#include "connection/Server.hpp"
#include "connection/ServerSession.hpp"

namespace http = boost::beast::http;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static velmora::riVuzode::qVserverImpl server;
    http::request_parser<http::string_body> parser;
    parser.header_limit (velmora::riVuzode::SessionLimits::kHeaderLimit);
    parser.body_limit (524288);
    parser.eager (true);
    boost::beast::error_code ec;
    std::size_t used = 0;
    while (!ec && used < size && !parser.is_done ()) {
        const std::size_t n = parser.put (boost::asio::buffer (data + used, size - used), ec);
        if (n == 0 && !ec) {
            break;
        }
        used += n;
    }
    if (!ec && !parser.is_done ()) {
        // As Beast's own read: a connection that ends before its first byte ends the stream and is
        // no request (put_eof requires that some bytes came).
        if (!parser.got_some ()) {
            return 0;
        }
        parser.put_eof (ec);
    }
    if (ec || !parser.is_done ()) {
        return 0;
    }
    const auto answer = server.handle_request (parser.get ());
    fuzz::Require (answer.result_int () == 200 && answer.body () == velmora::riVuzode::kAuthLoopPage,
                   "every request is answered with the page");
    return 0;
}
