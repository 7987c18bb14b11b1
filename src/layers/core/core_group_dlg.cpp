#include "layers/core/core_group_dlg.h"

namespace {
kv::DialogTemplate GroupTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    return {CCoreAnalysisLayerIDDlg::IDD,
            QStringLiteral("Core Layer Group"),
            180,
            70,
            {
                {-1, Ctl::Static, QStringLiteral("Group ID"), 10, 10, 50, 10},
                {CCoreAnalysisLayerIDDlg::IdGroup, Ctl::ComboBox, {}, 60, 8, 110, 80, cs::Sort},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 30, 45, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 100, 45, 50, 14},
            }};
}
} // namespace

CCoreAnalysisLayerIDDlg::CCoreAnalysisLayerIDDlg(QWidget* parent) : kv::Dialog(GroupTemplate(), parent) {}

bool CCoreAnalysisLayerIDDlg::onInitDialog() {
    setWindowTitle(QStringLiteral("Current Core Photo Group: ") + m_strGroupId);
    for (const QString& id : m_groups)
        addString(IdGroup, id);
    return kv::Dialog::onInitDialog();
}

void CCoreAnalysisLayerIDDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdGroup, m_strGroupId);
    dx.maxChars(m_strGroupId, 20);
}
