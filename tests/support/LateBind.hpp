#ifndef TESTS_SUPPORT_LATEBIND_HPP
#define TESTS_SUPPORT_LATEBIND_HPP

// A listener that comes late on purpose: bind () to one TCP port waits a while before it binds,
// so that a test shows that whoever connects to that listener waits for it to listen instead of
// counting on its pace. Linked into a test program (object library late_bind_object), it replaces
// the C library's bind () in that program; preloaded (module late_bind, LD_PRELOAD), it does the
// same in every program started, configured by LATE_BIND_PORT (a port, or "any" for every IPv4
// and IPv6 bind) and LATE_BIND_MS.

#include <chrono>
#include <cstdint>

namespace testsupport {

// From now on, each bind () to port (IPv4 or IPv6, any address) waits delay first.
void HoldBackBinds (std::uint16_t port, std::chrono::milliseconds delay);
// How many binds were held back so far in this process.
int HeldBinds ();

}  // namespace testsupport

#endif
