// Started where there is no display, the program says so in Hungarian and in English,
// tells how to start it, and ends with status 1 rather than Qt's abort.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ui/display.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> env;
    bool found;
    const char* why;  // a part of the Hungarian reason when none is found
};

TEST(NoDisplay, TellsWhenNoDisplayCanBeReachedAndHowToStart)
{
    // Display 999 has no server; "offscreen" and "vnc" need none.
    const DisplayCase cases[] = {
        {"nothing set", {}, false, "sem a DISPLAY, sem a WAYLAND_DISPLAY"},
        {"no server at DISPLAY", {{"DISPLAY", ":999"}}, false, "DISPLAY=:999 kijelzőhöz nem sikerült"},
        {"no Wayland socket", {{"WAYLAND_DISPLAY", "wayland-999"}, {"XDG_RUNTIME_DIR", "/nonexistent"}}, false,
         "WAYLAND_DISPLAY=wayland-999"},
        {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, true, nullptr},
        {"vnc with options", {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, true, nullptr},
        {"xcb without server", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":999"}}, false, "DISPLAY=:999"},
        {"xcb, then offscreen", {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, true, nullptr},
        {"empty platform", {{"QT_QPA_PLATFORM", ""}}, false, "sem a DISPLAY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ui::NoDisplayMessage("szamjegy", [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(message.empty(), c.found) << message;
        if (!c.found) {
            EXPECT_TRUE(Contains(message, "Nem található grafikus kijelző: ")) << message;
            EXPECT_TRUE(Contains(message, c.why)) << message;
            EXPECT_TRUE(Contains(message, "No graphical display was found: ")) << message;
            for (const char* way : {"asztali munkamenetből", "ssh -X", "xvfb-run szamjegy", "desktop session"}) {
                EXPECT_TRUE(Contains(message, way)) << way;
            }
        }
    }
}

struct ProgramRun {
    int status = -1;
    std::string err;
};

// The program itself, with the display variables removed from its environment.
ProgramRun RunWithoutDisplay()
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ::unsetenv(name);
        }
        ::execl(SZ_PROGRAM, SZ_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ProgramRun run;
    std::array<char, 4096> buffer{};
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0) {
        run.err.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    ::waitpid(child, &run.status, 0);
    return run;
}

TEST(NoDisplay, TheProgramEndsWithStatusOneAndNoCoreDump)
{
    const ProgramRun run = RunWithoutDisplay();
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by a signal: " << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "Nem található grafikus kijelző")) << run.err;
    EXPECT_TRUE(Contains(run.err, "No graphical display was found")) << run.err;
    EXPECT_TRUE(Contains(run.err, std::string("xvfb-run ") + SZ_PROGRAM_FILE)) << run.err;
    EXPECT_FALSE(Contains(run.err, "Reinstalling")) << run.err;
}

}  // namespace
