/*
 * Shows the curves of a loaded CLasCurveExport in a list and turns the user's choices into one
 * Export call. onInitDialog fills the list, selects the curves that have samples and has FillGrid
 * put the exporter's default interval and step into the edit fields. Each later selection change
 * runs FillGrid again. OnExport reads the controls back into an Options value, runs the export
 * under a progress sink and keeps the result for LastResult as well as showing its message.
 */
#include "export/las_export_dlg.h"

#include "common/number_parse.h"
#include "import/progress_dlg_sink.h"
#include "platform/interaction.h"

namespace {

const QString kCaption = QStringLiteral("LAS Export");

kv::DialogTemplate exportTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    using D = CLasExportDlg;
    return {10340,
            kCaption,
            330,
            236,
            {
                {-1, Ctl::Static, QStringLiteral("Well:"), 7, 7, 30, 8},
                {D::IdWell, Ctl::Static, QString(), 40, 7, 283, 8, cs::NoPrefix},
                {-1, Ctl::Static, QStringLiteral("Curves to export (select one or more):"), 7, 21, 200, 8},
                {D::IdCurves, Ctl::ListCtrl, QString(), 7, 31, 316, 100, cs::MultiSel},
                {-1, Ctl::Static, QStringLiteral("Top:"), 7, 140, 25, 8},
                {D::IdTop, Ctl::Edit, QString(), 35, 138, 60, 13},
                {-1, Ctl::Static, QStringLiteral("Base:"), 103, 140, 25, 8},
                {D::IdBase, Ctl::Edit, QString(), 131, 138, 60, 13},
                {-1, Ctl::Static, QStringLiteral("Step:"), 199, 140, 25, 8},
                {D::IdStep, Ctl::Edit, QString(), 227, 138, 60, 13},
                {D::IdWrap, Ctl::CheckBox, QStringLiteral("Wrapped (several lines per depth step)"), 7, 158, 170, 10},
                {D::IdReverse, Ctl::CheckBox, QStringLiteral("Bottom to top"), 185, 158, 120, 10},
                {-1, Ctl::Static, QStringLiteral("File:"), 7, 176, 25, 8},
                {D::IdFile, Ctl::Edit, QString(), 35, 174, 228, 13},
                {D::IdBrowse, Ctl::PushButton, QStringLiteral("Browse..."), 268, 173, 55, 14},
                {D::IdStatus, Ctl::Static, QString(), 7, 198, 316, 16, cs::NoPrefix},
                {D::IdExport, Ctl::PushButton, QStringLiteral("Export"), 205, 217, 55, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 268, 217, 55, 14},
            }};
}

// Gives 0 for text that does not parse as a number, so "abc" in the step field counts as 0.
// Options reads a step of 0 as the first chosen curve's spacing, and a top and base that are both
// 0 as the extent of the chosen curves.
double ReadNumber(const QString& text) {
    double v = 0;
    // Kept in a local because the string_view below only points into these bytes.
    const QByteArray bytes = text.toLatin1();
    return kv::parseWholeNumber(std::string_view(bytes.constData(), std::size_t(bytes.size())), v) ? v : 0;
}

} // namespace

// Holds a reference to the exporter, which must outlive the window. Its curves have to be loaded
// before the window opens, since onInitDialog reads them once to build the list.
CLasExportDlg::CLasExportDlg(CLasCurveExport& exporter, QWidget* parent)
    : Dialog(exportTemplate(), parent), m_export(exporter) {}

bool CLasExportDlg::onInitDialog() {
    Dialog::onInitDialog();
    insertColumn(IdCurves, ColId, QStringLiteral("Curve"), 120);
    insertColumn(IdCurves, ColUnits, QStringLiteral("Units"), 70);
    insertColumn(IdCurves, ColSamples, QStringLiteral("Samples"), 70, 1);
    insertColumn(IdCurves, ColTop, QStringLiteral("Top"), 80, 1);
    insertColumn(IdCurves, ColBase, QStringLiteral("Base"), 80, 1);
    for (const CLasCurveExport::Curve& c : m_export.Curves()) {
        const int row = addString(IdCurves, c.id);
        setSubItemText(IdCurves, row, ColUnits, c.units);
        setSubItemText(IdCurves, row, ColSamples, QString::number(c.samples));
        // A curve without samples has no depths, so top and base stay blank instead of showing the
        // 0 of the struct's defaults.
        setSubItemText(IdCurves, row, ColTop, c.samples ? kv::shortestNumberText(c.top) : QString());
        setSubItemText(IdCurves, row, ColBase, c.samples ? kv::shortestNumberText(c.base) : QString());
        // Curves without samples start unselected and so stay out of the first default grid,
        // though the user can still select them.
        setSel(IdCurves, row, c.samples > 0);
    }
    // Must follow the loop, because the defaults are worked out from the rows selected there.
    FillGrid();
    setItemText(IdStatus, m_export.Curves().empty() ? QStringLiteral("The well has no curves.") : QString());
    return true;
}

// Asks the exporter for the grid of the selected curves and overwrites the three fields, including
// numbers the user has typed. Whoever changes the selection should therefore do so before editing
// the interval.
void CLasExportDlg::FillGrid() {
    QStringList ids;
    for (int row : selectedIndexes(IdCurves))
        ids << stringAt(IdCurves, row);
    double top = 0, base = 0, step = 0;
    m_export.DefaultGrid(ids, top, base, step);
    setItemText(IdTop, kv::shortestNumberText(top));
    setItemText(IdBase, kv::shortestNumberText(base));
    setItemText(IdStep, kv::shortestNumberText(step));
}

bool CLasExportDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdBrowse: {
            const QString path = kv::ui().saveFileName(QStringLiteral("Save LAS File"), itemText(IdFile),
                                                       QStringLiteral("LAS files (*.las) | *.las ||"));
            // Adds the extension only when it is absent in either case: "a.LAS" stays as it is,
            // "a" becomes "a.las" and "a.txt" becomes "a.txt.las". A cancelled choice leaves the
            // field alone.
            if (!path.isEmpty())
                setItemText(IdFile, path.endsWith(QLatin1String(".las"), Qt::CaseInsensitive) ? path
                                                                                              : path + QStringLiteral(".las"));
            return true;
        }
        case IdExport:
            OnExport();
            return true;
        // Swallowed here so that the base class does not get to handle it; exporting has its own
        // button ID and leaves the window open for another run.
        case kv::IdOk:
            return true;
        default:
            break;
        }
    }
    if (id == IdCurves && code == kv::Notify::SelChange) {
        FillGrid();
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CLasExportDlg::OnExport() {
    CLasCurveExport::Options options;
    // The order in which the rows come back becomes the column order of the file.
    for (int row : selectedIndexes(IdCurves))
        options.curves << stringAt(IdCurves, row);
    options.top = ReadNumber(itemText(IdTop));
    options.base = ReadNumber(itemText(IdBase));
    options.step = ReadNumber(itemText(IdStep));
    options.wrap = checkState(IdWrap) == 1;
    options.reverse = checkState(IdReverse) == 1;
    const QString path = itemText(IdFile).trimmed();
    if (path.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Please name the file to write."), kCaption, kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    // A factory set in m_makeProgress replaces the progress window, which lets a caller run the
    // export with a sink of its own.
    std::unique_ptr<kv::ProgressSink> sink =
        m_makeProgress ? m_makeProgress(kCaption) : std::make_unique<CProgressDlgSink>(this, kCaption);
    m_lastResult = m_export.Export(path, options, sink.get());
    // Destroys the sink before the message box opens, so progress display has ended by the time
    // the result is shown.
    sink.reset();
    setItemText(IdStatus, m_lastResult.message);
    kv::ui().messageBox(m_lastResult.message, kCaption,
                        kv::mb::Ok | (m_lastResult.ok ? kv::mb::IconInformation : kv::mb::IconError));
}
