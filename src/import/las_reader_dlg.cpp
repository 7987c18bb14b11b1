/*
 * Reads a LAS file, shows its header, its findings and its curves for choosing, and has the chosen
 * parts stored in a well. ReadFile makes a new import object for each file, and the selection
 * handlers and OnImport work on that object, so a file must have been read before anything can be
 * imported. The "Into curve" column of the list holds the target of each curve; the target box
 * only edits that cell for a single selected row. OnImport turns the selection and the tick boxes
 * into one set of options, runs the import, and then reports the result and asks an open log to
 * redraw.
 */
#include "import/las_reader_dlg.h"

#include "common/dyna_database.h"
#include "common/progress_sink.h"
#include "common/well_read_door.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/local_service.h"

#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>

namespace {

const QString kCaption = QStringLiteral("LAS Reader");

// The stored rows an import removed, for the status line (empty: none).
QString RemovedWords(const CLasWellImport::Result& r) {
    QStringList parts;
    if (r.removedSamples)
        parts << QStringLiteral("%1 sample(s)").arg(r.removedSamples);
    if (r.removedStations)
        parts << QStringLiteral("%1 station(s)").arg(r.removedStations);
    if (r.removedPerforations)
        parts << QStringLiteral("%1 perforation(s)").arg(r.removedPerforations);
    if (r.removedPlugs)
        parts << QStringLiteral("%1 core plug(s)").arg(r.removedPlugs);
    // The leading "; " lets the status line append this text straight after its sample count. 12
    // samples and 2 plugs give "; removed: 12 sample(s), 2 core plug(s)"; kinds with a count of
    // zero are left out.
    return parts.isEmpty() ? QString() : QStringLiteral("; removed: ") + parts.join(QStringLiteral(", "));
}

kv::DialogTemplate readerTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    using D = CLasReaderDlg;
    // Each row ends in x, y, width and height. The right edge is kept at 393 of the 400 units: 40
    // + 353 for the well, 7 + 386 for the curve list, 338 + 55 for Exit. A control that is moved
    // or widened should keep to that.
    return {10159,
            kCaption,
            400,
            300,
            {
                {-1, Ctl::Static, QStringLiteral("Well:"), 7, 7, 30, 8},
                {D::IdWell, Ctl::Static, QStringLiteral("(none)"), 40, 7, 353, 8, cs::NoPrefix},
                {D::IdSelectFile, Ctl::PushButton, QStringLiteral("Select LAS File..."), 7, 20, 80, 14},
                {D::IdPath, Ctl::Static, QStringLiteral("*No File Selected*"), 92, 23, 301, 8, cs::NoPrefix},
                {-1, Ctl::GroupBox, QStringLiteral("Header"), 7, 40, 180, 112},
                {D::IdHeader, Ctl::Static, QString(), 13, 52, 168, 96, cs::NoPrefix},
                {-1, Ctl::GroupBox, QStringLiteral("Checked against the LAS standard"), 193, 40, 200, 112},
                {D::IdFindings, Ctl::Edit, QString(), 199, 52, 188, 96, cs::Multiline | cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Curves to import (select one or more):"), 7, 156, 200, 8},
                {D::IdCurves, Ctl::ListCtrl, QString(), 7, 166, 386, 70, cs::MultiSel},
                {-1, Ctl::Static, QStringLiteral("Selected curve goes into curve:"), 7, 241, 110, 8},
                {D::IdTarget, Ctl::ComboBox, QString(), 120, 239, 120, 100},
                {D::IdSelectAll, Ctl::PushButton, QStringLiteral("Select All"), 250, 238, 55, 14},
                {D::IdReplace, Ctl::CheckBox, QStringLiteral("Replace the stored samples (else merge)"), 7, 256, 170, 10},
                {D::IdWellHeader, Ctl::CheckBox, QStringLiteral("Fill the well's empty fields from the header"), 180, 256,
                 213, 10},
                {D::IdCores, Ctl::CheckBox, QStringLiteral("Import the core data as core plugs"), 7, 268, 170, 10},
                {D::IdSections, Ctl::CheckBox, QStringLiteral("Import the tops, surveys, perforations and tests"), 180,
                 268, 213, 10},
                {D::IdStatus, Ctl::Static, QString(), 7, 284, 262, 8, cs::NoPrefix},
                {D::IdImport, Ctl::PushButton, QStringLiteral("Import"), 275, 281, 55, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 338, 281, 55, 14},
            }};
}

} // namespace

CLasReaderDlg::CLasReaderDlg(QWidget* parent) : Dialog(readerTemplate(), parent) {}

CLasReaderDlg::~CLasReaderDlg() = default;

// A maker set in m_makeProgress wins over the progress dialog. The caller owns the sink and has to
// keep it alive for as long as the import object points to it.
std::unique_ptr<kv::ProgressSink> CLasReaderDlg::MakeProgress(const QString& caption) {
    if (m_makeProgress)
        return m_makeProgress(caption);
    return std::make_unique<CProgressDlgSink>(this, caption);
}

// The well, its name, the project and the database must be set before this runs, because the well
// line is built here and not again. UWI "A", name "B" and project "P" show as "A - B  (log P)".
bool CLasReaderDlg::onInitDialog() {
    Dialog::onInitDialog();
    insertColumn(IdCurves, ColMnemonic, QStringLiteral("Curve"), 80);
    insertColumn(IdCurves, ColUnit, QStringLiteral("Unit"), 60);
    insertColumn(IdCurves, ColDescription, QStringLiteral("Description"), 260);
    insertColumn(IdCurves, ColInto, QStringLiteral("Into curve"), 120);
    QString well = m_strUwi.isEmpty() ? QStringLiteral("(none: the file's UWI names the well)") : m_strUwi;
    if (!m_strWellName.isEmpty())
        well += QStringLiteral(" - ") + m_strWellName;
    if (!m_strProject.isEmpty())
        well += QStringLiteral("  (log ") + m_strProject + u')';
    setItemText(IdWell, well);
    setCheck(IdWellHeader, 1);
    setCheck(IdCores, 1);
    setCheck(IdSections, 1);
    // These stay disabled until ReadFile has read a file to the end. The core and section ticks
    // set above are start values that FollowCurvesInBoxes replaces then; the header tick stays.
    for (int id : {IdCurves, IdTarget, IdSelectAll, IdReplace, IdWellHeader, IdCores, IdSections, IdImport})
        enableItem(id, false);
    // A new curve name typed here stays as typed: the well's curves are
    // offered in a list beside it, never written into it ("GR" is no "GR_CDR").
    if (auto* combo = qobject_cast<QComboBox*>(item(IdTarget)); combo && combo->completer()) {
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    }
    FillTargets();
    return true;
}

// Fills only m_wellCurves; the target box takes the names over at the end of ReadFile. The list is
// cleared first, so without a database or a well it is empty and holds no names of an earlier
// query.
void CLasReaderDlg::FillTargets() {
    m_wellCurves.clear();
    if (!m_pDatabase || m_strUwi.isEmpty())
        return;
    try {
        for (const QStringList& row :
             kv::SelectWellTexts(m_pDatabase, m_strUwi, QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = ? ORDER BY ID"), {m_strUwi}))
            m_wellCurves << row.value(0);
    } catch (const kv::DbError&) {
        m_wellCurves.clear(); // the list only helps: the import checks again
    }
}

bool CLasReaderDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdSelectFile:
            OnSelectFile();
            return true;
        case IdImport:
            OnImport();
            return true;
        case IdSelectAll:
            for (int i = 0; i < count(IdCurves); ++i)
                setSel(IdCurves, i, true);
            // Called once after the loop, so that the boxes and the target are settled against the
            // finished selection.
            OnCurveSelChange();
            return true;
        case IdCores:
        case IdSections:
            // A click on either box takes both out of step with the curve selection:
            // FollowCurvesInBoxes then leaves them alone until the next file is read.
            m_bBoxesSetByUser = true;
            return true;
        case kv::IdOk:
            return true; // Enter does not close the window
        default:
            break;
        }
    }
    if (id == IdCurves && code == kv::Notify::SelChange) {
        OnCurveSelChange();
        return true;
    }
    if (id == IdTarget && (code == kv::Notify::SelChange || code == kv::Notify::EditChange)) {
        OnTargetChange();
        return true;
    }
    // Exit carries kv::IdCancel, which no case above takes, so it is left to the base class here.
    return Dialog::onCommand(id, code);
}

void CLasReaderDlg::OnSelectFile() {
    const QString path = kv::ui().openFileName(QStringLiteral("Open LAS File"), QString(),
                                               QStringLiteral("LAS files (*.las) | *.[lL][aA][sS] ||"));
    // An empty path means no file was chosen; the file read before, its list and its choices then
    // stay as they are.
    if (!path.isEmpty())
        ReadFile(path);
}

// Returns true when the file was read and its curves are listed. The new import object drops
// everything held of the previous file, even when this read fails, and it works on the database
// set at this moment.
bool CLasReaderDlg::ReadFile(const QString& path) {
    m_pImport = std::make_unique<CLasWellImport>(m_pDatabase);
    resetContent(IdCurves);
    m_bBoxesSetByUser = false;
    // Disabled before reading, because a refused file returns early, ahead of the code that
    // enables them again.
    for (int id : {IdCurves, IdTarget, IdSelectAll, IdReplace, IdWellHeader, IdCores, IdSections, IdImport})
        enableItem(id, false);
    setItemText(IdPath, path);
    // Nothing of the file read before stays shown while this one is read
    // (a refusal's message box stands over the window).
    setItemText(IdHeader, QString());
    setItemText(IdFindings, QString());
    setItemText(IdStatus, QStringLiteral("Reading..."));
    std::unique_ptr<kv::ProgressSink> sink = MakeProgress(QStringLiteral("Reading ") + QFileInfo(path).fileName());
    m_pImport->m_pProgress = sink.get();
    const bool ok = m_pImport->Read(path);
    // The import object outlives this call but the sink does not, so the pointer is taken back
    // before the sink is destroyed.
    m_pImport->m_pProgress = nullptr;
    sink.reset();
    // The path is asked of the import object, since what was read may be an unwrapped copy and not
    // the chosen file.
    setItemText(IdPath, m_pImport->Path() + (m_pImport->WasUnwrapped() ? QStringLiteral("  (unwrapped copy)") : QString()));
    setItemText(IdHeader, m_pImport->HeaderText());
    const QString findings = m_pImport->Findings();
    if (!ok) {
        // The refusal first, then whatever else the reader found.
        QStringList shown{m_pImport->Error()};
        // Findings already contained in the error text are skipped, so no line shows twice. With
        // the error "No depth curve" and the findings "No depth curve" and "Null value missing",
        // only the second is added below the error.
        for (const QString& line : findings.split(u'\n', Qt::SkipEmptyParts))
            if (!m_pImport->Error().contains(line))
                shown << line;
        setItemText(IdFindings, shown.join(u'\n'));
        setItemText(IdStatus, QStringLiteral("The file cannot be imported."));
        return false;
    }
    setItemText(IdFindings, findings.isEmpty() ? QStringLiteral("No problems found.") : findings);
    // Curves that are not numeric are listed too, but not selected, with the reason ahead of the
    // description: why "text" and description "Lithology" give "(text: not imported) Lithology".
    for (const CLasWellImport::FileCurve& c : m_pImport->Curves()) {
        const int row = addString(IdCurves, c.mnemonic);
        setSubItemText(IdCurves, row, ColUnit, c.unit);
        setSubItemText(IdCurves, row, ColDescription,
                       c.numeric ? c.description : u'(' + c.why + QStringLiteral(": not imported) ") + c.description);
        setSubItemText(IdCurves, row, ColInto, c.into);
        setSel(IdCurves, row, c.numeric);
    }
    resetContent(IdTarget);
    for (const QString& c : m_wellCurves)
        addString(IdTarget, c);
    const bool any = count(IdCurves) > 0;
    // The header box and Import are enabled even without a curve, as the header, cores or sections
    // may be all there is to take. The target box is left to OnCurveSelChange.
    for (int id : {IdCurves, IdSelectAll, IdReplace, IdWellHeader, IdImport})
        enableItem(id, any || id == IdWellHeader || id == IdImport);
    enableItem(IdCores, m_pImport->CoreRowCount() > 0);
    enableItem(IdSections, m_pImport->SectionRowCount() > 0);
    // Has to come after the rows are selected and the target box is refilled: it sets the ticks
    // from the selection and puts the target of a single curve into the box.
    OnCurveSelChange();
    // Rows of tops, surveys, perforations and tests count with the curves:
    // a file may hold nothing else the import can store.
    const int sectionRows = m_pImport->SectionRowCount();
    // With 8 importable curves of 10, 3 core rows and no section rows this reads "8 of 10 curve(s)
    // can be imported, 3 core row(s); choose what to import."
    setItemText(IdStatus,
                QStringLiteral(
                    "%1 of %2 curve(s) can be imported, %3 core row(s)%4; choose what to import.")
                    .arg(m_pImport->AllCurves().size())
                    .arg(m_pImport->Curves().size())
                    .arg(m_pImport->CoreRowCount())
                    .arg(sectionRows > 0
                             ? QStringLiteral(", %1 row(s) of tops, surveys, perforations "
                                              "and tests")
                                   .arg(sectionRows)
                             : QString()));
    return true;
}

void CLasReaderDlg::FollowCurvesInBoxes() {
    if (!m_pImport || m_bBoxesSetByUser)
        return;
    // Some curves chosen is an import of those curves: the other sections
    // stay as the well holds them unless the user ticks them.
    QStringList chosen;
    for (int row : selectedIndexes(IdCurves))
        chosen << stringAt(IdCurves, row);
    // Starts true, so a file without importable curves counts as wholly chosen and its cores or
    // tops are ticked. With GR and RHOB importable, choosing GR alone clears both boxes; choosing
    // both ticks each box that has rows behind it.
    bool whole = true;
    for (const QString& c : m_pImport->AllCurves())
        whole = whole && chosen.contains(c, Qt::CaseInsensitive);
    setCheck(IdCores, whole && m_pImport->CoreRowCount() > 0 ? 1 : 0);
    setCheck(IdSections, whole && m_pImport->SectionRowCount() > 0 ? 1 : 0);
}

void CLasReaderDlg::OnCurveSelChange() {
    FollowCurvesInBoxes();
    const std::vector<int> sel = selectedIndexes(IdCurves);
    // The target applies to one curve at a time.
    enableItem(IdTarget, sel.size() == 1);
    // With no row or several rows selected the box keeps its old text, which does no harm: it is
    // disabled and OnTargetChange returns early.
    if (sel.size() == 1)
        setItemText(IdTarget, subItemText(IdCurves, sel.front(), ColInto));
}

void CLasReaderDlg::OnTargetChange() {
    const std::vector<int> sel = selectedIndexes(IdCurves);
    if (sel.size() != 1)
        return;
    QString target = itemText(IdTarget).trimmed();
    // A blank target falls back to the curve's own mnemonic, so clearing the box for GR sends it
    // into curve GR.
    if (target.isEmpty())
        target = stringAt(IdCurves, sel.front());
    setSubItemText(IdCurves, sel.front(), ColInto, target);
}

// The default way to tell the program, used when m_tellProgram is not set. It sends REFRESH with
// "WELL " and the UWI to the program's local service; on false, OnImport shows the text in why to
// the user.
bool CLasReaderDlg::AskProgramToRedraw(const QString& uwi, QString* why) {
    return kv::requestService(QString::fromLatin1(kv::kProgramServiceName), QStringLiteral("REFRESH"),
                              QStringLiteral("WELL ") + uwi, why);
}

void CLasReaderDlg::OnImport() {
    if (!m_pImport || !m_pImport->IsRead()) {
        kv::ui().messageBox(QStringLiteral("Please select a LAS file first."), kCaption, kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    CLasWellImport::Options options;
    options.uwi = m_strUwi;
    options.userId = m_strUserId;
    for (int row : selectedIndexes(IdCurves)) {
        const QString mnemonic = stringAt(IdCurves, row);
        options.curves << mnemonic;
        // The target comes from the list and not from the box, so targets typed for several curves
        // one after another all count.
        options.targets[mnemonic] = subItemText(IdCurves, row, ColInto);
    }
    options.replace = checkState(IdReplace) == 1;
    options.header = checkState(IdWellHeader) == 1;
    options.cores = checkState(IdCores) == 1;
    options.sections = checkState(IdSections) == 1;
    // A ticked core or section box counts only when the file has such rows, while the header tick
    // alone is enough to go on. No curve, cores ticked with 0 rows and header unticked ends here.
    if (options.curves.isEmpty() && !(options.cores && m_pImport->CoreRowCount() > 0) &&
        !(options.sections && m_pImport->SectionRowCount() > 0) && !options.header) {
        kv::ui().messageBox(QStringLiteral("Please select a curve to import."), kCaption, kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    // Stored samples or records the import would write over are named and
    // asked about by the import itself, once it knows them.
    std::unique_ptr<kv::ProgressSink> sink = MakeProgress(QStringLiteral("LAS Import"));
    m_pImport->m_pProgress = sink.get();
    m_lastResult = m_pImport->Import(options);
    m_pImport->m_pProgress = nullptr;
    sink.reset();
    if (m_lastResult.ok)
        ++m_nImports;
    // StoredNothing is asked first, so that an import that found everything already held is not
    // reported as a count. Otherwise 2 curves, 500 samples and 1 removed station read "Imported: 2
    // curve(s), 500 samples; removed: 1 station(s)."
    setItemText(IdStatus, CLasWellImport::StoredNothing(m_lastResult)
                              ? QStringLiteral("Nothing was stored: the well held it already.")
                          : m_lastResult.ok ? QStringLiteral("Imported: %1 curve(s), %2 samples%3.")
                                                  .arg(m_lastResult.curves)
                                                  .arg(m_lastResult.samples)
                                                  .arg(RemovedWords(m_lastResult))
                                            : QStringLiteral("Nothing was imported."));
    // The log shows what was stored when the import ends, not when this
    // window closes.
    if (m_lastResult.ok) {
        QString why;
        // The UWI is taken from the result, because m_strUwi may be empty when the file names the
        // well. A failed call only adds a line to the message; the import still counts as done.
        const bool told = m_tellProgram ? m_tellProgram(m_lastResult.uwi, &why)
                                        : AskProgramToRedraw(m_lastResult.uwi, &why);
        if (!told)
            m_lastResult.message += QStringLiteral("\n- no open log was told to redraw (%1); an open log shows the "
                                                   "import after View > Refresh Data")
                                        .arg(why);
    }
    // Rows kept on the user's No are no failure.
    kv::ui().messageBox(m_lastResult.message, kCaption,
                        kv::mb::Ok | (m_lastResult.ok || m_lastResult.keptStoredRows ? kv::mb::IconInformation
                                                                                     : kv::mb::IconError));
    // The import may have added curves to the well, so their names are read again for the next
    // file's target list.
    if (m_lastResult.ok)
        FillTargets();
}
