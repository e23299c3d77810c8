// szamjegy-dcd run as a process: what it does with a standard output that fails, and
// with sources and files that are pipes or devices, which could hold it for ever.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tool_files.h"
#include "program_process.h"

namespace {

using namespace std::chrono_literals;
using program_test::Spawn;
using program_test::StandardOutput;
using program_test::ProgramProcess;
using tooltest::TempFolder;

const std::string kShipped = SZ_DATA_DIR "/optdigits-7x6.dcd";

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunDcd(std::vector<std::string> args, StandardOutput out = StandardOutput::Pipe)
{
    ProgramProcess tool(Spawn{std::move(args), {}, out, std::nullopt}, SZ_DCD);
    const int status = tool.Wait(20s);
    return {status, tool.out, tool.err};
}

// Every command checks its writes to standard output: a full disk or a closed output
// is told, with exit code 2.
TEST(DcdProcess, AFailedStandardOutputIsToldWithExitCode2)
{
    const std::vector<std::vector<std::string>> commands = {
        {"check", kShipped}, {"show", kShipped, "1"}, {"show", kShipped}, {"--help"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args.back());
        const Outcome full = RunDcd(args, StandardOutput::DevFull);
        EXPECT_EQ(full.status, 2);
        EXPECT_EQ(full.err, "szamjegy-dcd: cannot write standard output: No space left on device\n");
        const Outcome closed = RunDcd(args, StandardOutput::Closed);
        EXPECT_EQ(closed.status, 2);
        EXPECT_EQ(closed.err, "szamjegy-dcd: cannot write standard output: Bad file descriptor\n");
    }
    EXPECT_EQ(RunDcd({"check", kShipped}).status, 0);
}

// make with a closed standard output stops before it writes: no new file, and an
// existing one is left as it was.
TEST(DcdProcess, MakeWithAClosedStandardOutputWritesNothing)
{
    const TempFolder folder;
    const std::string kept = folder.Write("kept.dcd", "old bytes\n");
    const std::string csv = folder.Write("one.csv", "1,0,0,0,0,0,255,255,0,0,255,255,0,0,0,0,0\n");  // a 4 x 4 one
    for (const std::string& target : {std::string(folder / "new.dcd"), kept}) {
        SCOPED_TRACE(target);
        const Outcome closed = RunDcd({"make", target, csv, "--force"}, StandardOutput::Closed);
        EXPECT_EQ(closed.status, 2);
        EXPECT_EQ(closed.err, "szamjegy-dcd: cannot write standard output: Bad file descriptor\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "new.dcd"));
    EXPECT_EQ(tooltest::ReadAll(kept), "old bytes\n");
    // The same command with an open output does write.
    EXPECT_EQ(RunDcd({"make", folder / "new.dcd", csv}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "new.dcd"));
}

// A file written whole takes the permissions that the umask the program started with
// leaves of 0666, as a file the program opened itself would.
TEST(DcdProcess, AWrittenDatabaseTakesThePermissionsOfTheUmask)
{
    const TempFolder folder;
    const std::string csv = folder.Write("one.csv", "1,0,0,0,0,0,255,255,0,0,255,255,0,0,0,0,0\n");
    for (const auto& [mask, mode] : {std::pair{"027", 0640}, std::pair{"077", 0600}, std::pair{"002", 0664}}) {
        SCOPED_TRACE(mask);
        const std::string out = folder / (std::string("umask-") + mask + ".dcd");
        ProgramProcess shell(Spawn{{"-c", std::string("umask ") + mask + " && exec \"$0\" make \"$1\" \"$2\"", SZ_DCD, out, csv},
                                   {}, StandardOutput::Pipe, std::nullopt},
                             "/bin/sh");
        ASSERT_EQ(shell.Wait(20s), 0) << shell.err;
        struct stat status{};
        ASSERT_EQ(::stat(out.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, static_cast<mode_t>(mode));
    }
}

// A pipe or a device is refused at once: check and show would count the bytes of
// /dev/zero for ever, make would wait for a pipe's writer or fill the memory.
TEST(DcdProcess, PipesAndDevicesAreRefusedAtOnce)
{
    const TempFolder folder;
    const std::string fifo = folder / "pipe.dcd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder / "zero.csv";
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::vector<std::vector<std::string>> commands = {
        {"check", "/dev/zero"}, {"check", fifo}, {"show", "/dev/urandom"}, {"show", fifo},
        {"make", folder / "a.dcd", fifo}, {"make", folder / "b.dcd", zero}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args.back());
        const Outcome outcome = RunDcd(args);
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        EXPECT_NE(outcome.err.find(": not a regular file"), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dcd") || std::filesystem::exists(folder / "b.dcd"));
}

}  // namespace
