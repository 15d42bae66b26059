/*
 * Brings up the tray program inside a private X session and gives tests a handle on it. start()
 * works in a fixed order: session, xterm, runtime folder, tray process, and it returns only once
 * the instance socket accepts a connection and the shortcuts line has been read from the log. A
 * failure on the way returns null, and the destructor of the half-built object stops a tray
 * already spawned. trayPid ties the methods together: it is -1 before the spawn and again once
 * stop() or waitForExit() is done with the process.
 */
#include "TrayProcess.h"

#include "InstanceProtocol.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace movlet::test {

namespace {

// What the tray logs once it has registered its hotkeys, before it listens for other instances.
constexpr std::string_view shortcutsLinePrefix = "[Movlet/hotkeys] reloadShortcuts ";

std::string firstLineStartingWith(const std::string& path, std::string_view prefix)
{
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(prefix)) {
            return line;
        }
    }
    return {};
}

} // namespace

std::unique_ptr<TrayProcess> TrayProcess::start(std::string* error)
{
    XSession::Options options;
    options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
    auto process = std::unique_ptr<TrayProcess>(new TrayProcess());
    process->x = XSession::start(options, error);
    if (!process->x) {
        return nullptr;
    }
    auto xterm = process->x->spawnXterm({"-geometry", "80x24+100+100"});
    if (!xterm) {
        *error = "xterm did not come up";
        return nullptr;
    }
    process->terminal = *xterm;
    // clientEnvironment() hands out this same folder as XDG_RUNTIME_DIR, so a second program
    // started with it meets this tray's socket and not one from the developer's desktop.
    process->runtimeBase = process->x->homeDirectory() + "/run";
    ::mkdir(process->runtimeBase.c_str(), 0700);
    process->privateFolder = process->runtimeBase + "/movlet";
    // `env` sets the variables for the tray alone and leaves this test process's environment
    // untouched.
    process->trayPid = process->x->spawn({"/usr/bin/env", "XDG_RUNTIME_DIR=" + process->runtimeBase,
                                          "QT_QPA_PLATFORM=xcb", MOVLET_EXECUTABLE},
                                         std::string(logName));
    const std::string log = process->x->homeDirectory() + "/" + std::string(logName);
    // It listens once its hotkeys are in place: asking it then is never early.
    if (!process->waitUntilListening()) {
        *error = "movlet did not start listening (see " + log + ")";
        return nullptr;
    }
    process->shortcutsLine = firstLineStartingWith(log, shortcutsLinePrefix);
    if (process->shortcutsLine.empty()) {
        *error = "movlet listens but did not log its shortcuts (see " + log + ")";
        return nullptr;
    }
    return process;
}

TrayProcess::~TrayProcess() { stop(); }

void TrayProcess::stop()
{
    // Resetting the pid makes a second call harmless, such as the destructor's after a test has
    // called stop() itself.
    if (trayPid > 0 && x) {
        x->stopProcess(trayPid);
        trayPid = -1;
    }
}

std::optional<int> TrayProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const std::optional<int> status = x->waitForExit(trayPid, timeout);
    // Without a status the pid is kept, so stop() can still end the process. With one it is
    // forgotten, since the system may give the number to another process.
    if (status) {
        trayPid = -1;
    }
    return status;
}

std::map<std::string, std::string> TrayProcess::clientEnvironment() const
{
    return {{"DISPLAY", x->display()},
            {"HOME", x->homeDirectory()},
            {"XDG_CONFIG_HOME", x->homeDirectory() + "/.config"},
            {"XDG_RUNTIME_DIR", runtimeBase},
            {"QT_QPA_PLATFORM", "xcb"},
            {"PATH", "/usr/bin:/bin"}};
}

bool TrayProcess::waitUntilListening()
{
    const std::string path = privateFolder + "/" + std::string(InstanceProtocol::socketName);
    return x->waitUntil([&path] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The zeroed address and the size less one keep sun_path terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // Each attempt takes a new socket and closes it at once: whether connect() succeeds is the
        // whole answer, and no request is sent.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }, std::chrono::seconds(20));
}

} // namespace movlet::test
