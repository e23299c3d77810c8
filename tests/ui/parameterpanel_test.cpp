// The parameter fields as the user types: every edit stores, Edit2 redraws the
// network, bad text leaves the variable and the text alone and says why, and the
// decimal comma of a Hungarian locale works beside the point.
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>

#include "ui/imagewidget.h"

#include "window_fixture.h"

namespace {

using uitest::ActiveWindowTest;
using uitest::WindowTest;

// Replaces the field's text key by key with the focus in the field, the first key
// typing over the selected old text (an empty text deletes it); letters that
// QTest::keyClicks cannot type (such as "é") go as single key events.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

TEST_F(WindowTest, EveryEditStoresItsField)
{
    Type(form->Edit2, "80");
    EXPECT_EQ(network::RecognitionLimit, 0.8L);
    Type(form->Edit1, "0.5");
    EXPECT_EQ(network::LearningRate, 0.5L);
    Type(form->Edit3, "70000");
    EXPECT_EQ(training::ErrorMinimum, 4464);
    Type(form->Edit5, "70000");
    EXPECT_EQ(training::RatioStep, 4464);
    Type(form->Edit1, "");
    EXPECT_EQ(network::LearningRate, 0.0L);
    EXPECT_TRUE(messages.empty());
    Type(form->Edit4, "-1");  // "-" alone is no number yet, and no error either
    EXPECT_EQ(training::DrawDelay, -1);
    EXPECT_TRUE(messages.empty());
}

// A field whose text is not the number in use is tinted, and while the text is only
// the beginning of a number the status bar says so.
bool Tinted(const QLineEdit* edit) { return edit->palette().color(QPalette::Base) != QColor(Qt::white); }

TEST_F(WindowTest, TypingANumberKeyByKeyNeverInterrupts)
{
    for (const char* text : {"-2.5e-3", "0,25", "1e+2", ".5"}) {
        Type(form->Edit1, QString::fromLatin1(text));
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(network::LearningRate, 0.5L);
    EXPECT_FALSE(Tinted(form->Edit1));

    Type(form->Edit1, "1e-");
    EXPECT_EQ(network::LearningRate, 1.0L);  // "1" was the last number on the way
    EXPECT_TRUE(Tinted(form->Edit1));
    EXPECT_TRUE(form->StatusBar1->currentMessage().contains("még nem teljes szám"));
    EXPECT_TRUE(messages.empty());
    QTest::sendKeyEvent(QTest::Click, form->Edit1, Qt::Key_unknown, "4", Qt::NoModifier);
    EXPECT_EQ(network::LearningRate, 1e-4L);
    EXPECT_FALSE(Tinted(form->Edit1));
    EXPECT_TRUE(form->StatusBar1->currentMessage().isEmpty());

    Type(form->Edit5, "-");
    EXPECT_EQ(training::RatioStep, 100);
    EXPECT_TRUE(Tinted(form->Edit5));
    EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, EmptyingTheRecognitionFieldStoresZeroAndRedrawsTheNetwork)
{
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(300, 200));  // the picture goes
    const std::uint64_t before = form->Image1Canvas().Changes();
    form->Edit2->clear();
    EXPECT_EQ(network::RecognitionLimit, 0.0L);
    EXPECT_GT(form->Image1Canvas().Changes(), before);
}

TEST_F(WindowTest, TextThatDoesNotConvertKeepsTheVariableAndTheText)
{
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(300, 200));  // the picture goes
    Type(form->Edit3, "7");
    const std::uint64_t before = form->Image1Canvas().Changes();
    Type(form->Edit3, "hét");
    EXPECT_EQ(training::ErrorMinimum, 7);
    EXPECT_EQ(form->Edit3->text(), "hét");
    EXPECT_TRUE(Tinted(form->Edit3));
    ASSERT_EQ(messages.size(), 1u);  // once, when the text became impossible
    EXPECT_EQ(messages.back(), "Hibafüggvény: „h” nem egész szám; érvényben marad: 7");
    EXPECT_EQ(form->StatusBar1->currentMessage(), "Hibafüggvény: „hét” nem egész szám; érvényben marad: 7");
    messages.clear();
    Type(form->Edit2, "9x");
    EXPECT_EQ(network::RecognitionLimit, 0.09L);
    EXPECT_EQ(messages.size(), 1u);
    Type(form->Edit2, "1e5000");
    EXPECT_EQ(network::RecognitionLimit, 1e498L);  // "1e500" was the last number on the way
    EXPECT_TRUE(messages.back().contains("tartományon")) << messages.back().toStdString();
    EXPECT_GT(form->Image1Canvas().Changes(), before);
}

TEST_F(WindowTest, TheDecimalCommaOfTheUsersLocaleAndThePointBothWork)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Hungarian));
    Type(form->Edit1, "0,35");
    const Extended comma = network::LearningRate;
    Type(form->Edit1, "0.25");
    const Extended point = network::LearningRate;
    QLocale::setDefault(saved);
    EXPECT_EQ(comma, 0.35L);
    EXPECT_EQ(point, 0.25L);
    EXPECT_TRUE(messages.empty());
}

// Typing on in a field whose text can no longer be a number, or deleting back towards
// one, raises no further box: the tint and the status line say it.
TEST_F(WindowTest, AFieldRaisesItsMessageOnceWhenItsTextBecomesImpossible)
{
    const struct {
        QLineEdit* field;
        const char* typed;
        std::size_t boxes;
    } cases[] = {
        {form->Edit1, "abc", 1}, {form->Edit1, "1.2.3", 1}, {form->Edit3, "12a3", 1}, {form->Edit4, "x1x", 1},
    };
    for (const auto& [field, typed, boxes] : cases) {
        messages.clear();
        Type(field, QString::fromLatin1(typed));
        const QString text = field->text();
        for (qsizetype n = text.size(); n > 0; --n) {  // deleting it again, key by key
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        EXPECT_EQ(messages.size(), boxes) << typed;
        EXPECT_FALSE(Tinted(field)) << typed;  // empty: 0 is in use
        Type(field, QString::fromLatin1(typed));
        EXPECT_EQ(messages.size(), 2 * boxes) << typed << ": impossible again, said again";
        Type(field, "1");
    }
}

// The message of a text that is no number takes no keystroke: the box neither waits nor
// takes the focus (the offscreen platform hands every new window the focus all the same,
// so the test looks at what asks the window system for that), every key typed lands in
// the field, and a correction closes the box.
TEST_F(WindowTest, TheConversionMessageTakesNoKeystroke)
{
    ui::SetErrorSink({});  // the real box
    const struct {
        QLineEdit* field;
        const char* typed;
        const char* said;
    } cases[] = {
        {form->Edit3, "abc", "Hibafüggvény: „abc” nem egész szám; érvényben marad: 0"},
        // 51711: the low 16 bits of 999999999, the last number on the way
        {form->Edit5, "99999999999",
         "Találatkiírás: „99999999999” túl nagy szám (legfeljebb 2147483647); érvényben marad: 51711"},
        {form->Edit1, "0.3x5", "Éta: „0.3x5” nem szám; érvényben marad: 0.3"},
    };
    const auto boxes = [this] { return form->findChildren<QMessageBox*>(); };
    for (const auto& [field, typed, said] : cases) {
        Type(field, QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), typed);
        ASSERT_EQ(boxes().size(), 1) << typed;
        const QMessageBox* box = boxes()[0];
        EXPECT_TRUE(box->isVisible()) << typed;
        EXPECT_EQ(box->windowModality(), Qt::NonModal) << typed;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << typed;
        EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating)) << typed;
        EXPECT_EQ(box->text().toStdString(), said);
        Type(field, "1");
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes().isEmpty(); }, 1000)) << typed;  // closed and gone
    }
}

// The 16-bit fields keep the low 16 bits, and say so while the number differs.
TEST_F(WindowTest, ASixteenBitFieldSaysWhichNumberItUses)
{
    const struct {
        QLineEdit* field;
        const char* typed;
        Word used;
        bool tinted;
    } cases[] = {
        {form->Edit3, "70000", 4464, true}, {form->Edit5, "-1", 65535, true},
        {form->Edit5, "65535", 65535, false}, {form->Edit3, "0", 0, false},
    };
    for (const auto& [field, typed, used, tinted] : cases) {
        Type(field, QString::fromLatin1(typed));
        const Word value = field == form->Edit3 ? training::ErrorMinimum : training::RatioStep;
        EXPECT_EQ(value, used) << typed;
        EXPECT_EQ(Tinted(field), tinted) << typed;
        EXPECT_EQ(form->StatusBar1->currentMessage().contains(QStringLiteral("helyett %1 van érvényben").arg(used)), tinted)
            << typed;
    }
    EXPECT_TRUE(messages.empty());
}

// An emptied field shows the 0 it stands for once the editing ends: the focus goes
// elsewhere, or a click lands on a control that takes no focus.
TEST_F(WindowTest, AnEmptiedFieldShowsZeroWhenTheEditingEnds)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Type(form->Edit1, "");
    EXPECT_EQ(form->Edit1->text(), "");
    form->Edit2->setFocus();
    EXPECT_EQ(form->Edit1->text(), "0");

    Type(form->Edit4, "");
    QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);  // a tool-bar button takes no focus
    EXPECT_TRUE(form->Edit4->hasFocus());
    EXPECT_EQ(form->Edit4->text(), "0");
    EXPECT_EQ(training::DrawDelay, 0);
}

// The box of a text that is no number names the field, quotes the text as it now
// stands and gives the number in use; it follows each edit, goes when the field is left
// by key or by mouse, and comes back for the next bad edit there; a second field's bad
// text gets a box naming that field. Closed by the user, it stays closed while the
// user types on in the field.
TEST_F(ActiveWindowTest, TheBoxOfABadTextNamesItsFieldAndFollowsEachEdit)
{
    ui::SetErrorSink({});  // the real box
    const auto box = [this]() -> QMessageBox* {
        QList<QMessageBox*> shown = form->findChildren<QMessageBox*>();
        shown.removeIf([](const QMessageBox* box) { return !box->isVisible(); });  // closed, not yet deleted
        EXPECT_LE(shown.size(), 1);
        return shown.isEmpty() ? nullptr : shown[0];
    };
    const auto gone = [&] { return QTest::qWaitFor([&] { return form->findChildren<QMessageBox*>().isEmpty(); }, 1000); };
    // The offscreen platform activates every new window, the box too (a real window
    // system leaves it inactive): the window is made active again, as the user has it.
    const auto type = [this](QLineEdit* field, const char* key) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString::fromUtf8(key), Qt::NoModifier);
        QApplication::processEvents();
        form->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == form->windowHandle(); }));
    };
    const struct {
        QLineEdit* field;
        const char* key;
        const char* said;  // empty: no box
    } edits[] = {
        {form->Edit1, "a", "Éta: „a” nem szám; érvényben marad: 0.35"},
        {form->Edit1, "b", "Éta: „ab” nem szám; érvényben marad: 0.35"},
        {form->Edit1, "c", "Éta: „abc” nem szám; érvényben marad: 0.35"},
        {form->Edit2, "x", "Felismerés: „x” nem szám; érvényben marad: 95"},
        {form->Edit3, "h", "Hibafüggvény: „h” nem egész szám; érvényben marad: 0"},
        {form->Edit4, "1", ""},
        {form->Edit4, "x", "Késleltetés: „1x” nem egész szám; érvényben marad: 1"},
        {form->Edit5, "-", ""},  // the beginning of a number: no box
        {form->Edit5, "-", "Találatkiírás: „--” nem egész szám; érvényben marad: 100"},
    };
    QLineEdit* last = form->Edit1;
    last->setFocus();
    last->selectAll();
    for (const auto& [field, key, said] : edits) {
        if (field != last) {
            QTest::keyClick(last, Qt::Key_Tab);  // the fields follow each other
            ASSERT_TRUE(field->hasFocus()) << key;
            EXPECT_TRUE(gone()) << key << ": the field before was left";
            field->selectAll();
            last = field;
        }
        type(field, key);
        if (*said == '\0') {
            EXPECT_EQ(box(), nullptr) << key;
            continue;
        }
        ASSERT_NE(box(), nullptr) << said;
        EXPECT_EQ(box()->text().toStdString(), said);
        EXPECT_EQ(form->StatusBar1->currentMessage().toStdString(), said);
        EXPECT_TRUE(field->hasFocus()) << said;
    }

    // Left by a click on another field, and back: the next bad edit shows it again.
    QTest::mouseClick(form->Edit2, Qt::LeftButton);
    EXPECT_TRUE(gone());
    QTest::mouseClick(form->Edit5, Qt::LeftButton);
    QTest::keyClick(form->Edit5, Qt::Key_End);
    type(form->Edit5, "-");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text().toStdString(), "Találatkiírás: „---” nem egész szám; érvényben marad: 100");

    // Closed by the user, it stays away while the text stays bad.
    box()->close();
    EXPECT_TRUE(gone());
    type(form->Edit5, "-");
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(form->StatusBar1->currentMessage().toStdString(),
              "Találatkiírás: „----” nem egész szám; érvényben marad: 100");

    // A second field's bad text, set while the first one's box shows, takes the box over by name.
    Type(form->Edit1, "1");
    Type(form->Edit1, "qq");
    ASSERT_NE(box(), nullptr);
    form->Edit2->setText("zz");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text().toStdString(), "Felismerés: „zz” nem szám; érvényben marad: 95");
}

// A run that starts closes the box, whichever control started it.
TEST_F(WindowTest, AStartingRunClosesTheBox)
{
    ui::SetErrorSink({});
    Open(WriteSamples(10));
    Type(form->Edit3, "101");  // only the stop button ends this run
    Type(form->Edit1, "0.1x");
    ASSERT_EQ(form->findChildren<QMessageBox*>().size(), 1);
    form->SpeedButton3->click();
    EXPECT_TRUE(form->RunActive());
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->findChildren<QMessageBox*>().isEmpty(); }, 1000));
    form->SpeedButton6->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->RunActive(); }, 20000));
    EXPECT_TRUE(form->findChildren<QMessageBox*>().isEmpty());
    EXPECT_EQ(network::LearningRate, 0.1L);
}

// The longest texts the status line says of a field fit it at every scale: each field
// is given its longest number in use, then (but for the 16-bit fields' message) the
// longest text that is no number at once. The text is measured in the window's font at
// the scale's pixel size (a fraction of a pixel too) and brought back to logical
// pixels; the status line writes its message between 6 pixels on the left and 12 on
// the right.
TEST_F(WindowTest, AFieldsLongestMessagesFitTheStatusLineAtEveryScale)
{
    const QString wide(41, u'W');
    const QString digits = QStringLiteral("-") + QString(41, u'9');
    const struct {
        QLineEdit* field;
        QString number;  // typed key by key
        QString bad;     // then set at once; empty: the number's own message
    } longest[] = {
        {form->Edit5, "-2147418113", ""},  // kept as 65535
        {form->Edit3, "-2147418113", ""},
        {form->Edit5, "-2147418113", digits},
        {form->Edit2, "-1.2345678901234567891e-4000", "1e-" + QString(41, u'9')},
        {form->Edit1, "-1.2345678901234567891e-4000", wide},
        {form->Edit4, "-2147483648", wide},
    };
    const QFont font = QApplication::font(form->StatusBar1);
    ASSERT_EQ(font.pixelSize(), 11);
    const double dpi = QFontMetricsF(font).fontDpi();
    for (const auto& [field, number, bad] : longest) {
        Type(field, number);
        if (!bad.isEmpty()) {
            field->setText(bad);
        }
        const QString said = form->StatusBar1->currentMessage();
        ASSERT_TRUE(said.contains("érvényben")) << said.toStdString();
        for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
            QFont scaled = font;
            scaled.setPointSizeF(font.pixelSize() * scale * 72.0 / dpi);
            const double width = QFontMetricsF(scaled).horizontalAdvance(said) / scale;
            EXPECT_LE(width, form->StatusBar1->width() - 18) << said.toStdString() << " at " << scale;
        }
    }
}

}  // namespace
