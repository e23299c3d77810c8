// Training by online back-propagation in one worker thread, the ring of the latest
// 101 results, and the state that steers a run.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/types.h"

namespace training {

inline constexpr int RingSize = 101;

// True from the start command until the worker has finished its end sequence.
extern std::atomic<bool> TrainingActive;
// Set by the stop command, cleared by the start command, read before every step.
extern std::atomic<bool> StopRequested;

extern Word ErrorMinimum;    // miss count at which a run ends (0: all 101 are hits)
extern std::int32_t DrawDelay;  // ms to pause after each network drawing
extern Word RatioStep;       // steps between two redraws of the hit-ratio bars

extern std::uint8_t MissRing[RingSize + 1];  // entries 1..101: 1 miss, 0 hit
extern Word RingPos;                          // entry the next step writes
extern bool RingFilled;                       // the ring has wrapped since the reset
extern Word GraphX;                           // x of the next error graph column

// RingFilled false, GraphX 0, RingPos 101, every ring entry 1 (a miss).
void ResetTrainingStatistics();

}  // namespace training
