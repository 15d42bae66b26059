#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace movlet::test {

// A private X session for one test: Xvfb on a free display, optionally a
// window manager, and clients spawned into it. Every wait is bounded and
// driven by events or round trips; everything is stopped on destruction.
class XSession {
public:
    struct Options {
        int width = 1440;
        int height = 900;
        // Xvfb's default of 256 clients is too few for crowded benchmarks.
        int maxClients = 0;
        // One of windowManagers(), or empty for no window manager.
        std::string windowManager = "openbox";
        // openbox's rc.xml contents; empty keeps openbox's default configuration.
        std::string openboxConfig;
        // Given to the window manager after its name ("--x11" for mutter).
        std::vector<std::string> windowManagerArguments;
    };

    // Nothing when the server or the window manager did not come up; `error` says why.
    static std::unique_ptr<XSession> start(const Options& options, std::string* error = nullptr);
    static std::unique_ptr<XSession> start() { return start(Options{}); }
    // One manager with its defaults, openbox grabbing no keys.
    static std::unique_ptr<XSession> startWith(const std::string& windowManager, std::string* error);

    // An openbox configuration that grabs no keys at all.
    static std::string openboxConfigWithoutKeyBindings(int desktops = 1);
    // The managers a session can run, each as users meet it: "openbox",
    // "icewm", "fluxbox", "awesome", "xfwm4" (compositing, on a session bus of
    // its own), "metacity", "mutter" (--x11), "i3" (every window floating).
    static const std::vector<std::string>& windowManagers();
    // Whether `program` is on PATH, for tests that need an optional one.
    static bool installed(const std::string& program);

    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return displayName; }
    // The session's own connection (used for waiting and for test-side requests).
    xcb_connection_t* connection() const { return conn; }
    xcb_window_t root() const { return rootWindow; }
    // Child processes get HOME and XDG folders inside this temporary folder.
    const std::string& homeDirectory() const { return home; }

    struct Client {
        pid_t pid = -1;
        xcb_window_t window = 0;
    };
    // Starts xterm with extra arguments and waits until its window is managed
    // (in _NET_CLIENT_LIST) and active.
    std::optional<Client> spawnXterm(const std::vector<std::string>& arguments = {});
    // The same for any program that maps one top-level window: gtk3-demo,
    // gtk4-demo (client-side decorations, drawn without GL), xterm.
    std::optional<Client> spawnClient(const std::vector<std::string>& argv);
    // Starts any program with DISPLAY and HOME set to the session's, in a
    // process group of its own; its output goes to `logName` in the home folder.
    pid_t spawn(const std::vector<std::string>& argv, const std::string& logName = "clients.log");
    // Runs a program to its end: its exit status, or nothing when it was
    // killed or did not end within the timeout (it is stopped then).
    std::optional<int> run(const std::vector<std::string>& argv,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // SIGTERM to the process's group, bounded wait, SIGKILL.
    void stopProcess(pid_t pid);
    // The wait status of a spawned process that ends by itself within the
    // timeout; nothing when it is still running then.
    std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds timeout);
    // Kills the X server as a crash would; its clients are left to notice.
    void killServer();

    // Waits for events on the root window (substructure and property changes)
    // until `done` holds or the timeout passes; true when it held.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    std::vector<xcb_window_t> clientList() const;
    xcb_window_t activeWindow() const;
    xcb_atom_t atom(const char* name) const;
    // One CARDINAL/WINDOW/ATOM property as 32-bit values; empty when absent.
    std::vector<std::uint32_t> property32(xcb_window_t window, const char* name) const;
    bool hasProperty(xcb_window_t window, const char* name) const;

    // Stops the window manager (for tests of what happens without one).
    void stopWindowManager();
    pid_t windowManagerPid() const { return wmPid; }
    const std::string& windowManager() const { return wmName; }
    // Whether the running manager lists `atom` in _NET_SUPPORTED.
    bool supports(const char* atom) const;

private:
    XSession() = default;
    bool startServer(const Options& options, std::string& error);
    bool startWindowManager(const Options& options, std::string& error);
    std::vector<std::string> windowManagerCommand(const Options& options) const;
    std::vector<std::string> managerProgram(const Options& options) const;
    bool windowManagerReady() const;
    std::vector<std::string> childEnvironment() const;

    std::string home;
    std::string displayName;
    pid_t serverPid = -1;
    pid_t wmPid = -1;
    std::string wmName;
    std::vector<pid_t> children;
    xcb_connection_t* conn = nullptr;
    xcb_window_t rootWindow = 0;
};

} // namespace movlet::test
