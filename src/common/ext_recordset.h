#pragma once
// Base of every table class: dialect, key filter, ID assignment and the other
// hooks the table classes override, catalog mode and column text.
#include "common/dyna_recordset.h"

class CNumberText;

#include <QMap>
#include <QStringList>

class CExtRecordset : public CDynaRecordset {
public:
    // The dialect is read here, once ("Database Server" of "Data Transfer
    // Parameters", default "MICROSOFT JET").
    explicit CExtRecordset(CDynaDatabase* database);
    ~CExtRecordset() override;

    // Catalog result columns and filters (catalog mode).
    QString m_catQualifier, m_catOwner, m_catName, m_catType, m_catRemarks;
    QString m_catFilterQualifier, m_catFilterOwner, m_catFilterName, m_catFilterType;
    bool m_catalogMode = false;

    int m_classLevel = -1;
    QString m_dialect;
    // WHERE text selecting the current row by its key columns (BuildKeyFilter).
    QString m_keyFilter;
    QString m_dataVersion;       // data version of the archive being read
    QStringList m_columnNames;   // filled by some classes when reading an archive
    QString m_contextKey;        // the UWI of the archive delete clauses
    QString m_importUwi;         // import's well UWI
    QString m_importWellName;    // import's well name
    QString m_logId;             // log ID of the percent-fill delete clause
    bool m_symbolReplace = false;
    bool m_suppressAfterMove = false;
    bool m_annotationDelete = false;
    QMap<QString, QString> m_columnText; // column name -> text, archive rows by name
    // (m_fetchLongBinaries, m_filter and m_sort come from the platform recordset.)

    // Opens as a dynaset whenever the connection's m_useDynaset is set. False
    // without a connection; throws kv::DbError.
    bool Open(int openType = snapshot, const QString& sql = {}, unsigned options = none) override;
    // AddNew, then ResetUnboundMembers.
    void AddNew() override;
    bool Update() override;
    // SetFieldNull; for all fields (nullptr) ResetUnboundMembers follows.
    void SetFieldNull(const void* field, bool null = true) override;
    // A pending Edit becomes a pending AddNew with the current values.
    bool EditToAddNew();

    virtual QString GetFieldCaption(const QString& column) { (void)column; return {}; }
    virtual QString GetSubKeyText() { return {}; }
    virtual QString FormatExportLine() { return {}; }
    virtual QString GetKeyText() { return {}; }
    virtual QString GetNameText() { return {}; }
    virtual bool GetOptionFlag() { return false; }
    virtual bool AssignNewId() { return true; }
    virtual void OnAfterMove() {}
    // Moves by `rows` (0 re-reads); an empty recordset stays put and drops a
    // pending edit. OnAfterMove follows unless suppressed or off the rows.
    virtual void MoveRelative(long long rows);
    virtual void ResetUnboundMembers() {}
    virtual void ClearFields() {}
    // Default: the key filter becomes the current filter.
    virtual void BuildKeyFilter() { m_keyFilter = m_filter; }
    virtual int GetClassLevel() { return 1; }
    virtual bool IsNewRecord() { return true; }
    // Update with a pending edit; a database error is shown (warning box, empty
    // caption) and gives false. True also when no field changed.
    virtual bool SafeUpdate();

    // The archive data version (m_dataVersion) against `version` by `op`
    // ("=", "<", "<=", ">", ">="), and split into its four parts (archive_codec.h).
    bool CompareDataVersion(const QString& version, const QString& op) const;
    void ParseDataVersion(int& a, int& b, int& c, int& d) const;

    // Catalog mode: ResetCatalogColumns, set the m_catFilter... members, then
    // OpenCatalog walks the data source's tables.
    void ResetCatalogColumns();
    bool OpenCatalog(int openType = snapshot);

    // The column's current value as text (timestamps as MM/DD/YYYY, long
    // binaries empty), and its LAS 3.0 definition line (empty when null, a long
    // binary, or one of `leaveOut`).
    QString GetFieldValueText(int column);
    QString GetFieldLasFormat(int column, const QStringList* leaveOut = nullptr);

    // Key-filter terms: column = 'text' (quoted by the one quoting helper) and
    // column = number (formatted from the parsed value; NULL when not a number).
    static QString SqlTextTerm(const char* column, const QString& value);
    static QString SqlNumberTerm(const char* column, const QString& numberText);
    static QString SqlNumberTerm(const char* column, const CNumberText& value);

protected:
    // Catalog columns when catalog mode is on; table classes bind their own.
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// "Jun 05, 2004" -> "05-Jun-2004"; empty when there is no blank or no comma.
QString ToOracleDate(const QString& text);
