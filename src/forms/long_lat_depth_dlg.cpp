/*
 * Builds a small dialog with a depth field and a DMS check box, and exchanges both with m_dDepth
 * and m_bDms, which the caller sets before and reads after.
 */
#include "forms/long_lat_depth_dlg.h"

namespace {
kv::DialogTemplate makeTemplate() {
    using kv::Ctl;
    return {CLongLatDepthDlg::IDD,
            QStringLiteral("Enter Measured Depth"),
            170,
            54,
            {
                {-1, Ctl::Static, QStringLiteral("Depth:"), 7, 10, 30, 8},
                {CLongLatDepthDlg::IdDepth, Ctl::Edit, QString(), 40, 8, 70, 12},
                {CLongLatDepthDlg::IdDms, Ctl::CheckBox, QStringLiteral("DMS"), 120, 9, 40, 10},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 30, 32, 50, 14, kv::cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 90, 32, 50, 14},
            }};
}
} // namespace

CLongLatDepthDlg::CLongLatDepthDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}

void CLongLatDepthDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdDepth, m_dDepth);
    dx.check(IdDms, m_bDms);
}

bool CLongLatDepthDlg::onCommand(int id, kv::Notify code) {
    if (id == IdDms && code == kv::Notify::Clicked) {
        // Pulls the controls into the members at the click, so m_bDms need not wait for OK. The
        // depth field is read in the same pass.
        updateData(true);
        return true;
    }
    return Dialog::onCommand(id, code);
}
