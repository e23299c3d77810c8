// Training steps per second, as ratios within one run, medians of 3: the fast step
// against the plain reference step (with the 80-bit weights) and against FANN
// (when built with it), on the shipped database and on a generated one of 10000
// samples; then the window's default settings (error graph and bars on, bars every 100
// steps) on the 10000 samples, the network drawn in every step, the network drawn as a
// 60 Hz screen wants its frames (with graph and bars, and alone), and the evaluation
// behind the bars over 10000 samples against one thread with the 80-bit weights; and
// the learning curve's cost: the fast step with its window closed and open (a reader
// taking the record and drawing it five times a second), the record's own time a step
// (the fast step includes it, so the step without it is the difference) and the time
// of one picture of a long history.
// The figures and their ratios follow the usual table, with the processor's model.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "model/evaluation.h"
#include "model/learningcurve.h"
#include "model/network.h"
#include "model/parameters.h"
#include "model/random.h"
#include "model/samples.h"
#include "model/training.h"
#include "model/workpool.h"
#include "tools/trainer/offscreen_host.h"
#include "random_database.h"
#include "model/plainstep.h"
#include "view/curveplot.h"

#ifdef SZ_HAVE_FANN
#include <doublefann.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#endif

namespace {

enum Database { kShipped, kGenerated };
const char* const kDatabaseNames[] = {"shipped", "10000"};

std::string GeneratedPath() { return (std::filesystem::temp_directory_path() / "szamjegy-bench-training.dcd").string(); }

void WriteGeneratedDatabase() { bench::WriteRandomDatabase(GeneratedPath()); }

// The database read, the parameters at their defaults, fresh statistics and weights.
void Prepare(Database database)
{
    samples::ReadSampleFile(database == kShipped ? SZ_DATA_DIR "/optdigits-7x6.dcd" : GeneratedPath());
    parameters::Apply({});
    training::ErrorMinimum = 101;  // only the step limit ends a run
    training::PrepareRun(1);
}

// The trainer's host with the benchmark's clock stopped as the steps of a block end:
// each block's end sequence (for a drawing host an evaluation of every sample for the
// bars) is no step.
class BlockHost : public trainer::OffscreenHost {
public:
    BlockHost(benchmark::State& state, trainer::Toggles toggles, bool drawing)
        : OffscreenHost(toggles, drawing), state_(state)
    {
    }
    void StepsEnded() override
    {
        OffscreenHost::StepsEnded();
        state_.PauseTiming();
    }

private:
    benchmark::State& state_;
};

// Runs the training loop in blocks of `block` steps per iteration, timing the steps.
void TrainInBlocks(benchmark::State& state, BlockHost& host, std::uint64_t block)
{
    for (auto _ : state) {
        host.StepLimit = host.Steps + block;
        training::StopRequested = false;
        training::RunOnThisThread(host);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(host.Steps));
}

void FastStep(benchmark::State& state, Database database)
{
    Prepare(database);
    BlockHost host(state, {}, false);
    TrainInBlocks(state, host, 10000);
}

void PlainStep(benchmark::State& state, Database database)
{
    Prepare(database);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            training::PlainStep(static_cast<Word>(rng::Random(samples::TrainCount) + 1));
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

#ifdef SZ_HAVE_FANN
#if defined(__x86_64__)
// Compiled for AVX, so called only where the processor has it.
[[gnu::target("avx")]] void ZeroUpperHalves() { _mm256_zeroupper(); }
#endif

// Marks the upper halves of the vector registers unused (vzeroupper). On Intel
// processors creating the Qt application leaves them marked in use, and from then on
// every legacy-SSE instruction pays for the mixed state: FANN, built for plain SSE2,
// trains 3-4x slower than in a program of its own. Our step is x87 code and is not
// affected, so without this the ratio flatters us.
void ClearUpperHalves()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx")) {
        ZeroUpperHalves();
    }
#endif
}

// FANN's 42-11-10 sigmoid network with our rule: the error is the plain difference
// (FANN_ERRORFUNC_LINEAR), no momentum, learning constant 0.35, one fann_train per
// randomly drawn training sample. Unlike ours it has bias weights (593 weights against
// our 572) and computes in double precision.
void Fann(benchmark::State& state, Database database)
{
    Prepare(database);
    std::vector<std::vector<fann_type>> inputs(samples::TrainCount + 1);
    std::vector<std::vector<fann_type>> targets(samples::TrainCount + 1);
    for (Word n = 1; n <= samples::TrainCount; ++n) {
        for (int k = 1; k <= samples::CellCount; ++k) {
            inputs[n].push_back(samples::Samples[n].Pixels[k]);
        }
        for (int o = 1; o <= network::OutputCount; ++o) {
            targets[n].push_back(network::TargetValue(static_cast<Word>(o), samples::Samples[n].Digit));
        }
    }
    fann* ann = fann_create_standard(3, network::InputCount, network::HiddenCount, network::OutputCount);
    fann_set_activation_function_hidden(ann, FANN_SIGMOID);
    fann_set_activation_function_output(ann, FANN_SIGMOID);
    fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
    fann_set_train_error_function(ann, FANN_ERRORFUNC_LINEAR);
    fann_set_learning_momentum(ann, 0.0f);
    fann_set_learning_rate(ann, 0.35f);
    for (auto _ : state) {
        // Before every block: the benchmark library runs between blocks.
        ClearUpperHalves();
        for (int i = 0; i < 10000; ++i) {
            const std::uint32_t n = rng::Random(samples::TrainCount) + 1;
            fann_train(ann, inputs[n].data(), targets[n].data());
        }
    }
    fann_destroy(ann);
    state.SetItemsProcessed(state.iterations() * 10000);
}
#endif

// Error graph and bars on, bars every 100 steps, drawn into offscreen images.
void DefaultSettings(benchmark::State& state, Database database)
{
    Prepare(database);
    BlockHost host(state, {.Network = false, .Graph = true, .Bars = true}, true);
    TrainInBlocks(state, host, 990);
}

// All three toggles down: the whole network is drawn in every step.
void NetworkDrawing(benchmark::State& state, Database database)
{
    Prepare(database);
    BlockHost host(state, {.Network = true, .Graph = true, .Bars = true}, true);
    TrainInBlocks(state, host, 200);
}

// The network drawn when a 60 Hz screen would show the frame, as the window draws it
// with no drawing delay.
void NetworkOnAScreen(benchmark::State& state, Database database, trainer::Toggles toggles)
{
    Prepare(database);
    BlockHost host(state, toggles, true);
    host.FrameInterval = std::chrono::nanoseconds(1'000'000'000 / 60);
    TrainInBlocks(state, host, 5000);
}

// The fast step with the learning curve's window closed and open, in alternate blocks
// of one run, so that a changing load of the machine weighs on both alike. While it is
// open another thread takes the record and draws it, 720 x 440, every 200 ms, as the
// window's timer does.
void CurveWindowCost(benchmark::State& state)
{
    Prepare(kShipped);
    std::atomic<bool> open{false};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        QImage picture(720, 440, QImage::Format_RGB32);
        while (!done) {
            if (open) {
                QPainter painter(&picture);
                view::DrawLearningCurve(painter, picture.size(), learningcurve::TakeSnapshot());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    trainer::OffscreenHost host({}, false);
    using Clock = std::chrono::steady_clock;
    Clock::duration time[2]{};
    std::uint64_t steps[2]{};
    for (auto _ : state) {
        for (const bool windowOpen : {false, true}) {
            open = windowOpen;
            const Clock::time_point start = Clock::now();
            const std::uint64_t before = host.Steps;
            host.StepLimit = host.Steps + 50000;
            training::StopRequested = false;
            training::RunOnThisThread(host);
            time[windowOpen] += host.StepsEndedAt - start;
            steps[windowOpen] += host.Steps - before;
        }
    }
    done = true;
    reader.join();
    const auto rate = [&](int i) { return static_cast<double>(steps[i]) / std::chrono::duration<double>(time[i]).count(); };
    state.counters["closed"] = rate(0);
    state.counters["open"] = rate(1);
    state.counters["open/closed"] = rate(1) / rate(0);
}

// The window's picture of a long history: every bucket of both series in use.
void CurveDrawing(benchmark::State& state)
{
    learningcurve::Reset();
    for (std::uint64_t step = 1; step <= 2'000'000; ++step) {
        learningcurve::RecordMisses(step, static_cast<int>(step % 102));
        if (step % 100 == 0) {
            learningcurve::RecordLevels(step, {});
        }
    }
    QImage picture(720, 440, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&picture);
        view::DrawLearningCurve(painter, picture.size(), learningcurve::TakeSnapshot());
    }
    learningcurve::Reset();
}

// The learning curve's record of one step alone, as the loop makes it.
void CurveRecord(benchmark::State& state)
{
    learningcurve::Reset();
    std::uint64_t step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            ++step;
            learningcurve::RecordMisses(step, static_cast<int>(step % 102));
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    learningcurve::Reset();
}

// The bars' evaluation of the 10000 samples, as the program runs it.
void Evaluation(benchmark::State& state, evaluation::Confusions confusions)
{
    Prepare(kGenerated);
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluation::EvaluateSamples(confusions));
    }
    state.SetItemsProcessed(state.iterations() * samples::UsedCount);
}

// The same sums on one thread with the 80-bit weights.
void OneThreadEvaluation(benchmark::State& state)
{
    Prepare(kGenerated);
    for (auto _ : state) {
        Extended correct = 0.0L;
        Extended wrong = 0.0L;
        for (samples::CurrentSample = 1; samples::CurrentSample <= samples::UsedCount; ++samples::CurrentSample) {
            samples::LoadCurrentSample();
            network::CalculateNeuralNetwork();
            const int d = samples::SampleAt(samples::CurrentSample).Digit;
            Extended largest = 0.0L;
            for (int o = 1; o <= network::OutputCount; ++o) {
                if (o == d) {
                    correct += network::Outputs[o];
                } else if (network::Outputs[o] > largest) {
                    largest = network::Outputs[o];
                }
            }
            wrong += largest;
        }
        benchmark::DoNotOptimize(correct);
        benchmark::DoNotOptimize(wrong);
    }
    state.SetItemsProcessed(state.iterations() * samples::UsedCount);
}

// The "model name" of /proc/cpuinfo: ratios differ between processors.
std::string ProcessorModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        const auto colon = line.find(':');
        if (line.starts_with("model name") && colon != std::string::npos) {
            const auto start = line.find_first_not_of(" \t", colon + 1);
            return start == std::string::npos ? "unknown" : line.substr(start);
        }
    }
    return "unknown";
}

// Keeps every benchmark's median rate for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Rates;
    std::map<std::string, benchmark::UserCounters> Medians;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end() && run.aggregate_name == "median") {
                Rates[run.run_name.function_name] = rate->second;  // without "/real_time"
            }
            if (run.aggregate_name == "median") {
                Medians[run.run_name.function_name] = run.counters;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Ratio(const std::string& name, const std::string& against, const char* target) const
    {
        const auto a = Rates.find(name);
        const auto b = Rates.find(against);
        if (a != Rates.end() && b != Rates.end()) {
            std::printf("%-28s %10.0f steps/s = %5.2f x %-22s (%s)\n", name.c_str(), a->second,
                        a->second / b->second, against.c_str(), target);
        }
    }
    void Absolute(const std::string& name, double target, const char* what) const
    {
        const auto a = Rates.find(name);
        if (a != Rates.end()) {
            std::printf("%-28s %10.0f steps/s = %5.2f x target %.0f%s\n", name.c_str(), a->second,
                        a->second / target, target, what);
        }
    }
    // The steps a second with the learning curve's window closed and open.
    void CurveWindow(const std::string& name) const
    {
        const auto m = Medians.find(name);
        if (m != Medians.end() && m->second.contains("open/closed")) {
            std::printf("%-28s open/closed %5.3f x, the median of paired runs (target at least 0.95); medians "
                        "%.0f steps/s open, %.0f closed\n",
                        name.c_str(), m->second.at("open/closed").value, m->second.at("open").value,
                        m->second.at("closed").value);
        }
    }
    // The time of `part` a step as a share of the time of a step of `whole` without it.
    void Share(const std::string& part, const std::string& whole, const char* target) const
    {
        const auto a = Rates.find(part);
        const auto b = Rates.find(whole);
        if (a != Rates.end() && b != Rates.end()) {
            const double partTime = 1.0 / a->second;
            const double without = 1.0 / b->second - partTime;
            std::printf("%-28s %8.1f ns a step = %5.2f %% of a step without it (%s)\n", part.c_str(), 1e9 * partTime,
                        100.0 * partTime / without, target);
        }
    }
    void TimeRatio(const std::string& name, const std::string& against, const char* target) const
    {
        const auto a = Rates.find(name);
        const auto b = Rates.find(against);
        if (a != Rates.end() && b != Rates.end()) {
            std::printf("%-28s %8.2f ms = %5.2f x the time of %-22s (%s)\n", name.c_str(), 1e3 * 10000 / a->second,
                        b->second / a->second, against.c_str(), target);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    WriteGeneratedDatabase();
    for (Database db : {kShipped, kGenerated}) {
        const std::string suffix = std::string("/") + kDatabaseNames[db];
        benchmark::RegisterBenchmark(("fast step" + suffix).c_str(), FastStep, db)->Repetitions(3);
        benchmark::RegisterBenchmark(("plain step" + suffix).c_str(), PlainStep, db)->Repetitions(3);
#ifdef SZ_HAVE_FANN
        benchmark::RegisterBenchmark(("FANN" + suffix).c_str(), Fann, db)->Repetitions(3);
#endif
    }
    // The bar evaluation runs on every core: count the time on the wall.
    benchmark::RegisterBenchmark("default settings/10000", DefaultSettings, kGenerated)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("network drawing/shipped", NetworkDrawing, kShipped)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("network at 60 Hz/10000", NetworkOnAScreen, kGenerated,
                                 trainer::Toggles{.Network = true, .Graph = true, .Bars = true})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("network alone at 60 Hz/shipped", NetworkOnAScreen, kShipped,
                                 trainer::Toggles{.Network = true})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("curve window closed and open/shipped", CurveWindowCost)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("curve record", CurveRecord)->Repetitions(3);
    benchmark::RegisterBenchmark("curve drawing", CurveDrawing)->Unit(benchmark::kMillisecond)->Repetitions(3);
    benchmark::RegisterBenchmark("evaluation/10000", Evaluation, evaluation::Confusions::Skip)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    // The same with the confusion window shown: every sample judged, the table published.
    benchmark::RegisterBenchmark("evaluation with confusions/10000", Evaluation, evaluation::Confusions::Publish)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("one-thread extended/10000", OneThreadEvaluation)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nprocessor: %s; the evaluation on %d threads\n", ProcessorModel().c_str(), workpool::ThreadCount());
    for (const char* db : kDatabaseNames) {
        const std::string suffix = std::string("/") + db;
        reporter.Ratio("fast step" + suffix, "plain step" + suffix, "target 2.5");
        reporter.Ratio("fast step" + suffix, "FANN" + suffix, "target 1, never below 0.8");
    }
    reporter.Absolute("default settings/10000", 2.5 * 8300, " (2.5 x the 8300 before the exact fast paths)");
    reporter.Absolute("network drawing/shipped", 2000, "");
    reporter.Ratio("network at 60 Hz/10000", "default settings/10000", "target at least 0.8");
    reporter.Ratio("network alone at 60 Hz/shipped", "fast step/shipped", "target at least 0.5");
    reporter.TimeRatio("evaluation/10000", "one-thread extended/10000", "target at most 0.4");
    reporter.CurveWindow("curve window closed and open/shipped");
    reporter.Share("curve record", "fast step/shipped", "target at most 5 %");
    std::printf("curve record at most %zu bytes (%d buckets of %zu and of %zu bytes)\n",
                learningcurve::BucketCount * (sizeof(learningcurve::MissBucket) + sizeof(learningcurve::LevelBucket)),
                learningcurve::BucketCount, sizeof(learningcurve::MissBucket), sizeof(learningcurve::LevelBucket));
    std::filesystem::remove(GeneratedPath());
    benchmark::Shutdown();
    return 0;
}
