// szamjegy-trainer, the headless trainer: reads a sample database, runs the program's own training loop
// without a window (optionally drawing into offscreen images) and prints what came of
// it, so that runs can be timed and checked against an independent implementation.
// `szamjegy-trainer --help` lists the options and the exit statuses.
//
// The seed (default 1) seeds the generator before the weights are drawn, so a run
// repeats. Without --steps the run goes on until the miss count reaches the error
// minimum. --dump writes the initial weights, the sample drawn at each step and the
// final weights, one per line, weights as C hex floats. --save writes the network at the
// end (network_file.h), --load starts from a saved one and continues its generator.
//
// Ctrl+C, SIGTERM and SIGHUP act as the window's stop button: the handler only stores
// to lock-free atomics (and, at a second signal, removes a partial dump and ends with
// _exit), so the step in progress completes and the run ends through its normal end
// sequence. Any other signal that ends the trainer (SIGQUIT, SIGPIPE, SIGUSR1, ...)
// removes a partial dump first. Every write to standard output and to the dump is
// checked; a failed one ends the trainer with status 2, and a dump that cannot be
// completed is removed. The dump is written to a temporary file beside it and renamed
// at the end, so a run that does not finish leaves an existing file as it was.
//
// Decisions of this tool:
//  - Training is asked for unless --steps is 0; asked for without a training sample,
//    there is nothing to train on (status 2), with or without --steps.
//  - A run that cannot end by itself (no training sample with a digit, a learning
//    constant of 0, a limit above 100 %, an error minimum above 100) is started after
//    a warning: Ctrl+C ends it with a report.
//  - A signal that comes after the run, while the report is made, still gives the
//    stopped status: the user asked for a stop.
//  - A device or a pipe named by --dump is written directly and never removed.
//  - --log is written in place and flushed row by row, so that a plot can read it as
//    it grows. A row is made as the next step begins (its sample drawn): the weights
//    are published, every sample evaluated, and CurrentSample put back, so the run
//    goes on bit for bit as without the log.
//  - --images-every N writes a frame as the step after it begins, as the log its rows.
//    The last step always has a frame, so that an animation ends where the run did:
//    the end's pictures (the window's end redraw done).
//  - --save writes the network also after a stop or a floating-point error: the weights
//    are those of the last whole step, and a continued run takes the steps not taken.
//  - SIGPIPE keeps its default end after the dump is removed: `szamjegy-trainer ... | head`
//    ends quietly, as other tools do.
//  - A signal ignored when the trainer starts (nohup) stays ignored, but for SIGINT
//    and SIGTERM, which always stop a run.
#include <QGuiApplication>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "model/evaluation.h"
#include "model/extendedtext.h"
#include "model/grid.h"
#include "model/network.h"
#include "model/samples.h"
#include "model/training.h"
#include "tools/common/temporary_file.h"
#include "tools/trainer/network_file.h"
#include "tools/trainer/offscreen_host.h"
#include "tools/trainer/pictures.h"
#include "tools/trainer/progress_line.h"
#include "tools/trainer/report.h"
#include "tools/trainer/trainer_options.h"

namespace {

enum ExitStatus { kDone = 0, kFloatingPointError = 1, kBadInput = 2 };

// The signal that asked for a stop (0: none yet).
std::atomic<int> StopSignal{0};
// The signals that stop a run.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Standard error is a terminal, so a progress line may stand on it.
bool ErrorIsTerminal = false;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int signal)
{
    int none = 0;
    if (StopSignal.compare_exchange_strong(none, signal)) {
        training::StopRequested = true;
        return;
    }
    // A second request: end now, without the end sequence or the report.
    tempfile::RemoveTemporary();
    if (ErrorIsTerminal) {
        [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, "\n", 1);
    }
    _exit(128 + signal);
}

// The stop signals; the others that end the trainer remove an unfinished dump
// through the temporary file's own handler.
void CatchStopSignals()
{
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) {
        struct sigaction old{};
        if (signal != SIGHUP || (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)) {
            sigaction(signal, &action, nullptr);
        }
    }
    // Beyond a file size limit a write then fails with EFBIG, reported as any other.
    signal(SIGXFSZ, SIG_IGN);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}

void Say(const std::string& message) { std::fprintf(stderr, "szamjegy-trainer: %s\n", message.c_str()); }

[[noreturn]] void Fail(const std::string& message)
{
    tempfile::RemoveTemporary();
    Say(message);
    std::_Exit(kBadInput);  // nothing is flushed into a removed dump or a broken output
}

// An output stream whose every write is checked: the first failure's errno is kept.
class Output {
public:
    Output(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}

    [[gnu::format(printf, 2, 3)]] bool Print(const char* format, ...)
    {
        std::va_list args;
        va_start(args, format);
        const int written = std::vfprintf(file_, format, args);
        va_end(args);
        return Check(written >= 0);
    }
    bool Flush() { return Check(std::fflush(file_) == 0); }
    bool Close()
    {
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return Check(closed);
    }
    bool Failed() const { return error_ != 0; }
    // "cannot write OUT: No space left on device"
    std::string Reason() const { return "cannot write " + name_ + ": " + std::strerror(error_); }

private:
    bool Check(bool ok)
    {
        if (!ok && error_ == 0) {
            error_ = errno != 0 ? errno : EIO;
        }
        return ok;
    }
    std::FILE* file_;
    std::string name_;
    int error_ = 0;
};

Output Stdout(stdout, "standard output");

// Ends with the message of a failed output.
void FailIfFailed(Output& out)
{
    if (out.Failed()) {
        Fail(out.Reason());
    }
}

// A closed standard stream would hand its number to the next file opened, so that the
// report or the messages would land in the dump. Standard output must be open;
// standard input and error, when closed, are given /dev/null.
void CheckStandardStreams()
{
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        Fail("cannot write standard output: " + std::string(std::strerror(errno)));
    }
    // open takes the lowest free number: 0, then 2.
    for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

// Refuses an output (--dump, --save or --log) that would replace the sample file (the same
// file under any name), and a saved network that would replace a file without --force.
void RefuseOutputs(const trainer::Options& options)
{
    struct stat samples{}, out{};
    const bool samplesExist = stat(options.File.c_str(), &samples) == 0;
    for (const auto& [option, path] : {std::pair{"--dump", options.Dump}, std::pair{"--save", options.Save},
                                      std::pair{"--log", options.Log}}) {
        if (path.empty() || stat(path.c_str(), &out) != 0) {
            continue;
        }
        if (samplesExist && samples.st_dev == out.st_dev && samples.st_ino == out.st_ino) {
            Fail(std::string(option) + " " + path + " is the sample file " + options.File + "; give it another name");
        }
        if (std::string_view(option) == "--save" && !options.Force && S_ISREG(out.st_mode)) {
            Fail("--save " + path + " exists; --force replaces it");
        }
    }
}

// Starts from the network saved in path, or ends the trainer with the reason it cannot.
void LoadNetwork(const std::string& path)
{
    constexpr std::size_t kLargest = 1 << 20;  // a saved network is about 60 kB
    std::FILE* file = std::fopen(path.c_str(), "r");
    std::string text(kLargest + 1, '\0');
    const std::size_t size = file ? std::fread(text.data(), 1, text.size(), file) : 0;
    if (!file || std::ferror(file)) {
        Fail("cannot read " + path + ": " + std::strerror(errno));
    }
    std::fclose(file);
    if (size > kLargest) {
        Fail("cannot read " + path + ": larger than 1 MiB, so not a saved network");
    }
    text.resize(size);
    try {
        trainer::LoadNetworkText(text, path);
    } catch (const trainer::NetworkFileError& error) {
        Fail(error.what());
    }
}

// Opens the dump or the saved network: a temporary file in the folder of path, which
// Commit renames to path; a device or a pipe is opened as it is.
class OutputFile {
public:
    explicit OutputFile(const std::string& path) : path_(path)
    {
        struct stat status{};
        if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            file_ = std::fopen(path.c_str(), "w");
        } else {
            try {
                temporary_.emplace(path);
                file_ = fdopen(temporary_->TakeFd(), "w");
            } catch (const std::system_error& error) {
                errno = error.code().value();
            }
        }
        if (!file_) {
            Fail("cannot write " + path + ": " + std::strerror(errno));
        }
    }
    std::FILE* File() const { return file_; }
    // After the dump is closed: gives it its name.
    void Commit()
    {
        if (temporary_) {
            if (rename(temporary_->Name().c_str(), path_.c_str()) != 0) {
                Fail("cannot write " + path_ + ": " + std::strerror(errno));
            }
            temporary_->Renamed();
        }
    }

private:
    std::string path_;
    std::optional<tempfile::TemporaryFile> temporary_;  // none for a device or a pipe
    std::FILE* file_ = nullptr;
};

void PrintSamples()
{
    for (Word n = 1; n <= samples::SampleCount; ++n) {
        const samples::SampleRecord& sample = samples::Samples[n];
        char cells[samples::CellCount + 1];
        for (int k = 1; k <= samples::CellCount; ++k) {
            cells[k - 1] = static_cast<char>('0' + sample.Pixels[k]);
        }
        cells[samples::CellCount] = '\0';
        Stdout.Print("%u %u %s\n", unsigned{n}, unsigned{sample.Digit}, cells);
    }
}

void DumpWeights(Output& out, const char* title)
{
    out.Print("# %s\n", title);
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int k = 1; k <= network::InputCount; ++k) {
            out.Print("%s\n", HexText(network::InputWeights[h][k]).c_str());
        }
    }
    for (int o = 1; o <= network::OutputCount; ++o) {
        for (int h = 1; h <= network::HiddenCount; ++h) {
            out.Print("%s\n", HexText(network::OutputWeights[o][h]).c_str());
        }
    }
}

trainer::Confusion TrainingConfusion() { return trainer::ConfuseSamples(1, samples::TrainCount); }
trainer::Confusion TestConfusion()
{
    return trainer::ConfuseSamples(static_cast<Word>(samples::TrainCount + 1), samples::UsedCount);
}

// The log's row for the weights after `step` steps; flushed, so that a plot can follow.
void LogRow(Output& log, std::uint64_t step)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const double training = TrainingConfusion().Percent(), test = TestConfusion().Percent();
    log.Print("%llu,%d,%s,%s,%s,%s,%s,%s,%.2f,%.2f\n", static_cast<unsigned long long>(step), training::CountMisses(),
              FixedText(levels.Training.Correct, 4).c_str(), FixedText(levels.Training.Wrong, 4).c_str(),
              FixedText(levels.Test.Correct, 4).c_str(), FixedText(levels.Test.Wrong, 4).c_str(),
              FixedText(levels.All.Correct, 4).c_str(), FixedText(levels.All.Wrong, 4).c_str(), training, test);
    log.Flush();
}

std::string JsonLevels(const evaluation::Levels& levels)
{
    return "{\"correct\": " + FixedText(levels.Correct, 4) + ", \"wrong\": " + FixedText(levels.Wrong, 4) +
           ", \"correct_exact\": \"" + HexText(levels.Correct) + "\", \"wrong_exact\": \"" + HexText(levels.Wrong) +
           "\"}";
}

std::string JsonPath(const std::string& path) { return path.empty() ? "null" : trainer::JsonString(path); }

// What a run came to, for the JSON report.
struct Outcome {
    const char* EndedBy;
    std::uint64_t Steps;
    std::uint64_t StepsBefore;  // in the loaded network
    double StepsPerSecond;
    bool Truncated;
};

void PrintJsonReport(const trainer::Options& options, const Outcome& outcome)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const trainer::Toggles& draw = options.Draw;
    Stdout.Print("{\"parameters\": {\"file\": %s, \"seed\": %llu, \"rate\": %s, \"rate_exact\": \"%s\", ",
                 trainer::JsonString(options.File).c_str(), static_cast<unsigned long long>(options.Seed),
                 GeneralText(options.Rate).c_str(), HexText(options.Rate).c_str());
    Stdout.Print("\"limit_percent\": %s, \"limit_percent_exact\": \"%s\", \"error_minimum\": %u, \"delay\": %d, ",
                 GeneralText(options.LimitPercent).c_str(), HexText(options.LimitPercent).c_str(),
                 unsigned{options.ErrorMinimum}, int{options.Delay});
    Stdout.Print("\"ratio_step\": %u, \"steps\": %s, \"draw\": [%s%s%s], \"dump\": %s, \"log\": %s, ",
                 unsigned{options.RatioStep},
                 options.Steps ? std::to_string(*options.Steps).c_str() : "null",
                 options.Drawing && draw.Network ? "\"network\"" : "",
                 options.Drawing && draw.Graph ? (draw.Network ? ", \"graph\"" : "\"graph\"") : "",
                 options.Drawing && draw.Bars ? (draw.Network || draw.Graph ? ", \"bars\"" : "\"bars\"") : "",
                 JsonPath(options.Dump).c_str(), JsonPath(options.Log).c_str());
    Stdout.Print("\"save\": %s, \"force\": %s, \"load\": %s, \"images\": %s, \"images_every\": %s},\n",
                 JsonPath(options.Save).c_str(), options.Force ? "true" : "false", JsonPath(options.Load).c_str(),
                 JsonPath(options.Images).c_str(),
                 options.ImagesEvery > 0 ? std::to_string(options.ImagesEvery).c_str() : "null");
    Stdout.Print("\"samples\": %u, \"training\": %u, \"test\": %u, \"unread_beyond\": %d, \"unread\": %s,\n",
                 unsigned{samples::SampleCount}, unsigned{samples::TrainCount},
                 static_cast<unsigned>(samples::UsedCount - samples::TrainCount), samples::MaxSamples,
                 outcome.Truncated ? "true" : "false");
    if (options.PrintSamples) {
        Stdout.Print("\"sample_list\": [");
        for (Word n = 1; n <= samples::SampleCount; ++n) {
            const samples::SampleRecord& sample = samples::Samples[n];
            std::string cells;
            for (int k = 1; k <= samples::CellCount; ++k) {
                cells += static_cast<char>('0' + sample.Pixels[k]);
            }
            Stdout.Print("%s{\"n\": %u, \"digit\": %u, \"cells\": \"%s\"}", n > 1 ? ",\n  " : "", unsigned{n},
                         unsigned{sample.Digit}, cells.c_str());
        }
        Stdout.Print("],\n");
    }
    Stdout.Print("\"steps\": %llu, \"steps_before\": %llu, \"ended_by\": \"%s\", \"steps_per_second\": %.0f, "
                 "\"miss_count\": %d,\n",
                 static_cast<unsigned long long>(outcome.Steps), static_cast<unsigned long long>(outcome.StepsBefore),
                 outcome.EndedBy, outcome.StepsPerSecond, training::CountMisses());
    Stdout.Print("\"levels\": {\"training\": %s,\n  \"test\": %s,\n  \"all\": %s},\n",
                 JsonLevels(levels.Training).c_str(), JsonLevels(levels.Test).c_str(), JsonLevels(levels.All).c_str());
    Stdout.Print("\"by_largest_output\": {\"training\": %s,\n  \"test\": %s}}\n",
                 trainer::ConfusionJson(TrainingConfusion()).c_str(), trainer::ConfusionJson(TestConfusion()).c_str());
}

// Says on standard error why the run cannot end by itself, if it cannot.
void WarnOfAnEndlessRun(const trainer::Options& options)
{
    if (options.Steps) {
        return;
    }
    bool digit = false;
    for (Word n = 1; n <= samples::TrainCount && !digit; ++n) {
        digit = digitcode::IsDigit(samples::Samples[n].Digit);
    }
    std::string why;
    if (!digit) {
        why += "\n  no training sample has a digit code from 1 to 10, so every step is a miss";
    }
    if (options.Rate == 0.0L) {
        why += "\n  the learning constant is 0, so the weights never change";
    }
    if (options.LimitPercent > 100.0L) {
        why += "\n  the recognition limit is above 100 %, which no output reaches";
    }
    if (options.ErrorMinimum > 100) {
        why += "\n  the error minimum is above 100, so only a stop ends the run";
    }
    if (!why.empty()) {
        Say("this run cannot end by itself:" + why + "\nCtrl+C stops it and prints the report.");
    }
}

QtMessageHandler QtsOwnHandler = nullptr;

// Qt's notice that XDG_RUNTIME_DIR is not set (under cron, su or a plain ssh) concerns
// a folder the trainer never uses; every other message of Qt goes on as Qt would print it.
void QuietRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        QtsOwnHandler(type, context, message);
    }
}

// The drawing needs a QGuiApplication. The trainer never shows a window, so it always
// takes the offscreen platform, whatever QT_QPA_PLATFORM says, and hands Qt no
// command line of its own (-platform among the arguments would count too).
std::unique_ptr<QGuiApplication> OffscreenApplication()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QtsOwnHandler = qInstallMessageHandler(QuietRuntimeFolderNotice);
    static int argc = 1;
    static char name[] = "szamjegy-trainer";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // numbers print with a point whatever the locale
    return app;
}

// The report as text. The lines up to the recognition are kept as they were, for
// the scripts that read them; the tables per digit follow.
void PrintTextReport(const trainer::Options& options, std::uint64_t steps, std::uint64_t stepsBefore,
                     bool floatingPointError, double perSecond)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const trainer::Confusion training = TrainingConfusion(), test = TestConfusion();
    Stdout.Print("steps: %llu\n", static_cast<unsigned long long>(steps));
    if (!options.Load.empty()) {
        Stdout.Print("steps before, in %s: %llu\n", options.Load.c_str(), static_cast<unsigned long long>(stepsBefore));
    }
    if (floatingPointError) {
        Stdout.Print("ended by: floating-point error after step %llu\n", static_cast<unsigned long long>(steps));
    } else if (const int signal = StopSignal; signal != 0) {
        Stdout.Print("ended by: %s after step %llu\n", SignalName(signal), static_cast<unsigned long long>(steps));
    }
    Stdout.Print("steps per second: %.0f\nmiss count: %d\n", perSecond, training::CountMisses());
    Stdout.Print("training levels: correct %s wrong %s\n", FixedText(levels.Training.Correct, 4).c_str(),
                 FixedText(levels.Training.Wrong, 4).c_str());
    Stdout.Print("test levels: correct %s wrong %s\n", FixedText(levels.Test.Correct, 4).c_str(),
                 FixedText(levels.Test.Wrong, 4).c_str());
    Stdout.Print("all levels: correct %s wrong %s\n", FixedText(levels.All.Correct, 4).c_str(),
                 FixedText(levels.All.Wrong, 4).c_str());
    Stdout.Print("training recognised by largest output: %.2f %%\n", training.Percent());
    Stdout.Print("test recognised by largest output: %.2f %%\n", test.Percent());
    if (options.Verbose) {
        Stdout.Print("training by digit and largest output:\n%s", trainer::ConfusionTable(training).c_str());
    }
    Stdout.Print("test by digit and largest output:\n%s", trainer::ConfusionTable(test).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    CheckStandardStreams();
    const trainer::ParseOutcome parsed = trainer::ParseOptions(argc - 1, argv + 1);
    if (parsed.Help) {
        Stdout.Print("%s\n%s", trainer::UsageText(argv[0]).c_str(), trainer::HelpText);
        Stdout.Flush();
        FailIfFailed(Stdout);
        return kDone;
    }
    if (!parsed.Error.empty()) {
        Fail(parsed.Error + " (szamjegy-trainer --help lists the options)");
    }
    const trainer::Options& options = parsed.Parsed;
    std::unique_ptr<QGuiApplication> app;
    if (options.Drawing) {
        app = OffscreenApplication();
    }
    ErrorIsTerminal = isatty(STDERR_FILENO) == 1;
    CatchStopSignals();
    RefuseOutputs(options);
    std::optional<trainer::Pictures> pictures;
    if (!options.Images.empty()) {
        try {
            pictures.emplace(options.Images);
        } catch (const trainer::PictureError& error) {
            Fail(error.what());
        }
    }

    samples::ReadOutcome read;
    try {
        read = samples::ReadSampleFile(options.File);
    } catch (const samples::FileError& error) {
        Fail("cannot read " + error.Path() + ": " + error.code().message());
    }
    if (options.Trains() && samples::TrainCount == 0) {
        Fail("nothing to train on: " + options.File + " has no training sample (it holds " +
             std::to_string(samples::SampleCount) + "; the first half of the samples trains)");
    }
    samples::CurrentSample = 1;
    if (!options.Json) {
        Stdout.Print("samples: %u\ntraining: %u\ntest: %u\nunread beyond %d: %s\n", unsigned{samples::SampleCount},
                     unsigned{samples::TrainCount}, static_cast<unsigned>(samples::UsedCount - samples::TrainCount),
                     samples::MaxSamples, read.Truncated ? "yes" : "no");
    }
    if (options.PrintSamples && !options.Json) {
        PrintSamples();
    }
    Stdout.Flush();  // a broken standard output shows now, not after a long run
    FailIfFailed(Stdout);

    network::LearningRate = options.Rate;
    network::RecognitionLimit = options.LimitPercent / 100.0L;
    training::ErrorMinimum = options.ErrorMinimum;
    training::DrawDelay = options.Delay;
    training::RatioStep = options.RatioStep;
    if (options.Load.empty()) {
        training::PrepareRun(options.Seed);
    } else {
        training::ResetTrainingStatistics();
        LoadNetwork(options.Load);
    }
    const std::uint64_t stepsBefore = training::StepsDone;

    std::unique_ptr<OutputFile> dumpFile;
    std::unique_ptr<Output> dump;
    if (!options.Dump.empty()) {
        dumpFile = std::make_unique<OutputFile>(options.Dump);
        dump = std::make_unique<Output>(dumpFile->File(), options.Dump);
        DumpWeights(*dump, "initial weights");
        dump->Print("# samples drawn\n");
        dump->Flush();
        FailIfFailed(*dump);
    }
    // The log is written as the run goes, never through a temporary file.
    std::unique_ptr<Output> log;
    std::optional<std::uint64_t> logged;  // the step of the last row
    if (!options.Log.empty()) {
        std::FILE* file = std::fopen(options.Log.c_str(), "w");
        if (!file) {
            Fail("cannot write " + options.Log + ": " + std::strerror(errno));
        }
        log = std::make_unique<Output>(file, options.Log);
        log->Print("step,misses,training_correct,training_wrong,test_correct,test_wrong,all_correct,all_wrong,"
                   "training_recognised,test_recognised\n");
        log->Flush();
        FailIfFailed(*log);
    }
    if (options.Trains()) {
        WarnOfAnEndlessRun(options);
    }

    trainer::OffscreenHost host(options.Draw, options.Drawing);
    host.StepLimit = options.Steps.value_or(0);
    host.FrameEvery = options.ImagesEvery;
    if (options.Drawing) {
        training::ShowFirstSample(host);  // as the window shows an opened file
    }
    // Runs a write of pictures; ends the trainer when one cannot be written.
    auto picturesOrFail = [&](auto write) {
        try {
            write();
        } catch (const trainer::PictureError& error) {
            Fail(error.what());
        }
    };
    if (pictures) {
        picturesOrFail([&] {
            pictures->Prepare(options.Steps ? std::optional(stepsBefore + *options.Steps) : std::nullopt);
        });
    }
    trainer::ProgressLine progress(STDERR_FILENO, options.Steps);
    host.OnStep = [&] {
        if (dump && !dump->Print("%u\n", unsigned{samples::CurrentSample})) {
            training::StopRequested = true;  // the dump cannot be completed: no use going on
        }
        // The row for the steps before this one; the step has drawn its sample.
        if (log && host.Steps > 1 && (host.Steps - 1) % options.RatioStep == 0) {
            const Word drawn = samples::CurrentSample;
            training::PublishWeights();
            LogRow(*log, host.Steps - 1);
            logged = host.Steps - 1;
            samples::CurrentSample = drawn;
            if (log->Failed()) {
                training::StopRequested = true;
            }
        }
        // The frame after the steps done so far; the step has drawn its sample.
        if (options.ImagesEvery > 0 && training::StepsDone > stepsBefore &&
            training::StepsDone % options.ImagesEvery == 0) {
            picturesOrFail([&] { pictures->WriteFrame(host, training::StepsDone); });
        }
        progress.Step(host.Steps);
    };
    training::EndReason reason = training::EndReason::StopRequested;
    const auto start = std::chrono::steady_clock::now();
    if (options.Trains()) {
        // StopRequested is left as it stands: a stop signal that came before the run
        // ends it before its first step.
        reason = training::RunOnThisThread(host);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.Clear();

    if (dump) {
        DumpWeights(*dump, "final weights");
        dump->Close();
        FailIfFailed(*dump);
        dumpFile->Commit();
    }
    if (log) {
        if (logged != host.Steps) {
            LogRow(*log, host.Steps);
        }
        log->Close();
        FailIfFailed(*log);
    }
    if (!options.Save.empty()) {
        OutputFile saveFile(options.Save);
        Output save(saveFile.File(), options.Save);
        save.Print("%s", trainer::NetworkText(options.File).c_str());
        save.Close();
        FailIfFailed(save);
        saveFile.Commit();
    }
    if (pictures) {
        const bool lastFrame = options.ImagesEvery > 0 && training::StepsDone > stepsBefore;
        picturesOrFail([&] { pictures->WriteEnd(host, lastFrame ? std::optional(training::StepsDone) : std::nullopt); });
    }
    const bool floatingPointError = reason == training::EndReason::FloatingPointError;
    if (floatingPointError) {
        Say("training stopped after a floating-point error (an invalid operation, a division by zero or an "
            "overflow) in step " + std::to_string(host.Steps) +
            "; the weights keep their values from before that step. The learning constant is probably too large.");
    }

    const double perSecond = seconds > 0 ? host.Steps / seconds : 0.0;
    if (options.Json) {
        const int signal = StopSignal;
        const char* endedBy = floatingPointError                                ? "floating-point error"
                              : signal != 0                                     ? SignalName(signal)
                              : !options.Trains()                               ? "evaluation only"
                              : reason == training::EndReason::ErrorMinimumReached ? "error minimum"
                                                                                : "steps";
        PrintJsonReport(options, {endedBy, host.Steps, stepsBefore, perSecond, read.Truncated});
    } else {
        PrintTextReport(options, host.Steps, stepsBefore, floatingPointError, perSecond);
    }
    Stdout.Close();
    FailIfFailed(Stdout);
    if (floatingPointError) {
        return kFloatingPointError;
    }
    if (const int signal = StopSignal; signal != 0) {
        return 128 + signal;
    }
    return kDone;
}
