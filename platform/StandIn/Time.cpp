/*
 * Stores the time epoch in an atomic, so any thread can set or read it.
 */
#include "StandIn/Time.hpp"

#include <atomic>

namespace StandIn {

namespace {

std::atomic<GS::Int64> epoch {0};

}  // namespace

void SetTimeEpoch (GS::Int64 unixSeconds)
{
    epoch.store (unixSeconds);
}

GS::Int64 TimeEpoch ()
{
    return epoch.load ();
}

}  // namespace StandIn
