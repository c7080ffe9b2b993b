// Starting other programs: the system browser for a web address, and helper programs whose end
// the caller waits for. No shell is involved: a program and its arguments go to the system as
// they are, so no part of an argument is ever read as a command.
#ifndef VELMORA_EXTENSION_SHELL_HPP
#define VELMORA_EXTENSION_SHELL_HPP

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace velmora {
namespace extension {

// Lets another thread end a program that a thread waits for: Cancel stops the program with its
// whole process group (whatever it started in turn) and keeps one from being started after it.
class ProcessCancel {
public:
    void Cancel ();
    bool IsCancelled () const;

private:
    friend class Shell;
    mutable std::mutex lock;
    bool cancelled = false;
    pid_t group = -1;  // the running program's process group; -1 when none runs
};

class Shell {
public:
    // Starts program (found on PATH unless it names a path) with the one argument address, which
    // must be an "https:" address; returns at once, without waiting for the program. False, and
    // nothing started, for any other address or a program that cannot be started.
    static bool OpenProcessNoWait (const std::string& program, const std::string& address);

    // Starts program with the arguments, each arriving whole, and waits for its end. The exit
    // status (0-255), 128 + the signal number when a signal ended it, or -1 when it could not be
    // started.
    static int OpenProcessAndWait (const std::string& program, const std::vector<std::string>& arguments);
    // The same, in a process group of its own that cancel may end; -1 when cancel was used before
    // the start.
    static int OpenProcessAndWait (const std::string& program, const std::vector<std::string>& arguments,
                                   ProcessCancel& cancel);
};

}  // namespace extension
}  // namespace velmora

#endif
