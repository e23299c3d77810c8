// Files written whole (the database, the trainer's dump, saved network and pictures):
// what the programs' own tests cannot bring about, interrupted writes and a name taken
// between the start of a file and its rename.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "tool_files.h"
#include "tools/common/whole_file.h"
#include "tools/dcd/database.h"
#include "tools/dcd/sources.h"

namespace {

using tooltest::FilesIn;
using tooltest::TempFolder;

std::atomic<int> Interruptions{0};
extern "C" void CountInterruption(int) { ++Interruptions; }

// A reader that takes a little at a time and signals the writer after each read, so
// that its write, blocked on the full pipe, ends early: with part of the bytes (a
// short write) or none (EINTR). Every byte arrives once, and the pipe, written as it
// is, is neither synced (fsync fails on a pipe) nor removed.
TEST(WholeFile, APipeTakesEveryByteThroughInterruptedWrites)
{
    const TempFolder folder;
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes(1 << 20, '\0');  // many times what a pipe holds
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    struct sigaction action{}, old{};
    action.sa_handler = CountInterruption;  // without SA_RESTART
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &action, &old), 0);
    Interruptions = 0;

    const pthread_t writer = ::pthread_self();
    std::atomic<bool> writing{true};
    std::string received;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char chunk[4096];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
            received.append(chunk, static_cast<std::size_t>(n));
            if (writing) {
                ::pthread_kill(writer, SIGALRM);
            }
        }
        ::close(fd);
    });
    EXPECT_NO_THROW({
        common::WholeFile file(fifo, {.DevicesDirectly = true});
        file.Write(bytes);
        writing = false;
        file.Commit();
    });
    reader.join();
    ::sigaction(SIGALRM, &old, nullptr);

    EXPECT_GT(Interruptions, 0);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"pipe"});
}

// Something that takes the name while the file is written stays as it is, and the
// temporary file goes.
TEST(WholeFile, ANameTakenMeanwhileKeepsWhatTookItAndLeavesNoTemporaryFile)
{
    const struct {
        const char* what;
        common::Rules rules;
        bool folder;  // else a file
        int error;
    } cases[] = {
        {"a file, not to be replaced", {.Replace = false}, false, EEXIST},
        {"a folder, which no file replaces", {}, true, EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        const std::string path = folder / "out";
        common::WholeFile file(path, c.rules);
        file.Write("new");
        if (c.folder) {
            folder.Write("out/inside", "old");
        } else {
            folder.Write("out", "old");
        }
        try {
            file.Commit();
            ADD_FAILURE() << "committed";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), c.error);
        }
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"out"});
        EXPECT_EQ(tooltest::ReadAll(c.folder ? path + "/inside" : path), "old");
    }
}

// make's words for it, as for a file that was there from the start.
TEST(WholeFile, MakeRefusesADatabaseThatAppearedMeanwhile)
{
    const TempFolder folder;
    const std::string path = folder / "out.dcd";
    dcdtool::OutputFile file(path, false);
    file.Write("1\r\n");
    folder.Write("out.dcd", "old");
    try {
        file.Commit();
        ADD_FAILURE() << "committed";
    } catch (const dcdtool::SourceError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": exists already; give --force to replace it");
    }
    EXPECT_EQ(tooltest::ReadAll(path), "old");
}

}  // namespace
