// The headless trainer: reads a sample database, runs the program's own training loop
// without a window (optionally drawing into offscreen images) and prints what came of
// it, so that runs can be timed and checked against an independent implementation.
//
//   trainer FILE.dcd [--seed N] [--rate X] [--limit PERCENT] [--error-minimum N]
//           [--delay MS] [--ratio-step N] [--steps N] [--draw network,graph,bars]
//           [--dump OUT] [--samples]
//
// The seed (default 1) seeds the generator before the weights are drawn, so a run
// repeats. Without --steps the run goes on until the miss count reaches the error
// minimum. --dump writes the initial weights, the sample drawn at each step and the
// final weights, one per line, weights as C hex floats.
#include <QGuiApplication>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/evaluation.h"
#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "model/training.h"
#include "offscreen_host.h"

namespace {

constexpr const char* kUsage =
    "trainer FILE.dcd [--seed N] [--rate X] [--limit PERCENT] [--error-minimum N]\n"
    "        [--delay MS] [--ratio-step N] [--steps N] [--draw network,graph,bars]\n"
    "        [--dump OUT] [--samples]";

struct Options {
    std::string File;
    std::uint64_t Seed = 1;
    Extended Rate = 0.35L;
    Extended LimitPercent = 95.0L;
    Word ErrorMinimum = 0;
    std::int32_t Delay = 0;
    Word RatioStep = 100;
    std::optional<std::uint64_t> Steps;
    bench::Toggles Draw;
    bool Drawing = false;
    std::string Dump;
    bool PrintSamples = false;
};

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "trainer: %s\n", message.c_str());
    std::exit(2);
}

template <typename T>
T Number(std::string_view option, std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        Fail("hibás szám a " + std::string(option) + " kapcsolónál: " + std::string(text));
    }
    return value;
}

void ParseDraw(std::string_view list, Options& options)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == "network") {
            options.Draw.Network = true;
        } else if (name == "graph") {
            options.Draw.Graph = true;
        } else if (name == "bars") {
            options.Draw.Bars = true;
        } else {
            Fail("ismeretlen rajz a --draw kapcsolónál: " + std::string(name));
        }
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    options.Drawing = true;
}

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                Fail("hiányzik az érték a " + std::string(arg) + " kapcsoló után");
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::puts(kUsage);
            std::exit(0);
        } else if (arg == "--seed") {
            options.Seed = Number<std::uint64_t>(arg, value());
        } else if (arg == "--rate") {
            options.Rate = Number<Extended>(arg, value());
        } else if (arg == "--limit") {
            options.LimitPercent = Number<Extended>(arg, value());
        } else if (arg == "--error-minimum") {
            options.ErrorMinimum = Number<Word>(arg, value());
        } else if (arg == "--delay") {
            options.Delay = Number<std::int32_t>(arg, value());
        } else if (arg == "--ratio-step") {
            options.RatioStep = Number<Word>(arg, value());
        } else if (arg == "--steps") {
            options.Steps = Number<std::uint64_t>(arg, value());
        } else if (arg == "--draw") {
            ParseDraw(value(), options);
        } else if (arg == "--dump") {
            options.Dump = value();
        } else if (arg == "--samples") {
            options.PrintSamples = true;
        } else if (arg.starts_with("--") || !options.File.empty()) {
            Fail("ismeretlen kapcsoló: " + std::string(arg));
        } else {
            options.File = arg;
        }
    }
    if (options.File.empty()) {
        Fail(std::string("adjon meg egy mintafájlt (.dcd)\n") + kUsage);
    }
    if (!options.Steps && options.ErrorMinimum > 100) {
        Fail("--steps nélkül a hibaminimum legfeljebb 100 lehet, különben a tanítás sosem ér véget");
    }
    return options;
}

void PrintSamples()
{
    for (Word n = 1; n <= samples::SampleCount; ++n) {
        const samples::SampleRecord& sample = samples::Samples[n];
        std::printf("%u %u ", unsigned{n}, unsigned{sample.Digit});
        for (int k = 1; k <= samples::CellCount; ++k) {
            std::putchar('0' + sample.Pixels[k]);
        }
        std::putchar('\n');
    }
}

void DumpWeights(std::FILE* out, const char* title)
{
    std::fprintf(out, "# %s\n", title);
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int k = 1; k <= network::InputCount; ++k) {
            std::fprintf(out, "%La\n", network::InputWeights[h][k]);
        }
    }
    for (int o = 1; o <= network::OutputCount; ++o) {
        for (int h = 1; h <= network::HiddenCount; ++h) {
            std::fprintf(out, "%La\n", network::OutputWeights[o][h]);
        }
    }
}

// The share, in percent, of samples first..last whose largest output is their own digit.
double OwnDigitLargest(Word first, Word last)
{
    if (last < first) {
        return 0.0;
    }
    int right = 0;
    for (Word n = first; n <= last; ++n) {
        samples::CurrentSample = n;
        samples::LoadCurrentSample();
        network::CalculateNeuralNetwork();
        const int d = samples::Samples[n].Digit;
        bool largest = d >= 1 && d <= network::OutputCount;
        for (int o = 1; largest && o <= network::OutputCount; ++o) {
            largest = o == d || network::Outputs[o] < network::Outputs[d];
        }
        right += largest;
    }
    return 100.0 * right / (last - first + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    std::unique_ptr<QGuiApplication> app;
    if (options.Drawing) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");  // numbers print with a point whatever the locale
    }

    samples::ReadOutcome read;
    try {
        read = samples::ReadSampleFile(options.File);
    } catch (const samples::FileError& error) {
        Fail("a mintafájl nem olvasható: " + error.Path() + ": " + error.code().message());
    }
    samples::CurrentSample = 1;
    std::printf("samples: %u\ntraining: %u\ntest: %u\nunread beyond %d: %s\n", unsigned{samples::SampleCount},
                unsigned{samples::TrainCount}, static_cast<unsigned>(samples::UsedCount - samples::TrainCount),
                samples::MaxSamples, read.Truncated ? "yes" : "no");
    if (options.PrintSamples) {
        PrintSamples();
    }

    network::LearningRate = options.Rate;
    network::RecognitionLimit = options.LimitPercent / 100.0L;
    training::ErrorMinimum = options.ErrorMinimum;
    training::DrawDelay = options.Delay;
    training::RatioStep = options.RatioStep;
    training::ResetTrainingStatistics();
    rng::RandSeed(options.Seed);
    network::RandomizeWeights();

    std::FILE* dump = nullptr;
    if (!options.Dump.empty()) {
        dump = std::fopen(options.Dump.c_str(), "w");
        if (!dump) {
            Fail("a kimeneti fájl nem írható: " + options.Dump);
        }
        DumpWeights(dump, "initial weights");
        std::fprintf(dump, "# samples drawn\n");
    }

    bench::OffscreenHost host(options.Draw, options.Drawing);
    host.StepLimit = options.Steps.value_or(0);
    if (dump) {
        host.OnStep = [dump] { std::fprintf(dump, "%u\n", unsigned{samples::CurrentSample}); };
    }
    const bool train = samples::TrainCount > 0 && options.Steps.value_or(1) > 0;
    const auto start = std::chrono::steady_clock::now();
    if (train) {
        training::StopRequested = false;
        training::TrainingActive = true;
        training::TrainingThread(host);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (dump) {
        DumpWeights(dump, "final weights");
        std::fclose(dump);
    }
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    std::printf("steps: %llu\nsteps per second: %.0f\nmiss count: %d\n", static_cast<unsigned long long>(host.Steps),
                seconds > 0 ? host.Steps / seconds : 0.0, training::CountMisses());
    std::printf("training levels: correct %.4Lf wrong %.4Lf\n", levels.Training.Correct, levels.Training.Wrong);
    std::printf("test levels: correct %.4Lf wrong %.4Lf\n", levels.Test.Correct, levels.Test.Wrong);
    std::printf("all levels: correct %.4Lf wrong %.4Lf\n", levels.All.Correct, levels.All.Wrong);
    std::printf("training recognised by largest output: %.2f %%\n", OwnDigitLargest(1, samples::TrainCount));
    std::printf("test recognised by largest output: %.2f %%\n",
                OwnDigitLargest(static_cast<Word>(samples::TrainCount + 1), samples::UsedCount));
    return 0;
}
