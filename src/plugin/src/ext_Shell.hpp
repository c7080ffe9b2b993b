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

// Lets another thread give up on a program that a thread waits for. Each call keeps a program
// from being started after it; Cancel leaves a running one alone (it may hold the user's unsaved
// work), Terminate and Kill signal its whole process group (whatever it started in turn).
class ProcessCancel {
public:
    void Cancel ();
    void Terminate ();  // SIGTERM: the program may still save and end
    void Kill ();       // SIGKILL
    bool IsCancelled () const;

private:
    friend class Shell;
    void Signal (int signalNumber);

    mutable std::mutex lock;
    bool cancelled = false;
    pid_t group = -1;  // the running program's process group; -1 when none runs
};

// A started program gets the host's standard input, output and error and no other descriptor of
// the host's (the one exception: the program file that OpenFileAndWait starts from).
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
    // The same for the program file open at descriptor program, started from that descriptor and
    // never looked up by a name again, with name as its argv[0], in a process group of its own that
    // cancel may signal. A script's interpreter reads it as /dev/fd/<program>: the descriptor stays
    // open in the program (and only there). -1 when it cannot be started that way (it is then not
    // started at all) or cancel was used before the start.
    static int OpenFileAndWait (int program, const std::string& name, const std::vector<std::string>& arguments,
                                ProcessCancel& cancel);
};

}  // namespace extension
}  // namespace velmora

#endif
