// Every text the user meets is Hungarian as Hungarians write it: "ő" and "ű", never
// the "ô", "û", "õ" of a code page without them; the hints that had them, word by word.
#include <QAccessible>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <cerrno>

#include "ui/aboutbox.h"
#include "ui/hints.h"
#include "window_fixture.h"

namespace {

using uitest::WindowTest;

// The letters that stand where Hungarian has "ő", "Ő", "ű", "Ű".
const QString kWrongLetters = QStringLiteral("ôÔûÛõÕ");

// Every text a widget shows or hands to a screen reader.
void CollectWidgetTexts(const QWidget* widget, QStringList& texts)
{
    texts << widget->windowTitle() << widget->toolTip() << widget->statusTip() << widget->whatsThis()
          << widget->accessibleName() << widget->accessibleDescription() << ui::OwnHint(widget);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        texts << label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        texts << button->text();
    }
    for (QAction* action : widget->actions()) {
        texts << action->text() << action->toolTip() << action->statusTip() << action->whatsThis();
    }
}

QStringList TextsOf(const QWidget& window)
{
    QStringList texts;
    CollectWidgetTexts(&window, texts);
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        CollectWidgetTexts(widget, texts);
    }
    return texts;
}

TEST_F(WindowTest, NoTextAnywhereHasALetterOfTheWrongCodePage)
{
    ui::TForm2 about(form.get());
    QStringList texts = TextsOf(*form) + TextsOf(about);
    // The status line and the tooltips as the state changes: with samples, and with one
    // sample whose start button says why it is disabled.
    Open(WriteSamples(7));
    texts += TextsOf(*form);
    Open(WriteSamples(1));
    texts += TextsOf(*form);
    // Messages: the file errors and those of the open command.
    for (const int error : {ENOENT, EACCES, EISDIR, EIO, ENXIO, ELOOP, ENAMETOOLONG, EFBIG, ENOTDIR}) {
        texts << ui::ErrorMessage(samples::FileError("/tmp/minták.dcd", error));
    }
    texts << ui::ErrorMessage(samples::NotRegularFile("/tmp/cső", samples::NotRegularFile::Kind::Fifo));
    for (const QString& message : messages) {
        texts << message;
    }
    ASSERT_GT(texts.size(), 100);
    for (const QString& text : texts) {
        for (const QChar letter : kWrongLetters) {
            EXPECT_FALSE(text.contains(letter)) << text.toStdString();
        }
    }
}

// The hints that came with the wrong letters and two slips, each as it reads now.
TEST_F(WindowTest, TheHintsReadAsHungariansWriteThem)
{
    const struct {
        QWidget* control;
        const char* hint;
    } cases[] = {
        {form->SpeedButton2, "Előző | Az előző minta"},
        {form->SpeedButton4, "Következő | A következő minta"},
        {form->SpeedButton10,
         "Összes minta | Az előző és a következő gombok mind a tanulóminták, mind a tesztminták között mozognak"},
        {form->SpeedButton8, "Tanulóminták | Az előző és a következő gombok csak a tanulóminták között mozognak"},
        {form->SpeedButton5, "Tesztminták | Az előző és a következő gombok csak a tesztminták között mozognak"},
        {form->SpeedButton11,
         "Találati arányok | A helyes és helytelen találati arányok kiírása bizonyos lépésszám után tanuláskor"},
        {form->Edit2,
         "Felismerési minimum | Egy karakter felismertnek tekinthető, ha a megfelelő kimeneti neuron tüzelése "
         "nagyobb, mint ez a konstans"},
        {form->Edit4,
         "Késleltetés kirajzolásnál | Tanuláskor, a neuronháló kirajzolása után ennyi ms-ig nem történik újabb "
         "kirajzolás (a megfigyelhetőség miatt)"},
        {form->findChild<QWidget*>(QStringLiteral("Label9")),
         "Késleltetés kirajzolásnál | Tanuláskor, a neuronháló kirajzolásakor ennyi ms-ig nem történik újabb "
         "kirajzolás (a megfigyelhetőség miatt)"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.hint;
        EXPECT_EQ(ui::OwnHint(c.control), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(form->SpeedButton2->toolTip(), "Előző (Page Up)");
    EXPECT_EQ(form->SpeedButton2->accessibleDescription(), "Az előző minta");
}

}  // namespace
