/*
 * Holds the single host State and the helpers for journalling host calls: text for four-character
 * codes and hex flags, bounded journal appends, and the gate that journalled functions pass. The
 * gate refuses main-thread functions called from other threads and hands out test-injected
 * failures. JournalCall and AppendToJournal expect the state's mutex already held; EnterCall and
 * CheckMainThread take it themselves.
 */
#include "HostState.hpp"

#include <cstdio>

#include "EventLoop.hpp"

namespace Host {

// A function-local static is built once, even under concurrent first calls, and the lambda fills
// in the app info on that first call only.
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
    // Most significant byte first, so the first character is the code's top byte.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((code >> shift) & 0xFF);
    return text;
}

GSType CodeFromText (const std::string& text)
{
    GSType code = 0;
    // Shorter text is padded with spaces and longer text is cut to four characters: "ab" becomes
    // "ab  ", which CodeText gives back.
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

void AppendToJournal (State& state, std::string line)
{
    // At the bound, the oldest half is dropped: at 200000 entries the first 100000 are erased
    // before the push, leaving 100001.
    if (state.journal.size () >= JournalBound)
        state.journal.erase (state.journal.begin (), state.journal.begin () + JournalBound / 2);
    state.journal.push_back (std::move (line));
}

GSErrCode JournalCall (State& state, const std::string& name, const std::string& details, CallThread thread)
{
    // The thread check comes first, so a refused call never uses up an injected failure.
    if (thread == CallThread::Main && !EventLoop::Get ().IsMainThread ()) {
        AppendToJournal (state, name + (details.empty () ? "" : " " + details) + " -> refused");
        return APIERR_REFUSEDCMD;
    }
    GSErrCode result = NoError;
    if (!state.failures.empty ()) {
        const auto failures = state.failures.find (name);
        if (failures != state.failures.end ()) {
            auto& pending = failures->second;
            // Entries with count 0 fail every call and stay. The others count down on every call,
            // even when an earlier entry already chose the error, and one reaching 0 fails this
            // call and is removed. With {(2,E)}, the first call gives NoError, the second E, and
            // the third NoError again.
            for (auto it = pending.begin (); it != pending.end ();) {
                if (it->first == 0) {  // every call
                    if (result == NoError)
                        result = it->second;
                    ++it;
                } else if (--it->first == 0) {
                    if (result == NoError)
                        result = it->second;
                    it = pending.erase (it);
                } else {
                    ++it;
                }
            }
        }
    }
    std::string line = name;
    if (!details.empty ())
        line += " " + details;
    if (result != NoError)
        line += " -> failed";
    AppendToJournal (state, std::move (line));
    return result;
}

GSErrCode EnterCall (const char* name, const std::string& details, CallThread thread)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    return JournalCall (state, name, details, thread);
}

// A successful check is not journalled.
GSErrCode CheckMainThread (const char* name)
{
    if (EventLoop::Get ().IsMainThread ())
        return NoError;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    AppendToJournal (state, std::string (name) + " -> refused");
    return APIERR_REFUSEDCMD;
}

}  // namespace Host
