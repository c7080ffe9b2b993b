// The host side of the user-input functions (Functions/UserInput.def): a point request is answered
// by the next answer the test or the user script gave (StandIn/UserInput.hpp).
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "StandIn/UserInput.hpp"

namespace {

// A default answer is a cancel, so a request with nothing queued is cancelled.
struct PointAnswer {
    bool cancel = true;
    API_Coord3D point;
};

struct PointInput {
    std::mutex mutex;
    std::deque<PointAnswer> answers;
    // Every prompt asked for, answered or not, in order; PointPrompts hands them out.
    std::vector<std::string> prompts;
};

PointInput& Input ()
{
    static PointInput input;
    return input;
}

}  // namespace

namespace Host {

GSErrCode ACAPI_UserInput_GetPoint (API_GetPointType* pointInfo, RubberLineInfoProc*, Get3DComponentProc*)
{
    if (const GSErrCode err = EnterCall ("ACAPI_UserInput_GetPoint"); err != NoError)
        return err;
    if (pointInfo == nullptr)
        return APIERR_BADPARS;
    PointAnswer answer;
    {
        PointInput& input = Input ();
        std::lock_guard<std::mutex> lock (input.mutex);
        // strnlen bounds the prompt to its array, so a prompt with no terminator still yields a
        // string no longer than that array.
        input.prompts.emplace_back (pointInfo->prompt, strnlen (pointInfo->prompt, sizeof pointInfo->prompt));
        if (!input.answers.empty ()) {
            // Answers are used first in, first out. The lock is dropped before pointInfo is
            // written.
            answer = input.answers.front ();
            input.answers.pop_front ();
        }
    }
    if (answer.cancel)
        return APIERR_CANCEL;
    pointInfo->pos = answer.point;
    return NoError;
}

}  // namespace Host

namespace StandIn {

void AnswerPointInput (const API_Coord3D& point)
{
    std::lock_guard<std::mutex> lock (Input ().mutex);
    Input ().answers.push_back (PointAnswer {false, point});
}

void CancelPointInput ()
{
    std::lock_guard<std::mutex> lock (Input ().mutex);
    Input ().answers.push_back (PointAnswer {true, API_Coord3D {}});
}

std::vector<std::string> PointPrompts ()
{
    std::lock_guard<std::mutex> lock (Input ().mutex);
    // Returns a copy, so the caller can read it while further requests add prompts.
    return Input ().prompts;
}

void ClearPointInput ()
{
    std::lock_guard<std::mutex> lock (Input ().mutex);
    // Clears both the queued answers and the recorded prompts, so what follows starts with none of
    // either.
    Input ().answers.clear ();
    Input ().prompts.clear ();
}

}  // namespace StandIn
