/*
 * Sets up the five canvases at their fixed sizes and returns the graph and bars to their starting
 * state. The default constructor hands its sibling a callback that makes a white network picture
 * at the scale asked for.
 */
#include "view/images.h"

#include <utility>

#include "view/errorgraph.h"
#include "view/ratiobars.h"

namespace view {

Images::Images()
    : Images([](int scale) {
          QImage white(NetworkSize * scale, QImage::Format_RGB32);
          white.fill(ToRgb(clWhite));
          return white;
      })
{
}

Images::Images(std::function<QImage(int scale)> networkPicture)
    : Image1(std::move(networkPicture)),
      Image2(GraphSize.width(), GraphSize.height()),
      Image3(BarsSize.width(), BarsSize.height()),
      Image4(BarsSize.width(), BarsSize.height()),
      Image5(BarsSize.width(), BarsSize.height())
{
    Image1.Font.Bold = true;
}

void NewBarsAndGraph(Images& images)
{
    // One counter serves every Images set, so this restarts the columns for all of them.
    RatioColumn = 1;
    ResetErrorGraph(images.Image2);
    ClearRatioImages(images.Image3, images.Image4, images.Image5);
}

}  // namespace view
