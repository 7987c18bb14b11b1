#pragma once
// A whole well as one comma-delimited LAS 3.0 file: version and well
// sections, a definition and a data section per exported table (the tables of
// the chosen categories, in name order, rows in the order they were stored)
// and the curves on a regular depth grid. The file reads back through the
// program's own LAS reader value by value.
#include "export/export_common.h"

#include <QStringList>

#include <utility>
#include <vector>

class CDynaDatabase;
class CDescribedSet;

namespace kv {
class ExportFile;
class ProgressSink;
} // namespace kv

class CWellLasExport {
public:
    CWellLasExport(CDynaDatabase* db, QString uwi);

    // The categories the user picked (names as CategoryNames gives them).
    QStringList m_categories;
    double m_top = 0;
    double m_base = 0;
    double m_step = 1.0;
    double m_null = -999.25;
    kv::ProgressSink* m_progress = nullptr;
    kv::exports::RowHook m_rowHook;

    // The most depth rows a log section may have: a finer step is refused.
    static constexpr long long kMaxRows = 10'000'000;
    // The refusal of a depth range and step that give more rows than that,
    // or empty when the rows are within it.
    static QString CheckRowCount(double top, double base, double step);

    // Writes the file, the curve rows streamed one by one; nothing reaches
    // `path` unless the whole file was written.
    kv::exports::ExportResult Export(const QString& path);

    // The 52 category names of the dialog's list.
    static QStringList CategoryNames();
    // The category of a table (any case), empty when it has none.
    static QString CategoryOfTable(const QString& table);
    // The tables a category exports.
    static QStringList TablesOfCategory(const QString& category);
    // "KV_WELL_CORE" -> "RIGSITE_CORE".
    static QString SectionName(const QString& table);
    // ";", ":", blanks, tabs, braces and bars (without `keepBrackets` also
    // "[", "]" and ".") become "_".
    static QString SanitizeLasMnemonic(const QString& text, bool keepBrackets);
    // A value as a field of a data line: line breaks and double quotes as
    // blanks, rich text as its plain text, a value holding a comma quoted.
    static QString LasFieldText(const QString& value);
    // A value of the well section: as above, and ":", "{", "}" and "|" as blanks.
    static QString LasHeaderValue(const QString& value);

private:
    // `version`: the version section written before it; `notReadBack` gets the
    // well values the lines do not give back as stored.
    bool WriteWellSection(kv::ExportFile& file, kv::exports::ExportResult& result,
                          const QString& version, QStringList* notReadBack);
    bool WriteTable(kv::ExportFile& file, CDescribedSet& rs, const QString& table);
    // `renamed` receives "<stored> as <written>" for each curve whose name a
    // LAS 3.0 mnemonic cannot hold as it is.
    // `offGrid`: the curves whose samples the grid does not give as stored ("GR 2 of 3").
    bool WriteLogSections(kv::ExportFile& file, QStringList* renamed, QStringList* offGrid);
    bool Cancelled(double fraction, const QString& text);

    CDynaDatabase* m_db;
    QString m_uwi;
    QString m_unit = QStringLiteral("M");
    bool m_cancelled = false;
    // Per table, the values written with blanks for what a LAS 3.0 line
    // cannot hold (line breaks, tabs, double quotes).
    std::vector<std::pair<QString, int>> m_valuesCleaned;
    void CountCleaned(const QString& table);
};
