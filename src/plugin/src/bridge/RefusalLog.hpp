// The report of page calls refused to pages of other origins. A foreign page may call in a loop
// or reload itself under ever new addresses: the lines it causes are bounded per origin (scheme,
// host and port), whatever its addresses.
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
    // Origins kept at once; the one quiet longest makes room for a new one.
    static constexpr std::size_t OriginLimit = 32;

    explicit RefusalLog (Clock clock = std::chrono::steady_clock::now);

    // A call of function refused to the page at pageUrl. The first refusal of each function from
    // an origin is reported on its own line; later ones are counted and reported as one line with
    // the count, at most once per SummaryInterval for each origin.
    void Refused (const std::string& function, const GS::UniString& pageUrl);

    // Reports the counts of the origins whose last line is at least SummaryInterval old (the
    // add-on's own page calls: the foreign one may not call again).
    void ReportDueCounts ();

private:
    struct Origin {
        std::set<std::string> functions;  // those already reported
        unsigned long unreported = 0;     // refusals counted since the last line
        std::chrono::steady_clock::time_point lastLine;
        std::chrono::steady_clock::time_point lastRefusal;
    };

    void ReportCount (const std::string& origin, Origin& entry, std::chrono::steady_clock::time_point now);
    void MakeRoom (std::chrono::steady_clock::time_point now);

    Clock clock;
    std::map<std::string, Origin> origins;
};

}  // namespace bridge
}  // namespace velmora

#endif
