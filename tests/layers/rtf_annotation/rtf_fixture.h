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
    // The log's own row: its text boxes are stored only while it stands.
    void SetUp() override {
        LayerLog::SetUp();
        exec(QStringLiteral("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, MEASURE_UNITS) VALUES ('LOG A', 'W1', 'M')"));
    }
    void InstallMakers() override {
        static const bool installed = [] {
            InstallRtfAnnotationLayers();
            return true;
        }();
        (void)installed;
    }
};

} // namespace kvtest
