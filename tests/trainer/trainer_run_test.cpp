// The headless trainer as its users run it: how each kind of run ends, what it says,
// and the exit status that tells a script what happened.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "model/random.h"
#include "model/training.h"
#include "model/networkfile.h"
#include "trainer_folder.h"
#include "program_process.h"

namespace trainer_test {
namespace {

using namespace program_test;

namespace fs = std::filesystem;

class TrainerRun : public FolderTest {
protected:
    static std::string Shipped() { return ReadFile(kShipped); }
    // The names in the test's folder, hidden ones too, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The bytes of the files in the test's folder: what a dump has written so far,
    // whatever its temporary name.
    std::uintmax_t BytesInFolder() const
    {
        std::uintmax_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            std::error_code gone;
            const std::uintmax_t size = entry.file_size(gone);
            bytes += gone ? 0 : size;
        }
        return bytes;
    }
    // Waits until a run with --dump in the test's folder has begun: the dump's first
    // weights are written before the first step, and nothing goes to standard output
    // before the report.
    bool RunBegun() const
    {
        for (int i = 0; i < 2000; ++i) {
            if (BytesInFolder() > 10000) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

TEST_F(TrainerRun, AFloatingPointErrorIsReportedAndEndsWithStatus1)
{
    const Result r = RunTrainer({kShipped, "--rate", "1e4000"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(Contains(r.Out, "steps: 1\nended by: floating-point error after step 1\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Err, "floating-point error (an invalid operation, a division by zero or an overflow)"))
        << r.Err;
    EXPECT_TRUE(Contains(r.Err, "The learning constant is probably too large.")) << r.Err;
}

TEST_F(TrainerRun, NonFiniteParametersAreRefusedAsTheWindowRefusesThem)
{
    const std::vector<std::vector<std::string>> refused{
        {"--rate", "nan"},        {"--rate", "inf"},         {"--rate", "-inf"},
        {"--limit", "nan"},       {"--limit", "-inf"},       {"--rate", "1e5000"},
        {"--limit", "-1e5000"},   {"--rate", "1e-5000"},     {"--rate", "0.35x"},
    };
    for (const std::vector<std::string>& option : refused) {
        const Result r = RunTrainer({kShipped, option[0], option[1], "--steps", "10"});
        EXPECT_EQ(r.Status, 2) << option[0] << " " << option[1];
        EXPECT_TRUE(Contains(r.Err, option[0]) && Contains(r.Err, "'" + option[1] + "'")) << r.Err;
        EXPECT_EQ(r.Out, "") << option[0] << " " << option[1];
    }
}

TEST_F(TrainerRun, FailedWritesEndWithStatus2AndTheSystemsReason)
{
    const Result dumpFull = RunTrainer({kShipped, "--steps", "100", "--dump", "/dev/full"});
    EXPECT_EQ(dumpFull.Status, 2);
    EXPECT_TRUE(Contains(dumpFull.Err, "cannot write /dev/full: No space left on device")) << dumpFull.Err;

    const Result outFull = RunTrainer({{kShipped, "--steps", "100"}, {}, StandardOutput::DevFull, std::nullopt});
    EXPECT_EQ(outFull.Status, 2);
    EXPECT_TRUE(Contains(outFull.Err, "cannot write standard output: No space left on device")) << outFull.Err;

    const std::string dump = Path("dump.txt");
    const Result outClosed =
        RunTrainer({{kShipped, "--steps", "100", "--dump", dump}, {}, StandardOutput::Closed, std::nullopt});
    EXPECT_EQ(outClosed.Status, 2);
    EXPECT_TRUE(Contains(outClosed.Err, "cannot write standard output: Bad file descriptor")) << outClosed.Err;
    EXPECT_EQ(Files(), std::vector<std::string>{});  // neither the dump nor a temporary file

    const Result noFolder = RunTrainer({kShipped, "--steps", "100", "--dump", Path("none/dump.txt")});
    EXPECT_EQ(noFolder.Status, 2);
    EXPECT_TRUE(Contains(noFolder.Err, "cannot write " + Path("none/dump.txt") + ": No such file or directory"));
}

TEST_F(TrainerRun, ADumpThatCannotBeCompletedIsRemoved)
{
    const std::string dump = Path("dump.txt");
    const Result r =
        RunTrainer({{kShipped, "--steps", "100000", "--dump", dump}, {}, StandardOutput::Pipe, 65536});
    EXPECT_EQ(r.Status, 2);
    EXPECT_TRUE(Contains(r.Err, "cannot write " + dump + ": File too large")) << r.Err;
    EXPECT_EQ(Files(), std::vector<std::string>{});  // neither the dump nor a temporary file
}

TEST_F(TrainerRun, DrawingAlwaysUsesTheOffscreenPlatform)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> platforms{
        {"QT_QPA_PLATFORM", "xcb"},  // and no display
        {"QT_QPA_PLATFORM", "ofscreen"},
        {"QT_QPA_PLATFORM", "wayland"},
    };
    for (const auto& platform : platforms) {
        const Result r = RunTrainer({{kShipped, "--steps", "50", "--draw", "network,graph,bars"},
                                     {platform, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
                                     StandardOutput::Pipe,
                                     std::nullopt});
        EXPECT_EQ(r.Status, 0) << *platform.second << "\n" << r.Err;
        EXPECT_TRUE(Contains(r.Out, "steps: 50\n")) << *platform.second;
    }
}

TEST_F(TrainerRun, WithoutTrainingSamplesThereIsNothingToTrainOn)
{
    const std::string one = File("one.dcd", "1000000000000000000000000000000000000000000\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{one, "--steps", "100000"}, {one}}) {
        const Result r = RunTrainer(args);
        EXPECT_EQ(r.Status, 2) << args.size();
        EXPECT_TRUE(Contains(r.Err, "nothing to train on: " + one + " has no training sample")) << r.Err;
    }
    const Result evaluated = RunTrainer({one, "--steps", "0"});
    EXPECT_EQ(evaluated.Status, 0);
    EXPECT_TRUE(Contains(evaluated.Out, "samples: 1\ntraining: 0\n"));
}

// A run that cannot end by itself says why before it starts, then stops on a signal
// like the window's stop button: the report follows and the status names the signal.
TEST_F(TrainerRun, AnEndlessRunSaysSoAndStopsOnCtrlCOrSigterm)
{
    const std::string badLabels = File("labels.dcd", "x000000000000000000000000000000000000000000\n"
                                                     "y111111111111111111111111111111111111111111\n");
    const std::string bom = File("bom.dcd", "\xEF\xBB\xBF" + Shipped());
    const std::string emptyLine = File("empty.dcd", "\r\n" + Shipped());
    const struct {
        std::vector<std::string> Args;
        std::string Why;
        int Signal;
    } cases[] = {
        {{badLabels}, "no training sample has a digit code from 1 to 10", SIGINT},
        {{bom}, "no training sample has a digit code from 1 to 10", SIGINT},
        {{emptyLine}, "no training sample has a digit code from 1 to 10", SIGTERM},
        {{kShipped, "--rate", "0"}, "the learning constant is 0", SIGINT},
        {{kShipped, "--limit", "101"}, "the recognition limit is above 100 %", SIGTERM},
        {{kShipped, "--limit", "1e4000"}, "the recognition limit is above 100 %", SIGINT},
        {{kShipped, "--error-minimum", "101"}, "the error minimum is above 100", SIGINT},
    };
    for (const auto& c : cases) {
        ProgramProcess trainer(c.Args);
        ASSERT_TRUE(trainer.WaitFor("Ctrl+C stops it")) << c.Args.back() << "\n" << trainer.err;
        EXPECT_TRUE(Contains(trainer.err, c.Why)) << trainer.err;
        std::this_thread::sleep_for(1200ms);  // past the second after which a terminal shows progress
        EXPECT_FALSE(trainer.Ended()) << c.Args.back();
        trainer.Signal(c.Signal);
        EXPECT_EQ(trainer.Wait(), 128 + c.Signal) << c.Args.back();
        const std::string ended = c.Signal == SIGINT ? "ended by: SIGINT after step " : "ended by: SIGTERM after step ";
        EXPECT_TRUE(Contains(trainer.out, ended)) << trainer.out;
        EXPECT_TRUE(Contains(trainer.out, "test recognised by largest output: ")) << trainer.out;
        EXPECT_FALSE(Contains(trainer.err, "steps/s")) << "progress on a pipe: " << trainer.err;
    }
}

TEST_F(TrainerRun, CtrlCCutsADrawingPauseShort)
{
    ProgramProcess trainer({kShipped, "--steps", "5", "--draw", "network", "--delay", "100000", "--dump",
                            Path("dump.txt")});
    ASSERT_TRUE(RunBegun());
    std::this_thread::sleep_for(300ms);
    trainer.Signal(SIGINT);
    EXPECT_EQ(trainer.Wait(20s), 130);
    EXPECT_TRUE(Contains(trainer.out, "ended by: SIGINT after step ")) << trainer.out;
}

// The dump goes to a pipe nobody reads, so a step blocks in its write: the first
// Ctrl+C waits for that step, the second ends the trainer at once, without a report.
TEST_F(TrainerRun, ASecondCtrlCEndsAtOnce)
{
    const std::string fifo = Path("dump.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ProgramProcess trainer({kShipped, "--steps", "10000000", "--dump", fifo});
    // The pipe is full once what it holds stops growing beyond the initial weights (the
    // dump's sample numbers come in blocks of 64 KiB, slowly under an emulator).
    int queued = 0;
    int before = -1;
    for (int i = 0; i < 100 && (queued <= 16384 || queued != before); ++i) {
        before = queued;
        std::this_thread::sleep_for(200ms);
        ioctl(reader, FIONREAD, &queued);
    }
    ASSERT_GT(queued, 16384) << "the pipe never filled";
    trainer.Signal(SIGINT);
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(trainer.Ended());
    trainer.Signal(SIGINT);
    EXPECT_EQ(trainer.Wait(10s), 130);
    EXPECT_EQ(trainer.out, "");
    EXPECT_TRUE(fs::exists(fifo));  // only a regular file is removed
    close(reader);
}

// Two stop requests that arrive together, while the trainer is held: the second ends
// it at once and takes the unfinished dump with it.
TEST_F(TrainerRun, ASecondStopRequestRemovesTheUnfinishedDump)
{
    const std::string dump = Path("dump.txt");
    ProgramProcess trainer({kShipped, "--steps", "100000000", "--dump", dump});
    ASSERT_TRUE(RunBegun());
    for (int i = 0; i < 500 && BytesInFolder() < 100000; ++i) {  // well into the run
        std::this_thread::sleep_for(10ms);
    }
    trainer.Signal(SIGSTOP);
    trainer.Signal(SIGINT);
    trainer.Signal(SIGTERM);
    trainer.Signal(SIGCONT);
    const int status = trainer.Wait(10s);
    EXPECT_TRUE(status == 130 || status == 143) << status;
    EXPECT_EQ(trainer.out, "");
    EXPECT_EQ(Files(), std::vector<std::string>{});  // neither the dump nor a temporary file
}

// Every signal that ends the trainer leaves the file at --dump as it was before the run
// (here an older dump), with no temporary file beside it. SIGHUP, the terminal closing,
// stops the run as SIGTERM does: the report, then the whole dump.
TEST_F(TrainerRun, EverySignalThatEndsARunLeavesAnExistingDumpAsItWas)
{
    const struct {
        int Signal;
        bool Stops;  // with a report and the whole dump
    } cases[] = {{SIGHUP, true}, {SIGQUIT, false}, {SIGUSR1, false}, {SIGPIPE, false}, {SIGALRM, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Signal);
        const std::string dump = File("dump.txt", "an older dump\n");
        ProgramProcess trainer({kShipped, "--steps", "100000000", "--dump", dump});
        ASSERT_TRUE(RunBegun());
        std::this_thread::sleep_for(300ms);  // well into the run
        trainer.Signal(c.Signal);
        EXPECT_EQ(trainer.Wait(20s), 128 + c.Signal);
        EXPECT_EQ(Files(), std::vector<std::string>{"dump.txt"});
        const std::string dumped = ReadFile(dump);
        if (c.Stops) {
            EXPECT_TRUE(Contains(trainer.out, "ended by: SIGHUP after step ")) << trainer.out;
            EXPECT_TRUE(Contains(dumped, "# final weights\n")) << dumped.substr(0, 100);
        } else {
            EXPECT_EQ(trainer.out, "");
            EXPECT_EQ(dumped, "an older dump\n");
        }
    }
}

// The pictures' folder is made when missing; one that cannot take them is refused
// before the run, with nothing on standard output.
TEST_F(TrainerRun, APicturesFolderThatCannotTakeThemIsRefusedBeforeTheRun)
{
    const Result made = RunTrainer({kShipped, "--steps", "10", "--images", Path("new")});
    EXPECT_EQ(made.Status, 0) << made.Err;
    EXPECT_TRUE(fs::is_regular_file(Path("new/network.png")));
    // A start that fails for another reason leaves no empty folder behind.
    EXPECT_EQ(RunTrainer({Path("no.dcd"), "--images", Path("not made")}).Status, 2);
    EXPECT_FALSE(fs::exists(Path("not made")));
    const struct {
        std::string Folder;
        std::string Reason;
    } cases[] = {
        {File("a file", "x"), "not a folder"},
        {Path("missing/new"), "No such file or directory"},
        {Path("a file/new"), "Not a directory"},
    };
    for (const auto& c : cases) {
        const Result r = RunTrainer({kShipped, "--steps", "10", "--images", c.Folder});
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: cannot write pictures into " + c.Folder + ": " + c.Reason + "\n");
        EXPECT_EQ(r.Out, "");
    }
}

// Frames are numbered by the network's steps, so that a continued run goes on where the
// first stopped, and the numbers are as wide as the last step's.
TEST_F(TrainerRun, FramesAreNumberedByTheNetworksSteps)
{
    ASSERT_EQ(RunTrainer({kShipped, "--steps", "300", "--save", Path("a.net")}).Status, 0);
    const Result r = RunTrainer({kShipped, "--load", Path("a.net"), "--steps", "300", "--images", Path("continued"),
                                 "--images-every", "200"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(fs::is_regular_file(Path("continued/network-00000400.png")));
    EXPECT_TRUE(fs::is_regular_file(Path("continued/bars-all-00000600.png")));  // the last step
    EXPECT_FALSE(fs::exists(Path("continued/network-00000200.png")));
    // A run shorter than the interval still ends with the frame after its last step.
    const Result shorter = RunTrainer({kShipped, "--steps", "5", "--images", Path("short"), "--images-every", "200"});
    ASSERT_EQ(shorter.Status, 0) << shorter.Err;
    EXPECT_TRUE(fs::is_regular_file(Path("short/network-00000005.png")));
    EXPECT_TRUE(fs::is_regular_file(Path("short/bars-all-00000005.png")));

    // A network 999999998 steps old, as the trainer writes one, its ring where those
    // steps leave it.
    training::PrepareRun(1);
    training::StepsDone = 999999998;
    training::RingFilled = true;
    training::RingPos = static_cast<Word>((training::StepsDone - 1) % training::RingSize + 1);
    File("b.net", networkfile::NetworkText(kShipped, {1, 0.35L, 95.0L, 0}));
    const Result wide = RunTrainer({kShipped, "--load", Path("b.net"), "--steps", "3", "--images", Path("wide"),
                                    "--images-every", "1"});
    ASSERT_EQ(wide.Status, 0) << wide.Err;
    EXPECT_TRUE(fs::is_regular_file(Path("wide/graph-0999999999.png")));
    EXPECT_TRUE(fs::is_regular_file(Path("wide/graph-1000000001.png")));
}

// A picture is written through a temporary file while the dump's is open: a signal that
// ends the run in the middle of the frames leaves neither temporary file behind.
TEST_F(TrainerRun, ASignalAmongTheFramesLeavesNoTemporaryFile)
{
    const std::string dump = File("dump.txt", "an older dump\n");
    ProgramProcess trainer({kShipped, "--steps", "100000000", "--dump", dump, "--images", Path("frames"),
                            "--images-every", "1"});
    ASSERT_TRUE(RunBegun());
    std::this_thread::sleep_for(300ms);  // a few hundred frames
    trainer.Signal(SIGQUIT);
    EXPECT_EQ(trainer.Wait(20s), 128 + SIGQUIT);
    EXPECT_EQ(Files(), (std::vector<std::string>{"dump.txt", "frames"}));
    EXPECT_EQ(ReadFile(dump), "an older dump\n");
    for (const auto& entry : fs::directory_iterator(Path("frames"))) {
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    }
}

// A dump over the sample file, under its own name or another, would replace the samples.
TEST_F(TrainerRun, ADumpNamingTheSampleFileIsRefused)
{
    const std::string samples = File("samples.dcd", Shipped());
    ASSERT_EQ(link(samples.c_str(), Path("other-name.dcd").c_str()), 0);
    fs::create_symlink("samples.dcd", Path("link.dcd"));
    for (const std::string& dump : {samples, Path("other-name.dcd"), Path("link.dcd")}) {
        const Result r = RunTrainer({samples, "--steps", "100", "--dump", dump});
        EXPECT_EQ(r.Status, 2) << dump;
        EXPECT_TRUE(Contains(r.Err, "--dump " + dump + " is the sample file " + samples)) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    EXPECT_EQ(ReadFile(samples), Shipped());
}

// Two outputs naming one file would replace each other; an output among the pictures
// would be replaced by one; a dump or a log over the loaded network would replace it.
TEST_F(TrainerRun, OutputsThatNameOneFileAreRefusedBeforeTheRun)
{
    ASSERT_EQ(RunTrainer({kShipped, "--steps", "10", "--save", Path("a.net")}).Status, 0);
    const std::string net = ReadFile(Path("a.net"));
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--dump", Path("out"), "--log", Path("out")}, "--dump " + Path("out") + " and --log " + Path("out") + " name one file"},
        {{"--dump", Path("out"), "--save", Path("./out")}, "--dump " + Path("out") + " and --save " + Path("./out") + " name one file"},
        {{"--log", Path("pictures/graph.png"), "--images", Path("pictures")},
         "--log " + Path("pictures/graph.png") + " is among the pictures that --images writes into " + Path("pictures")},
        {{"--load", Path("a.net"), "--dump", Path("a.net")}, "--dump " + Path("a.net") + " is the network to load, " + Path("a.net")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args{kShipped, "--steps", "10"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunTrainer(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: " + c.says + "; give " + (Contains(c.says, "name one file") ? "each its own\n" : "it another name\n"));
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(Files(), std::vector<std::string>{"a.net"});
    }
    // Names relative to the working folder, one of them bare.
    ProgramProcess relative(Spawn{{"-c", "cd \"$0\" && exec \"$1\" \"$2\" --steps 10 --dump ./out --save out",
                                   Folder().string(), SZ_TRAINER, kShipped},
                                  {},
                                  StandardOutput::Pipe,
                                  std::nullopt},
                            "/bin/sh");
    EXPECT_EQ(relative.Wait(), 2);
    EXPECT_EQ(relative.err, "szamjegy-trainer: --dump ./out and --save out name one file; give each its own\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"a.net"});
    EXPECT_EQ(ReadFile(Path("a.net")), net);
    // The network it continues is what --save may replace.
    EXPECT_EQ(RunTrainer({kShipped, "--load", Path("a.net"), "--steps", "10", "--save", Path("a.net"), "--force"}).Status, 0);
    // Output thrown away twice replaces nothing.
    EXPECT_EQ(RunTrainer({kShipped, "--steps", "10", "--dump", "/dev/null", "--log", "/dev/null"}).Status, 0);
}

// A pipe or a device as the samples or the network would keep the trainer waiting for
// a writer, maybe for ever: refused at once. Samples piped to standard input ("-") are read.
TEST_F(TrainerRun, OnlyRegularFilesAreReadButStandardInputMayBeAPipe)
{
    ASSERT_EQ(RunTrainer({kShipped, "--steps", "10", "--save", Path("a.net")}).Status, 0);
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{fifo}, "cannot read " + fifo + ": not a regular file (a pipe or a device could keep the trainer waiting for "
                 "ever); give a file, or - for standard input"},
        {{kShipped, "--load", fifo}, "cannot read " + fifo + ": not a regular file (a pipe or a device); --load takes "
                                     "a file that --save wrote"},
        {{kShipped, "--load", Folder().string()}, "cannot read " + Folder().string() + ": a folder; --load takes a file "
                                                  "that --save wrote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Result r = RunTrainer(c.args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: " + c.says + "\n");
        EXPECT_EQ(r.Out, "");
    }
    ProgramProcess piped(Spawn{{"-c", "cat \"$0\" | \"$1\" - --steps 100", kShipped, SZ_TRAINER}, {}, StandardOutput::Pipe, std::nullopt},
                         "/bin/sh");
    EXPECT_EQ(piped.Wait(), 0) << piped.err;
    EXPECT_TRUE(piped.out.starts_with("samples: 1797\ntraining: 898\n")) << piped.out;
}

// --save is checked before the run, as the other outputs are; a save that fails after
// the run (here beyond a file size limit) does not take the run's report with it.
TEST_F(TrainerRun, ASaveIsCheckedBeforeTheRunAndAFailedOneKeepsTheReport)
{
    const struct {
        std::string save;
        std::string says;
    } refused[] = {
        {Path("missing/a.net"), "cannot write " + Path("missing/a.net") + ": No such file or directory"},
        {Folder().string(), "cannot write " + Folder().string() + ": Is a directory"},
    };
    for (const auto& c : refused) {
        const auto start = std::chrono::steady_clock::now();
        const Result r = RunTrainer({kShipped, "--save", c.save, "--force"});  // a run of many seconds
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: " + c.says + "\n");
        EXPECT_EQ(r.Out, "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
    const Result r = RunTrainer({{kShipped, "--steps", "100", "--save", Path("a.net")}, {}, StandardOutput::Pipe, 20000});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, "szamjegy-trainer: cannot write " + Path("a.net") + ": File too large\n");
    EXPECT_TRUE(r.Out.starts_with("samples: 1797\n") && Contains(r.Out, "test by digit and largest output:")) << r.Out;
    EXPECT_EQ(Files(), std::vector<std::string>{});  // neither the network nor a temporary file
}

// Drawing too, where no XDG_RUNTIME_DIR is set (cron, su), which Qt would remark on.
TEST_F(TrainerRun, NormalRunsSayNothingOnStandardErrorAndEndWithStatus0)
{
    for (const std::vector<std::string>& drawing : {std::vector<std::string>{}, {"--draw", "network,graph,bars"}}) {
        std::vector<std::string> args{kShipped, "--steps", "2000"};
        args.insert(args.end(), drawing.begin(), drawing.end());
        const Result r = RunTrainer(Spawn{args, {{"XDG_RUNTIME_DIR", std::nullopt}}, StandardOutput::Pipe, {}});
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Err, "");
        EXPECT_TRUE(Contains(r.Out, "steps: 2000\nsteps per second: ")) << r.Out;
        EXPECT_FALSE(Contains(r.Out, "ended by")) << r.Out;
    }
}

TEST_F(TrainerRun, HelpDocumentsTheExitStatusesCtrlCAndTheProgressLine)
{
    const Result r = RunTrainer({"--help"});
    EXPECT_EQ(r.Status, 0);
    for (const char* part : {"Exit status:", "  0 ", "  1 ", "  2 ", "  129 ", "  130 ", "  143 ", "  128+N ",
                             "Ctrl+C", "SIGTERM", "SIGHUP", "progress"}) {
        EXPECT_TRUE(Contains(r.Out, part)) << part;
    }
}


// A saved network, as `--save` writes it after a few steps of the shipped database.
class SavedNetwork : public TrainerRun {
protected:
    std::string Save(const std::string& name, std::vector<std::string> args)
    {
        args.insert(args.begin(), kShipped);
        args.insert(args.end(), {"--save", Path(name)});
        const Result run = RunTrainer(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return ReadFile(Path(name));
    }
    // The report's lines from "miss count" on: what an evaluation of the weights gives.
    static std::string Levels(const std::string& report) { return report.substr(report.find("miss count")); }
};

TEST_F(SavedNetwork, AResumedRunGivesTheSameBitsAsOneRun)
{
    const std::string whole = Save("whole.net", {"--seed", "7", "--steps", "100000"});
    Save("first.net", {"--seed", "7", "--steps", "40000"});
    const std::string resumed = Save("resumed.net", {"--load", Path("first.net"), "--steps", "60000"});
    EXPECT_EQ(resumed, whole);  // weights, generator, steps done and ring alike
    EXPECT_TRUE(Contains(whole, "\nsteps 100000\n"));
    // Fewer steps than the ring holds: half of its results come from the first part.
    EXPECT_EQ(Save("short.net", {"--load", Path("first.net"), "--steps", "50"}),
              Save("straight.net", {"--seed", "7", "--steps", "40050"}));
    // Saved before its first step, whose result fills the ring, a network comes back
    // with its ring not filled: saved again unchanged, continued as one run.
    const std::string fresh = Save("fresh.net", {"--seed", "7", "--steps", "0"});
    EXPECT_TRUE(Contains(fresh, "\nring 101 0 ")) << fresh;
    EXPECT_EQ(Save("fresh-again.net", {"--load", Path("fresh.net"), "--steps", "0"}), fresh);
    EXPECT_EQ(Save("fresh-continued.net", {"--load", Path("fresh.net"), "--steps", "50"}),
              Save("fifty.net", {"--seed", "7", "--steps", "50"}));
    // The same with an error minimum, which the ring decides: the run ends where one run ends.
    const Result one = RunTrainer({kShipped, "--seed", "3", "--error-minimum", "12", "--dump", Path("one.dump")});
    Save("part.net", {"--seed", "3", "--steps", "500"});
    const Result rest = RunTrainer({kShipped, "--load", Path("part.net"), "--error-minimum", "12"});
    ASSERT_EQ(one.Status, 0);
    ASSERT_EQ(rest.Status, 0);
    const std::string dumped = ReadFile(Path("one.dump"));
    const long oneSteps = std::count(dumped.begin(), dumped.end(), '\n') - 3 - 2 * 572;  // three titles and the weights twice
    EXPECT_TRUE(Contains(rest.Out, "steps: " + std::to_string(oneSteps - 500) + "\n")) << rest.Out;
    EXPECT_EQ(Levels(rest.Out), Levels(one.Out));
}

TEST_F(SavedNetwork, StepsZeroOnlyEvaluatesTheLoadedNetwork)
{
    // Trained with parameters of its own, evaluated with the defaults: the file written
    // back records the parameters that took its steps, not those of the evaluation.
    const std::vector<std::string> own = {"--steps", "20000", "--rate", "0.5", "--limit", "90", "--error-minimum", "101"};
    const std::string saved = Save("trained.net", own);
    std::vector<std::string> again = {kShipped};
    again.insert(again.end(), own.begin(), own.end());
    const Result trained = RunTrainer(again);
    const Result evaluated = RunTrainer({kShipped, "--steps", "0", "--load", Path("trained.net"), "--save",
                                         Path("again.net")});
    ASSERT_EQ(evaluated.Status, 0) << evaluated.Err;
    EXPECT_TRUE(Contains(evaluated.Out, "steps: 0\nsteps before, in " + Path("trained.net") + ": 20000\n"));
    EXPECT_EQ(Levels(evaluated.Out), Levels(trained.Out));
    EXPECT_EQ(ReadFile(Path("again.net")), saved);  // read and written back bit for bit
    // Other digits than the network was trained on: one's own file, with no training half.
    const std::string ownFile = File("own.dcd", Shipped().substr(0, 200));
    const Result other = RunTrainer({ownFile, "--steps", "0", "--load", Path("trained.net")});
    EXPECT_EQ(other.Status, 0) << other.Err;
    EXPECT_TRUE(Contains(other.Out, "steps: 0\n"));
}

TEST_F(SavedNetwork, AnExistingFileIsReplacedOnlyWithForce)
{
    const std::string old = File("old.net", "keep me\n");
    const Result refused = RunTrainer({kShipped, "--steps", "10", "--save", old});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_TRUE(Contains(refused.Err, "--save " + old + " exists; --force replaces it")) << refused.Err;
    EXPECT_EQ(ReadFile(old), "keep me\n");
    const Result forced = RunTrainer({kShipped, "--steps", "10", "--save", old, "--force"});
    EXPECT_EQ(forced.Status, 0) << forced.Err;
    EXPECT_TRUE(ReadFile(old).starts_with("szamjegy-network 2\n"));
    EXPECT_EQ(Files(), std::vector<std::string>{"old.net"});  // no temporary file left
    const Result overSamples = RunTrainer({File("s.dcd", Shipped()), "--steps", "10", "--save", Path("s.dcd"), "--force"});
    EXPECT_EQ(overSamples.Status, 2);
    EXPECT_TRUE(Contains(overSamples.Err, "is the sample file")) << overSamples.Err;
}

TEST_F(SavedNetwork, SeedWithLoadAndDamagedFilesAreRefused)
{
    const std::string good = Save("good.net", {"--steps", "50"});
    const Result seeded = RunTrainer({kShipped, "--load", Path("good.net"), "--seed", "2"});
    EXPECT_EQ(seeded.Status, 2);
    EXPECT_TRUE(Contains(seeded.Err, "--seed and --load contradict each other")) << seeded.Err;

    // Line n of good.net replaced by text ("" removes it).
    auto replaced = [&](int n, const std::string& text) {
        std::string result;
        int number = 1;
        for (std::size_t at = 0; at < good.size(); ++number) {
            const std::size_t end = good.find('\n', at) + 1;
            result += number == n ? (text.empty() ? "" : text + "\n") : good.substr(at, end - at);
            at = end;
        }
        return result;
    };
    const int last = static_cast<int>(std::count(good.begin(), good.end(), '\n'));  // the check
    const std::string firstWeight = good.substr(good.find("\ninput 1 1 ") + 1, good.find("\ninput 1 2 ") - good.find("\ninput 1 1 ") - 1);
    // The generator's line with the last digit of its first number changed.
    std::string changedState = good.substr(good.find("\ngenerator ") + 1, good.find("\nring ") - good.find("\ngenerator ") - 1);
    char& digit = changedState[changedState.find(' ', 10) - 1];
    digit = digit == '0' ? '1' : static_cast<char>(digit - 1);
    const struct {
        const char* name;
        std::string bytes;
        std::string where;  // ", line N: reason"
    } cases[] = {
        {"samples.dcd", Shipped(), ", line 1: not a saved network"},
        {"empty.net", "", ", line 1: the file ends before its first line"},
        {"version.net", replaced(1, "szamjegy-network 3"), ", line 1: format version 3 is not known"},
        {"shape.net", replaced(2, "inputs 42 hidden 12 outputs 10"), ", line 2: the network's shape is"},
        {"steps.net", replaced(3, "steps -1"), ", line 3: the steps done are not a whole number"},
        {"generator.net", replaced(4, "generator 1 2 3"), ", line 4: not a random generator's state"},
        {"ring.net", replaced(5, "ring 102 1 " + std::string(101, '0')), ", line 5: the ring is not"},
        {"seed.net", replaced(7, "seed -1"), ", line 7: the seed is neither a whole number"},
        {"rate.net", replaced(8, "rate 0x1p-1 0.35"), ", line 8: the rate '0x1p-1' and '0.35' differ"},
        {"order.net", replaced(12, "input 1 1 0x1p-3 0.125"), ", line 12: 'input 1 2 HEX DECIMAL' expected"},
        {"hex.net", replaced(11, "input 1 1 0x1.zp-3 0.1"), ", line 11: the weight '0x1.zp-3' is not a hexadecimal"},
        {"decimal.net", replaced(11, "input 1 1 0.125 0.125"), ", line 11: the weight '0.125' is not a hexadecimal"},
        // The decimal column is read too: it must spell the exact one's value.
        {"differ.net", replaced(11, firstWeight.substr(0, firstWeight.rfind(' ')) + " 0.5"),
         ", line 11: the weight '" + firstWeight.substr(10, firstWeight.rfind(' ') - 10) + "' and '0.5' differ"},
        {"nan.net", replaced(13, "input 1 3 0xnan nan"), ", line 13: the weight '0xnan' is not a finite number"},
        {"inf.net", replaced(last - 1, "output 10 11 -0xinf -inf"), " is not a finite number"},
        // A weight changed in both columns alike, or a generator's state changed: the check.
        {"both.net", replaced(11, "input 1 1 0x8p-6 0.125"), ", line " + std::to_string(last) + ": the check "},
        {"state.net", replaced(4, changedState), ", line " + std::to_string(last) + ": the check "},
        {"short.net", good.substr(0, good.rfind("output 10 11")), ": the file ends before the weight 'output 10 11'"},
        {"nocheck.net", replaced(last, ""), ", line " + std::to_string(last) + ": the file ends before check"},
        {"long.net", good + "output 10 12 0x1p+0 1\n", ": the network has 572 weights; the file goes on after its check"},
        {"crlf.net", replaced(3, "steps 50\r"), ", line 3: the line ends in CR LF: the file's line breaks were changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File(c.name, c.bytes);
        const Result run = RunTrainer({kShipped, "--load", path, "--steps", "0"});
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(Contains(run.Err, "szamjegy-trainer: " + path + (c.where[0] == ',' ? "" : ", line ")))
            << run.Err;
        EXPECT_TRUE(Contains(run.Err, c.where)) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    const Result missing = RunTrainer({kShipped, "--load", Path("none.net")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(Contains(missing.Err, "cannot read " + Path("none.net") + ": No such file")) << missing.Err;
}

// Files whose check matches (as the trainer would write them) but whose state no run
// leaves: a generator that draws only zeros (sample 1 for ever), a ring that does not
// follow from the steps done, a step count that would wrap.
TEST_F(SavedNetwork, StatesNoRunLeavesAreRefused)
{
    auto written = [&](const std::string& name, std::uint64_t steps, Word ringPos, const std::string& state) {
        training::PrepareRun(1);
        training::StepsDone = steps;
        training::RingFilled = steps > 0;
        training::RingPos = ringPos;
        if (!state.empty()) {
            EXPECT_TRUE(rng::SetGeneratorState(state));
        }
        return File(name, networkfile::NetworkText(kShipped, {1, 0.35L, 95.0L, 0}));
    };
    std::string zeros;
    for (int i = 0; i < 312; ++i) {
        zeros += "0 ";
    }
    const std::uint64_t most = (std::uint64_t{1} << 63) - 1;
    const auto ringAfter = [](std::uint64_t steps) { return static_cast<Word>((steps - 1) % training::RingSize + 1); };
    const struct {
        std::string path;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {written("zeros.net", 50, ringAfter(50), zeros + "312"), {},
         ", line 4: a random generator's state that draws only zeros"},
        {written("ring.net", 50, 7, ""), {}, ", line 5: the ring's position and fill do not follow from the 50 steps"},
        {written("wrapped.net", most + 1, ringAfter(most + 1), ""), {},
         ", line 3: the steps done, 9223372036854775808, are beyond any run"},
        {written("old.net", most, ringAfter(most), ""), {"--steps", "9223372036854775809"},
         ": --steps 9223372036854775809 after the 9223372036854775807 steps of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> args{kShipped, "--load", c.path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result run = RunTrainer(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(Contains(run.Err, c.says)) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

// A version 1 file (no parameters, no check) still loads; its seed is not known. A
// newline in the sample file's name stays on its line. Continuing with other
// parameters than the network was trained with is allowed, and said.
TEST_F(SavedNetwork, OlderFilesLoadAndTheRunsParametersAreRecorded)
{
    const std::string named = File("two\nlines.dcd", Shipped());
    const std::string saved = Save("new.net", {"--seed", "5", "--rate", "0.25", "--steps", "300"});
    ASSERT_EQ(RunTrainer({named, "--steps", "10", "--save", Path("named.net")}).Status, 0);
    EXPECT_TRUE(Contains(ReadFile(Path("named.net")), "\nsamples \"" + Path("two\\u000alines.dcd") + "\"\n"));
    EXPECT_TRUE(Contains(saved, "\nseed 5\nrate 0x8p-5 0.25\nlimit 0xb.ep+3 95\nerror-minimum 0\n"));
    EXPECT_EQ(RunTrainer({kShipped, "--load", Path("named.net"), "--steps", "0"}).Status, 0);

    const Result same = RunTrainer({kShipped, "--load", Path("new.net"), "--rate", "0.25", "--steps", "10", "--json"});
    EXPECT_EQ(same.Status, 0);
    EXPECT_EQ(same.Err, "");
    EXPECT_TRUE(Contains(same.Out, "\"seed\": 5, ")) << same.Out.substr(0, 200);
    const Result other = RunTrainer({kShipped, "--load", Path("new.net"), "--steps", "10", "--error-minimum", "3"});
    EXPECT_EQ(other.Status, 0);
    EXPECT_EQ(other.Err, "szamjegy-trainer: this run continues " + Path("new.net") +
                             " with other parameters: --rate 0.35 (it was trained with 0.25), --error-minimum 3 (it "
                             "was trained with 0)\n");

    // The same network as version 1 wrote it.
    std::string old = saved;
    old.replace(0, old.find('\n'), "szamjegy-network 1");
    old.erase(old.find("\nseed "), old.find("\ninput 1 1 ") - old.find("\nseed "));
    old.erase(old.rfind("check "));
    File("old.net", old);
    const Result loaded = RunTrainer({kShipped, "--load", Path("old.net"), "--rate", "0.25", "--steps", "10", "--json"});
    EXPECT_EQ(loaded.Status, 0) << loaded.Err;
    EXPECT_TRUE(Contains(loaded.Out, "\"seed\": null, ")) << loaded.Out.substr(0, 200);
    EXPECT_EQ(loaded.Out.substr(loaded.Out.find("\"miss_count\"")), same.Out.substr(same.Out.find("\"miss_count\"")));
    old.replace(old.find(" 0x"), 3, " -0x");  // a weight's sign changed
    const Result changed = RunTrainer({kShipped, "--load", File("changed.net", old), "--steps", "0"});
    EXPECT_EQ(changed.Status, 2);
    EXPECT_TRUE(Contains(changed.Err, "' differ: the file was changed after it was written")) << changed.Err;
}

}  // namespace
}  // namespace trainer_test
