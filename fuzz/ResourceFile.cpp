// The stand-in's resource files (read when an add-on is attached): any text is either refused with
// a message naming the file, or read as string lists, menus and window frames whose JSON text
// reads back within the nesting bound.
#include <stdexcept>
#include <string>

#include <rapidjson/document.h>

#include "FuzzInput.hpp"
#include "Host/BoundedJson.hpp"
#include "Host/Resources.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string path = "AddOn.rsrc.json";
    Host::ResourceFile file;
    try {
        file = Host::ParseResourceFile (fuzz::Bytes (data, size), path);
    } catch (const std::runtime_error& e) {
        fuzz::Require (std::string (e.what ()).rfind (path, 0) == 0, "a refused file is named");
        return 0;
    }
    for (const auto& kind : file.frames) {
        fuzz::Require (kind.first == "PALETTE" || kind.first == "DIALOG", "frames are palettes' and dialogs'");
        for (const auto& frame : kind.second) {
            rapidjson::Document doc;
            std::string error;
            fuzz::Require (Host::ParseBoundedJson (frame.second, Host::MaxResourceNesting, &doc, &error),
                           "a frame's text reads back as JSON within the bound");
        }
    }
    return 0;
}
