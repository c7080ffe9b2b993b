/*
 * Rate-limits the log lines about page calls that were not served normally, keeping separate state
 * for each kind. The first refusal of a kind prints its own line, cut at LineLimit. Later refusals
 * of that kind are only counted. A count line is printed once SummaryInterval has passed since the
 * last line for that kind, either on the next refusal or from ReportDue.
 */
#include "BindingRefusals.hpp"

#include <iterator>
#include <utility>

#include "GSDebug.hpp"

namespace StandIn {

namespace {

// What the counted calls of each kind had in common, by the kinds' order.
constexpr const char* kCounted[] = {
    "from a script context other than the page's own were not served",
    "were malformed and ignored",
    "were malformed and answered with undefined",
    "had their arguments refused and were answered with undefined",
    "ended in an exception of a host function",
};
// Keeps exactly one text per kind, in the same order as the kinds, with Raised as the last.
static_assert (std::size (kCounted) == static_cast<std::size_t> (BindingRefusals::Kind::Raised) + 1);

}  // namespace

BindingRefusals::BindingRefusals (Clock clockToUse) : clock (std::move (clockToUse)) {}

void BindingRefusals::Refused (Kind kind, const std::string& line)
{
    const auto index = static_cast<std::size_t> (kind);
    Entry& entry = entries[index];
    const auto now = clock ();
    // Only the first refusal of each kind is printed in full, because told never goes back to
    // false.
    if (!entry.told) {
        entry.told = true;
        entry.lastLine = now;
        const bool cut = line.size () > LineLimit;
        DBPrintf ("%s%s\n", line.substr (0, LineLimit).c_str (), cut ? " [...]" : "");
        return;
    }
    ++entry.unreported;
    if (now - entry.lastLine >= SummaryInterval)
        ReportCount (index, now);
}

void BindingRefusals::ReportDue ()
{
    const auto now = clock ();
    // This prints counts that have waited past the interval even when no new refusal of that kind
    // arrives, so a burst followed by quiet still gets its summary.
    for (std::size_t index = 0; index < KindCount; ++index) {
        if (entries[index].unreported > 0 && now - entries[index].lastLine >= SummaryInterval)
            ReportCount (index, now);
    }
}

void BindingRefusals::ReportCount (std::size_t index, std::chrono::steady_clock::time_point now)
{
    Entry& entry = entries[index];
    DBPrintf ("browser: %lu more calls from the page %s since the last line about them\n", entry.unreported,
              kCounted[index]);
    // Resetting the count and the time starts a new interval from this line.
    entry.unreported = 0;
    entry.lastLine = now;
}

}  // namespace StandIn
