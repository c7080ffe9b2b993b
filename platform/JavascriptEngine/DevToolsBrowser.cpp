#include "DevToolsBrowser.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "DevToolsMessageReader.hpp"
#include "GSDebug.hpp"
#include "ScriptValueJson.hpp"

namespace StandIn {

namespace {

// How much of the browser's standard output and error is kept for a report: its end, from a line's start.
constexpr std::size_t kOutputKept = 2048;
// How long a browser that closed its pipe, or was killed, is given to exit.
constexpr std::chrono::milliseconds kExitBound (5000);

std::string HowItEnded (int status)
{
    if (status < 0)
        return "ended (how is not known)";
    if (WIFEXITED (status))
        return "exited with status " + std::to_string (WEXITSTATUS (status));
    if (WIFSIGNALED (status)) {
        const char* name = sigabbrev_np (WTERMSIG (status));
        return "was ended by signal " + std::to_string (WTERMSIG (status)) +
               (name != nullptr ? " (SIG" + std::string (name) + ")" : std::string ());
    }
    return "ended with status " + std::to_string (status);
}

// The processor time a child of this process has used so far (its threads', and its children's
// that it waited for), in clock ticks; -1 when it cannot be read. A /proc of another process
// namespace (not mounted anew in this one) shows another process by that number: it is not taken.
long long ProcessorTicks (pid_t process)
{
    std::ifstream file ("/proc/" + std::to_string (process) + "/stat");
    std::string stat;
    if (!std::getline (file, stat))
        return -1;
    // After the name in parentheses (which may hold anything): fields 3 to 13, then utime, stime,
    // cutime and cstime.
    const std::size_t nameEnd = stat.rfind (')');
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields (stat.substr (nameEnd + 1));
    std::string state;
    pid_t parent = -1;
    if (!(fields >> state >> parent) || parent != getpid ())
        return -1;
    std::string skipped;
    for (int field = 5; field <= 13; ++field)
        fields >> skipped;
    long long total = 0;
    for (int field = 14; field <= 17; ++field) {
        long long ticks = 0;
        if (!(fields >> ticks))
            return -1;
        total += ticks;
    }
    return total;
}

}  // namespace

DevToolsBrowser::DevToolsBrowser (EventListener eventListener, EndListener endListener)
    : onEvent (std::move (eventListener)), onEnd (std::move (endListener))
{}

DevToolsBrowser::~DevToolsBrowser ()
{
    Stop ();
}

bool DevToolsBrowser::Start (const DevToolsLaunch& launch, std::string& error)
{
    program = launch.program;
    int pair[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    int childEnd = -1;
    int childOutput = -1;
    // Takes back what was made so far, with why in error.
    const auto fail = [&] (const std::string& why) {
        for (const int descriptor : {pair[0], pair[1], outputPipe[0], outputPipe[1], childEnd, childOutput, log})
            if (descriptor >= 0)
                close (descriptor);
        log = -1;
        error = why;
        return false;
    };
    if (socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return fail (std::string ("no pipe for the browser: ") + std::strerror (errno));
    // The reader thread drains the output pipe only when it is told there is something, and at the
    // browser's end takes what is left without waiting.
    if (pipe2 (outputPipe, O_CLOEXEC) != 0 || fcntl (outputPipe[0], F_SETFL, O_NONBLOCK) != 0)
        return fail (std::string ("no pipe for the browser's output: ") + std::strerror (errno));
    // Above the descriptors the child's 0-4 are made from, so no duplication overwrites another.
    childEnd = fcntl (pair[1], F_DUPFD_CLOEXEC, 10);
    childOutput = fcntl (outputPipe[1], F_DUPFD_CLOEXEC, 10);
    if (childEnd < 0 || childOutput < 0)
        return fail (std::string ("no pipe for the browser: ") + std::strerror (errno));
    close (pair[1]);
    close (outputPipe[1]);
    pair[1] = outputPipe[1] = -1;
    if (!launch.errorLog.empty ()) {
        log = open (launch.errorLog.c_str (), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (log < 0)
            return fail ("cannot open the browser's log " + launch.errorLog + ": " + std::strerror (errno));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, childOutput, 1);
    posix_spawn_file_actions_adddup2 (&actions, childOutput, 2);
    posix_spawn_file_actions_adddup2 (&actions, childEnd, 3);
    posix_spawn_file_actions_adddup2 (&actions, childEnd, 4);
    posix_spawn_file_actions_addclosefrom_np (&actions, 5);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset (&none);
    sigfillset (&all);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    // Its own process group, so the browser's helper processes end with it.
    posix_spawnattr_setpgroup (&attributes, 0);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> words {launch.program};
    words.insert (words.end (), launch.arguments.begin (), launch.arguments.end ());
    words.push_back ("--remote-debugging-pipe");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back (word.data ());
    argv.push_back (nullptr);
    std::vector<std::string> variables = launch.environment;
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back (variable.data ());
    envp.push_back (nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn (&pid, launch.program.c_str (), &actions, &attributes, argv.data (), envp.data ());
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    if (rc != 0)
        return fail ("cannot start " + launch.program + ": " + std::strerror (rc));
    close (childEnd);
    close (childOutput);
    child = pid;
    socket = pair[0];
    output = outputPipe[0];
    answered = launch.answerBound.count () == 0;
    reader = std::thread ([this] { ReadLoop (); });
    return answered || AwaitAnswer (launch, error);
}

bool DevToolsBrowser::AwaitAnswer (const DevToolsLaunch& launch, std::string& why)
{
    using Clock = std::chrono::steady_clock;
    const auto begun = Clock::now ();
    const auto limit = launch.answerLimit.count () > 0 ? begun + launch.answerLimit : Clock::time_point::max ();
    long id = 0;
    {
        std::lock_guard<std::mutex> lock (mutex);
        id = ++nextId;
        replies[id] = Reply ();
        lastOutput = begun;
    }
    // A command the pipe refused is a browser ending: the reader thread sees its end soon.
    const bool written = Write (id, "Browser.getVersion", "", "");
    // A start on a crowded machine may take long; a browser that will never answer shows no more
    // signs of life, or, busy, reaches the limit. Its processor time is looked at only when it has
    // written nothing for a whole bound.
    auto lifeSeen = begun;
    long long ticks = ProcessorTicks (child);
    bool quiet = false;
    std::unique_lock<std::mutex> lock (mutex);
    const auto settled = [&] { return ended || (written && replies[id].done); };
    while (!settled ()) {
        lifeSeen = std::max (lifeSeen, lastOutput);
        const auto now = Clock::now ();
        if (now >= limit)
            break;
        if (now >= lifeSeen + launch.answerBound) {
            lock.unlock ();
            const long long ticksNow = ProcessorTicks (child);
            lock.lock ();
            quiet = ticksNow == ticks;
            if (quiet)
                break;
            ticks = ticksNow;
            lifeSeen = now;
        }
        replied.wait_until (lock, std::min (lifeSeen + launch.answerBound, limit), settled);
    }
    const Reply reply = std::move (replies[id]);
    replies.erase (id);
    if (reply.done && reply.ok && !ended) {
        answered = true;
        return true;
    }
    if (ended) {
        lock.unlock ();
        why = program + " " + HowEnded () + (reply.done ? " just after" : " before") +
              " it answered on its DevTools pipe; " + OutputEnd ();
        return false;
    }
    lock.unlock ();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now () - begun);
    // It may be busy or stuck: either way it is no browser to work with. Its whole group goes, so
    // its pipes close and the reader thread takes what it wrote.
    kill (-child, SIGKILL);
    lock.lock ();
    replied.wait_for (lock, kExitBound, [this] { return ended; });
    lock.unlock ();
    Reap (kExitBound);
    if (reply.done)
        why = program + " refused its first command on its DevTools pipe and was ended; ";
    else if (quiet)
        why = program +
              " did not answer on its DevTools pipe and showed no sign of life (output, processor time) for " +
              std::to_string (launch.answerBound.count ()) + " ms, " + std::to_string (waited.count ()) +
              " ms after its start, and was ended; ";
    else
        why = program + " did not answer on its DevTools pipe within " + std::to_string (launch.answerLimit.count ()) +
              " ms of its start, the most a start may take, and was ended; ";
    why += OutputEnd ();
    return false;
}

std::string DevToolsBrowser::DescribeEnd ()
{
    return HowEnded () + "; " + OutputEnd ();
}

std::string DevToolsBrowser::HowEnded ()
{
    return Reap (kExitBound)
               ? HowItEnded (status)
               : "closed its DevTools pipe but had not exited " + std::to_string (kExitBound.count ()) + " ms later";
}

std::string DevToolsBrowser::OutputEnd () const
{
    std::lock_guard<std::mutex> lock (mutex);
    std::string tail = outputTail;
    while (!tail.empty () && (tail.back () == '\n' || tail.back () == '\r'))
        tail.pop_back ();
    if (tail.empty ())
        return "it wrote nothing to its standard error";
    return "its standard error ends:\n" + tail;
}

bool DevToolsBrowser::Reap (std::chrono::milliseconds bound)
{
    if (reaped)
        return true;
    const auto deadline = std::chrono::steady_clock::now () + bound;
    while (true) {
        int result = 0;
        const pid_t done = waitpid (child, &result, WNOHANG);
        if (done == child) {
            reaped = true;
            status = result;
            return true;
        }
        if (done < 0 && errno == ECHILD) {
            // Reaped by someone else: its status is lost.
            reaped = true;
            status = -1;
            return true;
        }
        if (std::chrono::steady_clock::now () >= deadline)
            return false;
        // A process ends on its own clock; there is nothing to wait on but its exit.
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

bool DevToolsBrowser::Running () const
{
    std::lock_guard<std::mutex> lock (mutex);
    return child > 0 && !ended;
}

std::size_t DevToolsBrowser::MalformedMessages () const
{
    std::lock_guard<std::mutex> lock (mutex);
    return malformed;
}

bool DevToolsBrowser::Write (long id, const std::string& method, const std::string& params,
                             const std::string& sessionId)
{
    std::string message = "{\"id\":" + std::to_string (id) + ",\"method\":" + ScriptStringLiteral (method);
    if (!params.empty ())
        message += ",\"params\":" + params;
    if (!sessionId.empty ())
        message += ",\"sessionId\":" + ScriptStringLiteral (sessionId);
    message += "}";
    message.push_back ('\0');
    std::lock_guard<std::mutex> lock (writeMutex);
    std::size_t sent = 0;
    while (sent < message.size ()) {
        const ssize_t n = ::send (socket, message.data () + sent, message.size () - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t> (n);
    }
    return true;
}

bool DevToolsBrowser::PageGone (const DevToolsEvent& event, std::string& sessionId, std::string& why)
{
    if (event.method == "Inspector.targetCrashed" && !event.sessionId.empty ()) {
        sessionId = event.sessionId;
        why = "the page crashed";
        return true;
    }
    if (event.method != "Target.detachedFromTarget")
        return false;
    // Told to the browser's own session, naming the page's.
    rapidjson::Document params;
    if (!ParseBoundedJson (event.params, params) || !params.IsObject ())
        return false;
    const auto session = params.FindMember ("sessionId");
    if (session == params.MemberEnd () || !session->value.IsString () || session->value.GetStringLength () == 0)
        return false;
    sessionId.assign (session->value.GetString (), session->value.GetStringLength ());
    why = "the page was closed";
    return true;
}

bool DevToolsBrowser::Send (const std::string& method, const std::string& params, const std::string& sessionId)
{
    long id = 0;
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (socket < 0 || ended || goneSessions.count (sessionId) > 0)
            return false;
        id = ++nextId;
    }
    return Write (id, method, params, sessionId);
}

bool DevToolsBrowser::Call (const std::string& method, const std::string& params, const std::string& sessionId,
                            std::string& result, std::chrono::milliseconds bound)
{
    long id = 0;
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (socket < 0 || ended) {
            result = "the browser is not running";
            return false;
        }
        if (const auto gone = goneSessions.find (sessionId); gone != goneSessions.end ()) {
            result = gone->second;
            return false;
        }
        id = ++nextId;
        replies[id] = Reply ();
    }
    const bool written = Write (id, method, params, sessionId);
    std::unique_lock<std::mutex> lock (mutex);
    if (written)
        replied.wait_for (lock, bound, [&] { return replies[id].done || ended || goneSessions.count (sessionId) > 0; });
    Reply reply = std::move (replies[id]);
    replies.erase (id);
    if (reply.done) {
        result = std::move (reply.text);
        return reply.ok;
    }
    const auto gone = goneSessions.find (sessionId);
    if (!written || ended)
        result = "the browser ended";
    else if (gone != goneSessions.end ())
        result = gone->second;
    else
        result = "no reply to " + method + " within " + std::to_string (bound.count ()) + " ms";
    return false;
}

unsigned long DevToolsBrowser::PageEvents (const std::string& sessionId) const
{
    std::lock_guard<std::mutex> lock (mutex);
    const auto events = pageEvents.find (sessionId);
    return events != pageEvents.end () ? events->second : 0;
}

bool DevToolsBrowser::WaitForPageEvent (const std::string& sessionId, unsigned long seen,
                                        std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock (mutex);
    const auto over = [&] { return ended || goneSessions.count (sessionId) > 0; };
    return replied.wait_for (lock, bound, [&] { return over () || pageEvents[sessionId] > seen; }) && !over ();
}

void DevToolsBrowser::ReadLoop ()
{
    DevToolsMessageReader splitter;
    std::vector<char> buffer (1 << 16);
    std::string why = "the browser closed its pipe";
    pollfd watched[2] = {{socket, POLLIN, 0}, {output, POLLIN, 0}};
    while (true) {
        if (poll (watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            why = std::string ("the browser's pipe could not be watched: ") + std::strerror (errno);
            break;
        }
        if (watched[1].revents != 0) {
            const ssize_t n = ReadOutput (buffer);
            // Every process that had the output pipe closed it: nothing more comes there.
            if (n == 0 || (n < 0 && errno != EAGAIN))
                watched[1].fd = -1;
        }
        if (watched[0].revents == 0)
            continue;
        const ssize_t n = ::recv (socket, buffer.data (), buffer.size (), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            why = std::string ("the browser's pipe failed: ") + std::strerror (errno);
        if (n <= 0)
            break;
        for (const std::string& message : splitter.Feed (buffer.data (), static_cast<std::size_t> (n)))
            Dispatch (message);
    }
    // What the browser wrote before it closed its pipe is in the output pipe by now.
    while (watched[1].fd >= 0 && ReadOutput (buffer) > 0) {}
    bool report = false;
    {
        std::lock_guard<std::mutex> lock (mutex);
        report = !ended && answered;
        ended = true;
    }
    replied.notify_all ();
    if (report && onEnd)
        onEnd (why);
}

ssize_t DevToolsBrowser::ReadOutput (std::vector<char>& buffer)
{
    ssize_t n = 0;
    do {
        n = ::read (output, buffer.data (), buffer.size ());
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return n;
    if (log >= 0 && ::write (log, buffer.data (), static_cast<std::size_t> (n)) < 0) {
        close (log);  // a log that cannot be written is given up, not retried for every line
        log = -1;
    }
    std::lock_guard<std::mutex> lock (mutex);
    lastOutput = std::chrono::steady_clock::now ();
    outputTail.append (buffer.data (), static_cast<std::size_t> (n));
    if (outputTail.size () > kOutputKept) {
        // From the first whole line within the bytes kept.
        const std::size_t cut = outputTail.size () - kOutputKept;
        const std::size_t line = outputTail.find ('\n', cut);
        outputTail.erase (0, line != std::string::npos && line + 1 < outputTail.size () ? line + 1 : cut);
    }
    return n;
}

void DevToolsBrowser::Dispatch (const std::string& text)
{
    DevToolsMessage message = DecodeDevToolsMessage (text);
    switch (message.kind) {
    case DevToolsMessage::Kind::Malformed: {
        {
            std::lock_guard<std::mutex> lock (mutex);
            ++malformed;
        }
        DBPrintf ("browser: a malformed DevTools message (%zu bytes) was ignored\n", text.size ());
        return;
    }
    case DevToolsMessage::Kind::Reply: {
        std::lock_guard<std::mutex> lock (mutex);
        const auto waiting = replies.find (message.id);
        if (waiting == replies.end ())
            return;  // a reply nobody waits for
        waiting->second.done = true;
        waiting->second.ok = message.ok;
        waiting->second.text = std::move (message.text);
        replied.notify_all ();
        return;
    }
    case DevToolsMessage::Kind::Event: {
        if (message.event.method.rfind ("Page.", 0) == 0 && !message.event.sessionId.empty ()) {
            {
                std::lock_guard<std::mutex> lock (mutex);
                ++pageEvents[message.event.sessionId];
            }
            replied.notify_all ();
        }
        // Commands waiting on a page that is gone get no reply: they end now, not at their bound.
        std::string session;
        std::string why;
        if (PageGone (message.event, session, why)) {
            {
                std::lock_guard<std::mutex> lock (mutex);
                goneSessions.emplace (session, why);
            }
            replied.notify_all ();
        }
        if (onEvent)
            onEvent (message.event);
        return;
    }
    case DevToolsMessage::Kind::Other:
        return;
    }
}

void DevToolsBrowser::Stop ()
{
    if (child <= 0)
        return;
    bool running = false;
    {
        std::lock_guard<std::mutex> lock (mutex);
        running = !ended;
        ended = true;  // from here on, an end is no news
    }
    if (running)
        Write (0, "Browser.close", "", "");
    if (!Reap (kExitBound)) {
        kill (child, SIGKILL);
        Reap (kExitBound);
    }
    kill (-child, SIGKILL);  // helper processes left in its group
    shutdown (socket, SHUT_RDWR);
    if (reader.joinable ())
        reader.join ();
    for (int* descriptor : {&socket, &output, &log}) {
        if (*descriptor >= 0)
            close (*descriptor);
        *descriptor = -1;
    }
    child = -1;
}

}  // namespace StandIn
