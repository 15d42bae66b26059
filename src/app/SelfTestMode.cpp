#include "Modes.h"
#include "NotYetAvailable.h"

int runAcceptanceSelfTest(const std::vector<std::string>&) { return modeNotAvailable("the acceptance self-test"); }
