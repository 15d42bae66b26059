#include "PipelineContender.h"

#include "KeyGrab.h"

#include <fstream>
#include <poll.h>
#include <signal.h>

namespace movlet::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto startTime = std::chrono::milliseconds(300);
constexpr auto toggleTime = std::chrono::milliseconds(20);
constexpr auto lookInterval = std::chrono::milliseconds(20);
constexpr auto giveUpAfter = std::chrono::seconds(2);
constexpr int regrabAttempts = 3;

std::string configFor(const std::vector<Binding>& bindings)
{
    std::string text;
    for (const Binding& b : bindings) {
        const MoveResizeRequest& r = b.request;
        text += "ctrl + alt + super + " + std::string(b.hotKey.keysym) + "\n\txdotool getactivewindow windowsize "
            + std::to_string(r.width) + " " + std::to_string(r.height) + " windowmove " + std::to_string(r.frameX)
            + " " + std::to_string(r.frameY) + "\n";
    }
    return text;
}

} // namespace

std::unique_ptr<PipelineContender> PipelineContender::launch(test::XSession& session,
                                                             const std::vector<Binding>& bindings, std::string& error)
{
    std::unique_ptr<PipelineContender> pipeline(new PipelineContender(session, bindings));
    pipeline->probe = xcb_connect(session.display().c_str(), nullptr);
    if (xcb_connection_has_error(pipeline->probe)) {
        error = "the grab probe cannot connect to " + session.display();
        return nullptr;
    }
    pipeline->root = xcb_setup_roots_iterator(xcb_get_setup(pipeline->probe)).data->root;
    const std::string path = session.homeDirectory() + "/sxhkdrc";
    std::ofstream(path) << configFor(bindings);
    pipeline->pid = session.spawn({"env", "SXHKD_SHELL=/bin/sh", "sxhkd", "-c", path});
    if (pipeline->pid < 0) {
        error = "cannot start sxhkd";
        return nullptr;
    }
    // The first look waits for sxhkd's own grabs: a probe grab in between would make them fail.
    if (!pipeline->awaitHeld(true, startTime)) {
        error = "sxhkd did not grab the shortcuts (see " + session.homeDirectory() + "/clients.log)";
        return nullptr;
    }
    return pipeline;
}

PipelineContender::~PipelineContender()
{
    session.stopProcess(pid);
    if (probe) {
        xcb_disconnect(probe);
    }
}

bool PipelineContender::arm(std::string& error) { return toggleAndAwait(true, error); }

bool PipelineContender::disarm(std::string& error) { return toggleAndAwait(false, error); }

bool PipelineContender::toggleAndAwait(bool wantHeld, std::string& error)
{
    ::kill(pid, SIGUSR2);
    if (awaitHeld(wantHeld, wantHeld ? toggleTime : std::chrono::milliseconds(0))) {
        return true;
    }
    // A grab that met the probe's fails, yet sxhkd counts itself grabbing: toggle off and on again.
    for (int attempt = 0; wantHeld && attempt < regrabAttempts; ++attempt) {
        ::kill(pid, SIGUSR2);
        ::poll(nullptr, 0, static_cast<int>(toggleTime.count()));
        ::kill(pid, SIGUSR2);
        if (awaitHeld(true, toggleTime)) {
            return true;
        }
    }
    error = std::string("sxhkd did not ") + (wantHeld ? "take" : "release") + " the shortcuts";
    return false;
}

bool PipelineContender::awaitHeld(bool wantHeld, std::chrono::milliseconds firstLook)
{
    const auto deadline = Clock::now() + giveUpAfter;
    ::poll(nullptr, 0, static_cast<int>(firstLook.count()));
    const std::size_t wanted = wantHeld ? bindings.size() : 0;
    while (heldCount() != wanted) {
        if (Clock::now() >= deadline) {
            return false;
        }
        ::poll(nullptr, 0, static_cast<int>(lookInterval.count()));
    }
    return true;
}

std::size_t PipelineContender::heldCount()
{
    std::size_t count = 0;
    for (const Binding& b : bindings) {
        if (grabHotKey(probe, root, b.hotKey)) {
            ungrabHotKey(probe, root, b.hotKey);
        } else {
            ++count;
        }
    }
    return count;
}

} // namespace movlet::bench
