// Small report helpers that add-ons share.
#ifndef APICOMMON_H
#define APICOMMON_H

// Writes a printf-formatted text to the host's report window as an alert.
void WriteReport_Alert (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
// Writes a printf-formatted text to the host's report window without an alert.
void WriteReport (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

#endif
