#pragma once
// The ISCWSA test wells: each station's measured depth, inclination and
// azimuth with the TVD, north and east of the published well path.
#include <vector>

namespace kvtest {

struct IscwsaStation {
    double md, inc, azi, tvd, n, e;
};
struct IscwsaWell {
    const char* name;
    std::vector<IscwsaStation> stations;
};

inline const std::vector<IscwsaWell>& IscwsaWells() {
    static const std::vector<IscwsaWell> wells = {
#include "iscwsa_wells.inc"
    };
    return wells;
}

} // namespace kvtest
