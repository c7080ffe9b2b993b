// The host side of the export functions (Functions/Exports.def): saving the current window as a
// picture, converting pictures, the IFC export translators and saving as IFC.
#include <cstring>
#include <fstream>

#include <sys/stat.h>

#include "HostFunctions.hpp"
#include "IfcExport.hpp"
#include "ModelRender.hpp"
#include "HostState.hpp"
#include "LayoutElements.hpp"
#include "ModelState.hpp"
#include "PictureCodec.hpp"

namespace Host {

// Saves the current window as a TIFF picture. After the journalled entry check and the parameter
// checks, the save is added to pictureSaves before saveBehaviour is looked at. So a save is listed
// even when nothing, a folder or a non-picture file is written at the path. Only Normal renders
// the window and writes a real TIFF.
GSErrCode ACAPI_ProjectOperation_Save (const API_FileSavePars* file, const API_SavePars_Picture* picture)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProjectOperation_Save"); err != NoError)
        return err;
    if (file == nullptr || file->file == nullptr || file->file->IsEmpty () || file->fileTypeID != APIFType_TIFFFile ||
        picture == nullptr)
        return APIERR_BADPARS;
    const std::string& path = file->file->ToNativePath ();
    Host::Model ().pictureSaves.push_back ({path, *picture});
    switch (Host::Model ().saveBehaviour) {
    case StandIn::Model::SaveBehaviour::WriteNothing:
        return NoError;
    case StandIn::Model::SaveBehaviour::WriteFolder:
        // mkdir answers APIERR_GENERAL when anything already exists at the path or a parent folder
        // is missing.
        return mkdir (path.c_str (), 0700) == 0 ? NoError : APIERR_GENERAL;
    case StandIn::Model::SaveBehaviour::WriteGarbage: {
        std::ofstream out (path, std::ios::binary);
        out << "not a picture";
        // The stream tests false if opening the file or writing the text failed.
        return out ? NoError : APIERR_GENERAL;
    }
    case StandIn::Model::SaveBehaviour::Normal:
        break;
    }
    const StandIn::Model::Picture rendered = Host::RenderCurrentWindow (Host::Model ());
    return Host::WriteTiffFile (path, rendered) ? NoError : APIERR_GENERAL;
}

// Unlike the TIFF save, which is listed before anything is written, a PDF save is recorded in
// pdfSaves (with the current database) only after SaveCurrentLayoutPdf succeeds.
GSErrCode ACAPI_ProjectOperation_Save (const API_FileSavePars* file, const API_SavePars_Pdf* pdf)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProjectOperation_Save", "PDF"); err != NoError)
        return err;
    if (file == nullptr || file->file == nullptr || file->file->IsEmpty () || file->fileTypeID != APIFType_PdfFile ||
        pdf == nullptr)
        return APIERR_BADPARS;
    const std::string& path = file->file->ToNativePath ();
    const GSErrCode err = Host::SaveCurrentLayoutPdf (path, *pdf);
    if (err == NoError)
        Host::Model ().pdfSaves.push_back ({path, Host::Model ().currentDatabase});
    return err;
}

// innerReference is the translator's 1-based position in ifcTranslators. With the default list,
// "General Export" gets 1 and "Reference View Export" gets 2. The output is cleared first, so a
// reused array holds only the host's list.
GSErrCode ACAPI_IFC_GetIFCExportTranslatorsList (GS::Array<API_IFCTranslatorIdentifier>& translators)
{
    if (const GSErrCode err = EnterCall ("ACAPI_IFC_GetIFCExportTranslatorsList"); err != NoError)
        return err;
    translators.Clear ();
    GS::Int32 number = 0;
    for (const std::string& name : Host::Model ().ifcTranslators) {
        API_IFCTranslatorIdentifier translator;
        translator.name = GS::UniString (name.c_str (), CC_UTF8);
        translator.innerReference = ++number;
        translators.Push (translator);
    }
    return NoError;
}

GSErrCode ACAPI_ProjectOperation_Save (const API_FileSavePars* file, const API_SavePars_Ifc* ifc,
                                       const API_IFCRelationshipData*)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProjectOperation_Save", "IFC"); err != NoError)
        return err;
    if (file == nullptr || file->file == nullptr || file->file->IsEmpty () || file->fileTypeID != APIFType_IfcFile ||
        ifc == nullptr)
        return APIERR_BADPARS;
    // The translator must be one of the host's, by its number and name.
    const auto& translators = Host::Model ().ifcTranslators;
    const GS::Int32 number = ifc->translatorIdentifier.innerReference;
    // Both the number and the name must match. Number 2 with "Reference View Export" passes.
    // Number 2 with "General Export", or 0, or 3 answers APIERR_BADPARS. The range test also keeps
    // the index inside the vector.
    if (number < 1 || static_cast<std::size_t> (number) > translators.size () ||
        translators[static_cast<std::size_t> (number - 1)] != ifc->translatorIdentifier.name.ToUtf8 ())
        return APIERR_BADPARS;
    std::vector<Host::Slot> elements;
    // IfcSubsetElements refuses any subset other than shown-in-current-window and entire model.
    if (!Host::IfcSubsetElements (Host::Model (), ifc->subSet, &elements))
        return APIERR_BADPARS;
    StandIn::Model::IfcSave save {
        file->file->ToNativePath (), translators[static_cast<std::size_t> (number - 1)], ifc->subSet, {}};
    // The save is recorded even when writing fails, but its globalIds are filled only after a
    // successful write, so a failed save keeps an empty id list.
    const bool written = Host::WriteIfcFile (save.path, Host::Model (), elements);
    if (written)
        for (const Host::Slot slot : elements)
            save.globalIds.push_back (Host::IfcGuidText (Host::Model ().elements.At (slot).ifcId));
    Host::Model ().ifcSaves.push_back (std::move (save));
    return written ? NoError : APIERR_GENERAL;
}

// Journalled with CallThread::Any, so unlike the saves it may be called from any thread. Only the
// exact pair image/tiff to image/png is accepted.
GSErrCode ACAPI_Conversion_ConvertMimePicture (API_MimePicture* picture)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Conversion_ConvertMimePicture", "", CallThread::Any); err != NoError)
        return err;
    if (picture == nullptr || picture->sourceHandle == nullptr || picture->sourceMimeType != "image/tiff" ||
        picture->targetMimeType != "image/png")
        return APIERR_BADPARS;
    StandIn::Model::Picture pixels;
    // The TIFF's byte count is the source handle's size.
    if (!Host::DecodeTiff (*picture->sourceHandle, static_cast<std::size_t> (BMGetHandleSize (picture->sourceHandle)),
                           &pixels))
        return APIERR_GENERAL;
    std::vector<std::uint8_t> png;
    if (!Host::EncodePng (pixels, &png))
        return APIERR_GENERAL;
    // On allocation failure the answer is ErrMemoryFull and targetHandle is left as it was. On
    // success the new handle is handed out through targetHandle and no reference to it is kept
    // here.
    GSHandle target = BMAllocateHandle (static_cast<GSSize> (png.size ()), 0, 0);
    if (target == nullptr)
        return ErrMemoryFull;
    std::memcpy (*target, png.data (), png.size ());
    picture->targetHandle = target;
    return NoError;
}

}  // namespace Host
