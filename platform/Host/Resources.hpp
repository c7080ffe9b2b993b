// The resource files the host has opened, one resource module each.
#ifndef HOST_RESOURCES_HPP
#define HOST_RESOURCES_HPP

#include <map>
#include <string>
#include <vector>

#include "APIdefs.h"

namespace Host {

struct ResourceFile {
    API_ModulID moduleId;
    std::map<GSResID, std::vector<std::string>> stringLists;
    std::map<GSResID, std::vector<std::string>> menus;
    std::map<std::string, std::map<GSResID, std::string>> frames;  // kind -> id -> JSON text
};

// How deep a resource file may nest its arrays and objects (window frames nest a few levels).
constexpr unsigned MaxResourceNesting = 16;

// Reads the text of a resource file (JSON: "MDID", "STR#", "MENU", "PALETTE", "DIALOG"). Throws
// std::runtime_error "<path>: <what>" when it is no resource file.
ResourceFile ParseResourceFile (const std::string& text, const std::string& path);
// Reads a resource file and opens it as a new resource module. Throws std::runtime_error naming the
// file when it cannot be read or parsed.
GSResModule OpenResourceFile (const std::string& path);
// The opened module; null when there is none.
const ResourceFile* FindResourceModule (GSResModule module);

}  // namespace Host

#endif
