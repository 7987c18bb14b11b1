#pragma once
// The well data log fixture with the drilling and stratigraphy layers installed.
#include "layers/drilling/drilling_layers.h"
#include "layers/welldata/welldata_fixture.h"

namespace kvtest {

class DrillingLog : public WellDataLog {
protected:
    void SetUp() override {
        WellDataLog::SetUp();
        static const bool installed = [] {
            InstallDrillingLayers();
            return true;
        }();
        (void)installed;
    }
    // Rendering with the layer vertical or horizontal.
    void horizontal() { doc->m_isVertical = false; }
    int depthRow(double depth) const { return row(depth); }
};

} // namespace kvtest
