// The report of page calls refused to pages of other origins. A foreign page may call in a loop,
// reload itself under ever new addresses or cycle over ever new origins (ports of one host,
// names under a wildcard domain): the lines it causes, and what is kept to fold them, are bounded
// whatever its addresses and however many origins it uses.
#ifndef VELMORA_BRIDGE_REFUSALLOG_HPP
#define VELMORA_BRIDGE_REFUSALLOG_HPP

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "UniString.hpp"

namespace velmora {
namespace bridge {

class RefusalLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point ()>;

    // How long an origin's refusals are only counted after one of its lines.
    static constexpr std::chrono::seconds SummaryInterval {60};
    // Origins with lines of their own. Refusals from further origins are folded into one entry,
    // "other origins", for the log's whole life: an origin is never dropped from the table, so
    // none is ever reported afresh.
    static constexpr std::size_t OriginLimit = 32;
    // No host name is this long; a longer origin is folded into the other origins too, so the
    // table's memory is bounded as well as its length.
    static constexpr std::size_t OriginLengthLimit = 300;

    explicit RefusalLog (Clock clock = std::chrono::steady_clock::now);

    // A call of function refused to the page at pageUrl. The first refusal of each function from
    // an origin in the table is reported on its own line; later ones are counted and reported as
    // one line with the count, at most once per SummaryInterval for each origin. The other origins
    // together get one line at their first refusal, then count lines as one origin does.
    void Refused (const std::string& function, const GS::UniString& pageUrl);

    // Reports the counts of the origins whose last line is at least SummaryInterval old (the
    // add-on's own page calls: the foreign one may not call again).
    void ReportDueCounts ();

    // The origins with lines of their own (at most OriginLimit).
    std::size_t OriginsKept () const { return origins.size (); }

private:
    struct Origin {
        std::set<std::string> functions;  // those already reported
        unsigned long unreported = 0;     // refusals counted since the last line
        std::chrono::steady_clock::time_point lastLine;
    };

    void RefusedOnOtherOrigin (const std::string& function, const std::string& origin,
                               std::chrono::steady_clock::time_point now);
    static void ReportCount (const std::string& where, Origin& entry, std::chrono::steady_clock::time_point now);

    Clock clock;
    std::map<std::string, Origin> origins;
    Origin others;  // its functions stay empty: their first line is written once, for all
    bool othersReported = false;
};

}  // namespace bridge
}  // namespace velmora

#endif
