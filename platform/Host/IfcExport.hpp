// Saving the model as IFC: an ISO 10303-21 file of the IFC4 schema holding the project, one site,
// one building, a storey per story and one product per element (its IFC GlobalId, a box as its
// shape) in its storey.
#ifndef HOST_IFCEXPORT_HPP
#define HOST_IFCEXPORT_HPP

#include <string>
#include <vector>

#include "ModelState.hpp"

namespace Host {

// The elements an IFC save of that subset writes: what the current window shows (the 3D window:
// the elements shown in 3D; any other window: all) or the entire model; in type, then creation
// order. False for a subset the host does not know.
bool IfcSubsetElements (const ModelState& model, GS::Int32 subSet, std::vector<Slot>* elements);

// The 22-character IFC text of a GUID.
std::string IfcGuidText (const API_Guid& guid);

// Writes the file; false when it cannot be written (nothing is left at path then).
bool WriteIfcFile (const std::string& path, const ModelState& model, const std::vector<Slot>& elements);

}  // namespace Host

#endif
