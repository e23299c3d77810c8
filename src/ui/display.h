// Whether the program can show its window at all, looked at before the application
// object exists: without a display Qt aborts with a core dump and advice about
// reinstalling, which helps no one.
#pragma once

#include <functional>
#include <string>

namespace ui {

// Reads an environment variable: its value, or null when it is not set.
using Environment = std::function<const char*(const char*)>;

// Empty when a display can be reached, or when QT_QPA_PLATFORM names a platform that
// needs none (offscreen, vnc, linuxfb …). Otherwise what the user is told, in
// Hungarian and then in English: that no graphical display was found, why, and how
// to start program (as it was started) instead: in a desktop session, over `ssh -X`,
// or under `xvfb-run` for a headless try. An X display counts when a connection to it
// succeeds, a Wayland display when its socket accepts one.
std::string NoDisplayMessage(const std::string& program, const Environment& env);

}  // namespace ui
