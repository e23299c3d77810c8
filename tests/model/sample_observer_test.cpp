// What the reader tells an observer: every byte it takes, with its line and column
// (CR LF, LF and CR each ending a line), the end of the data and a full store; and
// that observing changes nothing the reader stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/samples.h"

namespace {

namespace fs = std::filesystem;
using samples::TextPosition;

// Each call as one line of text.
class Recorder : public samples::ReadObserver {
public:
    std::vector<std::string> calls;

    void Label(int sample, int byte, TextPosition where, bool recognised) override
    {
        Say("label " + std::to_string(sample) + " " + Byte(byte) + At(where) + (recognised ? "" : " unrecognised"));
    }
    void Cell(int sample, int k, int byte, TextPosition where, bool recognised, bool cutOff) override
    {
        Say("cell " + std::to_string(sample) + "." + std::to_string(k) + " " + (cutOff ? "end" : Byte(byte)) + At(where) +
            (recognised || cutOff ? "" : " unrecognised"));
    }
    void End(TextPosition where, std::uint64_t bytesAfter) override
    {
        Say("end" + At(where) + " " + std::to_string(bytesAfter) + " after");
    }
    void LoneLabel(int byte, TextPosition where) override { Say("lone " + Byte(byte) + At(where)); }
    void StoreFull(TextPosition where, std::uint64_t unreadBytes) override
    {
        Say("full" + At(where) + " " + std::to_string(unreadBytes) + " unread");
    }

private:
    void Say(const std::string& call) { calls.push_back(call); }
    static std::string Byte(int byte)
    {
        return byte == '\r' ? "CR" : byte == '\n' ? "LF" : std::string(1, static_cast<char>(byte));
    }
    static std::string At(TextPosition p)
    {
        return " @" + std::to_string(p.Line) + ":" + std::to_string(p.Column);
    }
};

class SampleObserver : public testing::Test {
protected:
    void TearDown() override { fs::remove(path_); }

    std::string Write(const std::string& bytes)
    {
        std::ofstream(path_, std::ios::binary) << bytes;
        return path_.string();
    }

    fs::path path_ = fs::temp_directory_path() / ("sample_observer_" + std::to_string(::getpid()) + ".dcd");
};

// The calls that matter: all but the cells that are a plain '.', and of the cells that
// a cut-off sample never reached only the first.
std::vector<std::string> Notable(const Recorder& recorder)
{
    std::vector<std::string> notable;
    bool cutOff = false;
    for (const std::string& call : recorder.calls) {
        const bool cell = call.rfind("cell", 0) == 0;
        const bool end = cell && call.find(" end @") != std::string::npos;
        if ((!cell || call.find(" . @") == std::string::npos) && !(end && cutOff)) {
            notable.push_back(call);
        }
        cutOff |= end;
    }
    return notable;
}

TEST_F(SampleObserver, PositionsCountEveryKindOfLineBreak)
{
    // A label line in CR LF, rows in LF, CR, CR LF, then rows of dots with no breaks.
    const std::string text = "7\r\n#.....\n.#....\r..#...\r\n" + std::string(24, '.');
    Recorder recorder;
    samples::ReadSampleFile(Write(text), {}, &recorder);
    EXPECT_EQ(Notable(recorder), (std::vector<std::string>{
                                     "label 1 7 @1:1",
                                     "cell 1.1 # @2:1",
                                     "cell 1.8 # @3:2",
                                     "cell 1.15 # @4:3",
                                     "end @5:25 0 after",
                                 }));
    EXPECT_EQ(recorder.calls.size(), 1u + 42u + 1u);
}

TEST_F(SampleObserver, WhatTheReaderMakesOfOddBytes)
{
    const std::string cells(42, '.');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> calls;
    } cases[] = {
        {"unrecognised label and cell", "x\n" + cells.substr(0, 41) + "?",
         {"label 1 x @1:1 unrecognised", "cell 1.42 ? @2:42 unrecognised", "end @2:43 0 after"}},
        // The second CR LF is taken as a label; its LF is skipped as the break after it.
        {"empty last line in CR LF", "1\r\n" + cells + "\r\n\r\n",
         {"label 1 1 @1:1", "label 2 CR @3:1 unrecognised", "cell 2.1 end @4:1", "end @4:1 0 after"}},
        {"lone character", "1\n" + cells + "\n5", {"label 1 1 @1:1", "lone 5 @3:1", "end @3:2 0 after"}},
        {"byte 26 with bytes after it", "1\n" + cells + "\n\x1a" "abc",
         {"label 1 1 @1:1", "end @3:1 3 after"}},
        {"cut off", "1\n" + cells.substr(0, 40), {"label 1 1 @1:1", "cell 1.41 end @2:41", "end @2:41 0 after"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        samples::ReadSampleFile(Write(c.bytes), {}, &recorder);
        EXPECT_EQ(Notable(recorder), c.calls);
    }
}

TEST_F(SampleObserver, FullStoreTellsWhatIsNotRead)
{
    std::string text;
    for (int i = 0; i < samples::MaxSamples; ++i) {
        text += "4\n" + std::string(42, '#') + "\n";
    }
    const std::string rest = "8\n" + std::string(42, '.') + "\n";
    Recorder recorder;
    EXPECT_TRUE(samples::ReadSampleFile(Write(text + rest), {}, &recorder).Truncated);
    EXPECT_EQ(recorder.calls.back(), "full @20001:1 " + std::to_string(rest.size()) + " unread");
}

TEST_F(SampleObserver, ObservingStoresWhatReadingAloneStores)
{
    const std::vector<std::string> files = {
        "7\r\n..##..\r\n" + std::string(36, '#') + "\r\n\r\n",
        "\n3\n" + std::string(42, '*') + "x\n",
        "0" + std::string(20, ' ') + "\x1a" + std::string(30, '1'),
    };
    for (const std::string& bytes : files) {
        for (auto& slot : samples::Samples) {
            slot = samples::SampleRecord{};
        }
        samples::ReadSampleFile(Write(bytes));
        std::vector<samples::SampleRecord> plain(samples::Samples + 1, samples::Samples + 4);
        const int count = samples::SampleCount;
        for (auto& slot : samples::Samples) {
            slot = samples::SampleRecord{};
        }
        Recorder recorder;
        samples::ReadSampleFile(Write(bytes), {}, &recorder);
        EXPECT_EQ(samples::SampleCount, count);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(samples::Samples[n].Digit, plain[static_cast<std::size_t>(n - 1)].Digit);
            EXPECT_EQ(samples::Samples[n].Pixels, plain[static_cast<std::size_t>(n - 1)].Pixels);
        }
    }
}

}  // namespace
