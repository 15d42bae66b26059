/*
 * Chooses one explanation from the environment variables alone, without contacting a display. It
 * presumes that window control has already failed, since the last message is given without a
 * further test.
 */
#include "WindowControlProblem.h"

#include "app/ProcessEnvironment.h"

namespace movlet::WindowControlProblem {

QString describe(const EnvironmentVariables& environment)
{
    const auto variable = [&environment](const char* name) {
        const auto found = environment.find(name);
        return found == environment.end() ? std::string() : found->second;
    };
    // Asked first because a Wayland session often sets DISPLAY too, for Xwayland, and the last
    // message would then blame the window manager.
    if (isWaylandSession(environment)) {
        return QStringLiteral("This is a Wayland session: Movlet can only move the windows of X11 sessions. "
                              "Log in to an X11 session (such as \"GNOME on Xorg\") to use it.");
    }
    if (variable("DISPLAY").empty()) {
        return QStringLiteral("No X display is set (DISPLAY is empty), so there are no windows to move.");
    }
    return QStringLiteral("No EWMH window manager answers on display %1; Movlet needs one to move windows.")
        .arg(QString::fromStdString(variable("DISPLAY")));
}

} // namespace movlet::WindowControlProblem
