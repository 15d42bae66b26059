#pragma once

#include <cstdio>
#include <string>

// The option summary that --help prints and a wrong command line repeats.
void printUsage(std::FILE* stream);
// One line naming the argument, then the usage, on standard error; the status 2.
int rejectArgument(const std::string& argument);
