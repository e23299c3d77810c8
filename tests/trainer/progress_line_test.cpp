// The trainer on a terminal: the progress line, its text, drawn only after a second, in
// place, and wiped at the end; the hint that samples read from a terminal end with Ctrl+D.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "tools/trainer/progress_line.h"

namespace {

using namespace std::chrono_literals;
using trainer::FormatProgress;

TEST(ProgressLine, ShowsStepsBarTimeLeftMissesAndSpeed)
{
    const struct {
        trainer::Progress Figures;
        const char* Line;
    } cases[] = {
        {{12000, 30000, 37, 6.0}, "12000/30000 [######----------]  40% 0:09 left | 37/101 missed | 2000 steps/s"},
        {{0, 30000, 101, 0.0}, "0/30000 [----------------]   0% | 101/101 missed | 0 steps/s"},
        {{30000, 30000, 0, 2.0}, "30000/30000 [################] 100% 0:00 left | 0/101 missed | 15000 steps/s"},
        {{100, 4000000, 50, 1.0}, "100/4000000 [----------------]   0% 11:06:39 left | 50/101 missed | 100 steps/s"},
        {{123456, std::nullopt, 3, 2.0}, "step 123456 | 3/101 missed | 61728 steps/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatProgress(c.Figures), c.Line);
    }
}

// Reads the terminal until text appears after position from; false when the trainer
// has closed it first, or after 20 seconds.
bool ReadUntil(int master, std::string& screen, const std::string& text, std::size_t from = 0)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (screen.find(text, from) == std::string::npos) {
        pollfd readable{master, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        screen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

TEST(ProgressLine, TheTrainerDrawsItOnATerminalAfterASecondAndWipesItAtTheEnd)
{
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 100;
    int master = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Standard error stays on the terminal; the report goes elsewhere.
        freopen("/dev/null", "w", stdout);
        // An error minimum no run reaches: on an idle machine a run may otherwise reach
        // 0 misses before the line's first second is over.
        execl(SZ_TRAINER, SZ_TRAINER, SZ_DATA_DIR "/optdigits-7x6.dcd", "--steps", "4000000000", "--error-minimum",
              "101", nullptr);
        _exit(127);
    }
    std::string screen;
    ASSERT_TRUE(ReadUntil(master, screen, " steps/s")) << screen;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(screen.substr(0, 1), "\r") << screen;
    EXPECT_NE(screen.find("\x1b[K"), std::string::npos) << "each drawing erases what the last left: " << screen;
    EXPECT_NE(screen.find("/4000000000 ["), std::string::npos) << screen;
    EXPECT_NE(screen.find(" left | "), std::string::npos) << screen;
    EXPECT_NE(screen.find("/101 missed | "), std::string::npos) << screen;
    EXPECT_EQ(screen.find('\n'), std::string::npos) << "one line, redrawn in place: " << screen;

    // Ctrl+C typed on the terminal.
    const std::size_t before = screen.size();
    ASSERT_TRUE(ReadUntil(master, screen, "\r", before));
    ASSERT_EQ(write(master, "\x03", 1), 1);
    ReadUntil(master, screen, "\x01");  // to the end
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    // The last thing written wipes the line: back to its start, erase to its end. The
    // terminal echoes the ^C on its own time, which a quick trainer can beat.
    if (screen.ends_with("^C")) {
        screen.resize(screen.size() - 2);
    }
    EXPECT_EQ(screen.substr(screen.size() - 4), "\r\x1b[K") << screen;
    close(master);
}

// "-" with standard input on a terminal waits for samples typed in: the trainer says
// how to end them, and Ctrl+D (here at once: no sample) ends the reading.
TEST(TrainerOnATerminal, SamplesTypedInAreToldToEndWithCtrlD)
{
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(SZ_TRAINER, SZ_TRAINER, "-", "--steps", "10", nullptr);
        _exit(127);
    }
    std::string screen;
    EXPECT_TRUE(ReadUntil(master, screen, "end with Ctrl+D (Ctrl+C stops)\r\n")) << screen;
    EXPECT_EQ(screen.find("szamjegy-trainer: reading the samples from standard input, a terminal: type them"), 0u)
        << screen;
    ASSERT_EQ(write(master, "\x04", 1), 1);
    ReadUntil(master, screen, "\x01");  // to the end
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;  // nothing to train on
    EXPECT_NE(screen.find("nothing to train on"), std::string::npos) << screen;
    close(master);
}

}  // namespace
