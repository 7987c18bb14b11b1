/*
 * Ties log layers to digital curves through three lists: layers with their curve, the well's
 * curves, and the depth scales of the chosen curve. Picking a layer line sets the current track,
 * layer and curve, which the buttons then work on. OnUpdateMapping rewrites the layer's line in
 * the list and onOK splits that line again to store it, so the list text itself carries the data.
 * Other handlers open further dialogs and refill the lists; refilling layers or curves clears the
 * matching selection members, so a handler that restores the selection copies them first. The
 * database pointer must be set before onInitDialog, which queries at once.
 */
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/well_read_door.h"
#include "layers/curves/curve_dialogs.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <QListWidget>

using kv::Ctl;
namespace cs = kv::cs;

namespace {
kv::DialogTemplate maintenanceTemplate() {
    using D = CCurveMaintenanceDlg;
    // The layer and curve lists carry the Sort style while the scale list does not, so only the
    // scales depend on the order in which their lines are added.
    return {D::IDD,
            QStringLiteral("Curve Maintenance"),
            330,
            230,
            {
                {-1, Ctl::Static, QStringLiteral("Track / Layer / Curve"), 7, 6, 150, 8},
                {D::IdLayers, Ctl::ListBox, QString(), 7, 16, 180, 150, cs::Sort},
                {-1, Ctl::Static, QStringLiteral("Curves"), 195, 6, 120, 8},
                {D::IdCurves, Ctl::ListBox, QString(), 195, 16, 128, 100, cs::Sort},
                {-1, Ctl::Static, QStringLiteral("(Interval : Scale)"), 195, 120, 120, 8},
                {D::IdScales, Ctl::ListBox, QString(), 195, 130, 128, 60},
                {-1, Ctl::Static, QStringLiteral("Selected Layer"), 7, 172, 60, 8},
                {D::IdSelectedLayer, Ctl::Edit, QString(), 70, 170, 117, 12, cs::ReadOnly},
                {D::IdTrackConfig, Ctl::PushButton, QStringLiteral("Track Config"), 7, 190, 55, 14},
                {D::IdLayerConfig, Ctl::PushButton, QStringLiteral("Layer Config"), 67, 190, 55, 14},
                {D::IdUpdateMapping, Ctl::PushButton, QStringLiteral("Update Mapping"), 127, 190, 60, 14},
                {D::IdCurvesButton, Ctl::PushButton, QStringLiteral("Curves"), 195, 194, 60, 14},
                {D::IdCurveScales, Ctl::PushButton, QStringLiteral("Curve Scales"), 263, 194, 60, 14},
                {D::IdLogBuilder, Ctl::PushButton, QStringLiteral("Log Config Builder"), 7, 210, 80, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Save"), 100, 210, 40, 14, cs::Default | cs::Hidden},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 263, 212, 60, 14},
            }};
}

// Splits at the first delimiter; both halves trimmed.
std::pair<QString, QString> splitAt(const QString& s, const QString& delimiter) {
    // Without the delimiter the whole text becomes the first half and the second is empty. A layer
    // line with no curve, "T1\tL2\t", relies on this: the first split trims the rest to "L2", and
    // the second split then finds no tab and gives layer "L2" with an empty curve.
    const int at = s.indexOf(delimiter);
    if (at < 0)
        return {s.trimmed(), QString()};
    return {s.left(at).trimmed(), s.mid(at + delimiter.size()).trimmed()};
}

// Shared by the list fills. A failed query ends the fill there: lines already added stay in the
// list and the dialog carries on.
void reportListError(const kv::DbError& e) {
    kv::ui().messageBox(e.text(), QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconWarning);
}
} // namespace

CCurveMaintenanceDlg::CCurveMaintenanceDlg(QWidget* parent) : Dialog(maintenanceTemplate(), parent) {}

QString CCurveMaintenanceDlg::CurveOfLine(const QString& line) {
    // Accepts both forms that m_strCurveSel can hold: "GR [API]" gives "GR", and a bare "GR" comes
    // back unchanged.
    return splitAt(line, QStringLiteral(" [")).first;
}

bool CCurveMaintenanceDlg::onInitDialog() {
    Dialog::onInitDialog();
    FillLayerList();
    FillCurveList();
    return true;
}

// OnLayerSelChange and OnCurves set m_strCurveSel and then call updateData(false) to have the row
// picked here. A name that no line begins with leaves the current row as it is.
void CCurveMaintenanceDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdSelectedLayer, m_strLayerId);
    if (dx.loading()) {
        // The curve list selects the first line beginning with the curve's name.
        if (!m_strCurveSel.isEmpty()) {
            const int i = findString(IdCurves, -1, m_strCurveSel);
            if (auto* l = qobject_cast<QListWidget*>(item(IdCurves)); l && i >= 0)
                l->setCurrentRow(i);
        }
    }
}

void CCurveMaintenanceDlg::FillCurveList() {
    resetContent(IdCurves);
    try {
        // The curves of a well this login may not read are not listed.
        const bool mayRead = kv::MayReadWell(m_pDatabase, m_strUWI);
        // When reading is refused the loop runs over an empty vector, so the query is never sent.
        for (const QStringList& r : !mayRead ? std::vector<QStringList>() : m_pDatabase->selectTexts(
                 QStringLiteral("SELECT ID, UNITS FROM KV_DIGITAL_CURVE WHERE UWI = ? ORDER BY ID"), {m_strUWI}))
            addString(IdCurves, r.value(0) + QStringLiteral(" [") + r.value(1) + QLatin1Char(']'));
    } catch (const kv::DbError& e) {
        reportListError(e);
    }
    // Cleared after a failed query too. A caller that wants its curve selected again must put the
    // name back afterwards, as OnCurves does.
    m_strCurveSel.clear();
}

void CCurveMaintenanceDlg::FillLayerList() {
    resetContent(IdLayers);
    try {
        const auto tracks = m_pDatabase->selectTexts(
            QStringLiteral("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? ORDER BY SEQ_NO, ID"),
            {m_strProjectId, m_strLogConfigId});
        // Each line is track, layer and curve joined by tabs, the layout that OnLayerSelChange,
        // SelectLayerLine and onOK depend on. A track whose query returns no layers adds no line.
        for (const QStringList& t : tracks) {
            const auto layers = m_pDatabase->selectTexts(
                QStringLiteral("SELECT ID, KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? "
                               "AND TRACK_ID = ? AND OBJ_TYPE = 1 ORDER BY SEQ_NO, ID"),
                {m_strProjectId, m_strLogConfigId, t.value(0)});
            for (const QStringList& l : layers)
                addString(IdLayers, t.value(0) + QLatin1Char('\t') + l.value(0) + QLatin1Char('\t') + l.value(1));
        }
    } catch (const kv::DbError& e) {
        reportListError(e);
    }
    m_strTrackId.clear();
    m_strLayerId.clear();
}

void CCurveMaintenanceDlg::FillScaleList(const QString& curve) {
    // Emptied before the test, so a layer without a curve shows no scales instead of those of the
    // previous curve.
    resetContent(IdScales);
    if (curve.isEmpty())
        return;
    try {
        // Kept in TOP_DEPTH order (the list does not sort).
        for (const QStringList& r : m_pDatabase->selectTexts(
                 QStringLiteral("SELECT TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE "
                                "WHERE UWI = ? AND CURVE_ID = ? ORDER BY TOP_DEPTH"),
                 {m_strUWI, curve}))
            addString(IdScales, r.value(0) + QStringLiteral(" - ") + r.value(1) + QStringLiteral(" : ") + r.value(2) +
                                    QStringLiteral(" - ") + r.value(3));
    } catch (const kv::DbError& e) {
        reportListError(e);
    }
}

void CCurveMaintenanceDlg::OnCurveSelChange() {
    auto* l = qobject_cast<QListWidget*>(item(IdCurves));
    if (!l || !l->currentItem())
        return;
    // Keeps the full line with its units, whereas OnLayerSelChange stores the bare name; users of
    // m_strCurveSel that need the name pass it through CurveOfLine.
    m_strCurveSel = l->currentItem()->text();
    FillScaleList(CurveOfLine(m_strCurveSel));
}

void CCurveMaintenanceDlg::OnLayerSelChange() {
    auto* l = qobject_cast<QListWidget*>(item(IdLayers));
    if (!l || !l->currentItem())
        return;
    m_strLayerSel = l->currentItem()->text();
    const auto [track, rest] = splitAt(m_strLayerSel, QStringLiteral("\t"));
    const auto [layer, curve] = splitAt(rest, QStringLiteral("\t"));
    m_strTrackId = track;
    m_strLayerId = layer;
    m_strCurveSel = curve;
    // Shows the new layer id and selects its curve, so the members must be set by now. The scales
    // are filled from the local curve, which stays the same even if selecting that row runs
    // OnCurveSelChange and rewrites m_strCurveSel.
    updateData(false);
    FillScaleList(curve);
}

void CCurveMaintenanceDlg::SelectLayerLine(const QString& track, const QString& layer) {
    const int i = findString(IdLayers, -1, track + QLatin1Char('\t') + layer);
    if (auto* l = qobject_cast<QListWidget*>(item(IdLayers)); l && i >= 0) {
        l->setCurrentRow(i);
        // Restores the track, layer and curve members that a refill has cleared. If the line is
        // gone, they stay empty.
        OnLayerSelChange();
    }
}

void CCurveMaintenanceDlg::OnUpdateMapping() {
    auto* layers = qobject_cast<QListWidget*>(item(IdLayers));
    auto* curves = qobject_cast<QListWidget*>(item(IdCurves));
    if (!layers || m_strLayerId.isEmpty() || m_strCurveSel.isEmpty() || layers->currentRow() < 0)
        return;
    // The row selected in the curve list wins over m_strCurveSel. With layer line "T1\tL2\tGR" and
    // curve row "RHOB [G/C3]" selected, the new line is "T1\tL2\tRHOB".
    const QString curve = curves && curves->currentItem() ? CurveOfLine(curves->currentItem()->text())
                                                          : CurveOfLine(m_strCurveSel);
    m_nMappedLine = layers->currentRow();
    // Built before the old row is taken out: removing the current row moves the list's selection,
    // and if that is reported, OnLayerSelChange rewrites the members used here.
    const QString line = m_strTrackId + QLatin1Char('\t') + m_strLayerId + QLatin1Char('\t') + curve;
    layers->takeItem(m_nMappedLine);
    layers->insertItem(m_nMappedLine, line);
    layers->setCurrentRow(m_nMappedLine);
    // Makes onOK store the mapping and leave the dialog open.
    m_bCloseOnOK = false;
    onOK();
}

void CCurveMaintenanceDlg::onOK() {
    auto* layers = qobject_cast<QListWidget*>(item(IdLayers));
    // With no valid mapped row there is nothing to store, and OK goes straight on to closing.
    if (layers && m_nMappedLine >= 0 && m_nMappedLine < layers->count()) {
        const auto [track, rest] = splitAt(layers->item(m_nMappedLine)->text(), QStringLiteral("\t"));
        const auto [layer, curve] = splitAt(rest, QStringLiteral("\t"));
        try {
            m_pDatabase->beginTransaction();
            // An empty curve part is written as NULL, which unties the layer from a curve.
            // Project, configuration, track and layer together pick the row.
            m_pDatabase->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET KV_DIGITAL_CURVE_ID = ? WHERE PRJ_ID = ? AND "
                                                "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                                 {curve.isEmpty() ? QVariant() : QVariant(curve), m_strProjectId, m_strLogConfigId,
                                  track, layer});
            m_pDatabase->commit();
            m_bConfigChanged = true;
        } catch (const kv::DbError& e) {
            // beginTransaction can itself be what failed, in which case there is nothing to roll
            // back.
            if (m_pDatabase->inTransaction())
                m_pDatabase->rollback();
            kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
            return;
        }
    }
    if (m_bCloseOnOK) {
        Dialog::onOK();
        return;
    }
    // Keeping the dialog open holds for the one stored mapping; the next OK closes it.
    m_bCloseOnOK = true;
}

void CCurveMaintenanceDlg::OnCurves() {
    auto* curves = qobject_cast<QListWidget*>(item(IdCurves));
    const QString name = curves && curves->currentItem() ? CurveOfLine(curves->currentItem()->text()) : QString();
    kv::DialogArgs a;
    a.parent = this;
    a.db = m_pDatabase;
    a.uwi = m_strUWI;
    a.key = name;
    kv::OpenRegisteredDialog(kv::dialogs::kCurves, a);
    if (const bool* changed = std::any_cast<bool>(&a.out); changed && *changed) {
        m_bCurvesChanged = true;
        FillCurveList();
        resetContent(IdScales);
        // FillCurveList has just cleared the member, so the name goes back before updateData looks
        // for its row. OnCurveSelChange then reloads the scales from the current row; if the curve
        // no longer exists there is none, and the scale list stays empty.
        m_strCurveSel = name;
        updateData(false);
        OnCurveSelChange();
    }
}

void CCurveMaintenanceDlg::OnCurveScales() {
    auto* curves = qobject_cast<QListWidget*>(item(IdCurves));
    const QString name = curves && curves->currentItem() ? CurveOfLine(curves->currentItem()->text()) : QString();
    if (name.isEmpty())
        return;
    kv::DialogArgs a;
    a.db = m_pDatabase;
    a.uwi = m_strUWI;
    a.key = name;
    kv::OpenRegisteredDialog(kv::dialogs::kCurveScales, a);
    if (const bool* changed = std::any_cast<bool>(&a.out); changed && *changed) {
        m_bCurvesChanged = true;
        FillScaleList(name);
    }
}

void CCurveMaintenanceDlg::OnTrackConfig() {
    if (m_strTrackId.isEmpty())
        return;
    kv::DialogArgs a;
    a.parent = this;
    a.db = m_pDatabase;
    a.key = m_strTrackId;
    a.context = m_pDoc;
    kv::OpenRegisteredDialog(kv::dialogs::kTrackConfiguration, a);
    if (const bool* changed = std::any_cast<bool>(&a.out); changed && *changed) {
        m_bConfigChanged = true;
        // Copies are needed because FillLayerList clears both members before SelectLayerLine uses
        // them.
        const QString track = m_strTrackId, layer = m_strLayerId;
        FillLayerList();
        SelectLayerLine(track, layer);
    }
}

void CCurveMaintenanceDlg::OnLayerConfig() {
    if (m_strLayerId.isEmpty())
        return;
    kv::DialogArgs a;
    a.parent = this;
    a.db = m_pDatabase;
    a.key = m_strLayerId;
    a.in = m_strTrackId;
    a.context = m_pDoc;
    // The refresh here depends on the dialog being closed with OK, not on a flag in a.out. Both
    // lists are refilled before SelectLayerLine, since that selects the layer's row and, through
    // updateData, its curve's row.
    if (kv::OpenRegisteredDialog(kv::dialogs::kLayerConfiguration, a) == kv::IdOk) {
        const QString track = m_strTrackId, layer = m_strLayerId;
        FillLayerList();
        FillCurveList();
        resetContent(IdScales);
        SelectLayerLine(track, layer);
    }
}

void CCurveMaintenanceDlg::OnLogConfigBuilder() {
    kv::DialogArgs a;
    a.parent = this;
    a.db = m_pDatabase;
    a.key = m_strProjectId;
    a.context = m_pDoc;
    kv::OpenRegisteredDialog(kv::dialogs::kLogBuilder, a);
    // The tracks' new total width is the log's workspace width, as after the
    // builder opened from the log itself.
    if (m_pDoc && m_pDoc->m_pConfigSet)
        m_pDoc->m_pConfigSet->m_WORKSPACE_WIDTH.SetValue(m_pDoc->m_trackWidthSum);
    if (const bool* changed = std::any_cast<bool>(&a.out); changed && *changed) {
        m_bConfigChanged = true;
        // No line is selected again after this refill, so the track and layer members stay empty,
        // and the track, layer and mapping buttons do nothing until the user picks a line.
        FillLayerList();
        FillCurveList();
        resetContent(IdScales);
    }
}

bool CCurveMaintenanceDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdTrackConfig: OnTrackConfig(); return true;
        case IdLayerConfig: OnLayerConfig(); return true;
        case IdCurvesButton: OnCurves(); return true;
        case IdCurveScales: OnCurveScales(); return true;
        case IdUpdateMapping: OnUpdateMapping(); return true;
        case IdLogBuilder: OnLogConfigBuilder(); return true;
        default: break;
        }
    }
    if (id == IdLayers && code == kv::Notify::SelChange) {
        OnLayerSelChange();
        return true;
    }
    if (id == IdCurves && code == kv::Notify::SelChange) {
        OnCurveSelChange();
        return true;
    }
    // Whatever is not handled above, including the Save and Exit buttons, is left to the base
    // class.
    return Dialog::onCommand(id, code);
}
