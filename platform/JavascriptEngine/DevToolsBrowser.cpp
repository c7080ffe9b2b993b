#include "DevToolsBrowser.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DevToolsMessageReader.hpp"
#include "GSDebug.hpp"
#include "ScriptValueJson.hpp"

namespace StandIn {

namespace {

bool Reaped (pid_t child, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now () + bound;
    while (true) {
        int status = 0;
        const pid_t done = waitpid (child, &status, WNOHANG);
        if (done == child || (done < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now () >= deadline)
            return false;
        // A process ends on its own clock; there is nothing to wait on but its exit.
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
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
    int pair[2];
    if (socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::string ("no pipe for the browser: ") + std::strerror (errno);
        return false;
    }
    // Above the descriptors the child's 0-4 are made from, so no duplication overwrites another.
    const int childEnd = fcntl (pair[1], F_DUPFD_CLOEXEC, 10);
    close (pair[1]);
    if (childEnd < 0) {
        close (pair[0]);
        error = std::string ("no pipe for the browser: ") + std::strerror (errno);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string log = launch.errorLog.empty () ? "/dev/null" : launch.errorLog;
    posix_spawn_file_actions_addopen (&actions, 1, log.c_str (), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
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
    close (childEnd);
    if (rc != 0) {
        close (pair[0]);
        error = "cannot start " + launch.program + ": " + std::strerror (rc);
        return false;
    }
    child = pid;
    socket = pair[0];
    reader = std::thread ([this] { ReadLoop (); });
    return true;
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

bool DevToolsBrowser::Send (const std::string& method, const std::string& params, const std::string& sessionId)
{
    long id = 0;
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (socket < 0 || ended)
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
        id = ++nextId;
        replies[id] = Reply ();
    }
    const bool written = Write (id, method, params, sessionId);
    std::unique_lock<std::mutex> lock (mutex);
    if (written)
        replied.wait_for (lock, bound, [&] { return replies[id].done || ended; });
    Reply reply = std::move (replies[id]);
    replies.erase (id);
    if (reply.done) {
        result = std::move (reply.text);
        return reply.ok;
    }
    result = !written || ended ? "the browser ended"
                               : "no reply to " + method + " within " + std::to_string (bound.count ()) + " ms";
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
    return replied.wait_for (lock, bound, [&] { return ended || pageEvents[sessionId] > seen; }) && !ended;
}

void DevToolsBrowser::ReadLoop ()
{
    DevToolsMessageReader splitter;
    std::vector<char> buffer (1 << 16);
    std::string why = "the browser closed its pipe";
    while (true) {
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
    bool report = false;
    {
        std::lock_guard<std::mutex> lock (mutex);
        report = !ended;
        ended = true;
    }
    replied.notify_all ();
    if (report && onEnd)
        onEnd (why);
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
    case DevToolsMessage::Kind::Event:
        if (message.event.method.rfind ("Page.", 0) == 0 && !message.event.sessionId.empty ()) {
            {
                std::lock_guard<std::mutex> lock (mutex);
                ++pageEvents[message.event.sessionId];
            }
            replied.notify_all ();
        }
        if (onEvent)
            onEvent (message.event);
        return;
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
    if (!Reaped (child, std::chrono::milliseconds (5000))) {
        kill (child, SIGKILL);
        Reaped (child, std::chrono::milliseconds (5000));
    }
    kill (-child, SIGKILL);  // helper processes left in its group
    shutdown (socket, SHUT_RDWR);
    if (reader.joinable ())
        reader.join ();
    close (socket);
    socket = -1;
    child = -1;
}

}  // namespace StandIn
