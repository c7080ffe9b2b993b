/*
 * Serves string lists, menus and frames from the resource files found through
 * Host::FindResourceModule. Texts a test sets through SetResourceString come first in
 * RSGetIndString, keyed by module, resource ID and index, and guarded by one mutex; menus and
 * frames read only the resource files.
 */
#include "RS.hpp"

#include <map>
#include <mutex>
#include <tuple>

#include "../Host/Resources.hpp"
#include "Host.hpp"

namespace {
// Texts a test set in place of (or in addition to) the resource files' ones.
std::mutex& OverridesMutex ()
{
    // Function-local statics are made at first use, so the mutex and map exist whatever order
    // static objects are set up in.
    static std::mutex m;
    return m;
}
std::map<std::tuple<GSResModule, GSResID, GS::Int32>, GS::UniString>& Overrides ()
{
    static std::map<std::tuple<GSResModule, GSResID, GS::Int32>, GS::UniString> strings;
    return strings;
}
}  // namespace

bool RSGetIndString (GS::UniString* string, GSResID resID, GS::Int32 index, GSResModule resModule)
{
    if (string == nullptr)
        return false;
    {
        // The lock covers only the override lookup and copy; it is released before the resource
        // file is read.
        std::lock_guard<std::mutex> lock (OverridesMutex ());
        // The index is matched as given, before the 1-based check below, so an override may use
        // any index.
        const auto found = Overrides ().find (std::make_tuple (resModule, resID, index));
        if (found != Overrides ().end ()) {
            *string = found->second;
            return true;
        }
    }
    const Host::ResourceFile* file = Host::FindResourceModule (resModule);
    if (file == nullptr)
        return false;
    const auto list = file->stringLists.find (resID);
    // Indexes count from 1: index 3 of a five-item list reads element 2, while 0, negatives and 6
    // fail with string untouched.
    if (list == file->stringLists.end () || index < 1 || static_cast<std::size_t> (index) > list->second.size ())
        return false;
    *string = GS::UniString (list->second[static_cast<std::size_t> (index - 1)].c_str (), CC_UTF8);
    return true;
}

namespace RS {

std::vector<std::string> GetMenuItems (GSResModule resModule, GSResID resID)
{
    const Host::ResourceFile* file = Host::FindResourceModule (resModule);
    if (file == nullptr)
        return {};
    const auto menu = file->menus.find (resID);
    // A missing menu and a missing module both answer an empty list, so callers cannot tell them
    // apart.
    return menu == file->menus.end () ? std::vector<std::string> () : menu->second;
}

std::string GetFrame (GSResModule resModule, const char* kind, GSResID resID)
{
    const Host::ResourceFile* file = Host::FindResourceModule (resModule);
    if (file == nullptr || kind == nullptr)
        return {};
    // Frames are grouped by kind first, then by ID.
    const auto frames = file->frames.find (kind);
    if (frames == file->frames.end ())
        return {};
    const auto frame = frames->second.find (resID);
    return frame == frames->second.end () ? std::string () : frame->second;
}

}  // namespace RS

namespace StandIn {
void SetResourceString (GSResModule module, GSResID resID, GS::Int32 index, const GS::UniString& text)
{
    std::lock_guard<std::mutex> lock (OverridesMutex ());
    // A later text for the same key replaces the earlier one; nothing here removes overrides.
    Overrides ()[std::make_tuple (module, resID, index)] = text;
}
}  // namespace StandIn
