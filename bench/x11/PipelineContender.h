#pragma once

#include "Contender.h"
#include "GrabProbe.h"
#include "XSession.h"

#include <memory>
#include <vector>

namespace movlet::bench {

// The setup a user would make without Movlet: sxhkd runs
// `xdotool getactivewindow windowsize W H windowmove X Y` for the key.
// sxhkd toggles its grabs on SIGUSR2; a probe grab tells when it has.
class PipelineContender final : public Contender {
public:
    // Nobody else may hold the shortcuts while sxhkd starts.
    static std::unique_ptr<PipelineContender> launch(test::XSession& session, const std::vector<Binding>& bindings,
                                                     std::string& error);
    ~PipelineContender() override;

    std::string_view name() const override { return "sxhkd + xdotool"; }
    bool arm(std::string& error) override;
    bool disarm(std::string& error) override;

private:
    PipelineContender(test::XSession& session, std::vector<Binding> bindings)
        : session(session), bindings(std::move(bindings))
    {
    }
    bool toggleAndAwait(bool held, std::string& error);

    test::XSession& session;
    std::vector<Binding> bindings;
    std::unique_ptr<GrabProbe> probe;
    pid_t pid = -1;
};

} // namespace movlet::bench
