#pragma once
// The shared log with one track of well data layers over 1000 .. 1100 m at
// 10 pixels a metre.
#include "layers/welldata/welldata_layers.h"
#include "logview/install.h"
#include "platform/sql_text.h"
#include "support/force_failure.h"
#include "support/layer_log.h"

namespace kvtest {

class WellDataLog : public LayerLog {
protected:
    void InstallMakers() override {
        static const bool installed = [] {
            InstallWellDataLayers();
            return true;
        }();
        (void)installed;
    }
};

} // namespace kvtest
