// When the drawings of a publication count as ready. Each poll asks the engine whether every
// drawing is up to date; when not, the stage still ends once no drawing has become up to date for
// an idle limit measured in time, so a drawing the host never updates cannot hold the publication.
// Polls are spaced by a minimum interval that the caller keeps with a timed task.
#ifndef VELMORA_SERVICES_PUBLISHPOLLPACING_HPP
#define VELMORA_SERVICES_PUBLISHPOLLPACING_HPP

#include <chrono>
#include <functional>
#include <optional>

namespace velmora::services::RawExporterns {

class PollPacing {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        std::chrono::milliseconds interval {500};    // between the end of one poll and the next
        std::chrono::milliseconds idleLimit {6000};  // twelve intervals without progress
    };

    PollPacing ();
    explicit PollPacing (Limits limits);

    // A new publication: no poll yet, no progress seen.
    void Start ();

    // One poll at now. isReady is asked first, always; hasProgress only while the drawings are not
    // ready. True when the drawings count as ready: all up to date, or no progress for the idle
    // limit; with no progress since the start, the second poll is ready.
    bool Poll (Clock::time_point now, const std::function<bool ()>& isReady, const std::function<bool ()>& hasProgress);

    std::chrono::milliseconds Interval () const { return limits.interval; }

private:
    Limits limits;
    int polls = 0;
    std::optional<Clock::time_point> lastProgress;
};

}  // namespace velmora::services::RawExporterns

#endif
