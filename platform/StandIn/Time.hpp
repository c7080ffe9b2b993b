// Stand-in host time: what the host's time value counts from. A GSTime is the host's own number;
// tests move its epoch to show that a caller converts only through TIGetGSTime and
// TIGetTimeRecord and assumes nothing about it.
#ifndef STANDIN_TIME_HPP
#define STANDIN_TIME_HPP

#include "Definitions.hpp"

namespace StandIn {

// Seconds from 1970-01-01T00:00:00 UTC to the instant that GSTime 0 stands for; 0 unless set.
void SetTimeEpoch (GS::Int64 unixSeconds);
GS::Int64 TimeEpoch ();

}  // namespace StandIn

#endif
