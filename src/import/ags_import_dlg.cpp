/*
 * Lets the user pick a well list, asks before stored wells are overwritten, runs CAgsImport on the
 * list and shows the resulting text. OnFile stores the path that OnImport needs, and OnImport
 * hands over to ReadAllLines after its two checks. Whoever opens the dialog must set m_pDatabase
 * first, because ReadAllLines dereferences it without a test.
 */
#include "import/ags_import_dlg.h"

#include "import/ags_import.h"
#include "import/progress_dlg_sink.h"
#include "platform/interaction.h"

#include <QFileInfo>

namespace {

using kv::Ctl;
namespace cs = kv::cs;

kv::DialogTemplate agsTemplate() {
    using D = CImportAGSDataDlg;
    return {D::IDD,
            QStringLiteral("Import AGS data"),
            300,
            200,
            {
                {D::IdFile, Ctl::PushButton, QStringLiteral("File..."), 7, 7, 50, 14},
                {D::IdPath, Ctl::Static, QString(), 62, 10, 230, 8},
                {D::IdImport, Ctl::PushButton, QStringLiteral("Import"), 7, 26, 50, 14},
                {D::IdProgress, Ctl::Static, QString(), 62, 29, 230, 8},
                {-1, Ctl::Static, QStringLiteral("Problems during import"), 7, 46, 150, 8},
                {D::IdProblems, Ctl::Edit, QString(), 7, 56, 286, 115, cs::Multiline | cs::ReadOnly},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 243, 179, 50, 14},
            }};
}

} // namespace

CImportAGSDataDlg::CImportAGSDataDlg(QWidget* parent) : Dialog(agsTemplate(), parent) {}

// Binds just the problems box to its member. The path and progress texts are pushed with
// setItemText.
void CImportAGSDataDlg::doDataExchange(kv::DataExchange& dx) { dx.text(IdProblems, m_strProblems); }

bool CImportAGSDataDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdFile) {
        OnFile();
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdImport) {
        OnImport();
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CImportAGSDataDlg::OnFile() {
    const QString path = kv::ui().openFileName(QStringLiteral("Open Text File"), QString(),
                                               QStringLiteral("Text Files (*.txt) |*.txt|All Files (*.*)|*.*||"));
    if (path.isEmpty())
        return;
    // The report of an earlier import is dropped from both the member and the box, so it cannot be
    // read as belonging to the new file.
    m_strProblems.clear();
    setItemText(IdProblems, QString());
    m_strFilePath = path;
    m_strFileTitle = QFileInfo(path).fileName();
    setItemText(IdPath, path);
}

void CImportAGSDataDlg::OnImport() {
    if (kv::ui().messageBox(QStringLiteral("This will overwrite existing wells in the database, do you wish to continue?"),
                            QString(), kv::mb::YesNoCancel) != kv::IdYes)
        return;
    if (m_strFilePath.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Please choose a file to import"), QString(), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    setItemText(IdProgress, QStringLiteral("Reading file...."));
    ReadAllLines();
}

void CImportAGSDataDlg::ReadAllLines() {
    CAgsImport imp;
    imp.file = m_strFilePath;
    CColumnImportResult r;
    {
        CProgressDlgSink sink(this, QStringLiteral("Import AGS data"));
        // The inner block ends the sink's life before the texts below are updated and the closing
        // message appears.
        r = imp.Import(*m_pDatabase, &sink);
    }
    setItemText(IdProgress, QString());
    setItemText(IdPath, QString());
    // The path is forgotten after a refused import too, so another click on Import asks for a file
    // again.
    m_strFilePath.clear();
    m_strFileTitle.clear();
    m_strProblems = r.message; // "Imported with no errors." or what refused the list
    setItemText(IdProblems, m_strProblems);
    // A refused list gets no message box; its reason stands in the problems box.
    if (r.ok)
        kv::ui().messageBox(QStringLiteral("Import Finished"), QString(), kv::mb::Ok);
}
