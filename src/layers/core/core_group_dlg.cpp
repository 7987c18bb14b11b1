/*
 * Lets the user set the group ID of a core layer, by choice from a list or by typing. The caller
 * fills m_groups and m_strGroupId before the dialog runs; onInitDialog copies the list into the
 * combo box, and doDataExchange ties that box to m_strGroupId.
 */
#include "layers/core/core_group_dlg.h"

namespace {
kv::DialogTemplate GroupTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    return {CCoreAnalysisLayerIDDlg::IDD,
            QStringLiteral("Core Layer Group"),
            260,
            90,
            {
                // What the group is for: a layer shows the photos of one group of the well.
                {-1, Ctl::Static,
                 QStringLiteral("The core photos and sections this layer shows are those of one core photo group "
                                "of the well. Choose a group, or type a new name to start one."),
                 10, 6, 240, 26},
                {-1, Ctl::Static, QStringLiteral("Group ID"), 10, 38, 50, 10},
                {CCoreAnalysisLayerIDDlg::IdGroup, Ctl::ComboBox, {}, 60, 36, 140, 80, cs::Sort},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 70, 66, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 140, 66, 50, 14},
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
    // A group ID is held to 20 characters, the same limit that the core ID dialog puts on its IDs.
    dx.maxChars(m_strGroupId, 20);
}
