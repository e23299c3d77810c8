// The level rule (256 x, half to even, clamped to +-255, NaN 0), the two colour
// ramps and the percentage text of an output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "view/networkview.h"

namespace {

constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended kInf = std::numeric_limits<Extended>::infinity();

struct LevelCase {
    Extended x;
    int level;
};

TEST(Levels, NeuronLevelRoundsHalfToEvenAndClamps)
{
    const LevelCase cases[] = {
        {0.0L, 0},          {0.5L / 256, 0},   {1.5L / 256, 2},   {2.5L / 256, 2},   {-1.5L / 256, -2},
        {0.5L, 128},        {0.999L, 255},     {1.0L, 255},       {-1.0L, -255},     {1e4000L, 255},
        {-1e4000L, -255},   {kInf, 255},       {-kInf, -255},     {kNaN, 0},
    };
    for (const auto& [x, level] : cases) {
        EXPECT_EQ(view::Level(x), level) << static_cast<double>(x);
    }
}

struct LineCase {
    Extended weight;
    Extended activation;
    int level;
};

TEST(Levels, LineLevelIsTheWeightTimes256TimesTheActivation)
{
    const LineCase cases[] = {
        {0.5L / 256, 1.0L, 0},  {1.5L / 256, 1.0L, 2},  {2.5L / 256, 1.0L, 2},
        {1.0L, 1.0L, 255},      {-1.0L, 1.0L, -255},    {4.0L, 0.5L, 255},
        {-0.25L, 0.5L, -32},    {0.3L, 0.0L, 0},        {kNaN, 1.0L, 0},
        {1.0L, kNaN, 0},        {kInf, 0.0L, 0},        {kInf, 0.5L, 255},
        {-kInf, 0.5L, -255},    {1e4000L, 1e4000L, 255}, {-1e4000L, 1e4000L, -255},
        {1e3000L, 3e-3002L, 8},  // 7.68, formed without overflow
        {1e3000L, 1e-3003L, 0},
    };
    for (const auto& [weight, activation, level] : cases) {
        EXPECT_EQ(view::LineLevel(weight, activation), level)
            << static_cast<double>(weight) << " x " << static_cast<double>(activation);
    }
}

struct ColourCase {
    int level;
    view::TColor colour;
};

TEST(Colours, LevelColourRunsFromBlueThroughWhiteToRed)
{
    const ColourCase cases[] = {
        {0, 0xFFFFFF}, {255, 0x0000FF}, {-255, 0xFF0000}, {128, 0x7F7FFF}, {-128, 0xFF7F7F}, {1, 0xFEFEFF},
    };
    for (const auto& [level, colour] : cases) {
        EXPECT_EQ(view::LevelColour(level), colour) << level;
    }
}

TEST(Colours, TargetColourRunsFromWhiteToGreen)
{
    const ColourCase cases[] = {{0, 0xFFFFFF}, {128, 0x7FBF7F}, {255, 0x008000}, {1, 0xFEFFFE}, {3, 0xFCFEFC}};
    for (const auto& [level, colour] : cases) {
        EXPECT_EQ(view::TargetColour(level), colour) << level;
    }
}

TEST(PercentText, TwoDecimalsAPointAndAPercentSign)
{
    const std::pair<Extended, const char*> cases[] = {
        {0.5L, "50.00 %"}, {0.0L, "0.00 %"}, {1.0L, "100.00 %"}, {0.071L, "7.10 %"}, {0.99999L, "100.00 %"},
        {0.00004L, "0.00 %"}, {std::numeric_limits<Extended>::quiet_NaN(), "0.00 %"},
    };
    for (const auto& [output, text] : cases) {
        EXPECT_EQ(view::PercentText(output).toStdString(), text);
    }
}

}  // namespace
