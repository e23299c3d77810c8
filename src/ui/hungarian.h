// The program speaks Hungarian whatever the system's locale, also where Qt writes the
// texts: the file dialog, the buttons of message boxes, the editors' context menus.
#pragma once

#include <QLocale>

namespace ui {

// Hungarian as written in Hungary.
QLocale HungarianLocale();

// Loads Qt's own Hungarian texts (when the translations are installed) and makes
// Hungarian the default locale, so that the file dialog names file types in Hungarian.
// Needs the application object; call once, before the first window.
void SpeakHungarian();

}  // namespace ui
