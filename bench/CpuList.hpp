/*
 * Parses processor lists into a CPU set, reads that set back as plain numbers, and splits a longer
 * text into one list per process.
 */
#pragma once
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// "4-5,7" as a set of processors.
inline cpu_set_t cpuList(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) {
        const size_t dash = part.find('-');
        // atoi stops at the dash, so "4-5" gives 4 here and 5 below.
        const int from = std::atoi(part.c_str());
        const int to = dash == std::string::npos ? from : std::atoi(part.c_str() + dash + 1);
        // Numbers outside the set are dropped, and a reversed range such as "5-4" adds none.
        for (int c = std::max(from, 0); c <= to && c < CPU_SETSIZE; ++c) CPU_SET(c, &set);
    }
    return set;
}

// "4-5,7" as the processor numbers {4, 5, 7}.
inline std::vector<int> cpuNumbers(const std::string& list) {
    const cpu_set_t set = cpuList(list);
    std::vector<int> out;
    // Scanning upwards sorts and removes repeats: "7,4-5,5" gives 4, 5, 7.
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

// "4-5/6-7": one processor list per process, in order.
inline std::vector<std::string> cpuListsPerProcess(const std::string& lists) {
    std::vector<std::string> out;
    std::stringstream parts(lists);
    // An empty list between two slashes is kept, so later processes keep their position.
    for (std::string l; std::getline(parts, l, '/');) out.push_back(l);
    return out;
}
