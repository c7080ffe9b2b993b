// The stand-in for the system browser: a program started with an address, not waited for.
#pragma once

#include <sys/types.h>

#include <string>

namespace standin {

class SystemBrowser {
public:
    explicit SystemBrowser (std::string program);
    // Reaps the program (waiting for it when it still runs).
    ~SystemBrowser ();

    SystemBrowser (const SystemBrowser&) = delete;
    SystemBrowser& operator= (const SystemBrowser&) = delete;

    // Starts the program with the address as its only argument (no shell: the address is never
    // read as a command). False when it cannot be started.
    bool Open (const std::string& address);
    // Waits for the program; its exit code, or -1 when it was not started or did not exit normally.
    int Wait ();
    // Whether the program has ended, without waiting; its exit code then goes to exitCode.
    bool HasEnded (int& exitCode);

private:
    std::string program_;
    pid_t child_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
};

}  // namespace standin
