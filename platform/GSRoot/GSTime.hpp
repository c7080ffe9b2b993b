// Host time: a GSTime counts seconds since 1970-01-01T00:00:00 UTC in a signed 32-bit value
// (1901-12-13 to 2038-01-19). All conversions here are in UTC; milliseconds do not survive
// TIGetGSTime. The epoch is the host's: tests may move it (StandIn/Time.hpp).
#ifndef GS_GSTIME_HPP
#define GS_GSTIME_HPP

#include "Definitions.hpp"
#include "UniString.hpp"

using GSTime = GS::Int32;

struct GSTimeRecord {
    GS::UInt16 year = 0;
    GS::UInt16 month = 0;
    GS::UInt16 dayOfWeek = 0;  // not read by TIGetGSTime
    GS::UInt16 day = 0;
    GS::UInt16 hour = 0;
    GS::UInt16 minute = 0;
    GS::UInt16 second = 0;
    GS::UInt16 millisecond = 0;
};

// Calendar record to time value. Answers ErrParam for a field out of range (month 1-12, day valid
// for the month, hour 0-23, minute and second 0-59, millisecond 0-999) or a time outside GSTime.
GSErrCode TIGetGSTime (const GSTimeRecord* record, GSTime* time, GS::Int32 mode = 0);

// Time value to calendar record (UTC).
GSErrCode TIGetTimeRecord (GSTime time, GSTimeRecord* record, GS::Int32 mode = 0);

// "YYYY-MM-DDThh:mm:ss" of a time value, in UTC. With withMilliseconds the text ends ".000".
GS::UniString TIGetISO8601TimeString (GSTime time, bool withMilliseconds = false);

// The current time as a GSTime.
GSTime TIGetTime ();

#endif
