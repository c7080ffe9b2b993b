#include "FileCallFaults.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>

#include <dlfcn.h>
#include <sys/random.h>
#include <unistd.h>

namespace filecallfaults {

namespace {

// Set by the test's thread only, which starts no other thread: no call of another thread meets
// it while a folder is watched.
struct State {
    std::string folder;
    int fsyncError = 0;
    int closeError = 0;
    std::vector<std::string> calls;
    std::deque<RandomAnswer> randomAnswers;
};

State& Current ()
{
    static State state;
    return state;
}

using Call = int (*) (int);

// The C library's own function of that name.
Call Next (const char* name)
{
    return reinterpret_cast<Call> (dlsym (RTLD_NEXT, name));
}

// The name of the descriptor's file when it is a hidden ".<name>.<digits>.new" of the watched
// folder; empty otherwise.
std::string WatchedName (int fd)
{
    const State& state = Current ();
    if (state.folder.empty ())
        return {};
    char link[64];
    std::snprintf (link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t size = readlink (link, target, sizeof target);
    if (size <= 0 || static_cast<std::size_t> (size) >= sizeof target)
        return {};
    const std::string path (target, static_cast<std::size_t> (size));
    const std::string prefix = state.folder + "/.";
    const std::string suffix = ".new";
    if (path.size () < prefix.size () + suffix.size () || path.compare (0, prefix.size (), prefix) != 0 ||
        path.compare (path.size () - suffix.size (), suffix.size (), suffix) != 0 ||
        path.find ('/', prefix.size ()) != std::string::npos)
        return {};
    return path.substr (state.folder.size () + 1);
}

}  // namespace

void Watch (const std::string& folder)
{
    Current () = State {};
    Current ().folder = folder;
}

void StopWatching ()
{
    Current () = State {};
}

void FailNextFsync (int error)
{
    Current ().fsyncError = error;
}

void FailNextClose (int error)
{
    Current ().closeError = error;
}

void AnswerRandom (const std::vector<RandomAnswer>& answers)
{
    Current ().randomAnswers.assign (answers.begin (), answers.end ());
}

std::vector<std::string> Calls ()
{
    return Current ().calls;
}

}  // namespace filecallfaults

namespace filecallfaults {
namespace {

// Notes the call when the descriptor's file is watched; false when it is not.
bool Noted (const char* call, int fd)
{
    const std::string name = WatchedName (fd);
    if (name.empty ())
        return false;
    Current ().calls.push_back (std::string (call) + " " + name);
    return true;
}

// Whether the planned failure comes now: errno is then its error, and the plan is spent.
bool FailsNow (int& planned)
{
    if (planned == 0)
        return false;
    errno = planned;
    planned = 0;
    return true;
}

}  // namespace
}  // namespace filecallfaults

extern "C" int fsync (int fd)
{
    using namespace filecallfaults;
    static const Call next = Next ("fsync");
    if (Noted ("fsync", fd) && FailsNow (Current ().fsyncError))
        return -1;
    return next (fd);
}

extern "C" int close (int fd)
{
    using namespace filecallfaults;
    static const Call next = Next ("close");
    const bool noted = Noted ("close", fd);
    const int closed = next (fd);
    if (noted && FailsNow (Current ().closeError))
        return -1;
    return closed;
}

extern "C" ssize_t getrandom (void* buffer, size_t length, unsigned int flags)
{
    using namespace filecallfaults;
    using Draw = ssize_t (*) (void*, size_t, unsigned int);
    static const Draw next = reinterpret_cast<Draw> (dlsym (RTLD_NEXT, "getrandom"));
    std::deque<RandomAnswer>& answers = Current ().randomAnswers;
    if (answers.empty ())
        return next (buffer, length, flags);
    const RandomAnswer answer = answers.front ();
    answers.pop_front ();
    if (answer.error != 0) {
        errno = answer.error;
        return -1;
    }
    const std::size_t given = std::min (length, answer.bytes.size ());
    std::memcpy (buffer, answer.bytes.data (), given);
    return static_cast<ssize_t> (given);
}
