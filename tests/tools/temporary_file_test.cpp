// The temporary files that a killed process leaves: the next one removes those that
// are provably left over (its own naming, their process gone), and nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tool_files.h"
#include "tools/common/temporary_file.h"

namespace {

namespace fs = std::filesystem;
using tooltest::FilesIn;
using tooltest::TempFolder;

// A process number that no process has now: a child's, once it has ended.
pid_t GonePid()
{
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(TemporaryFile, ANextOneRemovesWhatAKilledProcessLeftAndNothingElse)
{
    std::string prefix;  // ".tmp-szamjegy-KEY-", as this process names its files
    {
        const TempFolder learn;
        const common::TemporaryFile probe(learn / "out");
        const std::string name = fs::path(probe.Name()).filename().string();
        ASSERT_TRUE(name.starts_with(".tmp-szamjegy-")) << name;
        const std::size_t beforePid = name.rfind('-', name.size() - 8) + 1;
        EXPECT_EQ(name.substr(beforePid, name.size() - 7 - beforePid), std::to_string(getpid()));
        prefix = name.substr(0, beforePid);
    }
    const std::string gone = std::to_string(GonePid());
    const TempFolder folder;
    folder.Write(prefix + gone + "-aB3xYz", "left by a killed run");
    const std::vector<std::string> kept{
        prefix + "1-aB3xYz",                                 // its process runs
        ".tmp-szamjegy-0123456789abcdef-" + gone + "-aB3xYz",  // another machine's or container's
        ".tmp-aB3xYz",                                      // named otherwise
        prefix + gone + "-aB3xYz7",                          // not the pattern
        prefix + gone + "-folder",                           // not a regular file
        prefix + gone + "-linked",
        "out",
    };
    for (const std::string& name : kept) {
        if (name.ends_with("folder")) {
            fs::create_directories(folder / name);
        } else if (name.ends_with("linked")) {
            fs::create_symlink("out", folder / name);
        } else {
            folder.Write(name, "not to remove");
        }
    }
    std::vector<std::string> expected = kept;
    if (geteuid() == 0) {
        const std::string others = prefix + gone + "-Others";  // another user's
        folder.Write(others, "not to remove");
        ASSERT_EQ(chown((folder / others).c_str(), 12345, 12345), 0);
        expected.push_back(others);
    }
    std::sort(expected.begin(), expected.end());

    {
        const common::TemporaryFile next(folder / "out");
        std::vector<std::string> now = FilesIn(folder.Path());
        now.erase(std::remove(now.begin(), now.end(), fs::path(next.Name()).filename().string()), now.end());
        EXPECT_EQ(now, expected);
    }
    EXPECT_EQ(FilesIn(folder.Path()), expected);
}

}  // namespace
