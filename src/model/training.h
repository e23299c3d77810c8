// Training by online back-propagation in one worker thread, the ring of the latest
// 101 results, and the state that steers a run.
//
// Decisions of this program:
//  - A training sample whose Digit is 0 (its label was no digit) has no output of its
//    own: it counts as a miss and is trained towards 0 on all ten outputs.
//  - A negative DrawDelay means no pause.
//  - A stop request cuts a drawing pause short, but the step still completes (ring,
//    weights, graph column, bars) before the run ends; so a huge DrawDelay can never
//    keep the stop button or the closing window waiting.
//  - A floating-point invalid operation, division by zero or overflow in a step's
//    arithmetic (only absurd parameters cause one, e.g. a learning constant of 1e4000)
//    ends the run: the weights and the ring keep their values from before that step,
//    the end sequence runs and RunEnded gets EndReason::FloatingPointError. A learning
//    constant that is not a finite number ends the run the same way before any step.
//    So no NaN or infinity ever reaches the weights.
//  - StartTraining refuses while a run is active, so two workers never share the state.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "model/evaluation.h"
#include "model/types.h"

namespace training {

inline constexpr int RingSize = 101;
// Width of the error graph image; its columns run from x = 0 to x = GraphWidth.
inline constexpr int GraphWidth = 626;

// True from the start command until the worker has finished its end sequence.
extern std::atomic<bool> TrainingActive;
// Set by the stop command, cleared by the start command, read before every step.
extern std::atomic<bool> StopRequested;

extern Word ErrorMinimum;    // miss count at which a run ends (0: all 101 are hits)
// The miss count at which a run ends is tested only up to this value: an error minimum
// above it never ends a run.
inline constexpr Word HighestErrorMinimum = 100;
extern std::int32_t DrawDelay;  // ms to pause after each network drawing
extern Word RatioStep;       // steps between two redraws of the hit-ratio bars
// The steps between two redraws of the bars as they come: RatioStep, and 65536 for 0,
// where the step's 16-bit counter wraps before it meets 0.
inline int BarsInterval() { return RatioStep == 0 ? 65536 : int{RatioStep}; }

extern std::uint8_t MissRing[RingSize + 1];  // entries 1..101: 1 miss, 0 hit
extern Word RingPos;                          // entry the next step writes
extern bool RingFilled;                       // the ring has wrapped since the reset
extern Word GraphX;                           // x of the next error graph column
extern std::uint64_t StepsDone;               // steps taken since the statistics were reset

// RingFilled false, GraphX 0, RingPos 101, every ring entry 1 (a miss), StepsDone 0.
void ResetTrainingStatistics();
// The ring as steps steps after ResetTrainingStatistics leave it: the first step writes
// entry 101 and wraps the ring, each step after it the next entry. Until the ring has
// gone round once, the entries from FirstUnwritten to LastUnwritten hold the misses of
// the reset (none once FirstUnwritten > LastUnwritten).
struct RingAt {
    Word Pos;
    bool Filled;
    int FirstUnwritten;
    int LastUnwritten;
};
RingAt RingAfter(std::uint64_t steps);
// The number of misses among the last 101 results.
int CountMisses();

// StepsDone and CountMisses() as the latest step (or reset) left them, for a reader on
// another thread while a run goes: the worker publishes both at once after each step.
struct Progress {
    std::uint64_t Steps = 0;
    int Misses = 0;
};
Progress LatestProgress();

// Why a run ended.
enum class EndReason { StopRequested, ErrorMinimumReached, FloatingPointError };

// What a run needs of the world around it. Every call comes on the worker thread.
// InputWeights and OutputWeights are current whenever one of the drawing calls or
// RunEnded comes (during a run the steps may work on a faster copy of them).
class TrainingHost {
public:
    virtual ~TrainingHost() = default;
    // Called once at the start of every step, its training sample drawn (CurrentSample)
    // and before anything else of the step: the forward pass, the ring, the weights.
    virtual void StepBegins() {}
    virtual bool DrawNetworkDown() = 0;  // SpeedButton7, read once per step
    // With the network toggle down and DrawDelay 0 or below, a step draws the network
    // only when the host wants a frame: a screen shows one frame a refresh, and drawing
    // the others would slow the run and show nothing. With a DrawDelay above 0 every
    // step draws and pauses. A host without a screen wants every frame.
    virtual bool NetworkFrameWanted() { return true; }
    virtual bool DrawGraphDown() = 0;    // SpeedButton1
    virtual bool DrawBarsDown() = 0;     // SpeedButton11
    virtual void EraseEdges() = 0;
    virtual void DrawNeuralNetwork() = 0;  // runs the forward pass too
    // Around "EraseEdges, load the sample, DrawNeuralNetwork": the host holds the network
    // view for the whole sequence, so that nobody sees the view with its edges erased.
    virtual void BeginNetworkFrame() {}
    virtual void EndNetworkFrame() {}
    virtual void DrawGraphColumn(int x, int missCount) = 0;
    // The bars of one evaluation of every used sample with the weights as they are.
    virtual void DrawProgressBar(const evaluation::RatioLevels& levels) = 0;
    // Read before each evaluation for the bars: true while the host shows the confusion
    // table, which the same evaluation then publishes (confusion.h). Any thread.
    virtual bool ConfusionsWanted() { return false; }
    virtual void RedrawNetworkView() = 0;
    // Whether the host shows the bars at all (the window always; the trainer only when it
    // draws its pictures). ShowFirstSample evaluates the samples for them only when it does.
    virtual bool BarsShown() { return true; }
    // Called once the loop's last step is done, before the end sequence: a host that
    // times the steps stops its clock here.
    virtual void StepsEnded() {}
    // Last call of a run, after TrainingActive has been cleared: the window enables its
    // controls, beeps and, for a FloatingPointError, says why training stopped.
    virtual void RunEnded(EndReason reason) = 0;
};

// The start command's model side: does nothing and returns false when TrainCount is 0
// (or a run is still active); otherwise clears StopRequested, sets TrainingActive and
// starts the worker thread.
bool StartTraining(TrainingHost& host);
// The stop command: sets StopRequested, nothing else.
void StopTraining();
// Brings InputWeights and OutputWeights up to date with the weights the steps work on;
// for a host that reads them as a step begins, outside the drawing calls.
void PublishWeights();
// What the end of a run and a newly opened file show: the bars of the weights as they
// are (and the confusions, when the host wants them) for a host that shows the bars,
// and the first sample with its outputs in the network view.
void ShowFirstSample(TrainingHost& host);
// Waits until the worker thread (if any) has finished. Used when the window closes.
void JoinTraining();
// The loop and the end sequence, run on the calling thread (the worker runs this).
EndReason TrainingThread(TrainingHost& host);

// A new network for the samples just read, as the window's open command and the
// trainer start one: fresh statistics and new random weights. With a seed the random
// generator is seeded first, so that the same seed gives the same run; without one it
// goes on (the window seeded it from the clock at start-up). The parameters and
// StopRequested stay as they are.
void PrepareRun(std::optional<std::uint64_t> seed);

// A run without the window: sets TrainingActive and runs the loop and the end
// sequence on the calling thread. A stop requested before the call ends the run
// before its first step.
EndReason RunOnThisThread(TrainingHost& host);

}  // namespace training
