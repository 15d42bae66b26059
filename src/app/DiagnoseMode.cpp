#include "Modes.h"
#include "NotYetAvailable.h"

int runDiagnose(const std::vector<std::string>&) { return modeNotAvailable("the diagnosis"); }
int runMeasureResize(const std::string&) { return modeNotAvailable("the resize measurement"); }
int runMeasureOrder(const std::string&) { return modeNotAvailable("the write-order measurement"); }
