// Test-facing access to the exports area of the stand-in host's model: what saving a picture does
// and the pictures saved; the IFC export translators and the IFC saves.
#ifndef STANDIN_MODEL_EXPORTS_HPP
#define STANDIN_MODEL_EXPORTS_HPP

#include <string>
#include <vector>

#include "APIModelDefs.h"

namespace StandIn::Model {

// What a picture save (ACAPI_ProjectOperation_Save with file type 18) does.
enum class SaveBehaviour {
    Normal,        // writes the TIFF
    WriteNothing,  // reports success, writes nothing
    WriteFolder,   // reports success, makes a folder where the file should be
    WriteGarbage   // reports success, writes bytes that are no TIFF
};
void SetSaveBehaviour (SaveBehaviour behaviour);

// The picture saves asked for since the last Reset: the file and the picture settings.
struct PictureSave {
    std::string path;
    API_SavePars_Picture settings;
};
std::vector<PictureSave> PictureSaves ();

// The IFC export translators the host offers, by name, in order (after Reset: "General Export",
// "Reference View Export").
void SetIfcTranslators (const std::vector<std::string>& names);
// The IFC saves asked for since the last Reset (failed ones too): the file, the translator's
// name, the element subset, and the IFC GlobalIds of the products written (empty when the save
// failed).
struct IfcSave {
    std::string path;
    std::string translator;
    GS::Int32 subSet = 0;
    std::vector<std::string> globalIds;
};
std::vector<IfcSave> IfcSaves ();

}  // namespace StandIn::Model

#endif
