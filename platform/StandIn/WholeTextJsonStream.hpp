// JSON text from the browser as RapidJSON's reader takes it (its input stream concept), with the
// escape of each lone UTF-16 surrogate shown as "\uFFFD", the replacement character. A page's text
// may hold one (a string cut through an emoji, a title set so), and the browser writes it as its
// escape: the reader refuses a lone first half (\uD800 to \uDBFF with no \uDC00 to \uDFFF escape
// right after it), which would drop the whole message, and writes a lone second half as three
// bytes that are no UTF-8. Shown so, a text with one reads whole, as the page's own engine shows it.
// Both escapes are six characters long, so offsets stay those of the text. A leading byte-order
// mark is skipped, as RapidJSON's UTF-8 memory stream skips it.
#ifndef STANDIN_WHOLETEXTJSONSTREAM_HPP
#define STANDIN_WHOLETEXTJSONSTREAM_HPP

#include <cstddef>
#include <string>

#include "Host/ReadOnlyJsonStream.hpp"

namespace StandIn {

class WholeTextJsonStream : public Host::ReadOnlyJsonStream {
public:
    WholeTextJsonStream (const char* text, std::size_t size);

    Ch Peek () const { return at < size ? Shown (at) : '\0'; }
    Ch Take ()
    {
        if (at == size)
            return '\0';
        const Ch shown = Shown (at);
        Follow (text[at++]);
        return shown;
    }
    std::size_t Tell () const { return at; }

private:
    Ch Shown (std::size_t i) const { return i >= replaced && i - replaced < 4 ? "FFFD"[i - replaced] : text[i]; }

    // Follows strings and their escapes in the order the reader takes the text, so that only a
    // \u escape inside a string is looked at.
    void Follow (Ch c)
    {
        if (!inString) {
            inString = c == '"';
        } else if (escaped) {
            escaped = false;
            if (c == 'u')
                LookAtEscape (at - 2);
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            inString = false;
        }
    }

    // The \u escape whose backslash is at escapeAt, before the reader takes its digits.
    void LookAtEscape (std::size_t escapeAt);
    // The four hex digits at i as a number; -1 when there are no four.
    long Unit (std::size_t i) const;

    const char* text;
    std::size_t size;
    std::size_t at = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t replaced = std::string::npos;      // where four digits show as FFFD
    std::size_t pairedSecond = std::string::npos;  // where a first half's second half begins
};

}  // namespace StandIn

#endif
