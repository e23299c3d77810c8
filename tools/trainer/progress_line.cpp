#include "tools/trainer/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "model/training.h"

namespace trainer {

namespace {

constexpr int kBarWidth = 16;
constexpr auto kQuiet = std::chrono::seconds(1);                // nothing shown before
constexpr auto kRedraw = std::chrono::milliseconds(250);        // between two drawings
constexpr double kCheckSeconds = 0.05;                          // aimed at between two looks
constexpr const char* kEraseToEnd = "\033[K";                    // the terminal's erase in line

std::string Duration(double seconds)
{
    const auto whole = static_cast<unsigned long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

std::string FormatProgress(const Progress& p)
{
    const double rate = p.Seconds > 0.0 ? p.Steps / p.Seconds : 0.0;
    std::string line;
    if (p.Total && *p.Total > 0) {
        const std::uint64_t total = *p.Total;
        const std::uint64_t done = std::min(p.Steps, total);
        const int filled = static_cast<int>(kBarWidth * static_cast<double>(done) / total);
        char percent[8];
        std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(100.0 * done / total));
        line = std::to_string(done) + "/" + std::to_string(total) + " [";
        line.append(filled, '#').append(kBarWidth - filled, '-').append("] ").append(percent);
        if (rate > 0.0) {
            line.append(" ").append(Duration((total - done) / rate)).append(" left");
        }
    } else {
        line = "step ";
        line += std::to_string(p.Steps);
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, " | %d/101 missed | %.0f steps/s", p.Misses, rate);
    return line + tail;
}

ProgressLine::ProgressLine(int fd, std::optional<std::uint64_t> total)
    : fd_(fd), enabled_(isatty(fd) == 1), total_(total)
{
}

void ProgressLine::Check(std::uint64_t steps)
{
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - lastCheck_).count();
    const double stepsSince = static_cast<double>(steps - lastCheckSteps_);
    // Aim the next look kCheckSeconds ahead at the pace of the last stretch, growing the
    // stride at most twofold a look, so that a slow start never hides the line for long.
    const double aimed = since > 0.0 ? stepsSince * kCheckSeconds / since : 65536.0;
    stride_ = static_cast<std::uint64_t>(std::clamp(aimed, 1.0, 2.0 * static_cast<double>(stride_)));
    countdown_ = stride_;
    lastCheck_ = now;
    lastCheckSteps_ = steps;
    if (now - start_ < kQuiet || (shown_ && now - lastDraw_ < kRedraw)) {
        return;
    }
    lastDraw_ = now;
    std::string line = FormatProgress(
        {steps, total_, training::CountMisses(), std::chrono::duration<double>(now - start_).count()});
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        line.resize(std::min<std::size_t>(line.size(), size.ws_col - 1));  // never wraps
    }
    Write('\r' + line + kEraseToEnd);
    shown_ = true;
}

void ProgressLine::Clear()
{
    if (shown_) {
        Write(std::string("\r") + kEraseToEnd);  // also the "^C" the terminal echoed
        shown_ = false;
    }
}

void ProgressLine::Write(const std::string& text)
{
    // The terminal's trouble is no reason to end a run: a failed write only loses the line.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace trainer
