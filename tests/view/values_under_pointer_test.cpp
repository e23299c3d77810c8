// The values under the pointer: what the network view shows at a pixel (checked against
// the pixels the drawing paints), the value lines and their numbers, and the records the
// error graph and the bars keep of each column they drew.
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <limits>

#include "model/grid.h"
#include "model/network.h"
#include "model/training.h"
#include "view/errorgraph.h"
#include "view/images.h"
#include "view/networkview.h"
#include "view/ratiobars.h"

namespace {

using Kind = view::NetworkItem::Kind;

// text with each '_' a no-break space, as the counts are grouped.
QString Grouped(const char* text) { return QString::fromUtf8(text).replace(u'_', QChar(0x00A0)); }

TEST(ValueText, FourDecimalsWithADecimalPointAndAMinusSign)
{
    const struct {
        Extended value;
        const char* text;
    } cases[] = {
        {0.87312L, "0.8731"},      {0.87315L, "0.8732"},  {-0.0421L, "−0.0421"}, {1.0L, "1.0000"},
        {0.0L, "0.0000"},          {-0.00001L, "0.0000"},  // no minus before a zero
        {-12.5L, "−12.5000"},      {999999.0L, "999999.0000"},
        {1234567.0L, "1.2346e+06"}, {-3e300L, "−3.0000e+300"},
        {std::numeric_limits<Extended>::quiet_NaN(), "nem szám"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view::ValueText(c.value), QString::fromUtf8(c.text)) << c.text;
    }
}

// A picture of the network with every weight 0 except the ones a case sets.
struct ShownNetwork : testing::Test {
    view::NetworkShown shown{};
    ShownNetwork()
    {
        std::fill(std::begin(shown.Hidden), std::end(shown.Hidden), 0.5L);
        std::fill(std::begin(shown.Outputs), std::end(shown.Outputs), 0.5L);
    }
};

TEST_F(ShownNetwork, ThePointFindsWhatIsDrawnThereAndItsValueLine)
{
    const int k = grid::CellIndex(2, 3);   // the cell at (90, 120)
    shown.Inputs[k] = 1.0L;
    shown.InputWeights[4][k] = -0.0421L;   // drawn: level -11
    shown.InputWeights[6][k] = 0.001L;     // level 0: not drawn
    shown.OutputWeights[10][2] = -0.5L;    // from hidden 2 to the output of 0
    shown.Hidden[2] = 0.25L;
    shown.Hidden[3] = 0.873125L;
    shown.Outputs[5] = 0.873456L;
    // The middle of a line from a to b.
    const auto middle = [](QPoint a, QPoint b) { return (a + b) / 2; };
    const QPoint cellEnd(30 * 3 + 22, 30 * 2 + 72);
    const struct {
        QPoint at;
        view::NetworkItem item;
        const char* text;
    } cases[] = {
        {{332, 102}, {Kind::Hidden, 0, 3, 0}, "3. rejtett neuron aktivációja: 0.8731"},
        {{321, 102}, {Kind::Hidden, 0, 3, 0}, "3. rejtett neuron aktivációja: 0.8731"},  // its outline
        {{320, 91}, {}, ""},                                                             // outside its corner
        {{462, 182}, {Kind::Output, 0, 0, 5}, "5-ös kimenet értéke: 0.8735 (87.35 %)"},
        {{560, 190}, {Kind::Output, 0, 0, 5}, "5-ös kimenet értéke: 0.8735 (87.35 %)"},  // its box
        {{100, 130}, {Kind::Input, k, 0, 0}, "Bemenet (2. sor, 3. oszlop): 1.0000"},
        {{30, 90}, {Kind::Input, 1, 0, 0}, "Bemenet (1. sor, 1. oszlop): 0.0000"},  // its outline's corner
        {{29, 90}, {}, ""},
        {middle(cellEnd, {332, 132}), {Kind::InputLine, k, 4, 0},
         "Kapcsolat: bemenet (2. sor, 3. oszlop) → 4. rejtett neuron; súlya: −0.0421, jele: −0.0421"},
        {middle(cellEnd, {332, 132}) + QPoint(0, 2), {Kind::InputLine, k, 4, 0}, nullptr},  // two pixels off
        {middle(cellEnd, {332, 132}) + QPoint(0, 3), {}, ""},
        {middle(cellEnd, {332, 192}), {}, ""},  // the line of level 0 is not drawn
        {middle({332, 72}, {462, 332}), {Kind::OutputLine, 0, 2, 10},
         "Kapcsolat: 2. rejtett neuron → 0-s kimenet; súlya: −0.5000, jele: −0.1250"},
        {{610, 380}, {}, ""},
    };
    for (const auto& c : cases) {
        const view::NetworkItem item = view::NetworkItemAt(shown, c.at.x(), c.at.y());
        EXPECT_EQ(item, c.item) << c.at.x() << ", " << c.at.y();
        if (c.text != nullptr) {
            EXPECT_EQ(view::NetworkItemText(shown, item), QString::fromUtf8(c.text)) << c.at.x() << ", " << c.at.y();
        }
    }
}

// Every output is named with the suffix its digit takes.
TEST_F(ShownNetwork, TheOutputsAreNamedByTheirDigits)
{
    const char* const names[] = {"1-es", "2-es", "3-as", "4-es", "5-ös", "6-os", "7-es", "8-as", "9-es", "0-s"};
    for (int o = 1; o <= network::OutputCount; ++o) {
        EXPECT_TRUE(view::NetworkItemText(shown, {Kind::Output, 0, 0, o}).startsWith(QString::fromUtf8(names[o - 1])))
            << o;
    }
}

// The network view drawn for real: each neuron's painted pixels, the lines' painted
// pixels and the cells' are what the hit test finds there, and the value lines are the
// numbers of the network the drawing showed.
struct DrawnNetwork : testing::Test {
    view::Canvas image1{view::Images::NetworkSize.width(), view::Images::NetworkSize.height()};
    void SetUp() override
    {
        view::SplashShown = false;
        std::fill(std::begin(network::Inputs), std::end(network::Inputs), 0.0L);
        for (auto& row : network::InputWeights) {
            std::fill(std::begin(row), std::end(row), 0.0L);
        }
        for (auto& row : network::OutputWeights) {
            std::fill(std::begin(row), std::end(row), 0.0L);
        }
    }
    void TearDown() override { view::SplashShown = true; }
};

TEST_F(DrawnNetwork, ThePixelsOfEachThingAreWhereTheHitTestFindsIt)
{
    const int k = grid::CellIndex(5, 2);
    network::Inputs[k] = 1.0L;
    network::InputWeights[7][k] = 0.3L;    // the one input line, level 77
    network::OutputWeights[3][7] = -0.2L;  // the one output line
    view::DrawNeuralNetwork(image1);
    const view::TColor inputLine = view::LevelColour(view::LineLevel(0.3L, 1.0L));
    const view::TColor outputLine = view::LevelColour(view::LineLevel(-0.2L, network::Hidden[7]));
    view::NetworkShown shown;
    {
        std::lock_guard lock(image1.Mutex());
        shown = std::any_cast<view::NetworkShown>(image1.Record());
    }
    int lineHits = 0;
    int outputLineHits = 0;
    for (int y = 0; y < image1.Height(); ++y) {
        for (int x = 0; x < image1.Width(); ++x) {
            const view::TColor pixel = image1.Pixel(x, y);
            const view::NetworkItem item = view::NetworkItemAt(shown, x, y);
            if (pixel == inputLine) {
                ASSERT_EQ(item, (view::NetworkItem{Kind::InputLine, k, 7, 0})) << x << ", " << y;
                ++lineHits;
            } else if (pixel == outputLine) {
                ASSERT_EQ(item, (view::NetworkItem{Kind::OutputLine, 0, 7, 3})) << x << ", " << y;
                ++outputLineHits;
            } else if (pixel == view::clGreen) {  // the set cell's inside
                ASSERT_EQ(item, (view::NetworkItem{Kind::Input, k, 0, 0})) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(lineHits, 100);  // between the cells of its row and beyond them
    EXPECT_GT(outputLineHits, 100);
    // Each neuron's outline (the black pixels of its circle's square), each output's
    // circle, box and bar (what is not white there, but for the line that ends in it).
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int y = 30 * h; y < 30 * h + 25; ++y) {
            for (int x = 320; x < 345; ++x) {
                if (image1.Pixel(x, y) == view::clBlack) {
                    ASSERT_EQ(view::NetworkItemAt(shown, x, y), (view::NetworkItem{Kind::Hidden, 0, h, 0})) << x << ", " << y;
                }
            }
        }
    }
    for (int o = 1; o <= network::OutputCount; ++o) {
        for (int y = 30 * o + 20; y < 30 * o + 45; ++y) {
            for (int x = 450; x < 587; ++x) {
                if (image1.Pixel(x, y) != view::clWhite && image1.Pixel(x, y) != outputLine) {
                    ASSERT_EQ(view::NetworkItemAt(shown, x, y), (view::NetworkItem{Kind::Output, 0, 0, o})) << x << ", " << y;
                }
            }
        }
    }
    EXPECT_EQ(view::NetworkValueAt(image1, 332, 222),
              QStringLiteral("7. rejtett neuron aktivációja: %1").arg(view::ValueText(network::Hidden[7])));
}

// The values are the picture's: the network may change after the drawing (a run's
// steps do) without the tooltip following it; the start-up picture has none.
TEST_F(DrawnNetwork, TheValuesAreThoseOfThePictureOnScreen)
{
    EXPECT_EQ(view::NetworkValueAt(image1, 332, 102), "");  // nothing drawn yet
    view::DrawNeuralNetwork(image1);
    const QString shown = view::NetworkValueAt(image1, 462, 62);
    EXPECT_EQ(shown, QStringLiteral("1-es kimenet értéke: 0.5000 (50.00 %)"));
    network::Outputs[1] = 0.25L;
    EXPECT_EQ(view::NetworkValueAt(image1, 462, 62), shown);
    view::SplashShown = true;
    EXPECT_EQ(view::NetworkValueAt(image1, 462, 62), "");
}

TEST(GraphValues, EachColumnSaysTheMissesDrawnThereUntilTheCursorOrAResetCoversIt)
{
    view::Canvas image2(view::Images::GraphSize.width(), view::Images::GraphSize.height());
    view::ResetErrorGraph(image2);
    EXPECT_EQ(view::GraphValueAt(image2, 0, 50), "");
    const std::uint64_t stepsBefore = training::StepsDone;
    for (int x = 0; x < 5; ++x) {
        training::StepsDone = 12340 + static_cast<std::uint64_t>(x);
        view::DrawErrorGraphColumn(image2, x, 37 + x);
    }
    EXPECT_EQ(view::GraphValueAt(image2, 2, 99), Grouped("12_342 lépés után az utolsó 101 mintából 39 hibás"));
    EXPECT_EQ(view::GraphValueAt(image2, 2, 0), view::GraphValueAt(image2, 2, 99));
    EXPECT_EQ(view::GraphValueAt(image2, 5, 50), "");    // the cursor
    EXPECT_EQ(view::GraphValueAt(image2, 2, 100), "");   // below the image
    training::StepsDone = 99;
    view::DrawErrorGraphColumn(image2, 0, 101);          // the graph wrapped
    EXPECT_EQ(view::GraphValueAt(image2, 0, 50), "99 lépés után az utolsó 101 mintából 101 hibás");
    EXPECT_EQ(view::GraphValueAt(image2, 1, 50), "");    // under the cursor now
    EXPECT_FALSE(view::GraphValueAt(image2, 2, 50).isEmpty());
    view::DrawErrorGraphColumn(image2, training::GraphWidth, 0);  // the last column, past the image's edge
    view::ResetErrorGraph(image2);
    EXPECT_EQ(view::GraphValueAt(image2, 2, 50), "");
    training::StepsDone = stepsBefore;
}

TEST(CountText, GroupsOfThreeDigits)
{
    EXPECT_EQ(view::CountText(0), "0");
    EXPECT_EQ(view::CountText(999), "999");
    EXPECT_EQ(view::CountText(1000), Grouped("1_000"));
    EXPECT_EQ(view::CountText(1234567), Grouped("1_234_567"));
    EXPECT_EQ(view::CountText(std::numeric_limits<std::uint64_t>::max()), Grouped("18_446_744_073_709_551_615"));
}

TEST(RatioValues, EachColumnSaysTheTwoLevelsItWasDrawnWith)
{
    view::Canvas image3(view::Images::BarsSize.width(), view::Images::BarsSize.height());
    view::Canvas image4(view::Images::BarsSize.width(), view::Images::BarsSize.height());
    view::Canvas image5(view::Images::BarsSize.width(), view::Images::BarsSize.height());
    view::ClearRatioImages(image3, image4, image5);
    const std::uint64_t stepsBefore = training::StepsDone;
    training::StepsDone = 2500;
    view::DrawRatioColumn(image3, 1, 87.345L, 12.1L);
    view::DrawRatioColumn(image3, 2, 140.0L, -3.0L);  // drawn kept within 0..100
    const QString first = Grouped("1. oszlop, 2_500 lépés után: helyes kimenet átlaga 87.35 %, legnagyobb "
                                  "hibás kimenet átlaga 12.10 %");
    EXPECT_EQ(view::RatioValueAt(image3, 0, 0), first);
    EXPECT_EQ(view::RatioValueAt(image3, 14, 64), first);
    EXPECT_EQ(view::RatioValueAt(image3, 20, 30).section(u':', 1), " helyes kimenet átlaga 100.00 %, legnagyobb "
                                                                    "hibás kimenet átlaga 0.00 %");
    EXPECT_EQ(view::RatioValueAt(image3, 30, 30), "");  // column 3 not drawn
    EXPECT_EQ(view::RatioValueAt(image4, 5, 30), "");   // nor anything of the other images
    EXPECT_EQ(view::RatioValueAt(image3, 135, 30), "");
    EXPECT_EQ(view::RatioValueAt(image3, -1, 30), "");
    view::ClearRatioImages(image3, image4, image5);
    EXPECT_EQ(view::RatioValueAt(image3, 5, 30), "");
    training::StepsDone = stepsBefore;
}

}  // namespace
