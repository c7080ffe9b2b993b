// Test-facing access to the exports area of the stand-in host's model: what saving a picture does
// and the pictures saved.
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

}  // namespace StandIn::Model

#endif
