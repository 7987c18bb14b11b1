#pragma once
// A seeded well for the export tests: every table the exports read gets rows
// of the well, made from the table's own column description, with the values
// that have broken exports before (quotes, commas, colons, line breaks, RTF,
// "é", nulls, timestamps), and curves with nulls and 0.125 m samples.
#include "common/xy_binary.h"
#include "schema/table_def.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kvtest {

inline const QString kExportUwi = QStringLiteral("100/01-02-003-04W5/0");

// The text of a text column in row r (0 or 1). Keys and references get
// texts that depend only on the row, so parents and children match.
QString SeedText(int row);
QString SeedRtf();
double SeedNumber(int row);
QDateTime SeedTimestamp(int row);

// Inserts two rows of the well into every listed table (parents first, as the
// registry lists them) and returns the tables that refused them.
QStringList SeedWellTables(CDynaDatabase& db, const QString& uwi, const QStringList& tables);

// Inserts one row; columns not named stay null. Throws kv::DbError.
using RowValues = std::vector<std::pair<const char*, QVariant>>;
void InsertRow(CDynaDatabase& db, const QString& table, const RowValues& values);

// Inserts the interval and bed rows that lithology detail rows hang on,
// unless they are there already.
void EnsureBed(CDynaDatabase& db, const QString& uwi, const QString& log, const QString& top, const QString& base,
               const QString& rock, const QString& bedding);
// Inserts a lithology detail row (its UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH,
// MAJOR_ROCK_TYPE and BEDDING_TYPE among `values`) after its bed.
void InsertLithRow(CDynaDatabase& db, const QString& table, const RowValues& values);

// Adds a curve with the given samples and NULL_VALUE text.
void AddSeedCurve(CDynaDatabase& db, const QString& uwi, const QString& id, const QString& units,
                  const std::vector<std::pair<double, double>>& samples, const QString& nullValue,
                  const QString& remark = {});

} // namespace kvtest
