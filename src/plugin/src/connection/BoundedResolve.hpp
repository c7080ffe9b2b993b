// Name resolution bounded by the network time-out and ended by the work's abort. The system
// resolver cannot be interrupted: a stalled name server holds it for its whole retry cycle, and a
// thread left waiting there would outlive the add-on's unload. So the lookup is made with c-ares on
// the calling thread, which asks the name servers over sockets that this thread itself waits on;
// when the call returns, nothing of the lookup runs on.
#ifndef SRC_PLUGIN_SRC_CONNECTION_BOUNDEDRESOLVE_HPP
#define SRC_PLUGIN_SRC_CONNECTION_BOUNDEDRESOLVE_HPP

#include <chrono>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace velmora {
namespace httpClient {

// Resolves host and port (a number): an address in any form the system reads (127.1 as well),
// else the hosts file, then the name servers of resolv.conf with the system's time-out and tries,
// given up when the system's resolver would give them up (SystemResolverTimes.hpp), addresses
// sorted as the system's getaddrinfo sorts them. Waits at most timeout for the answer,
// which then is boost::beast::error::timeout. Under an aborted NetworkAbort (the calling thread's,
// see NetworkAbort.hpp) it answers boost::asio::error::operation_aborted: at once, without asking,
// when the abort came first, and as soon as it comes while the lookup waits. On success results
// holds the endpoints.
boost::system::error_code ResolveWithin (const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout,
                                         boost::asio::ip::tcp::resolver::results_type& results);

}  // namespace httpClient
}  // namespace velmora

#endif
