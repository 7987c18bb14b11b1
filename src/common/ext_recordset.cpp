/*
 * Gives the table classes their common behaviour on top of the platform recordset, which does the
 * opening, moving and updating. Around those calls it runs hooks such as ResetUnboundMembers() and
 * OnAfterMove(), which table classes override. In catalog mode the same object lists tables
 * instead: m_catalogMode makes DoFieldExchange() bind the catalog columns, so
 * ResetCatalogColumns() must come before OpenCatalog(). The remaining functions turn column values
 * and keys into display text, LAS definition lines and SQL terms.
 */
#include "common/ext_recordset.h"

#include "common/archive_codec.h"

#include "common/date_format.h"
#include "common/db_settings.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/rfx.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

CExtRecordset::CExtRecordset(CDynaDatabase* database)
    : CDynaRecordset(database), m_dialect(DatabaseServerSetting()) {}

CExtRecordset::~CExtRecordset() = default;

bool CExtRecordset::Open(int openType, const QString& sql, unsigned options) {
    CDynaDatabase* db = GetDatabase();
    if (!db)
        return false;
    if (db->m_useDynaset)
        openType = dynaset;
    return CDynaRecordset::Open(openType, sql, options);
}

void CExtRecordset::AddNew() {
    CDynaRecordset::AddNew();
    // Members outside the field exchange would otherwise carry the previous row's values into the
    // new one. The hook runs last, so what it sets stays.
    ResetUnboundMembers();
}

bool CExtRecordset::Update() {
    return CDynaRecordset::Update();
}

void CExtRecordset::SetFieldNull(const void* field, bool null) {
    CDynaRecordset::SetFieldNull(field, null);
    if (!field)
        ResetUnboundMembers();
}

bool CExtRecordset::EditToAddNew() {
    return editToAddNew();
}

void CExtRecordset::MoveRelative(long long rows) {
    if (IsBOF() && IsEOF()) {
        // Empty: stay, and drop a half-made row.
        CancelUpdate();
        return;
    }
    // The set has rows but stands before the first or after the last, so there is no current row
    // to read again; only a pending edit is dropped.
    if (rows == 0 && (IsBOF() || IsEOF())) {
        CancelUpdate();
    } else {
        Move(rows);
    }
    // Tested again because the move itself may have run off either end, and the hook may rely on a
    // current row.
    if (!m_suppressAfterMove && !IsBOF() && !IsEOF())
        OnAfterMove();
}

bool CExtRecordset::SafeUpdate() {
    // With no edit or add pending the result is false and no message appears, unlike a database
    // error.
    if (!IsEditing() && !IsAdding())
        return false;
    try {
        Update();
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return false;
    }
    return true;
}

void CExtRecordset::ResetCatalogColumns() {
    m_catQualifier.clear();
    m_catOwner.clear();
    m_catName.clear();
    m_catType.clear();
    m_catRemarks.clear();
    m_catFilterQualifier.clear();
    m_catFilterOwner.clear();
    m_catFilterName.clear();
    m_catFilterType.clear();
    // Nothing in this class switches the mode off again. The filters are cleared above as well, so
    // they must be set after this call.
    m_catalogMode = true;
}

bool CExtRecordset::OpenCatalog(int openType) {
    (void)openType; // catalog listings are read forward
    return openCatalog(m_catFilterQualifier, m_catFilterOwner, m_catFilterName, m_catFilterType);
}

void CExtRecordset::DoFieldExchange(CFieldExchange* pFX) {
    if (!m_catalogMode)
        return;
    // Names and order follow the result columns of ODBC's SQLTables.
    pFX->setFieldType(CFieldExchange::outputColumn);
    RFX_TextField(pFX, "table_qualifier", m_catQualifier);
    RFX_TextField(pFX, "table_owner", m_catOwner);
    RFX_TextField(pFX, "table_name", m_catName);
    RFX_TextField(pFX, "table_type", m_catType);
    RFX_TextField(pFX, "remarks", m_catRemarks);
}

static constexpr int kSqlNumeric = 2;
// ODBC has two codes for a timestamp, 11 from version 2 and 93 from version 3; the functions below
// accept both.
static constexpr int kSqlTimestamp = 11;
static constexpr int kSqlTypeTimestamp = 93;
static constexpr int kSqlLongVarbinary = -4;
static constexpr int kSqlVarbinary = -3;

QString CExtRecordset::GetFieldValueText(int column) {
    const kv::ColumnInfo info = columnInfo(column);
    if (info.sqlType == kSqlLongVarbinary || info.sqlType == kSqlVarbinary)
        return {};
    QString text = fieldValueText(column);
    if (text.isEmpty())
        return {};
    if (info.sqlType == kSqlTimestamp || info.sqlType == kSqlTypeTimestamp) {
        // The parse format expects slashes: "2004-06-05" becomes "2004/06/05" and then
        // "06/05/2004". Text that does not parse is returned with the slashes in it.
        text.replace(QLatin1Char('-'), QLatin1Char('/'));
        TIMESTAMP_STRUCT ts{};
        if (ParseDateTimeByName(text, ts, QStringLiteral("YYYY/MM/DD")))
            FormatDateTimeByName(ts, text, QStringLiteral("MM/DD/YYYY"));
    }
    return text;
}

QString CExtRecordset::GetFieldLasFormat(int column, const QStringList* leaveOut) {
    const kv::ColumnInfo info = columnInfo(column);
    if (info.sqlType == kSqlLongVarbinary || info.sqlType == kSqlVarbinary)
        return {};
    // Whether a column gets a line depends on the current row, so the recordset must stand on the
    // row being described.
    if (fieldValueText(column).isEmpty())
        return {};
    if (leaveOut && leaveOut->contains(info.name, Qt::CaseSensitive))
        return {};
    // A numeric column DEPT with caption Depth, precision 10 and scale 2 gives "DEPT. :Depth
    // {F10.2}". Types without a case below get no format part.
    QString line = info.name + QStringLiteral(". :") + GetFieldCaption(info.name);
    switch (info.sqlType) {
    case kSqlVarchar:
    case kSqlLongVarchar:
    case -9:  // wide varchar
    case -10: // wide long varchar
        line += QStringLiteral("   {S}");
        break;
    case kSqlTimestamp:
    case kSqlTypeTimestamp:
        line += QStringLiteral("   {MM/DD/YYYY H:M:S}");
        break;
    case kSqlNumeric:
        line += QStringLiteral("   {F%1.%2}").arg(info.precision).arg(info.scale);
        break;
    default:
        break;
    }
    return line + QLatin1Char('\n');
}

QString CExtRecordset::SqlTextTerm(const char* column, const QString& value) {
    // Only the value is quoted; the column name goes in as it is and must be a valid identifier.
    return QString::fromLatin1(column) + QStringLiteral(" = ") + kv::sqlQuote(value);
}

QString CExtRecordset::SqlNumberTerm(const char* column, const QString& numberText) {
    const std::optional<double> v = kv::parseNumber(numberText);
    return QString::fromLatin1(column) + QStringLiteral(" = ") +
           (v ? kv::sqlNumber(*v) : QStringLiteral("NULL"));
}

QString CExtRecordset::SqlNumberTerm(const char* column, const CNumberText& value) {
    return SqlNumberTerm(column, value.m_strText);
}

QString ToOracleDate(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {};
    // "Jun 05, 2004" splits at the blank into "Jun" and "05, 2004", then at the comma into day and
    // year. The parts are not checked: "June 5, 2004" gives "5-June-2004".
    const QString month = text.left(blank);
    const QString rest = text.mid(blank + 1);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const QString day = rest.left(comma);
    const QString year = rest.mid(comma + 1).trimmed();
    return day + QLatin1Char('-') + month + QLatin1Char('-') + year;
}

bool CExtRecordset::CompareDataVersion(const QString& version, const QString& op) const {
    // The kv:: prefix is needed because the member of the same name hides the free function.
    return kv::CompareDataVersion(m_dataVersion, version, op);
}

void CExtRecordset::ParseDataVersion(int& a, int& b, int& c, int& d) const {
    kv::ParseDataVersion(a, b, c, d, m_dataVersion);
}
