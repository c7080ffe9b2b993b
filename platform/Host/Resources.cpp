/*
 * Turns resource files' JSON text into ResourceFile records and keeps each opened one as a
 * numbered module in a process-wide map. ParseResourceFile runs the nesting-bounded parse, checks
 * each section and turns every member name into a short id. OpenResourceFile reads and parses the
 * file outside the lock, then files it under the next number. FindResourceModule looks a number up
 * under the same mutex.
 */
#include "Resources.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "BoundedJson.hpp"

namespace Host {

namespace {

// Guards Modules (); both accesses to the map below hold it.
std::mutex& ModulesMutex ()
{
    static std::mutex m;
    return m;
}

std::map<GSResModule, std::unique_ptr<ResourceFile>>& Modules ()
{
    // Each ResourceFile sits behind a unique_ptr, so the address FindResourceModule hands out
    // stays put when later modules are added.
    static std::map<GSResModule, std::unique_ptr<ResourceFile>> modules;
    return modules;
}

GSResID IdOf (const rapidjson::Value& name, const std::string& path)
{
    const std::string text (name.GetString (), name.GetStringLength ());
    try {
        std::size_t used = 0;
        // The whole name must be a number within a short's range. "12" gives 12, while "12a" stops
        // at used 2 of 3 and "40000" is out of range; both end in the throw below, as does a name
        // stoi rejects.
        const int id = std::stoi (text, &used);
        if (used == text.size () && id >= -32768 && id <= 32767)
            return static_cast<GSResID> (id);
    } catch (const std::exception&) {}
    throw std::runtime_error (path + ": resource id \"" + text + "\" is not a number");
}

std::vector<std::string> Texts (const rapidjson::Value& list, const std::string& path)
{
    if (!list.IsArray ())
        throw std::runtime_error (path + ": a string list or menu is not an array");
    std::vector<std::string> texts;
    for (const auto& item : list.GetArray ()) {
        if (!item.IsString ())
            throw std::runtime_error (path + ": a string list or menu holds a non-text item");
        texts.emplace_back (item.GetString (), item.GetStringLength ());
    }
    return texts;
}

}  // namespace

ResourceFile ParseResourceFile (const std::string& text, const std::string& path)
{
    rapidjson::Document doc;
    std::string error;
    if (!ParseBoundedJson (text, MaxResourceNesting, &doc, &error))
        throw std::runtime_error (path + ": " + error);
    if (!doc.IsObject ())
        throw std::runtime_error (path + " is not a resource file (a JSON object)");

    ResourceFile file;
    if (doc.HasMember ("MDID")) {
        const auto& mdid = doc["MDID"];
        if (!mdid.IsArray () || mdid.Size () != 2 || !mdid[0].IsUint () || !mdid[1].IsUint ())
            throw std::runtime_error (path + ": MDID must be [developer id, local id]");
        file.moduleId.developerID = mdid[0].GetUint ();
        file.moduleId.localID = mdid[1].GetUint ();
    }
    // A missing section is skipped, but one that is there must be an object of string arrays. A
    // later entry with the same id, such as "1" after "01", replaces the earlier one.
    for (const char* kind : {"STR#", "MENU"}) {
        if (!doc.HasMember (kind))
            continue;
        if (!doc[kind].IsObject ())
            throw std::runtime_error (path + ": " + kind + " is not an object");
        auto& target = std::string (kind) == "STR#" ? file.stringLists : file.menus;
        for (const auto& entry : doc[kind].GetObject ())
            target[IdOf (entry.name, path)] = Texts (entry.value, path);
    }
    // Unlike the two above, a palette or dialog section that is not an object is skipped without
    // error. Each entry's value is kept as compact JSON text, whatever its shape.
    for (const char* kind : {"PALETTE", "DIALOG"}) {
        if (!doc.HasMember (kind) || !doc[kind].IsObject ())
            continue;
        for (const auto& entry : doc[kind].GetObject ()) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
            entry.value.Accept (writer);  // recursive, but the nesting is bounded
            file.frames[kind][IdOf (entry.name, path)] = buffer.GetString ();
        }
    }
    return file;
}

GSResModule OpenResourceFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    if (!in)
        throw std::runtime_error ("cannot read the resource file " + path);
    std::stringstream content;
    content << in.rdbuf ();
    auto file = std::make_unique<ResourceFile> (ParseResourceFile (content.str (), path));

    std::lock_guard<std::mutex> lock (ModulesMutex ());
    // Numbers run 1, 2, 3 in opening order while the map only grows. The file was parsed before
    // the lock, so a slow parse holds up no other caller.
    const GSResModule module = static_cast<GSResModule> (Modules ().size () + 1);
    Modules ()[module] = std::move (file);
    return module;
}

const ResourceFile* FindResourceModule (GSResModule module)
{
    std::lock_guard<std::mutex> lock (ModulesMutex ());
    const auto found = Modules ().find (module);
    return found == Modules ().end () ? nullptr : found->second.get ();
}

}  // namespace Host
