// The start-up picture of the network view, also shown by the About box.
#pragma once

#include <QImage>

namespace view {

// 640 x 480: the window's caption as a title over a texture of faint networks and
// digit grids on a deep blue ground. Always the same picture.
QImage StartupPicture();

}  // namespace view
