// One line of the host's output that holds text from outside the host (an add-on's report or
// debug text, a page's text, a service's answer): whatever that text holds, it stays one line,
// reads in the order written and cannot move the cursor, change the terminal's title or colours,
// or ring the bell.
#ifndef STANDIN_PRINTABLELINE_HPP
#define STANDIN_PRINTABLELINE_HPP

#include <string>
#include <string_view>

namespace StandIn {

// text with its control characters written as escapes: "\n", "\r", "\t", the other C0 controls
// and DEL as "\xHH", the C1 controls (U+0080 to U+009F) as "\u00HH", the line and paragraph
// separators (U+2028, U+2029) and the bidirectional controls that reorder what a terminal or
// viewer shows (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as "\uHHHH", a byte
// that is no part of well-formed UTF-8 as "\xHH", and the backslash itself as "\\", so that the
// line reads back unambiguously. Every other character is kept as it is.
std::string PrintableLine (std::string_view text);

// The same for a text that a caller ends with one line break of its own: that break is left out.
std::string PrintableLineOf (std::string_view text);

}  // namespace StandIn

#endif
