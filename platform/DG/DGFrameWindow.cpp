/*
 * Reads the frame window's scale factor and work area from the shared host model, and counts each
 * foreground request in that model while journaling it. The frame window and the application are
 * function-local statics, made on first use and shared by every caller.
 */
#include "DGFrameWindow.hpp"

#include "../Host/ModelState.hpp"
#include "Windows.hpp"

namespace DG {

double FrameWindow::GetScaleFactor () const
{
    return Host::Model ().frameScaleFactor;
}

NativeRect FrameWindow::GetWorkAreaRect (bool logicalUnits) const
{
    const Modeler::Rect& area = Host::Model ().workArea;
    // Pixels are the logical work area times the scale factor: with a factor of 2, a left edge of
    // 100 becomes 200.
    const double k = logicalUnits ? 1.0 : Host::Model ().frameScaleFactor;
    return NativeRect {area.left * k, area.top * k, area.right * k, area.bottom * k};
}

void FrameWindow::BringToForeground ()
{
    ++Host::Model ().foregroundCount;
    StandIn::JournalWindowCall ("FrameWindow: BringToForeground");
}

FrameWindow& Application::GetFrameWindow ()
{
    static FrameWindow frame;
    return frame;
}

Application& GetApplication ()
{
    static Application application;
    return application;
}

}  // namespace DG
