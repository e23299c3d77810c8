// The trainer's progress line on a terminal: once a run has lasted a second, one line
// on standard error, redrawn in place a few times a second and cleared at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace trainer {

struct Progress {
    std::uint64_t Steps = 0;             // steps begun
    std::optional<std::uint64_t> Total;  // --steps, when given
    int Misses = 0;                      // among the last 101 results
    double Seconds = 0.0;                // since the run began
};

// The line without any control characters, e.g.
// "12000/30000 [######----------]  40% 0:06 left | 37/101 missed | 2000 steps/s".
std::string FormatProgress(const Progress& progress);

class ProgressLine {
public:
    // Shows nothing unless fd is a terminal.
    explicit ProgressLine(int fd, std::optional<std::uint64_t> total);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Called as each step begins; looks at the clock only every so many steps.
    void Step(std::uint64_t steps)
    {
        if (enabled_ && --countdown_ == 0) {
            Check(steps);
        }
    }
    // Wipes the line, if one is shown, and puts the cursor back at its start.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    void Check(std::uint64_t steps);
    void Write(const std::string& text);

    int fd_;
    bool enabled_;
    std::optional<std::uint64_t> total_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastCheck_ = start_;
    Clock::time_point lastDraw_ = start_;
    std::uint64_t lastCheckSteps_ = 0;
    std::uint64_t stride_ = 1;  // steps between two looks at the clock
    std::uint64_t countdown_ = 1;
    bool shown_ = false;
};

}  // namespace trainer
