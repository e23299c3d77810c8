// Training steps per second, as ratios within one run: the fast step against the
// plain reference step and against FANN (when built with it), on the shipped database
// and on a generated one of 10000 samples; then the window's default settings (error
// graph and bars on, bars every 100 steps) on the 10000 samples, and the network drawn
// in every step. The figures and their ratios follow the usual table.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "model/training.h"
#include "offscreen_host.h"
#include "random_database.h"
#include "training_plain_step.h"

#ifdef SZ_HAVE_FANN
#include <doublefann.h>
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
    network::LearningRate = 0.35L;
    network::RecognitionLimit = 0.95L;
    training::ErrorMinimum = 101;  // only the step limit ends a run
    training::DrawDelay = 0;
    training::RatioStep = 100;
    training::ResetTrainingStatistics();
    rng::RandSeed(1);
    network::RandomizeWeights();
}

// Runs the training loop in blocks of `block` steps per iteration.
void TrainInBlocks(benchmark::State& state, bench::OffscreenHost& host, std::uint64_t block)
{
    for (auto _ : state) {
        host.StepLimit = host.Steps + block;
        training::StopRequested = false;
        training::TrainingActive = true;
        training::TrainingThread(host);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(host.Steps));
}

void FastStep(benchmark::State& state, Database database)
{
    Prepare(database);
    bench::OffscreenHost host({}, false);
    TrainInBlocks(state, host, 10000);
}

void PlainStep(benchmark::State& state, Database database)
{
    Prepare(database);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            training_test::PlainStep(static_cast<Word>(rng::Random(samples::TrainCount) + 1));
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

#ifdef SZ_HAVE_FANN
// FANN's 42-11-10 sigmoid network (with its bias neurons), incremental training, one
// fann_train per randomly drawn training sample, in double precision.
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
    fann_set_learning_rate(ann, 0.35f);
    for (auto _ : state) {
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
    bench::OffscreenHost host({.Network = false, .Graph = true, .Bars = true}, true);
    TrainInBlocks(state, host, 990);
}

// All three toggles down: the whole network is drawn in every step.
void NetworkDrawing(benchmark::State& state, Database database)
{
    Prepare(database);
    bench::OffscreenHost host({.Network = true, .Graph = true, .Bars = true}, true);
    TrainInBlocks(state, host, 200);
}

// Keeps every benchmark's steps per second for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Rates;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end()) {
                Rates[run.run_name.function_name] = rate->second;  // without "/real_time"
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
    void Absolute(const std::string& name, double target) const
    {
        const auto a = Rates.find(name);
        if (a != Rates.end()) {
            std::printf("%-28s %10.0f steps/s = %5.2f x target %.0f\n", name.c_str(), a->second,
                        a->second / target, target);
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
        benchmark::RegisterBenchmark(("fast step" + suffix).c_str(), FastStep, db);
        benchmark::RegisterBenchmark(("plain step" + suffix).c_str(), PlainStep, db);
#ifdef SZ_HAVE_FANN
        benchmark::RegisterBenchmark(("FANN" + suffix).c_str(), Fann, db);
#endif
    }
    // The bar evaluation runs on two threads: count the time on the wall.
    benchmark::RegisterBenchmark("default settings/10000", DefaultSettings, kGenerated)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("network drawing/shipped", NetworkDrawing, kShipped)->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* db : kDatabaseNames) {
        const std::string suffix = std::string("/") + db;
        reporter.Ratio("fast step" + suffix, "plain step" + suffix, "target 1.75");
        reporter.Ratio("fast step" + suffix, "FANN" + suffix, "target 0.5");
    }
    reporter.Absolute("default settings/10000", 15000);
    reporter.Absolute("network drawing/shipped", 2000);
    std::filesystem::remove(GeneratedPath());
    benchmark::Shutdown();
    return 0;
}
