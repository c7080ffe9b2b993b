// One headless browser process driven over its DevTools pipe (--remote-debugging-pipe: the
// browser reads commands on its descriptor 3 and writes replies and events on 4; no port is
// opened). Commands are JSON texts ended by NUL; a reader thread splits what comes back, hands
// replies to their waiting commands and events to the listener, on the reader thread. Its standard
// output and error come through a pipe the reader thread reads too: it keeps their end, for the
// reason a browser that cannot start gives.
#ifndef STANDIN_DEVTOOLSBROWSER_HPP
#define STANDIN_DEVTOOLSBROWSER_HPP

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DevToolsMessageReader.hpp"

namespace StandIn {

struct DevToolsLaunch {
    std::string program;
    std::vector<std::string> arguments;    // after the program's name; the pipe option is added
    std::string errorLog;                  // a copy of the browser's standard output and error; none when empty
    std::vector<std::string> environment;  // "NAME=value": all the browser sees of an environment
    // When set, Start waits until the browser answers a first command, as long as it shows signs of
    // life (writes to its output, uses processor time): it is given up once it has shown none for
    // answerBound, or once answerLimit (when set) has passed since its start, whichever comes first.
    std::chrono::milliseconds answerBound {0};
    std::chrono::milliseconds answerLimit {0};
};

class DevToolsBrowser {
public:
    using EventListener = std::function<void (const DevToolsEvent&)>;
    using EndListener = std::function<void (const std::string& why)>;

    DevToolsBrowser (EventListener onEvent, EndListener onEnd);
    // Closes the browser (asks, then ends it) and waits for its process.
    ~DevToolsBrowser ();
    DevToolsBrowser (const DevToolsBrowser&) = delete;
    DevToolsBrowser& operator= (const DevToolsBrowser&) = delete;

    // Starts the program (a path, not looked up) without a shell. False, with the reason in error,
    // when it cannot start; with an answer bound also when it ended before it answered (how: its
    // exit status) or did not answer in time (it is then ended, and the reason tells whether it
    // showed no sign of life or reached the limit), followed by the end of its
    // standard error. Such an end is told only here, never to the end listener.
    bool Start (const DevToolsLaunch& launch, std::string& error);
    // For a browser that ended: how (its exit status, waited for at most a few seconds) and the
    // end of its standard error.
    std::string DescribeEnd ();
    // For a browser that ended: only how (its exit status or signal).
    std::string HowEnded ();
    bool Running () const;

    // Sends a command and waits for its reply, at most bound. params is a JSON object text (empty
    // for none). True with the reply's result as JSON text; false with the browser's error text,
    // or why there was no reply: the browser ended, or the session's page is gone (PageGone), as
    // soon as that is known, since a crashed page never answers.
    bool Call (const std::string& method, const std::string& params, const std::string& sessionId, std::string& result,
               std::chrono::milliseconds bound);
    // Sends a command whose reply nobody waits for.
    bool Send (const std::string& method, const std::string& params, const std::string& sessionId);

    // Whether the event tells that a page can no longer answer: its renderer crashed, or the page
    // was closed. If so, its session and why ("the page crashed").
    static bool PageGone (const DevToolsEvent& event, std::string& sessionId, std::string& why);

    // How many page events ("Page.…") the browser has sent for the session so far.
    unsigned long PageEvents (const std::string& sessionId) const;
    // Waits until the session has had more page events than seen, the browser ended, the page is
    // gone or bound passed; answers whether a new one came.
    bool WaitForPageEvent (const std::string& sessionId, unsigned long seen, std::chrono::milliseconds bound);

    pid_t ProcessId () const { return child; }
    std::size_t MalformedMessages () const;

private:
    struct Reply {
        bool done = false;
        bool ok = false;
        std::string text;
    };

    bool AwaitAnswer (const DevToolsLaunch& launch, std::string& why);
    bool Write (long id, const std::string& method, const std::string& params, const std::string& sessionId);
    void ReadLoop ();
    // Reads what the browser wrote to its output pipe; 0 at its end, -1 with errno (EAGAIN when
    // nothing is there now).
    ssize_t ReadOutput (std::vector<char>& buffer);
    // Waits for the browser's process, at most bound; its status is kept.
    bool Reap (std::chrono::milliseconds bound);
    std::string OutputEnd () const;
    void Dispatch (const std::string& message);
    void Stop ();

    EventListener onEvent;
    EndListener onEnd;
    std::string program;
    int socket = -1;
    int output = -1;  // the read end of the browser's standard output and error
    int log = -1;     // the copy of them, when asked for
    pid_t child = -1;
    bool reaped = false;
    int status = 0;  // as waitpid answers it, once reaped
    std::thread reader;

    mutable std::mutex mutex;
    std::condition_variable replied;
    std::map<long, Reply> replies;  // commands waited for, by id
    long nextId = 0;
    std::map<std::string, unsigned long> pageEvents;  // by session
    std::map<std::string, std::string> goneSessions;  // why each session's page can no longer answer
    bool ended = false;
    bool answered = false;   // its first command was answered: an end is news for the listener
    std::string outputTail;  // the last bytes of its standard output and error
    std::chrono::steady_clock::time_point lastOutput;  // when it last wrote to its output
    std::size_t malformed = 0;
    std::mutex writeMutex;
};

}  // namespace StandIn

#endif
