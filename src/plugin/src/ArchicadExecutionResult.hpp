// The answer object of a command between add-ons: the calling add-on makes it and passes a pointer
// to it in the call's parameter list ("result"); the command sets it once and wakes the caller.
// Both add-ons include this one header, so both see the same layout.
#ifndef CORVANTA_ARCHICADEXECUTIONRESULT_HPP
#define CORVANTA_ARCHICADEXECUTIONRESULT_HPP

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

class ArchicadExecutionResult {
public:
    ArchicadExecutionResult ()
        : mutex (std::make_shared<std::mutex> ()), condition (std::make_shared<std::condition_variable> ()),
          done (false), outcome (true, "testing string")
    {}

    // Stores the answer and wakes every waiter.
    void SetResult (bool success, std::string text)
    {
        std::lock_guard<std::mutex> lock (*mutex);
        outcome = std::make_tuple (success, std::move (text));
        done = true;
        condition->notify_all ();
    }

    // The caller's side: waits until the answer is set (at once when it is) and returns a copy.
    // A command that never answers leaves this waiting: callers that cannot be sure of an answer
    // wait on condition with a bound of their own.
    std::tuple<bool, std::string> WaitAndFetchResult ()
    {
        std::unique_lock<std::mutex> lock (*mutex);
        condition->wait (lock, [this] { return done; });
        return outcome;
    }

    std::shared_ptr<std::mutex> mutex;
    std::shared_ptr<std::condition_variable> condition;
    bool done;
    std::tuple<bool, std::string> outcome;
};

#endif
