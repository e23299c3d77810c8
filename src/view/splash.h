// The start-up picture of the network view, also shown by the About box.
#pragma once

#include <QImage>

namespace view {

// 640 x 480: the window's caption as a title over a texture of faint networks and
// digit grids on a deep blue ground. Always the same picture; at a scale above 1 the
// same picture drawn that many times larger (for a scaled screen), not enlarged.
QImage StartupPicture(int scale = 1);

}  // namespace view
