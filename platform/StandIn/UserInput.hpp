// Test-facing side of the host's questions to the user in the model: the points the user clicks.
// The user script of the host program answers through the same calls.
#ifndef STANDIN_USERINPUT_HPP
#define STANDIN_USERINPUT_HPP

#include <string>
#include <vector>

#include "APIModelDefs.h"

namespace StandIn {

// The user's next answers to point requests, used in the order given: a clicked point (host
// coordinates) or a cancel. A request with no answer waiting is cancelled, as a user who presses
// Escape would.
void AnswerPointInput (const API_Coord3D& point);
void CancelPointInput ();
// The prompts of the point requests asked so far, in order.
std::vector<std::string> PointPrompts ();
// Forgets waiting answers and asked prompts.
void ClearPointInput ();

}  // namespace StandIn

#endif
