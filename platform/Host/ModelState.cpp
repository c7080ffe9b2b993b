/*
 * Holds the one model for the process, created on first use, and the element and story helpers
 * that work on it.
 */
#include "ModelState.hpp"

namespace Host {

ModelState& Model ()
{
    static ModelState model;
    return model;
}

bool AddElement (ModelState& model, const ModelElement& element)
{
    return model.elements.Add (element);
}

bool HasStory (const ModelState& model, int index)
{
    // A model without stories accepts story 0 only.
    if (model.stories.empty ())
        return index == 0;
    for (const API_StoryType& story : model.stories)
        if (story.index == index)
            return true;
    return false;
}

}  // namespace Host
