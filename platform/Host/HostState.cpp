#include "HostState.hpp"

#include <cstdio>

namespace Host {

State& GetState ()
{
    static State state;
    static const bool appInfoSet = [] {
        std::snprintf (state.appInfo.caption, sizeof state.appInfo.caption, "%s", "Archicad 27");
        state.appInfo.mainVersion = 27;
        return true;
    }();
    (void)appInfoSet;
    return state;
}

std::string CodeText (GSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((code >> shift) & 0xFF);
    return text;
}

GSType CodeFromText (const std::string& text)
{
    GSType code = 0;
    for (std::size_t i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<unsigned char> (i < text.size () ? text[i] : ' ');
    return code;
}

std::string HexText (GS::UInt32 value)
{
    char text[16];
    std::snprintf (text, sizeof text, "0x%x", value);
    return text;
}

GSErrCode JournalCall (State& state, const std::string& name, const std::string& details)
{
    GSErrCode result = NoError;
    auto failures = state.failures.find (name);
    if (failures != state.failures.end ()) {
        auto& pending = failures->second;
        for (auto it = pending.begin (); it != pending.end ();) {
            if (--it->first == 0) {
                if (result == NoError)
                    result = it->second;
                it = pending.erase (it);
            } else {
                ++it;
            }
        }
    }
    std::string line = name;
    if (!details.empty ())
        line += " " + details;
    if (result != NoError)
        line += " -> failed";
    state.journal.push_back (line);
    return result;
}

}  // namespace Host
