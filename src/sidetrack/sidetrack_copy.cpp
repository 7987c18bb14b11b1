/*
 * Copies a well's upper hole into a new well and log with one INSERT ... SELECT per table, so rows
 * pass from parent to copy inside the database; only curve blocks are read out, trimmed and
 * written back. CheckSidetrack validates a request and yields the numeric depth, which
 * CopySidetrack takes as given. Copier then runs the well tables, the tables that depend on copied
 * rows, the curve trimming, the log layout and the log stage, in that order, and leaves a
 * cancelled run by exception. CopyWellSymbolFiles works on disk, outside the transaction, so it
 * belongs after a successful copy.
 */
#include "sidetrack/sidetrack_copy.h"

#include "common/dyna_database.h"
#include "common/number_parse.h"
#include "common/progress_sink.h"
#include "common/subfolder.h"
#include "common/xy_binary.h"
#include "platform/folder_file.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "schema/well_access_policies.h"
#include "schema/well_table_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace kv::sidetrack {

namespace {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The columns of every registered table, as its class binds them (never the
// row identity the DDL adds).
const QStringList& TableColumns(const QString& table) {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // references stay valid.
    static const QHash<QString, QStringList> columns = [] {
        QHash<QString, QStringList> out;
        for (const CTableClassEntry& e : AllTableClasses()) {
            const kv::TableDesc desc = e.create(nullptr)->DescribeTable();
            // Keys are upper case because callers pass names in whatever case the registry holds.
            // When two classes bind the same table, the first one in the registry supplies the
            // columns.
            QStringList& cols = out[desc.name.toUpper()];
            if (!cols.isEmpty())
                continue;
            for (const kv::ColumnDesc& c : desc.columns)
                cols << c.name;
        }
        return out;
    }();
    static const QStringList none;
    const auto it = columns.find(table.toUpper());
    return it == columns.end() ? none : *it;
}

// One INSERT INTO t (columns) SELECT ... FROM t src WHERE ..., its values
// bound in the order they appear.
class CopyStatement {
public:
    CopyStatement(CDynaDatabase& db, QString table) : db_(db), table_(std::move(table)) {}

    // The value of a column in the copy: a bound value, or an expression over
    // `src` with its own bound values.
    void set(const QString& column, const QVariant& value) { replaced_[column.toUpper()] = {QStringLiteral("?"), {value}}; }
    void setExpression(const QString& column, const QString& sql, const QVariantList& values) {
        replaced_[column.toUpper()] = {sql, values};
    }
    // Conditions are joined with AND. Each call must bring its values in the order of its own
    // question marks, because run() binds them in call order.
    void where(const QString& sql, const QVariantList& values = {}) {
        conditions_ << sql;
        whereValues_ += values;
    }
    // The prefix keeps a column tied to the row being copied, also inside a subquery that has
    // columns of the same name.
    QString col(const QString& column) const { return QStringLiteral("src.") + kv::sqlName(column, db_.engine()); }

    long long run() {
        const QStringList& columns = TableColumns(table_);
        QStringList names, select;
        QVariantList values;
        for (const QString& c : columns) {
            names << kv::sqlName(c, db_.engine());
            // A replacement for a column the table's class does not bind is never looked up here
            // and so has no effect.
            const auto it = replaced_.find(c.toUpper());
            if (it == replaced_.end()) {
                select << col(c);
            } else {
                select << it->sql;
                values += it->values;
            }
        }
        const QString name = kv::sqlName(table_, db_.engine());
        QString sql = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                      QStringLiteral(") SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + name +
                      QStringLiteral(" src");
        if (!conditions_.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions_.join(QStringLiteral(" AND "));
        // The select list stands before WHERE in the text, so its values are bound first. With UWI
        // replaced and filtered, the list is the new UWI, then the parent's.
        return db_.execute(sql, values + whereValues_);
    }

private:
    struct Replacement {
        QString sql;
        QVariantList values;
    };
    CDynaDatabase& db_;
    QString table_;
    QHash<QString, Replacement> replaced_;
    QStringList conditions_;
    QVariantList whereValues_;
};

// Thrown when the sink answers false and caught in CopySidetrack, so a cancel leaves nested loops
// without a flag to pass along. It is kept apart from kv::DbError because a cancel is a plain
// false to the caller, not an error.
struct Cancelled {};

// Does one copy and is then done with: the progress counters are not reset. It holds the request
// by reference, so the request must outlive it, and it neither begins nor ends a transaction.
class Copier {
public:
    Copier(CDynaDatabase& db, const SidetrackRequest& r, double depth, kv::ProgressSink* sink)
        : db_(db), r_(r), depth_(depth), sink_(sink) {}

    void run() {
        const QStringList present = db_.tableNames();
        auto has = [&](const QString& t) { return present.contains(t, Qt::CaseInsensitive); };

        // Well stage, in the registry's order (parents before children); the
        // tables whose rows depend on what another copied come last.
        std::vector<UwiColumn> well, after, logStage;
        for (const UwiColumn& t : UwiKeyedTables()) {
            const WellTableRule* rule = FindWellTableRule(t.table);
            if (!rule || !has(t.table))
                continue; // a table without a rule is a fault the tests catch
            if (rule->copy == WellCopy::LeftOut)
                continue;
            if (rule->copy == WellCopy::LogStage) {
                // A log stage table that is also part of the layout is copied there by log ID;
                // queuing it here as well would insert its rows twice.
                if (!layout().contains(t.table, Qt::CaseInsensitive))
                    logStage.push_back(t);
            }
            else if (SameText(t.table, QStringLiteral("KV_WELL_TEST_PERIOD")) ||
                     SameText(t.table, QStringLiteral("KV_CORE_ANALYSIS_SECTIONS")))
                after.push_back(t);
            else
                well.push_back(t);
        }
        // The extra 1 keeps the fraction below 1 while tables are still being copied: with 40
        // tables the last one reports 40/41.
        total_ = double(well.size() + after.size() + logStage.size() + layout().size() + 1);

        for (const UwiColumn& t : well)
            copyWellTable(t);
        for (const UwiColumn& t : after)
            copyWellTable(t);
        // Must follow the well tables, as it finds the curves by the new UWI and shortens the
        // copies, not the parent's curves.
        cutCurves();

        // Log stage: the open log under the new name, for the new well.
        for (const QString& t : layout()) {
            if (!has(t))
                continue;
            status(t);
            CopyStatement s(db_, t);
            // The project row carries the log's name in ID itself; the other layout tables refer
            // to it through a key column. PRIMARY_UWI is set whatever it held, so the new log
            // belongs to the new well.
            if (t == QLatin1String("KV_PROJECT")) {
                s.set(QStringLiteral("ID"), r_.newName);
                s.set(QStringLiteral("PRIMARY_UWI"), r_.newUwi);
                s.where(s.col(QStringLiteral("ID")) + QStringLiteral(" = ?"), {r_.openLogId});
            } else {
                const QString key = t == QLatin1String("KV_PERCENT_FILL") ? QStringLiteral("LOG_ID") : QStringLiteral("PRJ_ID");
                s.set(key, r_.newName);
                s.where(s.col(key) + QStringLiteral(" = ?"), {r_.openLogId});
                // A log can show layers of several wells. With parent W1 and new well W1-ST, a W1
                // layer moves to W1-ST, while a layer of W7 falls to the ELSE branch and keeps its
                // UWI.
                if (t == QLatin1String("KV_LOG_LAYER")) {
                    const QString u = s.col(QStringLiteral("UWI"));
                    s.setExpression(QStringLiteral("UWI"),
                                    QStringLiteral("CASE WHEN ") + u + QStringLiteral(" = ? THEN ? ELSE ") + u +
                                        QStringLiteral(" END"),
                                    {r_.parentUwi, r_.newUwi});
                }
            }
            s.run();
        }
        for (const UwiColumn& t : logStage)
            copyWellTable(t);
    }

private:
    // The open log's layout, copied under the new name.
    static const QStringList& layout() {
        static const QStringList tables = {QStringLiteral("KV_PROJECT"),           QStringLiteral("KV_PERCENT_FILL"),
                                           QStringLiteral("KV_LOG_CONFIGURATION"), QStringLiteral("KV_LOG_TRACK"),
                                           QStringLiteral("KV_LOG_LAYER"),         QStringLiteral("KV_LAYER_DISPLAY")};
        return tables;
    }

    // Called before a table's statement runs, so a cancel takes effect between tables and not
    // within one.
    void status(const QString& table) {
        ++done_;
        if (sink_ && !sink_->progress(done_ / total_, QStringLiteral("Copying ") + table + QStringLiteral("...")))
            throw Cancelled{};
    }

    // Relies on run() having queued only tables that have a rule, which is why the lookup is
    // dereferenced without a test.
    void copyWellTable(const UwiColumn& t) {
        const WellTableRule& rule = *FindWellTableRule(t.table);
        status(t.table);
        CopyStatement s(db_, t.table);
        s.set(t.column, r_.newUwi);
        s.where(s.col(t.column) + QStringLiteral(" = ?"), {r_.parentUwi});
        // Each depth column must pass on its own: at depth 950, an interval from 900 to 1000 with
        // both ends listed is left out whole, not shortened. A NULL depth fails the SQL comparison
        // too, so that row is not copied.
        for (const char* d : rule.depthColumns)
            s.where(s.col(QString::fromLatin1(d)) + QStringLiteral(" <= ?"), {depth_});
        const QString table = t.table.toUpper();
        if (table == QLatin1String("KV_WELL")) {
            s.set(QStringLiteral("WELL_NAME"), r_.newName);
        } else if (table == QLatin1String("KV_RTF_ANNOTATION")) {
            // A rich-text group named after the parent well follows the new well.
            const QString g = s.col(QStringLiteral("GROUP_ID"));
            s.setExpression(QStringLiteral("GROUP_ID"),
                            QStringLiteral("CASE WHEN ") + g + QStringLiteral(" = ? THEN ? ELSE ") + g + QStringLiteral(" END"),
                            {r_.parentUwi, r_.newUwi});
        } else if (table == QLatin1String("KV_ANNOTATION")) {
            // Unlike the rich-text groups above, the group is replaced in every copied row,
            // whatever it was.
            s.set(QStringLiteral("GROUP_ID"), r_.newUwi);
        } else if (table == QLatin1String("KV_WELL_TEST_PERIOD")) {
            // A period only with its test: a test below the depth stays behind.
            s.where(QStringLiteral("EXISTS (SELECT 1 FROM KV_WELL_FORMATION_TEST t WHERE t.UWI = ? AND t.RUN_NO = ") +
                        s.col(QStringLiteral("RUN_NO")) + QStringLiteral(" AND t.TEST_NO = ") + s.col(QStringLiteral("TEST_NO")) +
                        QStringLiteral(" AND (t.TEST_TYPE = ") + s.col(QStringLiteral("TEST_TYPE")) +
                        QStringLiteral(" OR (t.TEST_TYPE IS NULL AND ") + s.col(QStringLiteral("TEST_TYPE")) +
                        QStringLiteral(" IS NULL)))"),
                    {r_.newUwi});
        } else if (table == QLatin1String("KV_CORE_ANALYSIS_SECTIONS")) {
            s.where(QStringLiteral("EXISTS (SELECT 1 FROM KV_CORE_ANALYSIS a WHERE a.UWI = ? AND a.ID = ") +
                        s.col(QStringLiteral("CORE_ANALYSIS_ID")) + QStringLiteral(")"),
                    {r_.newUwi});
        } else if (table == QLatin1String("KV_LINKS")) {
            // Only the open log's links are taken, and they are pointed at the new log; links of
            // the parent's other logs stay where they are.
            s.set(QStringLiteral("LOG_ID"), r_.newName);
            s.where(s.col(QStringLiteral("LOG_ID")) + QStringLiteral(" = ?"), {r_.openLogId});
        }
        s.run();
    }

    // The copied curves keep their samples at or above the depth.
    void cutCurves() {
        if (!db_.tableExists(QStringLiteral("KV_DIGITAL_CURVE")))
            return;
        // Changed blocks are gathered first and written after the recordset is closed, so no
        // update runs while the curves are being read. Curves that lose no sample cost no memory
        // here and no update.
        struct Cut {
            QString id;
            QByteArray digits;
        };
        std::vector<Cut> cuts;
        CDigitalCurveSet curves(&db_);
        curves.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(r_.newUwi);
        curves.Open(CDynaRecordset::snapshot);
        while (!curves.IsEOF()) {
            // done_ is not advanced here, so the fraction stands still while the text names the
            // curve; the call still gives the user a chance to cancel.
            if (sink_ && !sink_->progress(done_ / total_, QStringLiteral("...extracting digits from curve ") + curves.m_ID))
                throw Cancelled{};
            QByteArray digits = curves.m_DIGITS;
            if (KeepSamplesAtOrAbove(digits, depth_))
                cuts.push_back({curves.m_ID, digits});
            curves.MoveNext();
        }
        curves.Close();
        for (const Cut& c : cuts)
            db_.execute(QStringLiteral("UPDATE KV_DIGITAL_CURVE SET DIGITS = ? WHERE UWI = ? AND ID = ?"),
                        {c.digits.isEmpty() ? QVariant() : QVariant(c.digits), r_.newUwi, c.id});
    }

    CDynaDatabase& db_;
    const SidetrackRequest& r_;
    double depth_;
    kv::ProgressSink* sink_;
    double total_ = 1;
    double done_ = 0;
};

} // namespace

// The tests run from cheap to costly, and the first that fails decides the message. ok is set only
// at the very end, so each early return is a refusal.
SidetrackCheck CheckSidetrack(CDynaDatabase& db, const SidetrackRequest& r) {
    SidetrackCheck c;
    auto refuse = [&c](const QString& text) {
        c.message = text;
        return c;
    };
    if (r.parentUwi.isEmpty() || r.newUwi.isEmpty() || r.newName.isEmpty()) {
        c.silent = true;
        return c;
    }
    const QString depth = r.depthText.trimmed();
    if (depth.isEmpty())
        return refuse(QStringLiteral("Please enter the sidetrack depth."));
    if (!kv::parseWholeNumber(depth.toStdString(), c.depth))
        return refuse(QStringLiteral("Enter a number."));
    // A UWI names the well's symbol folders.
    for (const QString* uwi : {&r.parentUwi, &r.newUwi})
        if (!kv::isSingleFileName(*uwi))
            return refuse(QStringLiteral("The UWI ") + *uwi +
                          QStringLiteral(" cannot name a folder: it must not hold \\, /, : or be \"..\"."));

    const auto parent = db.selectTexts(QStringLiteral("SELECT UWI, WELL_NAME FROM KV_WELL WHERE UWI = ?"), {r.parentUwi});
    if (parent.empty())
        return refuse(QStringLiteral("Well ") + r.parentUwi + QStringLiteral(" does not exist."));
    // Set before the remaining tests, so the caller receives the parent's name with a later
    // refusal as well.
    c.parentName = parent.front().value(1);
    if (SameText(r.newUwi, parent.front().value(0)))
        return refuse(QStringLiteral("Please choose a unique UWI for the new Well"));
    if (SameText(c.parentName, r.newName))
        return refuse(QStringLiteral("Please choose a unique name for the new Well / Log"));
    if (!kv::MayOpenWell(&db, r.userId, r.parentUwi))
        return refuse(QStringLiteral("You have no access to well ") + r.parentUwi + QStringLiteral("."));
    // A well the login may not see holds its UWI as well: told as any UWI
    // that cannot be used.
    if (kv::WellStored(db, r.newUwi))
        return refuse(kv::MayOpenWell(&db, r.userId, r.newUwi)
                          ? QStringLiteral("Please choose a unique UWI for the new Well, this Well already exists.")
                          : kv::UnusableUwiText(QStringLiteral("The sidetrack was not made")));
    // The new name serves as the well's name and as the log's ID, so it must be free in KV_PROJECT
    // too.
    if (!db.selectTexts(QStringLiteral("SELECT ID FROM KV_PROJECT WHERE ID = ?"), {r.newName}).empty())
        return refuse(QStringLiteral("Please choose a unique Name for the new Well / Log, this Name is already in use."));
    c.ok = true;
    return c;
}

bool CopySidetrack(CDynaDatabase& db, const SidetrackRequest& request, double depth, kv::ProgressSink* sink) {
    bool cancelled = false;
    std::optional<kv::DbError> error;
    // Inside a caller's transaction nothing is committed or rolled back here. After false or an
    // exception the rows copied so far are then still pending, and the caller has to roll them
    // back.
    const bool own = !db.inTransaction();
    if (own)
        db.beginTransaction();
    try {
        Copier(db, request, depth, sink).run();
        if (own)
            db.commit();
        return true;
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (const kv::DbError& e) {
        error = e;
    }
    // Asks again whether a transaction is open, since the failed step may already have ended it.
    if (own && db.inTransaction()) {
        try {
            db.rollback();
        } catch (const kv::DbError&) {
            // The first error is the one to report.
        }
    }
    if (error)
        throw *error;
    return !cancelled;
}

bool KeepSamplesAtOrAbove(QByteArray& digits, double depth) {
    constexpr qsizetype record = CXYBinary::kRecordSize;
    const qsizetype n = digits.size() / record;
    if (n == 0)
        return false;
    // data() detaches a shared QByteArray, so the caller's other copies of the block keep all
    // their samples.
    char* data = digits.data();
    qsizetype kept = 0;
    // Kept records slide down over dropped ones. At depth 950 with samples at 900, 1000 and 940,
    // the first stays, the second is skipped and the third moves from offset 32 to 16; kept ends
    // at 32 and the 48 bytes are cut to 32.
    for (qsizetype i = 0; i < n; ++i) {
        const char* at = data + i * record;
        // The stored x is little-endian, so it is converted before its bits are read as a double.
        // A sample exactly at the depth is kept.
        if (std::bit_cast<double>(qFromLittleEndian<quint64>(at)) > depth)
            continue;
        if (kept != i * record)
            std::memmove(data + kept, at, record);
        kept += record;
    }
    if (kept == n * record)
        return false;
    digits.truncate(kept);
    return true;
}

QStringList CopyWellSymbolFiles(const QString& home, const QString& parentUwi, const QString& newUwi) {
    QStringList failures;
    const QString root = kv::mapStoredPath(home);
    // The dialog compares this text to choose its caption, so the two must change together.
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return {QStringLiteral("Home Directory is invalid!")};
    for (const char* name : {"symbol", "symbolm"}) {
        const QString folder = kv::subfolderOf(root, QString::fromLatin1(name));
        const QString from = kv::subfolderOf(folder, parentUwi);
        if (from.isEmpty())
            continue;
        QDir source(from);
        // Name filters match without regard to case: "ROCK.WMF" is a metafile too.
        const QStringList files = source.entryList({QStringLiteral("*.wmf")}, QDir::Files | QDir::Hidden);
        if (files.isEmpty())
            continue;
        QString to = kv::subfolderOf(folder, newUwi);
        // No folder for the new well yet: it is made under the plain UWI, provided that is a
        // single name and cannot lead out of the symbol folder.
        if (to.isEmpty() && kv::isSingleFileName(newUwi))
            to = QDir(folder).filePath(newUwi);
        if (to.isEmpty() || !QDir().mkpath(to)) {
            failures << QStringLiteral("The folder ") + QDir::toNativeSeparators(folder + u'/' + newUwi) +
                            QStringLiteral(" could not be made.");
            continue;
        }
        for (const QString& f : files) {
            const QString target = QDir(to).filePath(f);
            // QFile::copy does not overwrite, so an existing file has to go first. A failure is
            // noted and the loop carries on with the next file.
            if (QFileInfo::exists(target))
                QFile::remove(target);
            if (!QFile::copy(source.filePath(f), target))
                failures << QStringLiteral("The file ") + QDir::toNativeSeparators(source.filePath(f)) +
                                QStringLiteral(" could not be copied.");
        }
    }
    return failures;
}

} // namespace kv::sidetrack
