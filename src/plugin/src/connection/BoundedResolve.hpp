// Name resolution bounded by the network time-out. The system resolver cannot be interrupted: a
// stalled name server holds it for its whole retry cycle, far beyond any time-out.
#ifndef SRC_PLUGIN_SRC_CONNECTION_BOUNDEDRESOLVE_HPP
#define SRC_PLUGIN_SRC_CONNECTION_BOUNDEDRESOLVE_HPP

#include <chrono>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace velmora {
namespace httpClient {

// Resolves host and port on one of the process's long-lived resolver threads and waits at most
// timeout for the result. At the deadline it answers boost::beast::error::timeout and leaves the
// lookup to finish alone; its result is dropped. On success results holds the endpoints.
boost::system::error_code ResolveWithin (const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout,
                                         boost::asio::ip::tcp::resolver::results_type& results);

}  // namespace httpClient
}  // namespace velmora

#endif
