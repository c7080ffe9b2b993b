// flock () held at one chosen moment on a browser folder's owner file (HeldFlock.hpp).

#include "HeldFlock.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kNotArmed = -1;
constexpr int kHoldBoundMs = 60000;

std::atomic<int> armed {kNotArmed};
int toldDescriptor = -1;
int releaseDescriptor = -1;

using FlockFunction = int (*) (int, int);

FlockFunction RealFlock ()
{
    static const FlockFunction real = reinterpret_cast<FlockFunction> (dlsym (RTLD_NEXT, "flock"));
    return real;
}

// Whether the descriptor is a file named owner.lock inside this process's TMPDIR.
bool OwnerFileInTemporaryFolder (int descriptor)
{
    const char* temporary = std::getenv ("TMPDIR");
    if (temporary == nullptr)
        return false;
    std::error_code code;
    const std::string file =
        std::filesystem::read_symlink ("/proc/self/fd/" + std::to_string (descriptor), code).string ();
    const std::string folder = std::filesystem::weakly_canonical (temporary, code).string () + "/";
    const std::string name = "/owner.lock";
    return !code && file.rfind (folder, 0) == 0 && file.size () > name.size () &&
           file.compare (file.size () - name.size (), name.size (), name) == 0;
}

bool OpenedForWriting (int descriptor)
{
    const int flags = fcntl (descriptor, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Disarms the hold when it is the one armed: each is taken once.
bool Take (testsupport::FlockHold hold)
{
    int expected = static_cast<int> (hold);
    return armed.compare_exchange_strong (expected, kNotArmed);
}

void Hold (char what)
{
    if (write (toldDescriptor, &what, 1) != 1)
        return;
    // The test's byte, or its end, or the bound: the hold ends either way.
    pollfd release {releaseDescriptor, POLLIN, 0};
    char byte = 0;
    const bool released = poll (&release, 1, kHoldBoundMs) == 1 && read (releaseDescriptor, &byte, 1) == 1;
    static_cast<void> (released);
}

}  // namespace

namespace testsupport {

void HoldOwnerFileFlock (FlockHold hold, int told, int release)
{
    toldDescriptor = told;
    releaseDescriptor = release;
    armed.store (static_cast<int> (hold));
}

}  // namespace testsupport

// The C library's own name and signature, beside its struct flock (<fcntl.h>), which gcc counts as
// shadowing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
extern "C" int flock (int descriptor, int operation)
{
    const bool owner = armed.load () != kNotArmed && OwnerFileInTemporaryFolder (descriptor);
    const bool maker = owner && OpenedForWriting (descriptor);
    if (maker && Take (testsupport::FlockHold::BeforeMakersLock))
        Hold ('M');
    const FlockFunction real = RealFlock ();
    if (real == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real (descriptor, operation);
    if (owner && !maker && result == 0 && Take (testsupport::FlockHold::AfterScansLock))
        Hold ('S');
    return result;
}
#pragma GCC diagnostic pop
