#pragma once

#include "Contender.h"
#include "GrabProbe.h"
#include "XSession.h"

#include <memory>
#include <vector>

namespace movlet::bench {

// The movlet tray application as a user starts it, in a process of its own
// with its own home and default settings (the overlay flash on). It holds the
// shortcuts for as long as it runs, so arming starts it and disarming stops it.
class TrayContender final : public Contender {
public:
    static std::unique_ptr<TrayContender> prepare(test::XSession& session, std::string program,
                                                  std::vector<HotKeyPress> keys, std::string& error);
    ~TrayContender() override;

    std::string_view name() const override { return "Movlet tray app"; }
    bool arm(std::string& error) override;
    bool disarm(std::string& error) override;
    bool startsCold() const override { return true; }

private:
    explicit TrayContender(test::XSession& session) : session(session) {}
    bool start(std::string& error);
    bool awaitLiveLine();

    test::XSession& session;
    std::unique_ptr<GrabProbe> probe;
    std::string program;
    std::string home;
    std::string log;
    pid_t pid = -1;
};

} // namespace movlet::bench
