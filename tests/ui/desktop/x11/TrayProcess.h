#pragma once

#include "XSession.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace movlet::test {

// The real tray application running in a private X session with openbox
// (no key bindings of its own) and an xterm to move.
class TrayProcess {
public:
    // Nothing (and a test skip reason in `error`) when the session cannot start.
    static std::unique_ptr<TrayProcess> start(std::string* error);
    ~TrayProcess();

    XSession& session() { return *x; }
    const XSession::Client& xterm() const { return terminal; }
    const std::string& runtimeFolder() const { return privateFolder; }
    // What a second `movlet` run from this session's terminal would see.
    std::map<std::string, std::string> clientEnvironment() const;
    pid_t pid() const { return trayPid; }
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
    pid_t trayPid = -1;
};

} // namespace movlet::test
