#pragma once

#include "X11Connection.h"
#include "X11WindowState.h"
#include "accessibility/Accessibility.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace movlet {

// The accessibility interface over EWMH: applications are the clients of
// _NET_CLIENT_LIST grouped by process, the frontmost one owns
// _NET_ACTIVE_WINDOW, and frames are written through the window manager.
class X11Accessibility final : public Accessibility {
public:
    struct Timing {
        // How long a write may take to show when the window manager sends nothing.
        std::chrono::milliseconds silentCap{40};
        // However busy the other side is, one settle ends here; a request the
        // manager has taken may show late (mutter took 150 ms to show a move).
        std::chrono::milliseconds settleCap{300};
        // A manager that answers every request it handles is only busy while
        // silent: a fresh mutter handled nothing for up to 430 ms.
        std::chrono::milliseconds busyCap{600};
        // How long a manager may take to restore a frame as it leaves a state,
        // and how long the restored frame must hold still (openbox and GTK 4
        // take up to 12 ms between their steps).
        std::chrono::milliseconds restoreCap{250};
        std::chrono::milliseconds restoreSteps{25};
    };

    X11Accessibility(std::shared_ptr<X11Connection> connection, std::map<std::string, std::string> environment);
    X11Accessibility(std::shared_ptr<X11Connection> connection, std::map<std::string, std::string> environment,
                     Timing timing);

    bool isProcessTrusted() const override;
    std::optional<std::string> untrustedReason() const override;
    AXCopyResult copyAttributeValue(const AXUIElement& element, std::string_view attribute) override;
    AXError setAttributeValue(const AXUIElement& element, std::string_view attribute, const AXValue& value) override;
    AXSettableResult isAttributeSettable(const AXUIElement& element, std::string_view attribute) override;
    void beginWriteGroup(const AXUIElement& window) override;
    AXError endWriteGroup(const AXUIElement& window) override;
    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> systemService() override;

    // The process a window belongs to: _NET_WM_PID, else the X server's own
    // record of the client, else the window's negated id.
    std::int32_t processOf(xcb_window_t window);

private:
    struct ClientInfo {
        xcb_window_t window = 0;
        std::int32_t pid = 0;
        std::optional<std::string> className;
        bool skipTaskbar = false;
        bool hidden = false;
        bool dockOrDesktop = false;
    };
    // The same with _NET_WM_PID already read.
    std::int32_t processOf(xcb_window_t window, const std::vector<std::uint32_t>& netWmPid);
    std::vector<ClientInfo> clients(const std::vector<std::uint32_t>& windows);
    std::optional<ClientInfo> activeClient();
    std::optional<xcb_window_t> focusedWindowOf(std::int32_t pid);
    // The client's state, read once for as long as nothing is written and no
    // event concerns it.
    std::optional<X11WindowState> readState(xcb_window_t client, AXError& status);
    // A new frame for a client in the window manager's terms: the frame's
    // top-left and the client's size; `fields` has _NET_MOVERESIZE_WINDOW's
    // x, y, width and height bits, which are also ConfigureWindow's.
    struct Request {
        std::uint32_t fields = 0;
        std::int64_t x = 0, y = 0, width = 0, height = 0;
    };
    static void mergeInto(Request& into, const Request& from);
    // Whether the window shows every field of `asked`.
    static bool fulfils(const Request& asked, const X11WindowState& state);
    // The same, or the size its steps grant for the one asked: the answer is in.
    static bool answers(const Request& asked, const X11WindowState& state);
    AXError write(xcb_window_t client, std::optional<CGPoint> origin, std::optional<CGSize> size);
    void send(xcb_window_t client, bool managed, const Request& request, const X11WindowState& state);
    // The same as a ConfigureWindow on the client itself.
    void configure(xcb_window_t client, bool managed, const Request& request, const X11WindowState& state);
    // Sends the writes held back in a group.
    void releaseHeld();
    // The fields of `request` that the window manager answered otherwise when
    // asked the same from this very state.
    std::uint32_t refusedFields(xcb_window_t client, const Request& request, const X11WindowState& state) const;
    // Leaves maximized and shaded where the manager has those states, and
    // reads the window once the manager and the client are done with it.
    std::optional<X11WindowState> leaveStates(xcb_window_t client, const X11WindowState& state, AXError& status);
    void leaveState(xcb_window_t client, XAtom first, XAtom second);
    // Waits until `left` holds for the window, its frame is no longer
    // `before`'s (where `frameChanges`) and its shadows are restated where
    // they come, and then until the frame holds still.
    void awaitRestore(xcb_window_t client, const X11WindowState& before,
                      const std::function<bool(const X11WindowState&)>& left, bool frameChanges);
    // Notes a window the manager made full screen on its own after a write.
    void notePromotion(xcb_window_t client);
    // Waits until the window shows `asked` after the manager answered the
    // `markers` sent with it, with limits counted from `since`. True when the
    // window shows it or any event of the client came.
    bool settle(xcb_window_t client, int markers, X11Connection::Clock::time_point since, const Request& asked);
    void settleIfPending(xcb_window_t client);

    std::shared_ptr<X11Connection> x;
    std::map<std::string, std::string> environment;
    Timing timing;
    // Writes not yet seen through: the settle markers sent after them (none
    // without a window manager), when the first went out, and the state read
    // before it (decorations do not change in between).
    struct Pending {
        int markers = 0;
        X11Connection::Clock::time_point sentAt;
        X11WindowState state;
        Request asked; // the fields of all of them together
    };
    std::map<xcb_window_t, Pending> pending;
    // Windows the manager made full screen as its answer to a write.
    std::set<xcb_window_t> promoted;
    // The window whose writes form a group, and what they asked for so far.
    xcb_window_t group = XCB_WINDOW_NONE;
    struct Held {
        xcb_window_t client = 0;
        bool managed = false;
        X11WindowState state;
        Request request;
    };
    std::optional<Held> held;
    // A request the window manager answered with another frame (size hints,
    // its own placement rules): asked the same from that frame, it answers the same.
    struct Answer {
        xcb_window_t client = 0;
        Request asked;
        X11WindowState frame;
    };
    std::optional<Answer> awaited; // answered, not yet read back; `frame` is the one before
    std::optional<Answer> refusal;
    struct Known {
        xcb_window_t client = 0;
        X11WindowState state;
        std::uint64_t eventStamp = 0;
        X11Connection::Clock::time_point readAt;
    };
    std::optional<Known> known;
    // The client whose changes are selected, and what was selected on it before.
    std::optional<std::pair<xcb_window_t, std::uint32_t>> followed;
    // The active client, read once for as long as no root property and nothing of the window changes.
    struct Active {
        ClientInfo client;
        std::uint64_t rootChanges = 0;
        std::uint64_t eventStamp = 0;
    };
    std::optional<Active> activeCache;
};

} // namespace movlet
