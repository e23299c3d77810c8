#include "model/parameters.h"

#include "model/network.h"
#include "model/training.h"

namespace parameters {

void Apply(const Parameters& run)
{
    network::LearningRate = run.LearningRate;
    network::RecognitionLimit = LimitFraction(run.LimitPercent);
    training::ErrorMinimum = run.ErrorMinimum;
    training::DrawDelay = run.DrawDelay;
    training::RatioStep = run.RatioStep;
}

}  // namespace parameters
