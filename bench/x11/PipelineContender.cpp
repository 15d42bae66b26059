/*
 * Sets up sxhkd with a configuration that runs xdotool for each binding, and switches its grabs on
 * and off. launch connects the probe, writes the file, starts the process and waits until the keys
 * are held. arm and disarm then send the toggle signal and let the probe confirm the outcome,
 * since the signal brings no answer.
 */
#include "PipelineContender.h"

#include <fstream>
#include <poll.h>
#include <signal.h>

namespace movlet::bench {

namespace {

constexpr auto startTime = std::chrono::milliseconds(300);
constexpr auto toggleTime = std::chrono::milliseconds(20);
constexpr int regrabAttempts = 3;

// One entry per binding, the command indented by a tab below its key. For Left with an 800 by 600
// request at 0, 0 the command ends in "windowsize 800 600 windowmove 0 0".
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
    std::vector<HotKeyPress> keys;
    for (const Binding& b : bindings) {
        keys.push_back(b.hotKey);
    }
    if (!(pipeline->probe = GrabProbe::connect(session.display(), std::move(keys), error))) {
        return nullptr;
    }
    const std::string path = session.homeDirectory() + "/sxhkdrc";
    // The temporary stream closes at the end of this statement, so the file is written out before
    // sxhkd starts and reads it.
    std::ofstream(path) << configFor(bindings);
    pipeline->pid = session.spawn({"env", "SXHKD_SHELL=/bin/sh", "sxhkd", "-c", path});
    if (pipeline->pid < 0) {
        error = "cannot start sxhkd";
        return nullptr;
    }
    // The first look waits for sxhkd's own grabs: a probe grab in between would make them fail.
    if (!pipeline->probe->awaitHeld(true, startTime)) {
        error = "sxhkd did not grab the shortcuts (see " + session.homeDirectory() + "/clients.log)";
        return nullptr;
    }
    return pipeline;
}

PipelineContender::~PipelineContender()
{
    session.stopProcess(pid);
}

bool PipelineContender::arm(std::string& error) { return toggleAndAwait(true, error); }

bool PipelineContender::disarm(std::string& error) { return toggleAndAwait(false, error); }

// The signal flips the state and does not name one, so calls must alternate: launch leaves the
// keys held, disarm comes next, then arm. Arming twice would let the keys go first. Each retry
// sends two signals, which leaves sxhkd's own idea of its state as it was.
bool PipelineContender::toggleAndAwait(bool wantHeld, std::string& error)
{
    ::kill(pid, SIGUSR2);
    // Taking needs a pause, so the probe's own grabs do not collide with sxhkd's; releasing can be
    // checked at once.
    if (probe->awaitHeld(wantHeld, wantHeld ? toggleTime : std::chrono::milliseconds(0))) {
        return true;
    }
    // A grab that met the probe's fails, yet sxhkd counts itself grabbing: toggle off and on again.
    for (int attempt = 0; wantHeld && attempt < regrabAttempts; ++attempt) {
        ::kill(pid, SIGUSR2);
        ::poll(nullptr, 0, static_cast<int>(toggleTime.count()));
        ::kill(pid, SIGUSR2);
        if (probe->awaitHeld(true, toggleTime)) {
            return true;
        }
    }
    error = std::string("sxhkd did not ") + (wantHeld ? "take" : "release") + " the shortcuts";
    return false;
}

} // namespace movlet::bench
