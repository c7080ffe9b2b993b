// Snapshots of the current view: the host saves the window as a TIFF picture in its snapshot
// folder, which is read back, deleted and converted to PNG by the host.
#ifndef PNGIMAGEGENERATOR_HPP
#define PNGIMAGEGENERATOR_HPP

#include "ACAPinc.h"
#include "BM.hpp"
#include "Location.hpp"

class PngImageGenerator {
public:
    // The one generator, made on first use.
    static PngImageGenerator& getInstance ();

    // PNG bytes of the current view in a new handle that the caller owns; null when the host does
    // not save the picture. A later step that fails throws GS::GSException with its own text;
    // the temporary file is gone on every path.
    GSHandle ExportCurrentImageAsPng (const API_SavePars_Picture* pictureSettings);

    PngImageGenerator (const PngImageGenerator&) = delete;
    PngImageGenerator& operator= (const PngImageGenerator&) = delete;

private:
    PngImageGenerator ();

    IO::Location snapshotFolder;
};

// The snapshot of one capture; the handle it makes passes to its caller.
class ViewpointImageExtractor {
public:
    ViewpointImageExtractor () = default;

    void CreateViewpointImage ();
    void GetSnapshot ();
    // The PNG bytes, or null when no picture was made; the extractor never releases them.
    GSHandle getImageHandle () const { return imageHandle; }

private:
    GSHandle imageHandle = nullptr;
};

#endif
