// The stand-in's bookkeeping of live panels and running modal loops (not for the add-on).
#ifndef STANDIN_WINDOWSREGISTRY_HPP
#define STANDIN_WINDOWSREGISTRY_HPP

#include <functional>
#include <string>

namespace DG {
class Panel;
class ModalDialog;
}  // namespace DG

namespace StandIn {
namespace Internal {

void RegisterPanel (DG::Panel* panel);
void UnregisterPanel (DG::Panel* panel);
void PushModal (DG::ModalDialog* dialog);
void PopModal (DG::ModalDialog* dialog);

// One step of a modal loop: runs one user action or one main-thread task; false when none came.
bool RunOneModalLoopEvent ();
void RecordWindowFailure (const std::string& failure);

}  // namespace Internal
}  // namespace StandIn

#endif
