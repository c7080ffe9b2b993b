// The debug lines about a page's calls through the browser's binding that the host does not serve
// as asked: from a script context other than the page's own, malformed, with arguments refused, or
// ended by a host function's exception. Any page of any origin may send such calls without end,
// so the lines are folded: the first call of each kind is written in full, later ones are counted
// and written as one line per kind at most once per interval. However many calls, documents,
// origins or contexts send them, a page's lines stay bounded.
#ifndef STANDIN_BINDINGREFUSALS_HPP
#define STANDIN_BINDINGREFUSALS_HPP

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace StandIn {

class BindingRefusals {
public:
    enum class Kind {
        OtherContext,      // not the page's own context: no answer
        Unanswerable,      // malformed, without a call id: no answer
        Incomplete,        // malformed: answered with undefined
        RefusedArguments,  // answered with undefined
        Raised,            // a host function raised
    };
    using Clock = std::function<std::chrono::steady_clock::time_point ()>;

    // How long a kind's calls are only counted after one of its lines.
    static constexpr std::chrono::seconds SummaryInterval {60};
    // A line longer than this (it may quote the page's names and values) is cut.
    static constexpr std::size_t LineLimit = 300;

    explicit BindingRefusals (Clock clock = std::chrono::steady_clock::now);

    // A call of this kind; line is its own report, written when it is the first of its kind.
    void Refused (Kind kind, const std::string& line);
    // Writes the counts of the kinds whose last line is at least SummaryInterval old (at every
    // call through the binding: the calls counted may not be followed by more of their kind).
    void ReportDue ();

private:
    static constexpr std::size_t KindCount = 5;
    struct Entry {
        bool told = false;
        unsigned long unreported = 0;  // counted since the last line
        std::chrono::steady_clock::time_point lastLine;
    };

    void ReportCount (std::size_t kind, std::chrono::steady_clock::time_point now);

    Clock clock;
    std::array<Entry, KindCount> entries {};
};

}  // namespace StandIn

#endif
