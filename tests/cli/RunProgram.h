#pragma once

#include <map>
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;
    std::string standardOutput;
    std::string standardError;
};

// Runs the program with exactly `environment`, no standard input, and a time limit.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, int timeoutSeconds = 60);
