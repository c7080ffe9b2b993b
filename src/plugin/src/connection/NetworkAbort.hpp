// Ending the network waits of a piece of work from another thread: a worker runs under an abort
// (AbortScope), and each exchange of the add-on's HTTPS layer that it makes listens to that abort
// while it waits. Aborting ends the wait in progress and every later one at once, with a failure,
// so that whoever stops the work (the unload) can join its thread without waiting out a time-out.
#ifndef SRC_PLUGIN_SRC_CONNECTION_NETWORKABORT_HPP
#define SRC_PLUGIN_SRC_CONNECTION_NETWORKABORT_HPP

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace velmora {
namespace httpClient {

class NetworkAbort {
public:
    NetworkAbort () = default;
    NetworkAbort (const NetworkAbort&) = delete;
    NetworkAbort& operator= (const NetworkAbort&) = delete;

    // Any thread: ends the waits that listen now (each listener runs once, here) and refuses every
    // later one. Returns once no listener runs any more.
    void Abort ();
    bool IsAborted () const;

    // A wait's registration: its listener runs at the abort, on the aborting thread, as long as
    // the registration lives; its destructor waits for a listener that is running. A listener that
    // is registered after the abort is not run: Aborted () tells the wait to give up.
    class Listening {
    public:
        Listening (const std::shared_ptr<NetworkAbort>& abort, std::function<void ()> listener);
        ~Listening ();
        Listening (const Listening&) = delete;
        Listening& operator= (const Listening&) = delete;

        bool Aborted () const;

    private:
        std::shared_ptr<NetworkAbort> abort;  // none: nothing to listen to
        std::uint64_t key = 0;
    };

    // The abort that the calling thread's work runs under; none outside any AbortScope.
    static std::shared_ptr<NetworkAbort> Current ();

private:
    mutable std::mutex lock;
    bool aborted = false;
    std::uint64_t nextKey = 1;
    std::map<std::uint64_t, std::function<void ()>> listeners;
};

// Runs the calling thread's work under abort until the scope ends; scopes nest, the innermost
// applies.
class AbortScope {
public:
    explicit AbortScope (std::shared_ptr<NetworkAbort> abort);
    ~AbortScope ();
    AbortScope (const AbortScope&) = delete;
    AbortScope& operator= (const AbortScope&) = delete;

private:
    std::shared_ptr<NetworkAbort> previous;
};

}  // namespace httpClient
}  // namespace velmora

#endif
