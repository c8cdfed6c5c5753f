#pragma once
// The process's limit of open files (each connection holds one).
#include <cstdint>

namespace kvhttp {

class OpenFileLimit {
public:
    // Raises the soft limit towards `wanted`, as far as the hard limit allows; returns the soft
    // limit then in force.
    static uint64_t raiseTo(uint64_t wanted);
    static uint64_t current();
};

} // namespace kvhttp
