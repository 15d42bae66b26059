#pragma once

#include "app/AppEnvironment.h"

#include <span>
#include <string>
#include <vector>

namespace movlet::AcceptanceSelfTest {

struct Check {
    std::string name;
    bool passed = false;
    std::string detail;
};

// The sixteen checks, against the in-memory drivers and scratch suites in `domains`.
std::vector<Check> runChecks(const EnvironmentVariables& environment, std::shared_ptr<DefaultsDomains> domains,
                             long processID);

// The report text, without a final line feed.
std::string report(const std::vector<Check>& checks);

// Prints the report, writes it to the --acceptance-report path when given; 0 when all passed.
int run(std::span<const std::string> arguments, const EnvironmentVariables& environment);

} // namespace movlet::AcceptanceSelfTest
