/*
 * Shows and edits the files linked to depths of one log, and opens a linked file or its folder
 * through the desktop. The caller fills in the well, the log's link group and, where it has them,
 * a depth and a cross position; these drive the filter and are also written into new records. A
 * stored path and file name are joined and mapped to a local path before anything is looked up on
 * disk. Programs are turned away after the existence checks and before the desktop is asked to
 * open anything.
 */
#include "descriptions/links_dlg.h"

#include "app/kelvane_doc.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "forms/query_filter.h"
#include "platform/desktop_open.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "schema/graphics_sets.h"
#include "platform/sql_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kv;

namespace kv::descriptions {

QString JoinLinkPath(const QString& path, const QString& file) {
    // An empty path gives the bare file name, without a leading separator. Otherwise C:\logs and
    // a.pdf become C:\logs\a.pdf, and C:/logs/ is used as it stands.
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        return path + file;
    return path + QLatin1Char('\\') + file;
}

void SplitLinkPath(const QString& full, QString& path, QString& file) {
    // The later of the two kinds of separator wins, so mixed paths split properly: C:\logs/a.pdf
    // gives C:\logs/ and a.pdf. With neither present both searches return -1.
    const qsizetype cut = std::max(full.lastIndexOf(QLatin1Char('\\')), full.lastIndexOf(QLatin1Char('/')));
    file = cut >= 0 ? full.mid(cut + 1) : full;
    path = cut > 0 ? full.left(cut + 1) : full;
}

bool IsProgramFile(const QString& localPath) {
    static const QStringList kPrograms = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("msi"), QStringLiteral("vbs"),
        QStringLiteral("vbe"), QStringLiteral("js"),  QStringLiteral("jse"), QStringLiteral("wsf"),
        QStringLiteral("wsh"), QStringLiteral("ps1"), QStringLiteral("psm1"), QStringLiteral("hta"),
        QStringLiteral("lnk"), QStringLiteral("jar"), QStringLiteral("sh"),  QStringLiteral("bash"),
        QStringLiteral("csh"), QStringLiteral("ksh"), QStringLiteral("zsh"), QStringLiteral("py"),
        QStringLiteral("pl"),  QStringLiteral("rb"),  QStringLiteral("run"), QStringLiteral("bin"),
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("deb"), QStringLiteral("rpm")};
    // suffix() is what follows the last dot, so report.pdf.exe is judged by exe. The name is
    // tested first because that needs no access to the file.
    const QFileInfo info(localPath);
    if (kPrograms.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    QFile f(localPath);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    // The literal is split after \x7f because a hex escape takes in as many hex digits as follow,
    // and the E of ELF is one. Four bytes are enough for the longer of the two marks.
    return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}

} // namespace kv::descriptions

namespace {

DialogTemplate LinksTemplate() {
    using D = CLinksDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, QStringLiteral("Depth"), 4, 26, 50, 10});
    c.push_back({D::IdDepth, Ctl::Edit, {}, 58, 24, 60, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("File Name:"), 4, 42, 50, 10});
    c.push_back({D::IdFile, Ctl::Edit, {}, 58, 40, 180, 12});
    c.push_back({D::IdChoose, Ctl::PushButton, QStringLiteral("..."), 242, 39, 16, 14});
    c.push_back({-1, Ctl::Static, QStringLiteral("Path:"), 4, 58, 50, 10});
    c.push_back({D::IdPath, Ctl::Edit, {}, 58, 56, 200, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Remarks:"), 4, 74, 50, 10});
    c.push_back({D::IdRemark, Ctl::Edit, {}, 58, 72, 200, 30, cs::Multiline});
    c.push_back({D::IdOpenFile, Ctl::PushButton, QStringLiteral("Open File in Windows\u00ae..."), 4, 108, 90, 14});
    c.push_back({D::IdOpenFolder, Ctl::PushButton, QStringLiteral("Open Folder..."), 98, 108, 70, 14});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 208, 108, 50, 14});
    return {D::IDD, QStringLiteral("Links"), 264, 128, c};
}

} // namespace

CLinksDlg::CLinksDlg(QWidget* parent) : CRecordDialog(LinksTemplate(), parent), m_pSet(new CLinksSet) {}

CLinksDlg::~CLinksDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

CExtRecordset* CLinksDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CLinksDlg::OnGetNavRecordset() { return m_pSet; }

void CLinksDlg::BuildFilter() {
    CQueryFilter f;
    // A form opened for a new link does not select by the log's well, link group or depth, so it
    // does not start on one of the log's stored links.
    if (m_bNewLink) {
        f.Raw(QStringLiteral("UWI = ''"));
    } else {
        f.Text(QStringLiteral("UWI = "), m_strUwi).Text(QStringLiteral(" AND LOG_ID = "), m_strLogId);
        // The depth is a lower bound. With the sort on LINKDEPTH, links at 100, 250 and 300 and a
        // depth of 250 put the one at 250 first and leave the one at 300 reachable. Text that
        // cannot be used as a number refuses the query.
        if (!m_strDepth.isEmpty() && !f.Number(QStringLiteral(" AND LINKDEPTH >= "), m_strDepth, QStringLiteral("Depth")))
            RefuseQuery();
    }
    ApplyFilter(f);
}

void CLinksDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("LINKDEPTH"); }

// Well and link group come from the caller and are set on each new record, as the form has no
// controls for them. Depth and cross position are only defaults: they fill a field that is still
// null and leave a value already there alone.
bool CLinksDlg::PrepareNewRecord() {
    CLinksSet& s = *m_pSet;
    s.m_UWI = m_strUwi;
    s.SetFieldNull(&s.m_UWI, false);
    s.m_LOG_ID = m_strLogId;
    s.SetFieldNull(&s.m_LOG_ID, false);
    if (!m_strDepth.isEmpty() && s.m_LINKDEPTH.IsNull()) {
        s.m_LINKDEPTH.SetText(m_strDepth);
        s.SetFieldNull(&s.m_LINKDEPTH, false);
    }
    if (!m_strCross.isEmpty() && s.m_LINKXPOS.IsNull()) {
        s.m_LINKXPOS.SetText(m_strCross);
        s.SetFieldNull(&s.m_LINKXPOS, false);
    }
    return true;
}

void CLinksDlg::doDataExchange(DataExchange& dx) {
    CLinksSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdDepth, s.m_LINKDEPTH, &s);
    // The cross position takes no part in this exchange, having no control; it reaches the record
    // through PrepareNewRecord or onInitDialog.
    DDV_MandatoryField(&dx, s.m_LINKDEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdFile, s.m_LINK_FILE, &s);
    DDV_MandatoryField(&dx, s.m_LINK_FILE, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdPath, s.m_LINK_PATH, &s);
    DDV_MandatoryField(&dx, s.m_LINK_PATH, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdRemark, s.m_LINK_REMARK, &s);
}

bool CLinksDlg::onInitDialog() {
    // One of the two must be set, as the next line reads the document when no database was given.
    if (!m_pDoc && !m_pDatabase)
        return false;
    m_pSet->setConnection(m_pDatabase ? m_pDatabase : m_pDoc->GetDatabase());
    m_arrMandatoryIDs = {IdDepth, IdFile, IdPath};
    m_pSet->ClearFields();
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // Done after the base class has started the form, so that its handling of the record cannot
    // overwrite these values. The updateData call below then brings them into the controls.
    if (m_bNewLink && !m_strDepth.isEmpty()) {
        m_pSet->m_LINKDEPTH.SetText(m_strDepth);
        m_pSet->SetFieldNull(&m_pSet->m_LINKDEPTH, false);
        if (!m_strCross.isEmpty()) {
            m_pSet->m_LINKXPOS.SetText(m_strCross);
            m_pSet->SetFieldNull(&m_pSet->m_LINKXPOS, false);
        }
    }
    updateData(false);
    enableItem(ID_RECORD_ADD, false);
    return true;
}

void CLinksDlg::OnChooseFile() {
    const QString chosen =
        ui().openFileName(QStringLiteral("Select File to Link to"), QString(), QStringLiteral("All files (*.*) |*.*||"));
    if (chosen.isEmpty())
        return;
    // Reads in what has been typed first; without this, the write back to the controls below would
    // lose an unsaved depth or remark.
    updateData(true);
    descriptions::SplitLinkPath(chosen, m_pSet->m_LINK_PATH, m_pSet->m_LINK_FILE);
    m_pSet->SetFieldNull(&m_pSet->m_LINK_PATH, false);
    m_pSet->SetFieldNull(&m_pSet->m_LINK_FILE, false);
    updateData(false);
}

void CLinksDlg::FailedToLoad(const QString& reason) {
    const QString text = QStringLiteral("Failed to load program: ") + reason;
    TaskModalMessageBox(this, text, QStringLiteral("File Error"), mb::Ok);
    ui().statusText(text);
}

void CLinksDlg::OnOpenFile() {
    // The path and file as they stand in the controls are used, saved or not.
    updateData(true);
    const QString local = mapStoredPath(descriptions::JoinLinkPath(m_pSet->m_LINK_PATH, m_pSet->m_LINK_FILE));
    const QFileInfo info(local);
    // The folder is tested before the file so that the message can tell a missing folder from a
    // missing file.
    if (local.isEmpty() || !info.dir().exists()) {
        FailedToLoad(QStringLiteral(" ERROR_PATH_NOT_FOUND"));
        return;
    }
    if (!info.exists()) {
        FailedToLoad(QStringLiteral(" ERROR_FILE_NOT_FOUND"));
        return;
    }
    // Tested on the mapped local path, the same one that is opened below, and ahead of both ways
    // of opening it.
    if (descriptions::IsProgramFile(local)) {
        TaskModalMessageBox(this,
                            QStringLiteral("This link names a program or script. Only documents can be opened "
                                           "from a link."),
                            QStringLiteral("File Error"), mb::Ok | mb::IconError);
        return;
    }
    // No program for the type: the desktop's own chooser of programs.
    if (!openWithDesktop(local) && !openWithChooser(local))
        TaskModalMessageBox(this, QStringLiteral("Failed to open the desktop's program chooser, path may be invalid"),
                            QStringLiteral("File Error"), mb::Ok);
}

void CLinksDlg::OnOpenFolder() {
    updateData(true);
    const QString local = mapStoredPath(m_pSet->m_LINK_PATH);
    // The tests run left to right, so the desktop is asked only for a folder that exists. All
    // three failures share one message.
    if (local.isEmpty() || !QFileInfo(local).isDir() || !openWithDesktop(local))
        TaskModalMessageBox(this, QStringLiteral("Failed to open containing folder, path may be invalid"),
                            QStringLiteral("File Error"), mb::Ok);
}

bool CLinksDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked) {
        switch (id) {
        case IdChoose:
            OnChooseFile();
            return true;
        case IdOpenFile:
            OnOpenFile();
            return true;
        case IdOpenFolder:
            OnOpenFolder();
            return true;
        default:
            break;
        }
    }
    return CRecordDialog::onCommand(id, code);
}
