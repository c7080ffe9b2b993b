#ifndef TESTS_SUPPORT_PEERPROCESS_HPP
#define TESTS_SUPPORT_PEERPROCESS_HPP

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A child process (a test peer) whose standard output is read line by line on a background
// thread. Its standard error goes to the test's standard error, its standard input is /dev/null,
// it inherits no descriptor but 0, 1 and 2, and it runs in its own process group, which Stop()
// ends as a whole. The child is killed when the thread that started it dies (PR_SET_PDEATHSIG),
// so create a PeerProcess on the thread that runs the test, not on a short-lived helper thread.
class PeerProcess {
public:
    // argv[0] is looked up in PATH (the child's PATH when extraEnv sets one) unless it holds a '/'.
    // extraEnv adds to or replaces variables of this process's environment. Throws
    // std::invalid_argument for an empty argv and std::system_error when the program cannot be
    // started (errno of the failed exec, e.g. ENOENT).
    PeerProcess (std::vector<std::string> argv, std::map<std::string, std::string> extraEnv = {});
    ~PeerProcess ();

    PeerProcess (const PeerProcess&) = delete;
    PeerProcess& operator= (const PeerProcess&) = delete;

    // True once a line containing needle has been seen, including lines seen before the call.
    // Returns false at the time-out, or as soon as the child's output has ended without such a line.
    bool WaitForLine (const std::string& needle, std::chrono::milliseconds timeout);
    // Every complete line so far (without the line end), plus a last unterminated line once the
    // output has ended.
    std::vector<std::string> Lines () const;
    // False once the child has exited or was stopped.
    bool Running () const;
    // True once the child's standard output has closed (it exited, or closed it); the child may
    // not be reaped yet.
    bool OutputEnded () const;
    // SIGTERM to the child's process group, up to 3 s for the child to exit, then SIGKILL; reaps
    // the child and collects the rest of its output. Safe to call more than once.
    void Stop ();

private:
    void ReadOutput ();

    pid_t pid_ = -1;
    int outputFd_ = -1;         // read end of the child's stdout pipe
    int wakeFd_[2] = {-1, -1};  // Stop() -> reader: the child is gone, drain and finish
    std::thread reader_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputEnded_ = false;
    mutable bool exited_ = false;  // the child is a zombie or reaped
    bool reaped_ = false;
    std::mutex stopMutex_;
};

// Starts argv and waits until it prints a line holding readyNeedle. A start that has not said so
// within attemptTimeout is stopped and tried again, up to `attempts` starts in all: on a loaded
// machine one start of a Node peer can stall, and the next one then succeeds. Each failed start is
// reported on standard error with the lines the peer printed. Throws std::runtime_error when no
// start succeeds, or at once when the peer exits without the line (a fault a retry cannot mend).
std::unique_ptr<PeerProcess> StartPeer (const std::vector<std::string>& argv, const std::string& readyNeedle,
                                        std::chrono::milliseconds attemptTimeout, int attempts = 3,
                                        const std::map<std::string, std::string>& extraEnv = {});

// The folder of the test peers (tests/peers): env CORVANTA_PEERS_DIR, else the build's default.
std::string PeersDir ();
// The Node.js program to run peers with: env CORVANTA_NODE, else the project's own (.node/bin/node)
// when there is one, else "node" (looked up in PATH).
std::string NodeBinary ();

}  // namespace testsupport

#endif
