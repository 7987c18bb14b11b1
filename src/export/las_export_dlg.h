#pragma once
// The window of the LAS export program: the well's curves, the interval and
// step of the depth grid, the layout of the file, and where it goes.
#include "export/las_curve_export.h"
#include "platform/dialog.h"

#include <functional>
#include <memory>

namespace kv {
class ProgressSink;
}

class CLasExportDlg : public kv::Dialog {
public:
    enum : int {
        IdWell = 1001,
        IdCurves = 1002,
        IdTop = 1003,
        IdBase = 1004,
        IdStep = 1005,
        IdWrap = 1006,
        IdReverse = 1007,
        IdFile = 1008,
        IdBrowse = 1009,
        IdExport = 1010,
        IdStatus = 1011,
    };
    enum { ColId, ColUnits, ColSamples, ColTop, ColBase };

    // The export it works for (its curves loaded); not owned.
    explicit CLasExportDlg(CLasCurveExport& exporter, QWidget* parent = nullptr);

    std::function<std::unique_ptr<kv::ProgressSink>(const QString& caption)> m_makeProgress;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnExport();
    const CLasCurveExport::Result& LastResult() const { return m_lastResult; }

private:
    void FillGrid();
    CLasCurveExport& m_export;
    CLasCurveExport::Result m_lastResult;
};
