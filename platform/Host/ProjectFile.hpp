// The stand-in host's project file: a JSON document that describes a model (stories, elements
// with their IFC identifiers, the geolocation, the 3D window's camera). Reading checks everything
// and bounds the file's size, its nesting and its lists, so a bad file gives an error, never a
// half-read model.
#ifndef HOST_PROJECTFILE_HPP
#define HOST_PROJECTFILE_HPP

#include <cstddef>
#include <string>

#include "ModelState.hpp"

namespace Host {

struct ProjectFileLimits {
    std::size_t maxBytes = 16u << 20;
    unsigned maxDepth = 8;
    std::size_t maxElements = 200000;
    std::size_t maxStories = 256;
    std::size_t maxNavigatorItems = 100000;
};

// Reads the project text into a fresh model (the model's defaults where the file is silent).
// False with a message naming the place in the file when the text is no project.
bool ParseProject (const std::string& text, ModelState* model, std::string* error,
                   const ProjectFileLimits& limits = ProjectFileLimits ());

// Reads the project file at path; the message names the file.
bool ReadProjectFile (const std::string& path, ModelState* model, std::string* error,
                      const ProjectFileLimits& limits = ProjectFileLimits ());

// Bytes as lower-case hexadecimal digits, and a four-character code as its text.
std::string HexOf (const std::string& bytes);
std::string FourCharacters (GSType type);

}  // namespace Host

#endif
