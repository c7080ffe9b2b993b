// Saving the current layout as PDF: one page of the layout's size, the layout's name at its top and
// each drawing as a framed area at its place, turned by its angle, with its name inside (cairo).
#include <cmath>

#include <cairo-pdf.h>
#include <cairo.h>

#include "LayoutElements.hpp"
#include "ModelState.hpp"

namespace Host {

namespace {

constexpr double PointsPerMillimetre = 72.0 / 25.4;

// A drawing's frame on the sheet, millimetres: a fixed area scaled by its enlargement.
constexpr double DrawingFrameWidth = 120.0;
constexpr double DrawingFrameHeight = 80.0;

void DrawDrawing (cairo_t* cr, const DrawingRecord& drawing, double sheetHeight)
{
    const double size = std::isfinite (drawing.drawing.magnification) && drawing.drawing.magnification > 0.0
                            ? std::fmin (drawing.drawing.magnification, 4.0)
                            : 1.0;
    cairo_save (cr);
    // Layout coordinates run up from the bottom-left corner in metres; the page runs down.
    cairo_translate (cr, drawing.drawing.pos.x * 1000.0, sheetHeight - drawing.drawing.pos.y * 1000.0);
    if (std::isfinite (drawing.drawing.angle))
        cairo_rotate (cr, -drawing.drawing.angle);
    const double w = DrawingFrameWidth * size;
    const double h = DrawingFrameHeight * size;
    cairo_rectangle (cr, -w / 2.0, -h / 2.0, w, h);
    cairo_set_line_width (cr, 0.5);
    cairo_stroke (cr);
    cairo_set_font_size (cr, 6.0);
    cairo_move_to (cr, -w / 2.0 + 3.0, h / 2.0 - 3.0);
    cairo_show_text (cr, drawing.drawing.name);
    cairo_restore (cr);
}

}  // namespace

GSErrCode SaveCurrentLayoutPdf (const std::string& path, const API_SavePars_Pdf& pars)
{
    const auto& model = Model ();
    if (model.currentWindow != APIWind_LayoutID)
        return APIERR_BADWINDOW;
    const LayoutRecord* layout = model.FindLayout (model.currentDatabase);
    if (layout == nullptr)
        return APIERR_BADWINDOW;
    const double width = pars.sizeX > 0.0 ? pars.sizeX : layout->width;
    const double height = pars.sizeY > 0.0 ? pars.sizeY : layout->height;
    cairo_surface_t* surface =
        cairo_pdf_surface_create (path.c_str (), width * PointsPerMillimetre, height * PointsPerMillimetre);
    if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy (surface);
        return APIERR_GENERAL;
    }
    cairo_t* cr = cairo_create (surface);
    cairo_scale (cr, PointsPerMillimetre, PointsPerMillimetre);  // millimetres from here on
    cairo_set_source_rgb (cr, 0.0, 0.0, 0.0);
    cairo_select_font_face (cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_rectangle (cr, 5.0, 5.0, width - 10.0, height - 10.0);
    cairo_set_line_width (cr, 0.7);
    cairo_stroke (cr);
    cairo_set_font_size (cr, 8.0);
    cairo_move_to (cr, 10.0, 14.0);
    cairo_show_text (cr, layout->name.c_str ());
    for (const DrawingRecord& drawing : model.drawings) {
        if (drawing.layout == layout->database)
            DrawDrawing (cr, drawing, height);
    }
    cairo_show_page (cr);
    cairo_destroy (cr);
    cairo_surface_finish (surface);
    const cairo_status_t status = cairo_surface_status (surface);
    cairo_surface_destroy (surface);
    return status == CAIRO_STATUS_SUCCESS ? NoError : APIERR_GENERAL;
}

}  // namespace Host
