#include "DevToolsMessageReader.hpp"

#include <cstring>

namespace StandIn {

std::vector<std::string> DevToolsMessageReader::Feed (const char* data, std::size_t size)
{
    std::vector<std::string> messages;
    const char* end = data + size;
    while (data < end) {
        const char* nul = static_cast<const char*> (std::memchr (data, '\0', static_cast<std::size_t> (end - data)));
        const char* pieceEnd = nul != nullptr ? nul : end;
        const std::size_t piece = static_cast<std::size_t> (pieceEnd - data);
        if (!skipping && partial.size () + piece > maxBytes) {
            skipping = true;
            partial.clear ();
            partial.shrink_to_fit ();
        }
        if (!skipping)
            partial.append (data, piece);
        if (nul == nullptr)
            break;
        if (skipping) {
            ++dropped;
            skipping = false;
        } else {
            messages.push_back (std::move (partial));
            partial.clear ();
        }
        data = nul + 1;
    }
    return messages;
}

}  // namespace StandIn
