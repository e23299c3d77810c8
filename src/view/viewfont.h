// The one font family that every text on the images uses, pinned so that the
// pixels come out the same on every machine (the setup installs fonts-dejavu-core).
#pragma once

#include <QFont>

namespace view {

// DejaVu Sans at 11 pixels, bold or regular.
QFont ViewFont(bool bold);

}  // namespace view
