#pragma once
// The column-mapping imports of core data: core plug analyses into
// KV_CORE_PLUG_DATA (group "1" of the well), and core photos into
// KV_CORE_ANALYSIS with one KV_CORE_ANALYSIS_SECTIONS row per rectangle of each
// core's graphic profile. A mapping ties a field caption to a data column
// ("Column n"); an import reads the whole file first and writes in one
// transaction, so a bad line or a cancel leaves the tables as they were.
#include "schema/replaced_rows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

// A line of a data file an import left out, or took without one of its
// values; `reason` says what was wrong and what became of the line.
struct CSkippedLine {
    int line = 0;
    QString reason;
};

// What an import came to; `message` is the closing text or the error.
struct CColumnImportResult {
    bool ok = false;
    bool cancelled = false;
    bool keptStoredRows = false; // No to replacing stored rows: nothing changed
    QString message;
    int rowsWritten = 0;
    std::vector<CSkippedLine> skipped; // in file order
    QStringList notes;                 // what the import did that the user should know

    void Skip(int line, const QString& reason) { skipped.push_back({line, reason}); }
    // Ends the message with the skipped lines, each with its number and reason.
    void ListSkipped();
};

// The text listing skipped lines ("Line n: reason" each); empty when none.
// A list longer than `most` ends with how many more there are.
QString SkippedLinesText(const std::vector<CSkippedLine>& skipped, int most = 500);

// The caption-to-column mapping the base dialog's field list shows.
class CFieldMapping {
public:
    std::vector<QString> captions;         // the field list, in order
    std::map<QString, QString> mapped;     // caption -> "Column n"

    void MapFieldToColumn(const QString& caption, const QString& column);
    void ClearAllMapping() { mapped.clear(); }
    // The caption mapped to "Column n", or empty.
    QString FieldForColumn(int n) const;
    bool IsMapped(const QString& caption) const { return mapped.count(caption) != 0; }
    bool Any() const { return !mapped.empty(); }
};

// Writes the mapped fields as key = column into `section` of the mapping file
// (keyOf gives a caption's key; an empty key is not written); false with
// "Home Directory is invalid!" or "No Mapping, File was not created".
bool SaveFieldMapping(const CFieldMapping& mapping, const QString& path, const char* section,
                      const std::function<QString(const QString&)>& keyOf, QString* error);
// Clears the mapping and maps each key's caption to the column the file names.
bool LoadFieldMapping(CFieldMapping& mapping, const QString& path, const char* section,
                      const std::vector<std::pair<QString, QString>>& keysAndCaptions, QString* error);

// Runs `work` in one transaction: commits when it returns true, rolls back
// when it returns false or throws a database error (whose text becomes the
// result's message); rowsWritten is 0 after a rollback. What it would remove
// or change of the rows of `scope` is measured first by a trial rolled back
// (so `work` runs twice and must start from `result` as it was), and asked
// about; No changes nothing and sets keptStoredRows.
bool InOneTransaction(CDynaDatabase& db, const kv::ReplaceScope& scope, CColumnImportResult& result,
                      const std::function<bool()>& work);

class CCorePlugImport {
public:
    struct Field {
        const char* caption;
        const char* key; // the column of KV_CORE_PLUG_DATA and the mapping-file key
        bool text;
    };
    static const std::vector<Field>& Fields();
    static constexpr const char* kSection = "Core Plug Data Mapping";

    QString dataFile;
    int delimiterCode = 2;
    CFieldMapping mapping;

    CCorePlugImport();
    // "Mandatory Field(s): Either Top, Base or Sample # Not Mapped", or empty.
    QString CheckMandatoryFields() const;
    bool SaveMapping(const QString& path, QString* error = nullptr) const;
    bool LoadMapping(const QString& path, QString* error = nullptr);

    // The record of one line: column key -> text (empty is null).
    using Record = std::map<QString, QString>;
    // Stores one field as the rules of its caption say.
    static void SetPlugField(Record& record, const QString& caption, const QString& field);
    static bool IsRowValid(const Record& record);
    // The records of one data line (quotes kept together); false with the
    // reason when a quote is not closed.
    bool ParseLine(const QString& line, Record& record, QString* error) const;

    CColumnImportResult Import(CDynaDatabase& db, const QString& uwi, kv::ProgressSink* progress = nullptr) const;
    // Replaces the well's plug group "1" by the rows, inside the caller's
    // transaction; progress runs from `progressFrom` to 1. False when cancelled
    // (the caller rolls back); throws kv::DbError.
    static bool WriteRecords(CDynaDatabase& db, const QString& uwi, std::vector<Record>& rows,
                             kv::ProgressSink* progress, double progressFrom, CColumnImportResult& result);
};

class CCorePhotoImport {
public:
    struct Field {
        const char* caption;
        const char* key;
    };
    static const std::vector<Field>& Fields();
    static constexpr const char* kSection = "Core Photo Data Mapping";

    QString dataFile;
    int delimiterCode = 2;
    QString group;
    QString orientation = QStringLiteral("90");
    // Each photograph takes the orientation that draws it upright ("0" when
    // taller than wide), `orientation` being the one for wide photographs.
    bool orientationByPicture = false;
    bool metric = true;
    // The unit of the sleeve lengths when the list's header names none (a
    // length unit: "m", "cm", "in"...); empty: metres in a metric well,
    // inches otherwise.
    QString sleeveUnit;
    CFieldMapping mapping;

    CCorePhotoImport();
    // "Mandatory Field(s) Not Mapped", or empty.
    QString CheckMandatoryFields() const;
    bool SaveMapping(const QString& path, QString* error = nullptr) const;
    bool LoadMapping(const QString& path, QString* error = nullptr);
    // A first line that names the columns: it holds words and no field of it
    // reads as a number (data lines give the top and sleeve as numbers).
    static bool IsHeaderLine(const QStringList& fields);
    // The core photo groups of the well. Throws kv::DbError.
    static QStringList GroupsOf(CDynaDatabase& db, const QString& uwi);

    CColumnImportResult Import(CDynaDatabase& db, const QString& uwi, kv::ProgressSink* progress = nullptr) const;
};
