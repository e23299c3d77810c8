// The network view drawn pixel by pixel: output bars, circles, labels and texts,
// the input cells around the training/test boundary, erasing before the inputs
// change, and the cell editor's hit test and refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "model/training.h"
#include "view/networkview.h"

using view::Canvas;
using view::TColor;
using view::TRect;

namespace {

constexpr TColor kWhite = view::clWhite;
constexpr TColor kBlack = view::clBlack;

class NetworkView : public testing::Test {
protected:
    void SetUp() override
    {
        for (auto& row : network::InputWeights) {
            for (auto& w : row) {
                w = 0.0L;
            }
        }
        for (auto& row : network::OutputWeights) {
            for (auto& w : row) {
                w = 0.0L;
            }
        }
        for (auto& input : network::Inputs) {
            input = 0.0L;
        }
        samples::Samples[1].Digit = 3;
        samples::Samples[2].Digit = 10;
        samples::Samples[3].Digit = 0;
        samples::TrainCount = 1;
        samples::UsedCount = 3;
        samples::CurrentSample = 1;
        view::SplashShown = false;
        training::TrainingActive = false;
        image1.Font.Bold = true;
    }

    // Makes the forward pass give output o the value v: with no input weights every
    // hidden neuron is 0.5, so a weight of 2 logit(v) from hidden neuron 1 does it.
    static void SetOutput(int o, Extended v)
    {
        network::OutputWeights[o][1] = 2.0L * Extended(std::log(static_cast<long double>(v / (1.0L - v))));
    }

    static int Y(int o) { return 30 * o; }

    // Pixels of colour c in output o's label cell.
    int LabelInk(int o, TColor c) const
    {
        int count = 0;
        for (int y = Y(o) + 26; y < Y(o) + 39; ++y) {
            for (int x = 459; x < 467; ++x) {
                count += image1.Pixel(x, y) == c;
            }
        }
        return count;
    }

    Canvas image1{626, 396};
};

TEST_F(NetworkView, OutputOfOneHalfAsAnotherDigitsOutput)
{
    view::DrawNeuralNetwork(image1);  // every output is 0.5 without weights; the target is 3
    const int o = 1;
    const int row = Y(o) + 22;  // a row of the bar above the text
    const TColor pink = 0x7F7FFF;
    EXPECT_EQ(image1.Pixel(485, row), kBlack);  // box outline
    EXPECT_EQ(image1.Pixel(486, row), pink);
    EXPECT_EQ(image1.Pixel(536, row), pink);
    EXPECT_EQ(image1.Pixel(537, row), kWhite);
    EXPECT_EQ(image1.Pixel(586, row), kBlack);
    EXPECT_EQ(image1.Pixel(587, row), kWhite);
    EXPECT_EQ(image1.Pixel(452, Y(o) + 32), pink);  // circle
    EXPECT_EQ(image1.Pixel(450, Y(o) + 32), kBlack);
    EXPECT_EQ(image1.Pixel(476, Y(o) + 32), kBlack);  // connector
    EXPECT_GT(LabelInk(o, kBlack), 5);
    EXPECT_EQ(LabelInk(o, kWhite), 0);
    // Within the bar the text is white on the bar, beyond it black on white.
    int whiteOnBar = 0, blackBeyond = 0;
    for (int y = Y(o) + 26; y < Y(o) + 39; ++y) {
        for (int x = 520; x < 537; ++x) {
            const TColor p = image1.Pixel(x, y);
            EXPECT_TRUE(p == pink || p == kWhite) << x << "," << y;
            whiteOnBar += p == kWhite;
        }
        for (int x = 537; x < 586; ++x) {
            const TColor p = image1.Pixel(x, y);
            EXPECT_TRUE(p == kBlack || p == kWhite) << x << "," << y;
            blackBeyond += p == kBlack;
        }
    }
    EXPECT_GT(whiteOnBar, 10);
    EXPECT_GT(blackBeyond, 10);
}

TEST_F(NetworkView, OutputOfOneHalfAsTheTarget)
{
    view::DrawNeuralNetwork(image1);
    const TColor target = 0x7FBF7F;
    EXPECT_EQ(image1.Pixel(536, Y(3) + 22), target);
    EXPECT_EQ(image1.Pixel(452, Y(3) + 32), target);
    EXPECT_GT(LabelInk(3, kWhite), 5);
    EXPECT_EQ(LabelInk(3, kBlack), 0);
}

// The geometry and colours of the view, element by element: each row names a region
// of the view and draws on a fresh picture what the region must show, from the
// layout's coordinates; the view's pixels in the region must be exactly those. Weights
// are 0 except a line from cell (1, 1) to hidden neuron 4 and one from hidden 4 to
// output 6, so every hidden neuron but 4 and every output but 6 is 0.5, and hidden 2
// and outputs 1 and 3 (the target) have no line near them.
struct Region {
    const char* element;
    TRect rect;
    void (*draw)(Canvas& c);
};

void HiddenTwo(Canvas& c)
{
    c.Brush.Color = view::LevelColour(128);
    c.Ellipse(320, 60, 345, 85);
}

void OutputOneCircleAndLabel(Canvas& c)
{
    c.Brush.Color = view::LevelColour(128);
    c.Ellipse(450, 50, 475, 75);
    c.TextOut(459, 56, "1");
}

void TargetCircleAndLabel(Canvas& c)
{
    c.Brush.Color = view::TargetColour(128);
    c.Ellipse(450, 110, 475, 135);
    c.Font.Color = kWhite;
    c.TextOut(459, 116, "3");
}

void OutputOneBox(Canvas& c)
{
    c.MoveTo(475, 62);
    c.LineTo(485, 62);
    c.Rectangle(485, 50, 587, 75);
    c.TextOut(520, 56, "50.00 %");
    c.Brush.Color = view::LevelColour(128);
    const TRect bar{486, 51, 537, 74};
    c.FillRect(bar);
    c.Font.Color = kWhite;
    c.TextRect(bar, 520, 56, "50.00 %");
}

void LineToHiddenFour(Canvas& c)
{
    c.Pen.Color = view::clRed;
    c.MoveTo(52, 102);
    c.LineTo(332, 132);
}

void LineToOutputSix(Canvas& c)
{
    c.Pen.Color = view::LevelColour(view::LineLevel(-1.0L, network::Sigmoid(1.0L)));  // hidden 4 is lit
    c.MoveTo(332, 132);
    c.LineTo(462, 212);
}

TEST_F(NetworkView, EveryElementStandsWhereTheLayoutPutsItInItsColours)
{
    network::Inputs[1] = 1.0L;
    network::InputWeights[4][1] = 1.0L;
    network::OutputWeights[6][4] = -1.0L;
    view::DrawNeuralNetwork(image1);
    ASSERT_EQ(view::Level(network::Hidden[2]), 128);
    const Region regions[] = {
        {"hidden neuron 2", {316, 56, 350, 90}, HiddenTwo},
        {"output 1 circle and label", {446, 46, 475, 79}, OutputOneCircleAndLabel},
        {"target output 3 circle and label", {446, 106, 475, 139}, TargetCircleAndLabel},
        {"output 1 connector, box, bar and percentage", {475, 46, 600, 79}, OutputOneBox},
        {"line from cell (1, 1) to hidden 4", {210, 60, 318, 140}, LineToHiddenFour},
        {"line from hidden 4 to output 6", {347, 120, 448, 215}, LineToOutputSix},
    };
    for (const auto& [element, rect, draw] : regions) {
        Canvas expected(626, 396);
        expected.Font.Bold = true;
        draw(expected);
        int wrong = 0;
        for (int y = rect.Top; y < rect.Bottom; ++y) {
            for (int x = rect.Left; x < rect.Right; ++x) {
                wrong += image1.Pixel(x, y) != expected.Pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << element;
    }
}

struct LabelCase {
    int sample;  // 1: target is output 3; 3: no target
    int level;
    bool white;
};

TEST_F(NetworkView, LabelTurnsWhiteAt151OrAt128ForTheTarget)
{
    const LabelCase cases[] = {{3, 150, false}, {3, 151, true}, {1, 127, false}, {1, 128, true}};
    for (const auto& [sample, level, white] : cases) {
        samples::CurrentSample = static_cast<Word>(sample);
        SetOutput(3, level / 256.0L);
        view::DrawNeuralNetwork(image1);
        ASSERT_EQ(view::Level(network::Outputs[3]), level);
        EXPECT_EQ(LabelInk(3, kWhite) > 0, white) << sample << " " << level;
        EXPECT_EQ(LabelInk(3, kBlack) > 0, !white) << sample << " " << level;
    }
}

TEST_F(NetworkView, BarOfANearlyZeroOutputIsOnePixelAndOfOneReachesTheOutline)
{
    SetOutput(1, 0.004L);  // level 1, p = 0
    network::OutputWeights[2][1] = 200.0L;  // output exactly 1
    view::DrawNeuralNetwork(image1);
    ASSERT_EQ(network::Outputs[2], 1.0L);
    EXPECT_EQ(image1.Pixel(486, Y(1) + 22), view::LevelColour(1));
    EXPECT_EQ(image1.Pixel(487, Y(1) + 22), kWhite);
    EXPECT_EQ(image1.Pixel(585, Y(2) + 22), view::clRed);
    EXPECT_EQ(image1.Pixel(586, Y(2) + 22), view::clRed);
    EXPECT_EQ(image1.Pixel(587, Y(2) + 22), kWhite);
    EXPECT_EQ(image1.Pixel(586, Y(2) + 20), kBlack);  // the outline's top row stays
}

struct CellCase {
    int currentSample;
    Extended input;
    TColor fill;
};

TEST_F(NetworkView, LitCellsAreGreenForTrainingAndRedForTestSamples)
{
    const CellCase cases[] = {
        {1, 1.0L, view::clGreen},  // CurrentSample = TrainCount
        {2, 1.0L, view::clRed},    // TrainCount + 1
        {1, 0.0L, kWhite},
        {1, 0.5L, kWhite},  // only exactly 1 counts as lit
    };
    for (const auto& [sample, input, fill] : cases) {
        samples::CurrentSample = static_cast<Word>(sample);
        network::Inputs[8] = input;  // row 2, column 2: box (60, 120, 85, 145)
        view::DrawInput(image1);
        EXPECT_EQ(image1.Pixel(61, 121), fill);
        EXPECT_EQ(image1.Pixel(83, 143), fill);
        EXPECT_EQ(image1.Pixel(60, 130), kBlack);
        EXPECT_EQ(image1.Pixel(84, 130), kBlack);
        EXPECT_EQ(image1.Pixel(85, 130), kWhite);
        EXPECT_EQ(image1.Pixel(70, 145), kWhite);
    }
}

struct TextCase {
    int currentSample;
    int digitCode;
    QString number;
    QString digit;
};

// The texts end in four spaces and stand on a white field as wide as the widest text
// of each, "#65535    " and "0    ".
TEST_F(NetworkView, SampleNumberAndDigitTextsOnTheirWhiteFields)
{
    const TextCase cases[] = {
        {1, 7, QStringLiteral("#1    "), QStringLiteral("7    ")},
        {10000, 10, QStringLiteral("#10000    "), QStringLiteral("0    ")},
        {3, 0, QStringLiteral("#3    "), QStringLiteral("0    ")},
    };
    for (const auto& [sample, digit, numberText, digitText] : cases) {
        samples::CurrentSample = static_cast<Word>(sample);
        samples::Samples[sample].Digit = static_cast<std::uint8_t>(digit);
        image1.Brush.Color = kBlack;
        image1.FillRect({0, 0, 300, 80});
        view::DrawInput(image1);
        Canvas expected(626, 396);
        expected.Font.Bold = true;
        expected.Brush.Color = kBlack;
        expected.FillRect({0, 0, 300, 80});
        expected.Brush.Color = kWhite;
        expected.FillRect({30, 30, 30 + expected.TextWidth("#65535    "), 30 + expected.TextHeight()});
        expected.FillRect({30, 50, 30 + expected.TextWidth("0    "), 50 + expected.TextHeight()});
        expected.TextOut(30, 30, numberText);
        expected.TextOut(30, 50, digitText);
        EXPECT_EQ(image1.Image().copy(0, 0, 300, 80), expected.Image().copy(0, 0, 300, 80)) << sample;
    }
}

// A shorter text leaves nothing of the longer one drawn before it: the view then
// looks exactly as if the shorter one had been drawn on a fresh picture.
TEST_F(NetworkView, AShorterSampleNumberLeavesNoStalePixels)
{
    const std::pair<int, int> cases[] = {{1797, 1}, {1796, 1}, {10000, 3}, {10001, 9}, {12, 10}};
    samples::Samples[1].Digit = 7;
    samples::Samples[1797].Digit = 8;
    for (const auto& [before, after] : cases) {
        samples::CurrentSample = static_cast<Word>(before);
        view::DrawInput(image1);
        samples::CurrentSample = static_cast<Word>(after);
        view::DrawInput(image1);
        Canvas fresh(626, 396);
        fresh.Font.Bold = true;
        view::DrawInput(fresh);
        EXPECT_EQ(image1.Image().copy(0, 0, 320, 90), fresh.Image().copy(0, 0, 320, 90)) << before << " then " << after;
    }
}

// Before any file is read (no sample in use, the empty slot 1 current) the view says
// "#1" and the digit "0", over whatever longer texts stood there before.
TEST_F(NetworkView, WithoutSamplesTheNumberIsOneAndTheDigitZero)
{
    samples::CurrentSample = 1797;
    samples::Samples[1797].Digit = 8;
    view::DrawInput(image1);
    samples::UsedCount = 0;
    samples::CurrentSample = 1;
    samples::Samples[1].Digit = 0;
    view::DrawInput(image1);
    Canvas fresh(626, 396);
    fresh.Font.Bold = true;
    fresh.TextOut(30, 30, QStringLiteral("#1    "));
    fresh.TextOut(30, 50, QStringLiteral("0    "));
    EXPECT_EQ(image1.Image().copy(0, 0, 320, 90), fresh.Image().copy(0, 0, 320, 90));
}

// Weights whose every line has a level, so a fresh drawing shows them all.
void RandomWeights()
{
    rng::RandSeed(7);
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int k = 1; k <= network::InputCount; ++k) {
            network::InputWeights[h][k] = (static_cast<Extended>(rng::Random(200)) - 100.0L) / 100.0L + 0.005L;
        }
        for (int o = 1; o <= network::OutputCount; ++o) {
            network::OutputWeights[o][h] = (static_cast<Extended>(rng::Random(200)) - 100.0L) / 50.0L + 0.01L;
        }
    }
}

TEST_F(NetworkView, ErasingBeforeNewInputsLeavesNoStaleLine)
{
    RandomWeights();
    for (int k = 1; k <= network::InputCount; k += 2) {
        network::Inputs[k] = 1.0L;
    }
    view::RedrawNetworkView(image1);
    view::EraseEdges(image1);
    for (int k = 1; k <= network::InputCount; ++k) {
        network::Inputs[k] = k % 3 == 0 ? 1.0L : 0.0L;
    }
    view::DrawNeuralNetwork(image1);

    Canvas fresh(626, 396);
    fresh.Font.Bold = true;
    view::RedrawNetworkView(fresh);
    EXPECT_EQ(image1.Image(), fresh.Image());
}

TEST_F(NetworkView, LinesRunFromTheCellToTheHiddenCentreAndOnToTheOutputCentre)
{
    network::Inputs[1] = 1.0L;            // row 1, column 1
    network::InputWeights[4][1] = 1.0L;   // level 255 to hidden 4
    network::OutputWeights[6][4] = -1.0L;  // hidden 4 (0.5 now) to output 6: level -128
    view::DrawNeuralNetwork(image1);
    // Whether column x shows colour c somewhere in y0..y1.
    auto crosses = [&](int x, int y0, int y1, TColor c) {
        for (int y = y0; y <= y1; ++y) {
            if (image1.Pixel(x, y) == c) {
                return true;
            }
        }
        return false;
    };
    // (52, 102) to (332, 132), visible between the cells and the circle.
    EXPECT_TRUE(crosses(250, 122, 124, view::clRed));
    EXPECT_TRUE(crosses(300, 127, 130, view::clRed));
    EXPECT_FALSE(crosses(250, 90, 396, view::clBlue));
    // (332, 132) to (462, 212), at level -128.
    const TColor blue = view::LevelColour(view::LineLevel(-1.0L, network::Hidden[4]));
    EXPECT_TRUE(crosses(397, 170, 174, blue));
    EXPECT_FALSE(crosses(397, 175, 396, blue));
}

TEST_F(NetworkView, RedrawWipesTheWholeClientArea)
{
    image1.Brush.Color = kBlack;
    image1.FillRect(image1.ClientRect());
    image1.Brush.Color = kWhite;
    view::RedrawNetworkView(image1);
    EXPECT_EQ(image1.Pixel(0, 0), kWhite);
    EXPECT_EQ(image1.Pixel(625, 395), kWhite);
    EXPECT_EQ(image1.Pixel(240, 20), kWhite);
}

struct PressCase {
    int x;
    int y;
    int toggled;  // input number, 0 for none
};

// Cell row 2, column 3 spans x = 90..114, y = 120..144; only presses strictly inside
// its left and top outline count, its right and bottom outline rows count too.
TEST_F(NetworkView, PressTogglesTheCellStrictlyInsideItsBox)
{
    const PressCase cases[] = {
        {90, 130, 0}, {91, 130, 9}, {114, 130, 9}, {115, 130, 0}, {100, 120, 0},
        {100, 121, 9}, {100, 144, 9}, {100, 145, 0}, {5, 5, 0},
    };
    for (const auto& [x, y, toggled] : cases) {
        for (auto& input : network::Inputs) {
            input = 0.0L;
        }
        view::Image1MouseDown(image1, x, y);
        for (int k = 1; k <= network::InputCount; ++k) {
            EXPECT_EQ(network::Inputs[k], k == toggled ? 1.0L : 0.0L) << x << "," << y << " input " << k;
        }
    }
}

TEST_F(NetworkView, TwoPressesRestoreTheCell)
{
    network::Inputs[9] = 1.0L;
    view::Image1MouseDown(image1, 100, 130);
    EXPECT_EQ(network::Inputs[9], 0.0L);
    view::Image1MouseDown(image1, 100, 130);
    EXPECT_EQ(network::Inputs[9], 1.0L);
    EXPECT_EQ(image1.Pixel(100, 130), view::clGreen);
}

TEST_F(NetworkView, PressIsRefusedWhileTrainingOrBeforeTheFirstClick)
{
    for (const bool splash : {true, false}) {
        view::SplashShown = splash;
        training::TrainingActive = !splash;
        const auto changes = image1.Changes();
        view::Image1MouseDown(image1, 100, 130);
        EXPECT_EQ(network::Inputs[9], 0.0L);
        EXPECT_EQ(image1.Changes(), changes);
    }
    training::TrainingActive = false;
}

TEST_F(NetworkView, FirstClickReplacesThePictureAndLaterClicksDoNothing)
{
    view::SplashShown = true;
    image1.Brush.Color = kBlack;
    image1.FillRect(image1.ClientRect());
    image1.Brush.Color = kWhite;
    view::Image1Click(image1);
    EXPECT_FALSE(view::SplashShown);
    EXPECT_EQ(image1.Pixel(10, 10), kWhite);
    EXPECT_EQ(image1.Pixel(485, 50), kBlack);  // output box 1
    const auto changes = image1.Changes();
    view::Image1Click(image1);
    EXPECT_EQ(image1.Changes(), changes);
}

TEST_F(NetworkView, NonFiniteWeightsStillDraw)
{
    network::Inputs[1] = 1.0L;
    network::InputWeights[1][1] = std::numeric_limits<Extended>::quiet_NaN();
    network::OutputWeights[1][2] = std::numeric_limits<Extended>::infinity();
    view::DrawNeuralNetwork(image1);
    // Hidden neuron 1 and with it every output are NaN: level 0, a white one-pixel bar.
    ASSERT_TRUE(numbers::IsNaN(network::Outputs[2]));
    EXPECT_EQ(image1.Pixel(485, Y(2) + 22), kBlack);
    EXPECT_EQ(image1.Pixel(486, Y(2) + 22), kWhite);
    EXPECT_EQ(image1.Pixel(452, Y(2) + 32), kWhite);
}

}  // namespace
