#include "TrayProcess.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

namespace movlet::test {

namespace {

// The line the tray logs once its hotkeys are registered, after it listens for other instances.
constexpr std::string_view readyLine = "[Movlet/hotkeys] reloadShortcuts ";

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first line of the file in `folder` holding `text`, waiting for writes to the folder's files.
std::optional<std::string> waitForLine(const std::string& folder, const std::string& name, std::string_view text,
                                       std::chrono::milliseconds timeout)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_MODIFY | IN_CREATE) < 0) {
        if (watch >= 0) {
            ::close(watch);
        }
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<std::string> found;
    while (!found) {
        std::istringstream lines(fileText(folder + "/" + name));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(text) != std::string::npos) {
                found = line;
                break;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (found || left.count() <= 0) {
            break;
        }
        pollfd changed{watch, POLLIN, 0};
        if (::poll(&changed, 1, int(left.count())) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
    }
    ::close(watch);
    return found;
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
    process->runtimeBase = process->x->homeDirectory() + "/run";
    ::mkdir(process->runtimeBase.c_str(), 0700);
    process->privateFolder = process->runtimeBase + "/movlet";
    process->trayPid = process->x->spawn({"/usr/bin/env", "XDG_RUNTIME_DIR=" + process->runtimeBase,
                                          "QT_QPA_PLATFORM=xcb", MOVLET_EXECUTABLE},
                                         std::string(logName));
    process->shortcutsLine = waitForLine(process->x->homeDirectory(), std::string(logName), readyLine,
                                         std::chrono::seconds(20))
                                 .value_or("");
    if (process->shortcutsLine.empty()) {
        *error = "movlet did not register its shortcuts (see " + process->x->homeDirectory() + "/" +
                 std::string(logName) + ")";
        return nullptr;
    }
    return process;
}

TrayProcess::~TrayProcess() { stop(); }

void TrayProcess::stop()
{
    if (trayPid > 0 && x) {
        x->stopProcess(trayPid);
        trayPid = -1;
    }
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

} // namespace movlet::test
