#pragma once

#include <string>
#include <vector>

// One entry point per launch mode, each in its own file.
int runAcceptanceSelfTest(const std::vector<std::string>& arguments);
int runDiagnose(const std::vector<std::string>& arguments);
int runMeasureResize(const std::string& appName);
int runMeasureOrder(const std::string& appName);
int runInteractive(int argc, char** argv);
