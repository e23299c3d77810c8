#include "model/parameters.h"

#include "model/network.h"
#include "model/training.h"

namespace parameters {

void UseDefaults()
{
    network::LearningRate = DefaultLearningRate;
    network::RecognitionLimit = DefaultLimitPercent / 100.0L;
    training::ErrorMinimum = DefaultErrorMinimum;
    training::DrawDelay = DefaultDrawDelay;
    training::RatioStep = DefaultRatioStep;
}

}  // namespace parameters
