/*
 * Fills tables with rows made from the archive's table layouts and reads them back as sorted text,
 * so tests can compare a database before and after an action. KeyColumns decides which columns tie
 * rows together; the seeding functions give those the same small values in each table and vary the
 * rest. SnapshotTables produces the text form that ExpectLossesNamed compares with the question
 * put to the user and that AsReadBack adjusts for values filled in on reading. OldRow works on
 * bytes instead, writing a single row as an archive record.
 */
#include "support/schema/archive_seed.h"

#include "platform/db_prepared.h"
#include "platform/sql_text.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QDateTime>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace kvtest {

using namespace kv::archive;

namespace {

// Columns that tie rows together (keys, parents, groups and fills): the same
// small value in every table, so children find their parents.
std::set<QString> KeyColumns(CDescribedSet& set) {
    // The names are upper-cased here, and callers upper-case the column name before looking it up,
    // so the spelling in a layout does not matter.
    std::set<QString> keys;
    const kv::TableDesc desc = set.DescribeTable();
    for (const QString& c : desc.primaryKey)
        keys.insert(c.toUpper());
    for (const QString& c : desc.uniqueKey)
        keys.insert(c.toUpper());
    for (const kv::ForeignKey& fk : desc.foreignKeys)
        for (const QString& c : fk.columns)
            keys.insert(c.toUpper());
    // Added for each table, even where no declared key mentions them, because groups and fills tie
    // rows without a constraint.
    keys.insert(QStringLiteral("GROUP_ID"));
    keys.insert(QStringLiteral("FILL_ID"));
    for (const KeyTerm& t : set.DescribedKey().terms)
        keys.insert(QString::fromLatin1(t.column).toUpper());
    return keys;
}

// INSERT of every column of the layout's table.
kv::DbPrepared InsertAll(CDynaDatabase& db, const TableLayout& l) {
    // Names and marks grow together, so three columns give "A, B, C" and "?, ?, ?". The values
    // bound later must follow the order of l.columns, one for each column.
    QString names, marks;
    for (size_t c = 0; c < l.columns.size(); ++c) {
        names += (c ? ", " : "") + kv::sqlName(l.columns[c].name, db.engine());
        marks += c ? ", ?" : "?";
    }
    return kv::DbPrepared(db, "INSERT INTO " + kv::sqlName(l.table, db.engine()) + " (" + names + ") VALUES (" +
                                  marks + ")");
}

// A text of exactly `n` characters with a quote and an accented letter.
QString LongText(int n, int variant) {
    // The opening text takes 13 characters, so n = 20 adds one run of ten letters and cuts the 23
    // back to "O'Brien é v0 abcdefg". With n under 13 the opening itself is cut, and the quote or
    // the accent may go.
    QString s = QStringLiteral("O'Brien \u00e9 v%1 ").arg(variant);
    while (s.size() < n)
        s += QStringLiteral("abcdefghij");
    return s.left(n);
}

// variant 0: everything at its fullest; 1: short values, a null timestamp;
// 2: nothing but the keys.
std::vector<kv::DbValue> SeedRow(const TableLayout& l, CDescribedSet& set, int variant, const QString& uwi,
                                const QString& home) {
    // The order of the tests below matters: the well comes first, then the link path, then the
    // keys, and only then is the variant asked. That is why the bare variant 2 still has its well
    // and keys.
    const std::set<QString> keys = KeyColumns(set);
    const QString well = WellColumnOf(l).toUpper();
    std::vector<kv::DbValue> row;
    for (const LayoutColumn& c : l.columns) {
        const QString name = c.name.toUpper();
        const bool key = keys.count(name) > 0;
        // A table without a registered well column gives an empty name here, so the second test is
        // what still puts the well into a plain UWI column.
        if (name == well || name == QLatin1String("UWI")) {
            row.emplace_back(uwi);
            continue;
        }
        if (name == QLatin1String("LINK_PATH")) {
            row.emplace_back(home + QStringLiteral("\\Linked_Files\\"));
            continue;
        }
        // Each variant has key values of its own, so the three rows do not collide: variant 0
        // gives 1, 1 June 2004 or "K0", and variant 2 gives 3, 3 June 2004 or "K2".
        if (key) {
            if (c.kind == ColKind::Number)
                row.emplace_back(double(variant + 1));
            else if (c.kind == ColKind::Timestamp)
                row.emplace_back(kv::DbTimestamp::fromDate(2004, 6, 1 + variant));
            else
                row.emplace_back(QStringLiteral("K%1").arg(variant));
            continue;
        }
        if (variant == 2) {
            row.emplace_back(std::monostate{});
            continue;
        }
        switch (c.kind) {
        case ColKind::Text:
        case ColKind::NumberAsText:
            row.emplace_back(variant == 0 ? LongText(c.length, variant) : QStringLiteral("O'Brien \u00e9"));
            break;
        case ColKind::Number:
            row.emplace_back(variant == 0 ? -12.5 : 12.50);
            break;
        case ColKind::Timestamp:
            row.emplace_back(variant == 0 ? kv::DbTimestamp::fromDate(2004, 6, 5, 13, 14, 15) : kv::DbTimestamp{});
            break;
        case ColKind::LongBinary: {
            QByteArray b(70000, '\0');
            // The cast keeps the low eight bits, so the pattern wraps: for variant 0, byte 37 is
            // 259 and is stored as 3. As 7 shares no factor with 256, each byte value turns up,
            // zero included.
            for (int i = 0; i < b.size(); ++i)
                b[i] = char(i * 7 + variant);
            // The length is given because the short value starts with a zero byte, at which a
            // plain C string would end.
            row.emplace_back(variant == 0 ? b : QByteArray("\x00\x01", 2));
            break;
        }
        }
    }
    return row;
}

// Binary values become a hash and a size, which keeps a 70000-byte value short in a failure
// message. An invalid date gives an empty text, so it reads the same as a NULL or an empty string.
QString ValueText(const QVariant& v) {
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Md5).toHex()) +
               QStringLiteral("/%1").arg(v.toByteArray().size());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? v.toDateTime().toString(Qt::ISODate) : QString();
    return v.toString();
}

// The table's rows in the question's words ("bed", "beds"), from the registry.
std::pair<QString, QString> RowWordsOf(const QString& table) {
    // The class descriptions are asked first, then the tables keyed by well, and last come plain
    // words with the table's name. An entry without a plural is passed over, so a later source can
    // still supply the words. The sets are created without a database because only their
    // description is read.
    for (const CTableClassEntry& entry : AllTableClasses()) {
        const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
        if (desc.name.compare(table, Qt::CaseInsensitive) == 0 && !desc.rowsName.isEmpty())
            return {desc.rowName, desc.rowsName};
    }
    for (const UwiColumn& u : UwiKeyedTables())
        if (u.table.compare(table, Qt::CaseInsensitive) == 0 && !u.rowsName.isEmpty())
            return {u.rowName, u.rowsName};
    return {"row of " + table, "rows of " + table};
}

// How many rows of the table the question names (removed and changed together).
long long NamedRows(const QString& question, const QString& table) {
    const auto [one, many] = RowWordsOf(table);
    // The lookahead makes the row word end at " (", a comma, a full stop or the end of the text,
    // so "bed" does not match inside "bedding". The words are escaped because they come from table
    // descriptions.
    const QRegularExpression counted("(\\d[\\d,]*) (?:" + QRegularExpression::escape(one) + "|" +
                                     QRegularExpression::escape(many) + ")(?= \\(|,|\\.|$)");
    // Adds up each mention: "1,204 beds, 3 beds (changed)" gives 1204 + 3 = 1207 once the
    // thousands comma is removed.
    long long n = 0;
    for (auto it = counted.globalMatch(question); it.hasNext();)
        n += it.next().captured(1).remove(u',').toLongLong();
    return n;
}

// An unknown table gives an empty list, which sends ExpectLossesNamed on to its exact row count
// unless it is the log table.
QStringList PrimaryKeyOf(const QString& table) {
    for (const CTableClassEntry& entry : AllTableClasses()) {
        const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
        if (desc.name.compare(table, Qt::CaseInsensitive) == 0) {
            QStringList key;
            for (const QString& c : desc.primaryKey)
                key << c.toUpper();
            return key;
        }
    }
    return {};
}

} // namespace

std::unique_ptr<CDescribedSet> MakeSet(const TableLayout& l, CDynaDatabase* db) {
    std::unique_ptr<CExtRecordset> rs = l.entry->create(db);
    auto* d = dynamic_cast<CDescribedSet*>(rs.release());
    return std::unique_ptr<CDescribedSet>(d);
}

// An empty result means the table is not keyed by well; callers use it as that test.
QString WellColumnOf(const TableLayout& l) {
    for (const UwiColumn& u : UwiKeyedTables())
        if (u.table.compare(l.table, Qt::CaseInsensitive) == 0)
            return u.column;
    return {};
}

// One prepared insert serves the three variants of a table. A refused row is skipped and the next
// is still tried, so a table may end up with fewer than three rows and tests should not count on
// the number.
void SeedEveryTable(CDynaDatabase& db, const QString& uwi, const QString& home) {
    for (const TableLayout& l : AllLayouts()) {
        auto set = MakeSet(l, &db);
        kv::DbPrepared ins = InsertAll(db, l);
        for (int v = 0; v < 3; ++v) {
            try {
                ins.run(SeedRow(l, *set, v, uwi, home));
            } catch (const kv::DbError&) {
                // a key that allows one row per well
            }
        }
    }
}

// Two calls with different payloads give rows with the same ties but other contents. Payload 1
// gives 11 for numbers, 1 January 2010, sixteen bytes of 'b' and the text "p1". The payload is
// also the day of the month, so keep it between 1 and 31.
void PutTiedRow(CDynaDatabase& db, const TableLayout& l, const QString& uwi, int payload, const QString& home) {
    PutTiedRow(db, l, uwi, home, [payload](const LayoutColumn& c) -> kv::DbValue {
        switch (c.kind) {
        case ColKind::Number:
            return double(10 + payload);
        case ColKind::NumberAsText:
            return QString::number(10 + payload);
        case ColKind::Timestamp:
            return kv::DbTimestamp::fromDate(2010, 1, payload);
        case ColKind::LongBinary:
            return QByteArray(16, char('a' + payload));
        default:
            return QStringLiteral("p%1").arg(payload).left(c.length);
        }
    });
}

// The tying columns get fixed values and untied is asked for the others. tied changes only numeric
// keys; dates and texts stay 1 June 2004 and "K1" in each call. Unlike SeedEveryTable, this lets a
// refused insert reach the caller as a kv::DbError.
void PutTiedRow(CDynaDatabase& db, const TableLayout& l, const QString& uwi, const QString& home,
                const UntiedValue& untied, double tied) {
    auto set = MakeSet(l, &db);
    const std::set<QString> keys = KeyColumns(*set);
    const QString well = WellColumnOf(l).toUpper();
    std::vector<kv::DbValue> row;
    for (const LayoutColumn& c : l.columns) {
        const QString name = c.name.toUpper();
        if (name == well || name == QLatin1String("UWI"))
            row.emplace_back(uwi);
        else if (name == QLatin1String("LINK_PATH"))
            row.emplace_back(home + QStringLiteral("\\Linked_Files\\"));
        else if (keys.count(name) && c.kind == ColKind::Number)
            row.emplace_back(tied);
        else if (keys.count(name) && c.kind == ColKind::Timestamp)
            row.emplace_back(kv::DbTimestamp::fromDate(2004, 6, 1));
        else if (keys.count(name))
            row.emplace_back(QStringLiteral("K1"));
        else
            row.push_back(untied(c));
    }
    InsertAll(db, l).run(row);
}

void EmptyUntiedColumns(CDynaDatabase& db, const TableLayout& l, const QString& uwi) {
    // The value is wrapped in a filled optional because an empty optional would tell
    // SetUntiedColumns to leave the column alone.
    SetUntiedColumns(db, l, uwi,
                     [](const LayoutColumn&) { return std::optional<kv::DbValue>(kv::DbValue()); });
}

// Changes each row of the well, one UPDATE for each column, so a column that refuses its value
// does not hold back the others. A table without a registered well column is left as it is, as
// there is nothing to select its rows by. Keys, well and link path are skipped to keep the rows
// tied.
void SetUntiedColumns(CDynaDatabase& db, const TableLayout& l, const QString& uwi,
                      const UntiedUpdate& untied) {
    const QString well = WellColumnOf(l);
    if (well.isEmpty())
        return;
    auto set = MakeSet(l, &db);
    const std::set<QString> keys = KeyColumns(*set);
    for (const LayoutColumn& c : l.columns) {
        const QString name = c.name.toUpper();
        if (keys.count(name) || name == well.toUpper() || name == QLatin1String("UWI") ||
            name == QLatin1String("LINK_PATH"))
            continue;
        const std::optional<kv::DbValue> value = untied(c);
        if (!value)
            continue;
        // An empty text goes in as itself: bound, it would be NULL.
        const auto* text = std::get_if<QString>(&*value);
        const bool emptyText = text && text->isEmpty();
        try {
            // The statement has two shapes, and the parameters must match: an empty text is
            // written into the SQL and leaves the well as the only parameter, while any other
            // value is bound ahead of the well.
            kv::DbPrepared(db, "UPDATE " + kv::sqlName(l.table, db.engine()) + " SET " +
                                   kv::sqlName(c.name, db.engine()) +
                                   (emptyText ? " = '' WHERE " : " = ? WHERE ") +
                                   kv::sqlName(well, db.engine()) + " = ?")
                .run(emptyText ? std::vector<kv::DbValue>{kv::DbValue(uwi)}
                               : std::vector<kv::DbValue>{*value, kv::DbValue(uwi)});
        } catch (const kv::DbError&) {
            // a column the table holds filled
        }
    }
}

// The log table is tested by name as well, so it counts even if it is not listed among the tables
// that refer to a log.
bool KeyedByWellOrLog(const TableLayout& l) {
    const LogKeyedTables& logs = RegisteredLogTables();
    return !WellColumnOf(l).isEmpty() || !logs.logColumnsOf(l.table).isEmpty() ||
           logs.logTable.compare(l.table, Qt::CaseInsensitive) == 0;
}

void SeedOneRowEach(CDynaDatabase& db, const QString& uwi, const QString& home) {
    for (const TableLayout& l : AllLayouts())
        if (KeyedByWellOrLog(l))
            PutTiedRow(db, l, uwi, 1, home);
    const LogKeyedTables& logs = RegisteredLogTables();
    // Comes after the rows are in, since it updates the log seeded above. PutTiedRow knows only
    // the registered well column and UWI, so this makes sure that the log's own link to its well
    // holds uwi.
    db.execute("UPDATE " + kv::sqlName(logs.logTable, db.engine()) + " SET " + kv::sqlName(logs.wellColumn, db.engine()) +
                   " = ? WHERE " + kv::sqlName(logs.logKey, db.engine()) + " = ?",
               {uwi, QString::fromLatin1(kTiedLog)});
}

// Checks that whatever disappeared between two snapshots was announced in the question, and
// returns how many tables lost rows so a test can also see that something happened. Added rows
// alone are not looked at.
int ExpectLossesNamed(const TableSnapshot& before, const TableSnapshot& after, const QString& question,
                      const QString& log, const std::string& where) {
    int tablesTouched = 0;
    for (const auto& [tableName, rows] : before) {
        // A plain reference, because the lambda further down uses it and C++17 does not let a
        // lambda capture a structured binding.
        const QString& table = tableName;
        // at throws for a table that is not in the second snapshot, so both have to be taken with
        // filters that admit the same tables.
        const std::vector<QString>& now = after.at(table);
        long long gone = 0;
        // Rows are compared as whole texts, so a changed row counts as gone too: A, B, C before
        // and A, B2, D after makes 2.
        for (const QString& row : rows)
            if (std::find(now.begin(), now.end(), row) == now.end())
                ++gone;
        if (gone == 0)
            continue;
        ++tablesTouched;
        EXPECT_FALSE(question.isEmpty()) << where << ": " << table.toStdString() << " lost " << gone
                                         << " rows without a question";
        // The key decides which wording is expected. A table keyed by the well alone needs only
        // "its ", the log table needs the log's name, and a table with a log column in its key
        // needs the layout of that log. For the rest, the number in the question must equal the
        // rows gone.
        const QStringList key = PrimaryKeyOf(table);
        const LogKeyedTables& logs = RegisteredLogTables();
        if (key.size() == 1 && (key.front() == "UWI" || key.front() == "WB_UWI"))
            EXPECT_TRUE(question.contains("its ")) << where << ": " << table.toStdString() << '\n'
                                                   << question.toStdString();
        else if (logs.logTable.compare(table, Qt::CaseInsensitive) == 0)
            EXPECT_TRUE(question.contains(QStringLiteral("the log ") + log)) << where << '\n'
                                                                              << question.toStdString();
        else if (std::any_of(key.begin(), key.end(), [&](const QString& c) {
                     return logs.logColumnsOf(table).contains(c, Qt::CaseInsensitive);
                 }))
            EXPECT_TRUE(question.contains(QStringLiteral("the layout of the log ") + log))
                << where << ": " << table.toStdString() << '\n' << question.toStdString();
        else
            EXPECT_EQ(NamedRows(question, table), gone)
                << where << ": " << table.toStdString() << '\n' << question.toStdString();
    }
    return tablesTouched;
}

TableSnapshot SnapshotTables(CDynaDatabase& db, const SnapshotFilter& where) {
    TableSnapshot out;
    for (const TableLayout& l : AllLayouts()) {
        // No filter function means each table in full. Otherwise an empty optional leaves the
        // table out, and a text becomes the condition its rows are read with.
        const std::optional<QString> filter = where ? where(l) : std::optional<QString>(QString());
        if (!filter)
            continue;
        auto set = MakeSet(l, &db);
        set->m_filter = *filter;
        set->Open(CExtRecordset::snapshot);
        // The entry is made before any row is read, so an empty table is still present in the
        // result and can be looked up with at.
        std::vector<QString>& rows = out[l.table];
        // For these kinds the ID is left out of the text, so rows that differ only in their number
        // compare as equal.
        const bool renumbered = l.special == Special::Annotation || l.special == Special::RtfAnnotation ||
                                l.special == Special::Formation;
        for (; !set->IsEOF() && !set->IsBOF(); set->MoveNext()) {
            QStringList parts;
            for (int c = 0; c < set->DescribedColumnCount(); ++c) {
                if (renumbered && QLatin1String(set->DescribedColumnName(c)) == QLatin1String("ID"))
                    continue;
                if (std::find(l.order.begin(), l.order.end(), c) == l.order.end())
                    continue; // does not travel (a sidewall core run's date)
                // The NAME=value form joined by '|' is what AsReadBack searches, so the two have
                // to change together.
                parts << QLatin1String(set->DescribedColumnName(c)) + '=' + ValueText(set->DescribedValue(c));
            }
            rows.push_back(parts.join('|'));
        }
        std::sort(rows.begin(), rows.end());
        set->Close();
    }
    return out;
}

std::vector<QString> AsReadBack(const QString& table, std::vector<QString> rows) {
    if (table == QLatin1String("KV_SYMBOL")) // an empty long form comes back as a line feed
        for (QString& row : rows)
            row.replace(QStringLiteral("LONG_FORM=|"), QStringLiteral("LONG_FORM=\n|"));
    // Empty values that the reading rules fill in.
    static const std::map<QString, std::vector<std::pair<QString, QString>>> filled = {
        {"KV_LITH_INTERBEDS", {{"MAIN_LITHOLOGY", "MT"}, {"SEC_LITHOLOGY", "MT"}, {"BEDDING_TYPE", "MT"}}},
        {"KV_NBR_SYMBOL", {{"SHORT_FORM", "MT"}, {"LONG_FORM", "MT"}}},
        {"KV_OIL_STAINS", {{"TYPE", "None"}}},
        {"KV_STEER_CURVES", {{"NULL_VALUE", "-999.25"}, {"SKIP_NULL", "0"}}},
    };
    if (auto f = filled.find(table); f != filled.end())
        for (QString& row : rows) {
            // Whole parts are compared, so in KV_OIL_STAINS "TYPE=" becomes "TYPE=None", while a
            // filled value or a longer column name ending in TYPE is left alone.
            QStringList parts = row.split('|');
            for (QString& p : parts)
                for (const auto& [column, value] : f->second)
                    if (p == column + '=')
                        p += value;
            row = parts.join('|');
        }
    // Filled-in values can change the order, and snapshots are sorted, so the rows are sorted
    // again before they are compared.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Writes just the positions that ReadPositions marks for v, in archive order, so a reader that
// skips the same positions stays in step with the bytes. Numbers go in as strings, like texts.
// Dates and binary values are written empty whatever values holds, and a column missing from
// values becomes an empty string.
QByteArray OldRow(const TableLayout& l, const QString& v, const std::map<QString, QString>& values) {
    kv::ArchiveWriter w;
    const std::vector<bool> reads = kv::archive::ReadPositions(l, v);
    for (size_t p = 0; p < l.order.size(); ++p) {
        if (!reads[p])
            continue;
        // p counts places in the archive order; l.order turns that into the column's index in the
        // layout.
        const LayoutColumn& c = l.columns[size_t(l.order[p])];
        if (c.kind == ColKind::Timestamp)
            w.writeTimestamp({});
        else if (c.kind == ColKind::LongBinary)
            w.writeLongBinary({});
        else
            w.writeString(values.count(c.name) ? values.at(c.name) : QString());
    }
    return w.bytes();
}

} // namespace kvtest
