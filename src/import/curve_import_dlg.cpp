#include "import/curve_import_dlg.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/line_source.h"
#include "common/number_text.h"
#include "data/doc_services.h"
#include "import/column_import_dlgs.h"
#include "import/las_transfer_db.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/profile.h"
#include "schema/digital_curve_sets.h"

#include <vector>

namespace {

using kv::Ctl;
namespace cs = kv::cs;
constexpr unsigned kError = kv::mb::Ok | kv::mb::IconError;
const QString kAscii = QStringLiteral("ASCII Imports");

kv::DialogTemplate drSvTemplate() {
    using D = CDrSvImp;
    kv::DialogTemplate t{D::IDD, QStringLiteral("Directional Survey Import"), 520, 300, {}};
    auto& c = t.controls;
    c.push_back({D::IdChooseFile, Ctl::PushButton, QStringLiteral("Choose File..."), 7, 7, 60, 14});
    c.push_back({D::IdReload, Ctl::PushButton, QStringLiteral("Reload File"), 72, 7, 60, 14});
    c.push_back({D::IdEditFile, Ctl::PushButton, QStringLiteral("Edit File..."), 137, 7, 60, 14});
    c.push_back({D::IdDelimiter, Ctl::ComboBox, QString(), 205, 7, 70, 100});
    c.push_back({D::IdSurveyGroup, Ctl::PushButton, QStringLiteral("Survey Group..."), 285, 7, 60, 14});
    c.push_back({D::IdSurveyText, Ctl::Edit, QString(), 350, 7, 80, 14, cs::ReadOnly});
    c.push_back({D::IdExplain, Ctl::Static, QString(), 7, 26, 500, 16});
    c.push_back({-1, Ctl::Static, QStringLiteral("Choose Start Depth"), 7, 46, 100, 8});
    c.push_back({D::IdStartList, Ctl::ListBox, QString(), 7, 56, 120, 150});
    for (int k = 0; k < 10; ++k) {
        c.push_back({-1, Ctl::Static, QStringLiteral("Column %1").arg(k + 1), 132 + k * 38, 46, 36, 8});
        c.push_back({D::IdColumn1 + k, Ctl::ListBox, QString(), 132 + k * 38, 56, 36, 150});
    }
    c.push_back({D::IdDepthLabel, Ctl::Static, QStringLiteral("Measured Depth Column "), 7, 214, 90, 8});
    c.push_back({D::IdDepthColumn, Ctl::ComboBox, QString(), 100, 212, 40, 100, cs::DropList});
    c.push_back({D::IdDataLabel, Ctl::Static, QStringLiteral("Inclination Column "), 150, 214, 90, 8});
    c.push_back({D::IdDataColumn, Ctl::ComboBox, QString(), 243, 212, 40, 100, cs::DropList});
    c.push_back({D::IdAzimuthLabel, Ctl::Static, QStringLiteral("Azimuth Column "), 293, 214, 70, 8});
    c.push_back({D::IdAzimuthColumn, Ctl::ComboBox, QString(), 366, 212, 40, 100, cs::DropList});
    c.push_back({D::IdNewData, Ctl::CheckBox, QStringLiteral("with new data"), 7, 234, 80, 10, cs::Hidden});
    c.push_back({D::IdReplaceLabel, Ctl::Static, QStringLiteral("Replace entire curve"), 90, 235, 80, 8, cs::Hidden});
    c.push_back({D::IdCurveLabel, Ctl::Static, QStringLiteral("Importing data into curve:"), 7, 250, 100, 8, cs::Hidden});
    c.push_back({D::IdCurveName, Ctl::Static, QStringLiteral("curve name"), 110, 250, 150, 8, cs::Hidden});
    c.push_back({D::IdImport, Ctl::PushButton, QStringLiteral("IMPORT"), 360, 270, 60, 16});
    c.push_back({D::IdCalcTvd, Ctl::PushButton, QStringLiteral("Calculate TVD"), 290, 270, 60, 16});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 453, 270, 60, 16});
    return t;
}

bool DataChars(const QString& text) {
    for (QChar ch : text)
        if (!(ch.isDigit() || ch == u' ' || ch == u'-' || ch == u'.'))
            return false;
    return true;
}

} // namespace

CDrSvImp::CDrSvImp(QWidget* parent) : Dialog(drSvTemplate(), parent) {}

void CDrSvImp::CheckDatabase(CDynaDatabase* db, const QString& uwi) {
    m_pDatabase = db;
    m_strUwi = uwi;
    if (!db)
        kv::ui().messageBox(QStringLiteral("DataBase Error : Database is NULL"), QString(), kError);
}

void CDrSvImp::doDataExchange(kv::DataExchange& dx) { dx.text(IdSurveyText, m_strSurvey); }

void CDrSvImp::PrepareControls() {
    Dialog::onInitDialog();
    for (const char* d : {"space", "tab", "comma", "quote", "semicolon", "full colon"})
        addString(IdDelimiter, QString::fromLatin1(d));
    for (int id : {int(IdDepthColumn), int(IdDataColumn), int(IdAzimuthColumn)}) {
        for (int n = 1; n <= 10; ++n)
            addString(id, QString::number(n));
        addString(id, QString());
    }
    setCurSel(IdDelimiter, 0);
    m_strDelimiterName = QStringLiteral("NS");
    m_nImported = 0;
    for (int id : {int(IdImport), int(IdReload), int(IdEditFile), int(IdDepthColumn), int(IdDataColumn),
                   int(IdAzimuthColumn)})
        enableItem(id, false);
}

bool CDrSvImp::onInitDialog() {
    PrepareControls();
    RestoreChoices();
    return true;
}

void CDrSvImp::RestoreChoices() {
    const kv::IniFile& p = kv::profile();
    const QString section = m_nSurveyMode ? QStringLiteral("Dir Survey Imports") : kAscii;
    setCurSel(IdDepthColumn, p.readString(section, QStringLiteral("MD col"), QStringLiteral("0")).toInt());
    setCurSel(IdDataColumn,
              p.readString(section, m_nSurveyMode ? QStringLiteral("INC col") : QStringLiteral("Curve col"),
                           QStringLiteral("0"))
                  .toInt());
    if (m_nSurveyMode)
        setCurSel(IdAzimuthColumn, p.readString(section, QStringLiteral("AZ col"), QStringLiteral("0")).toInt());
    setCurSel(IdDelimiter, p.readString(section, QStringLiteral("delimiter"), QStringLiteral("0")).toInt());
}

bool CDrSvImp::onCommand(int id, kv::Notify code) {
    if (id == IdDelimiter && code == kv::Notify::SelChange) {
        ReadFile();
        return true;
    }
    if (id == IdDelimiter && code == kv::Notify::EditChange) {
        m_strDelimiterName = itemText(IdDelimiter);
        ReadFile();
        return true;
    }
    if (code != kv::Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdChooseFile:
        OnChooseFile();
        return true;
    case IdReload:
        ReadFile();
        return true;
    case IdEditFile:
        if (!OpenWithDesktop(m_strDataFile))
            kv::ui().messageBox(QStringLiteral("No program is installed to open %1.").arg(m_strDataFile),
                                QStringLiteral("System Information"), kError);
        return true;
    case IdImport:
        OnImport();
        return true;
    case IdSurveyGroup:
    case IdCalcTvd:
        kv::ui().messageBox(QStringLiteral("Directional survey import is not available yet."), QString(), kError);
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

void CDrSvImp::OnChooseFile() {
    const QString path = kv::ui().openFileName(
        QStringLiteral("Open Data File"), QString(),
        QStringLiteral("All Files (*.*) |*.*|ASCII files (*.asc) |*.asc|LAS files (*.las) |*.las|CSV files (*.csv) "
                       "|*.csv|Text files (*.txt) |*.txt||"));
    if (path.isEmpty())
        return;
    m_strDataFile = path;
    m_nImported = 0;
    for (int id : {int(IdImport), int(IdReload), int(IdEditFile), int(IdDepthColumn), int(IdDataColumn),
                   int(IdAzimuthColumn)})
        enableItem(id, true);
    ReadFile();
}

QString CDrSvImp::CollapseLine(const QString& line) { return line.simplified(); }

QString CDrSvImp::FieldOf(const QString& line, QChar delimiter, int n) {
    const QStringList parts = line.split(delimiter);
    if (n < 1 || n > parts.size())
        return QStringLiteral("FAIL");
    return parts[n - 1];
}

void CDrSvImp::ReadFile() {
    if (m_strDataFile.isEmpty())
        return;
    resetContent(IdStartList);
    for (int k = 0; k < 10; ++k)
        resetContent(IdColumn1 + k);
    if (m_strDelimiterName != u"NS" && !m_strDelimiterName.isEmpty()) {
        m_delimiter = m_strDelimiterName.front();
    } else {
        const int sel = std::max(curSel(IdDelimiter), 0);
        const QString name = stringAt(IdDelimiter, sel);
        if (name == u"space" || name == u"tab")
            m_delimiter = u' ';
        else if (name == u"comma")
            m_delimiter = u',';
        else if (name == u"quote")
            m_delimiter = u'"';
        else if (name == u"semicolon")
            m_delimiter = u';';
        else if (name == u"full colon")
            m_delimiter = u':';
    }
    m_strDelimiterName = QStringLiteral("NS");
    kv::LineSource in;
    if (!in.openFile(m_strDataFile)) {
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
        return;
    }
    std::string_view raw;
    while (in.lineNumber() < 201 && in.next(raw)) {
        const QString line = CollapseLine(kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size()))));
        if (line.isEmpty())
            break;
        if (count(IdStartList) < 200)
            addString(IdStartList, line);
        const QStringList parts = line.split(m_delimiter);
        for (int k = 0; k < 10 && k < parts.size() && !parts[k].isEmpty(); ++k)
            addString(IdColumn1 + k, parts[k]);
    }
    if (in.failed())
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
}

void CDrSvImp::OnImport() {
    kv::IniFile& p = kv::profile();
    const QString section = m_nSurveyMode ? QStringLiteral("Dir Survey Imports") : kAscii;
    p.writeString(section, QStringLiteral("MD col"), QString::number(curSel(IdDepthColumn)));
    p.writeString(section, m_nSurveyMode ? QStringLiteral("INC col") : QStringLiteral("Curve col"),
                  QString::number(curSel(IdDataColumn)));
    p.writeString(section, QStringLiteral("delimiter"), QString::number(curSel(IdDelimiter)));
    if (m_nSurveyMode) {
        kv::ui().messageBox(QStringLiteral("Directional survey import is not available yet."), QString(), kError);
        return;
    }
    const int start = curSel(IdStartList);
    if (start < 0) {
        kv::ui().messageBox(QStringLiteral("Please select a Start Depth."), QStringLiteral("System Information"),
                            kv::mb::Ok);
        return;
    }
    const int depthCol = itemText(IdDepthColumn).toInt();
    if (curSel(IdDataColumn) < 0 || itemText(IdDataColumn).isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Please select a Data Column."), QStringLiteral("System Message"), kError);
        return;
    }
    const int dataCol = itemText(IdDataColumn).toInt();
    if (depthCol == dataCol) {
        kv::ui().messageBox(QStringLiteral("Cannot select the same columns.\nPlease choose unique colums for each data set."),
                            QStringLiteral("System Information"), kv::mb::Ok);
        return;
    }
    ImportCurve(start, depthCol, dataCol);
}

void CDrSvImp::ImportCurve(int startLine, int depthColumn, int dataColumn) {
    if (depthColumn < 1 || count(IdColumn1 + depthColumn - 1) == 0) {
        kv::ui().messageBox(QStringLiteral("No information in the Depth Column. Cannot import."),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    if (dataColumn < 1 || count(IdColumn1 + dataColumn - 1) == 0) {
        kv::ui().messageBox(QStringLiteral("There is no data in Curve%1.  Cannot import").arg(dataColumn),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    kv::LineSource in;
    if (!in.openFile(m_strDataFile)) {
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
        return;
    }
    CXYBinary fresh;
    std::string_view raw;
    while (in.next(raw)) {
        if (in.lineNumber() - 1 < startLine)
            continue;
        const QString line = CollapseLine(kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size()))));
        if (line.isEmpty())
            continue;
        const QString d = FieldOf(line, m_delimiter, depthColumn), v = FieldOf(line, m_delimiter, dataColumn);
        if (d.isEmpty() || v.isEmpty() || !DataChars(d + u' ' + v))
            continue;
        double depth = 0, value = 0;
        if (!ParseDoubleText(d, depth) || !ParseDoubleText(v, value))
            continue;
        fresh.Append(depth, value);
    }
    // Depth order whichever way the file runs; of a repeated depth the first line stays.
    fresh = CDTLASODBCSource::SortedSamples(fresh);
    const bool replace = checkState(IdNewData) == 1;
    if (replace && kv::ui().messageBox(QStringLiteral("This will replace your existing curve data.\nDo you wish to continue?"),
                                       QStringLiteral("System Information"), kv::mb::YesNo) != kv::IdYes)
        return;
    const auto error = kv::RunInTransaction(*m_pDatabase, [&] {
        CDigitalCurveSet set(m_pDatabase);
        set.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUwi) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("ID", m_strCurveId);
        set.Open();
        CXYBinary stored;
        if (set.IsEOF()) {
            set.AddNew();
            set.m_UWI = m_strUwi;
            set.m_ID = m_strCurveId;
            set.m_UNITS = QStringLiteral("N/A");
            set.m_NULL_VALUE.SetText(QStringLiteral("0"));
        } else {
            stored.SetBytes(set.m_DIGITS);
            set.Edit();
            if (set.m_UNITS.isEmpty())
                set.m_UNITS = QStringLiteral("N/A");
        }
        const CXYBinary block = replace ? fresh : CDTLASODBCSource::MergeSamples(stored, fresh);
        set.m_DIGITS = block.GetBytes();
        set.Update();
        set.Close();
    });
    if (error)
        kv::ui().messageBox(error->text(), QStringLiteral("System Information"), kError);
    else
        m_nImported = 1;
    if (m_pDoc)
        m_pDoc->RefreshData(128);
    endDialog(IdImport);
}

bool CCurveImport::onInitDialog() {
    PrepareControls();
    m_strSurvey = QStringLiteral("NS");
    setWindowTitle(QStringLiteral("Choose data file..."));
    setItemText(IdExplain, QStringLiteral("Once the correct delimiter is selected,the data should fill separate curves, "
                                          "starting with the first. Then, from the drop-down lists, choose which curve "
                                          "you wish to import to your track."));
    setItemText(IdDataLabel, QStringLiteral("Data column"));
    for (int id : {int(IdAzimuthLabel), int(IdAzimuthColumn), int(IdSurveyGroup), int(IdSurveyText), int(IdCalcTvd)})
        showItem(id, false);
    for (int id : {int(IdNewData), int(IdCurveLabel), int(IdCurveName)})
        showItem(id, true);
    setItemText(IdCurveName, m_strCurveName);
    RestoreChoices();
    return false;
}
