/*
 * Opens a navigator item's view by passing the item's GUID, as UTF-8 text, to the host's
 * go-to-view call.
 */
#include "modelviews/ext_NavigatorView.hpp"

namespace velmora {
namespace extensions {

bool NavigatorView::LoadView (API_NavigatorItem item)
{
    const GS::UniString guidText = APIGuidToString (item.guid);
    return ACAPI_View_GoToView (guidText.ToCStr (CC_UTF8)) == NoError;
}

}  // namespace extensions
}  // namespace velmora
