/*
 * Formats printf-style debug text and keeps every text in an in-memory list guarded by a mutex.
 * When echo is on, it also writes each text to standard error as one printable line.
 */
#include "GSDebug.hpp"

#include "../StandIn/Host.hpp"
#include "../StandIn/PrintableLine.hpp"

#include <string>
#include <vector>

#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <mutex>

namespace {
std::mutex& OutputMutex ()
{
    static std::mutex m;
    return m;
}
std::vector<std::string>& Output ()
{
    static std::vector<std::string> lines;
    return lines;
}
std::atomic<bool> echo {false};
}  // namespace

void DBPrintf (const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    std::va_list copy;
    va_copy (copy, args);
    // A first pass with a null buffer measures the length; the argument list is copied because one
    // pass uses up a va_list.
    const int needed = std::vsnprintf (nullptr, 0, format, copy);
    va_end (copy);
    std::string text (needed > 0 ? static_cast<std::size_t> (needed) : 0, '\0');
    if (needed > 0)
        std::vsnprintf (text.data (), text.size () + 1, format, args);
    va_end (args);
    // Each text one line of standard error: what it quotes from outside cannot forge another.
    if (echo.load ())
        std::fprintf (stderr, "%s\n", StandIn::PrintableLineOf (text).c_str ());
    std::lock_guard<std::mutex> lock (OutputMutex ());
    Output ().push_back (std::move (text));
}

namespace StandIn {
void SetDebugEcho (bool on)
{
    echo.store (on);
}
std::vector<std::string> DebugOutput ()
{
    std::lock_guard<std::mutex> lock (OutputMutex ());
    return Output ();
}
void ClearDebugOutput ()
{
    std::lock_guard<std::mutex> lock (OutputMutex ());
    Output ().clear ();
}
}  // namespace StandIn
