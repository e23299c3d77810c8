// The About box: the start-up picture, and below it, as text that can be selected and
// copied, the program's name, version and licence and the credit that the licence of
// the shipped sample database asks for. A click on the picture, the close button,
// Enter and Esc close it.
#pragma once

#include <QDialog>

#include "view/canvas.h"

class QLabel;
class QPushButton;

namespace ui {

class ImageWidget;

// The box's text: name, version, licence, and the sample database's credit.
QString AboutText();

class TForm2 : public QDialog {
public:
    explicit TForm2(QWidget* parent = nullptr);
    // The picture control goes before the canvas it shows.
    ~TForm2() override;

    // Closes the box, which ends its modal display.
    void Image1Click();

    ImageWidget* Image1 = nullptr;
    QLabel* Text1 = nullptr;         // AboutText(), selectable
    QPushButton* Button1 = nullptr;  // "Bezárás", the default button

protected:
    // A window manager that offers minimising all the same (it may ignore the hints)
    // closes the box instead, and gives the main window back.
    void changeEvent(QEvent* event) override;

private:
    view::Canvas picture_;
};

// The one About box, created hidden at start-up and shown again and again.
extern TForm2* Form2;

}  // namespace ui
