// The start values of the five training parameters, in one place: the model's
// variables start with them, the window's fields show them, the trainer's options
// default to them and the tests' fixtures come back to them.
#pragma once

#include <cstdint>

#include "model/types.h"

namespace parameters {

// 0.35 rounded to the extended format, written exactly (a decimal literal would be
// rounded twice where long double is wider).
inline constexpr Extended DefaultLearningRate = 0xb.333333333333333p-5L;
// The recognition limit as the window's field and the trainer's --limit give it; the
// model keeps it as the fraction RecognitionLimit = percent / 100.
inline constexpr Extended DefaultLimitPercent = 95.0L;
inline constexpr Word DefaultErrorMinimum = 0;
inline constexpr std::int32_t DefaultDrawDelay = 0;  // ms
inline constexpr Word DefaultRatioStep = 100;

// LearningRate, RecognitionLimit, ErrorMinimum, DrawDelay and RatioStep at their start
// values.
void UseDefaults();

}  // namespace parameters
