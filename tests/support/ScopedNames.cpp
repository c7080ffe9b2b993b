/*
 * Replaces /etc/hosts and /etc/resolv.conf for as long as a ScopedNames lives. The constructor
 * writes the given texts to files under dir and bind-mounts them over the system files. The
 * destructor unmounts them in reverse order. It refuses to run in the initial user namespace, and
 * the two flags record which mounts exist so that only those are undone.
 */
#include "ScopedNames.hpp"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The initial user namespace maps every id to itself; netns-run's maps only the caller's.
bool InInitialUserNamespace ()
{
    std::ifstream map ("/proc/self/uid_map");
    unsigned long inside = 0, outside = 0, count = 0;
    // The initial namespace reads "0 0 4294967295". An unreadable map leaves all three at 0, which
    // counts as private.
    map >> inside >> outside >> count;
    return inside == 0 && outside == 0 && count == 4294967295UL;
}

void Write (const std::string& path, const std::string& text)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file << text;
    // A failed write must stop us before the mount would expose a partial file.
    if (!file.flush ())
        throw std::runtime_error ("ScopedNames: cannot write " + path);
}

void BindOver (const std::string& source, const char* target)
{
    if (mount (source.c_str (), target, nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error (std::string ("ScopedNames: cannot mount over ") + target + ": " +
                                  std::strerror (errno) + " (run the case under tests/support/netns-run)");
}

}  // namespace

ScopedNames::ScopedNames (const std::string& hosts, const std::string& resolvConf)
{
    if (InInitialUserNamespace ())
        throw std::runtime_error (
            "ScopedNames: not in a private namespace (run the case under tests/support/netns-run)");
    Write (dir.File ("hosts"), hosts);
    Write (dir.File ("resolv.conf"), resolvConf);
    BindOver (dir.File ("hosts"), "/etc/hosts");
    hostsMounted = true;
    // A throwing constructor gets no destructor call, so the hosts mount is undone here.
    try {
        BindOver (dir.File ("resolv.conf"), "/etc/resolv.conf");
    } catch (...) {
        umount ("/etc/hosts");
        throw;
    }
    resolvConfMounted = true;
}

ScopedNames::~ScopedNames ()
{
    if (resolvConfMounted)
        umount ("/etc/resolv.conf");
    if (hostsMounted)
        umount ("/etc/hosts");
}

std::string SilentNameServerConf ()
{
    return "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n";
}

}  // namespace testsupport
