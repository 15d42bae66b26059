#include "TrayContender.h"

#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>

namespace movlet::bench {

namespace {

using Clock = std::chrono::steady_clock;
// Qt's start-up on a loaded Xvfb takes a few hundred milliseconds.
constexpr auto liveTimeout = std::chrono::seconds(10);
constexpr auto lookInterval = std::chrono::milliseconds(5);
constexpr int startAttempts = 3;
constexpr std::string_view liveLine = "[Movlet/hotkeys] reloadShortcuts";

bool makePrivateFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return ::chmod(path.c_str(), 0700) == 0;
}

} // namespace

std::unique_ptr<TrayContender> TrayContender::prepare(test::XSession& session, std::string program,
                                                      std::vector<HotKeyPress> keys, std::string& error)
{
    std::unique_ptr<TrayContender> tray(new TrayContender(session));
    tray->program = std::move(program);
    tray->home = session.homeDirectory() + "/tray";
    tray->log = tray->home + "/movlet.log";
    if (!makePrivateFolder(tray->home + "/.config") || !makePrivateFolder(tray->home + "/runtime")) {
        error = "cannot make the tray app's folders in " + tray->home;
        return nullptr;
    }
    if (!(tray->probe = GrabProbe::connect(session.display(), std::move(keys), error))) {
        return nullptr;
    }
    return tray;
}

TrayContender::~TrayContender() { session.stopProcess(pid); }

bool TrayContender::arm(std::string& error)
{
    // A client that lets go of the keys late leaves them refused to the new
    // process, which does not ask again: start it again once they are free.
    for (int attempt = 0; attempt < startAttempts; ++attempt) {
        if (!start(error)) {
            return false;
        }
        if (probe->awaitHeld(true, std::chrono::milliseconds(0))) {
            return true;
        }
        if (!disarm(error)) {
            return false;
        }
    }
    error = "the tray app does not hold the shortcuts (see " + log + ")";
    return false;
}

bool TrayContender::start(std::string& error)
{
    // Its standard error on its own, so the line that says its hotkeys are live is its.
    pid = session.spawn({"env", "QT_QPA_PLATFORM=xcb", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                         "XDG_RUNTIME_DIR=" + home + "/runtime", "sh", "-c", "exec \"$0\" 2>\"$1\"",
                         program, log});
    if (pid < 0) {
        error = "cannot start " + program;
        return false;
    }
    if (!awaitLiveLine()) {
        error = "the tray app did not report its hotkeys live (see " + log + ")";
        return false;
    }
    return true;
}

bool TrayContender::disarm(std::string& error)
{
    session.stopProcess(pid);
    pid = -1;
    // The server lets go of a closed client's grabs in its own time.
    if (!probe->awaitHeld(false, std::chrono::milliseconds(0))) {
        error = "the tray app's shortcuts outlived it";
        return false;
    }
    return true;
}

bool TrayContender::awaitLiveLine()
{
    const auto deadline = Clock::now() + liveTimeout;
    while (Clock::now() < deadline) {
        std::ostringstream text;
        text << std::ifstream(log).rdbuf();
        if (text.str().find(liveLine) != std::string::npos) {
            return true;
        }
        ::poll(nullptr, 0, static_cast<int>(lookInterval.count()));
    }
    return false;
}

} // namespace movlet::bench
