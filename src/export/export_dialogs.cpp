/*
 * Runs the export dialogs of the application and registers them, together with the core export
 * dialogs, in the dialog registry. The dialogs with an export button here follow one path:
 * updateData(true) copies the controls into members, missing choices are reported, an exporter
 * object is filled from the members and run, and Show presents its result. The exporters do the
 * reading and writing, while the dialogs collect wells, categories, formats and paths. The list
 * boxes are sorted, so the code goes from a selected index back to its text or item data instead
 * of relying on the order of insertion.
 */
#include "export/export_dialogs.h"

#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "export/core_exports.h"
#include "export/core_section_export.h"
#include "export/dbl_export.h"
#include "export/flat_file_export.h"
#include "export/well_las_dlg.h"
#include "export/ws_export.h"
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "schema/well_sets.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
using kv::Ctl;
namespace cs = kv::cs;

// A written export gets the information icon; any other outcome gets the error icon from
// ShowResult.
void Show(const kv::exports::ExportResult& r) { kv::exports::ShowResult(r, kv::mb::IconInformation); }

} // namespace

// Also serves the clear buttons, which pass false.
void SetAllSelected(kv::Dialog& dlg, int listId, bool selected) {
    for (int i = 0; i < dlg.count(listId); ++i)
        dlg.setSel(listId, i, selected);
}

// The list must be filled first, since the loop runs over its present rows. A row with no saved
// entry stays unselected.
void RestoreListSelection(kv::Dialog& dlg, int listId, const QString& section) {
    for (int i = 0; i < dlg.count(listId); ++i)
        dlg.setSel(listId, i, GetProfileString(section, QStringLiteral("Category ") + QString::number(i), QStringLiteral("n")) == QLatin1String("y"));
}

// Entries are keyed by row position, "Category 0" for the first row, not by name. They match on
// restoring only while the list has the same rows in the same order. Unselected rows are saved as
// "n", which overwrites an earlier "y".
void SaveListSelection(const kv::Dialog& dlg, int listId, const QString& section) {
    for (int i = 0; i < dlg.count(listId); ++i)
        WriteProfileString(section, QStringLiteral("Category ") + QString::number(i),
                           dlg.isSelected(listId, i) ? QStringLiteral("y") : QStringLiteral("n"));
}

// ---- WS ---------------------------------------------------------------------------

namespace {
// Exit carries kv::IdOk and is the default button, while the export button has its own ID and is
// handled in onCommand. The label with ID -1 is not addressed by the code.
kv::DialogTemplate wsTemplate() {
    return {CWSExportDlg::IDD,
            QStringLiteral("Alternate Format"),
            184,
            237,
            {
                {CWSExportDlg::IdList, Ctl::ListBox, {}, 7, 19, 108, 188, cs::Sort | cs::MultiSel | cs::Border},
                {CWSExportDlg::IdSelectAll, Ctl::PushButton, QStringLiteral("Select All"), 127, 22, 50, 14},
                {CWSExportDlg::IdClear, Ctl::PushButton, QStringLiteral("Clear List"), 127, 36, 50, 14},
                {-1, Ctl::Static, QStringLiteral("Curve Step"), 127, 71, 36, 8},
                {CWSExportDlg::IdStep, Ctl::Edit, {}, 127, 83, 40, 14},
                {CWSExportDlg::IdExport, Ctl::PushButton, QStringLiteral("Export Well"), 7, 216, 50, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 127, 216, 50, 14, cs::Default},
            }};
}
// Loading and saving must use the same profile section, hence one constant.
const QString kWsSection = QStringLiteral("WS");
} // namespace

CWSExportDlg::CWSExportDlg(CDynaDatabase* db, QString logId, QString docUwi, QWidget* parent)
    : Dialog(wsTemplate(), parent), m_db(db), m_logId(std::move(logId)), m_docUwi(std::move(docUwi)) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#ff"));
}

// The base class runs first, before the list is touched.
bool CWSExportDlg::onInitDialog() {
    Dialog::onInitDialog();
    FillCategoryList();
    return true;
}

// The curve step is limited to 0.1 to 10.0. OnExportWell stops when the exchange fails, so a value
// outside the range does not reach the exporter.
void CWSExportDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdStep, m_curveStep);
    dx.minMax(m_curveStep, 0.1, 10.0);
}

// Other commands, Exit among them, go on to the base class.
bool CWSExportDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        if (id == IdSelectAll || id == IdClear) {
            SetAllSelected(*this, IdList, id == IdSelectAll);
            return true;
        }
        if (id == IdExport) {
            OnExportWell();
            return true;
        }
    }
    return Dialog::onCommand(id, code);
}

// The saved selection is applied after the last name is added: the list sorts itself, so a row's
// position is not final before then.
void CWSExportDlg::FillCategoryList() {
    resetContent(IdList);
    for (const QString& name : CWsExport::CategoryNames())
        addString(IdList, name);
    LoadCategorySelection();
}

void CWSExportDlg::LoadCategorySelection() { RestoreListSelection(*this, IdList, kWsSection); }

void CWSExportDlg::SaveCategorySelection() { SaveListSelection(*this, IdList, kWsSection); }

// Goes by the text of the selected rows and ignores case; a name that is not in the list counts as
// not selected.
bool CWSExportDlg::IsCategorySelected(const QString& name) const {
    for (int i : selectedIndexes(IdList))
        if (stringAt(IdList, i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The dialog closes after a written, refused or failed export and stays open only when the user
// cancelled, so that the run can be started again with the same choices.
void CWSExportDlg::OnExportWell() {
    if (!updateData(true))
        return;
    const QString path = kv::ui().saveFileName(QStringLiteral("Specify File Name"), QString(),
                                               QStringLiteral("Export Files (*.PWS ) | *.PWS ||"));
    if (path.isEmpty())
        return;
    // Saved before the export runs, so the choice is kept even if the export fails or is
    // cancelled.
    SaveCategorySelection();
    CProgressDlgSink progress(this, QStringLiteral("WS Export"));
    CWsExport exporter(m_db, m_logId, m_docUwi);
    // Names are handed over, not indexes, because the sorted rows need not follow the order of
    // CategoryNames().
    for (int i : selectedIndexes(IdList))
        exporter.m_categories.insert(stringAt(IdList, i));
    exporter.m_curveStep = m_curveStep;
    // The exporter gets a pointer to a local object, so `progress` has to outlive the call to
    // Export.
    exporter.m_progress = &progress;
    const kv::exports::ExportResult result = exporter.Export(path);
    Show(result);
    if (result.status != kv::exports::ExportResult::Cancelled)
        endDialog(kv::IdCancel);
}

// ---- DBL --------------------------------------------------------------------------

namespace {
// The order of the three conversion buttons carries meaning: their places 0, 1 and 2 are the
// values of CDblExport::m_conversion. cs::Group on the first one starts the set.
kv::DialogTemplate dblTemplate() {
    using D = C_Tov_DblExportDlg;
    return {D::IDD,
            QStringLiteral("DBL Export"),
            300,
            230,
            {
                {-1, Ctl::Static, QStringLiteral("Select Wells for DBL Export"), 7, 7, 150, 8},
                {D::IdWells, Ctl::ListBox, {}, 7, 18, 170, 170, cs::Sort | cs::MultiSel | cs::Border},
                {D::IdSelectAll, Ctl::PushButton, QStringLiteral("Select all"), 185, 18, 60, 14},
                {D::IdClearAll, Ctl::PushButton, QStringLiteral("Clear All"), 185, 35, 60, 14},
                {D::IdMultiple, Ctl::CheckBox, QStringLiteral("Multiple Files"), 185, 60, 100, 10},
                {D::IdNoChange, Ctl::RadioButton, QStringLiteral("No Change"), 185, 80, 100, 10, cs::Group},
                {D::IdDecToPct, Ctl::RadioButton, QStringLiteral("Dec. to  %"), 185, 92, 100, 10},
                {D::IdPctToDec, Ctl::RadioButton, QStringLiteral("% to Dec."), 185, 104, 100, 10},
                {-1, Ctl::Static, QStringLiteral("Choose a folder or file to save to."), 7, 192, 200, 8},
                {D::IdTarget, Ctl::Edit, {}, 7, 203, 250, 14, cs::ReadOnly},
                {D::IdChoose, Ctl::PushButton, QStringLiteral("..."), 262, 203, 20, 14},
                {D::IdExport, Ctl::PushButton, QStringLiteral("Export DBL"), 185, 150, 60, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 185, 170, 60, 14},
            }};
}
} // namespace

C_Tov_DblExportDlg::C_Tov_DblExportDlg(CDynaDatabase* db, QWidget* parent) : Dialog(dblTemplate(), parent), m_db(db) {}

// Without a database the dialog opens with an empty list. If reading fails partway, the error is
// shown and the wells added so far stay in the list.
bool C_Tov_DblExportDlg::onInitDialog() {
    Dialog::onInitDialog();
    resetContent(IdWells);
    if (!m_db)
        return true;
    try {
        CWellSet wells(m_db);
        // Only the name and the UWI are used, so the large binary columns are not fetched.
        wells.m_fetchLongBinaries = false;
        wells.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        while (!wells.IsEOF()) {
            // addString returns the place the name got in the sorted list, and the UWI has to be
            // attached at that place. Since it travels with the row, wells with equal names stay
            // distinct.
            const int at = addString(IdWells, wells.m_WELL_NAME);
            setItemData(IdWells, at, wells.m_UWI);
            wells.MoveNext();
        }
        wells.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QStringLiteral("DB ERROR"), kv::mb::Ok | kv::mb::IconError);
    }
    return true;
}

void C_Tov_DblExportDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdTarget, m_target);
    dx.check(IdMultiple, m_multiple);
    // Names the first button of the group; the exchange covers the buttons that follow it.
    dx.radio(IdNoChange, m_conversion);
}

bool C_Tov_DblExportDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdChoose: OnChooseTarget(); return true;
        case IdExport: OnExportDbl(); return true;
        case IdSelectAll:
        case IdClearAll:
            SetAllSelected(*this, IdWells, id == IdSelectAll);
            return true;
        case IdMultiple:
            // The new state of the check box is read first. Then the target is cleared, because a
            // folder does not serve as the single file, nor a file as the folder. Reading first
            // also keeps updateData(false) from setting the box back to its old state.
            updateData(true);
            if (!m_target.isEmpty()) {
                m_target.clear();
                updateData(false);
            }
            return true;
        case IdNoChange:
        case IdDecToPct:
        case IdPctToDec:
            updateData(true);
            return true;
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}

// The old target is dropped before the prompt, so cancelling leaves the field empty and the next
// export asks for a location.
void C_Tov_DblExportDlg::OnChooseTarget() {
    // Brings m_multiple up to date, which decides between the folder and the file prompt.
    updateData(true);
    m_target.clear();
    if (m_multiple) {
        const QString folder = kv::ui().folderName(QStringLiteral("Select the Backup Directory of your choice"), m_folder);
        // m_folder keeps the last folder picked for the next prompt, even after m_target has been
        // cleared.
        if (!folder.isEmpty())
            m_target = m_folder = folder;
    } else {
        const QString path = kv::ui().saveFileName(QStringLiteral("Save DBL Export File"), QString(),
                                                   QStringLiteral("DBL Export Files (*.dbl) |*.dbl||"));
        if (!path.isEmpty()) {
            // Chosen means emptied: the exports that follow append to it.
            if (kv::writeFileWhole(path, QByteArray()))
                m_target = path;
            else
                kv::ui().messageBox(QStringLiteral("File ") + path + QStringLiteral(" cannot be opened"),
                                    QStringLiteral("Set Directory Failed"), kv::mb::Ok | kv::mb::IconError);
        }
    }
    updateData(false);
}

// Both problems are gathered and shown in one message. The dialog stays open afterwards, so in
// single-file mode a second export without choosing the target again adds its records behind the
// first.
void C_Tov_DblExportDlg::OnExportDbl() {
    if (!updateData(true))
        return;
    QString problems;
    if (m_target.isEmpty())
        problems += QStringLiteral("Folder Path is Empty, please set location to save files.\n");
    const std::vector<int> selected = selectedIndexes(IdWells);
    if (selected.empty())
        problems += QStringLiteral("No Wells are selected for exporting.\n");
    if (!problems.isEmpty()) {
        kv::ui().messageBox(problems, QStringLiteral("System Error"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    std::vector<CDblExport::Well> wells;
    // The row text is passed as the well name, which the exporter uses in its messages and, with
    // multiple files, as the file name.
    for (int i : selected)
        wells.push_back({itemData(IdWells, i).toString(), stringAt(IdWells, i)});
    CDblExport exporter(m_db);
    // A negative value means that no button is chosen and is treated as no conversion.
    exporter.m_conversion = m_conversion < 0 ? 0 : m_conversion;
    exporter.m_multipleFiles = m_multiple != 0;
    exporter.m_target = m_target;
    Show(exporter.Export(wells));
}

// ---- flat files ------------------------------------------------------------------------

namespace {
// The UWI, well name and base name boxes are disabled: they show what the Well and File Name
// buttons returned and cannot be typed into. Exit is kv::IdCancel here.
kv::DialogTemplate flatTemplate() {
    using D = CFlatFileExportDlg;
    return {D::IDD,
            QStringLiteral("ASCII Lithology Export"),
            300,
            200,
            {
                {-1, Ctl::Static, QStringLiteral("Data Categories: File Extension in Brackets"), 7, 7, 170, 8},
                {D::IdList, Ctl::ListBox, {}, 7, 18, 170, 110, cs::Sort | cs::MultiSel | cs::Border},
                {D::IdSelectAll, Ctl::PushButton, QStringLiteral("Select All"), 185, 18, 60, 14},
                {D::IdClearAll, Ctl::PushButton, QStringLiteral("Clear All"), 185, 35, 60, 14},
                {D::IdWell, Ctl::PushButton, QStringLiteral("Well..."), 7, 135, 50, 14},
                {-1, Ctl::Static, QStringLiteral("UWI:"), 62, 138, 20, 8},
                {D::IdUwi, Ctl::Edit, {}, 85, 135, 100, 14, cs::Disabled},
                {D::IdWellName, Ctl::Edit, {}, 190, 135, 100, 14, cs::Disabled},
                {D::IdFileName, Ctl::PushButton, QStringLiteral("File Name.."), 7, 155, 50, 14},
                {D::IdBaseName, Ctl::Edit, {}, 62, 155, 228, 14, cs::Disabled},
                {D::IdExport, Ctl::PushButton, QStringLiteral("Export"), 185, 178, 50, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 240, 178, 50, 14},
            }};
}
} // namespace

CFlatFileExportDlg::CFlatFileExportDlg(CDynaDatabase* db, QWidget* parent) : Dialog(flatTemplate(), parent), m_db(db) {}

// Selecting all comes after filling, as it affects only rows already in the list.
bool CFlatFileExportDlg::onInitDialog() {
    Dialog::onInitDialog();
    resetContent(IdList);
    for (const QString& e : CFlatFileExport::CategoryEntries())
        addString(IdList, e);
    if (m_bSelectAll)
        SetAllSelected(*this, IdList, true);
    return true;
}

// The boxes mirror the members, so a handler that changes a member must call updateData(false) to
// show it.
void CFlatFileExportDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdBaseName, m_baseName);
    dx.text(IdUwi, m_uwi);
    dx.text(IdWellName, m_wellName);
}

bool CFlatFileExportDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdWell: OnPickWell(); return true;
        case IdFileName: OnFileName(); return true;
        case IdExport: OnExportFlatFiles(); return true;
        case IdSelectAll:
        case IdClearAll:
            SetAllSelected(*this, IdList, id == IdSelectAll);
            return true;
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}

// Leaving the lookup without OK keeps the well chosen before. After OK the current row of the
// box's recordset supplies both fields, so UWI and name belong to the same well.
void CFlatFileExportDlg::OnPickWell() {
    CRecWellBox box;
    box.m_set.setConnection(m_db);
    if (RunLookupTable(box, this, QStringLiteral("Well List")) != kv::IdOk)
        return;
    m_uwi = box.m_set.m_UWI;
    m_wellName = box.m_set.m_WELL_NAME;
    updateData(false);
}

void CFlatFileExportDlg::OnFileName() {
    const QString path = kv::ui().saveFileName(QStringLiteral("Specify File Name without Extension"), QString(),
                                               QStringLiteral("All files (*.*) | *.* ||"));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // The folder is kept and only the last extension is removed: /data/w1.old.txt becomes
    // /data/w1.old.
    m_baseName = QDir(info.path()).filePath(info.completeBaseName());
    updateData(false);
}

// Checks run in the order well, file name, categories, and only the first problem found is shown.
// The dialog remains open after the export.
void CFlatFileExportDlg::OnExportFlatFiles() {
    if (!updateData(true))
        return;
    QString problem;
    const std::vector<int> selected = selectedIndexes(IdList);
    if (m_uwi.isEmpty())
        problem = QStringLiteral("Well not selected.");
    else if (m_baseName.isEmpty())
        problem = QStringLiteral("Flat file name not specified.");
    else if (selected.empty())
        problem = QStringLiteral("No data category selected.");
    if (!problem.isEmpty()) {
        kv::ui().messageBox(problem, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    CFlatFileExport exporter(m_db, m_uwi, m_baseName);
    for (int i : selected)
        exporter.m_entries << stringAt(IdList, i);
    // Only the lithology file reads the rock codes of the home folder.
    const bool lithology = std::any_of(exporter.m_entries.begin(), exporter.m_entries.end(),
                                       [](const QString& e) { return e.contains(QLatin1String("ILG")); });
    const QString home = kv::mapStoredPath(GetProfileString(QStringLiteral("General"), QStringLiteral("Home Directory")));
    // A missing home folder does not stop the export. The message appears only when lithology is
    // selected, and m_rocksFile is then left as the exporter set it up.
    if (home.isEmpty()) {
        if (lithology)
            kv::ui().messageBox(QStringLiteral("Home Directory not found in configuration file!"),
                                QStringLiteral("Config Error"), kv::mb::Ok | kv::mb::IconError);
    } else {
        exporter.m_rocksFile = kv::fileInFolder(home, QStringLiteral("rocks.txt"));
    }
    Show(exporter.Export());
}

// ---- core sections ---------------------------------------------------------------------

namespace {
// The button order gives m_format its values: comma 0, tab 1 and space 2, as CCoreSectionExport
// expects them.
kv::DialogTemplate coreTemplate() {
    using D = CExportCoreDataDlg;
    return {D::IDD,
            QStringLiteral("Export Core Data Intervals"),
            220,
            90,
            {
                {D::IdComma, Ctl::RadioButton, QStringLiteral("&Comma Separated Values (*.CSV)"), 7, 7, 200, 10, cs::Group},
                {D::IdTab, Ctl::RadioButton, QStringLiteral("&Tab Separated Values (*.TXT)"), 7, 20, 200, 10},
                {D::IdSpace, Ctl::RadioButton, QStringLiteral("&Space Separated Values (*.TXT)"), 7, 33, 200, 10},
                {D::IdExport, Ctl::PushButton, QStringLiteral("&Export"), 100, 70, 50, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("E&xit"), 160, 70, 50, 14},
            }};
}
} // namespace

CExportCoreDataDlg::CExportCoreDataDlg(CDynaDatabase* db, QString uwi, QWidget* parent)
    : Dialog(coreTemplate(), parent), m_db(db), m_uwi(std::move(uwi)) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#m"));
}

// m_format is the place of the chosen button, counted from IdComma.
void CExportCoreDataDlg::doDataExchange(kv::DataExchange& dx) { dx.radio(IdComma, m_format); }

bool CExportCoreDataDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdExport) {
        OnExportCoreSections();
        return true;
    }
    return Dialog::onCommand(id, code);
}

// Asks for a format, a path and a confirmation in turn; stopping at any of these steps leaves the
// dialog open and writes nothing. Once the export has run, the dialog closes, whether it succeeded
// or not.
void CExportCoreDataDlg::OnExportCoreSections() {
    if (!updateData(true))
        return;
    // A negative value means no button is chosen. It has to be caught here, because Separator()
    // would treat it as the blank format.
    if (m_format < 0) {
        kv::ui().messageBox(QStringLiteral("Please choose a format type for output file."), QStringLiteral("No File Format Specified"),
                            kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // Tab and space share TXT, so the file filter alone does not tell them apart.
    const QString ext = CCoreSectionExport::Extension(m_format);
    const QString path = kv::ui().saveFileName(QStringLiteral("Specify Core Data Export File Name"), QString(),
                                               QStringLiteral("Export Files (*.") + ext + QStringLiteral(" ) | *.") + ext +
                                                   QStringLiteral(" | All files (*.*) | *.* ||"));
    if (path.isEmpty())
        return;
    // Used only to word the question; the exporter gets the path as it was chosen.
    const QFileInfo info(path);
    if (kv::ui().messageBox(QStringLiteral("A file ") + info.fileName() + QStringLiteral(" will be created in the ") +
                                QDir::toNativeSeparators(info.absolutePath() + u'/') + QStringLiteral(" directory.") +
                                QStringLiteral("\nDo you wish to proceed?"),
                            QStringLiteral("System Information- Core Data Export"),
                            kv::mb::YesNo | kv::mb::IconInformation) != kv::IdYes)
        return;
    CCoreSectionExport exporter(m_db, m_uwi);
    exporter.m_format = m_format;
    Show(exporter.Export(path));
    endDialog(kv::IdCancel);
}

// ---- registration -----------------------------------------------------------------------

void InstallExportDialogs() {
    // Each maker builds its dialog on the stack, runs it modally and returns the result, so the
    // dialog is gone when the call ends.
    kv::RegisterDialogMaker(kv::dialogs::kWellLasExport, [](kv::DialogArgs& a) {
        CExportWellLasDlg dlg(a.db, a.uwi, a.parent);
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kWsExport, [](kv::DialogArgs& a) {
        // The cast is unchecked: whoever opens this dialog must pass a CKelvaneDoc or null as the
        // context. With null the log ID is empty.
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CWSExportDlg dlg(a.db, doc ? doc->GetLogId() : QString(), a.uwi, a.parent);
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kTovExport, [](kv::DialogArgs& a) {
        C_Tov_DblExportDlg dlg(a.db, a.parent);
        return dlg.doModal();
    });
    // This dialog and the DBL one take no UWI, because the user picks the wells inside them.
    kv::RegisterDialogMaker(kv::dialogs::kAsciiLithologyExport, [](kv::DialogArgs& a) {
        CFlatFileExportDlg dlg(a.db, a.parent);
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kCoreDataIntervalsExport, [](kv::DialogArgs& a) {
        CExportCoreDataDlg dlg(a.db, a.uwi, a.parent);
        return dlg.doModal();
    });
    // Adds the dialogs of core_exports, so one call to this function registers both sets.
    kv::core_export::InstallCoreExportDialogs();
}
