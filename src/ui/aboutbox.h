// The About box: the start-up picture; a click on it closes the box.
#pragma once

#include <QDialog>

#include "view/canvas.h"

namespace ui {

class ImageWidget;

class TForm2 : public QDialog {
public:
    explicit TForm2(QWidget* parent = nullptr);
    // The picture control goes before the canvas it shows.
    ~TForm2() override;

    // Closes the box, which ends its modal display.
    void Image1Click();

    ImageWidget* Image1 = nullptr;

private:
    view::Canvas picture_;
};

// The one About box, created hidden at start-up and shown again and again.
extern TForm2* Form2;

}  // namespace ui
