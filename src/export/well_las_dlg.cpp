/*
 * Lets the user pick categories, an interval and a step, then writes a well's LAS file through
 * CWellLasExport. The category selection is restored when the window opens and saved again on OK.
 * onOK drives the rest: updateData runs the checks in doDataExchange, and only when they pass are
 * the selection saved, the file name asked for and the export run.
 */
#include "export/well_las_dlg.h"

#include "export/export_dialogs.h"
#include "export/well_las_export.h"
#include "import/progress_dlg_sink.h"
#include "common/export_file.h"
#include "platform/interaction.h"

namespace {

// Saving and restoring must use the same section name, or the earlier selection is not found
// again.
const QString kSection = QStringLiteral("LAS_WELL");

kv::DialogTemplate lasTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    return {CExportWellLasDlg::IDD,
            QStringLiteral("Export Well LAS file"),
            260,
            200,
            {
                {-1, Ctl::Static, QStringLiteral("Select Categories "), 7, 7, 150, 8},
                {CExportWellLasDlg::IdList, Ctl::ListBox, {}, 7, 18, 160, 175, cs::Sort | cs::MultiSel | cs::Border},
                {CExportWellLasDlg::IdAll, Ctl::PushButton, QStringLiteral("All"), 175, 18, 50, 14},
                {CExportWellLasDlg::IdClear, Ctl::PushButton, QStringLiteral("Clear"), 175, 35, 50, 14},
                {-1, Ctl::Static, QStringLiteral("Export Interval"), 175, 60, 80, 8},
                {CExportWellLasDlg::IdTop, Ctl::Edit, {}, 175, 71, 50, 14},
                {CExportWellLasDlg::IdBase, Ctl::Edit, {}, 175, 88, 50, 14},
                {-1, Ctl::Static, QStringLiteral("Step:"), 175, 108, 40, 8},
                {CExportWellLasDlg::IdStep, Ctl::Edit, {}, 175, 119, 50, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 175, 160, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 175, 177, 50, 14},
            }};
}

} // namespace

CExportWellLasDlg::CExportWellLasDlg(CDynaDatabase* db, QString uwi, QWidget* parent)
    : Dialog(lasTemplate(), parent), m_db(db), m_uwi(std::move(uwi)) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#v"));
}

bool CExportWellLasDlg::onInitDialog() {
    // The list has to be filled before the restore, which selects among the entries already there.
    Dialog::onInitDialog();
    FillCategoryList();
    RestoreCategorySelection();
    return true;
}

// Moves the three numbers between fields and members in both directions. The checks apply only
// when saving, so opening the window with a step of 0 raises no message.
void CExportWellLasDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdTop, m_top);
    dx.text(IdBase, m_base);
    dx.text(IdStep, m_step);
    // A step of 0 or less never reaches the base.
    if (dx.saving() && !(m_step > 0)) {
        // The negated test above also catches a step that is not a number, which a plain "<= 0"
        // would let through.
        dx.message(QStringLiteral("The step must be greater than 0."), kv::mb::Ok | kv::mb::IconWarning);
        dx.fail();
    }
    // Nor is a step so fine that the rows would not end: refused before a file is chosen.
    if (dx.saving() && m_step > 0) {
        // Returns an empty text when the row count is acceptable, otherwise the message to show.
        // Testing for a positive step first keeps a bad step from raising two messages.
        const QString tooMany = CWellLasExport::CheckRowCount(m_top, m_base, m_step);
        if (!tooMany.isEmpty()) {
            dx.message(tooMany, kv::mb::Ok | kv::mb::IconWarning);
            dx.fail();
        }
    }
}

bool CExportWellLasDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && (id == IdAll || id == IdClear)) {
        // Both buttons share this call: All passes true and Clear passes false.
        SetAllSelected(*this, IdList, id == IdAll);
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CExportWellLasDlg::FillCategoryList() {
    // Emptied first so that a repeated fill does not list the names twice.
    resetContent(IdList);
    for (const QString& name : CWellLasExport::CategoryNames())
        addString(IdList, name);
}

void CExportWellLasDlg::RestoreCategorySelection() { RestoreListSelection(*this, IdList, kSection); }

void CExportWellLasDlg::SaveCategorySelection() { SaveListSelection(*this, IdList, kSection); }

// Collects names, not positions, because the list box sorts its entries and a row number need not
// match the order of CategoryNames().
QStringList CExportWellLasDlg::SelectedCategories() const {
    QStringList names;
    for (int i : selectedIndexes(IdList))
        names << stringAt(IdList, i);
    return names;
}

// A failed check returns early and keeps the window open for correction. The selection is saved
// before the export, so it is remembered even when the file choice is cancelled. ExportWell's
// return value is not used here; the window closes either way.
void CExportWellLasDlg::onOK() {
    if (!updateData(true))
        return;
    SaveCategorySelection();
    ExportWell();
    Dialog::onOK();
}

bool CExportWellLasDlg::ExportWell() {
    const QString path = kv::withDefaultExtension(
        kv::ui().saveFileName(QStringLiteral("Save LAS File"), QString(), QStringLiteral("LAS files (*.LAS) |*.LAS||")),
        QStringLiteral("las"), QStringLiteral("Save LAS File"));
    // Without a path nothing is exported, and false is returned before the progress sink is
    // created.
    if (path.isEmpty())
        return false;
    // The exporter keeps a pointer to this sink, so the sink is declared first and outlives it.
    CProgressDlgSink progress(this, QStringLiteral("LAS Well Export"));
    CWellLasExport exporter(m_db, m_uwi);
    exporter.m_categories = SelectedCategories();
    exporter.m_top = m_top;
    exporter.m_base = m_base;
    exporter.m_step = m_step;
    exporter.m_progress = &progress;
    const kv::exports::ExportResult result = exporter.Export(path);
    kv::exports::ShowResult(result, kv::mb::IconInformation);
    return result.ok();
}
