// The five training parameters of a run, with their start values in one place: the
// model's variables start with them, the window's fields show them, the trainer's
// options default to them, and one call puts a set of them into the model.
#pragma once

#include <cstdint>

#include "model/types.h"

namespace parameters {

struct Parameters {
    // 0.35 rounded to the extended format, written exactly (a decimal literal would be
    // rounded twice where long double is wider).
    Extended LearningRate = 0xb.333333333333333p-5L;
    // The recognition limit as the window's field and the trainer's --limit give it; the
    // model keeps it as the fraction RecognitionLimit = LimitPercent / 100.
    Extended LimitPercent = 95.0L;
    Word ErrorMinimum = 0;
    std::int32_t DrawDelay = 0;  // ms
    Word RatioStep = 100;
};

// The fraction that RecognitionLimit keeps for a limit in percent.
inline Extended LimitFraction(Extended percent) { return percent / 100.0L; }

// Sets LearningRate, RecognitionLimit, ErrorMinimum, DrawDelay and RatioStep.
void Apply(const Parameters& run);

}  // namespace parameters
