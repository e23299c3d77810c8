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

#include "trainer_process.h"

namespace trainer_test {
namespace {

namespace fs = std::filesystem;

const std::string kShipped = SZ_DATA_DIR "/optdigits-7x6.dcd";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TrainerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "trainer-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file in the test's own folder with the given bytes.
    std::string File(const std::string& name, const std::string& bytes) const
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string Shipped() { return ReadFile(kShipped); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The names in the test's folder, hidden ones too, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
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
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::error_code gone;
            const std::uintmax_t size = entry.file_size(gone);
            bytes += gone ? 0 : size;
        }
        return bytes;
    }

private:
    fs::path dir_;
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
        TrainerProcess trainer(c.Args);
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
    TrainerProcess trainer({kShipped, "--steps", "5", "--draw", "network", "--delay", "100000"});
    ASSERT_TRUE(trainer.WaitFor("unread beyond"));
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
    TrainerProcess trainer({kShipped, "--steps", "10000000", "--dump", fifo});
    // The pipe is full once what it holds stops growing.
    int queued = 0;
    int before = -1;
    for (int i = 0; i < 100 && (queued == 0 || queued != before); ++i) {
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
    EXPECT_FALSE(Contains(trainer.out, "steps:")) << trainer.out;
    EXPECT_TRUE(fs::exists(fifo));  // only a regular file is removed
    close(reader);
}

// Two stop requests that arrive together, while the trainer is held: the second ends
// it at once and takes the unfinished dump with it.
TEST_F(TrainerRun, ASecondStopRequestRemovesTheUnfinishedDump)
{
    const std::string dump = Path("dump.txt");
    TrainerProcess trainer({kShipped, "--steps", "100000000", "--dump", dump});
    ASSERT_TRUE(trainer.WaitFor("unread beyond"));
    for (int i = 0; i < 500 && BytesInFolder() < 100000; ++i) {  // well into the run
        std::this_thread::sleep_for(10ms);
    }
    trainer.Signal(SIGSTOP);
    trainer.Signal(SIGINT);
    trainer.Signal(SIGTERM);
    trainer.Signal(SIGCONT);
    const int status = trainer.Wait(10s);
    EXPECT_TRUE(status == 130 || status == 143) << status;
    EXPECT_FALSE(Contains(trainer.out, "steps:")) << trainer.out;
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
        TrainerProcess trainer({kShipped, "--steps", "100000000", "--dump", dump});
        ASSERT_TRUE(trainer.WaitFor("unread beyond"));
        std::this_thread::sleep_for(300ms);  // well into the run
        trainer.Signal(c.Signal);
        EXPECT_EQ(trainer.Wait(20s), 128 + c.Signal);
        EXPECT_EQ(Files(), std::vector<std::string>{"dump.txt"});
        const std::string dumped = ReadFile(dump);
        if (c.Stops) {
            EXPECT_TRUE(Contains(trainer.out, "ended by: SIGHUP after step ")) << trainer.out;
            EXPECT_TRUE(Contains(dumped, "# final weights\n")) << dumped.substr(0, 100);
        } else {
            EXPECT_FALSE(Contains(trainer.out, "steps:")) << trainer.out;
            EXPECT_EQ(dumped, "an older dump\n");
        }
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

TEST_F(TrainerRun, NormalRunsSayNothingOnStandardErrorAndEndWithStatus0)
{
    const Result r = RunTrainer({kShipped, "--steps", "2000"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_TRUE(Contains(r.Out, "steps: 2000\nsteps per second: ")) << r.Out;
    EXPECT_FALSE(Contains(r.Out, "ended by")) << r.Out;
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

}  // namespace
}  // namespace trainer_test
