// The add-on's browser windows, by the identifier that every window operation is keyed by.
#ifndef VELMORA_QVWEBENGINE_PALETTEIDENTIFIERS_HPP
#define VELMORA_QVWEBENGINE_PALETTEIDENTIFIERS_HPP

#include <cstdint>

namespace velmora {
namespace qvWebEngine {

enum class PaletteIdentifiers : std::int32_t {
    Issues = 1,                // issue-list palette
    CreateIssue = 2,           // create-issue dialog
    EditIssue = 3,             // edit-issue dialog
    Viewpoints = 4,            // viewpoints palette
    Reserved = 5,              // no window
    MultiEditIssue = 6,        // dialog for editing several issues
    Export = 7,                // export dialog
    CreateIssueFromViews = 8,  // dialog for creating issues from views
    ExportOverview = 9,        // export overview dialog
};

}  // namespace qvWebEngine
}  // namespace velmora

#endif
