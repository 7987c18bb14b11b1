/*
 * Exports logs, wells or a whole database into one archive and imports such an archive again. An
 * export first turns the request into section plans, checks access and size limits, and only then
 * reads the rows table by table into blocks. An import parses the file, checks access and log
 * names, prepares every section, and then applies them all in one transaction that may be rolled
 * back and repeated after the user was asked. Linked files are written after the commit. Both
 * directions collect their outcome in a report, which ReportLines turns into text.
 */
#include "transfer/transfer.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/progress_sink.h"
#include "import/replacing_imports.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/archive_layout.h"
#include "schema/replaced_rows.h"
#include "schema/uwi_tables.h"
#include "schema/well_access_policies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace kv::transfer {

using namespace kv::archive;
using kv::ReplaceScope;
using kv::ReplacedRow;

namespace {

// A part of the whole: progress of one step reported within its share.
class RangeSink final : public ProgressSink {
public:
    // `inner` may be null and is not owned; it has to outlive this sink.
    explicit RangeSink(ProgressSink* inner) : inner_(inner) {}
    void setRange(double from, double to, const QString& prefix) {
        from_ = from;
        to_ = to;
        prefix_ = prefix;
    }
    // Maps a step's own 0 to 1 onto its share of the whole: in a share from 0.5 to 0.75 a fraction
    // of 0.5 is passed on as 0.625. Clamping keeps a step that overshoots out of its neighbour's
    // share. The return value of the caller's sink goes back unchanged, false meaning stop;
    // without a caller's sink the work goes on.
    bool progress(double fraction, const QString& text) override {
        if (!inner_)
            return true;
        const double f = from_ + (to_ - from_) * std::clamp(fraction, 0.0, 1.0);
        // An empty text stays empty instead of turning into a bare prefix.
        return inner_->progress(f, text.isEmpty() ? QString() : prefix_ + text);
    }
    bool cancelled() const override { return inner_ && inner_->cancelled(); }

private:
    ProgressSink* inner_;
    double from_ = 0, to_ = 1;
    QString prefix_;
};

// A request that names no dialect gets the Jet one, in exports and imports alike.
QString Dialect(const QString& given) {
    return given.isEmpty() ? QString::fromLatin1(kDialectJet) : given;
}

// Puts a table name into the form the connected engine expects; the statements below build their
// FROM clauses with it.
QString Name(CDynaDatabase& db, const char* name) { return kv::sqlName(QString::fromLatin1(name), db.engine()); }

// Tables of a log's layout and the column that names the log.
const char* LogColumn(const QString& table) {
    // The keys are in upper case because the lookup raises the given name. A null result is the
    // test for "not a table of a log's layout", used in planning and in CarriedByWell, and the
    // import gets this function as its `logColumn`.
    static const std::map<QString, const char*> columns = {
        {"KV_PROJECT", "ID"},         {"KV_LOG_CONFIGURATION", "PRJ_ID"}, {"KV_LOG_TRACK", "PRJ_ID"},
        {"KV_LOG_LAYER", "PRJ_ID"},   {"KV_LAYER_DISPLAY", "PRJ_ID"},     {"KV_PERCENT_FILL", "LOG_ID"},
    };
    const auto it = columns.find(table.toUpper());
    return it == columns.end() ? nullptr : it->second;
}

// The dictionaries: in a well's section only what users added (their symbols
// with their metafiles, choices and references); whole in a database's.
QString UserEntriesFilter(const QString& table) {
    const QString t = table.toUpper();
    if (t == QLatin1String("KV_SYMBOL"))
        return QStringLiteral("SYMBOL_TYPE = 'user-defined'");
    // A generic user-symbol category keeps its choice row without UD: it
    // travels with its user-defined symbol.
    if (t == QLatin1String("KV_CHOICE_LIST"))
        return QStringLiteral("(UD = 'y' OR EXISTS (SELECT 1 FROM KV_SYMBOL S WHERE S.SYMBOL_TYPE = 'user-defined' AND "
                              "S.SHORT_FORM = KV_CHOICE_LIST.SHORT_FORM AND S.CATEGORY = KV_CHOICE_LIST.CATEGORY))");
    if (t == QLatin1String("KV_SYMBOL_REFERENCE"))
        return QStringLiteral("EXISTS (SELECT 1 FROM KV_SYMBOL S WHERE S.SYMBOL_TYPE = 'user-defined' AND "
                              "S.SHORT_FORM = KV_SYMBOL_REFERENCE.SHORT_FORM AND S.CATEGORY = "
                              "KV_SYMBOL_REFERENCE.CATEGORY)");
    return {};
}
bool IsDictionary(const QString& table) {
    const QString t = table.toUpper();
    return t == QLatin1String("KV_SYMBOL") || t == QLatin1String("KV_CHOICE_LIST") ||
           t == QLatin1String("KV_SYMBOL_REFERENCE") || t == QLatin1String("KV_FAVORITES") ||
           t == QLatin1String("KV_GEOLOGY_DICTIONARY");
}

// Empty for a table that is not keyed by a well; PlanSteps leaves such a table out unless an
// earlier rule has taken it.
QString WellColumn(const QString& table) {
    for (const UwiColumn& u : UwiKeyedTables())
        if (u.table.compare(table, Qt::CaseInsensitive) == 0)
            return u.column;
    return {};
}

// One table block (or blocks) of a section: the set's filter and log.
struct Step {
    // Points at an entry of AllLayouts() and is not owned, so that list has to stay in place while
    // the plan is in use.
    const TableLayout* layout = nullptr;
    QString filter;
    QString logId;
};

// One section of the file before its rows are read. `section` has its UWI, logs and name first,
// PlanSteps then fills `steps`, and BuildExport stores the blocks in `section` at the end.
struct SectionPlan {
    ExpSection section;
    bool wholeDictionaries = false; // the section of no well in a database
    bool fillTypes = true;
    std::vector<Step> steps;
};

// Goes through the layouts in their given order, which becomes the order of the blocks in the
// file. Four rules are tried in turn, and the first that fits a table settles it: log layout,
// dictionary, fill types, keyed by well. A table that fits none is not exported. The logs and the
// UWI must be set in the section before the call.
void PlanSteps(SectionPlan& p) {
    const QString& uwi = p.section.uwi;
    for (const TableLayout& l : AllLayouts()) {
        // A log table gets one step per log, because the set is given a single log ID. With logs
        // L1 and L2, KV_LOG_TRACK makes two steps, filtered on PRJ_ID for L1 and then for L2; a
        // section without logs makes none.
        if (const char* logColumn = LogColumn(l.table)) {
            for (const QString& log : p.section.logs)
                p.steps.push_back({&l, QString::fromLatin1(logColumn) + QStringLiteral(" = ") + kv::sqlQuote(log), log});
            continue;
        }
        if (IsDictionary(l.table)) {
            if (p.wholeDictionaries)
                p.steps.push_back({&l, QString(), QString()});
            else if (const QString f = UserEntriesFilter(l.table); !f.isEmpty())
                p.steps.push_back({&l, f, QString()});
            continue;
        }
        if (l.special == Special::FillTypes) {
            if (p.fillTypes)
                p.steps.push_back({&l, QString(), QString()}); // the well's fills, or every one without a well
            continue;
        }
        const QString column = WellColumn(l.table);
        // The section of no well has no UWI to filter by, so it gets no rows of the well tables.
        if (!column.isEmpty() && !uwi.isEmpty())
            p.steps.push_back({&l, column + QStringLiteral(" = ") + kv::sqlQuote(uwi), QString()});
    }
}

// Returns the first column only, so a query passed here should select the wanted value first.
QStringList Texts(CDynaDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    for (const QStringList& row : db.selectTexts(sql, params))
        out << row.value(0);
    return out;
}

// Adds up by table over steps and sections, since a table comes up once per log or well. The list
// is searched from the start and keeps the order in which tables first appeared, which is also the
// order of the report.
void AddRows(std::vector<TableRows>& tables, const QString& table, int rows) {
    for (TableRows& t : tables)
        if (t.table == table) {
            t.rows += rows;
            return;
        }
    tables.push_back({table, rows});
}

// A well as the user knows it: "W1 (Team Well)".
QString WellText(CDynaDatabase& db, const QString& uwi) {
    const auto rows = db.selectTexts(QStringLiteral("SELECT WELL_NAME FROM ") + Name(db, "KV_WELL") +
                                         QStringLiteral(" WHERE UWI = ?"),
                                     {uwi});
    const QString name = rows.empty() ? QString() : rows.front().value(0);
    // The name is dropped when it is empty or merely repeats the UWI.
    return name.isEmpty() || name == uwi ? uwi : uwi + QStringLiteral(" (") + name + QLatin1Char(')');
}

// A log named with a well it does not belong to.
QString NotTheWellsLog(const QString& log, const QString& uwi) {
    return QStringLiteral("The log \"%1\" is not a log of the well %2: a log is exported with its "
                          "own well. Name its "
                          "well, or leave the well out. No file was written.")
        .arg(log, uwi);
}

// The first log of the file whose name is a stored log of another well, in
// words naming both wells; empty when there is none. A section of no well
// carries the logs of no well: a stored log of a well is another's.
// A well the login may not open is not named: "another well".
QString ForeignLogError(CDynaDatabase& db, const ExpFile& file, const QString& userId) {
    const QString projects = Name(db, "KV_PROJECT");
    for (const ExpSection& s : file.sections) {
        for (const QString& log : s.logs) {
            // A log of a stored well, also one the server keeps from the login.
            auto rows = s.uwi.isEmpty()
                            ? db.selectTexts(QStringLiteral("SELECT PRIMARY_UWI FROM ") + projects +
                                                 QStringLiteral(" WHERE ID = ? AND PRIMARY_UWI IS NOT NULL"),
                                             {log})
                            : db.selectTexts(QStringLiteral("SELECT PRIMARY_UWI FROM ") + projects +
                                                 QStringLiteral(" WHERE ID = ? AND (PRIMARY_UWI IS NULL OR PRIMARY_UWI <> ?)"),
                                             {log, s.uwi});
            // A stored log may name a well that does not exist. Such a log counts as one of no
            // well, as it does in a database export, so it may be replaced by a section of no
            // well.
            if (s.uwi.isEmpty() && !rows.empty() && !kv::WellStored(db, rows.front().value(0)))
                rows.clear();
            if (rows.empty())
                continue;
            const QString owner = rows.front().value(0);
            // Without a user ID no access is checked and the owning well is named.
            const QString stored = owner.isEmpty() ? QStringLiteral("a log of no well")
                                   : !userId.isEmpty() && !kv::MayOpenWell(&db, userId, owner)
                                       ? QStringLiteral("a log of another well")
                                       : QStringLiteral("a log of the well ") + WellText(db, owner);
            const QString incoming =
                s.uwi.isEmpty() ? QStringLiteral("the log format \"%1\"").arg(log)
                                : QStringLiteral("the log \"%1\" of the well %2")
                                      .arg(log, s.wellName.isEmpty() || s.wellName == s.uwi
                                                    ? s.uwi
                                                    : s.uwi + QStringLiteral(" (") + s.wellName + QLatin1Char(')'));
            // The three texts go into one arg() call, which fills the places in a single pass;
            // with chained calls a "%2" inside a log name would be taken for a place to fill.
            return QStringLiteral("The file cannot be imported: it holds %1, and \"%2\" is %3 in this database. "
                                  "Log names are unique in a database: rename one of the two logs (Edit > Log...), "
                                  "then import again.")
                .arg(incoming, log, stored);
        }
    }
    return {};
}

// The wells and logs of the file the database holds, with every log of
// those wells (a well's rows may take its logs' with them).
ReplaceScope ScopeOf(CDynaDatabase& db, const ExpFile& file) {
    ReplaceScope scope;
    for (const ExpSection& s : file.sections) {
        if (!s.uwi.isEmpty() &&
            !db.selectTexts(QStringLiteral("SELECT UWI FROM ") + Name(db, "KV_WELL") + QStringLiteral(" WHERE UWI = ?"),
                            {s.uwi})
                 .empty()) {
            scope.wells << s.uwi;
            // All stored logs of the well are included, not just those in the file: a log the file
            // lacks may be removed with its well's rows and has to be counted then.
            scope.logs << Texts(db,
                                QStringLiteral("SELECT ID FROM ") + Name(db, "KV_PROJECT") +
                                    QStringLiteral(" WHERE PRIMARY_UWI = ?"),
                                {s.uwi});
        }
        for (const QString& log : s.logs)
            if (!db.selectTexts(QStringLiteral("SELECT ID FROM ") + Name(db, "KV_PROJECT") + QStringLiteral(" WHERE ID = ?"),
                                {log})
                     .empty())
                scope.logs << log;
    }
    // A stored log of the well that is also in the file was added by both queries.
    scope.logs.removeDuplicates();
    return scope;
}

} // namespace

// The order by UWI fixes the order of the sections in a database export.
std::vector<WellEntry> ListWells(CDynaDatabase& db) {
    std::vector<WellEntry> wells;
    for (const QStringList& row : db.selectTexts(QStringLiteral("SELECT UWI, WELL_NAME FROM ") + Name(db, "KV_WELL") +
                                                 QStringLiteral(" ORDER BY UWI")))
        wells.push_back({row.value(0), row.value(1)});
    return wells;
}

// Finds logs by PRIMARY_UWI, so a log of no well is not among them; the database export collects
// those with a query of its own.
QStringList ListLogs(CDynaDatabase& db, const QString& uwi) {
    return Texts(db,
                 QStringLiteral("SELECT ID FROM ") + Name(db, "KV_PROJECT") +
                     QStringLiteral(" WHERE PRIMARY_UWI = ? ORDER BY ID"),
                 {uwi});
}

// True just for the tables that reach the last rule of PlanSteps. The two must be changed
// together, or this answer no longer matches what a well's section holds.
bool CarriedByWell(const TableLayout& l) {
    return !LogColumn(l.table) && !IsDictionary(l.table) && l.special != Special::FillTypes &&
           !WellColumn(l.table).isEmpty();
}

// Works in three passes: make one plan per section, check each plan and derive its steps, then
// read the rows. Errors come back in report.error with `ok` still false, and `out` is written only
// at the end, so a failed or cancelled run leaves it as it was. DbErrors of the first two passes
// are caught here and become the report's error.
ExportReport BuildExport(CDynaDatabase& db, const ExportRequest& r, ProgressSink* progress, QByteArray* out) {
    ExportReport report;
    report.userId = r.userId;
    const QString dialect = Dialect(r.dialect);
    std::vector<SectionPlan> plans;
    // Keeps two cases apart: nullopt when no well row is found, an empty string when the well has
    // no name.
    auto wellName = [&](const QString& uwi) -> std::optional<QString> {
        const auto rows = db.selectTexts(QStringLiteral("SELECT WELL_NAME FROM ") + Name(db, "KV_WELL") +
                                             QStringLiteral(" WHERE UWI = ?"),
                                         {uwi});
        if (rows.empty())
            return std::nullopt;
        return rows.front().value(0);
    };
    try {
        switch (r.scope) {
        case Scope::Log: {
            report.scope = QStringLiteral("LOG");
            const auto log = db.selectTexts(QStringLiteral("SELECT PRIMARY_UWI FROM ") + Name(db, "KV_PROJECT") +
                                                QStringLiteral(" WHERE ID = ?"),
                                            {r.logId});
            // An empty ID, a log that is not found and a log whose well is hidden all get the same
            // answer, so the text does not reveal that a hidden log exists.
            if (r.logId.isEmpty() || log.empty() ||
                (!log.front().value(0).isEmpty() && kv::WellHiddenFrom(db, r.userId, log.front().value(0)))) {
                report.error = kv::NoSuchText("log", r.logId, r.userId);
                return report;
            }
            // A log travels with its own well: another well's rows under its
            // layout would be a log nobody made.
            if (!r.uwi.isEmpty() && r.uwi != log.front().value(0)) {
                report.error = NotTheWellsLog(r.logId, r.uwi);
                return report;
            }
            SectionPlan p;
            // Left empty for a log of no well. The loop over the plans then ends with "No well was
            // named for the export."
            p.section.uwi = log.front().value(0);
            p.section.logs = QStringList{r.logId};
            plans.push_back(std::move(p));
            break;
        }
        case Scope::Well: {
            report.scope = QStringLiteral("WELL");
            SectionPlan p;
            p.section.uwi = r.uwi;
            // A well request may name the well, a log, or both. With both, the log serves only as
            // a check; with a log alone, its well is exported. In either case the section gets all
            // logs of the well, not just the one named. With neither, the UWI stays empty and the
            // loop over the plans refuses the request.
            if (!r.uwi.isEmpty() && !r.logId.isEmpty()) {
                // The well and a log named: the log must be the well's, or
                // one of the two would go unused.
                const auto log =
                    db.selectTexts(QStringLiteral("SELECT PRIMARY_UWI FROM ") +
                                       Name(db, "KV_PROJECT") + QStringLiteral(" WHERE ID = ?"),
                                   {r.logId});
                const QString uwi = log.empty() ? QString() : log.front().value(0);
                if (log.empty() || (!uwi.isEmpty() && kv::WellHiddenFrom(db, r.userId, uwi))) {
                    report.error = kv::NoSuchText("log", r.logId, r.userId);
                    return report;
                }
                if (uwi != r.uwi) {
                    report.error = NotTheWellsLog(r.logId, r.uwi);
                    return report;
                }
            } else if (r.uwi.isEmpty() && !r.logId.isEmpty()) {
                // The well of the log named: a log whose well is kept from
                // the login is answered as one the database lacks.
                const auto log = db.selectTexts(QStringLiteral("SELECT PRIMARY_UWI FROM ") + Name(db, "KV_PROJECT") +
                                                    QStringLiteral(" WHERE ID = ?"),
                                                {r.logId});
                const QString uwi = log.empty() ? QString() : log.front().value(0);
                if (log.empty() || (!uwi.isEmpty() && (!wellName(uwi) || kv::WellHiddenFrom(db, r.userId, uwi)))) {
                    report.error = kv::NoSuchText("log", r.logId, r.userId);
                    return report;
                }
                p.section.uwi = uwi;
            }
            p.section.logs = ListLogs(db, p.section.uwi);
            plans.push_back(std::move(p));
            break;
        }
        case Scope::Database: {
            report.scope = QStringLiteral("DATABASE");
            // The section of no well is added first, so an import reads the whole dictionaries and
            // every fill type before the rows of the wells.
            SectionPlan global;
            global.wholeDictionaries = true;
            // The logs of no well; a log whose well the server keeps from
            // the login is that well's, and stays out with it.
            for (const QStringList& row :
                 db.selectTexts(QStringLiteral("SELECT ID, PRIMARY_UWI FROM ") + Name(db, "KV_PROJECT") +
                                QStringLiteral(" WHERE PRIMARY_UWI IS NULL OR PRIMARY_UWI NOT IN (SELECT UWI FROM ") +
                                Name(db, "KV_WELL") + QStringLiteral(") ORDER BY ID")))
                if (row.value(1).isEmpty() || !kv::WellStored(db, row.value(1)))
                    global.section.logs << row.value(0);
            plans.push_back(std::move(global));
            for (const WellEntry& w : ListWells(db)) {
                // In a database export a well without access is left out and noted, while a
                // request for a single well or log ends with an error.
                if (!r.userId.isEmpty() && !kv::MayOpenWell(&db, r.userId, w.uwi)) {
                    report.leftOut << w.uwi;
                    continue;
                }
                SectionPlan p;
                p.section.uwi = w.uwi;
                p.section.logs = ListLogs(db, w.uwi);
                p.fillTypes = false; // every fill type travels with the dictionaries
                plans.push_back(std::move(p));
            }
            break;
        }
        }
        // Runs for each plan before any row is read, so a refusal for one section costs no export
        // work.
        for (SectionPlan& p : plans) {
            if (p.section.uwi.isEmpty() && !p.wholeDictionaries) {
                report.error = QStringLiteral("No well was named for the export.");
                return report;
            }
            if (!p.section.uwi.isEmpty()) {
                // A well the server or the access list keeps from the login
                // is answered as a missing one.
                const std::optional<QString> name = wellName(p.section.uwi);
                // Even in a database export a well can be missing here, if it was deleted after
                // ListWells had read it. The test for hidden wells is not repeated there, because
                // access was checked when the plans were made.
                if (!name || (r.scope != Scope::Database && kv::WellHiddenFrom(db, r.userId, p.section.uwi))) {
                    report.error = kv::NoSuchText("well", p.section.uwi, r.userId);
                    return report;
                }
                // A well the login may not see is not read out of the database.
                if (r.scope != Scope::Database && !r.userId.isEmpty() &&
                    !kv::MayOpenWell(&db, r.userId, p.section.uwi)) {
                    report.error = kv::NoWellAccessText(&db, r.userId, p.section.uwi, QStringLiteral("Not exported")) +
                                   QStringLiteral(" No file was written.");
                    return report;
                }
                // The name and the steps are set only after the checks, and report.wells lists
                // just the sections that have a well.
                p.section.wellName = *name;
                report.wells << p.section.uwi;
            }
            PlanSteps(p);
        }
    } catch (const kv::DbError& e) {
        report.error = e.text();
        return report;
    }

    // The file counts wells and logs in 16 bits and a well's blocks in 32.
    if (plans.size() > 0xFFFF) {
        report.error = QStringLiteral("%1 wells do not fit in one file.").arg(plans.size());
        return report;
    }
    // The total must be known before the first row is read, as each step's share of the progress
    // is one part of it. The shares are equal whatever the size of the table: with 8 steps the
    // third runs from 2/8 to 3/8, that is from 0.25 to 0.375.
    size_t totalSteps = 0;
    for (const SectionPlan& p : plans) {
        totalSteps += p.steps.size();
        if (p.section.logs.size() > 0xFFFF) {
            report.error = QStringLiteral("Well %1 has more logs than one file holds.").arg(p.section.uwi);
            return report;
        }
    }
    RangeSink sink(progress);
    size_t done = 0;
    ExpFile file;
    file.dataVersion = CurrentDataVersion();
    file.scope = report.scope;
    // Local time in ISO form, taken once before the rows are read.
    file.written = QDateTime::currentDateTime().toString(Qt::ISODate);
    for (SectionPlan& p : plans) {
        // One writer per section: the steps append their blocks to it one after the other, and its
        // bytes become the section's blocks.
        ArchiveWriter blocks;
        for (const Step& step : p.steps) {
            const double from = double(done) / double(totalSteps ? totalSteps : 1);
            const double to = double(done + 1) / double(totalSteps ? totalSteps : 1);
            const QString where = p.section.uwi.isEmpty() ? step.layout->table
                                                          : p.section.uwi + QStringLiteral(", ") + step.layout->table;
            sink.setRange(from, to, where + QStringLiteral(": "));
            // Gives the caller a chance to stop between two tables; within a table ExportTable
            // gets the same sink.
            if (!sink.progress(0, QStringLiteral("Exporting..."))) {
                report.cancelled = true;
                report.error = QStringLiteral("The export was cancelled; no file was written.");
                return report;
            }
            // Each step uses a fresh set, so no filter or log carries over from the step before.
            // The layout's entry has to create a CDescribedSet, because filter, context, log and
            // dialect are set through that type.
            std::unique_ptr<CExtRecordset> rs = step.layout->entry->create(&db);
            auto* set = dynamic_cast<CDescribedSet*>(rs.get());
            set->m_filter = step.filter;
            set->m_contextKey = p.section.uwi;
            set->m_logId = step.logId;
            set->m_dialect = dialect;
            QString error;
            QStringList warnings;
            int rows = 0;
            if (!ExportTable(*set, blocks, {.insertMode = r.insertMode, .homeDir = r.homeDir, .progress = &sink}, &error,
                             &warnings, &rows)) {
                // ExportTable returns false for a cancel as well as for an error. Asking the sink
                // tells them apart, so that a cancel is not reported as a fault.
                if (sink.cancelled()) {
                    report.cancelled = true;
                    report.error = QStringLiteral("The export was cancelled; no file was written.");
                } else {
                    report.error = error;
                }
                return report;
            }
            // In a file of many wells a warning would be ambiguous without the UWI in front of it.
            for (const QString& w : warnings)
                report.warnings << (p.section.uwi.isEmpty() ? w : p.section.uwi + QStringLiteral(": ") + w);
            AddRows(report.tables, step.layout->table, rows);
            ++done;
        }
        // The blocks' length is stored as a 32-bit number, so 4294967295 bytes is the most one
        // section can hold.
        if (blocks.size() > qsizetype(0xFFFFFFFFu)) {
            report.error = QStringLiteral("The rows of well %1 do not fit in one file.").arg(p.section.uwi);
            return report;
        }
        // The blocks and the section are moved, not copied, as they can be large. The plan must
        // not be used after this.
        p.section.blocks = std::move(blocks.bytes());
        file.sections.push_back(std::move(p.section));
    }
    // With a null `out` the rows are still read and counted, but no file is put together and the
    // report gives 0 bytes.
    if (out)
        *out = WriteExpFile(file);
    report.bytes = out ? out->size() : 0;
    report.ok = true;
    return report;
}

// The path is touched only after the whole archive has been built in memory, so a refused, failed
// or cancelled export leaves a file already there as it is. When the writing fails, `ok` is taken
// back but the row counts stay in the report.
ExportReport ExportToFile(CDynaDatabase& db, const ExportRequest& request, const QString& path,
                          ProgressSink* progress) {
    QByteArray bytes;
    ExportReport report = BuildExport(db, request, progress, &bytes);
    if (!report.ok)
        return report;
    QString why;
    if (!kv::writeFileWhole(path, bytes, &why)) {
        report.ok = false;
        report.error = QStringLiteral("Failed to create %1: %2").arg(path, why);
    }
    return report;
}

// The order of the phases carries the promise "Nothing was changed": parsing, the access check,
// the log-name check and the preparation of all sections come before the transaction, and files
// are written only after the commit. A new check that can refuse the file belongs before
// WriteAfterAsking.
ImportReport ImportBytes(CDynaDatabase& db, QByteArrayView bytes, const ImportRequest& r, ProgressSink* progress) {
    ImportReport report;
    ExpFile file;
    try {
        file = ReadExpFile(bytes);
    } catch (const kv::ArchiveFormatError& e) {
        report.error = e.text();
        return report;
    }
    report.dataVersion = file.dataVersion;
    report.scope = file.scope;
    // Rows of a stored well the user may not see are not written; a new
    // well may come in, as a new log may be made.
    if (!r.userId.isEmpty()) {
        try {
            for (const ExpSection& s : file.sections) {
                // Three kinds of section pass: one of no well, one whose well is not stored yet,
                // and one whose well the user may open. The first section that does not pass
                // refuses the whole file, as a part of it is not imported.
                if (s.uwi.isEmpty() || !kv::WellStored(db, s.uwi) || kv::MayOpenWell(&db, r.userId, s.uwi))
                    continue;
                // In the words File > New has for a UWI it may not use: nothing says the well is there.
                report.error = (kv::WellHiddenFrom(db, r.userId, s.uwi)
                                    ? QStringLiteral("The file cannot be imported: the UWI of its well %1 cannot be "
                                                     "used in this database.")
                                          .arg(s.uwi)
                                    : kv::NoWellAccessText(&db, r.userId, s.uwi,
                                                           QStringLiteral("The file cannot be imported"))) +
                               QStringLiteral(" Nothing was changed.");
                return report;
            }
        } catch (const kv::DbError& e) {
            report.error = e.text() + QStringLiteral(" Nothing was changed.");
            return report;
        }
    }
    // Log names are unique only within one database: a file log named like a
    // stored log of another well would replace that log and its layout, or
    // hand it to the file's well. Renaming it here would also have to move
    // every row that names the log (annotation groups, links, fills), so the
    // file is refused and the user renames one log through the program.
    try {
        const QString error = ForeignLogError(db, file, r.userId);
        if (!error.isEmpty()) {
            report.error = error + QStringLiteral(" Nothing was changed.");
            return report;
        }
    } catch (const kv::DbError& e) {
        report.error = e.text() + QStringLiteral(" Nothing was changed.");
        return report;
    }
    // Declared before `imports`, which are given its address, so it is destroyed after them. The
    // same holds for `file`, whose sections provide the blocks.
    RangeSink sink(progress);
    std::vector<std::unique_ptr<ArchiveImport>> imports;
    for (const ExpSection& s : file.sections) {
        if (!s.uwi.isEmpty())
            report.wells << s.uwi;
        imports.push_back(std::make_unique<ArchiveImport>(db, s.blocks,
                                                          ImportOptions{.dataVersion = file.dataVersion,
                                                                        .dialect = Dialect(r.dialect),
                                                                        .contextKey = s.uwi,
                                                                        .homeDir = r.homeDir,
                                                                        .databaseName = r.databaseName,
                                                                        .progress = &sink,
                                                                        .logs = s.logs,
                                                                        .logColumn = LogColumn}));
        // Every block of every section checked, and every question asked,
        // before anything changes.
        if (!imports.back()->prepare()) {
            report.error = s.uwi.isEmpty() ? imports.back()->result().error
                                           : s.uwi + QStringLiteral(": ") + imports.back()->result().error;
            return report;
        }
    }
    // The rows of all sections together; applyAll uses them to size each section's share of the
    // progress.
    qsizetype total = 0;
    for (const auto& i : imports)
        total += i->rowCount();
    // Puts the report into its failed state. An error of the rollback itself is swallowed so that
    // the first cause stays visible, and the table counts are dropped because they would describe
    // rows that are no longer there. A cancel takes precedence over the error text passed in. The
    // returned report is a copy, but the outer one has been changed as well, which applyAll relies
    // on.
    auto fail = [&](const QString& error) {
        try {
            if (db.inTransaction())
                db.rollback();
        } catch (const kv::DbError&) {
        }
        report.cancelled = sink.cancelled();
        report.error = report.cancelled ? QStringLiteral("The import was cancelled; nothing was changed.")
                                        : error + QStringLiteral(" Nothing was changed.");
        report.tables.clear();
        return report;
    };
    // Every section read in the open transaction, its progress within [from, to].
    auto applyAll = [&](double from, double to, const QString& doing) -> bool {
        qsizetype done = 0;
        for (size_t i = 0; i < imports.size(); ++i) {
            const qsizetype rows = imports[i]->rowCount();
            const QString& uwi = file.sections[i].uwi;
            // Shares follow the row counts, not the number of sections: with sections of 100 and
            // 300 rows the first covers 0 to 0.25 and the second 0.25 to 1. The replacement of 0
            // by 1 avoids dividing by zero when the file has no rows.
            const double a = double(done) / double(total ? total : 1), b = double(done + rows) / double(total ? total : 1);
            sink.setRange(from + (to - from) * a, from + (to - from) * b,
                          doing + (uwi.isEmpty() ? QString() : uwi + QStringLiteral(": ")));
            if (!imports[i]->apply()) {
                // The result of fail is not needed here: the message is already in `report`, and
                // false tells WriteAfterAsking that the write did not succeed.
                fail(uwi.isEmpty() ? imports[i]->result().error : uwi + QStringLiteral(": ") + imports[i]->result().error);
                return false;
            }
            done += rows;
        }
        return true;
    };
    // Read in one transaction. What the file would remove or change of what
    // the database holds is measured on the database (every table, cascades
    // and all): when it is anything, the read is rolled back, the rows are
    // named and asked about, and on Yes the file is read again, measured
    // again, so that a row stored meanwhile is asked about before it goes.
    try {
        const ReplaceScope scope = ScopeOf(db, file);
        QString error;
        bool kept = false;
        std::vector<ReplacedRow> replaced;
        const bool written = kv::WriteAfterAsking(
            db, scope,
            [&] {
                // The callback can run a second time after the user has agreed. Each import is
                // therefore set back first, or the second reading would go on from the state the
                // first one left.
                for (auto& i : imports)
                    i->restart();
                return applyAll(0, 1, QString());
            },
            &error, &kept, {}, {}, &replaced);
        // The user chose to keep the stored rows. This is tested before `written`, because it is a
        // decision and not a failure, and callers can tell it by keptStoredRows.
        if (kept) {
            report.keptStoredRows = true;
            report.error = QStringLiteral("Not imported: the rows the database holds were kept. Nothing was changed.");
            return report;
        }
        // An empty `error` returns the report as it stands, which keeps the text applyAll has
        // stored through fail. Calling fail again with the empty string would replace that text.
        if (!written)
            return error.isEmpty() ? report : fail(error);
        // The conditional picks which of the two counters is raised: rows that are gone, or rows
        // that are still there with other values.
        for (const ReplacedRow& row : replaced)
            ++(row.removed ? report.storedRowsRemoved : report.storedRowsChanged);
    } catch (const kv::DbError& e) {
        return fail(e.text());
    }
    // Files after the commit; then every section's counts together.
    for (auto& i : imports) {
        // A rolled-back import thus leaves no symbol or linked files behind. What goes wrong here
        // can no longer undo the rows.
        i->writeFiles();
        ImportResult& res = i->result();
        for (const ImportTableReport& t : res.tables) {
            // Merges the sections by table: with 12 rows added to KV_LOG_TRACK for one well and 5
            // for the next, the report shows 17. A table seen for the first time is taken over
            // whole.
            auto it = std::find_if(report.tables.begin(), report.tables.end(),
                                   [&](const ImportTableReport& x) { return x.table == t.table; });
            if (it == report.tables.end()) {
                report.tables.push_back(t);
                continue;
            }
            it->inserted += t.inserted;
            it->updated += t.updated;
            it->changed += t.changed;
            it->deleted += t.deleted;
            it->skipped += t.skipped;
            it->repairedDates += t.repairedDates;
            it->passedOver += t.passedOver;
            // There is one reason per table, so the last section that gives one decides the text.
            if (!t.passedOverWhy.isEmpty())
                it->passedOverWhy = t.passedOverWhy;
        }
        report.warnings << res.warnings;
        report.symbolErrors << res.symbolErrors;
        report.filesWritten << res.filesWritten;
    }
    report.home = kv::archive::HomeFolder(r.homeDir);
    report.ok = true;
    return report;
}

// Reads the whole file into memory and leaves all checks of its contents to ImportBytes.
ImportReport ImportFromFile(CDynaDatabase& db, const QString& path, const ImportRequest& request,
                            ProgressSink* progress) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ImportReport report;
        report.error = QStringLiteral("Failed to open ") + path;
        return report;
    }
    const QByteArray bytes = f.readAll();
    // readAll has no error result, so fewer bytes than the file's size are the sign of a failed
    // read. An empty file passes this test, as 0 < 0 is false, and is left to ReadExpFile.
    if (bytes.size() < f.size()) {
        ImportReport report;
        report.error = QStringLiteral("File ") + path + QStringLiteral(" contains no data");
        return report;
    }
    return ImportBytes(db, bytes, request, progress);
}

void InstallTransferImport() {
    // Fits the import to the common form of the replacing imports: the detailed report is reduced
    // to three flags and one message, with the lines of ReportLines joined by line breaks. Symbol
    // files go to the folder beside the database, and no progress is shown.
    RegisterReplacingImport({QStringLiteral("Import Log / Well"), [](CDynaDatabase& db, const ReplacingImportRequest& r) {
                                 const ImportReport report = ImportFromFile(db, r.file, {.homeDir = DatabaseHome(db)}, nullptr);
                                 CColumnImportResult out;
                                 out.ok = report.ok;
                                 out.cancelled = report.cancelled;
                                 out.keptStoredRows = report.keptStoredRows;
                                 out.message = ReportLines(report).join(u'\n');
                                 return out;
                             }});
}

QString DatabaseHome(CDynaDatabase& db) {
    const QString file = db.embeddedFile();
    if (file.isEmpty())
        return {};
    const QDir folder = QFileInfo(file).absoluteDir();
    return folder.exists(QStringLiteral("symbol")) ? folder.absolutePath() : QString();
}

// A failed export gives just its error, without counts. Otherwise the summary comes first, then
// the wells left out, then the tables that had rows, and the warnings last.
QStringList ReportLines(const ExportReport& r) {
    QStringList lines;
    if (!r.ok) {
        lines << r.error;
        return lines;
    }
    int total = 0;
    for (const TableRows& t : r.tables)
        total += t.rows;
    lines << QStringLiteral("%1 rows of %2 written (%3 bytes).")
                 .arg(total)
                 .arg(r.wells.size() == 1 ? QStringLiteral("well ") + r.wells.front()
                                          : QStringLiteral("%1 wells").arg(r.wells.size()))
                 .arg(r.bytes);
    // How many, never which: their names are not this login's to read.
    if (!r.leftOut.isEmpty())
        lines << (r.leftOut.size() == 1
                      ? QStringLiteral("1 well left out, as you (%1) have no access to it.").arg(r.userId.toUpper())
                      : QStringLiteral("%1 wells left out, as you (%2) have no access to them.")
                            .arg(r.leftOut.size())
                            .arg(r.userId.toUpper()));
    for (const TableRows& t : r.tables)
        if (t.rows > 0)
            lines << QStringLiteral("%1: %2 %3").arg(t.table).arg(t.rows).arg(t.rows == 1 ? "row" : "rows");
    lines << r.warnings;
    return lines;
}

// The summary adds up all tables; the line after it compares the deleted rows with the stored rows
// that were really lost or changed. Then come the tables, the files, and the warnings and symbol
// errors. A failed import gives only its error.
QStringList ReportLines(const ImportReport& r) {
    QStringList lines;
    if (!r.ok) {
        lines << r.error;
        return lines;
    }
    int added = 0, updated = 0, changed = 0;
    long long deleted = 0;
    for (const ImportTableReport& t : r.tables) {
        added += t.inserted;
        updated += t.updated;
        changed += t.changed;
        deleted += t.deleted;
    }
    // An updated row the file holds as stored is matched, not changed: said apart.
    lines << (deleted == 1  ? QStringLiteral("1 stored row deleted, ")
              : deleted > 0 ? QStringLiteral("%1 stored rows deleted, ").arg(deleted)
                            : QString()) +
                 QStringLiteral("%1 rows added and %2 updated%5 (data version %3, %4).")
                     .arg(added)
                     .arg(updated)
                     .arg(r.dataVersion)
                     .arg(r.wells.size() == 1 ? QStringLiteral("well ") + r.wells.front()
                                              : QStringLiteral("%1 wells").arg(r.wells.size()))
                     .arg(updated > 0
                              ? QStringLiteral(", %1 of them with other values").arg(changed)
                              : QString());
    // The rows a file's delete clauses cleared come back from the file: said
    // how many of them are gone or changed, and that the others are as they were.
    const long long cameBack = std::max(0LL, deleted - r.storedRowsRemoved - r.storedRowsChanged);
    if (r.storedRowsRemoved + r.storedRowsChanged > 0)
        lines << QStringLiteral("Of the rows the database held: %1 removed (the file did not hold "
                                "them), %2 changed%3.")
                     .arg(r.storedRowsRemoved)
                     .arg(r.storedRowsChanged)
                     .arg(cameBack > 0
                              ? QStringLiteral("; the other %1 deleted came back as they were")
                                    .arg(cameBack)
                              : QString());
    else if (deleted > 0)
        lines << QStringLiteral("Of the rows the database held none was removed or changed: the %1 "
                                "deleted came back as "
                                "they were.")
                     .arg(deleted);
    for (const ImportTableReport& t : r.tables) {
        // A table whose blocks held nothing to do gets no line. Repaired dates are not part of
        // this sum; they are mentioned only on a line that is printed anyway.
        if (t.inserted + t.updated + t.deleted + t.skipped + t.passedOver == 0)
            continue;
        QStringList parts;
        // The added count is printed even when it is 0, so a line has at least one part; the other
        // parts appear only when they are not 0.
        parts << QStringLiteral("%1 added").arg(t.inserted);
        if (t.updated)
            parts << QStringLiteral("%1 updated").arg(t.updated);
        if (t.deleted)
            parts << QStringLiteral("%1 deleted").arg(t.deleted);
        if (t.skipped)
            parts << QStringLiteral("%1 skipped: present already").arg(t.skipped);
        if (t.passedOver)
            parts << QStringLiteral("%1 skipped: %2").arg(t.passedOver).arg(t.passedOverWhy);
        if (t.repairedDates)
            parts << QStringLiteral("%1 impossible dates cleared").arg(t.repairedDates);
        lines << t.table + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    // Names the folder as well, which ImportBytes took from HomeFolder and which may differ from
    // the one in the request.
    if (!r.filesWritten.isEmpty())
        lines << QStringLiteral("%1 symbol and linked files written into %2.").arg(r.filesWritten.size()).arg(r.home);
    lines << r.warnings;
    lines << r.symbolErrors;
    return lines;
}

} // namespace kv::transfer
