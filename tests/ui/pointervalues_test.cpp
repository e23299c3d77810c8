// The values under the pointer in the pictures' tooltips: the value line above the
// picture's own tooltip over a neuron, an output, a connection, a bar column and a graph
// column, the plain tooltip over nothing, the same line as the screen reader's help text,
// the values of the picture on screen during a run, and not a pixel drawn for any of it.
#include <QAccessible>
#include <QRegularExpression>
#include <QToolTip>
#include <chrono>

#include "ui/imagewidget.h"
#include "view/networkview.h"
#include "window_fixture.h"

namespace {

// The database's opening has drawn the network and a bar column.
class PointerValuesTest : public uitest::ShippedDatabaseTest {
protected:
    // The tooltip that the pointer resting at `at` on picture brings up.
    static QString TooltipAt(ui::ImageWidget* picture, QPoint at)
    {
        QHelpEvent event(QEvent::ToolTip, at, picture->mapToGlobal(at));
        QCoreApplication::sendEvent(picture, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    static QString HelpText(ui::ImageWidget* picture)
    {
        return QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Help);
    }
};

TEST_F(PointerValuesTest, TheTooltipBeginsWithTheValueLineOfWhatIsUnderThePointer)
{
    form->DrawGraphColumn(0, 37);
    const std::vector<view::Canvas*> canvases = {&form->Image1Canvas(), &form->Image2Canvas(), &form->Image3->Canvas(),
                                                 &form->Image4->Canvas(), &form->Image5->Canvas()};
    // The middle of a line drawn from hidden neuron 3 to an output.
    int o = 1;
    while (view::LineLevel(network::OutputWeights[o][3], network::Hidden[3]) == 0) {
        ++o;
    }
    const QPoint line = (QPoint(332, 102) + QPoint(462, 30 * o + 32)) / 2;
    std::vector<std::uint64_t> changes;
    for (view::Canvas* canvas : canvases) {
        changes.push_back(canvas->Changes());
    }
    const struct {
        ui::ImageWidget* picture;
        QPoint at;
        QString line;  // a pattern; empty over nothing
    } cases[] = {
        {form->Image1, {332, 102},
         QStringLiteral("3\\. rejtett neuron aktivációja: ") + view::ValueText(network::Hidden[3])},
        {form->Image1, {462, 62},
         QStringLiteral("1-es kimenet értéke: %1 \\(%2\\)")
             .arg(view::ValueText(network::Outputs[1]), view::PercentText(network::Outputs[1]).trimmed())},
        {form->Image1, line, QStringLiteral("Kapcsolat: \\d+\\. rejtett neuron → \\d-\\w+ kimenet; súlya: "
                                                  "−?\\d\\.\\d{4}, jele: −?\\d\\.\\d{4}")},
        {form->Image1, {610, 380}, {}},
        {form->Image2, {0, 50}, QStringLiteral("0 lépés után az utolsó 101 mintából 37 hibás")},
        {form->Image2, {300, 50}, {}},
        {form->Image3, {7, 30},
         QStringLiteral("1\\. oszlop, 0 lépés után: helyes kimenet átlaga \\d+\\.\\d\\d %, legnagyobb hibás kimenet "
                        "átlaga \\d+\\.\\d\\d %")},
        {form->Image5, {70, 30}, {}},
    };
    for (const auto& c : cases) {
        const QString tip = TooltipAt(c.picture, c.at);
        const QString what = c.picture->objectName() + QStringLiteral(" at %1, %2: ").arg(c.at.x()).arg(c.at.y()) + tip;
        if (c.line.isEmpty()) {
            EXPECT_EQ(tip, c.picture->toolTip()) << what.toStdString();
            EXPECT_EQ(HelpText(c.picture), "") << what.toStdString();
            continue;
        }
        const QRegularExpression pattern(QStringLiteral("^(%1)\n").arg(c.line));
        const QRegularExpressionMatch match = pattern.match(tip);
        ASSERT_TRUE(match.hasMatch()) << what.toStdString();
        EXPECT_EQ(tip.mid(match.capturedLength()), c.picture->toolTip()) << what.toStdString();  // the keys stay
        EXPECT_EQ(HelpText(c.picture), match.captured(1)) << what.toStdString();
    }
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        EXPECT_EQ(canvases[i]->Changes(), changes[i]) << i + 1;  // nothing drawn for a tooltip
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form->Image1, &leave);
    QToolTip::hideText();
}

// During a run the worker owns the network: the tooltip shows the numbers of the frame
// on screen, which the worker keeps with the frame, and follows the frames while it
// shows (the ThreadSanitizer build runs this for a read of the network outside the
// view's lock).
TEST_F(PointerValuesTest, DuringARunTheValuesAreThoseOfTheFrameOnScreen)
{
    training::ErrorMinimum = 101;
    form->SpeedButton7->SetDown(true);  // the worker draws the network
    form->SpeedButton3->click();
    const QRegularExpression hidden(QStringLiteral("^3\\. rejtett neuron aktivációja: \\d\\.\\d{4}\n"));
    const QRegularExpression graph(QStringLiteral("^[0-9\\x{00A0}]+ lépés után az utolsó 101 mintából \\d+ hibás\n"));
    int shown = 0;
    // Half a second at least, and on a slow machine until the graph has reached column 3.
    const auto start = std::chrono::steady_clock::now();
    const auto reading = [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return elapsed < std::chrono::milliseconds(500) || (shown == 0 && elapsed < std::chrono::seconds(20));
    };
    while (reading()) {
        EXPECT_TRUE(hidden.match(TooltipAt(form->Image1, {332, 102})).hasMatch()) << QToolTip::text().toStdString();
        shown += graph.match(TooltipAt(form->Image2, {3, 50})).hasMatch();
        QTest::qWait(5);
    }
    // A tooltip left showing follows the frames the run draws.
    const QString first = TooltipAt(form->Image2, {3, 50});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() != first; }, 5000));
    EXPECT_TRUE(graph.match(QToolTip::text()).hasMatch()) << QToolTip::text().toStdString();
    EXPECT_EQ(QToolTip::text().section(u'\n', 0, 0), HelpText(form->Image2));
    form->SpeedButton6->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
    EXPECT_GT(shown, 0);
    QToolTip::hideText();
}

}  // namespace
