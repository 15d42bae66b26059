#include "HotKeyLoan.h"

#include "app/AppEnvironment.h"
#include "log/Log.h"

namespace movlet {

namespace {

// Far longer than a diagnosis needs to try every combo.
constexpr int longestLoanMilliseconds = 10000;

} // namespace

HotKeyLoan::HotKeyLoan(std::shared_ptr<AppEnvironment> environment, QObject* parent)
    : QObject(parent), environment(std::move(environment))
{
    expiry.setSingleShot(true);
    expiry.setInterval(longestLoanMilliseconds);
    connect(&expiry, &QTimer::timeout, this, &HotKeyLoan::takeBack);
}

void HotKeyLoan::lend()
{
    Log::diag("hotkeys", "hotkeys let go for a diagnosis");
    environment->hotKeys().unregisterAll();
    // Before the answer goes out: the diagnosis grabs at once.
    environment->hotKeys().service().waitUntilApplied();
    lent = true;
    expiry.start();
}

void HotKeyLoan::takeBack()
{
    if (!lent) {
        return;
    }
    lent = false;
    expiry.stop();
    environment->reloadShortcuts();
}

} // namespace movlet
