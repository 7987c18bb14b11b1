/*
 * Lets the user pick a data source and log in, then hands the open database connection to the
 * caller. The constructor and onInitDialog seed the fields from the profile, doDataExchange moves
 * values between controls and members, and the Connect button leads to OnConnect, which makes the
 * attempt. A failed attempt leaves the dialog open for another. Only a successful one fills m_db,
 * stores the choices for next time and ends the dialog with kConnected, after which the caller
 * collects the connection with TakeConnection.
 */
#include "common/connect_database_dlg.h"

#include "common/connect_errors.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "platform/appmessage.h"
#include "platform/interaction.h"
#include "platform/profile.h"

using kv::Ctl;
namespace cs = kv::cs;

namespace {

// Numbers of string table entries; connectMessage supplies built-in wording for them when the
// table has no text.
enum : unsigned {
    IDS_DB_MISSING_LOGIN = 1002,
    IDS_DB_CANCELLED = 1003,
    IDS_DB_CONNECT_FAILED = 1004,
};

// The string table wins. The default branch also serves IDS_DB_CONNECT_FAILED, so an unknown
// number reads as a failed connection.
QString connectMessage(unsigned id) {
    const QString text = LoadResString(id);
    if (!text.isEmpty())
        return text;
    switch (id) {
    case IDS_DB_MISSING_LOGIN:
        return QStringLiteral("DB: User ID or password missing.");
    case IDS_DB_CANCELLED:
        return QStringLiteral("DB: Operation cancelled by user.");
    default:
        return QStringLiteral("DB: Invalid user ID or password or system error. Please try again.");
    }
}

// OK only, no icon: the application shows it in the status bar.
void showMessage(unsigned id) {
    kv::appMessageBox(connectMessage(id), kv::mb::Ok);
}

// The numbers after each text are left, top, width and height. The hidden controls stay in the
// template because doDataExchange still refers to the backup box, and to the quick load box when
// m_bShowQuickLoad is set.
kv::DialogTemplate connectTemplate() {
    using E = CConnectDatabaseDlg;
    return {E::IDD,
            QStringLiteral("Connect Database"),
            179,
            // To below the buttons: the three controls under them are never shown.
            100,
            {
                {-1, Ctl::Static, QStringLiteral("Databases:"), 4, 4, 47, 9},
                {E::IDC_DATABASES, Ctl::ListBox, QString(), 4, 16, 172, 43, cs::Sort},
                {-1, Ctl::Static, QStringLiteral("User ID:"), 4, 68, 32, 9, cs::AlignRight},
                {E::IDC_USER_ID, Ctl::Edit, QString(), 40, 64, 64, 13},
                {-1, Ctl::Static, QStringLiteral("Password:"), 0, 84, 36, 8, cs::AlignRight},
                {E::IDC_PASSWORD, Ctl::Edit, QString(), 40, 80, 64, 12, cs::Password},
                {E::IDC_CONNECT, Ctl::PushButton, QStringLiteral("Connect"), 120, 64, 50, 14,
                 cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 120, 80, 50, 14},
                {E::IDC_CHANGE_PASSWORD, Ctl::PushButton, QStringLiteral("Change Password..."), 96,
                 107, 74, 14, cs::Hidden},
                {E::IDC_QUICK_LOAD, Ctl::CheckBox, QStringLiteral("Quick Dictionary Load"), 5, 100,
                 85, 10, cs::Hidden},
                {E::IDC_BACKUP, Ctl::CheckBox, QStringLiteral("Backup Database"), 5, 112, 85, 10,
                 cs::Hidden},
            }};
}

constexpr int kMaxPasswordChars = 128;
const QString kGeneral = QStringLiteral("General");
// The user ID of the last successful connection (never the password).
const QString kLastUserId = QStringLiteral("Last User ID");

} // namespace

CConnectDatabaseDlg::CConnectDatabaseDlg(QWidget* parent) : Dialog(connectTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#a"));
    // Read here, so that a caller that knows the user sets it over this.
    const QString last = kv::profile().readString(kGeneral, kLastUserId, QString()).trimmed();
    // Cut to the same 20 characters that doDataExchange allows for a user ID, so a longer profile
    // entry cannot exceed the field's limit.
    if (!last.isEmpty())
        m_strUserId = last.left(20);
}

CConnectDatabaseDlg::~CConnectDatabaseDlg() = default;

// Ownership passes to the caller. The result is null before a successful connection and on a
// second call.
std::unique_ptr<CDynaDatabase> CConnectDatabaseDlg::TakeConnection() {
    return std::move(m_db);
}

// OnConnect asks for a new object on each attempt, so no state of a failed one carries over.
std::unique_ptr<CDynaDatabase> CConnectDatabaseDlg::CreateDatabase() {
    return std::make_unique<CDynaDatabase>();
}

// Runs in both directions: updateData(true) brings the controls into the members,
// updateData(false) shows the members in the controls.
void CConnectDatabaseDlg::doDataExchange(kv::DataExchange& dx) {
    dx.listText(IDC_DATABASES, m_strSelected);
    dx.text(IDC_PASSWORD, m_strPassword);
    // Shared databases take longer passwords than the 20 characters of a user ID.
    dx.maxChars(m_strPassword, kMaxPasswordChars);
    dx.text(IDC_USER_ID, m_strUserId);
    dx.maxChars(m_strUserId, 20);
    // The check box is exchanged as an int, so the flag goes through a local; only the value 1
    // counts as checked.
    int backup = m_bBackup ? 1 : 0;
    dx.check(IDC_BACKUP, backup);
    m_bBackup = backup == 1;
    // Without the visible box the flag is left alone, so the false set in onInitDialog lasts until
    // OnConnect stores it as "n".
    if (m_bShowQuickLoad) {
        int quick = m_bQuickLoad ? 1 : 0;
        dx.check(IDC_QUICK_LOAD, quick);
        m_bQuickLoad = quick == 1;
    }
}

bool CConnectDatabaseDlg::onInitDialog() {
    CenterOnDesktop(this);
    resetContent(IDC_DATABASES);
    try {
        m_dataSource = std::make_unique<CDataSource>();
        // The name test ignores case by upper-casing a copy; the list receives the entry as it was
        // reported, because OnConnect later takes the source name and dialect from that text.
        QString entry;
        for (bool more = m_dataSource->GetFirstDataSource(entry); more;
             more = m_dataSource->GetNextDataSource(entry))
            if (entry.toUpper().contains(QLatin1String("KORVELAN")))
                addString(IDC_DATABASES, entry);
    } catch (const kv::DbError&) {
        // No driver manager answer: the list stays empty and nothing connects.
    }
    m_bQuickLoad = false;
    // A profile without this entry counts as "y", so backup is on by default; any value other than
    // "y" turns it off.
    m_bBackup = kv::profile().readString(kGeneral, QStringLiteral("Backup Database"),
                                         QStringLiteral("y")) == QLatin1String("y");
    const QString last =
        kv::profile().readString(kGeneral, QStringLiteral("Database Name"), QString());
    // The stored name is the whole list entry, as OnConnect wrote it, so it can be matched against
    // the list's texts. This must follow the filling of the list.
    if (!last.isEmpty())
        selectString(IDC_DATABASES, -1, last);
    // Covers a first run and a remembered source that is no longer there: the top entry is chosen,
    // provided the list has one.
    if (curSel(IDC_DATABASES) < 0 && count(IDC_DATABASES) > 0)
        setCurSel(IDC_DATABASES, 0);
    updateData(false);
    return true;
}

bool CConnectDatabaseDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        if (id == IDC_CONNECT) {
            // The click counts as handled whether or not the attempt succeeds; OnConnect itself
            // decides if the dialog ends.
            OnConnect();
            return true;
        }
        if (id == IDC_CHANGE_PASSWORD)
            return true;
    }
    return Dialog::onCommand(id, code);
}

void CConnectDatabaseDlg::OnConnect() {
    // Fetches what was typed; without it the checks below would see the values of the previous
    // exchange.
    updateData(true);
    // An empty password is refused only for sources that need one. The order matters: the source
    // is asked about its password only once an entry is known to be selected.
    if (m_strSelected.isEmpty() || m_strUserId.isEmpty() ||
        (m_strPassword.isEmpty() && DataSourceNeedsPassword(m_strSelected))) {
        showMessage(IDS_DB_MISSING_LOGIN);
        return;
    }
    if (!m_strSelected.contains(QLatin1Char('(')))
        return;
    m_strDataSourceName = DataSourceNameFromEntry(m_strSelected);
    m_strDialect = DialectFromDataSourceEntry(m_strSelected);

    // The attempt lives in a local until it succeeds, so each early return below destroys it and
    // leaves m_db untouched.
    std::unique_ptr<CDynaDatabase> db = CreateDatabase();
    db->m_useDynaset = DynasetSettingFor(m_strDialect);
    const bool cursorLib = CursorLibSettingFor(m_strDialect);
    // The limit, in seconds, governs the connecting itself and therefore has to be set before
    // Open.
    db->SetLoginTimeout(30);
    bool opened = false;
    try {
        opened = db->Open(m_strDataSourceName, m_strUserId, m_strPassword, cursorLib);
    } catch (const kv::DbError& e) {
        // A refused password is said in the dialog, which stays open for the
        // next try with the password field emptied.
        if (IsPasswordRefusal(e)) {
            kv::ui().messageBox(QStringLiteral("The data source %1 did not accept the password of the user ID "
                                               "%2. Type the password again.")
                                    .arg(m_strDataSourceName, m_strUserId),
                                QStringLiteral("Connect"), kv::mb::Ok | kv::mb::IconError);
            // The member is cleared along with the control, so the refused password is not kept
            // while the dialog waits for the next one.
            m_strPassword.clear();
            setItemText(IDC_PASSWORD, QString());
            if (QWidget* field = item(IDC_PASSWORD))
                field->setFocus();
            return;
        }
        // The string table's text first, then what the driver said and its state.
        kv::appMessageBox(connectMessage(IDS_DB_CONNECT_FAILED) + QLatin1Char(' ') +
                              ConnectFailureText(e, m_strPassword),
                          kv::mb::Ok);
        return;
    } catch (const std::exception& e) {
        kv::appMessageBox(connectMessage(IDS_DB_CONNECT_FAILED) + QLatin1Char(' ') +
                              WithoutSecret(QString::fromUtf8(e.what()), m_strPassword),
                          kv::mb::Ok);
        return;
    }
    // Open can also return false without throwing; that is reported as a cancelled operation, and
    // the dialog stays open.
    if (!opened) {
        showMessage(IDS_DB_CANCELLED);
        return;
    }
    // The connection is stored before endDialog, so it is ready for TakeConnection when the caller
    // resumes. The profile is written only from here on, so a failed login never replaces the
    // remembered source or user ID.
    m_db = std::move(db);
    kv::profile().writeString(kGeneral, QStringLiteral("Database Name"), m_strSelected);
    kv::profile().writeString(kGeneral, kLastUserId, m_strUserId);
    kv::profile().writeString(kGeneral, QStringLiteral("Quick Dictionary Load"),
                              m_bQuickLoad ? QStringLiteral("y") : QStringLiteral("n"));
    endDialog(kConnected);
}
