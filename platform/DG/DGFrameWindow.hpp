// The host application's main frame window: its scale factor, its work area and bringing it to
// the front.
#ifndef DG_FRAMEWINDOW_HPP
#define DG_FRAMEWINDOW_HPP

namespace DG {

struct NativeRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    double GetLeft () const { return left; }
    double GetTop () const { return top; }
    double GetRight () const { return right; }
    double GetBottom () const { return bottom; }
};

class FrameWindow {
public:
    double GetScaleFactor () const;
    // The area available to windows, in logical units when asked, else in pixels.
    NativeRect GetWorkAreaRect (bool logicalUnits) const;
    void BringToForeground ();
};

class Application {
public:
    FrameWindow& GetFrameWindow ();
};

// The running host application.
Application& GetApplication ();

}  // namespace DG

#endif
