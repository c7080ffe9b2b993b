// The publish pages' page functions: the export page's lists and its start of a publication, the
// issue palette's polls, and the export overview's status lines.
#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "modelviews/srv_RawExporter_Web_Interactions.hpp"

namespace velmora {
namespace bridge {

namespace {

using services::RawExporterns::Web::WebInteractions;

// Listing turns a handler that takes no argument into a page function body. The page's argument is
// ignored, and whatever the handler returns is sent back as JSON through JsonResult, so it works
// for each return type R that JsonResult accepts.
template <typename R>
Body Listing (R (*handler) ())
{
    return [handler] (const GS::Ref<JS::Base>&) { return JsonResult (handler ()); };
}

Body TranslatorsBody (const CallbackContext&)
{
    return Listing (&WebInteractions::GetTranslators);
}

Body IfcViewsBody (const CallbackContext&)
{
    return Listing (&WebInteractions::GetIfcViewsToExport);
}

Body RevisionsBody (const CallbackContext&)
{
    return Listing (&WebInteractions::GetRevisions);
}

Body PdfViewsBody (const CallbackContext&)
{
    return Listing (&WebInteractions::GetPdfViewsToExport);
}

Body ModelNameBody (const CallbackContext&)
{
    return Listing (&WebInteractions::GetModelName);
}

Body CancelBody (const CallbackContext&)
{
    // The page's argument is ignored here as well. The page gets back, as a boolean, whether
    // CancelDialog succeeded.
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (WebInteractions::CancelDialog ()); };
}

Body PublishBody (const CallbackContext&)
{
    // WithText hands the page's text argument to Publish unchanged as the request. Only the
    // boolean outcome goes back to the page.
    return WithText ([] (const GS::UniString& request) { return BoolResult (WebInteractions::Publish (request)); });
}

Body ProgressBody (const CallbackContext&)
{
    // The progress goes back as plain text through TextResult, not as JSON like the lists.
    return [] (const GS::Ref<JS::Base>&) { return TextResult (WebInteractions::GetProgress ()); };
}

Body StatusBody (const CallbackContext&)
{
    return Listing (&WebInteractions::GetStatusReport);
}

}  // namespace

std::vector<CallbackRow> PublishingRows ()
{
    // Each row pairs the page function's number in the callback table with the function that
    // builds its body. Every builder here ignores its CallbackContext.
    return {{58, TranslatorsBody}, {59, IfcViewsBody}, {60, RevisionsBody}, {61, PdfViewsBody}, {62, ModelNameBody},
            {63, CancelBody},      {64, PublishBody},  {66, ProgressBody},  {67, StatusBody}};
}

}  // namespace bridge
}  // namespace velmora
