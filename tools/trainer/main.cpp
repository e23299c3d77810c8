// szamjegy-trainer, the headless trainer: reads a sample database, runs the program's own training loop
// without a window (optionally drawing into offscreen images) and prints what came of
// it, so that runs can be timed and checked against an independent implementation.
// `szamjegy-trainer --help` lists the options and the exit statuses.
//
// The seed (default 1) seeds the generator before the weights are drawn, so a run
// repeats. Without --steps the run goes on until the miss count reaches the error
// minimum. --dump writes the initial weights, the sample drawn at each step and the
// final weights, one per line, weights as C hex floats. --save writes the network at the
// end (model/networkfile.h), --load starts from a saved one and continues its generator.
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
//  - Nothing goes to standard output before the run: everything that can be refused is
//    refused first, and the report is printed whole after the run, so a refusal or an
//    abrupt end leaves standard output empty.
//  - A write that fails after a finished run (the dump's last weights, the log's last
//    row, the saved network, the end's pictures) does not take the report with it: the
//    report, then the failures, status 2. A write that fails during the run ends it
//    without a report, as the run did not finish.
//  - The sample file and the network to load must be regular files: a FIFO would keep
//    the trainer waiting for a writer. "-" reads the samples from standard input.
//  - --log is written in place, row by row, each row whole, so that a plot can read it
//    as it grows. A row is made as the next step begins (its sample drawn): the weights
//    are published and every sample evaluated on the evaluation's own arrays, so the
//    run goes on bit for bit as without the log.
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

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "model/evaluation.h"
#include "model/extendedtext.h"
#include "model/grid.h"
#include "model/jsontext.h"
#include "model/network.h"
#include "model/networkfile.h"
#include "model/parameters.h"
#include "model/samples.h"
#include "model/training.h"
#include "tools/common/checked_output.h"
#include "tools/common/temporary_file.h"
#include "tools/common/whole_file.h"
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

// Made failed when standard output is closed (CheckStandardStreams tells it).
outputs::CheckedOutput Stdout(STDOUT_FILENO, "standard output");

// Ends with the message of a failed output.
void FailIfFailed(const outputs::CheckedOutput& out)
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
    FailIfFailed(Stdout);
    // open takes the lowest free number: 0, then 2.
    for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

// Whether two names lead to one file: the same file when both exist, else the same
// place once links and dots are resolved ("out" and "./out" too: both made absolute
// first, as a bare name has no part that exists to resolve).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first{}, second{};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    const auto place = [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
    };
    return place(a) == place(b);
}

// Whether path names one of the pictures that --images writes into folder.
bool IsPictureIn(const std::string& path, const std::string& folder)
{
    const std::filesystem::path file(path);
    const std::string name = file.filename().string();
    const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
    return name.ends_with(".png") &&
           (name.starts_with("network") || name.starts_with("graph") || name.starts_with("bars-")) &&
           SameFile(parent.string(), folder);
}

// Refuses an output (--dump, --save or --log) that would replace the sample file or
// the loaded network (the same file under any name; --save may replace the network it
// continues), two outputs that name one file, an output among the pictures, and a
// saved network that would replace a file without --force.
void RefuseOutputs(const trainer::Options& options)
{
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--dump", &options.Dump}, {"--save", &options.Save}, {"--log", &options.Log}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [option, path] = outputs[i];
        if (path->empty()) {
            continue;
        }
        if (SameFile(*path, options.File)) {
            Fail(std::string(option) + " " + *path + " is the sample file " + options.File + "; give it another name");
        }
        if (!options.Load.empty() && std::string_view(option) != "--save" && SameFile(*path, options.Load)) {
            Fail(std::string(option) + " " + *path + " is the network to load, " + options.Load +
                 "; give it another name");
        }
        // Outputs that are one device (/dev/null, a terminal) replace nothing of each other.
        struct stat existing{};
        const bool device = stat(path->c_str(), &existing) == 0 && S_ISCHR(existing.st_mode);
        for (std::size_t j = 0; j < i; ++j) {
            if (!device && !outputs[j].second->empty() && SameFile(*path, *outputs[j].second)) {
                Fail(std::string(outputs[j].first) + " " + *outputs[j].second + " and " + option + " " + *path +
                     " name one file; give each its own");
            }
        }
        if (!options.Images.empty() && IsPictureIn(*path, options.Images)) {
            Fail(std::string(option) + " " + *path + " is among the pictures that --images writes into " +
                 options.Images + "; give it another name");
        }
        struct stat out{};
        if (std::string_view(option) == "--save" && !options.Force && stat(path->c_str(), &out) == 0 &&
            S_ISREG(out.st_mode)) {
            Fail("--save " + *path + " exists; --force replaces it");
        }
    }
}

// Starts from the network saved in path and gives the parameters it records, or ends
// the trainer with the reason it cannot. Only a regular file is read: a FIFO would
// keep the trainer waiting for a writer, maybe for ever.
std::optional<networkfile::RunParameters> LoadNetwork(const std::string& path)
{
    constexpr std::size_t kLargest = 1 << 20;  // a saved network is about 60 kB
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info{};
    if (fd < 0 || fstat(fd, &info) != 0) {
        Fail("cannot read " + path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        Fail("cannot read " + path + ": " +
             (S_ISDIR(info.st_mode) ? std::string("a folder") : std::string("not a regular file (a pipe or a device)")) +
             "; --load takes a file that --save wrote");
    }
    std::string text(kLargest + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Fail("cannot read " + path + ": " + std::strerror(errno));
        }
        size += static_cast<std::size_t>(n);
        if (n == 0 || size == text.size()) {
            break;
        }
    }
    close(fd);
    if (size > kLargest) {
        Fail("cannot read " + path + ": larger than 1 MiB, so not a saved network");
    }
    text.resize(size);
    try {
        return networkfile::LoadNetworkText(text, path);
    } catch (const networkfile::NetworkFileError& error) {
        Fail(error.what());
    }
}

// Opens the dump or the saved network: written beside path and renamed to it by
// Finish; a device or a pipe is written as it is.
std::unique_ptr<outputs::WholeFile> OpenOutput(const std::string& path)
{
    try {
        return std::make_unique<outputs::WholeFile>(path, outputs::Rules{.DevicesDirectly = true});
    } catch (const std::system_error& error) {
        Fail(outputs::CannotWrite(path, error.code().value()));
    }
}

// Writes the rest of an output and gives it its name: "" or why it cannot.
std::string Finish(outputs::WholeFile& file, const std::string& path, std::string_view rest = {})
{
    try {
        file.Write(rest);
        file.Commit();
        return "";
    } catch (const std::system_error& error) {
        return outputs::CannotWrite(path, error.code().value());
    }
}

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

void DumpWeights(outputs::CheckedOutput& out, const char* title)
{
    out.Print("# %s\n", title);
    network::ForEachWeight([&out](const Extended& weight, network::Layer, int, int) {
        out.Print("%s\n", HexText(weight).c_str());
    });
}

trainer::Confusion TrainingConfusion() { return trainer::ConfuseSamples(1, samples::TrainCount); }
trainer::Confusion TestConfusion()
{
    return trainer::ConfuseSamples(static_cast<Word>(samples::TrainCount + 1), samples::UsedCount);
}

// The log, written in place as the run goes (never through a temporary file), so that
// a plot can follow it: a row is written whole or not at all. A row that the system
// takes only in part (a full disk) is cut off again, so the log ends at its last whole
// row; the failure's reason is kept.
class LogFile {
public:
    explicit LogFile(const std::string& path) : path_(path)
    {
        fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            Fail(outputs::CannotWrite(path, errno));
        }
        struct stat info{};
        regular_ = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    }
    ~LogFile() { close(fd_); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool Append(const std::string& row)
    {
        if (error_ != 0) {
            return false;
        }
        error_ = outputs::WriteAll(fd_, row);
        if (error_ == 0) {
            whole_ += static_cast<off_t>(row.size());
        } else if (regular_) {
            [[maybe_unused]] const int cut = ftruncate(fd_, whole_);
        }
        return error_ == 0;
    }
    bool Failed() const { return error_ != 0; }
    std::string Reason() const { return outputs::CannotWrite(path_, error_); }

private:
    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    off_t whole_ = 0;  // the length of the whole rows
    int error_ = 0;
};

// The log's row for the weights after `step` steps.
void LogRow(LogFile& log, std::uint64_t step)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const double training = TrainingConfusion().Percent(), test = TestConfusion().Percent();
    char row[512];
    std::snprintf(row, sizeof row, "%llu,%d,%s,%s,%s,%s,%s,%s,%.2f,%.2f\n", static_cast<unsigned long long>(step),
                  training::CountMisses(), FixedText(levels.Training.Correct, 4).c_str(),
                  FixedText(levels.Training.Wrong, 4).c_str(), FixedText(levels.Test.Correct, 4).c_str(),
                  FixedText(levels.Test.Wrong, 4).c_str(), FixedText(levels.All.Correct, 4).c_str(),
                  FixedText(levels.All.Wrong, 4).c_str(), training, test);
    log.Append(row);
}

std::string JsonLevels(const evaluation::Levels& levels)
{
    return "{\"correct\": " + FixedText(levels.Correct, 4) + ", \"wrong\": " + FixedText(levels.Wrong, 4) +
           ", \"correct_exact\": \"" + HexText(levels.Correct) + "\", \"wrong_exact\": \"" + HexText(levels.Wrong) +
           "\"}";
}

std::string JsonPath(const std::string& path) { return path.empty() ? "null" : jsontext::JsonString(path); }

// What a run came to, for the JSON report.
struct Outcome {
    const char* EndedBy;
    std::uint64_t Steps;
    std::uint64_t StepsBefore;  // in the loaded network
    double StepsPerSecond;
    bool Truncated;
    std::optional<std::uint64_t> Seed;  // none: a loaded network whose seed is not known
};

void PrintJsonReport(const trainer::Options& options, const Outcome& outcome)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const trainer::Toggles& draw = options.Draw;
    Stdout.Print("{\"parameters\": {\"file\": %s, \"seed\": %s, \"rate\": %s, \"rate_exact\": \"%s\", ",
                 jsontext::JsonString(options.File).c_str(),
                 outcome.Seed ? std::to_string(*outcome.Seed).c_str() : "null", GeneralText(options.Run.LearningRate).c_str(),
                 HexText(options.Run.LearningRate).c_str());
    Stdout.Print("\"limit_percent\": %s, \"limit_percent_exact\": \"%s\", \"error_minimum\": %u, \"delay\": %d, ",
                 GeneralText(options.Run.LimitPercent).c_str(), HexText(options.Run.LimitPercent).c_str(),
                 unsigned{options.Run.ErrorMinimum}, int{options.Run.DrawDelay});
    Stdout.Print("\"ratio_step\": %u, \"steps\": %s, \"draw\": [%s%s%s], \"dump\": %s, \"log\": %s, ",
                 unsigned{options.Run.RatioStep},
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
    if (options.Run.LearningRate == 0.0L) {
        why += "\n  the learning constant is 0, so the weights never change";
    }
    if (options.Run.LimitPercent > 100.0L) {
        why += "\n  the recognition limit is above 100 %, which no output reaches";
    }
    if (options.Run.ErrorMinimum > 100) {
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

// The report as text, printed whole after the run. The lines up to the recognition
// are kept as they were, for the scripts that read them; the tables per digit follow.
void PrintTextReport(const trainer::Options& options, std::uint64_t steps, std::uint64_t stepsBefore,
                     bool floatingPointError, double perSecond, bool truncated)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const trainer::Confusion training = TrainingConfusion(), test = TestConfusion();
    Stdout.Print("samples: %u\ntraining: %u\ntest: %u\nunread beyond %d: %s\n", unsigned{samples::SampleCount},
                 unsigned{samples::TrainCount}, static_cast<unsigned>(samples::UsedCount - samples::TrainCount),
                 samples::MaxSamples, truncated ? "yes" : "no");
    if (options.PrintSamples) {
        PrintSamples();
    }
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

// The samples of path: only a regular file, as a FIFO or a device could keep the
// trainer waiting for ever; "-" reads standard input, which may be a pipe.
samples::ReadOutcome ReadSamples(const std::string& path)
{
    try {
        if (path == "-") {
            return samples::ReadSampleFile("/dev/stdin");
        }
        return samples::ReadSampleFile(path, {}, nullptr, samples::Accept::RegularFileOnly);
    } catch (const samples::NotRegularFile&) {
        Fail("cannot read " + path + ": not a regular file (a pipe or a device could keep the trainer waiting for "
             "ever); give a file, or - for standard input");
    } catch (const samples::FileError& error) {
        Fail("cannot read " + path + ": " + error.code().message());
    }
}

std::string Decimal(Extended value)
{
    char text[64];
    return std::string(text, ToChars(text, text + sizeof text, value).ptr);
}

// Says on standard error which parameters of this run differ from those the loaded
// network was trained with, if any: allowed (a smaller learning constant to finish
// with, say), but the result is then no longer that of one run.
void SayIfParametersDiffer(const trainer::Options& options, const networkfile::RunParameters& trained)
{
    std::string differ;
    auto compare = [&](const char* option, const std::string& now, const std::string& then) {
        if (now != then) {
            differ += std::string(differ.empty() ? "" : ", ") + option + " " + now + " (it was trained with " + then + ")";
        }
    };
    compare("--rate", Decimal(options.Run.LearningRate), Decimal(trained.Rate));
    compare("--limit", Decimal(options.Run.LimitPercent), Decimal(trained.LimitPercent));
    compare("--error-minimum", std::to_string(options.Run.ErrorMinimum), std::to_string(trained.ErrorMinimum));
    if (!differ.empty()) {
        Say("this run continues " + options.Load + " with other parameters: " + differ);
    }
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

    // Everything that can be refused is refused before the run, and nothing is printed
    // before it: standard output gets the whole report after the run, or nothing.
    RefuseOutputs(options);
    std::optional<trainer::Pictures> pictures;
    if (!options.Images.empty()) {
        try {
            pictures.emplace(options.Images);
        } catch (const trainer::PictureError& error) {
            Fail(error.what());
        }
    }
    // The saved network's temporary file, made now: a folder that is missing or takes
    // no files, or a folder as the name, is told before the run, not after it.
    std::unique_ptr<outputs::WholeFile> saveFile;
    if (!options.Save.empty()) {
        saveFile = OpenOutput(options.Save);
    }
    const samples::ReadOutcome read = ReadSamples(options.File);
    if (options.Trains() && samples::TrainCount == 0) {
        Fail("nothing to train on: " + options.File + " has no training sample (it holds " +
             std::to_string(samples::SampleCount) + "; the first half of the samples trains)");
    }
    samples::CurrentSample = 1;

    parameters::Apply(options.Run);
    std::optional<networkfile::RunParameters> trained;
    if (options.Load.empty()) {
        training::PrepareRun(options.Seed);
    } else {
        trained = LoadNetwork(options.Load);
    }
    const std::uint64_t stepsBefore = training::StepsDone;
    // The seed that drew the first weights, as far as it is known.
    const std::optional<std::uint64_t> seed =
        options.Load.empty() ? std::optional(options.Seed) : trained ? trained->Seed : std::nullopt;
    if (options.Steps && *options.Steps > UINT64_MAX - stepsBefore) {
        Fail("--steps " + std::to_string(*options.Steps) + " after the " + std::to_string(stepsBefore) +
             " steps of " + options.Load + " would count past " + std::to_string(UINT64_MAX) + " steps");
    }
    if (trained && options.Trains()) {
        SayIfParametersDiffer(options, *trained);
    }
    if (pictures) {
        try {
            pictures->Prepare(options.Steps ? std::optional(stepsBefore + *options.Steps) : std::nullopt);
        } catch (const trainer::PictureError& error) {
            Fail(error.what());
        }
    }

    std::unique_ptr<outputs::WholeFile> dumpFile;
    std::unique_ptr<outputs::CheckedOutput> dump;
    if (!options.Dump.empty()) {
        dumpFile = OpenOutput(options.Dump);
        dump = std::make_unique<outputs::CheckedOutput>(dumpFile->Fd(), options.Dump);
        DumpWeights(*dump, "initial weights");
        dump->Print("# samples drawn\n");
        dump->Flush();
        FailIfFailed(*dump);
    }
    // Opened last, as it replaces an existing log at once.
    std::unique_ptr<LogFile> log;
    std::optional<std::uint64_t> logged;  // the step of the last row
    if (!options.Log.empty()) {
        log = std::make_unique<LogFile>(options.Log);
        log->Append("step,misses,training_correct,training_wrong,test_correct,test_wrong,all_correct,all_wrong,"
                    "training_recognised,test_recognised\n");
        if (log->Failed()) {
            Fail(log->Reason());
        }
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
    trainer::ProgressLine progress(STDERR_FILENO, options.Steps);
    std::string frameFailure;  // a frame that could not be written ends the run
    host.OnStep = [&] {
        if (dump && !dump->Print("%u\n", unsigned{samples::CurrentSample})) {
            training::StopRequested = true;  // the dump cannot be completed: no use going on
        }
        // The row for the steps before this one; the step has drawn its sample.
        if (log && host.Steps > 1 && (host.Steps - 1) % options.Run.RatioStep == 0) {
            training::PublishWeights();
            LogRow(*log, host.Steps - 1);
            logged = host.Steps - 1;
            if (log->Failed()) {
                training::StopRequested = true;
            }
        }
        // The frame after the steps done so far; the step has drawn its sample.
        if (options.ImagesEvery > 0 && training::StepsDone > stepsBefore &&
            training::StepsDone % options.ImagesEvery == 0 && frameFailure.empty()) {
            try {
                pictures->WriteFrame(host, training::StepsDone);
            } catch (const trainer::PictureError& error) {
                frameFailure = error.what();
                training::StopRequested = true;
            }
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

    // An output that failed during the run cut it short: it has no report.
    if (dump) {
        FailIfFailed(*dump);
    }
    if (log && log->Failed()) {
        Fail(log->Reason());
    }
    if (!frameFailure.empty()) {
        Fail(frameFailure);
    }
    // A finished run's report is printed even when an output fails now; the failures
    // are told after it, and the status is 2.
    std::vector<std::string> failures;
    if (dump) {
        DumpWeights(*dump, "final weights");
        failures.push_back(dump->Flush() ? Finish(*dumpFile, options.Dump) : dump->Reason());
    }
    if (log && logged != host.Steps) {
        LogRow(*log, host.Steps);
        failures.push_back(log->Failed() ? log->Reason() : "");
    }
    if (saveFile) {
        // The parameters of the run that took the latest steps.
        networkfile::RunParameters run{seed, options.Run.LearningRate, options.Run.LimitPercent, options.Run.ErrorMinimum};
        if (trained && host.Steps == 0) {
            run = *trained;
        }
        failures.push_back(Finish(*saveFile, options.Save, networkfile::NetworkText(options.File, run)));
    }
    if (pictures) {
        const bool lastFrame = options.ImagesEvery > 0 && training::StepsDone > stepsBefore;
        try {
            pictures->WriteEnd(host, lastFrame ? std::optional(training::StepsDone) : std::nullopt);
        } catch (const trainer::PictureError& error) {
            failures.push_back(error.what());
        }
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
        PrintJsonReport(options, {endedBy, host.Steps, stepsBefore, perSecond, read.Truncated, seed});
    } else {
        PrintTextReport(options, host.Steps, stepsBefore, floatingPointError, perSecond, read.Truncated);
    }
    Stdout.Close();
    if (Stdout.Failed()) {
        failures.push_back(Stdout.Reason());
    }
    failures.erase(std::remove(failures.begin(), failures.end(), std::string()), failures.end());
    if (!failures.empty()) {
        for (std::size_t i = 0; i + 1 < failures.size(); ++i) {
            Say(failures[i]);
        }
        Fail(failures.back());
    }
    if (floatingPointError) {
        return kFloatingPointError;
    }
    if (const int signal = StopSignal; signal != 0) {
        return 128 + signal;
    }
    return kDone;
}
