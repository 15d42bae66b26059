#pragma once

#include "XSession.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace movlet::test {

// The real tray application running in a private X session with openbox
// (no key bindings of its own) and an xterm to move, started once it listens
// for other instances (and so has its hotkeys in place).
class TrayProcess {
public:
    // Nothing (and a test skip reason in `error`) when the session cannot start.
    static std::unique_ptr<TrayProcess> start(std::string* error);
    // The tray's output, in the session's home folder.
    static constexpr std::string_view logName = "movlet.log";
    ~TrayProcess();

    XSession& session() { return *x; }
    const XSession::Client& xterm() const { return terminal; }
    const std::string& runtimeFolder() const { return privateFolder; }
    // What a second `movlet` run from this session's terminal would see.
    std::map<std::string, std::string> clientEnvironment() const;
    pid_t pid() const { return trayPid; }
    // What the tray logged when it registered its hotkeys, e.g. "... registered=17 failures=0 ...".
    const std::string& shortcutsRegistered() const { return shortcutsLine; }
    // Waits until the instance accepts connections on its socket.
    bool waitUntilListening();
    void stop();
    // The wait status once the tray ends by itself within the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

private:
    std::unique_ptr<XSession> x;
    XSession::Client terminal;
    std::string runtimeBase;
    std::string privateFolder;
    std::string shortcutsLine;
    pid_t trayPid = -1;
};

} // namespace movlet::test
