#pragma once
// Work on the lithology tables outside the buffers: the integrity check of a
// well's geologist intervals, the list and deletion of a well's intervals of
// every log, the dip angles and TVD extents of bed contacts, and the deletion
// of an interval's interbed. Every value travels as a bound parameter.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class CDynaDatabase;

class CKelvaneDoc;

namespace kv::lithology {

// ---- integrity ----------------------------------------------------------------------

struct IntegrityResult {
    int errors = 0;
    bool ok = true;    // false: a database error (rolled back)
    QString dbError;   // the driver's text
    // Each offending interval as a user reads it: its depths, its rock types
    // and what it overlaps ("1675.00 – 1680.00 coal (overlaps 1674.00 – 1678.00)");
    // when fixing, each followed by the fills deleted with it, indented.
    QStringList rows;
    // The depths of the beds the fix deleted.
    std::vector<std::pair<double, double>> deleted;
};
// Walks the "GEOLOGIST" intervals of the well by top: an interval that is empty
// or starts above the base of the last good one is an error (deleted when fixing).
IntegrityResult CheckIntervals(CDynaDatabase* db, const QString& uwi, bool fix);
// "3 errors found." / "3 errors fixed."
QString IntegrityMessage(int errors, bool fix);
// The message followed by the offending intervals, one a line.
QString IntegrityReport(const IntegrityResult& r, bool fix);

// ---- intervals of every log ---------------------------------------------------------

struct LogIntervalRow {
    QString type; // LITH_LOG_ID
    QString top, base, sampleQuality, noData;
};
std::vector<LogIntervalRow> ListLogIntervals(CDynaDatabase* db, const QString& uwi);
// Deletes the rows one transaction each; stops at the first database error
// (its text in `error`). `deleted` tells which rows went.
int DeleteLogIntervals(CDynaDatabase* db, const QString& uwi, const std::vector<LogIntervalRow>& rows,
                       std::vector<bool>* deleted, QString* error);

// ---- bed contact angles -------------------------------------------------------------

struct BedContactRow {
    QString logId;
    QString rock, modifier, angle, top, base;
    QString encounter, departure; // the stored extents or the defaults
    QString covered;              // "top + encounter - base + departure"
};
// The defaults of empty extents: -300 and 300 (metric), -1500 and 1500.
double DefaultEncounterExtent(bool metric);
std::vector<BedContactRow> ListBedContacts(CDynaDatabase* db, const QString& uwi, bool metric);
// Parses an optional number: empty gives nullopt in `value` and true; text that
// is no number gives false.
bool ParseOptionalNumber(const QString& text, std::optional<double>* value);
enum class WriteResult { Unchanged, Written, NotANumber, DbError };
// Writes the angle and the two extents of one bed (its own log, top and base);
// texts equal to the row's write nothing.
WriteResult UpdateBedContact(CDynaDatabase* db, const QString& uwi, const BedContactRow& row,
                             const QString& angle, const QString& encounter,
                             const QString& departure, QString* error);
// The given values on every bed of one log whose base lies in from .. to.
WriteResult ApplyBedContactRange(CDynaDatabase* db, const QString& uwi, const QString& logId,
                                 const QString& from, const QString& to, const QString& angle,
                                 const QString& encounter, const QString& departure, int* changed,
                                 QString* error);

// ---- interbeds ---------------------------------------------------------------------------

// Deletes the interbed row of one interval of one log and clears the
// interval's "IB" in one transaction; false when there was no such row
// (nothing changed) or the database refused (`error` holds its text).
bool DeleteInterbed(CDynaDatabase* db, const QString& uwi, const QString& logId, double top,
                    double base, const QString& mainLithology, QString* error);

// After this program wrote a bed without an undo step (deleted it, or took
// its interbed): the undo steps of the open logs on that bed compare with
// what is stored now, and do not call it another user's change.
void NoteBedRewritten(const QString& uwi, const QString& logId, double top, double base,
                      CKelvaneDoc* doc = nullptr);

} // namespace kv::lithology
