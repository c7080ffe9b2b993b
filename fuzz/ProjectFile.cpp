// The stand-in host's project-file reader: any text is read without a crash; a text that is no
// project is refused with a message and leaves the model as it was; a project that is read gives a
// model that holds together (every element on a story of the project, boxes the right way up,
// within the limits, each element found by its GUID and its IFC identifier) and that a save keeps:
// written, read again and written again, it gives the same model.
#include <cstring>
#include <string>

#include "FuzzInput.hpp"
#include "Host/ProjectFile.hpp"
#include "Host/ProjectFileWrite.hpp"

namespace {

// Small limits, so that the fuzzer reaches every bound with short inputs.
Host::ProjectFileLimits SmallLimits ()
{
    Host::ProjectFileLimits limits;
    limits.maxBytes = 1u << 16;
    limits.maxDepth = 8;
    limits.maxElements = 64;
    limits.maxStories = 8;
    limits.maxNavigatorItems = 32;
    return limits;
}

bool HasStory (const Host::ModelState& model, short index)
{
    if (model.stories.empty ())
        return index == 0;
    for (const API_StoryType& story : model.stories) {
        if (story.index == index)
            return true;
    }
    return false;
}

void CheckModel (const Host::ModelState& model, const Host::ProjectFileLimits& limits)
{
    fuzz::Require (model.stories.size () <= limits.maxStories, "stories within the limit");
    fuzz::Require (model.elements.Size () <= limits.maxElements, "elements within the limit");
    for (std::size_t i = 1; i < model.stories.size (); ++i)
        fuzz::Require (model.stories[i - 1].index < model.stories[i].index, "stories in ascending order, once each");
    fuzz::Require (HasStory (model, model.currentStory), "the current story is a story of the project");
    std::size_t indexed = 0;
    for (const auto& entry : model.elements.ByType ())
        indexed += entry.second.size ();
    fuzz::Require (indexed == model.elements.Size (), "every element is listed under its type once");
    for (const Host::ModelElement& element : model.elements.Slots ()) {
        fuzz::Require (element.live, "a project read has no deleted elements");
        fuzz::Require (model.elements.Get (element.guid) == &element, "every element is found by its GUID");
        fuzz::Require (HasStory (model, element.story), "every element lies on a story of the project");
        fuzz::Require (element.boxMin.x <= element.boxMax.x && element.boxMin.y <= element.boxMax.y &&
                           element.boxMin.z <= element.boxMax.z,
                       "every box is the right way up");
        bool found = false;
        const Host::ModelElements::IfcMatch match = model.elements.FirstWithIfcId (element.ifcId);
        for (Host::Slot slot = match.slot; slot != Host::NoSlot && !found;
             slot = match.more ? model.elements.At (slot).nextWithIfcId : Host::NoSlot)
            found = model.elements.At (slot).guid == element.guid;
        fuzz::Require (found, "every element is found by its IFC identifier");
    }
    const Host::Navigator& navigator = model.navigator;
    fuzz::Require (navigator.Count () <= 3 + limits.maxNavigatorItems, "navigator items within the limit");
    for (std::size_t i = 0; i < navigator.Count (); ++i) {
        const Host::NavigatorEntry& entry = navigator.At (i);
        fuzz::Require (navigator.Find (entry.item.guid) == &entry, "every navigator item is found by its GUID");
        fuzz::Require (entry.parent <= i, "a navigator item's parent comes before it (no cycles)");
        fuzz::Require (navigator.At (entry.parent).item.mapId == entry.item.mapId, "parent and child share a map");
        for (const std::size_t child : entry.children)
            fuzz::Require (child > i && navigator.At (child).parent == i, "children know their parent");
    }
}

// Whether two NUL-ended names are the same in every byte of their fields, past their first NUL
// too.
template <std::size_t Size>
bool SameField (const char (&a)[Size], const char (&b)[Size])
{
    return std::memcmp (a, b, Size) == 0;
}

// The model as a save keeps it: the text written reads again, to a model that writes the same text.
// That text shows every value of the model but what lies past the first NUL of a name kept as a
// NUL-ended field (a story's, a drawing's), which the writer cannot see: those fields are compared
// whole, so that a name the reader took but the model cut (at a \u0000) shows too.
void CheckRoundTrip (const Host::ModelState& model)
{
    std::string written;
    std::string why;
    fuzz::Require (Host::WriteProject (model, &written, &why), "a project read can be written");
    Host::ModelState reread;
    fuzz::Require (Host::ParseProject (written, &reread, &why), "a project written reads again");
    std::string rewritten;
    fuzz::Require (Host::WriteProject (reread, &rewritten, &why), "a project read again can be written");
    fuzz::Require (written == rewritten, "a project read again writes the text it was read from");
    fuzz::Require (model.stories.size () == reread.stories.size (), "the stories read again are the stories");
    for (std::size_t i = 0; i < model.stories.size (); ++i)
        fuzz::Require (SameField (model.stories[i].uName, reread.stories[i].uName),
                       "a story's name read again is the name read");
    fuzz::Require (model.drawings.size () == reread.drawings.size (), "the drawings read again are the drawings");
    for (std::size_t i = 0; i < model.drawings.size (); ++i)
        fuzz::Require (SameField (model.drawings[i].drawing.name, reread.drawings[i].drawing.name),
                       "a drawing's name read again is the name read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const Host::ProjectFileLimits limits = SmallLimits ();
    Host::ModelState model;
    model.projectPath = "the model before";
    std::string error;
    if (!Host::ParseProject (fuzz::Bytes (data, size), &model, &error, limits)) {
        fuzz::Require (!error.empty (), "a refused project says why");
        fuzz::Require (model.projectPath == "the model before", "a refused project leaves the model as it was");
        return 0;
    }
    fuzz::Require (error.empty (), "a project read says nothing");
    CheckModel (model, limits);
    CheckRoundTrip (model);
    return 0;
}
