/*
 * Reads and raises the process's soft RLIMIT_NOFILE; both calls return 0 when the limit cannot be
 * read.
 */
#include "OpenFileLimit.hpp"

#include <sys/resource.h>

#include <algorithm>

namespace kvhttp {

uint64_t OpenFileLimit::current() {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return 0;
    return r.rlim_cur;
}

uint64_t OpenFileLimit::raiseTo(uint64_t wanted) {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return 0;
    if (r.rlim_cur >= wanted) return r.rlim_cur;
    // The hard limit caps the target: 1064 wanted under a hard limit of 1000 gives 1000.
    const rlim_t target = r.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, r.rlim_max);
    rlimit raised{target, r.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) return target;
    return r.rlim_cur;
}

} // namespace kvhttp
