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
// Ctrl+C, SIGTERM and SIGHUP act as the window's stop button (stop_signals.h); any
// other signal that ends the trainer (SIGQUIT, SIGPIPE, SIGUSR1, ...) removes a partial
// dump first. Every write to standard output and to the dump is checked; a failed one
// ends the trainer with status 2 (ending.h), and a dump that cannot be completed is
// removed. The dump is written to a temporary file beside it and renamed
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
//  - A device or a pipe named by --dump is written directly and never removed. A FIFO
//    that no one reads yet is waited for, as said on standard error; one stop signal
//    ends the wait (no run, no report). The rules for the outputs' names are in
//    output_rules.h and tools/common/output_place.h.
//  - Without --force, --save keeps a file that appeared at its name during the run (as
//    szamjegy-dcd make does): the network is then not saved, which is told after the
//    report (status 2).
//  - Nothing goes to standard output before the run: everything that can be refused is
//    refused first, and the report is printed whole after the run, so a refusal or an
//    abrupt end leaves standard output empty.
//  - A write that fails after a finished run (the dump's last weights, the log's last
//    row, the saved network, the end's pictures) does not take the report with it: the
//    report, then the failures, status 2. A write that fails during the run ends it
//    without a report, as the run did not finish.
//  - The sample file and the network to load must be regular files: a FIFO would keep
//    the trainer waiting for a writer. "-" reads the samples from standard input.
//  - A file that is no sample database (NUL bytes, or mostly characters that none
//    holds) is refused, where the window reads it after the same warning: a run has
//    no one to ask, and its report would be of meaningless samples.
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
#include <QGuiApplication>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "numbers/extendedtext.h"
#include "model/grid.h"
#include "model/networkfile.h"
#include "model/parameters.h"
#include "model/samples.h"
#include "model/training.h"
#include "tools/common/checked_output.h"
#include "tools/common/visible_text.h"
#include "tools/trainer/ending.h"
#include "tools/trainer/offscreen_host.h"
#include "tools/trainer/progress_line.h"
#include "tools/trainer/run_files.h"
#include "tools/trainer/run_report.h"
#include "tools/trainer/saved_network.h"
#include "tools/trainer/stop_signals.h"
#include "tools/trainer/trainer_options.h"

namespace {

using common::Visible;
using trainer::Fail;
using trainer::FailIfFailed;
using trainer::kDone;
using trainer::kFloatingPointError;
using trainer::Say;
using trainer::Start;
using trainer::StopSignal;

// Made failed when standard output is closed (CheckStandardStreams tells it).
common::CheckedOutput Stdout(STDOUT_FILENO, "standard output");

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
    if (options.Run.ErrorMinimum > training::HighestErrorMinimum) {
        why += "\n  the error minimum is above " + std::to_string(training::HighestErrorMinimum) +
               ", so only a stop ends the run";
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

// The samples of the sample file: only a regular file, as a FIFO or a device could
// keep the trainer waiting for ever; "-" reads standard input, which may be a pipe
// (read up to the store's 10000 samples, so that an endless one ends too). A file that
// is no sample database (samples::ReadOutcome::LooksBinary) is refused. Training asked
// for needs a training sample.
samples::ReadOutcome ReadSamples(const trainer::Options& options)
{
    const std::string& path = options.File;
    samples::ReadOutcome read;
    try {
        read = path == "-" ? samples::ReadSampleFile("/dev/stdin")
                           : samples::ReadSampleFile(path, {}, nullptr, samples::Accept::RegularFileOnly);
    } catch (const samples::NotRegularFile&) {
        Fail("cannot read " + Visible(path) +
             ": not a regular file (a pipe or a device could keep the trainer waiting for ever); give a file, or - for "
             "standard input");
    } catch (const samples::FileError& error) {
        Fail("cannot read " + Visible(path) + ": " + error.code().message());
    }
    // The window's warning, as a refusal: there is no one to ask whether to go on.
    const std::string named = path == "-" ? std::string("standard input") : Visible(path);
    if (read.LooksBinary()) {
        Fail(named + " is not a sample database: " +
             (read.NulBytes > 0 ? "it holds NUL bytes" : "most of its characters do not belong in one") +
             " (a sample database holds a digit and 42 cells of . # * 0 1 or space per sample)");
    }
    if (read.UnreadAfterEndMark) {
        Say(named + ": its samples end at a Ctrl+Z (byte 26), as in the window; the bytes after it are not read");
    }
    if (options.Trains() && samples::TrainCount == 0) {
        Fail("nothing to train on: " + Visible(path) + " has no training sample (it holds " +
             std::to_string(samples::SampleCount) + "; the first half of the samples trains)");
    }
    return read;
}

// "-" on a terminal waits for samples typed in: says so, or the trainer would seem to hang.
void HintIfSamplesAreTyped(const trainer::Options& options)
{
    if (options.File == "-" && isatty(STDIN_FILENO) == 1) {
        Say("reading the samples from standard input, a terminal: type them and end with Ctrl+D "
            "(Ctrl+C stops)");
    }
}

std::string Decimal(Extended value)
{
    char text[64];
    return std::string(text, numbers::ToChars(text, text + sizeof text, value).ptr);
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
        Say("this run continues " + Visible(options.Load) + " with other parameters: " + differ);
    }
}

// The parameters in the model and the network to train: weights drawn from the seed,
// or a saved network loaded.
Start StartNetwork(const trainer::Options& options)
{
    parameters::Apply(options.Run);
    Start start;
    if (options.Load.empty()) {
        training::PrepareRun(options.Seed);
        start.Seed = options.Seed;
    } else {
        start.Trained = trainer::LoadNetwork(options.Load);
        start.Seed = start.Trained ? start.Trained->Seed : std::nullopt;
    }
    start.StepsBefore = training::StepsDone;
    if (options.Steps && *options.Steps > UINT64_MAX - start.StepsBefore) {
        Fail("--steps " + std::to_string(*options.Steps) + " after the " + std::to_string(start.StepsBefore) +
             " steps of " + Visible(options.Load) + " would count past " + std::to_string(UINT64_MAX) + " steps");
    }
    if (start.Trained && options.Trains()) {
        SayIfParametersDiffer(options, *start.Trained);
    }
    return start;
}

// How the run went.
struct Ran {
    training::EndReason Reason = training::EndReason::StopRequested;
    double Seconds = 0.0;
};

// The training, when asked for, with the progress line on standard error; a drawing
// run starts as the window shows an opened file.
Ran Train(const trainer::Options& options, trainer::RunFiles& files, trainer::OffscreenHost& host)
{
    host.StepLimit = options.Steps.value_or(0);
    host.FrameEvery = options.ImagesEvery;
    if (options.Drawing) {
        training::ShowFirstSample(host);
    }
    trainer::ProgressLine progress(STDERR_FILENO, options.Steps);
    host.OnStep = [&] {
        files.StepBegins(host);
        progress.Step(host.Steps);
    };
    Ran ran;
    const auto start = std::chrono::steady_clock::now();
    if (options.Trains()) {
        // StopRequested is left as it stands: a stop signal that came before the run
        // ends it before its first step.
        ran.Reason = training::RunOnThisThread(host);
        // The steps alone: the end sequence's evaluation is no step.
        ran.Seconds = std::chrono::duration<double>(host.StepsEndedAt - start).count();
    }
    host.OnStep = nullptr;
    progress.Clear();
    return ran;
}

// What the run came to, for the report; a signal that came after the run, while the
// outputs were finished, still counts as the stop the user asked for.
trainer::Outcome OutcomeOf(const trainer::Options& options, const Start& start, const Ran& ran,
                           std::uint64_t steps, bool truncated)
{
    const bool floatingPointError = ran.Reason == training::EndReason::FloatingPointError;
    const int signal = StopSignal;
    trainer::Outcome outcome;
    outcome.EndedBy = floatingPointError                                      ? "floating-point error"
                      : signal != 0                                           ? trainer::SignalName(signal)
                      : !options.Trains()                                     ? "evaluation only"
                      : ran.Reason == training::EndReason::ErrorMinimumReached ? "error minimum"
                                                                              : "steps";
    outcome.EndedEarly = floatingPointError || signal != 0;
    outcome.Steps = steps;
    outcome.StepsBefore = start.StepsBefore;
    outcome.StepsPerSecond = ran.Seconds > 0 ? steps / ran.Seconds : 0.0;
    outcome.Truncated = truncated;
    outcome.Seed = start.Seed;
    return outcome;
}

// Tells every failure, the last through Fail (status 2); nothing when there is none.
void FailIfAny(const std::vector<std::string>& failures)
{
    if (failures.empty()) {
        return;
    }
    for (std::size_t i = 0; i + 1 < failures.size(); ++i) {
        Say(failures[i]);
    }
    Fail(failures.back());
}

int EndStatus(training::EndReason reason)
{
    if (reason == training::EndReason::FloatingPointError) {
        return kFloatingPointError;
    }
    if (const int signal = StopSignal; signal != 0) {
        return 128 + signal;
    }
    return kDone;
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
    const std::unique_ptr<QGuiApplication> app = options.Drawing ? OffscreenApplication() : nullptr;
    trainer::CatchStopSignals(isatty(STDERR_FILENO) == 1);

    // Everything that can be refused is refused before the run, and nothing is printed
    // before it: standard output gets the whole report after the run, or nothing.
    trainer::RunFiles files(options);
    HintIfSamplesAreTyped(options);
    const samples::ReadOutcome read = ReadSamples(options);
    const Start start = StartNetwork(options);
    files.Open(start);
    if (options.Trains()) {
        WarnOfAnEndlessRun(options);
    }

    trainer::OffscreenHost host(options.Draw, options.Drawing);
    const Ran ran = Train(options, files, host);

    files.FailIfCutShort();
    // A finished run's report is printed even when an output fails now; the failures
    // are told after it, and the status is 2.
    std::vector<std::string> failures = files.Finish(host);
    if (ran.Reason == training::EndReason::FloatingPointError) {
        Say("training stopped after a floating-point error (an invalid operation, a division by zero or an "
            "overflow) in step " + std::to_string(host.Steps) +
            "; the weights keep their values from before that step. The learning constant is probably too large.");
    }
    const trainer::Outcome outcome =
        OutcomeOf(options, start, ran, host.Steps, read.Truncated || read.UnreadAfterEndMark);
    if (options.Json) {
        trainer::PrintJsonReport(Stdout, options, outcome);
    } else {
        trainer::PrintTextReport(Stdout, options, outcome);
    }
    if (!Stdout.Close()) {
        failures.push_back(Stdout.Reason());
    }
    FailIfAny(failures);
    return EndStatus(ran.Reason);
}
