#include "ui/display.h"

#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace ui {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool XReachable(const char* display)
{
    if (!Set(display)) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool WaylandReachable(const Environment& env)
{
    const char* name = env("WAYLAND_DISPLAY");
    if (!Set(name)) {
        return false;
    }
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = env("XDG_RUNTIME_DIR");
        if (!Set(runtime)) {
            return false;
        }
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

// Whether a platform that QT_QPA_PLATFORM names (options after a colon) can start:
// xcb and wayland need their display, every other platform needs none.
bool PlatformReachable(std::string_view platform, const Environment& env)
{
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb") {
        return XReachable(env("DISPLAY"));
    }
    if (platform.starts_with("wayland")) {
        return WaylandReachable(env);
    }
    return !platform.empty();
}

}  // namespace

std::string NoDisplayMessage(const std::string& program, const Environment& env)
{
    if (const char* platforms = env("QT_QPA_PLATFORM"); Set(platforms)) {
        // A list separated by ";" is tried in its order: one that starts is enough.
        std::string_view rest = platforms;
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            if (PlatformReachable(rest.substr(0, end), env)) {
                return {};
            }
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    } else if (XReachable(env("DISPLAY")) || WaylandReachable(env)) {
        return {};
    }
    const char* display = env("DISPLAY");
    const char* wayland = env("WAYLAND_DISPLAY");
    std::string hu;
    std::string en;
    if (!Set(display) && !Set(wayland)) {
        hu = "sem a DISPLAY, sem a WAYLAND_DISPLAY környezeti változó nincs beállítva";
        en = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        const std::string which = Set(display) ? std::string("DISPLAY=") + display
                                               : std::string("WAYLAND_DISPLAY=") + wayland;
        hu = "a(z) " + which + " kijelzőhöz nem sikerült kapcsolódni";
        en = "the display " + which + " cannot be reached";
    }
    return "Nem található grafikus kijelző: " + hu + ".\n" +
           "A program ablakban fut: indítsa asztali munkamenetből, távoli gépen „ssh -X” kapcsolaton át,\n"
           "vagy kijelző nélküli kipróbáláshoz így: xvfb-run " + program + "\n\n" +
           "No graphical display was found: " + en + ".\n" +
           "The program runs in a window: start it from a desktop session, over \"ssh -X\" from a remote\n"
           "machine, or for a headless try as: xvfb-run " + program + "\n";
}

}  // namespace ui
