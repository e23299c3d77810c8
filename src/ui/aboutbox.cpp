#include "ui/aboutbox.h"

#include "ui/imagewidget.h"
#include "view/splash.h"

namespace ui {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent), picture_(view::StartupPicture())
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(621, 397);
    move(207, 193);
    Image1 = new ImageWidget(picture_, this, QRect(-5, 0, 626, 396));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setCursor(Qt::ArrowCursor);
    Image1->OnClick = [this] { Image1Click(); };
}

TForm2::~TForm2() { delete Image1; }

void TForm2::Image1Click() { reject(); }

}  // namespace ui
