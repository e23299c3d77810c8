// What a file written whole asks of the system, and when: its bytes synced before its
// name is given to them, and the ending signals held from the temporary file's making
// until it is registered for removal. This test program takes the place of the C
// library's fsync, rename, link and mkstemp (each forwards to the library's own), so
// that the order of the calls and the signal mask during them can be seen.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tool_files.h"
#include "tools/common/temporary_file.h"
#include "tools/common/whole_file.h"

namespace {

// A call seen: which one, and the file's inode and size then.
struct Call {
    std::string Name;
    ino_t Inode = 0;
    off_t Size = -1;
};

// Recorded only while a test asks for it: the tests' other files use these calls too.
bool Recording = false;
std::vector<Call> Calls;
// When nonzero, mkstemp sends this signal to the process as soon as the file exists,
// and gives the process's other threads time to take it before it returns.
int SignalInMkstemp = 0;

template <typename Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

void RecordFd(const char* name, int fd)
{
    struct stat status{};
    if (Recording && fstat(fd, &status) == 0) {
        Calls.push_back({name, status.st_ino, status.st_size});
    }
}

void RecordPath(const char* name, const char* path)
{
    struct stat status{};
    if (Recording && stat(path, &status) == 0) {
        Calls.push_back({name, status.st_ino, status.st_size});
    }
}

}  // namespace

extern "C" int fsync(int fd)
{
    RecordFd("fsync", fd);
    static auto* const real = Next<int(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    RecordPath("rename", from);
    static auto* const real = Next<int(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    RecordPath("link", from);
    static auto* const real = Next<int(const char*, const char*)>("link");
    return real(from, to);
}

extern "C" int mkstemp(char* name)
{
    static auto* const real = Next<int(char*)>("mkstemp");
    const int fd = real(name);
    if (SignalInMkstemp != 0 && fd >= 0) {
        kill(getpid(), SignalInMkstemp);
        usleep(50000);  // time for another thread to take it
    }
    return fd;
}

namespace {

using tooltest::FilesIn;
using tooltest::TempFolder;

// Replacing or keeping a file that appears meanwhile (a rename, or a hard link): either
// way the name comes to the bytes only after they were synced, all of them.
TEST(CrashSafety, AFileIsSyncedWholeBeforeItTakesItsName)
{
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replacing" : "keeping");
        const TempFolder folder;
        const std::string bytes(100000, 'x');
        Calls.clear();
        Recording = true;
        common::WriteWhole(folder / "out", bytes, {.Replace = replace});
        Recording = false;
        ASSERT_EQ(tooltest::ReadAll(folder / "out"), bytes);

        const char* const naming = replace ? "rename" : "link";
        std::size_t named = 0;
        while (named < Calls.size() && Calls[named].Name != naming) {
            ++named;
        }
        ASSERT_LT(named, Calls.size()) << "no " << naming;
        bool synced = false;
        for (std::size_t i = 0; i < named; ++i) {
            synced = synced || (Calls[i].Name == "fsync" && Calls[i].Inode == Calls[named].Inode &&
                                Calls[i].Size == static_cast<off_t>(bytes.size()));
        }
        EXPECT_TRUE(synced) << "the file was not synced whole before the " << naming;
    }
}

// A signal that comes as the temporary file is made, sent to the process (so that any of
// its threads may take it), waits until the file is registered: its end then removes
// the file. Were it taken at once, the file would be left behind.
TEST(CrashSafety, ASignalAsTheTemporaryFileIsMadeRemovesIt)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        const TempFolder folder;
        const pid_t child = fork();
        if (child == 0) {
            ::signal(signal, SIG_DFL);  // as at the first temporary file of a process
            // A second thread that holds nothing back, as a drawing run has.
            std::thread other([] { pause(); });
            other.detach();
            SignalInMkstemp = signal;
            const common::TemporaryFile file(folder / "out");
            sleep(10);  // the program goes on, until the signal ends it
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{});
    }
}

}  // namespace
