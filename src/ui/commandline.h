// The program's command line: one option of its own, the window's scale for a
// projector (`szamjegy --scale 1.5`; the desktop entry's actions give 1.5 and 2), and
// --help. Qt's own options (-platform, -display and the rest) are left for the
// application object; anything else is refused. The scale is an option, not a menu
// command, because Qt fixes it when the application starts: switching it in the window
// would mean starting the program anew, and the trained network lives in memory only.
#pragma once

#include <string>
#include <vector>

namespace ui {

// The scale the option takes: a window from its own size up to four times that.
inline constexpr double kLeastScale = 1.0;
inline constexpr double kGreatestScale = 4.0;

struct StartOptions {
    double scale = 0;          // --scale: the window this many times as large; 0 when not given
    bool help = false;         // --help or -h
    std::vector<char*> rest;   // the program's name and the arguments not ours, for Qt
};

// Reads argv into options. Empty when the command line is good, else what the user
// is told (in Hungarian, then in English) of the first bad argument. "--scale 1.5",
// "--scale=1.5" and "--scale 1,5" are the same.
std::string ReadStartOptions(int argc, char** argv, StartOptions& options);

// What --help prints.
std::string UsageText(const std::string& program);

// The message for an argument that neither this program nor Qt knows.
std::string UnknownArgumentText(const std::string& program, const std::string& argument);

}  // namespace ui
