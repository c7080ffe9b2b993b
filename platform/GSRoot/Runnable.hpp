// Work that the host runs later: a runnable and the host's counted pointer to one.
#ifndef GS_RUNNABLE_HPP
#define GS_RUNNABLE_HPP

#include <memory>

namespace GS {

class Runnable {
public:
    virtual ~Runnable () = default;
    virtual void Run () = 0;
};

// A counted pointer to a runnable: whoever holds the last copy destroys it.
class RunnableTask {
public:
    RunnableTask () = default;
    explicit RunnableTask (Runnable* runnable) : runnable_ (runnable) {}

    Runnable* operator->() const { return runnable_.get (); }
    Runnable& operator* () const { return *runnable_; }
    explicit operator bool () const { return runnable_ != nullptr; }
    long GetRefCount () const { return runnable_.use_count (); }

private:
    std::shared_ptr<Runnable> runnable_;
};

}  // namespace GS

#endif
