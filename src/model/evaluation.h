// The evaluation behind the hit-ratio bars: the network runs over every used sample
// and each group's outputs are reduced to a correct and a wrong level in percent.
#pragma once

#include "model/types.h"

namespace evaluation {

struct Levels {
    Extended Correct = 0.0L;  // mean output of the sample's own digit, x 100
    Extended Wrong = 0.0L;    // mean largest output of another digit, x 100
};

struct RatioLevels {
    Levels Training;  // samples 1..TrainCount
    Levels Test;      // samples TrainCount+1..UsedCount
    Levels All;       // samples 1..UsedCount
};

// Runs the forward pass for samples 1..UsedCount and returns the levels of the three
// groups; a group without samples has both levels 0. The passes run on arrays of their
// own: CurrentSample, Inputs, Hidden and Outputs stay as they are, so that a caller
// between two steps of a run (the bars, the trainer's log) changes nothing of it.
//
// A sample whose Digit is 0 (its label was no digit) has no right output: it adds 0
// to the correct sum and the largest of all ten outputs to the wrong sum.
//
// With Confusions::Publish the same pass also judges every used sample against the
// recognition limit and publishes the confusion table (confusion.h); the bars' levels
// are the same bits either way.
enum class Confusions { Skip, Publish };
RatioLevels EvaluateSamples(Confusions confusions = Confusions::Skip);

}  // namespace evaluation
