#ifndef TESTS_SUPPORT_SCOPEDNAMES_HPP
#define TESTS_SUPPORT_SCOPEDNAMES_HPP

#include <string>

#include "TempDir.hpp"

namespace testsupport {

// The names the test case's process sees while the object lives: /etc/hosts and /etc/resolv.conf
// hold the given texts. Both are bind mounts in the private mount namespace that netns-run gives
// each case, so no other process sees them; outside such a namespace the constructor throws
// std::runtime_error rather than change the machine's own files.
class ScopedNames {
public:
    ScopedNames (const std::string& hosts, const std::string& resolvConf);
    ~ScopedNames ();

    ScopedNames (const ScopedNames&) = delete;
    ScopedNames& operator= (const ScopedNames&) = delete;

private:
    TempDir dir;
    bool hostsMounted = false;
    bool resolvConfMounted = false;
};

// A resolv.conf whose one name server is the silent peer on 127.0.0.1 (silent-name-server.js),
// asked at length, so that a lookup of any name not in the hosts file stays pending.
std::string SilentNameServerConf ();

}  // namespace testsupport

#endif
