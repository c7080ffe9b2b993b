// What a started program inherited from the test's process: the listings that descriptor_lister
// writes, this process's own descriptors, and the ones both hold (told apart by device and inode,
// so a socket, pipe or file counts as the same object whatever its number).
#ifndef TESTS_SUPPORT_INHERITEDDESCRIPTORS_HPP
#define TESTS_SUPPORT_INHERITEDDESCRIPTORS_HPP

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFiles.hpp"

namespace testsupport {

struct Descriptor {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::string target;  // what /proc names it: a path, "socket:[n]", "pipe:[n]"
};

// One descriptor_lister's file.
struct Listing {
    long pid = 0;
    std::vector<std::string> arguments;
    std::vector<Descriptor> own;     // the lister's descriptors above 2
    std::vector<Descriptor> parent;  // its parent's (when asked for)
};

inline std::optional<Listing> ReadListing (const std::filesystem::path& path)
{
    const std::optional<std::string> text = ReadBytes (path);
    if (!text)
        return std::nullopt;
    Listing listing;
    std::istringstream lines (*text);
    for (std::string line; std::getline (lines, line);) {
        std::istringstream fields (line);
        std::string key;
        fields >> key;
        if (key == "pid") {
            fields >> listing.pid;
        } else if (key == "arg") {
            listing.arguments.push_back (line.substr (4));
        } else if (key == "fd" || key == "parentfd") {
            Descriptor d;
            fields >> d.fd >> d.device >> d.inode;
            fields.get ();
            std::getline (fields, d.target);
            (key == "fd" ? listing.own : listing.parent).push_back (d);
        }
    }
    return listing;
}

// The listings in folder (finished ones only), once there are at least count of them, waiting at
// most a bound for programs that run on their own; fewer when they do not come.
inline std::vector<Listing> AwaitListings (const std::filesystem::path& folder, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (30);
    std::vector<Listing> listings;
    for (;;) {
        listings.clear ();
        for (const auto& entry : std::filesystem::directory_iterator (folder)) {
            if (entry.path ().extension () == ".partial")
                continue;
            if (std::optional<Listing> listing = ReadListing (entry.path ()))
                listings.push_back (*listing);
        }
        if (listings.size () >= count || std::chrono::steady_clock::now () >= deadline)
            return listings;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

// This process's descriptors above 2.
inline std::vector<Descriptor> OwnDescriptors ()
{
    std::vector<Descriptor> found;
    DIR* entries = opendir ("/proc/self/fd");
    if (entries == nullptr)
        return found;
    const int reading = dirfd (entries);
    while (const dirent* entry = readdir (entries)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        Descriptor d;
        d.fd = std::atoi (entry->d_name);
        // Each descriptor is looked at by its path in /proc, never used itself: other threads of
        // the process open and close descriptors meanwhile, and a call on the descriptor would
        // touch theirs (ThreadSanitizer reports it as a race).
        const std::string path = "/proc/self/fd/" + std::to_string (d.fd);
        struct stat info {};
        if (d.fd <= 2 || d.fd == reading || stat (path.c_str (), &info) != 0)
            continue;
        d.device = info.st_dev;
        d.inode = info.st_ino;
        char target[4096];
        const ssize_t length = readlink (path.c_str (), target, sizeof target);
        d.target.assign (target, length > 0 ? static_cast<std::size_t> (length) : 0u);
        found.push_back (d);
    }
    closedir (entries);
    return found;
}

// Of held, those that are one of host's objects.
inline std::vector<Descriptor> SharedWith (const std::vector<Descriptor>& held, const std::vector<Descriptor>& host)
{
    std::vector<Descriptor> shared;
    for (const Descriptor& d : held) {
        for (const Descriptor& h : host) {
            if (d.device == h.device && d.inode == h.inode) {
                shared.push_back (d);
                break;
            }
        }
    }
    return shared;
}

// "fd -> target" of each, for a failure's message.
inline std::string Describe (const std::vector<Descriptor>& descriptors)
{
    std::string text;
    for (const Descriptor& d : descriptors)
        text += " " + std::to_string (d.fd) + " -> " + d.target + ";";
    return text.empty () ? " none" : text;
}

// Whether this process's descriptor fd closes on exec, from the flags the kernel lists for it
// (O_CLOEXEC among them when it does), read by path as OwnDescriptors reads; a descriptor closed
// meanwhile counts as closing.
inline bool ClosesOnExec (int fd)
{
    std::ifstream info ("/proc/self/fdinfo/" + std::to_string (fd));
    std::string key;
    while (info >> key) {
        if (key == "flags:") {
            std::string octal;
            info >> octal;
            return (std::stoul (octal, nullptr, 8) & O_CLOEXEC) != 0;
        }
        std::getline (info, key);
    }
    return true;
}

// This process's descriptors above 2 that a program it starts would keep (no close-on-exec).
inline std::vector<Descriptor> InheritableDescriptors ()
{
    std::vector<Descriptor> inheritable;
    for (const Descriptor& d : OwnDescriptors ()) {
        if (!ClosesOnExec (d.fd))
            inheritable.push_back (d);
    }
    return inheritable;
}

}  // namespace testsupport

#endif
