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

// Reads a resource file (JSON: "MDID", "STR#", "MENU", "PALETTE", "DIALOG") and opens it as a new
// resource module. Throws std::runtime_error naming the file when it cannot be read or parsed.
GSResModule OpenResourceFile (const std::string& path);
// The opened module; null when there is none.
const ResourceFile* FindResourceModule (GSResModule module);

}  // namespace Host

#endif
