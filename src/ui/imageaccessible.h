// What a screen reader is told of a picture control: a picture described by its
// canvas, and, where it carries a cell grid, a table of check boxes, one a cell, named
// by row and column ("3. sor, 2. oszlop"), checked when set, the cell under the cursor
// focused; pressing a cell's check box sets or clears it as a click would. Its help text
// is the value line of the picture's tooltip, while the pointer is over it.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace ui {

// The accessibility factory for ImageWidget (installed by the first control made).
QAccessibleInterface* ImageWidgetInterface(const QString& className, QObject* object);

}  // namespace ui
