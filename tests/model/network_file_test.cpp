// The saved network read back into the model: every weight, the generator and the
// statistics as a run left them, and nothing of the model touched by a refused text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/network.h"
#include "model/networkfile.h"
#include "model/random.h"
#include "model/training.h"

namespace {

// The model's state that a saved network holds, as bytes.
std::string State()
{
    std::string bytes;
    network::ForEachWeight([&bytes](const Extended& w, network::Layer, int, int) {
        const numbers::ExtendedFields f = numbers::FieldsOf(w);
        bytes.append(reinterpret_cast<const char*>(&f.Mantissa), sizeof f.Mantissa);
        bytes.append(reinterpret_cast<const char*>(&f.SignExponent), sizeof f.SignExponent);
    });
    bytes += rng::GeneratorState();
    bytes += std::to_string(training::StepsDone) + " " + std::to_string(training::RingPos) +
             (training::RingFilled ? " filled " : " open ");
    bytes.append(reinterpret_cast<const char*>(training::MissRing + 1), training::RingSize);
    return bytes;
}

// After 250 steps' worth of statistics: the ring wrapped twice, the graph at column 250.
void AfterARun(std::uint64_t seed)
{
    training::PrepareRun(seed);
    training::StepsDone = 250;
    training::RingPos = 48;
    training::RingFilled = true;
    for (int i = 1; i <= training::RingSize; ++i) {
        training::MissRing[i] = static_cast<std::uint8_t>(i % 3 == 0);
    }
    training::GraphX = 250;
    rng::Random(1000);
}

TEST(NetworkFile, LoadingGivesBackTheSavedStateWithAFreshGraph)
{
    AfterARun(5);
    const std::string saved = State();
    const std::string text = networkfile::NetworkText("a.dcd", {5, 0.35L, 95.0L, 0});
    AfterARun(6);
    training::GraphX = 17;
    const std::optional<networkfile::RunParameters> run = networkfile::LoadNetworkText(text, "a.net");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Seed, 5u);
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(training::GraphX, 0);  // the graph starts afresh, as after PrepareRun
}

// Why text is refused, or "" when it loads.
std::string Refusal(const std::string& text)
{
    try {
        networkfile::LoadNetworkText(text, "a.net");
    } catch (const networkfile::NetworkFileError& error) {
        return error.what();
    }
    return "";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text as version 1 wrote it: no parameters, no check, so that any line can be
// changed without the check telling.
std::string VersionOne(std::string text)
{
    text.replace(0, text.find('\n'), "szamjegy-network 1");
    text.erase(text.find("\nseed "), text.find("\ninput 1 1 ") - text.find("\nseed "));
    return text.erase(text.rfind("check "));
}

// Line n (1-based) of text replaced.
std::string WithLine(const std::string& text, int n, const std::string& line)
{
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) {
        at = text.find('\n', at) + 1;
    }
    return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

// Refused for a line it cannot read, for a rule between lines or for its check: the
// model stays as it was, the weights, the generator and the statistics.
TEST(NetworkFile, ARefusedTextChangesNothing)
{
    AfterARun(5);
    const std::string text = networkfile::NetworkText("a.dcd", {5, 0.35L, 95.0L, 0});
    const std::size_t weight = text.find("\noutput 10 11 ");
    ASSERT_NE(weight, std::string::npos);
    std::string spelling = text;
    spelling[weight + 15] = spelling[weight + 15] == '1' ? '2' : '1';  // the hex spelling changed, the check kept
    std::string check = text;
    check[check.size() - 2] = check[check.size() - 2] == '0' ? '1' : '0';
    const std::string zeros = [] {
        std::string state;
        for (int i = 0; i < 312; ++i) {
            state += "0 ";
        }
        return state + "312";
    }();
    for (const std::string& refused : {spelling, check, WithLine(VersionOne(text), 5, "ring 7 1 " + std::string(101, '1')),
                                       WithLine(VersionOne(text), 4, "generator " + zeros)}) {
        AfterARun(6);
        const std::string before = State();
        EXPECT_THROW(networkfile::LoadNetworkText(refused, "a.net"), networkfile::NetworkFileError);
        EXPECT_EQ(State(), before) << Refusal(refused);
        EXPECT_EQ(training::GraphX, 250);
    }
}

// A cut file is told so, not "changed after it was written": in the middle of a line
// it is cut short, at a line's end the next line is missing.
TEST(NetworkFile, ACutFileIsToldItIsCutShort)
{
    AfterARun(5);
    const std::string text = networkfile::NetworkText("a.dcd", {5, 0.35L, 95.0L, 0});
    ASSERT_EQ(Refusal(text), "");
    for (std::size_t length = 1; length + 1 < text.size(); length += length < 200 ? 1 : 37) {
        const std::string why = Refusal(text.substr(0, length));
        const bool atLineEnd = text[length - 1] == '\n';
        SCOPED_TRACE(std::to_string(length) + " bytes: " + why);
        EXPECT_FALSE(Contains(why, "changed"));
        EXPECT_TRUE(Contains(why, atLineEnd ? ": the file ends before " : ": the file ends in the middle of this line: it was cut short"));
        if (HasFailure()) {
            return;
        }
    }
    // The last line's break alone missing: every byte is there and checked.
    EXPECT_EQ(Refusal(text.substr(0, text.size() - 1)), "");
}

// What a refusal quotes of the file stays short and on its line; a file whose line
// breaks became CR LF, or of another version however large, is told so.
TEST(NetworkFile, RefusalsSayWhatHappenedToTheFile)
{
    AfterARun(5);
    const std::string text = networkfile::NetworkText("a.dcd", {5, 0.35L, 95.0L, 0});
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string huge(6000, '9');
    const struct {
        const char* Name;
        std::string Text;
        std::string Says;
    } cases[] = {
        {"CR LF", crlf, "a.net, line 1: the line ends in CR LF: the file's line breaks were changed after it was written"},
        {"version", WithLine(text, 1, "szamjegy-network " + huge),
         "a.net, line 1: format version 99999999999999999999... (6000 digits) is not known"},
        {"long line", WithLine(text, 2, "inputs " + huge), "a.net, line 2: the network's shape is 'inputs " + std::string(33, '9') + "...' (6007 bytes), not"},
        {"control bytes", WithLine(text, 3, "steps\x1b[2J\x7f\xc3"), "a.net, line 3: 'steps ...' expected, not 'steps\\x1b[2J\\x7f\\xc3'"},
        {"weight", WithLine(text, 11, "input 1 1 0x1p-3\t0.125"), "a.net, line 11: 'input 1 1 HEX DECIMAL' expected, not 'input 1 1 0x1p-3\\x090.125'"},
    };
    for (const auto& c : cases) {
        const std::string why = Refusal(c.Text);
        EXPECT_TRUE(Contains(why, c.Says)) << c.Name << ": " << why;
        EXPECT_LT(why.size(), 300u) << c.Name;
    }
    // A sample database is no saved network, CR LF line ends or not.
    EXPECT_TRUE(Contains(Refusal("5\r\n..##..\r\n"), "a.net, line 1: not a saved network")) << Refusal("5\r\n");
}

// Texts that no run writes: the entries of the ring that no step has written yet hold
// the misses it starts with; the generator's 312 words and its position (1 to 312, as
// draws leave it) are plain whole numbers.
TEST(NetworkFile, StatesNoRunLeavesAreRefused)
{
    auto afterSteps = [](std::uint64_t steps, int hitAt) {
        training::PrepareRun(5);
        training::StepsDone = steps;
        training::RingFilled = steps > 0;
        training::RingPos = steps == 0 ? training::RingSize : static_cast<Word>((steps - 1) % training::RingSize + 1);
        if (hitAt > 0) {
            training::MissRing[hitAt] = 0;
        }
        return networkfile::NetworkText("a.dcd", {5, 0.35L, 95.0L, 0});
    };
    EXPECT_EQ(Refusal(afterSteps(50, 101)), "");  // written by the first step
    EXPECT_EQ(Refusal(afterSteps(50, 49)), "");   // by the 50th
    EXPECT_EQ(Refusal(afterSteps(101, 100)), "");
    EXPECT_TRUE(Contains(Refusal(afterSteps(50, 50)), "line 5: after 50 steps the ring's entries 50 to 100 are not written yet"))
        << Refusal(afterSteps(50, 50));
    EXPECT_TRUE(Contains(Refusal(afterSteps(1, 100)), "line 5: after 1 step the ring's entries 1 to 100"));
    EXPECT_TRUE(Contains(Refusal(afterSteps(0, 101)), "line 5: after 0 steps the ring's entries 1 to 101"));

    AfterARun(5);
    const std::string old = VersionOne(networkfile::NetworkText("a.dcd", {5, 0.35L, 95.0L, 0}));
    ASSERT_EQ(Refusal(old), "");
    const std::size_t from = old.find("\ngenerator ") + 11;
    const std::string state = old.substr(from, old.find('\n', from) - from);
    const std::string words = state.substr(0, state.rfind(' '));
    const std::string firstWord = state.substr(0, state.find(' '));
    const std::string rest = state.substr(state.find(' '));
    for (const std::string& changed :
         {words + " 313", words + " 0", words + " +5", "-1" + rest, "+" + firstWord + rest, "0" + firstWord + rest,
          "18446744073709551616" + rest, firstWord + " " + rest, words + "\t312", words + " 312 "}) {
        const std::string why = Refusal(WithLine(old, 4, "generator " + changed));
        EXPECT_TRUE(Contains(why, "line 4: not a random generator's state")) << changed.substr(0, 30) << "..."
                                                                             << changed.substr(changed.size() - 10) << ": " << why;
    }
    EXPECT_EQ(Refusal(WithLine(old, 4, "generator " + words + " 1")), "");
}

}  // namespace
