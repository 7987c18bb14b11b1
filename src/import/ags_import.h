#pragma once
// AGS well lists: one well per line, 33 tab-separated fields. Each line
// replaces the well row of its UWI and the log named after the well, whose
// configuration is copied from the template log "AGS TEMPLATE". The whole
// list is read and checked first and its wells written in one transaction: a
// line without a UWI or well name is left out, a number or date that cannot
// be read is left empty, each listed as "Error on well ..."; a database error
// or Cancel changes nothing.
#include "import/core_imports.h"

#include "platform/db_field_exchange.h"

#include <QString>
#include <QStringList>

#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

// One well of the list, its fields numbered from 1.
struct CAgsWell {
    int line = 0;
    QStringList fields; // 33 texts, missing ones empty
    kv::DbTimestamp spud{}, finalDrill{};
    QString Field(int n) const { return n >= 1 && n <= fields.size() ? fields[n - 1] : QString(); }
};

class CAgsImport {
public:
    static constexpr int kFieldCount = 33;
    static constexpr const char* kTemplate = "AGS TEMPLATE";
    // The fields that hold numbers (elevations and depths).
    static constexpr int kNumberFields[] = {12, 13, 28, 29, 30, 31};

    // A line holding "Well Name" anywhere is a header line.
    static bool IsHeaderLine(const QString& line);
    // The 33 fields of a line (the last runs to the end of the line).
    static QStringList SplitLine(const QString& line);
    // Reads and checks one well; false with the reason when its UWI or well
    // name is empty. A number that does not read wholly as one (commas
    // removed) or a date that is not MM/DD/YYYY is left empty and noted.
    static bool ParseLine(const QString& line, int lineNumber, CAgsWell& well, QString* error,
                          QStringList* notes = nullptr);

    QString file;
    CColumnImportResult Import(CDynaDatabase& db, kv::ProgressSink* progress = nullptr) const;
};
