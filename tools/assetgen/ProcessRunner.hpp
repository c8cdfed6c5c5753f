#pragma once
#include <string>
#include <vector>

// Runs a program with an argument vector (no shell), waits for it and returns its exit
// status; -1 when it could not be started or did not exit normally. The child's standard
// input is /dev/null and its output is discarded.
class ProcessRunner {
public:
    static int run(const std::vector<std::string>& argv);
    // Whether a program of this name is found on the PATH.
    static bool available(const std::string& program);
};
