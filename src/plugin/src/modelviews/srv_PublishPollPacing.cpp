/*
 * Counts polls and keeps the time of the last progress seen, and turns each poll's readiness and
 * progress answers into one verdict; Start resets both for each publication.
 */
#include "srv_PublishPollPacing.hpp"

namespace velmora::services::RawExporterns {

PollPacing::PollPacing () : PollPacing (Limits ()) {}

PollPacing::PollPacing (Limits limits_) : limits (limits_) {}

void PollPacing::Start ()
{
    polls = 0;
    lastProgress.reset ();
}

bool PollPacing::Poll (Clock::time_point now, const std::function<bool ()>& isReady,
                       const std::function<bool ()>& hasProgress)
{
    ++polls;
    bool ready = isReady ();
    if (!ready)
        ready = lastProgress.has_value () ? now - *lastProgress >= limits.idleLimit : polls > 1;
    if (ready)
        return true;
    if (hasProgress ())
        lastProgress = now;
    return false;
}

}  // namespace velmora::services::RawExporterns
