// The saved network read back into the model: every weight, the generator and the
// statistics as a run left them, and nothing of the model touched by a refused text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

TEST(NetworkFile, ARefusedTextChangesNothing)
{
    AfterARun(5);
    std::string text = networkfile::NetworkText("a.dcd", {5, 0.35L, 95.0L, 0});
    AfterARun(6);
    const std::string before = State();
    const std::size_t weight = text.find("\noutput 10 11 ");
    ASSERT_NE(weight, std::string::npos);
    text[weight + 15] = text[weight + 15] == '1' ? '2' : '1';  // the hex spelling changed, the check kept
    EXPECT_THROW(networkfile::LoadNetworkText(text, "a.net"), networkfile::NetworkFileError);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(training::GraphX, 250);
}

}  // namespace
