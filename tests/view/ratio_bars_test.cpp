// The hit-ratio columns: the order of the bars, the white fill one row into the
// higher bar, the black marker, the cycling column, empty groups, and the groups'
// levels as the evaluation of the samples gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/evaluation.h"
#include "model/network.h"
#include "model/samples.h"
#include "view/ratiobars.h"

using view::Canvas;
using view::TColor;

namespace {

constexpr TColor kWhite = view::clWhite;
constexpr TColor kGreen = view::clGreen;
constexpr TColor kRed = view::clRed;
constexpr TColor kGrey = 0x00808080;

struct Band {
    int fromRow;
    int toRow;  // inclusive
    TColor colour;
};

// A ratio image in grey, so that pixels the column leaves alone stand out.
void MakeGrey(Canvas& image)
{
    image.Brush.Color = kGrey;
    image.FillRect(image.ClientRect());
    image.Brush.Color = kWhite;
}

// Checks column c: bands across x = 15c - 15 .. 15c - 2, x = 15c - 1 untouched,
// x = 15c black (when inside the image).
void ExpectColumn(const Canvas& image, int c, const std::vector<Band>& bands, TColor spare = kGrey)
{
    for (const Band& band : bands) {
        for (int y = band.fromRow; y <= band.toRow; ++y) {
            for (int x = 15 * c - 15; x <= 15 * c - 2; ++x) {
                ASSERT_EQ(image.Pixel(x, y), band.colour) << "column " << c << " at " << x << "," << y;
            }
        }
    }
    for (int y = 0; y < 65; ++y) {
        ASSERT_EQ(image.Pixel(15 * c - 1, y), spare) << "spare column, row " << y;
        if (15 * c < 135) {
            ASSERT_EQ(image.Pixel(15 * c, y), view::clBlack) << "marker, row " << y;
        }
    }
}

// The pixels of column c with its marker.
QImage ColumnOf(const Canvas& image, int c) { return image.Image().copy(15 * c - 15, 0, 16, 65); }

struct ColumnCase {
    Extended correct;
    Extended wrong;
    std::vector<Band> bands;
};

TEST(RatioColumn, BarsFromTheBottomWithTheWhiteFillOneRowIntoTheHigherBar)
{
    constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
    const ColumnCase cases[] = {
        {50, 20, {{0, 33, kWhite}, {34, 51, kGreen}, {52, 64, kRed}}},  // hc 32, hw 13
        {20, 50, {{0, 33, kWhite}, {34, 51, kRed}, {52, 64, kGreen}}},  // wrong above right
        {40, 40, {{0, 39, kWhite}, {40, 64, kGreen}}},                  // equal: green over red
        {100, 0, {{0, 0, kWhite}, {1, 64, kGreen}}},                    // full height
        {0, 0, {{0, 64, kWhite}}},                                      // empty group
        {kNaN, 30, {{0, 46, kWhite}, {47, 64, kRed}}},                  // NaN counts as 0
        {250, -5, {{0, 0, kWhite}, {1, 64, kGreen}}},                   // kept within 0..100
    };
    for (const auto& [correct, wrong, bands] : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(correct) << " / " << static_cast<double>(wrong));
        for (const int c : {1, 4, 9}) {
            Canvas image(135, 65);
            MakeGrey(image);
            view::DrawRatioColumn(image, c, correct, wrong);
            ExpectColumn(image, c, bands);
        }
    }
}

class ProgressBar : public testing::Test {
protected:
    // Every sample gives output 3 the value 0.81 and every other output 0.17 (no
    // input weights: each hidden neuron is 0.5).
    void SetUp() override
    {
        for (auto& row : network::InputWeights) {
            for (auto& w : row) {
                w = 0.0L;
            }
        }
        for (int o = 1; o <= network::OutputCount; ++o) {
            const Extended v = o == 3 ? 0.81L : 0.17L;
            for (int h = 1; h <= network::HiddenCount; ++h) {
                network::OutputWeights[o][h] = h == 1 ? 2.0L * Extended(std::log(static_cast<long double>(v / (1.0L - v)))) : 0.0L;
            }
        }
        view::RatioColumn = 1;
        for (Canvas* image : {&image3, &image4, &image5}) {
            MakeGrey(*image);
            image->FillRect(image->ClientRect());
        }
    }

    void Use(const std::vector<int>& digits, int trainCount)
    {
        for (std::size_t i = 0; i < digits.size(); ++i) {
            samples::Samples[i + 1].Digit = static_cast<std::uint8_t>(digits[i]);
            samples::Samples[i + 1].Pixels.fill(0);
            samples::Samples[i + 1].Pixels[i + 1] = 1;
        }
        samples::UsedCount = samples::SampleCount = static_cast<Word>(digits.size());
        samples::TrainCount = static_cast<Word>(trainCount);
    }

    Canvas image3{135, 65};
    Canvas image4{135, 65};
    Canvas image5{135, 65};
};

// Training: two 3s (81 / 17), test: one 5 (17 / 81), all: 59.67 / 38.33.
TEST_F(ProgressBar, EachGroupGetsItsOwnLevels)
{
    Use({3, 3, 5}, 2);
    view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    ExpectColumn(image3, 1, {{0, 13, kWhite}, {14, 53, kGreen}, {54, 64, kRed}}, kWhite);   // 52, 11
    ExpectColumn(image4, 1, {{0, 13, kWhite}, {14, 53, kRed}, {54, 64, kGreen}}, kWhite);   // 11, 52
    ExpectColumn(image5, 1, {{0, 27, kWhite}, {28, 40, kGreen}, {41, 64, kRed}}, kWhite);   // 38, 24
    EXPECT_EQ(view::RatioColumn, 2);
}

// A sample without a digit has no right output: it adds 0 to the right sum and the
// largest of all ten outputs to the wrong one.
TEST_F(ProgressBar, SampleWithoutADigitCountsAsAllWrong)
{
    Use({3, 3, 0}, 2);
    view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    ExpectColumn(image4, 1, {{0, 13, kWhite}, {14, 64, kRed}}, kWhite);  // 0 / 81
}

TEST_F(ProgressBar, EmptyGroupsArePaintedWhiteAndNeverDivided)
{
    Use({3, 5}, 2);  // no test samples
    view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    ExpectColumn(image4, 1, {{0, 64, kWhite}}, kWhite);
    EXPECT_EQ(ColumnOf(image5, 1), ColumnOf(image3, 1));

    Use({3, 5}, 0);  // no training samples
    view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    ExpectColumn(image3, 2, {{0, 64, kWhite}}, kWhite);
    EXPECT_EQ(ColumnOf(image5, 2), ColumnOf(image4, 2));

    Use({}, 0);  // nothing at all
    view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    for (const Canvas* image : {&image3, &image4, &image5}) {
        ExpectColumn(*image, 3, {{0, 64, kWhite}}, kWhite);
    }
}

TEST_F(ProgressBar, ColumnNineIsFollowedByColumnOne)
{
    Use({3, 3, 5}, 2);
    view::RatioColumn = 9;
    view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    EXPECT_EQ(view::RatioColumn, 1);
    ExpectColumn(image3, 9, {{14, 53, kGreen}}, kWhite);  // x = 120..133; no marker inside
    view::DrawProgressBar(evaluation::EvaluateSamples(), image3, image4, image5);
    EXPECT_EQ(view::RatioColumn, 2);
    ExpectColumn(image3, 1, {{14, 53, kGreen}}, kWhite);
    // The spare pixel columns stay as the clearing left them.
    for (int x = 14; x < 135; x += 15) {
        EXPECT_EQ(image3.Pixel(x, 30), kWhite) << x;
    }
}

TEST(RatioImages, ClearingMakesAllThreeWhite)
{
    Canvas image3(135, 65), image4(135, 65), image5(135, 65);
    for (Canvas* image : {&image3, &image4, &image5}) {
        MakeGrey(*image);
    }
    view::ClearRatioImages(image3, image4, image5);
    for (const Canvas* image : {&image3, &image4, &image5}) {
        EXPECT_EQ(image->Pixel(0, 0), kWhite);
        EXPECT_EQ(image->Pixel(134, 64), kWhite);
    }
}

}  // namespace
