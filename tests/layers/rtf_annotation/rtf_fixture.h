#pragma once
// The shared log with one track holding the rich-text annotation layer over
// 1000 .. 1100 m at 10 pixels a metre.
#include "layers/rtf_annotation/install.h"
#include "logview/install.h"
#include "platform/sql_text.h"
#include "support/force_failure.h"
#include "support/layer_log.h"

namespace kvtest {

class RtfLog : public LayerLog {
protected:
    void InstallMakers() override {
        static const bool installed = [] {
            InstallRtfAnnotationLayers();
            return true;
        }();
        (void)installed;
    }
};

} // namespace kvtest
