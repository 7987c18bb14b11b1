#pragma once
// The process's peak resident memory, for benchmarks that report it.
#include <sys/resource.h>

namespace kvbench {

inline double PeakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace kvbench
