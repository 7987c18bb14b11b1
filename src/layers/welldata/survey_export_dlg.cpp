/*
 * Lets the user pick a survey group and a separator, then writes that group's stored stations to a
 * text file. Opening the dialog fills a list with "ID - type" entries; the export button copies
 * the choices into members, cuts the ID back out of the entry, asks for a path and a confirmation,
 * builds the whole text in memory and only then writes it. The text builder needs no window and
 * reports a failed read by exception, which the dialog turns into a message. Database and well
 * come from the document where there is one, else from members the caller sets before the dialog
 * runs.
 */
#include "layers/welldata/survey_export_dlg.h"

#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/survey_sets.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The three radio buttons stand in the order of the format numbers 0, 1 and 2 that Separator and
// Extension work with, so moving one means renumbering there.
kv::DialogTemplate ExportTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    return {CDirSurveyExportDlg::IDD,
            QStringLiteral("Export Directional Surveys"),
            220,
            110,
            {
                {-1, Ctl::Static, QStringLiteral("Choose Survey Group"), 10, 8, 120, 10},
                {CDirSurveyExportDlg::IdSurvey, Ctl::ComboBox, {}, 10, 20, 200, 80, cs::Sort},
                {CDirSurveyExportDlg::IdComma, Ctl::RadioButton, QStringLiteral("&Comma Separated Values (*.CSV)"),
                 10, 40, 200, 10, cs::Group},
                {CDirSurveyExportDlg::IdTab, Ctl::RadioButton, QStringLiteral("&Tab Separated Values (*.TXT)"), 10,
                 52, 200, 10},
                {CDirSurveyExportDlg::IdSpace, Ctl::RadioButton, QStringLiteral("&Space Separated Values (*.TXT)"),
                 10, 64, 200, 10},
                {CDirSurveyExportDlg::IdExport, Ctl::PushButton, QStringLiteral("&Export Survey"), 40, 88, 60, 14,
                 cs::Group | cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("E&xit"), 120, 88, 60, 14},
            }};
}

// Separator and extension of a format.
QString Separator(int format) {
    switch (format) {
    case 0: return QStringLiteral(",");
    case 1: return QStringLiteral("\t");
    default: return QStringLiteral(" ");
    }
}

// Tab and blank files share TXT; only format 0 differs.
QString Extension(int format) { return format == 0 ? QStringLiteral("CSV") : QStringLiteral("TXT"); }

// asprintf ignores the user's locale, so the decimal mark stays a point and cannot clash with the
// comma separator. A stored 7 is written as 7.00.
QString Fixed2(const CNumberText& n) { return QString::asprintf("%.2f", n.GetValue(0.0)); }

} // namespace

QByteArray BuildSurveyExportText(CDynaDatabase* db, const QString& uwi, const QString& surveyId, int format,
                                 const QString& unitLetter) {
    const QString s = Separator(format);
    // Metres, else feet: the letter itself ("i") names no unit a reader knows.
    const bool metric = unitLetter.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    // The unit letter decides labels only: the numbers go out as stored, without conversion. An
    // empty or unknown letter ends up as feet.
    const QString u = metric ? QStringLiteral("m") : QStringLiteral("ft");
    const QString dogLeg = metric ? QStringLiteral("deg/30m") : QStringLiteral("deg/100ft");
    QStringList lines;
    // The three header lines and the station lines below hold the same eight cells in the same
    // order; a new column has to be added to all four. The blank first cell of the third line
    // keeps its words under their columns.
    lines << QStringList{"DEPTH", "TVD", "HDEVI", "HAZI", "NDIST", "EDIST", "VTSECT", "DOGLEG"}.join(s);
    lines << QStringList{u, u, "deg", "deg", u, u, u, dogLeg}.join(s);
    lines << QStringList{" ", "Depth", "Deviation", "Azimuth", "Coord.", "Coord.", "Vertical Sec.", "Dog Leg"}.join(s);
    CDirSurveyPointSet points(db);
    points.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi) + QStringLiteral(" AND DIR_SURVEY_ID = ") +
                      kv::sqlQuote(surveyId);
    points.m_sort = QStringLiteral("MEASURED_DEPTH ASC");
    points.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    // A group without stations is no error: the text then consists of the three header lines.
    for (; !points.IsEOF(); points.MoveNext())
        lines << QStringList{Fixed2(points.m_MEASURED_DEPTH), Fixed2(points.m_TV_DEPTH),
                             Fixed2(points.m_DEVIATION_ANGLE), Fixed2(points.m_DEVIATION_AZIMUTH),
                             Fixed2(points.m_DEVIATION_N), Fixed2(points.m_DEVIATION_E),
                             Fixed2(points.m_VERTICAL_SECTION), Fixed2(points.m_DOG_LEG_SERVERITY)}
                     .join(s);
    points.Close();
    QString text;
    // Each line is ended, not just separated, so the text closes with a line break too.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text.toUtf8();
}

CDirSurveyExportDlg::CDirSurveyExportDlg(QWidget* parent) : kv::Dialog(ExportTemplate(), parent) {}

// The document's database wins when it has one; otherwise the member set by the caller serves.
CDynaDatabase* CDirSurveyExportDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

QString CDirSurveyExportDlg::Uwi() const { return m_pDoc ? m_pDoc->GetPrimaryUwi() : m_strUwi; }

// The first non-empty source wins: the member, the application's setting, then the set-up table.
// The last two are cut to one letter, so a stored text beginning with M in either case gives
// metric labels.
QString CDirSurveyExportDlg::UnitLetter() const {
    if (!m_strUnitLetter.isEmpty())
        return m_strUnitLetter;
    if (CKelvaneApp* app = theApp(); app && !app->m_strDatabaseUnits.isEmpty())
        return app->m_strDatabaseUnits.left(1);
    // A failed query is no reason to stop the export: the letter stays empty and the builder falls
    // back on feet.
    try {
        const auto rows = Database()->selectTexts(QStringLiteral("SELECT MEASURE_UNITS FROM KV_SYSTEM_SETUP"));
        if (!rows.empty() && !rows[0].isEmpty())
            return rows[0][0].left(1);
    } catch (const kv::DbError&) {
    }
    return {};
}

// m_nFormat counts the radio buttons from IdComma, with -1 for none pressed, which is its starting
// value.
void CDirSurveyExportDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdSurvey, m_strSurvey);
    dx.radio(IdComma, m_nFormat);
}

bool CDirSurveyExportDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    CDirSurveySet surveys(Database());
    try {
        surveys.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(Uwi());
        if (surveys.Open(CDynaRecordset::snapshot)) {
            // The master group is left out of the list. OnExportSurvey takes these entries apart
            // again, so the " - " between ID and type is a format both methods share.
            for (; !surveys.IsEOF(); surveys.MoveNext())
                if (surveys.m_ID != QLatin1String("SYSTEM"))
                    addString(IdSurvey, surveys.m_ID + QStringLiteral(" - ") + surveys.m_SURVEY_TYPE);
            surveys.Close();
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(this, e.text(), e.stateNativeOrigin(), kv::mb::Ok | kv::mb::IconError);
    }
    // Nothing is preselected, so the user has to choose a group before the export goes on.
    setCurSel(IdSurvey, -1);
    return true;
}

bool CDirSurveyExportDlg::onCommand(int id, kv::Notify code) {
    if (id == IdExport && code == kv::Notify::Clicked) {
        OnExportSurvey();
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

void CDirSurveyExportDlg::OnExportSurvey() {
    // Has to come first, as the checks below read the members and not the controls.
    if (!updateData(true))
        return;
    if (m_nFormat < 0) {
        TaskModalMessageBox(this, QStringLiteral("Please choose a format type for output file."),
                            QStringLiteral("No File Format Specified"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // The group ID is the text before " -": a text without it names no group.
    const int dash = m_strSurvey.indexOf(QLatin1String(" -"));
    if (m_strSurvey.isEmpty() || dash < 0) {
        TaskModalMessageBox(this, QStringLiteral("Please choose a Survey Group to export."),
                            QStringLiteral("No Survey Group Specified"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // For "A1 - Gyro" the mark is found at 2 and the ID is "A1".
    const QString surveyId = m_strSurvey.left(dash);
    const QString ext = Extension(m_nFormat);
    const QString path = kv::ui().saveFileName(
        QStringLiteral("Specify Survey Export File Name"), QStringLiteral("*.") + ext,
        QStringLiteral("Export Files (*.") + ext + QStringLiteral(");;All files (*)"));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    QString folder = info.absolutePath();
    // Only a root folder such as "C:/" already ends with a slash; other folders get one for the
    // message.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const int answer = TaskModalMessageBox(
        this,
        QStringLiteral("A file ") + info.completeBaseName() + QLatin1Char('.') + info.suffix() +
            QStringLiteral(" will be created in the ") + folder + QStringLiteral(" directory.") +
            QStringLiteral("\nDo you wish to proceed?"),
        QStringLiteral("System Information- Directional Survey Export"),
        kv::mb::YesNo | kv::mb::IconInformation);
    if (answer != kv::IdYes)
        return;
    QByteArray text;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor gives the cursor back on the early return in the catch as well as on
        // success.
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        try {
            text = BuildSurveyExportText(Database(), Uwi(), surveyId, m_nFormat, UnitLetter());
        } catch (const kv::DbError& e) {
            // Nothing is written: a half file would pass for the survey.
            TaskModalMessageBox(this, e.text(), e.stateNativeOrigin(), kv::mb::Ok | kv::mb::IconError);
            return;
        }
    }
    QString error;
    if (!kv::writeFileWhole(path, text, &error)) {
        TaskModalMessageBox(this, QStringLiteral("File ") + path + QStringLiteral(" cannot be opened") +
                                      (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                            QStringLiteral("Directional Survey Export Failed"), kv::mb::Ok);
        // A failed write closes the dialog as cancelled, while a failed read leaves it open for
        // another try.
        endDialog(kv::IdCancel);
        return;
    }
    TaskModalMessageBox(this, QStringLiteral("File ") + path + QStringLiteral(" created"),
                        QStringLiteral("Survey Export File Created"), kv::mb::Ok);
    endDialog(kv::IdOk);
}
