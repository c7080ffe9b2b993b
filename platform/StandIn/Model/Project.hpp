// Test-facing access to the project area of the stand-in host's model: stories, the geolocation,
// the project's file, and opening and closing project files.
#ifndef STANDIN_MODEL_PROJECT_HPP
#define STANDIN_MODEL_PROJECT_HPP

#include <string>

#include "Geometry.hpp"

namespace StandIn::Model {

void AddStory (short index, double level, const char* name = "");
void SetCurrentStory (short index);

// The geolocation: the north angle (pi/2: not turned) and the survey point.
void SetGeoLocation (double north, const Geometry::Coord3D& surveyPoint);

// The open project's file; team true for a shared project's location. Empty: never saved.
void SetProjectLocation (const std::string& path, bool team = false);

// Opens a project file: the model becomes the file's, with the file as the project's location,
// and the host's project events fire (the open project's close first, then the open). False with
// a message naming the file and the place in it when the file is no project; the model and the
// open project then stay as they were.
bool OpenProject (const std::string& path, std::string* error = nullptr);
// Saves the model as a project file at path (replacing the file in one step), which becomes the
// project's location; OpenProject of it gives the same model. False with a message when the file
// cannot be written.
bool SaveProject (const std::string& path, std::string* error = nullptr);
// Closes the project opened from a file: its close event fires and the model becomes an empty one.
// False when no project is open.
bool CloseProject ();
bool ProjectOpen ();

}  // namespace StandIn::Model

#endif
