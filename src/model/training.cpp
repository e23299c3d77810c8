#include "model/training.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "numbers/fpcheck.h"
#include "model/grid.h"
#include "model/learningcurve.h"
#include "model/network.h"
#include "model/pairweights.h"
#include "model/parameters.h"
#include "model/random.h"
#include "model/samples.h"

namespace training {

std::atomic<bool> TrainingActive{false};
std::atomic<bool> StopRequested{false};

Word ErrorMinimum = parameters::Parameters{}.ErrorMinimum;
std::int32_t DrawDelay = parameters::Parameters{}.DrawDelay;
Word RatioStep = parameters::Parameters{}.RatioStep;

std::uint8_t MissRing[RingSize + 1];
Word RingPos = RingSize;
bool RingFilled = false;
Word GraphX = 0;
std::uint64_t StepsDone = 0;

namespace {

// The published progress, steps and misses in one word: the miss count (0..101) in the
// low seven bits, so that a reader never sees the steps of one step with the misses of
// another.
constexpr int kMissBits = 7;
std::atomic<std::uint64_t> PublishedProgress{0};

void PublishProgress(int misses)
{
    PublishedProgress.store(StepsDone << kMissBits | static_cast<std::uint64_t>(misses), std::memory_order_relaxed);
}

}  // namespace

Progress LatestProgress()
{
    const std::uint64_t word = PublishedProgress.load(std::memory_order_relaxed);
    return {word >> kMissBits, static_cast<int>(word & ((1u << kMissBits) - 1))};
}

void ResetTrainingStatistics()
{
    RingFilled = false;
    GraphX = 0;
    RingPos = RingSize;
    for (int i = 1; i <= RingSize; ++i) {
        MissRing[i] = 1;
    }
    StepsDone = 0;
    PublishProgress(RingSize);
    learningcurve::Reset();
}

RingAt RingAfter(std::uint64_t steps)
{
    if (steps == 0) {
        return {RingSize, false, 1, RingSize};
    }
    const auto pos = static_cast<Word>((steps - 1) % RingSize + 1);
    return {pos, true, steps < RingSize ? pos : 1, steps < RingSize ? RingSize - 1 : 0};
}

int CountMisses()
{
    int count = 0;
    for (int i = 1; i <= RingSize; ++i) {
        count += MissRing[i];
    }
    return count;
}

namespace {

// The ring starts full of misses, so the error curve starts at its top.
const bool ringInitialised = [] {
    ResetTrainingStatistics();
    return true;
}();

using network::HiddenCount;
using network::InputCount;
using network::OutputCount;

// The worker thread. At program exit a run still going is stopped and joined, never
// left to the runtime's terminate.
struct Worker {
    std::thread thread;
    ~Worker()
    {
        if (thread.joinable()) {
            StopRequested = true;
            thread.join();
        }
    }
} worker;

// The weights that the current step overwrites, kept until the step is known to be
// free of floating-point errors.
Extended SavedOutputWeights[OutputCount + 1][HiddenCount + 1];
Extended SavedInputWeights[HiddenCount + 1][InputCount + 1];

// One whole frame of the network view: the host holds the view from construction to
// destruction.
class NetworkFrame {
public:
    explicit NetworkFrame(TrainingHost& host) : host_(host) { host_.BeginNetworkFrame(); }
    ~NetworkFrame() { host_.EndNetworkFrame(); }
    NetworkFrame(const NetworkFrame&) = delete;
    NetworkFrame& operator=(const NetworkFrame&) = delete;

private:
    TrainingHost& host_;
};

// During a run the steps work on the weights as exact pairs of doubles (see
// pairweights.h), which InputWeights and OutputWeights follow before anything outside
// the step reads them: the host's drawing and the end of the run. A step whose changes
// the pairs could not hold exactly runs on the 80-bit weights instead.
network::PairWeights Working;
bool WorkingHeld = false;      // Working holds the current weights
bool CanonicalBehind = false;  // InputWeights and OutputWeights lag behind Working
int LoadRetryIn = 0;           // steps until weights that did not fit are tried again

// Takes the weights into Working when they fit it; after a failure only every so many
// steps, since trying costs as much as a few steps.
void HoldWeights()
{
    constexpr int kRetryInterval = 256;
    if (!network::kPairsPay || WorkingHeld || LoadRetryIn-- > 0) {
        return;
    }
    WorkingHeld = Working.Load();
    LoadRetryIn = WorkingHeld ? 0 : kRetryInterval;
}

// The inputs of the last frame drawn: the next frame erases their lines, whatever
// samples the steps in between took without drawing.
Extended DrawnInputs[InputCount + 1];

// Sleeps DrawDelay ms (not at all when it is 0 or negative), in short slices so that a
// stop request cuts the pause short.
void Pause()
{
    using Clock = std::chrono::steady_clock;
    if (DrawDelay <= 0) {
        return;
    }
    constexpr Clock::duration kSlice = std::chrono::milliseconds(10);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(DrawDelay);
    for (Clock::time_point now = Clock::now(); now < end && !StopRequested; now = Clock::now()) {
        std::this_thread::sleep_for(std::min(end - now, kSlice));
    }
}

// A step's verdict on the sample just passed: 1 when the output of its digit d stays
// below the limit, 0 when it reaches it. A digit code of 0 has no output: a miss.
std::uint8_t Missed(Word d)
{
    if (!digitcode::IsDigit(d)) {
        return 1;
    }
    return network::Outputs[d] < network::RecognitionLimit ? 1 : 0;
}

// Copies a weight bit for bit as plain memory: much cheaper than the x87's 80-bit
// load and store.
void CopyWeight(Extended& to, const Extended& from) { std::memcpy(&to, &from, sizeof from); }

// Puts back the weights that Backpropagate overwrote.
void RestoreWeights(const int* active, int activeCount)
{
    using network::InputWeights;
    using network::OutputWeights;
    for (int o = 1; o <= OutputCount; ++o) {
        for (int h = 1; h <= HiddenCount; ++h) {
            CopyWeight(OutputWeights[o][h], SavedOutputWeights[o][h]);
        }
    }
    for (int i = 0; i < activeCount; ++i) {
        const int k = active[i];
        for (int h = 1; h <= HiddenCount; ++h) {
            CopyWeight(InputWeights[h][k], SavedInputWeights[h][k]);
        }
    }
}

// The error signals and the weight changes for a sample with digit code d, after the
// forward pass (parts 4 to 7 of Step); active lists the sample's set cells, the inputs
// that are not 0. Returns false, with every weight as it was, when the arithmetic
// raised a floating-point error.
//
// Each weight gets exactly the value of the plain rule w := LearningRate x delta x
// activation + w. LearningRate x delta is formed once per neuron: the same product
// the rule forms first. The input weights of inputs exactly 0 are not touched, which
// changes no bit: the product is +0 or -0 (the factors are finite whenever no error
// flag is raised), a weight is never -0 (it starts as +0 or non-zero, and x + y is -0
// only when both are -0), and adding +0 or -0 leaves every other value unchanged.
bool Backpropagate(Word d, const int* active, int activeCount)
{
    using network::Hidden;
    using network::InputWeights;
    using network::LearningRate;
    using network::Outputs;
    using network::OutputWeights;

    Extended outputDelta[OutputCount + 1];
    for (int o = 1; o <= OutputCount; ++o) {
        outputDelta[o] = (network::TargetValue(static_cast<Word>(o), d) - Outputs[o]) *
                         ((1.0L - Outputs[o]) * Outputs[o]);
    }
    for (int o = 1; o <= OutputCount; ++o) {
        const Extended rate = LearningRate * outputDelta[o];
        for (int h = 1; h <= HiddenCount; ++h) {
            CopyWeight(SavedOutputWeights[o][h], OutputWeights[o][h]);
            OutputWeights[o][h] = rate * Hidden[h] + OutputWeights[o][h];
        }
    }
    // The hidden error signals use the output weights as this step has just changed them.
    Extended hiddenRate[HiddenCount + 1];
    for (int h = 1; h <= HiddenCount; ++h) {
        Extended s = 0.0L;
        for (int o = 1; o <= OutputCount; ++o) {
            s = outputDelta[o] * OutputWeights[o][h] + s;
        }
        const Extended hiddenDelta = s * ((1.0L - Hidden[h]) * Hidden[h]);
        hiddenRate[h] = LearningRate * hiddenDelta;
    }
    // The inputs are the set cells, all 1: each change hiddenRate x 1 is the rate bit for
    // bit, added without the product (a rate that is not a finite number has raised an
    // error flag, and then every weight is put back below).
    for (int i = 0; i < activeCount; ++i) {
        const int k = active[i];
        for (int h = 1; h <= HiddenCount; ++h) {
            CopyWeight(SavedInputWeights[h][k], InputWeights[h][k]);
            InputWeights[h][k] = hiddenRate[h] + InputWeights[h][k];
        }
    }
    if (numbers::fpcheck::Raised()) {
        RestoreWeights(active, activeCount);
        return false;
    }
    return true;
}

// The smallest and largest exponent field among values first..first+count-1 that are
// not 0 (0 and 0 when all are); false when one of them is not a normal number.
bool ExponentRange(const Extended* first, int count, int& smallest, int& largest)
{
    smallest = 0x7fff;
    largest = 0;
    bool normal = true;
    for (int i = 0; i < count; ++i) {
        const numbers::ExtendedFields f = numbers::FieldsOf(first[i]);
        if (!f.IsZero()) {
            const int e = f.Exponent();
            normal &= e != 0 && e != 0x7fff && (f.Mantissa >> 63) != 0;
            smallest = std::min(smallest, e);
            largest = std::max(largest, e);
        }
    }
    return normal;
}

// 2^e for a power within the extended range.
Extended PowerOfTwo(int e)
{
    constexpr int kBias = 16383;
    return numbers::FromFields({0x8000000000000000u, static_cast<std::uint16_t>(e + kBias)});
}

// Whether every change rate x value (each rounded product of one of `count` rates and
// one of `valueCount` values) keeps the pairs exact: it is 0 or at least kPairFloor
// in magnitude, and the weights stay below kPairLimit. Raises Working's bound by the
// largest change. Read from the exponent fields alone: a product of normal numbers
// with exponent fields a and b lies in [2^(a+b-2 bias), 2^(a+b-2 bias+2)).
bool ChangesFit(const Extended* rates, int rateCount, const Extended* values, int valueCount)
{
    constexpr int kTwoBiases = 2 * 16383;
    int smallestRate, largestRate, smallestValue, largestValue;
    if (!ExponentRange(rates, rateCount, smallestRate, largestRate) ||
        !ExponentRange(values, valueCount, smallestValue, largestValue)) {
        return false;
    }
    if (largestRate == 0 || largestValue == 0) {
        return true;  // no change at all
    }
    if (smallestRate + smallestValue - kTwoBiases < network::kPairFloorExponent) {
        return false;
    }
    const int largest = largestRate + largestValue - kTwoBiases + 2;  // every change is below 2^largest
    if (largest >= network::kPairLimitExponent) {
        return false;
    }
    const Extended bound = (Working.Bound + PowerOfTwo(largest)) * (1.0L + 0x1p-60L);  // rounded up
    if (!(bound < network::kPairLimit)) {
        return false;
    }
    Working.Bound = bound;
    return true;
}

enum class PairOutcome { Done, FloatingPointError, Unfit };

// The input weights of the listed inputs to hidden neurons first..first+N-1, each
// changed by its neuron's rate: the inputs are cells, 1 where set, and x * 1 is x bit
// for bit, so the change is the rate itself, added without a product. The N rates
// stay in registers while each input's weights, side by side in its row, are changed.
template <int N>
void InputChanges(const Extended* hiddenRate, const int* active, int activeCount, int first)
{
    using network::FromPair;
    using network::SetPair;
    Extended change[N];
    for (int j = 0; j < N; ++j) {
        change[j] = hiddenRate[first + j];
    }
    for (int i = 0; i < activeCount; ++i) {
        network::WeightPair* row = &Working.Input[active[i]][first];
        for (int j = 0; j < N; ++j) {
            SetPair(row[j], change[j] + FromPair(row[j]));
        }
    }
}

// The changed output weights of hidden neurons first..first+N-1, from Working's current
// set into its spare one, and those neurons' hidden rates (LearningRate x their error
// signals), whose sums need the changed weights. N neurons side by side: each output's
// rate and error signal is read once for them, and their sums are independent chains,
// each still in ascending order of the outputs.
template <int N>
void OutputChanges(const Extended* rate, const Extended* outputDelta, int first, Extended* hiddenRate)
{
    using network::FromPair;
    using network::SetPair;
    const network::PairWeights::OutputRows& from = Working.Output();
    network::PairWeights::OutputRows& to = Working.SpareOutput();
    Extended hidden[N];
    Extended s[N];
    for (int j = 0; j < N; ++j) {
        hidden[j] = network::Hidden[first + j];
        s[j] = 0.0L;
    }
    for (int o = 1; o <= OutputCount; ++o) {
        const Extended r = rate[o];
        const Extended delta = outputDelta[o];
        for (int j = 0; j < N; ++j) {
            const Extended w = r * hidden[j] + FromPair(from[first + j][o]);
            SetPair(to[first + j][o], w);
            s[j] = delta * w + s[j];
        }
    }
    for (int j = 0; j < N; ++j) {
        hiddenRate[first + j] = network::LearningRate * (s[j] * ((1.0L - hidden[j]) * hidden[j]));
    }
}

// Backpropagate on the pairs of Working: the same changes, every weight the same
// bits. Unfit, with nothing changed, when a change would not stay exact; then the
// 80-bit weights must take this step. The output weight changes and the hidden error
// sums that need the changed weights are made in one pass.
//
// Nothing needs putting back when the step is refused: the changed output weights go
// into Working's spare set, which becomes current only after the last test, and the
// input weights change after it. Those changes cannot raise an error flag: each is a
// finite number (ChangesFit read it as a normal number or 0) added to a weight below
// kPairLimit, the sum stays below kPairLimit (ChangesFit again), and a pair's halves
// are finite doubles.
PairOutcome PairBackpropagate(Word d, const int* active, int activeCount)
{
    using network::Hidden;
    using network::LearningRate;
    using network::Outputs;

    Extended outputDelta[OutputCount + 1];
    Extended rate[OutputCount + 1];
    for (int o = 1; o <= OutputCount; ++o) {
        outputDelta[o] = (network::TargetValue(static_cast<Word>(o), d) - Outputs[o]) *
                         ((1.0L - Outputs[o]) * Outputs[o]);
        rate[o] = LearningRate * outputDelta[o];
    }
    if (!ChangesFit(rate + 1, OutputCount, Hidden + 1, HiddenCount)) {
        return PairOutcome::Unfit;
    }
    Extended hiddenRate[HiddenCount + 1];
    int h = 1;
    for (; h + 1 <= HiddenCount; h += 2) {
        OutputChanges<2>(rate, outputDelta, h, hiddenRate);
    }
    if (h == HiddenCount) {
        OutputChanges<1>(rate, outputDelta, h, hiddenRate);
    }
    // The input weights' changes are the hidden rates themselves (see InputChanges).
    const Extended one = 1.0L;
    if (!ChangesFit(hiddenRate + 1, HiddenCount, &one, 1)) {
        return PairOutcome::Unfit;
    }
    if (numbers::fpcheck::Raised()) {
        return PairOutcome::FloatingPointError;
    }
    Working.TakeSpareOutput();
    InputChanges<6>(hiddenRate, active, activeCount, 1);
    InputChanges<5>(hiddenRate, active, activeCount, 7);
    assert(!numbers::fpcheck::Raised());
    CanonicalBehind = true;
    return PairOutcome::Done;
}

// The weight changes on the pairs when they can take them, else on the 80-bit weights.
// active lists the inputs that are not 0.
bool ChangeWeights(Word d, const int* active, int activeCount)
{
    const PairOutcome outcome = WorkingHeld ? PairBackpropagate(d, active, activeCount) : PairOutcome::Unfit;
    if (outcome != PairOutcome::Unfit) {
        return outcome == PairOutcome::Done;
    }
    PublishWeights();
    WorkingHeld = false;
    return Backpropagate(d, active, activeCount);
}

// The bars of the weights as they are, kept in the learning curve too, and from the
// same evaluation the confusions when the host shows them.
void DrawBars(TrainingHost& host)
{
    using evaluation::Confusions;
    const Confusions confusions = host.ConfusionsWanted() ? Confusions::Publish : Confusions::Skip;
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples(confusions);
    learningcurve::RecordLevels(StepsDone, levels);
    host.DrawProgressBar(levels);
}

// One training step, its parts numbered 1 to 11 in the comments below. missCount
// receives the miss count when the ring is filled. Returns false when a floating-point
// error stopped the step before its ring entry and weights changed.
bool Step(TrainingHost& host, Word& stepCounter, int& missCount)
{
    using samples::CurrentSample;

    // 1. A training sample at random, with repetition.
    CurrentSample = static_cast<Word>(rng::Random(samples::TrainCount) + 1);
    host.StepBegins();
    // 2. The forward pass, drawn when the network toggle is down. The pass runs again
    // under the floating-point check, with the same result, so that the drawing's own
    // arithmetic in the toolkit is never taken for an error of ours.
    if (host.DrawNetworkDown() && (DrawDelay > 0 || host.NetworkFrameWanted())) {
        PublishWeights();
        {
            const NetworkFrame frame(host);
            std::copy(std::begin(DrawnInputs), std::end(DrawnInputs), std::begin(network::Inputs));
            host.EraseEdges();
            samples::LoadCurrentSample();
            host.DrawNeuralNetwork();
            std::copy(std::begin(network::Inputs), std::end(network::Inputs), std::begin(DrawnInputs));
        }
        Pause();
    } else {
        samples::LoadCurrentSample();
    }
    HoldWeights();
    if (numbers::fpcheck::Raised()) {  // clearing costs more than testing; the flags are sticky
        numbers::fpcheck::Clear();
    }
    // The inputs are the cells just loaded: 1 where set, 0 elsewhere.
    int active[InputCount];
    const int activeCount = samples::SetCells(samples::SampleAt(CurrentSample), active);
    if (WorkingHeld) {
        network::PairForwardPass(Working, network::Inputs, active, activeCount, true, network::Hidden,
                                 network::Outputs);
    } else {
        network::CellForwardPass(active, activeCount, network::Hidden, network::Outputs);
    }
    // 3. The step's result; it enters the ring once the weights have changed without error.
    const Word d = samples::SampleAt(CurrentSample).Digit;
    const std::uint8_t miss = Missed(d);
    // 4 to 7. The error signals and the weight changes.
    if (!ChangeWeights(d, active, activeCount)) {
        return false;
    }
    MissRing[RingPos] = miss;
    ++StepsDone;
    // 8. The miss count and the error graph, once the ring holds 101 results.
    const int misses = CountMisses();
    PublishProgress(misses);
    if (RingFilled) {
        missCount = misses;
        if (host.DrawGraphDown()) {
            host.DrawGraphColumn(GraphX, missCount);
            GraphX = GraphX + 1 > GraphWidth ? 0 : static_cast<Word>(GraphX + 1);
        }
    }
    learningcurve::RecordMisses(StepsDone, misses);
    // 9. The ring's next entry.
    ++RingPos;
    // 10. The bars; the 16-bit counter wraps, so RatioStep 0 first redraws after 65536 steps.
    ++stepCounter;
    if (stepCounter == RatioStep) {
        stepCounter = 1;
        if (host.DrawBarsDown()) {
            PublishWeights();
            DrawBars(host);
        }
    }
    // 11. Past the last entry the ring wraps, and from then on it is filled.
    if (RingPos > RingSize) {
        RingFilled = true;
        RingPos = 1;
    }
    return true;
}

// The loop: a stop request or the miss count reaching ErrorMinimum, tested between
// steps, ends it.
EndReason RunLoop(TrainingHost& host)
{
    assert(samples::TrainCount >= 1);
    if (!numbers::IsFinite(network::LearningRate)) {
        return EndReason::FloatingPointError;
    }
    Word stepCounter = 0;
    int missCount = -1;  // not known until a step has counted the filled ring
    WorkingHeld = false;  // the weights may have changed since the last run
    LoadRetryIn = 0;
    std::copy(std::begin(network::Inputs), std::end(network::Inputs), std::begin(DrawnInputs));  // on the view now
    for (;;) {
        if (StopRequested) {
            return EndReason::StopRequested;
        }
        if (missCount >= 0 && ErrorMinimum <= HighestErrorMinimum && missCount == ErrorMinimum) {
            return EndReason::ErrorMinimumReached;
        }
        if (!Step(host, stepCounter, missCount)) {
            return EndReason::FloatingPointError;
        }
    }
}

}  // namespace

void PublishWeights()
{
    if (CanonicalBehind) {
        Working.Store();
        CanonicalBehind = false;
    }
}

bool StartTraining(TrainingHost& host)
{
    if (samples::TrainCount == 0 || TrainingActive) {
        return false;
    }
    // A previous worker has cleared TrainingActive: at most its RunEnded is returning.
    JoinTraining();
    StopRequested = false;
    TrainingActive = true;
    try {
        worker.thread = std::thread([&host] { TrainingThread(host); });
    } catch (...) {
        TrainingActive = false;
        throw;
    }
    return true;
}

void StopTraining() { StopRequested = true; }

void JoinTraining()
{
    if (worker.thread.joinable()) {
        worker.thread.join();
    }
}

void ShowFirstSample(TrainingHost& host)
{
    if (host.BarsShown()) {
        DrawBars(host);
    }
    samples::CurrentSample = 1;
    samples::LoadCurrentSample();
    host.RedrawNetworkView();
}

EndReason TrainingThread(TrainingHost& host)
{
    const EndReason reason = RunLoop(host);
    host.StepsEnded();
    PublishWeights();
    // The end sequence. The window enables its controls in RunEnded, after everything
    // here that touches the shared state.
    ShowFirstSample(host);
    TrainingActive = false;
    host.RunEnded(reason);
    return reason;
}

void PrepareRun(std::optional<std::uint64_t> seed)
{
    ResetTrainingStatistics();
    if (seed) {
        rng::RandSeed(*seed);
    }
    network::RandomizeWeights();
}

EndReason RunOnThisThread(TrainingHost& host)
{
    TrainingActive = true;
    return TrainingThread(host);
}

}  // namespace training
