// The window as it starts: layout, captions, enabled controls, group states, the
// pictures, hints in tooltip and status bar, the menus, the About box and Exit.
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

#include "ui/aboutbox.h"
#include "ui/imagewidget.h"
#include "view/splash.h"
#include "window_fixture.h"

namespace {

using uitest::WindowTest;

QWidget* Control(ui::TForm1& form, const char* name) { return form.findChild<QWidget*>(QString::fromLatin1(name)); }

TEST_F(WindowTest, StartsAsAFixedCentredWindowWithItsCaption)
{
    EXPECT_EQ(form->windowTitle(), "Számjegy felismerés mesterséges neuronhálózattal");
    EXPECT_EQ(form->centralWidget()->size(), QSize(792, 554));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(WindowTest, PlacesEveryControlAsTheFormLaysThemOut)
{
    const struct {
        const char* name;
        QRect geometry;
    } cases[] = {
        {"ToolBar1", {0, 0, 792, 29}},       {"Bevel1", {0, 29, 792, 2}},
        {"Panel3", {0, 2, 10, 23}},          {"SpeedButton9", {10, 2, 24, 23}},
        {"Bevel3", {38, 2, 2, 23}},          {"SpeedButton3", {44, 2, 24, 23}},
        {"SpeedButton6", {68, 2, 24, 23}},   {"Bevel2", {96, 2, 2, 23}},
        {"SpeedButton7", {102, 2, 24, 23}},  {"SpeedButton1", {126, 2, 24, 23}},
        {"SpeedButton11", {150, 2, 24, 23}}, {"Bevel5", {178, 2, 2, 23}},
        {"SpeedButton2", {184, 2, 24, 23}},  {"SpeedButton4", {208, 2, 24, 23}},
        {"Panel11", {238, 2, 4, 23}},        {"SpeedButton10", {242, 2, 24, 23}},
        {"SpeedButton8", {266, 2, 24, 23}},  {"SpeedButton5", {290, 2, 24, 23}},
        {"Image1", {5, 35, 626, 396}},       {"Image2", {5, 435, 626, 100}},
        {"Panel4", {635, 35, 155, 211}},     {"SpinEdit1", {85, 30, 56, 22}},
        {"SpinEdit2", {85, 55, 56, 22}},     {"Edit1", {85, 80, 56, 21}},
        {"Edit5", {85, 180, 56, 21}},        {"Panel7", {635, 250, 155, 285}},
        {"Image3", {10, 30, 135, 65}},       {"Image4", {10, 120, 135, 65}},
        {"Image5", {10, 210, 135, 65}},      {"StatusBar1", {0, 535, 792, 19}},
    };
    for (const auto& c : cases) {
        const QWidget* control = Control(*form, c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
    }
    // A label's box starts two pixels above its place, room for the accents of capitals.
    EXPECT_EQ(Control(*form, "Label10")->pos(), QPoint(10, 185 - 2));
    EXPECT_EQ(Control(*form, "Label3")->pos(), QPoint(85, 10 - 2));
}

TEST_F(WindowTest, StartsWithoutSamples)
{
    EXPECT_FALSE(form->SpeedButton2->isEnabled());
    EXPECT_FALSE(form->SpeedButton3->isEnabled());
    EXPECT_FALSE(form->SpeedButton4->isEnabled());
    EXPECT_FALSE(form->SpinEdit1->isEnabled());
    EXPECT_FALSE(form->SpinEdit2->isEnabled());
    EXPECT_TRUE(form->SpeedButton6->isEnabled());
    EXPECT_TRUE(form->SpeedButton9->isEnabled());
    EXPECT_TRUE(form->Panel4->isEnabled());
    EXPECT_EQ(form->Label3->text(), "0");
    for (ui::SpinEdit* spin : {form->SpinEdit1, form->SpinEdit2}) {
        EXPECT_EQ(spin->Text(), "0");
        EXPECT_EQ(spin->MinValue(), 0);
        EXPECT_EQ(spin->MaxValue(), 1);
    }
    const QLineEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
    const char* texts[] = {"0.35", "95", "0", "0", "100"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(edits[i]->text(), texts[i]);
    }
    EXPECT_EQ(network::LearningRate, 0.35L);  // the handlers did not run
    EXPECT_EQ(samples::CurrentSample, 1);
    EXPECT_EQ(training::RingPos, training::RingSize);
}

TEST_F(WindowTest, ToggleGroupsStartAsOnTheForm)
{
    EXPECT_FALSE(form->SpeedButton7->Down());
    EXPECT_TRUE(form->SpeedButton1->Down());
    EXPECT_TRUE(form->SpeedButton11->Down());
    EXPECT_TRUE(form->SpeedButton10->Down());
    EXPECT_FALSE(form->SpeedButton8->Down());
    EXPECT_FALSE(form->SpeedButton5->Down());
    EXPECT_EQ(ui::BrowseMode, 1);
    EXPECT_EQ(form->SpeedButton10->GroupIndex(), 3);
    EXPECT_FALSE(form->SpeedButton10->AllowAllUp());
    EXPECT_TRUE(form->SpeedButton7->AllowAllUp());
}

TEST_F(WindowTest, ShowsTheStartupPictureAndTheEmptyGraph)
{
    const QImage expected = view::StartupPicture().copy(0, 0, 626, 396).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(form->Image1Canvas().Image(), expected);
    EXPECT_TRUE(view::SplashShown);
    EXPECT_TRUE(form->Image1Canvas().Font.Bold);
    view::Canvas& graph = form->Image2Canvas();
    EXPECT_EQ(graph.Pixel(10, 75), view::clBlue);
    EXPECT_EQ(graph.Pixel(10, 74), view::clWhite);
}

TEST_F(WindowTest, TheFirstClickOnThePictureShowsTheNetwork)
{
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_FALSE(view::SplashShown);
    EXPECT_EQ(form->Image1Canvas().Pixel(620, 390), view::clWhite);
}

TEST_F(WindowTest, TheRecognitionFieldDrawsNothingOverThePicture)
{
    const QImage picture = form->Image1Canvas().Image().copy();
    form->Edit2->setText("80");
    EXPECT_EQ(network::RecognitionLimit, 0.8L);
    EXPECT_EQ(form->Image1Canvas().Image(), picture);
    EXPECT_TRUE(view::SplashShown);
}

// The open command puts the network on screen: the picture is gone, and the very first
// press on a cell toggles it.
TEST_F(WindowTest, AfterOpeningAFileTheFirstPressOnACellTogglesIt)
{
    Open(WriteSamples(7));
    EXPECT_FALSE(view::SplashShown);
    const Extended before = network::Inputs[9];  // row 2, column 3
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(100, 130));
    EXPECT_EQ(network::Inputs[9], 1.0L - before);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(100, 130));
    EXPECT_EQ(network::Inputs[9], before);
}

using uitest::Enter;
using uitest::Leave;

TEST_F(WindowTest, HintsShowInTooltipAndStatusBar)
{
    EXPECT_EQ(form->StatusBar1->currentMessage(), "");
    EXPECT_EQ(form->SpeedButton9->toolTip(), "Megnyitás (Ctrl+O)");  // the short part, then the key
    Enter(form->SpeedButton9);
    EXPECT_EQ(form->StatusBar1->currentMessage(), " Mintákat tartalmazó adatbázis megnyitása");
    Leave(form->SpeedButton9);
    Enter(Control(*form, "Panel6"));  // a spacer: no hint
    EXPECT_EQ(form->StatusBar1->currentMessage(), "");
    EXPECT_EQ(form->SpeedButton6->toolTip(), "Tanulás megállítása (Esc vagy Shift+F5)");
    Enter(form->SpeedButton6);
    EXPECT_EQ(form->StatusBar1->currentMessage(), "Tanulás megállítása");
    EXPECT_EQ(form->Image3->toolTip(), "Találati arányok");
    Enter(Control(*form, "Label7"));
    EXPECT_EQ(form->StatusBar1->currentMessage(),
              " A hibafüggvény minimum értéke, amikor a tanulás már abbahagyható ");
    Leave(Control(*form, "Label7"));
    EXPECT_EQ(form->StatusBar1->currentMessage(), "");  // on Panel4
}

TEST_F(WindowTest, TheMenusAreHungarian)
{
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "&Fájl");
    EXPECT_EQ(menus[1]->text(), "&Nézet");
    EXPECT_EQ(menus[2]->text(), "&Súgó");
    EXPECT_EQ(form->Open1->text(), "&Megnyitás…\tCtrl+O");
    EXPECT_EQ(form->Exit1->text(), "&Kilépés");
    EXPECT_EQ(form->About1->text(), "&Névjegy");
    EXPECT_EQ(menus[0]->menu()->actions().first(), form->Open1);
    EXPECT_EQ(form->LearningCurve1->text(), "&Tanulási görbe");
    EXPECT_EQ(form->ConfusionMatrix1->text(), "&Tévesztési mátrix");
    EXPECT_EQ(menus[1]->menu()->actions(), (QList<QAction*>{form->LearningCurve1, form->ConfusionMatrix1}));
    EXPECT_EQ(menus[2]->menu()->actions(), QList<QAction*>{form->About1});
}

// The menu's open command is the open button's: it runs the same command and is
// enabled exactly while the button is (a run disables both). Ctrl+O stays the button's.
TEST_F(WindowTest, TheMenusOpenCommandIsTheOpenButtons)
{
    chosen = WriteSamples(7);
    form->Open1->trigger();
    EXPECT_EQ(samples::SampleCount, 7);
    EXPECT_TRUE(form->Open1->shortcut().isEmpty());
    EXPECT_TRUE(form->Open1->isEnabled());
    form->SpeedButton9->setEnabled(false);
    EXPECT_FALSE(form->Open1->isEnabled());
    form->SpeedButton9->setEnabled(true);
    EXPECT_TRUE(form->Open1->isEnabled());
    form->SpeedButton3->click();  // a run disables the open button
    EXPECT_FALSE(form->SpeedButton9->isEnabled());
    EXPECT_FALSE(form->Open1->isEnabled());
    form->SpeedButton6->click();
    while (form->RunActive()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(form->Open1->isEnabled());
}

TEST_F(WindowTest, TheAboutBoxIsModalAndClosesOnAClickOnItsPicture)
{
    ui::TForm2 about(form.get());
    ui::Form2 = &about;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = about.isVisible() && about.isModal();
        QTest::mouseClick(about.Image1, Qt::LeftButton, {}, QPoint(100, 100));
    });
    form->About1->trigger();
    ui::Form2 = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "Névjegy");
    // A modal box cannot be minimised, only closed.
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(about.windowFlags() & Qt::WindowCloseButtonHint);
    // The picture as before, the text below it.
    EXPECT_EQ(about.width(), 621);
    EXPECT_EQ(about.Image1->geometry(), QRect(-5, 0, 626, 396));
    EXPECT_GE(about.Text1->y(), 397);
}

// Enter (the close button is the default one, also while the text has the focus) and
// Esc close the box, again and again, as the one box is shown each time About is chosen.
TEST_F(WindowTest, EnterAndEscCloseTheAboutBox)
{
    ui::TForm2 about(form.get());
    const struct {
        Qt::Key key;
        QWidget* focus;
    } cases[] = {{Qt::Key_Return, about.Button1}, {Qt::Key_Enter, about.Button1}, {Qt::Key_Escape, about.Button1},
                 {Qt::Key_Return, about.Text1},   {Qt::Key_Escape, about.Text1}};
    for (const auto& c : cases) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = about.isVisible();
            c.focus->setFocus();
            QTest::keyClick(c.focus, c.key);
        });
        QTimer closeAnyway;  // a key that closes nothing fails below rather than hangs
        closeAnyway.setSingleShot(true);
        QObject::connect(&closeAnyway, &QTimer::timeout, &about, &QDialog::reject);
        closeAnyway.start(2000);
        QElapsedTimer took;
        took.start();
        about.exec();
        EXPECT_TRUE(shown) << c.key;
        EXPECT_LT(took.elapsed(), 1500) << c.key << " on " << c.focus->objectName().toStdString();
    }
}

// A window manager that minimises the modal box all the same (openbox keeps its
// minimise button whatever the hints say, and would hide both windows) closes it
// instead; it shows again, not minimised, next time.
TEST_F(WindowTest, MinimisingTheAboutBoxClosesIt)
{
    ui::TForm2 about(form.get());
    for (int i = 0; i < 2; ++i) {
        bool shownNormal = false;
        QTimer::singleShot(0, [&] {
            shownNormal = about.isVisible() && !about.isMinimized();
            about.setWindowState(about.windowState() | Qt::WindowMinimized);
        });
        QTimer closeAnyway;  // a box that stayed open fails below rather than hangs
        closeAnyway.setSingleShot(true);
        QObject::connect(&closeAnyway, &QTimer::timeout, &about, &QDialog::accept);
        closeAnyway.start(2000);
        EXPECT_EQ(about.exec(), QDialog::Rejected) << i;
        EXPECT_TRUE(shownNormal) << i;
        EXPECT_FALSE(about.isVisible()) << i;
        EXPECT_FALSE(form->isMinimized()) << i;
    }
}

// Name, version, licence and the credit that the sample database's licence asks for,
// as text a user can select and copy, and that a screen reader reads.
TEST_F(WindowTest, TheAboutBoxTellsWhatTheProgramIs)
{
    ui::TForm2 about(form.get());
    const QString text = about.Text1->text();
    const char* parts[] = {"Számjegy felismerés mesterséges neuronhálózattal",
                           ("Változat: " SZ_VERSION),
                           "MIT",
                           "E. Alpaydin és C. Kaynak",
                           "Optical Recognition of Handwritten Digits",
                           "UCI Machine Learning Repository",
                           "Licenc: CC BY 4.0",
                           "https://creativecommons.org/licenses/by/4.0/",
                           "átalakítva"};
    for (const char* part : parts) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    }
    EXPECT_TRUE(about.Text1->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(about.Text1->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_GE(about.Text1->height(), about.Text1->heightForWidth(about.Text1->width()));  // nothing cut off
    EXPECT_TRUE(about.rect().contains(about.Button1->geometry()));
    // What a screen reader meets: a dialog named by its title, the picture named, the
    // text as a label's text, the button by its caption.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&about);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::Dialog);
    EXPECT_EQ(box->text(QAccessible::Name), "Névjegy");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(about.Image1)->text(QAccessible::Name),
              "Számjegy felismerés mesterséges neuronhálózattal");
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(about.Text1);
    EXPECT_EQ(label->role(), QAccessible::StaticText);
    EXPECT_EQ(label->text(QAccessible::Name), text);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(about.Button1)->text(QAccessible::Name), "Bezárás");
}

// No tooltip line is wider than a third of the screen's narrowest width we meet
// (1024 pixels): shown at the pointer, a tooltip stays within the window, also the
// view's list of keys and the start button's reasons.
TEST_F(WindowTest, TooltipLinesAreShort)
{
    Open(WriteSamples(1));  // the start button's longest reason
    const QFontMetrics metrics(QToolTip::font());
    int widest = 0;
    for (const QWidget* widget : form->findChildren<QWidget*>()) {
        for (const QString& line : widget->toolTip().split(u'\n')) {
            EXPECT_LE(metrics.horizontalAdvance(line), 400) << widget->objectName().toStdString() << ": "
                                                             << line.toStdString();
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
    }
    EXPECT_GT(widest, 100);  // the tooltips were there to measure
    EXPECT_EQ(form->Image1->toolTip().count(u'\n'), 4);
}

TEST_F(WindowTest, ExitClosesTheWindow)
{
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
