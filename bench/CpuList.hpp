#pragma once
#include <sched.h>

#include <cstdlib>
#include <sstream>
#include <string>

// "4-5,7" as a set of processors.
inline cpu_set_t cpuList(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) {
        const size_t dash = part.find('-');
        const int from = std::atoi(part.c_str());
        const int to = dash == std::string::npos ? from : std::atoi(part.c_str() + dash + 1);
        for (int c = from; c <= to; ++c) CPU_SET(c, &set);
    }
    return set;
}
