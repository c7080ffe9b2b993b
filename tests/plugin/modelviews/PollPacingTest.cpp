// When the drawings of a publication count as ready: sequences of polls over drawing statuses and
// time.
#include <vector>

#include <gtest/gtest.h>

#include "modelviews/srv_PublishPollPacing.hpp"

namespace {

using velmora::services::RawExporterns::PollPacing;
using namespace std::chrono_literals;

// One poll of a sequence: when it runs (after the start), what the engine answers (every drawing
// up to date; some drawing became up to date since the last poll), and the verdict expected.
struct Step {
    std::chrono::milliseconds at;
    bool allUpToDate;
    bool progress;
    bool ready;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST (PollPacingTest, SequencesOfPollsOverDrawingStatusesAndTime)
{
    std::vector<Step> progressThenIdle {{500ms, false, true, false}};
    for (int k = 1; k <= 11; ++k)
        progressThenIdle.push_back ({500ms + k * 500ms, false, false, false});
    progressThenIdle.push_back ({500ms + 12 * 500ms, false, false, true});

    const Sequence sequences[] = {
        {"every drawing up to date at once", {{500ms, true, false, true}}},
        {"never up to date, no progress: the second poll",
         {{500ms, false, false, false}, {1000ms, false, false, true}}},
        {"progress, then eleven idle polls, then ready", progressThenIdle},
        {"the idle limit counts time, not polls: slow polls end sooner",
         {{500ms, false, true, false}, {4000ms, false, false, false}, {6500ms, false, false, true}}},
        {"steady progress holds the stage open until all are up to date",
         {{500ms, false, true, false},
          {5000ms, false, true, false},
          {9500ms, false, true, false},
          {14000ms, false, false, false},
          {15000ms, true, false, true}}},
        {"a drawing that fails to open never answers up to date: the limit ends it",
         {{500ms, false, true, false}, {6400ms, false, false, false}, {6500ms, false, false, true}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE (sequence.name);
        PollPacing pacing;
        pacing.Start ();
        const auto start = PollPacing::Clock::time_point {};
        int progressAsked = 0;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE (step.at.count ());
            const bool ready = pacing.Poll (
                start + step.at, [&] { return step.allUpToDate; },
                [&] {
                    ++progressAsked;
                    return step.progress;
                });
            EXPECT_EQ (step.ready, ready);
        }
        // Progress is asked only while not ready.
        EXPECT_EQ (static_cast<int> (sequence.steps.size ()) - 1, progressAsked);
    }
}

TEST (PollPacingTest, ANewPublicationForgetsTheLastOnesProgress)
{
    PollPacing pacing;
    const auto start = PollPacing::Clock::time_point {};
    pacing.Start ();
    EXPECT_FALSE (pacing.Poll (
        start + 500ms, [] { return false; }, [] { return true; }));
    pacing.Start ();
    EXPECT_FALSE (pacing.Poll (
        start + 1000ms, [] { return false; }, [] { return false; }));
    EXPECT_TRUE (pacing.Poll (
        start + 1500ms, [] { return false; }, [] { return false; }));
}

}  // namespace
