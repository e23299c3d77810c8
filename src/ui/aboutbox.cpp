#include "ui/aboutbox.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/imagewidget.h"
#include "ui/mainwindow.h"
#include "view/images.h"
#include "view/splash.h"

namespace ui {

TForm2* Form2 = nullptr;

QString AboutText()
{
    return MainCaption() + QStringLiteral(
        "\nVáltozat: " SZ_VERSION "\n\n"
        "© 2026 a Számjegy fejlesztői. A program MIT-licencű: szabadon használható, másolható, "
        "módosítható és terjeszthető, ha a szerzői jogi megjegyzés és az engedély szövege minden "
        "példányban megmarad; mindenféle garancia nélkül.\n\n"
        "A mellékelt mintaadatbázis (optdigits-7x6.dcd) E. Alpaydin és C. Kaynak „Optical Recognition "
        "of Handwritten Digits” adathalmazának (UCI Machine Learning Repository, 1998) tesztrészéből "
        "készült, 7 × 6 cellás rácsra átalakítva. Licenc: CC BY 4.0, "
        "https://creativecommons.org/licenses/by/4.0/");
}

namespace {
constexpr int kWidth = 621;
constexpr int kPictureHeight = 397;
constexpr int kMargin = 10;
}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent), picture_(view::StartupPicture())
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Névjegy"));
    // A modal box offers no minimising: a minimised box would leave its blocked main
    // window with no way back to it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    move(207, 193);
    Image1 = new ImageWidget(picture_, this, QRect(QPoint(-5, 0), view::Images::NetworkSize));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setCursor(Qt::ArrowCursor);
    Image1->setAccessibleName(MainCaption());
    Image1->OnClick = [this] { Image1Click(); };

    Text1 = new QLabel(AboutText(), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setWordWrap(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const int textWidth = kWidth - 2 * kMargin;
    Text1->setGeometry(kMargin, kPictureHeight + kMargin, textWidth, Text1->heightForWidth(textWidth));

    Button1 = new QPushButton(QStringLiteral("Bezárás"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->adjustSize();
    Button1->move(kWidth - kMargin - Button1->width(), Text1->geometry().bottom() + 1 + kMargin);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(kWidth, Button1->geometry().bottom() + 1 + kMargin);
    // The keys go to the button first, so that Enter presses it; the text can still be
    // reached with Tab.
    setTabOrder(Button1, Text1);
    Button1->setFocus();
}

TForm2::~TForm2() { delete Image1; }

void TForm2::Image1Click() { reject(); }

void TForm2::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);  // shown normal next time
        reject();
        if (QWidget* main = parentWidget(); main != nullptr && main->isMinimized()) {
            main->showNormal();
        }
    }
}

}  // namespace ui
