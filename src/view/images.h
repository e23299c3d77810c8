// The five images of the window: the network view (Image1), the error graph (Image2)
// and the hit-ratio bars of the training, test and all samples (Image3..5). The
// window shows them; the trainer draws on its own set offscreen.
#pragma once

#include <QImage>
#include <QSize>
#include <functional>

#include "model/training.h"
#include "view/canvas.h"

namespace view {

struct Images {
    static constexpr QSize NetworkSize{626, 396};
    static constexpr QSize GraphSize{training::GraphWidth, 100};
    static constexpr QSize BarsSize{135, 65};

    // All five white.
    Images();
    // The network view on networkPicture (as a Canvas takes it), the others white.
    // The network view writes in bold.
    explicit Images(std::function<QImage(int scale)> networkPicture);

    Canvas Image1;
    Canvas Image2;
    Canvas Image3;
    Canvas Image4;
    Canvas Image5;
};

// New bars and graph, as a new network starts them: the bars from column 1 on white
// images, the graph reset.
void NewBarsAndGraph(Images& images);

}  // namespace view
