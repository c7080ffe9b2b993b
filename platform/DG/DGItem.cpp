/*
 * Keeps each item in its owner panel's item list for the item's whole lifetime, and journals every
 * change to its visibility, size or position under a resource-id/item-id label.
 */
#include "DGItem.hpp"

#include <algorithm>

#include "Windows.hpp"

namespace DG {

Item::Item (const Panel& owner, short id) : ownerPanel (owner), ownId (id)
{
    // The panel's item list is mutable and Item is its friend, which is why a const panel
    // reference is enough to register here.
    ownerPanel.items.push_back (this);
}

Item::~Item ()
{
    auto& items = ownerPanel.items;
    // Removes every entry equal to this, so a destroyed item leaves no dangling pointer in the
    // panel's list.
    items.erase (std::remove (items.begin (), items.end (), this), items.end ());
}

std::string Item::Label () const
{
    // For panel resource 300 and item 4 the label is 300/4.
    return std::to_string (ownerPanel.GetResourceId ()) + "/" + std::to_string (ownId);
}

void Item::Journal (const std::string& entry) const
{
    StandIn::JournalWindowCall ("Item " + Label () + ": " + entry);
}

void Item::Show ()
{
    Journal ("Show");
    visible = true;
}

void Item::Hide ()
{
    Journal ("Hide");
    visible = false;
}

void Item::SetSize (short newWidth, short newHeight)
{
    Journal ("SetSize " + std::to_string (newWidth) + "x" + std::to_string (newHeight));
    width = newWidth;
    height = newHeight;
}

void Item::Resize (short dh, short dv)
{
    Journal ("Resize " + std::to_string (dh) + " " + std::to_string (dv));
    // The sum is computed as int and narrowed back to short, so a result outside the short range
    // does not keep its value.
    width = static_cast<short> (width + dh);
    height = static_cast<short> (height + dv);
}

void Item::Move (short dh, short dv)
{
    Journal ("Move " + std::to_string (dh) + " " + std::to_string (dv));
    x = static_cast<short> (x + dh);
    y = static_cast<short> (y + dv);
}

}  // namespace DG
