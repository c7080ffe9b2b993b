// The host's panels (palettes and dialogs): title, client size, visibility, items and observers
// that get the panel events.
#ifndef DG_PANEL_HPP
#define DG_PANEL_HPP

#include <string>
#include <vector>

#include "Definitions.hpp"
#include "UniString.hpp"

using GSResModule = GS::Int32;  // a resource module; the add-on's own one comes from the host
using GSResID = short;

namespace DG {

class Panel;
class Item;

struct Point {
    short x = 0;
    short y = 0;
};

class PanelOpenEvent {
public:
    explicit PanelOpenEvent (Panel& panel) : source (&panel) {}
    Panel* GetSource () const { return source; }

private:
    Panel* source;
};

class PanelResizeEvent {
public:
    PanelResizeEvent (Panel& panel, short horizontal, short vertical) : source (&panel), dh (horizontal), dv (vertical)
    {}
    Panel* GetSource () const { return source; }
    short GetHorizontalChange () const { return dh; }
    short GetVerticalChange () const { return dv; }

private:
    Panel* source;
    short dh;
    short dv;
};

class PanelCloseRequestEvent {
public:
    explicit PanelCloseRequestEvent (Panel& panel) : source (&panel) {}
    Panel* GetSource () const { return source; }

private:
    Panel* source;
};

class PanelObserver {
public:
    virtual ~PanelObserver ();
    virtual void PanelOpened (const PanelOpenEvent&) {}
    virtual void PanelResizing (const PanelResizeEvent&, Point*) {}
    virtual void PanelResized (const PanelResizeEvent&) {}
    // accepted starts as the host's default: true for a modal dialog (the close box cancels it),
    // false for a palette (it stays as it is unless an observer accepts).
    virtual void PanelCloseRequested (const PanelCloseRequestEvent&, bool* /*accepted*/) {}
};

class Panel {
public:
    Panel (const Panel&) = delete;
    Panel& operator= (const Panel&) = delete;
    virtual ~Panel ();

    void Attach (PanelObserver& observer);
    void Detach (PanelObserver& observer);

    void SetTitle (const GS::UniString& title);
    GS::UniString GetTitle () const { return panelTitle; }

    // The client area; fixPoint 1 keeps the top-left corner where it is.
    void SetClientSize (short width, short height, short fixPoint = 1, bool keepOld = false);
    void SetMinClientSize (short width, short height);
    short GetClientWidth () const { return clientWidth; }
    short GetClientHeight () const { return clientHeight; }
    short GetMinClientWidth () const { return minWidth; }
    short GetMinClientHeight () const { return minHeight; }

    bool IsVisible () const { return panelVisible; }
    GSResID GetResourceId () const { return panelResourceId; }
    GSResModule GetResourceModule () const { return panelModule; }
    const std::vector<Item*>& GetItems () const { return items; }
    const std::string& GetKindName () const { return panelKind; }

    // The host's side: events from the user.
    void NotifyResize (short dh, short dv);
    bool NotifyCloseRequest ();

protected:
    Panel (const char* kindName, GSResModule resModule, GSResID resId);
    void NotifyOpened ();
    void Journal (const std::string& entry) const;
    // Windows belong to the main thread: journals the call, and from another thread journals it
    // as refused and answers false, so the caller leaves the panel as it was.
    bool JournalOnMainThread (const std::string& entry) const;
    virtual bool CloseBoxDefault () const { return false; }
    virtual void CloseBoxAccepted () {}  // what the host does with an accepted close request

    bool panelVisible = false;

private:
    friend class Item;
    std::string panelKind;
    GSResModule panelModule;
    GSResID panelResourceId;
    GS::UniString panelTitle;
    short clientWidth = 0;
    short clientHeight = 0;
    short minWidth = 0;
    short minHeight = 0;
    std::vector<PanelObserver*> observers;
    mutable std::vector<Item*> items;
};

class Dialog : public Panel {
public:
    void BeginMoveResizeItems ();
    void EndMoveResizeItems ();
    bool IsInMoveResize () const { return moveResizeDepth > 0; }
    // The dialog's id: given when it is made, from 1 up, never 0 (the id of no dialog).
    short GetId () const { return dialogId; }

protected:
    Dialog (const char* kindName, GSResModule resModule, GSResID resId);

private:
    int moveResizeDepth = 0;
    short dialogId;
};

// The live dialog with the id; null for 0 or an id no live dialog has.
Dialog* GetDialogFromId (short dialogId);

}  // namespace DG

#endif
