// Items of a panel: position, size and visibility.
#ifndef DG_ITEM_HPP
#define DG_ITEM_HPP

#include <string>

#include "DGPanel.hpp"

namespace DG {

// A control that is listed by its panel from construction to destruction; copying is deleted
// because the panel's list holds this exact address.
class Item {
public:
    Item (const Panel& panel, short itemId);
    virtual ~Item ();
    Item (const Item&) = delete;
    Item& operator= (const Item&) = delete;

    void Show ();
    void Hide ();
    bool IsVisible () const { return visible; }
    void SetSize (short width, short height);
    void Resize (short dh, short dv);
    void Move (short dh, short dv);
    short GetWidth () const { return width; }
    short GetHeight () const { return height; }
    short GetX () const { return x; }
    short GetY () const { return y; }
    short GetId () const { return ownId; }
    const Panel& GetPanel () const { return ownerPanel; }

protected:
    std::string Label () const;

private:
    void Journal (const std::string& entry) const;

    // Held by reference and used again in the destructor, so the panel must outlive every item
    // made on it.
    const Panel& ownerPanel;
    short ownId;
    // A new item starts visible at the origin with zero size until Move, SetSize or Resize change
    // it.
    bool visible = true;
    short x = 0;
    short y = 0;
    short width = 0;
    short height = 0;
};

class Button : public Item {
public:
    using Item::Item;
};

}  // namespace DG

#endif
