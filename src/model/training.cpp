#include "model/training.h"

namespace training {

std::atomic<bool> TrainingActive{false};
std::atomic<bool> StopRequested{false};

Word ErrorMinimum = 0;
std::int32_t DrawDelay = 0;
Word RatioStep = 100;

std::uint8_t MissRing[RingSize + 1];
Word RingPos = RingSize;
bool RingFilled = false;
Word GraphX = 0;

namespace {
// The ring starts full of misses, so the error curve starts at its top.
const bool ringInitialised = [] {
    ResetTrainingStatistics();
    return true;
}();
}  // namespace

void ResetTrainingStatistics()
{
    RingFilled = false;
    GraphX = 0;
    RingPos = RingSize;
    for (int i = 1; i <= RingSize; ++i) {
        MissRing[i] = 1;
    }
}

}  // namespace training
