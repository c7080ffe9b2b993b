// Host HTTP client: name resolution that gives up at the connection's time-out. The system
// resolver cannot be interrupted, so it runs on a thread of its own whose late result is dropped.
#ifndef HTTP_CLIENTRESOLVE_HPP
#define HTTP_CLIENTRESOLVE_HPP

#include <chrono>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace HTTP {
namespace Client {

// The endpoints of host and port, or the resolver's error, or boost::beast::error::timeout when
// no answer came within timeout.
boost::system::error_code ResolveBounded (const std::string& host, const std::string& port,
                                          std::chrono::milliseconds timeout,
                                          boost::asio::ip::tcp::resolver::results_type& endpoints);

}  // namespace Client
}  // namespace HTTP

#endif
