/*
 * Picks the reason window control is unavailable from the session's environment variables, then
 * supplies the title, message and longer steps for that reason. The functions keep no state, so
 * the chosen value is all that links them.
 */
#include "WindowControlBlocker.h"

namespace movlet {

WindowControlBlocker windowControlBlocker(const QProcessEnvironment& environment)
{
    // Either variable is enough: an X11 display can also exist inside a Wayland session, so its
    // presence would prove nothing. An unset variable reads as empty, so with WAYLAND_DISPLAY
    // unset and XDG_SESSION_TYPE set to "Wayland" the case-insensitive comparison still finds
    // Wayland.
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QStringLiteral("wayland"), Qt::CaseInsensitive)
            == 0;
    // The missing window manager is the fallback, not something tested here, so call this only
    // once window control is known to be unavailable.
    return wayland ? WindowControlBlocker::waylandSession : WindowControlBlocker::noWindowManager;
}

QString blockerTitle(WindowControlBlocker blocker)
{
    // With no default label, compilers can warn when a new enumerator is left out; the return
    // after the switch serves the second case and keeps every path returning a string.
    switch (blocker) {
    case WindowControlBlocker::waylandSession:
        return QStringLiteral("Window control needs an X11 session");
    case WindowControlBlocker::noWindowManager:
        break;
    }
    return QStringLiteral("Window control unavailable");
}

QString blockerMessage(WindowControlBlocker blocker)
{
    switch (blocker) {
    case WindowControlBlocker::waylandSession:
        return QStringLiteral("This is a Wayland session, where Movlet cannot move other applications\u2019 windows. "
                              "Log out and choose the Xorg (X11) session at the login screen.");
    case WindowControlBlocker::noWindowManager:
        break;
    }
    return QStringLiteral("No EWMH window manager is running on this display. Start one, such as Openbox, Xfwm or "
                          "KWin. Already running? Click Quit and Reopen.");
}

QString blockerSteps(WindowControlBlocker blocker)
{
    switch (blocker) {
    case WindowControlBlocker::waylandSession:
        return QStringLiteral(
            "1. Save your work and log out.\n"
            "2. On the login screen, open the session menu (often a gear icon) and choose the session whose name "
            "ends in \u201cXorg\u201d or \u201cX11\u201d.\n"
            "3. Log in and start Movlet again.\n\n"
            "Run \u201cmovlet --diagnose\u201d in a terminal for a full report.");
    case WindowControlBlocker::noWindowManager:
        break;
    }
    return QStringLiteral("1. Start a window manager that follows EWMH, for example with \u201copenbox --replace &\u201d "
                          "in a terminal, or log in to a desktop such as Xfce, MATE, Cinnamon or KDE.\n"
                          "2. Click Quit and Reopen.\n\n"
                          "Run \u201cmovlet --diagnose\u201d in a terminal for a full report.");
}

} // namespace movlet
