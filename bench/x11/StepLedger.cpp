/*
 * Adds up time and calls per step for one action, and names a window call by what came before it.
 */
#include "StepLedger.h"

namespace movlet::bench {

std::string_view stepName(Step step)
{
    switch (step) {
    case Step::find: return "find";
    case Step::read: return "read";
    case Step::write: return "write";
    case Step::settle: return "settle";
    case Step::verify: return "verify";
    case Step::screens: return "screens";
    case Step::trust: return "trust";
    case Step::count: break;
    }
    return "?";
}

void StepLedger::begin() { *this = StepLedger{}; }

void StepLedger::add(Step step, Clock::time_point start, Clock::time_point end)
{
    if (!firstCall) {
        firstCall = start;
    }
    totals[static_cast<std::size_t>(step)] += end - start;
    ++counts[static_cast<std::size_t>(step)];
}

// The first read after a write is the settle, later ones verify: read, write, write, read, read
// becomes read, write, write, settle, verify.
Step StepLedger::windowRead()
{
    if (unsettled) {
        unsettled = false;
        return Step::settle;
    }
    return wrote ? Step::verify : Step::read;
}

Step StepLedger::windowWrite()
{
    wrote = true;
    unsettled = true;
    return Step::write;
}

} // namespace movlet::bench
