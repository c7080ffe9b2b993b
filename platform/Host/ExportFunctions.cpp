// The host side of the export functions (Functions/Exports.def): saving the current window as a
// picture and converting pictures.
#include <cstring>
#include <fstream>

#include <sys/stat.h>

#include "HostFunctions.hpp"
#include "ModelRender.hpp"
#include "HostState.hpp"
#include "LayoutElements.hpp"
#include "ModelState.hpp"
#include "PictureCodec.hpp"

namespace Host {

GSErrCode ACAPI_ProjectOperation_Save (const API_FileSavePars* file, const void* parsSpec)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProjectOperation_Save"); err != NoError)
        return err;
    if (file == nullptr || file->file == nullptr || file->file->IsEmpty () || parsSpec == nullptr)
        return APIERR_BADPARS;
    const std::string& path = file->file->ToNativePath ();
    if (file->fileTypeID == APIFType_PdfFile) {
        const GSErrCode err = Host::SaveCurrentLayoutPdf (path, *static_cast<const API_SavePars_Pdf*> (parsSpec));
        if (err == NoError)
            Host::Model ().pdfSaves.push_back ({path, Host::Model ().currentDatabase});
        return err;
    }
    if (file->fileTypeID != APIFType_TIFFFile)
        return APIERR_BADPARS;
    const auto* picture = static_cast<const API_SavePars_Picture*> (parsSpec);
    Host::Model ().pictureSaves.push_back ({path, *picture});
    switch (Host::Model ().saveBehaviour) {
    case StandIn::Model::SaveBehaviour::WriteNothing:
        return NoError;
    case StandIn::Model::SaveBehaviour::WriteFolder:
        return mkdir (path.c_str (), 0700) == 0 ? NoError : APIERR_GENERAL;
    case StandIn::Model::SaveBehaviour::WriteGarbage: {
        std::ofstream out (path, std::ios::binary);
        out << "not a picture";
        return out ? NoError : APIERR_GENERAL;
    }
    case StandIn::Model::SaveBehaviour::Normal:
        break;
    }
    const StandIn::Model::Picture rendered = Host::RenderCurrentWindow (Host::Model ());
    return Host::WriteTiffFile (path, rendered) ? NoError : APIERR_GENERAL;
}

GSErrCode ACAPI_Conversion_ConvertMimePicture (API_MimePicture* picture)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Conversion_ConvertMimePicture", "", CallThread::Any); err != NoError)
        return err;
    if (picture == nullptr || picture->sourceHandle == nullptr || picture->sourceMimeType != "image/tiff" ||
        picture->targetMimeType != "image/png")
        return APIERR_BADPARS;
    StandIn::Model::Picture pixels;
    if (!Host::DecodeTiff (*picture->sourceHandle, static_cast<std::size_t> (BMGetHandleSize (picture->sourceHandle)),
                           &pixels))
        return APIERR_GENERAL;
    std::vector<std::uint8_t> png;
    if (!Host::EncodePng (pixels, &png))
        return APIERR_GENERAL;
    GSHandle target = BMAllocateHandle (static_cast<GSSize> (png.size ()), 0, 0);
    if (target == nullptr)
        return ErrMemoryFull;
    std::memcpy (*target, png.data (), png.size ());
    picture->targetHandle = target;
    return NoError;
}

}  // namespace Host
