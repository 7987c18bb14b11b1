/*
 * Moves tables between a database and an archive made of blocks of rows. For export, ExportTable
 * asks GetDeleteClause which stored rows the block replaces, opens the set and has WriteRow append
 * its rows behind a header and a row count. For import, ArchiveImport::prepare decodes and checks
 * the blocks, turns delete clauses into parameterised plans and settles which carried files to
 * write; apply then runs the deletes and stores the rows block by block, and writeFiles puts the
 * files on disk. The order is prepare, begin transaction, apply, commit, writeFiles, as
 * ImportArchive does it. BlockWork carries a block's plan and files from prepare to the later
 * stages, while the left-out and replaced beds are shared by the blocks of one apply.
 */
#include "schema/archive_table.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/db_prepared.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "schema/generic_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/survey_sets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <optional>

namespace kv::archive {

// A folder given by the caller wins over the one in the profile. The result is still in its stored
// form: SymbolFolder and PlanFiles pass it through kv::mapStoredPath before they touch the disk.
QString HomeFolder(const QString& given) {
    if (!given.isEmpty())
        return given;
    return kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"));
}

namespace {

// The folder of the carried symbol files of a table: symbol or symbolm under
// the home directory, a well's own subfolder for the well symbol tables.
QString SymbolFolder(const QString& home, bool companion, const QString& uwi) {
    const QString root = kv::mapStoredPath(home);
    if (root.isEmpty())
        return {};
    QString folder = kv::fileInFolder(root, companion ? QStringLiteral("symbolm") : QStringLiteral("symbol"));
    // Null and empty differ here. A null uwi means the library folder itself, while an empty text
    // that is not null goes through the name check like a real well name.
    if (!uwi.isNull()) {
        // The well's name becomes a folder name, so it must be one plain path part. Otherwise the
        // folder goes out empty, and ReadWhole answers an empty path with no bytes.
        if (!kv::isSingleFileName(uwi))
            return {};
        folder = kv::fileInFolder(folder, uwi);
    }
    return folder;
}

// The whole file; empty when there is none. A file that is there but cannot
// be read is named in `warnings` ("Failed to open <path>") and goes out empty.
QByteArray ReadWhole(const QString& path, QStringList* warnings = nullptr) {
    if (path.isEmpty())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (warnings && f.exists())
            *warnings << QStringLiteral("Failed to open ") + path;
        return {};
    }
    QByteArray bytes = f.readAll();
    // readAll has no error result of its own, it just returns what it got. Comparing with the
    // file's size catches a read that broke off, so that half a file does not travel as if it were
    // whole.
    if (bytes.size() < f.size()) {
        if (warnings)
            *warnings << QStringLiteral("Failed to open ") + path;
        return {};
    }
    return bytes;
}

// Reads the member bound to layout column c through the untyped pointer from DescribedMember. The
// column's kind alone decides the cast, so a layout whose kind disagrees with the member's real
// type would read foreign memory. Timestamp and binary columns give an empty text.
QString MemberTextAt(CDescribedSet& set, const TableLayout& l, int c) {
    const ColKind k = l.columns[size_t(c)].kind;
    void* m = set.DescribedMember(c);
    if (k == ColKind::Text)
        return *static_cast<QString*>(m);
    if (k == ColKind::Number || k == ColKind::NumberAsText)
        return static_cast<CNumberText*>(m)->m_strText;
    return {};
}

// A column the layout lacks gives an empty text, so callers can ask for names such as UWI or
// GROUP_ID without first checking that the table has them.
QString MemberText(CDescribedSet& set, const TableLayout& l, const char* column) {
    const int c = l.columnIndex(QString::fromLatin1(column));
    return c < 0 ? QString() : MemberTextAt(set, l, c);
}

// The writing side of MemberText. An unknown column, a timestamp or a binary column is left alone
// without notice; a number goes in through SetText rather than straight into m_strText.
void SetMemberText(CDescribedSet& set, const TableLayout& l, const char* column, const QString& text) {
    const int c = l.columnIndex(QString::fromLatin1(column));
    if (c < 0)
        return;
    const ColKind k = l.columns[size_t(c)].kind;
    void* m = set.DescribedMember(c);
    if (k == ColKind::Text)
        *static_cast<QString*>(m) = text;
    else if (k == ColKind::Number || k == ColKind::NumberAsText)
        static_cast<CNumberText*>(m)->SetText(text);
}

// The symbol files that travel with a row of the symbol tables.
std::pair<QString, QString> SymbolFilePaths(CDescribedSet& set, const TableLayout& l, const QString& home,
                                            bool reading) {
    const QString name = MemberText(set, l, "FILENAME").trimmed();
    // Without a usable name both paths are empty. WriteRow then still writes two byte arrays, both
    // empty, so the row keeps its shape in the archive.
    if (!kv::isSingleFileName(name))
        return {};
    QString uwi; // null: the library folders
    // A well symbol lives in its well's folder. On export a staged one does so only when its
    // WELL_SPECIFIC says YES; with any other value uwi stays null and the library folders are
    // used.
    if (l.special == Special::WellSymbol)
        uwi = MemberText(set, l, "UWI");
    else if (l.special == Special::WellSymbolStaging &&
             (reading || MemberText(set, l, "WELL_SPECIFIC") == QLatin1String("YES")))
        uwi = MemberText(set, l, "UWI");
    if (!uwi.isNull() && uwi.isEmpty())
        uwi = QStringLiteral("");
    const QString f1 = SymbolFolder(home, false, uwi);
    const QString f2 = SymbolFolder(home, true, uwi);
    // The two paths share the file name and differ in the folder: the metafile under symbol first,
    // its companion under symbolm second. WriteRow and PlanFiles keep to this order.
    return {f1.isEmpty() ? QString() : kv::fileInFolder(f1, name), f2.isEmpty() ? QString() : kv::fileInFolder(f2, name)};
}

// Writes one row of the set (its current members) in archive order.
void WriteRow(CDescribedSet& set, const TableLayout& l, ArchiveWriter& w, const QString& dialect,
              const QString& home, QStringList* warnings) {
    const bool sybase = dialect == QLatin1String("SYBASE");
    // The row is left out before anything has been written to w, so no half row can arise for a
    // dialect outside these three.
    if (l.special == Special::Curve && dialect != QLatin1String("MICROSOFT JET") &&
        dialect != QLatin1String("ORACLE") && !sybase)
        return; // WATCOM: nothing travels for the row
    // The trimmed value is put back into the set's member, because the column loop below writes
    // from the members and not from local copies.
    if (l.special == Special::RtfAnnotation)
        SetMemberText(set, l, "GROUP_ID", MemberText(set, l, "GROUP_ID").trimmed());
    if (l.special == Special::Symbol || l.special == Special::WellSymbol || l.special == Special::WellSymbolStaging) {
        // A symbol's file name never travels with trailing blanks.
        QString name = MemberText(set, l, "FILENAME");
        tabledef::TrimTrailing(name);
        SetMemberText(set, l, "FILENAME", name);
    }
    QByteArray samples;
    // Under SYBASE the samples are not taken from the row's binary member. LoadDigits brings them
    // into m_Samples, and their bytes take the place of the long binary column in the loop below.
    if (l.special == Special::Curve && sybase) {
        auto& curve = static_cast<CDigitalCurveSet&>(set);
        curve.LoadDigits();
        samples = curve.m_Samples.GetBytes();
    }
    // l.order lists indexes into l.columns in the order the archive holds the columns, which need
    // not be the table's own. Walking l.columns here instead could shift every later value of the
    // row.
    for (int c : l.order) {
        const LayoutColumn& col = l.columns[size_t(c)];
        void* m = set.DescribedMember(c);
        try {
            switch (col.kind) {
            case ColKind::Text:
                w.writeString(*static_cast<QString*>(m));
                break;
            case ColKind::Number:
            case ColKind::NumberAsText:
                w.writeString(static_cast<CNumberText*>(m)->m_strText);
                break;
            case ColKind::Timestamp:
                w.writeTimestamp(*static_cast<DbTimestamp*>(m));
                break;
            case ColKind::LongBinary:
                // samples is filled for SYBASE curves alone; every other long binary column comes
                // straight from its member.
                w.writeLongBinary(l.special == Special::Curve && sybase ? samples : *static_cast<QByteArray*>(m));
                break;
            }
        } catch (const ArchiveEncodeError&) {
            // The writer does not say which column failed, so the error is thrown anew with the
            // column's name. ExportTable's row loop catches it once more and adds the table and
            // row number.
            throw ArchiveEncodeError(QStringLiteral("Column %1 holds a character that Windows-1252 cannot carry")
                                         .arg(col.name));
        }
    }
    // The carried files follow the last column of their row. An array is written even when the
    // file is missing, so the number of arrays per row depends on the table's kind and not on the
    // disk.
    switch (l.special) {
    case Special::Links: {
        // The path and file parts are joined without a separator, so LINK_PATH has to end in one.
        // ApplyBlock stores it that way, as the home folder followed by \Linked_Files\.
        const QString path = kv::mapStoredPath(MemberText(set, l, "LINK_PATH") + MemberText(set, l, "LINK_FILE"));
        w.writeByteArray(ReadWhole(path, warnings));
        break;
    }
    case Special::Symbol:
    case Special::WellSymbol:
    case Special::WellSymbolStaging: {
        const auto [p1, p2] = SymbolFilePaths(set, l, home, false);
        const QByteArray b1 = ReadWhole(p1, warnings);
        w.writeByteArray(b1);
        w.writeByteArray(ReadWhole(p2, warnings));
        // Just the first metafile counts here: a missing companion is no reason for this message.
        // The row itself is exported in either case.
        if (b1.isEmpty() && l.special == Special::WellSymbolStaging && warnings)
            *warnings << QStringLiteral("The file %1 was not found and cannot be exported")
                             .arg(MemberText(set, l, "FILENAME"));
        break;
    }
    default:
        break;
    }
}

// Writes the four texts that open a block: the marker, the table, the delete clause and the mode.
// The row count is left to the caller, who must write it next, since ordinary blocks use
// writeCount and fill type blocks a 32-bit number.
void WriteHeader(ArchiveWriter& w, const QString& table, const QString& clause, bool insertMode) {
    w.writeString(QStringLiteral("[TABLE]"));
    // Cuts an owner prefix: DBO.KV_SYMBOL becomes KV_SYMBOL. Without a dot indexOf gives -1, so
    // mid starts at 0 and the name stays whole.
    QString name = table.mid(table.indexOf(QLatin1Char('.')) + 1);
    // The archive knows this table by a longer name than the database does. GetDeleteClause makes
    // the same change, so that header and clause agree.
    if (name == QLatin1String("KV_LITH_CARB_TEX"))
        name = QStringLiteral("KV_LITH_CARB_TEXTURE");
    w.writeString(name);
    w.writeString(clause);
    w.writeString(insertMode ? QStringLiteral("INSERT") : QStringLiteral("UPDATE"));
}

// With an empty filter the clause has no WHERE at all and names every row of the table. A set
// opened without a filter therefore replaces the whole table on import.
QString FilterClause(const QString& table, const QString& filter) {
    return filter.isEmpty() ? QStringLiteral("DELETE FROM ") + table
                            : QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + filter;
}

// The fill types the exported well's intervals use, one block per row with a
// 32-bit count (the reader meets its high half as two empty texts).
bool ExportFillTypes(CDescribedSet& set, const TableLayout& l, ArchiveWriter& out, const ExportOptions& o,
                     int* rows) {
    if (set.m_contextKey.isEmpty()) {
        // No well: every fill type the set's filter selects (a whole database).
        set.Open(CExtRecordset::snapshot);
        for (; !set.IsEOF() && !set.IsBOF(); set.MoveNext()) {
            WriteHeader(out, l.table, QStringLiteral("DELETE"), o.insertMode); // fill types are never deleted
            // Each row is a block of its own here, so the count is the constant 1 and must follow
            // the header directly.
            out.writeU32(1);
            WriteRow(set, l, out, set.m_dialect, HomeFolder(o.homeDir), nullptr);
            ++*rows;
        }
        set.Close();
        return true;
    }
    // With a well, the set's own filter is not used as it came. The well's intervals are read
    // first, and set is then filtered and opened anew for each pair of group and fill they name.
    CGenericSet intervals(static_cast<CDynaDatabase*>(set.connection()));
    intervals.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(set.m_contextKey);
    intervals.Open(CExtRecordset::snapshot);
    QHash<QString, bool> written;
    for (; !intervals.IsEOF() && !intervals.IsBOF(); intervals.MoveNext()) {
        QString fill = intervals.m_FILL_ID;
        // An interval's fill may carry a tail that starts with three blanks and a pair of
        // brackets. SAND followed by such a tail is cut to SAND, the name looked up below. A
        // marker at position 0 is left, as cutting there would leave no name.
        const qsizetype marker = fill.indexOf(QLatin1String("   []"));
        if (marker > 0)
            fill = fill.left(marker);
        const QString key = intervals.m_GROUP_ID + QLatin1Char('|') + fill;
        // Many intervals of a well share a fill. The pair of group and cut name is remembered so
        // that its rows go out once, however often the pair occurs.
        if (written.contains(key))
            continue;
        written.insert(key, true);
        set.m_filter = QStringLiteral("GROUP_ID = ") + kv::sqlQuote(intervals.m_GROUP_ID) +
                       QStringLiteral(" AND FILL_ID = ") + kv::sqlQuote(fill);
        set.Open(CExtRecordset::snapshot);
        for (; !set.IsEOF() && !set.IsBOF(); set.MoveNext()) {
            // GetDeleteClause can quote the set's current filter, so it is asked after the filter
            // of this pair has been set. Asked earlier, it could describe the pair before.
            WriteHeader(out, l.table, o.insertMode ? GetDeleteClause(set) : QStringLiteral("DELETE"), o.insertMode);
            out.writeU32(1);
            WriteRow(set, l, out, set.m_dialect, HomeFolder(o.homeDir), nullptr);
            ++*rows;
        }
        set.Close();
    }
    intervals.Close();
    return true;
}

// ---- delete clauses ----

struct Token {
    // End is the default kind, so lex can return an untouched Token when the text runs out, and
    // the callers need no separate test for it.
    enum Kind { Word, Number, String, Date, Symbol, End } kind = End;
    QString text;
};

// A recursive descent parser for the few clause forms an archive may hold. It does not pass the
// clause on but builds a new statement: table and column names come from the layout, and values
// become parameters. DELETE FROM T WHERE UWI = 'A' AND TOP = 3 turns into a statement ending in
// UWI = ? AND TOP = ?, with A and 3 as its parameters.
class ClauseParser {
public:
    ClauseParser(const QString& text, const TableLayout& l, DbEngine engine) : s_(text), l_(l), engine_(engine) {}

    // fail throws the reason as a QString from any depth, and this is where it ends. The plan is
    // filled after the whole clause has been accepted, so a refused clause leaves it as it was.
    bool parse(DeletePlan* plan, QString* error) {
        try {
            expectWord("DELETE");
            expectWord("FROM");
            const Token t = next();
            // The clause may delete from the block's own table and no other; the case of the name
            // does not matter.
            if (t.kind != Token::Word || t.text.compare(l_.table, Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("it deletes from another table than the block's"));
            QString sql = QStringLiteral("DELETE FROM ") + kv::sqlName(l_.table, engine_);
            if (peek().kind != Token::End) {
                expectWord("WHERE");
                sql += QStringLiteral(" WHERE ") + orExpr();
            }
            // Whatever is left after the condition, a stray closing bracket for instance, refuses
            // the whole clause rather than being dropped.
            if (peek().kind != Token::End)
                fail(QStringLiteral("unexpected text \"%1\"").arg(peek().text));
            // The plan's text starts with exactly DELETE FROM and one blank. ReachesOnlyItsLogs
            // and RowsReached cut off that many characters to make a SELECT of it, so the opening
            // must not change here alone.
            plan->kind = DeletePlan::Statement;
            plan->sql = sql;
            plan->params = params_;
            return true;
        } catch (const QString& why) {
            if (error)
                *error = why;
            return false;
        }
    }

private:
    [[noreturn]] void fail(const QString& why) { throw why; }

    // Reads one token from pos_ on and leaves pos_ behind it. The first character decides the
    // kind, and a character that starts no known token refuses the clause.
    Token lex() {
        while (pos_ < s_.size() && s_.at(pos_).isSpace())
            ++pos_;
        Token t;
        if (pos_ >= s_.size())
            return t;
        const QChar c = s_.at(pos_);
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype b = pos_;
            while (pos_ < s_.size() && (s_.at(pos_).isLetterOrNumber() || s_.at(pos_) == QLatin1Char('_')))
                ++pos_;
            t.kind = Token::Word;
            t.text = s_.mid(b, pos_ - b);
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            // The scan takes the first character unseen and is loose about the rest: 1.2.3 comes
            // out as a single Number token. For a number column primary puts the text to
            // kv::parseNumber, which has the last word.
            const qsizetype b = pos_++;
            while (pos_ < s_.size() && (s_.at(pos_).isDigit() || s_.at(pos_) == QLatin1Char('.') ||
                                        s_.at(pos_) == QLatin1Char('e') || s_.at(pos_) == QLatin1Char('E')))
                ++pos_;
            t.kind = Token::Number;
            t.text = s_.mid(b, pos_ - b);
        } else if (c == QLatin1Char('\'')) {
            ++pos_;
            QString v;
            for (;;) {
                if (pos_ >= s_.size())
                    fail(QStringLiteral("a text is not closed"));
                if (s_.at(pos_) == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote inside the text, so 'O''Hara' yields
                    // O'Hara. A single quote ends the text, and one at the very end of the clause
                    // is covered by the length test.
                    if (pos_ + 1 < s_.size() && s_.at(pos_ + 1) == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                v += s_.at(pos_++);
            }
            t.kind = Token::String;
            t.text = v;
        } else if (c == QLatin1Char('#')) {
            // A date may stand between two # signs. The text between them is kept as it is and
            // judged later by parseDate.
            const qsizetype e = s_.indexOf(QLatin1Char('#'), pos_ + 1);
            if (e < 0)
                fail(QStringLiteral("a date is not closed"));
            t.kind = Token::Date;
            t.text = s_.mid(pos_ + 1, e - pos_ - 1);
            pos_ = e + 1;
        } else if (s_.mid(pos_, 2) == QLatin1String(">=") || s_.mid(pos_, 2) == QLatin1String("<=")) {
            // The two-character comparisons are tried before the single characters. A lone < or >
            // matches neither branch and falls through to the failure below.
            t.kind = Token::Symbol;
            t.text = s_.mid(pos_, 2);
            pos_ += 2;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('(') || c == QLatin1Char(')')) {
            t.kind = Token::Symbol;
            t.text = c;
            ++pos_;
        } else {
            fail(QStringLiteral("unexpected character \"%1\"").arg(c));
        }
        return t;
    }
    // One token of lookahead. The lexer runs just once per token, however often peek is called,
    // and the reference stays good until the token after it is read.
    const Token& peek() {
        if (!peeked_) {
            ahead_ = lex();
            peeked_ = true;
        }
        return ahead_;
    }
    // Hands out a copy, since ahead_ is overwritten by the next lex. Clearing peeked_ is what
    // consumes the token.
    Token next() {
        peek();
        peeked_ = false;
        return ahead_;
    }
    // Keywords match in any case, but only as Word tokens: the quoted text 'AND' is a String and
    // cannot be taken for the operator.
    bool isWord(const char* w) { return peek().kind == Token::Word && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    void expectWord(const char* w) {
        if (!isWord(w))
            fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(w)));
        next();
    }
    void expectSymbol(const char* sym) {
        const Token t = next();
        if (t.kind != Token::Symbol || t.text != QLatin1String(sym))
            fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(sym)));
    }

    // OR is handled outside andExpr, so AND binds tighter, as in SQL itself. The rebuilt text can
    // therefore join the terms without adding brackets and still mean the same.
    QString orExpr() {
        QString out = andExpr();
        while (isWord("OR")) {
            next();
            out += QStringLiteral(" OR ") + andExpr();
        }
        return out;
    }
    QString andExpr() {
        QString out = primary();
        while (isWord("AND")) {
            next();
            out += QStringLiteral(" AND ") + primary();
        }
        return out;
    }

    // The C locale keeps the month names English whatever the user's settings are. The formats are
    // tried in turn and the first valid date wins: Mar 05, 2001 fits the first, 05-Mar-2001 the
    // third. The time is the start of that day.
    static std::optional<QDateTime> parseDate(const QString& text) {
        const QLocale c = QLocale::c();
        for (const char* f : {"MMM dd, yyyy", "MMM d, yyyy", "dd-MMM-yyyy", "d-MMM-yyyy", "yyyy-MM-dd"}) {
            const QDate d = c.toDate(text.trimmed(), QString::fromLatin1(f));
            if (d.isValid())
                return d.startOfDay();
        }
        return std::nullopt;
    }

    // Takes a date between # signs as well as a quoted one. Both end as a bound date value, so the
    // statement itself holds no date text in any dialect.
    QVariant dateParam(const Token& t) {
        if (t.kind != Token::Date && t.kind != Token::String)
            fail(QStringLiteral("a date expected"));
        const std::optional<QDateTime> d = parseDate(t.text);
        if (!d)
            fail(QStringLiteral("\"%1\" is not a date").arg(t.text));
        return *d;
    }

    QString primary() {
        // A bracketed group starts again at orExpr and keeps its brackets in the output, as they
        // may override the order of AND and OR.
        if (peek().kind == Token::Symbol && peek().text == QLatin1String("(")) {
            next();
            const QString inner = orExpr();
            expectSymbol(")");
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        const Token name = next();
        if (name.kind != Token::Word)
            fail(QStringLiteral("a column expected"));
        // The column must belong to the block's table. From here on the layout's spelling is used
        // for the statement, not the one in the clause.
        const int c = l_.columnIndex(name.text);
        if (c < 0)
            fail(QStringLiteral("\"%1\" is not a column of %2").arg(name.text, l_.table));
        const LayoutColumn& col = l_.columns[size_t(c)];
        if (col.kind == ColKind::LongBinary)
            fail(QStringLiteral("\"%1\" cannot be compared").arg(name.text));
        const QString sqlCol = kv::sqlName(col.name, engine_);
        // The AND of a BETWEEN is consumed right here. Left for andExpr, it would be read as the
        // start of another condition.
        if (isWord("BETWEEN")) {
            next();
            if (col.kind != ColKind::Timestamp)
                fail(QStringLiteral("\"%1\" is not a date column").arg(name.text));
            params_ << dateParam(next());
            expectWord("AND");
            params_ << dateParam(next());
            return sqlCol + QStringLiteral(" BETWEEN ? AND ?");
        }
        const Token op = next();
        // The lexer's symbols are =, >=, <= and the two brackets, so ruling out the brackets
        // leaves the three comparisons.
        if (op.kind != Token::Symbol || op.text == QLatin1String("(") || op.text == QLatin1String(")"))
            fail(QStringLiteral("a comparison expected after \"%1\"").arg(name.text));
        const Token v = next();
        if (col.kind == ColKind::Timestamp) {
            // A date column takes any of the three comparisons. Every other kind passes the next
            // test with = alone.
            params_ << dateParam(v);
        } else if (op.text != QLatin1String("=")) {
            fail(QStringLiteral("\"%1\" compares only dates").arg(op.text));
        } else if (col.kind == ColKind::Number) {
            if (v.kind != Token::Number && v.kind != Token::String)
                fail(QStringLiteral("a number expected for \"%1\"").arg(name.text));
            // A number column is compared with a real number even when the clause has it in
            // quotes: ID = '12' binds 12.
            const std::optional<double> d = kv::parseNumber(v.text);
            if (!d)
                fail(QStringLiteral("\"%1\" is not a number").arg(v.text));
            params_ << *d;
        } else {
            if (v.kind != Token::String && v.kind != Token::Number)
                fail(QStringLiteral("a value expected for \"%1\"").arg(name.text));
            // An empty text is bound as null. In SQL a comparison with null holds for no row, so
            // such a term selects nothing.
            params_ << (v.text.isEmpty() ? QVariant() : QVariant(v.text));
        }
        return sqlCol + QLatin1Char(' ') + op.text + QStringLiteral(" ?");
    }

    QString s_;
    qsizetype pos_ = 0;
    // Held by reference, so the layout has to outlive the parser.
    const TableLayout& l_;
    DbEngine engine_;
    Token ahead_;
    bool peeked_ = false;
    // Values in the order of the question marks. primary adds each one as it writes its mark, so
    // the two must stay in step when a new form is added.
    QVariantList params_;
};

// ---- reading ----

struct PlannedFile {
    // The full target path, worked out in PlanFiles; writeFiles creates its folder if need be.
    QString path;
    QByteArray bytes;
    bool stagedSymbol = false; // the first metafile of a staged symbol: its failure is reported apart
};

struct BlockWork {
    // Points into State::blocks, so that vector must not be resized once prepare has set this.
    const DecodedBlock* block = nullptr;
    DeletePlan plan;
    // Per row: the files it writes after the commit (index into files).
    std::vector<PlannedFile> files;
};

// Tells whether the disk already holds these very bytes, in which case there is nothing to write
// or ask. The sizes are compared first, which spares reading a file that cannot match. A missing
// or unreadable file counts as different.
bool SameFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.size() == bytes.size() && f.readAll() == bytes;
}

// Which carried files of a block are written, asking before a symbol file is
// replaced. False with `error` for a name that is not a single file name.
bool PlanFiles(const DecodedBlock& b, const QString& home, BlockWork& work, QStringList& warnings,
               QStringList& symbolErrors, QString* error) {
    const TableLayout& l = *b.layout;
    const bool symbols = l.special == Special::Symbol || l.special == Special::WellSymbol ||
                         l.special == Special::WellSymbolStaging;
    // Only link and symbol tables carry files; for every other table there is nothing to plan.
    if (!symbols && l.special != Special::Links)
        return true;
    // Carries the user's yes for a metafile over to its companion, which is handled further down
    // in the same row.
    bool replaceFlag = false;
    auto value = [&](const DecodedRow& r, const char* col) {
        const int c = l.columnIndex(QString::fromLatin1(col));
        return c < 0 ? QString() : r.values[size_t(c)].text;
    };
    const QString root = kv::mapStoredPath(home);
    for (size_t i = 0; i < b.rows.size(); ++i) {
        const DecodedRow& r = b.rows[i];
        // Builds the error text and returns false, so a bad name can be refused in one statement.
        // Rows are counted from 1 for the user.
        auto refuse = [&](const QString& name) {
            *error = QStringLiteral("%1, row %2: the file name \"%3\" is not a single file name.")
                         .arg(b.name())
                         .arg(i + 1)
                         .arg(name);
            return false;
        };
        if (l.special == Special::Links) {
            if (r.file1.isEmpty())
                continue;
            const QString name = value(r, "LINK_FILE");
            if (!kv::isSingleFileName(name))
                return refuse(name);
            // Without a home folder the file is left out with a warning, but the row itself is
            // still imported.
            if (root.isEmpty()) {
                warnings << QStringLiteral("Home Directory is invalid!");
                continue;
            }
            const QString path = kv::fileInFolder(kv::fileInFolder(root, QStringLiteral("Linked_Files")), name);
            // An identical file on disk needs neither a question nor a write, so reading the same
            // archive twice stays quiet.
            if (SameFile(path, r.file1))
                continue;
            if (QFileInfo::exists(path)) {
                const int answer = TaskModalMessageBox(
                    nullptr,
                    QStringLiteral("File exists....\n\n\t") + name +
                        QStringLiteral("\n\nDo you want to replace this file with the one in the EXP file?"),
                    QStringLiteral("Symbol File Import Options"), kv::mb::YesNoCancel | kv::mb::IconError);
                // No and Cancel have the same effect: the file on disk stays, and the import goes
                // on with the next row.
                if (answer != kv::IdYes)
                    continue;
            }
            work.files.push_back({path, r.file1});
            continue;
        }
        const QString name = value(r, "FILENAME").trimmed();
        // A staged symbol whose metafile did not travel keeps its row; the
        // user hears of the file once.
        const bool staged = l.special == Special::WellSymbolStaging;
        // Rows without any file end here. A staged row without its metafile is reported first; if
        // a companion did travel, the row goes on below so that the companion can still be
        // planned.
        if (r.file1.isEmpty() && (r.file2.isEmpty() || staged)) {
            if (staged) {
                const QString uwi = value(r, "UWI");
                const QString folder = kv::isSingleFileName(uwi) ? SymbolFolder(home, false, uwi) : QString();
                // The path is for the message alone. When the well or the file name cannot be part
                // of a path, the bare name is shown in its place.
                const QString path = folder.isEmpty() || !kv::isSingleFileName(name) ? name : kv::fileInFolder(folder, name);
                symbolErrors << QStringLiteral("Failed to write file ") + path + QStringLiteral(". Not found in EXP file");
            }
            if (r.file2.isEmpty())
                continue;
        }
        if (!kv::isSingleFileName(name))
            return refuse(name);
        QString uwi;
        if (l.special != Special::Symbol) {
            uwi = value(r, "UWI");
            // Outside the plain symbol table the well names a folder, so it has to pass the same
            // test as the file name.
            if (!kv::isSingleFileName(uwi))
                return refuse(uwi);
        }
        if (root.isEmpty()) {
            warnings << QStringLiteral("Home Directory is invalid!");
            continue;
        }
        // The null text for a plain symbol makes SymbolFolder answer with the library folder
        // instead of a well's.
        const QString f1 = SymbolFolder(home, false, l.special == Special::Symbol ? QString() : uwi);
        const QString f2 = SymbolFolder(home, true, l.special == Special::Symbol ? QString() : uwi);
        // The metafile, then its companion: the companion is replaced only
        // when the user agreed to replace the metafile.
        if (!r.file1.isEmpty()) {
            const QString path = kv::fileInFolder(f1, name);
            if (!SameFile(path, r.file1)) {
                // Starts from no for this row's metafile. Only a yes in the question below sets it
                // again.
                replaceFlag = false;
                if (!QFileInfo::exists(path)) {
                    work.files.push_back({path, r.file1, staged});
                } else {
                    const int answer = TaskModalMessageBox(
                        nullptr,
                        QStringLiteral("File exists....\n\n\t") + name +
                            QStringLiteral("\n\nDo you want to replace this file with the one in the EXP file?"),
                        QStringLiteral("Symbol File Import Options"), kv::mb::YesNoCancel | kv::mb::IconError);
                    if (answer == kv::IdYes) {
                        work.files.push_back({path, r.file1, staged});
                        replaceFlag = true;
                    }
                }
            }
        }
        if (!r.file2.isEmpty()) {
            const QString path = kv::fileInFolder(f2, name);
            if (!SameFile(path, r.file2)) {
                // A companion that is not on disk yet is written whatever was said about the
                // metafile. One that exists needs the user's yes from above, so the two files of a
                // symbol are not mixed without consent.
                if (!QFileInfo::exists(path) || replaceFlag)
                    work.files.push_back({path, r.file2});
                replaceFlag = false;
            }
        }
    }
    return true;
}

// Turns a member into the value to bind. A number that cannot be parsed sets the error and comes
// back as null, so a caller has to look at the error and not just at the value.
kv::DbValue ValueOf(CDescribedSet& set, const TableLayout& l, int c, QString* error) {
    void* m = set.DescribedMember(c);
    switch (l.columns[size_t(c)].kind) {
    case ColKind::Text:
        return *static_cast<QString*>(m);
    case ColKind::NumberAsText:
        return static_cast<CNumberText*>(m)->m_strText;
    case ColKind::Number: {
        const QString& t = static_cast<CNumberText*>(m)->m_strText;
        // An empty number is stored as null and not as 0.
        if (t.isEmpty())
            return std::monostate{};
        const std::optional<double> d = kv::parseNumber(t);
        if (!d) {
            *error = QStringLiteral("column %1: \"%2\" is not a number").arg(l.columns[size_t(c)].name, t);
            return std::monostate{};
        }
        return *d;
    }
    case ColKind::Timestamp:
        return *static_cast<DbTimestamp*>(m);
    case ColKind::LongBinary:
        return *static_cast<QByteArray*>(m);
    }
    return std::monostate{};
}

// Empty texts, null timestamps and empty byte arrays become null variants, while the number 0
// stays a value. The UPDATE code in ApplyBlock builds on this: a null variant means that the file
// holds nothing for the column.
QVariant ToVariant(const kv::DbValue& v) {
    if (const auto* t = std::get_if<QString>(&v))
        return t->isEmpty() ? QVariant() : QVariant(*t);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* ts = std::get_if<DbTimestamp>(&v))
        return ts->isNull() ? QVariant() : QVariant(ts->toDateTime());
    if (const auto* b = std::get_if<QByteArray>(&v))
        return b->isEmpty() ? QVariant() : QVariant(*b);
    return {};
}

// Ends an import over a row's content or a cancel. apply catches it and returns false, and the
// caller has to roll the transaction back.
struct RowError {
    QString text;
};

// Applies one block inside the open transaction.
// The values of a decoded row as the set would bind them (ApplyRow, then
// ValueOf), for classes whose rows need nothing of the set in between.
bool RowValues(const TableLayout& l, const DecodedRow& row, std::vector<kv::DbValue>& values, QString* error) {
    // The vector is reused from row to row and may have been moved away, so it is emptied first.
    // Its entries follow the table's columns, the order the insert expects.
    values.clear();
    for (size_t c = 0; c < l.columns.size(); ++c) {
        const RowValue& rv = row.values[c];
        // A column the archive did not set goes in blank: an empty text, a null number, a null
        // timestamp or no bytes.
        const bool set = rv.state == ValueState::Set;
        switch (l.columns[c].kind) {
        case ColKind::Text:
            values.emplace_back(set ? rv.text : QString());
            break;
        case ColKind::Number:
        case ColKind::NumberAsText: {
            QString t = set ? rv.text : QString();
            // Grouping commas are dropped for both number kinds, so 1,234.5 becomes 1234.5 before
            // it is parsed or kept as text.
            t.remove(u',');
            if (l.columns[c].kind == ColKind::NumberAsText) {
                values.emplace_back(std::move(t));
            } else if (t.isEmpty()) {
                values.emplace_back(std::monostate{});
            } else if (const std::optional<double> d = kv::parseNumber(t)) {
                values.emplace_back(*d);
            } else {
                *error = QStringLiteral("column %1: \"%2\" is not a number").arg(l.columns[c].name, t);
                return false;
            }
            break;
        }
        case ColKind::Timestamp:
            values.emplace_back(set ? rv.stamp : DbTimestamp{});
            break;
        case ColKind::LongBinary:
            values.emplace_back(set ? rv.bytes : QByteArray());
            break;
        }
    }
    return true;
}

// A bed as the lithology tables name it: well, lithology log, top and base.
QString BedKey(const QVariant& uwi, const QVariant& log, const QVariant& top, const QVariant& base) {
    // Depths are fixed to four decimals, so 100 and 100.00001 give the same key. The separator
    // keeps the parts apart: without it the well A1 with log 2 would read like the well A with log
    // 12.
    return uwi.toString() + QChar(0x1f) + log.toString() + QChar(0x1f) + QString::number(top.toDouble(), 'f', 4) +
           QChar(0x1f) + QString::number(base.toDouble(), 'f', 4);
}

// A stored bed an UPDATE matched: its well, log, top and base, and the
// rocks of the file's bed and of the stored one.
struct ReplacedBed {
    // Well, log, top and base in the order of the question marks in the bed queries, to which the
    // list is handed as it stands.
    QVariantList key;
    QString bed;               // BedKey
    QSet<QString> fileRocks;   // rock and bedding type of each rock of the file's bed
    QSet<QString> storedRocks; // the same of the stored bed's rocks
};

// The rock and bedding type of each rock of a stored bed.
QSet<QString> BedRockTypes(CDynaDatabase& db, const QVariantList& key) {
    // Both parts are put in upper case, so the sets built here and in ApplyBlock compare without
    // regard to case.
    QSet<QString> out;
    for (const QStringList& rock : db.selectTexts(
             QStringLiteral("SELECT MAJOR_ROCK_TYPE, BEDDING_TYPE FROM ") +
                 kv::sqlName(QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"), db.engine()) +
                 QStringLiteral(
                     " WHERE UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?"),
             key))
        out.insert(rock.value(0).toUpper() + QChar(0x1f) + rock.value(1).toUpper());
    return out;
}

// A bedding type a bed holds once: its major rock (the whole bed, or its
// facies). Thin beds may be many.
bool OneRockPerBed(const QString& bedding) {
    // Tells ApplyBlock which rocks replace a stored one of their bedding type. For any other type
    // a differing rock is put beside the stored ones.
    return bedding.compare(QLatin1String("whole bed"), Qt::CaseInsensitive) == 0 ||
           bedding.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0;
}

// An UPDATE deletes nothing: a stored bed whose thin beds the file's bed does
// not hold keeps them, beside the ones the file adds; said, bed by bed.
QStringList BedsHoldingBoth(const std::vector<ReplacedBed>& beds) {
    QStringList out;
    // Takes the rock's name from the front of each entry, before the separator. The list is sorted
    // because a QSet has no fixed order and the message would otherwise vary between runs.
    auto names = [](QSet<QString> rocks) {
        QStringList list;
        for (const QString& r : rocks)
            list << r.section(QChar(0x1f), 0, 0).toLower();
        list.sort();
        return list.join(QStringLiteral(", "));
    };
    for (const ReplacedBed& bed : beds) {
        // With sand and shale stored and sand and lime in the file, shale is kept and lime is
        // added, and the bed is reported. If either side is empty the bed holds no mixture and
        // nothing is said.
        const QSet<QString> kept = bed.storedRocks - bed.fileRocks,
                            added = bed.fileRocks - bed.storedRocks;
        if (kept.isEmpty() || added.isEmpty())
            continue;
        // All six texts go in through one arg call, so a percent sign inside a well's name is not
        // taken for a placeholder.
        out << QStringLiteral("The bed %1-%2 of the lithology log %3 of well %4 now holds the "
                              "file's %5 beside its own "
                              "%6: an update deletes nothing, so the well's own rocks stay.")
                   .arg(QString::number(bed.key.value(2).toDouble(), 'f', 2),
                        QString::number(bed.key.value(3).toDouble(), 'f', 2),
                        bed.key.value(1).toString(), bed.key.value(0).toString(), names(added),
                        names(kept));
    }
    return out;
}

// Runs one block: the planned delete, then row after row, then whatever is still waiting in the
// batch. A row goes straight into the batch, is matched with a stored row in UPDATE mode, or is
// inserted through the set. Failures leave as RowError or kv::DbError with part of the work done,
// so the caller must hold a transaction and roll it back. done and total span all blocks, to let
// the progress run through.
void ApplyBlock(CDynaDatabase& db, QByteArrayView bytes, const DecodedBlock& b, const BlockWork& work,
                const ImportOptions& o, const QString& dialect, const QString& home, ImportTableReport& report,
                qsizetype& done, qsizetype total, QSet<QString>& leftOutBeds, QStringList& warnings,
                std::vector<ReplacedBed>& replacedBeds) {
    const TableLayout& l = *b.layout;
    std::unique_ptr<CExtRecordset> rs = l.entry->create(&db);
    // Borrowed from rs, which has to stay alive until the block is finished.
    auto* set = dynamic_cast<CDescribedSet*>(rs.get());
    set->m_dataVersion = o.dataVersion;
    set->m_contextKey = o.contextKey;
    set->m_dialect = dialect;
    auto status = [&](const QString& text) {
        // A progress handler that returns false cancels the import. The divisor falls back to 1
        // because an archive without rows has a total of 0.
        if (o.progress && !o.progress->progress(double(done) / double(total ? total : 1), text))
            throw RowError{QStringLiteral("The import was cancelled; nothing was changed.")};
    };
    if (work.plan.kind == DeletePlan::Retain)
        status(QStringLiteral("Filtering new records in..."));
    else if (work.plan.kind == DeletePlan::Statement)
        status(QStringLiteral("Deleting..."));
    // The clause of a fill type block is not run. RowsReached leaves these blocks out in the same
    // way, so the reported number of deleted rows agrees.
    if (work.plan.kind == DeletePlan::Statement && l.special != Special::FillTypes)
        db.execute(work.plan.sql, work.plan.params);
    // Tested after the delete, so a block without rows still clears what its clause names.
    if (b.rowCount == 0)
        return;
    status(QStringLiteral("Opening..."));

    const QString table = kv::sqlName(l.table, db.engine());
    // Column names and question marks follow l.columns, as do the value vectors built below; the
    // archive's own order plays no part here.
    QString names, marks;
    for (size_t c = 0; c < l.columns.size(); ++c) {
        names += (c ? QStringLiteral(", ") : QString()) + kv::sqlName(l.columns[c].name, db.engine());
        marks += c ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    std::unique_ptr<kv::DbPrepared> insert;
    // Classes where every row is new (and nothing follows an insert) go in
    // batches of rows per statement: far fewer round trips to the server.
    const bool batched = set->DescribedEveryRowNew() && l.special != Special::Curve &&
                         l.special != Special::Annotation && l.special != Special::RtfAnnotation &&
                         l.special != Special::Formation;
    std::unique_ptr<kv::DbBatchInsert> batch;
    if (batched) {
        QStringList columns;
        for (const LayoutColumn& c : l.columns)
            columns << c.name;
        batch = std::make_unique<kv::DbBatchInsert>(db, l.table, columns);
    }
    // The statement is prepared at the first row that needs it and then reused for the rest of the
    // block. A block whose rows are all matched or batched does not prepare it.
    auto insertOne = [&](std::vector<kv::DbValue>& values) {
        if (!insert)
            insert = std::make_unique<kv::DbPrepared>(db, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                                              names + QStringLiteral(") VALUES (") + marks +
                                                              QLatin1Char(')'));
        insert->run(values);
    };
    // Sends the rows still waiting in the batch to the database. Queries that must see the rows of
    // this block have to call it first.
    auto flush = [&]() {
        if (batch)
            batch->finish();
    };
    // Every mode other than UPDATE is treated as a plain insert.
    const bool update = b.mode == QLatin1String("UPDATE");
    // Annotations and formation tops are renumbered on every load: their
    // archived ID names no row of this database, so an UPDATE never matches
    // them by it (it would replace whatever row has that number): by their
    // record key (a top's name, a box's place) or as an equal row, else they
    // are added as new rows.
    const bool renumbered = Renumbered(l);
    const int idCol = l.columnIndex(QStringLiteral("ID"));
    // The last ID given out per key, so that just the first row of a key has to ask the set for a
    // new one.
    QMap<QString, double> lastIds; // renumbering within a well (and group)
    // UPDATE: per row value the rows this block wrote and the stored equal
    // rows it has matched.
    QHash<QString, int> writtenRows, claimedRows;
    // UPDATE: the columns that name one record: the table's record key, else
    // its declared primary (else unique) key.
    std::vector<int> keyColumns;
    const QStringList recordKey = RecordKey(l);
    const bool recordKeyed = !recordKey.isEmpty();
    if (update && (!renumbered || recordKeyed)) {
        QStringList names;
        if (recordKeyed) {
            names = recordKey;
        } else {
            // Without a record key of its own the table's described keys are used, the unique key
            // being taken when there is no primary one.
            const kv::TableDesc desc = set->DescribeTable();
            names = desc.primaryKey.isEmpty() ? desc.uniqueKey : desc.primaryKey;
        }
        for (const QString& k : names) {
            const int c = l.columnIndex(k);
            // A key with a column missing from the layout cannot name a row. The whole list is
            // dropped, as half a key could match several records.
            if (c < 0) {
                keyColumns.clear();
                break;
            }
            keyColumns.push_back(c);
        }
    }
    // UPDATE: the keys this block has written; a key the file gives twice
    // names no one record.
    QSet<QString> keysWritten;
    // The bed of a lithology row: a file bed left out leaves its rows out too.
    const bool isInterval = l.table.compare(QLatin1String("KV_LITH_INTERVAL"), Qt::CaseInsensitive) == 0;
    const bool isRock = l.table.compare(QLatin1String("KV_LITH_MAJOR_ROCK_TYPE"), Qt::CaseInsensitive) == 0;
    // (an interbed names its log by ID).
    const bool isInterbed = l.table.compare(QLatin1String("KV_LITH_INTERBEDS"), Qt::CaseInsensitive) == 0;
    const int bedUwi = l.columnIndex(QStringLiteral("UWI")),
              bedLog = l.columnIndex(isInterbed ? QStringLiteral("ID") : QStringLiteral("LITH_LOG_ID")),
              bedTop = l.columnIndex(QStringLiteral("TOP_DEPTH")), bedBase = l.columnIndex(QStringLiteral("BASE_DEPTH"));
    // All four columns are needed to tell a bed. A table that lacks one of them skips the bed
    // handling altogether.
    const bool bedRows = bedUwi >= 0 && bedLog >= 0 && bedTop >= 0 && bedBase >= 0;
    int leftOut = 0;
    const int linkPath = l.columnIndex(QStringLiteral("LINK_PATH"));

    // Rows are decoded here, one at a time, as they are stored.
    BlockRows source(bytes, b);
    // A row that cannot be decoded becomes a RowError with the block and row in its text, so that
    // apply handles it like any other failing row.
    auto nextRow = [&]() -> const DecodedRow* {
        try {
            return source.next();
        } catch (const ArchiveFormatError& e) {
            throw RowError{QStringLiteral("The archive is damaged in %1: Row %2: %3")
                               .arg(b.name())
                               .arg(source.index())
                               .arg(e.text())};
        }
    };
    // Rows that go straight from the archive to the statement.
    const bool direct = batched && !update && l.special == Special::None && !l.def.recordByName;
    std::vector<kv::DbValue> values;
    values.reserve(l.columns.size());
    size_t i = 0;
    for (const DecodedRow* next = nextRow(); next; next = nextRow(), ++i) {
        const DecodedRow& row = *next;
        report.repairedDates += row.repairedDates;
        auto rowError = [&](const QString& why) {
            throw RowError{QStringLiteral("%1, row %2: %3").arg(b.name()).arg(i + 1).arg(why)};
        };
        if (direct) {
            QString err;
            if (!RowValues(l, row, values, &err))
                rowError(err);
            // The vector is moved away and used again for the next row, where RowValues empties it
            // before filling it.
            batch->add(std::move(values));
            ++report.inserted;
            ++done;
            // The handler is asked at every 512th row and at the last one, which keeps its cost
            // low. For 1000 rows in all that means at row 512 and at row 1000.
            if (o.progress && (done % 512 == 0 || done == total) &&
                !o.progress->progress(double(done) / double(total ? total : 1),
                                      QStringLiteral("Inserting Record [%1]...").arg(i + 1)))
                throw RowError{QStringLiteral("The import was cancelled; nothing was changed.")};
            continue;
        }
        // From here on the row lives in the set's members. The steps below may change them, and
        // ValueOf reads them back when the row is stored.
        ApplyRow(*set, l, row);
        // The path in the archive belongs to the exporting machine. It is replaced by the folder
        // under this home directory where PlanFiles places the carried file.
        if (l.special == Special::Links && linkPath >= 0)
            *static_cast<QString*>(set->DescribedMember(linkPath)) =
                home.isEmpty() ? QString() : home + QStringLiteral("\\Linked_Files\\");
        if (l.special == Special::Well) {
            set->m_importUwi = MemberText(*set, l, "UWI");
            set->m_importWellName = MemberText(*set, l, "WELL_NAME");
        }
        if (l.def.recordByName) {
            // The texts are collected anew for each row, while the column names stay the same
            // throughout the block and are gathered once.
            set->m_columnText.clear();
            for (int c : l.order)
                set->m_columnText.insert(l.columns[size_t(c)].name, MemberTextAt(*set, l, c));
            if (set->m_columnNames.isEmpty())
                for (int c : l.order)
                    set->m_columnNames << l.columns[size_t(c)].name;
        }
        if (l.special == Special::CurveScale && dialect == QLatin1String("ORACLE")) {
            const QString curve = MemberText(*set, l, "CURVE_ID");
            // Under ORACLE a scale row is marked as acceptable only if its curve is already
            // stored, so the archive's curves have to come before their scales.
            static_cast<CDigitalCurveScaleSet*>(set)->m_bAcceptRow =
                !db.selectTexts(QStringLiteral("SELECT 1 FROM KV_DIGITAL_CURVE WHERE ID = ?"), {curve}).empty();
        }

        bool stored = false;
        QString bed;
        if (update && bedRows) {
            QString err;
            // ValueOf writes err on failure and leaves it alone otherwise, so one test after the
            // four calls is enough.
            bed = BedKey(ToVariant(ValueOf(*set, l, bedUwi, &err)), ToVariant(ValueOf(*set, l, bedLog, &err)),
                         ToVariant(ValueOf(*set, l, bedTop, &err)), ToVariant(ValueOf(*set, l, bedBase, &err)));
            if (!err.isEmpty())
                rowError(err);
            // Collects the file's rocks for BedsHoldingBoth. The bed is found only if its interval
            // was applied before, so the interval block has to come ahead of the rocks.
            if (isRock)
                for (ReplacedBed& replaced : replacedBeds)
                    if (replaced.bed == bed)
                        replaced.fileRocks.insert(MemberText(*set, l, "MAJOR_ROCK_TYPE").toUpper() + QChar(0x1f) +
                                                  MemberText(*set, l, "BEDDING_TYPE").toUpper());
            // The file bed was refused in an earlier row or block. Its rocks and other details are
            // left out too, as they would otherwise hang on a bed that is not there, or on another
            // one.
            if (!isInterval && leftOutBeds.contains(bed)) {
                ++leftOut;
                ++done;
                continue;
            }
        }
        if (update && isInterval && bedRows) {
            // A file bed is the stored bed of its depths, or goes where its log
            // has no bed: one that would overlap stored beds is left out.
            QString err;
            const QVariant uwi = ToVariant(ValueOf(*set, l, bedUwi, &err)),
                           log = ToVariant(ValueOf(*set, l, bedLog, &err)),
                           top = ToVariant(ValueOf(*set, l, bedTop, &err)),
                           base = ToVariant(ValueOf(*set, l, bedBase, &err));
            // Two beds overlap when each begins above the other's base. A stored bed 100-110 and a
            // file bed 105-115 do, since 100 < 115 and 110 > 105. Beds 100-110 and 110-120 merely
            // touch and pass. The base is bound before the top, as the placeholders ask.
            const QString overlapping = QStringLiteral(" FROM ") + table +
                                        QStringLiteral(" WHERE UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH < ? AND "
                                                       "BASE_DEPTH > ?");
            auto Depth = [](double d, int decimals) { return QString::number(d, 'f', decimals); };
            // Beds of this block still waiting in the batch must be in the table, or two file beds
            // that overlap each other would go unnoticed.
            flush();
            // The overlap condition takes base and top, the two added equalities top and base,
            // hence the order of the parameters.
            const auto same = db.selectTexts(QStringLiteral("SELECT COUNT(*)") + overlapping +
                                                 QStringLiteral(" AND TOP_DEPTH = ? AND BASE_DEPTH = ?"),
                                             {uwi, log, base, top, top, base});
            if (same.empty() || same.front().value(0).toDouble() == 0) {
                const auto overlapped = db.selectTexts(
                    QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH") + overlapping + QStringLiteral(" ORDER BY TOP_DEPTH"),
                    {uwi, log, base, top});
                if (!overlapped.empty()) {
                    QStringList beds;
                    for (const QStringList& r : overlapped)
                        beds << Depth(r.value(0).toDouble(), 2) + QStringLiteral("-") +
                                    Depth(r.value(1).toDouble(), 2);
                    warnings << QStringLiteral("The bed %1-%2 of the lithology log %3 of well %4 was left out: it "
                                               "would overlap the stored beds %5.")
                                    .arg(Depth(top.toDouble(), 2), Depth(base.toDouble(), 2),
                                         log.toString(), uwi.toString(), beds.join(QStringLiteral(", ")));
                    // Remembered by key for the blocks still to come, whose rows of this bed are
                    // then left out as well.
                    leftOutBeds.insert(bed);
                    ++leftOut;
                    ++done;
                    continue;
                }
            } else {
                // The file's bed is the stored one. A rock the file also
                // holds is updated where it stands, with its descriptions; a
                // rock it adds goes beside the stored ones, which stay (an
                // update deletes nothing) and are told (BedsHoldingBoth).
                const QVariantList key{uwi, log, top, base};
                // The stored rocks are read now, before the file's own are written. Read later,
                // they would already contain the file's rocks, and BedsHoldingBoth could not tell
                // the two apart.
                replacedBeds.push_back({key, bed, {}, BedRockTypes(db, key)});
            }
        }
        // A renumbered table without a usable record key skips the matching, and its rows are
        // added as new ones.
        if (update && (!renumbered || !keyColumns.empty())) {
            flush(); // rows inserted before must be found
            // The archived row's values, and the terms that find a stored row equal to it.
            // An UPDATE changes a stored column only where the file holds a
            // value for it: an empty field says nothing, and the target keeps
            // what it holds there (`assign`, and `same` for whether it changes).
            QString assign, equal, same;
            // For a row with UWI A, TOP 5 and an empty NOTE, assign becomes UWI = ?, TOP = ? and
            // same becomes UWI = ? AND TOP = ?, while equal also asks for NOTE IS NULL. A null
            // takes no question mark, so neither list holds an entry for it.
            QVariantList params, equalParams;
            // The values joined by a separator, empty ones included, so that equal rows of the
            // block share one text.
            QString signature;
            for (size_t c = 0; c < l.columns.size(); ++c) {
                // A column the archive did not set takes no part in the comparison or the change.
                // The same goes for the ID of a renumbered table, which means nothing in this
                // database.
                if (row.values[c].state != ValueState::Set || (renumbered && int(c) == idCol))
                    continue;
                QString err;
                const QVariant v = ToVariant(ValueOf(*set, l, int(c), &err));
                if (!err.isEmpty())
                    rowError(err);
                const QString name = kv::sqlName(l.columns[c].name, db.engine());
                if (!v.isNull()) {
                    assign += (assign.isEmpty() ? QString() : QStringLiteral(", ")) + name + QStringLiteral(" = ?");
                    params << v;
                    same += (same.isEmpty() ? QString() : QStringLiteral(" AND ")) + name + QStringLiteral(" = ?");
                }
                equal += (equal.isEmpty() ? QString() : QStringLiteral(" AND ")) + name +
                         (v.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
                if (!v.isNull())
                    equalParams << v;
                signature += v.toString() + QChar(0x1f);
            }
            // The file's bed is a stored bed: its major rock is the bed's one,
            // so a stored major rock of another type becomes the file's (its
            // descriptions follow it by their cascade) rather than a second
            // one beside it.
            const QString bedding = isRock ? MemberText(*set, l, "BEDDING_TYPE") : QString();
            const auto replaced = std::find_if(replacedBeds.begin(), replacedBeds.end(),
                                               [&](const ReplacedBed& r) { return r.bed == bed; });
            // The find_if above matches by bed text, so the replacement applies only to a bed that
            // the interval block found stored. A rock of a new bed is handled like any other row.
            if (isRock && !assign.isEmpty() && OneRockPerBed(bedding) && replaced != replacedBeds.end()) {
                const QString rockKey =
                    MemberText(*set, l, "MAJOR_ROCK_TYPE").toUpper() + QChar(0x1f) + bedding.toUpper();
                for (const QStringList& r : db.selectTexts(QStringLiteral("SELECT MAJOR_ROCK_TYPE, BEDDING_TYPE FROM ") +
                                                               table +
                                                               QStringLiteral(" WHERE UWI = ? AND LITH_LOG_ID = ? AND "
                                                                              "TOP_DEPTH = ? AND BASE_DEPTH = ?"),
                                                           replaced->key)) {
                    const QString taken = r.value(0).toUpper() + QChar(0x1f) + r.value(1).toUpper();
                    // Passed over are beds that already hold the file's rock, which the key lookup
                    // below updates, and stored rocks of another bedding type. With sand stored as
                    // the whole bed and lime in the file for it, the sand row is the one to
                    // change.
                    if (replaced->storedRocks.contains(rockKey) || r.value(1).toUpper() != bedding.toUpper() ||
                        taken == rockKey)
                        continue;
                    // The parameters follow the statement: the new values, then the bed, then the
                    // old rock and bedding type as the database spells them and not in the upper
                    // case used for comparing.
                    db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assign +
                                   QStringLiteral(" WHERE UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH = ? AND "
                                                  "BASE_DEPTH = ? AND MAJOR_ROCK_TYPE = ? AND BEDDING_TYPE = ?"),
                               params + replaced->key + QVariantList{r.value(0), r.value(1)});
                    // Keeps the record in step with the table. Otherwise BedsHoldingBoth would
                    // report the replaced rock as one that stays beside the new one.
                    replaced->storedRocks.remove(taken);
                    replaced->storedRocks.insert(rockKey);
                    ++report.changed;
                    ++report.updated;
                    ++writtenRows[signature];
                    stored = true;
                    // One file row replaces one stored rock. The list being walked was read before
                    // the change and is out of date now.
                    break;
                }
            }
            // Only the table's declared key names one stored row: a key filter
            // may name a whole series (the rows of a well or a group). A row with
            // every key column given replaces the stored row of that key; any
            // other row is added unless a stored row equal to it is still
            // unclaimed, so that a series comes through whole, neither
            // overwritten, collapsed nor doubled.
            if (!stored && !assign.isEmpty() && !keyColumns.empty()) {
                QString where, keyText;
                QVariantList whereParams;
                // Set by any column other than UWI that holds a value, since the well alone would
                // name a whole series of rows in a table with a longer key.
                bool named = false; // a key column beside the well has a value
                for (int c : keyColumns) {
                    // An empty where after the loop means that the row has no usable key. The row
                    // then goes on to the comparison by equal values.
                    if (row.values[size_t(c)].state != ValueState::Set) {
                        where.clear();
                        break;
                    }
                    QString err;
                    const QVariant v = ToVariant(ValueOf(*set, l, c, &err));
                    if (!err.isEmpty())
                        rowError(err);
                    const QString name = kv::sqlName(l.columns[size_t(c)].name, db.engine());
                    // An empty text counts as no value, whether it arrives as null or as a text of
                    // length 0.
                    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
                    // A renumbered row's number not given (a text box without
                    // its place) names no stored record.
                    if (empty && (!recordKeyed || (renumbered && l.columns[size_t(c)].kind == ColKind::Number))) {
                        where.clear();
                        break;
                    }
                    where += where.isEmpty() ? QString() : QStringLiteral(" AND ");
                    // An empty key column is matched without a parameter. For a text column both
                    // null and the empty text are accepted, because databases differ in how they
                    // keep one.
                    if (empty) {
                        where += l.columns[size_t(c)].kind == ColKind::Text
                                     ? QStringLiteral("(") + name + QStringLiteral(" IS NULL OR ") + name +
                                           QStringLiteral(" = '')")
                                     : name + QStringLiteral(" IS NULL");
                    } else {
                        where += name + QStringLiteral(" = ?");
                        whereParams << v;
                        named = named || l.columns[size_t(c)].name.compare(QLatin1String("UWI"), Qt::CaseInsensitive) != 0;
                    }
                    // Empty parts are added as well, so that keys which differ in the place of the
                    // gap stay different.
                    keyText += v.toString() + QChar(0x1f);
                }
                // A key of more than the well names its record by a term
                // beside the well; the well alone names a well's one row.
                if (recordKeyed && !named && keyColumns.size() > 1)
                    where.clear();
                // The file has given this key before. Updating by it again would overwrite the
                // earlier row of the same file, so this one is compared by its values instead.
                if (!where.isEmpty() && keysWritten.contains(keyText))
                    where.clear();
                if (!where.isEmpty())
                    keysWritten.insert(keyText);
                if (!where.isEmpty()) {
                    // The stored rows of the key, and whether the one is the file's row already.
                    const auto count = db.selectTexts(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN ") + same +
                                                          QStringLiteral(" THEN 1 ELSE 0 END) FROM ") + table +
                                                          QStringLiteral(" WHERE ") + where,
                                                      params + whereParams);
                    // No stored row or several leave the key without a single record, and the row
                    // goes on to the next test.
                    if (!count.empty() && count.front().value(0).toDouble() == 1) {
                        // A row that already holds the file's values is not written again. It
                        // counts as updated but not as changed.
                        if (count.front().value(1).toDouble() != 1) {
                            db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assign +
                                           QStringLiteral(" WHERE ") + where,
                                       params + whereParams);
                            ++report.changed;
                        }
                        ++report.updated;
                        ++writtenRows[signature];
                        stored = true;
                    }
                }
            }
            // A renumbered row equal to a stored one but for its ID is that row
            // (a file read a second time).
            if (!stored && !equal.isEmpty()) {
                const auto count = db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                                  QStringLiteral(" WHERE ") + equal,
                                                  equalParams);
                // Rows that this block wrote with the same values are in the table by now and must
                // not pass for old ones. With one equal row stored and three in the file, the
                // first claims it. The second finds 1 > 1 false and is added. For the third the
                // count is 2 less 1 written, again 1 > 1, so it is added too, and the table ends
                // with the file's three rows.
                const double stillStored =
                    (count.empty() ? 0.0 : count.front().value(0).toDouble()) - writtenRows.value(signature);
                if (stillStored > claimedRows.value(signature)) {
                    // Each stored row can be claimed once, so a second equal row of the file does
                    // not lean on the same one.
                    ++claimedRows[signature];
                    ++report.updated;
                    stored = true;
                }
            }
            if (!stored)
                ++writtenRows[signature];
        }
        if (!stored) {
            if (renumbered && idCol >= 0) {
                QString key = MemberText(*set, l, "UWI");
                // Formation tops are numbered within their well, the other renumbered tables
                // within well and group.
                if (l.special != Special::Formation)
                    key += QLatin1Char(' ') + MemberText(*set, l, "GROUP_ID");
                auto* id = static_cast<CNumberText*>(set->DescribedMember(idCol));
                // The first row of a key takes its number from AssignNewId and the next ones count
                // on from it: after 7 come 8 and 9.
                if (lastIds.contains(key))
                    id->SetValue(lastIds.value(key) + 1);
                else
                    set->AssignNewId();
                lastIds.insert(key, id->GetValue(0));
            }
            // A batched class has declared all its rows new, so the set is not asked. For the
            // others IsNewRecord decides whether the row is stored or counted as skipped.
            if (batched || set->IsNewRecord()) {
                values.clear();
                for (size_t c = 0; c < l.columns.size(); ++c) {
                    QString err;
                    // Read from the members and not from the decoded row, so that a new ID or link
                    // path set above is what gets stored.
                    values.push_back(ValueOf(*set, l, int(c), &err));
                    if (!err.isEmpty())
                        rowError(err);
                }
                if (batched) {
                    batch->add(std::move(values));
                } else {
                    insertOne(values);
                }
                ++report.inserted;
                // Under SYBASE the samples are saved in a second step after the row itself. That
                // is why curves stay out of the batch, where the row might not have been inserted
                // yet.
                if (l.special == Special::Curve && dialect == QLatin1String("SYBASE")) {
                    auto* curve = static_cast<CDigitalCurveSet*>(set);
                    curve->m_strImportUWI = curve->m_UWI;
                    curve->m_strImportID = curve->m_ID;
                    curve->m_Samples.SetBytes(row.samples);
                    if (!curve->SaveDigits())
                        rowError(QStringLiteral("the curve's samples could not be stored"));
                }
            } else {
                ++report.skipped;
            }
        }
        ++done;
        if (o.progress && (done % 512 == 0 || done == total) &&
            !o.progress->progress(double(done) / double(total ? total : 1),
                                  QStringLiteral("%1 Record [%2]...").arg(update ? "Updating" : "Inserting").arg(i + 1)))
            throw RowError{QStringLiteral("The import was cancelled; nothing was changed.")};
    }
    // The batch may still hold rows of this block. They have to be in the table before a later
    // block looks for them or the transaction is committed.
    flush();
    if (leftOut > 0) {
        // Only lithology rows can be left out here: the intervals for their overlap, the rest
        // because their bed was refused.
        report.passedOver += leftOut;
        report.passedOverWhy = isInterval ? QStringLiteral("they would overlap stored beds")
                                          : QStringLiteral("their bed was left out");
    }
    status(QStringLiteral("Loaded successfully."));
}

} // namespace

// Picks the rows a block should replace on import. The rules are tried from the top and the first
// match wins, so the special tables must stay ahead of the plain filter rule at the end. The text
// is meant for PlanDelete, where an empty one deletes nothing and [RETAIN] keeps the stored rows.
QString GetDeleteClause(CDescribedSet& set) {
    QString t = set.DescribedTable();
    const QString key = set.m_contextKey;
    auto filterRule = [&](const QString& table) { return FilterClause(table, set.m_filter); };
    auto stripOwner = [](const QString& s) { return s.mid(s.indexOf(QLatin1Char('.')) + 1); };
    // Tables with DIGITAL_ in their name use the set's filter as it is, and lose an owner prefix
    // here because this rule returns before the general stripping below.
    if (t.contains(QLatin1String("DIGITAL_")))
        return filterRule(stripOwner(t));
    // A plain-annotation block deletes from its own table: naming the
    // rich-text table here would let it wipe the rich-text rows loaded before it.
    if (t == QLatin1String("KV_ANNOTATION") && !set.m_annotationDelete)
        return filterRule(t);
    if (t == QLatin1String("KV_RTF_ANNOTATION") && !set.m_annotationDelete)
        return filterRule(t);
    if (t == QLatin1String("KV_DIRECTIONAL_SURVEY")) {
        // No well, no clause. Going on would produce a delete that is tied to no well at all.
        if (key.isEmpty())
            return {};
        CDirSurveySet surveys(static_cast<CDynaDatabase*>(set.connection()));
        surveys.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(key);
        surveys.Open(CExtRecordset::snapshot);
        QStringList ids;
        // A set of its own on the same connection, so the position and filter of the set being
        // exported stay untouched.
        for (; !surveys.IsEOF() && !surveys.IsBOF(); surveys.MoveNext())
            ids << surveys.m_ID;
        surveys.Close();
        if (ids.isEmpty())
            return QStringLiteral("DELETE FROM ") + t + QStringLiteral("  WHERE UWI = ''");
        // Every survey of the well, however many.
        QString c = QStringLiteral("DELETE FROM ") + t + QStringLiteral("  WHERE UWI = ") + kv::sqlQuote(key) +
                    QStringLiteral(" AND ((ID = ") + kv::sqlQuote(ids.front()) + QLatin1Char(')');
        // The first ID was put in above, the others are joined by OR inside one more pair of
        // brackets. IDs 1 and 2 give UWI = 'A' AND ((ID = '1') OR (ID = '2')), where the outer
        // pair keeps the OR from reaching past the well.
        for (qsizetype i = 1; i < ids.size(); ++i)
            c += QStringLiteral(" OR (ID = ") + kv::sqlQuote(ids[i]) + QLatin1Char(')');
        return c + QLatin1Char(')');
    }
    if (t == QLatin1String("KV_DIRECTIONAL_SURVEY_POINT"))
        return QStringLiteral("DELETE FROM ") + t + QStringLiteral("  WHERE UWI = ") + kv::sqlQuote(key);
    if (t == QLatin1String("KV_PERCENT_LAYER")) {
        if (key.isEmpty())
            return {};
        CPercentSet layers(static_cast<CDynaDatabase*>(set.connection()));
        layers.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(key);
        layers.Open(CExtRecordset::snapshot);
        // Just whether the well has a layer at all matters, so no row is walked through.
        const bool any = !layers.IsEOF();
        layers.Close();
        return QStringLiteral("DELETE FROM ") + t + QStringLiteral("  WHERE UWI = ") +
               (any ? kv::sqlQuote(key) : QStringLiteral("''"));
    }
    // The fills of a percent log are told by the log and not by the well, so the set's m_logId has
    // to be filled before the export.
    if (t == QLatin1String("KV_PERCENT_FILL"))
        return QStringLiteral("DELETE FROM ") + t + QStringLiteral("  WHERE LOG_ID = ") + kv::sqlQuote(set.m_logId);
    if (t == QLatin1String("KV_LITH_CARB_TEX"))
        t = QStringLiteral("KV_LITH_CARB_TEXTURE");
    t = stripOwner(t);
    // Lists and symbols are shared between wells. Replacing them with what one archive holds would
    // remove entries that others use, so the clause asks to retain them.
    if (t == QLatin1String("KV_CHOICE_LIST") || t == QLatin1String("KV_SYMBOL") ||
        t == QLatin1String("KV_SYMBOL_REFERENCE"))
        return QStringLiteral("[RETAIN]");
    return filterRule(t);
}

// Appends the set's rows to out as one or more blocks. On success the set is closed again; on
// failure out is cut back to where it stood and the reason goes to error.
bool ExportTable(CDescribedSet& set, ArchiveWriter& out, const ExportOptions& o, QString* error,
                 QStringList* warnings, int* rowsWritten) {
    const TableLayout* l = FindLayout(set.DescribedTable());
    auto failWith = [&](const QString& text) {
        if (error)
            *error = text;
        // An error can arrive before the set was opened or while its rows are being walked, hence
        // the test.
        if (set.IsOpen())
            set.Close();
        return false;
    };
    if (!l)
        return failWith(QStringLiteral("%1 has no archive row.").arg(set.DescribedTable()));
    // Where this table begins in the output. The failure paths cut back to it, so tables exported
    // earlier remain whole.
    const qsizetype mark = out.size();
    int rows = 0;
    try {
        if (l->special == Special::FillTypes) {
            ExportFillTypes(set, *l, out, o, &rows);
        } else {
            // In update mode the clause is the bare word DELETE, which PlanDelete reads as nothing
            // to delete.
            const QString clause = o.insertMode ? GetDeleteClause(set) : QStringLiteral("DELETE");
            const QString home = HomeFolder(o.homeDir);
            set.Open(CExtRecordset::snapshot);
            // The row count stands before the rows, but is known only once the block is complete.
            // The rows are therefore gathered here and copied over by flush.
            ArchiveWriter block;
            int inBlock = 0;
            bool first = true;
            auto flush = [&]() {
                // Only the first block of the table carries the clause. Repeated in the second, it
                // would delete the rows the first has just loaded.
                WriteHeader(out, l->table, first ? clause : QStringLiteral("DELETE"), o.insertMode);
                // inBlock does not pass kMaxBlockRows, as the loop flushes on reaching it. That
                // limit has to fit into 16 bits for the cast to keep the number.
                out.writeCount(std::uint16_t(inBlock));
                out.append(block.bytes());
                block.bytes().clear();
                inBlock = 0;
                first = false;
            };
            for (; !set.IsEOF() && !set.IsBOF(); set.MoveNext()) {
                try {
                    WriteRow(set, *l, block, set.m_dialect, home, warnings);
                } catch (const ArchiveEncodeError& e) {
                    throw ArchiveEncodeError(QStringLiteral("%1, row %2: %3.").arg(l->table).arg(rows + 1).arg(e.text()));
                }
                ++rows;
                if (++inBlock == kMaxBlockRows)
                    flush();
                // The number of rows is not known in advance, so the share done stays at 0 and the
                // text alone shows the advance.
                if (o.progress && rows % 512 == 0 &&
                    !o.progress->progress(0, QStringLiteral("Record [%1]...").arg(rows)))
                    throw ArchiveEncodeError(QStringLiteral("The export was cancelled."));
            }
            // A table without rows still gets one block with a count of 0. Its clause has to
            // travel, so that the import can clear the rows it names.
            if (inBlock > 0 || first)
                flush();
            set.Close();
        }
    } catch (const ArchiveEncodeError& e) {
        out.bytes().truncate(mark);
        return failWith(e.text());
    } catch (const kv::DbError& e) {
        // A database error takes the same way back as an encoding error; the table's name is put
        // before the driver's text.
        out.bytes().truncate(mark);
        return failWith(QStringLiteral("%1: %2").arg(l->table, e.text()));
    }
    if (rowsWritten)
        *rowsWritten = rows;
    return true;
}

// Turns the clause text of a block into a plan. It is first adapted to the data version the
// archive was written with, then recognised as a bare word or parsed. The adaptations work on the
// text, so they have to come before the parser, which checks the table's name.
bool PlanDelete(const QString& clauseIn, const TableLayout& l, const QString& v, const QString& dialect,
                const QString& contextKey, DeletePlan* plan, QString* error, DbEngine engine) {
    QString c = clauseIn;
    const QString upper = c.toUpper();
    if (CompareDataVersion(v, QStringLiteral("9.0.0.0"), QStringLiteral(">=")) &&
        upper.contains(QLatin1String("KV_RTF_ANNOTATION")) &&
        upper.contains(QStringLiteral("GROUP_ID = '") + contextKey.toUpper()))
        c = QStringLiteral("DELETE");
    if (c.contains(QLatin1String("DATE")))
        c = AdaptDateClause(c, dialect, v);
    if (c != QLatin1String("DELETE")) {
        if ((c.contains(QLatin1String("KV_SYMBOL")) || c.contains(QLatin1String("KV_CHOICE_LIST"))) &&
            CompareDataVersion(v, QStringLiteral("6.0.2.0"), QStringLiteral("<")))
            c = QStringLiteral("[RETAIN]");
        if (CompareDataVersion(v, QStringLiteral("7.0.1.0"), QStringLiteral("<=")) &&
            c.contains(QLatin1String("KV_PERCENT_FILL")) && c.contains(QLatin1String("UWI")))
            c = QStringLiteral("[RETAIN]");
        if (CompareDataVersion(v, QStringLiteral("9.0.0.0"), QStringLiteral("<")) &&
            c.contains(QLatin1String("KV_ANNOTATION")) && c.contains(QLatin1String("UWI")))
            c.replace(QLatin1String("KV_ANNOTATION"), QLatin1String("KV_RTF_ANNOTATION"));
    }
    *plan = DeletePlan{};
    const QString t = c.trimmed();
    // The plan was reset just above and stays that way: ApplyBlock runs no delete for it.
    if (t.isEmpty() || t == QLatin1String("DELETE"))
        return true;
    if (t.compare(QLatin1String("[RETAIN]"), Qt::CaseInsensitive) == 0) {
        plan->kind = DeletePlan::Retain;
        return true;
    }
    ClauseParser p(t, l, engine);
    QString why;
    if (!p.parse(plan, &why)) {
        // Quotes the clause as the archive holds it, before any adaptation, and at most its first
        // 200 characters.
        if (error)
            *error = QStringLiteral("The delete clause \"%1\" is refused: %2.").arg(clauseIn.left(200), why);
        return false;
    }
    return true;
}

// A block of a log's table deletes and writes only rows of the section's
// logs, and a well's section hands no log to another well: a hand-made or
// damaged file naming another log would delete or re-home it.
namespace {
// Runs in prepare, before anything is changed. The stored rows the delete would reach are looked
// at first, then the rows the block brings. Without a list of logs or a log column for the table
// there is nothing to compare, and the block passes.
bool ReachesOnlyItsLogs(CDynaDatabase& db, QByteArrayView bytes, const DecodedBlock& b, const DeletePlan& plan,
                        const ImportOptions& o, QString* why) {
    const char* logColumn = o.logs && o.logColumn ? o.logColumn(b.layout->table) : nullptr;
    if (!logColumn)
        return true;
    const QStringList& logs = *o.logs;
    // The case of a log's name does not count, and an empty list makes every log a foreign one.
    auto foreign = [&](const QString& log) { return !logs.contains(log, Qt::CaseInsensitive); };
    const QString listed = logs.isEmpty() ? QStringLiteral("none") : logs.join(QStringLiteral(", "));
    if (plan.kind == DeletePlan::Statement) {
        const QString deleteFrom = QStringLiteral("DELETE FROM ");
        // The plan's text without its opening words is the table and its condition. DELETE FROM T
        // WHERE UWI = ? turns into SELECT DISTINCT of the log column FROM T WHERE UWI = ?, which
        // takes the same parameters and shows the logs the delete would reach.
        const QString select = QStringLiteral("SELECT DISTINCT ") + kv::sqlName(QString::fromLatin1(logColumn), db.engine()) +
                               QStringLiteral(" FROM ") + plan.sql.mid(deleteFrom.size());
        for (const QStringList& row : db.selectTexts(select, plan.params))
            if (foreign(row.value(0))) {
                *why = QStringLiteral("its delete clause reaches the log \"%1\", which is not a log of this part of "
                                      "the file (%2). Nothing was changed.")
                           .arg(row.value(0), listed);
                return false;
            }
    }
    const int column = b.layout->columnIndex(QString::fromLatin1(logColumn));
    const int owner = b.layout->columnIndex(QStringLiteral("PRIMARY_UWI"));
    if (column < 0)
        return true;
    try {
        BlockRows rows(bytes, b);
        // The rows are decoded here for the check alone and once more when they are stored, as
        // ScanBlocks keeps them only for tables with files.
        for (const DecodedRow* row = rows.next(); row; row = rows.next()) {
            const QString log = row->values[size_t(column)].text;
            if (foreign(log)) {
                *why = QStringLiteral("row %1 names the log \"%2\", which is not a log of this part of the file "
                                      "(%3). Nothing was changed.")
                           .arg(rows.index())
                           .arg(log, listed);
                return false;
            }
            const QString well = owner >= 0 ? row->values[size_t(owner)].text.trimmed() : QString();
            // A row without an owner passes, and so does any row when the import is not tied to a
            // well.
            if (!o.contextKey.isEmpty() && !well.isEmpty() && well.compare(o.contextKey, Qt::CaseInsensitive) != 0) {
                *why = QStringLiteral("row %1 gives the log \"%2\" to the well %3, but this part of the file is "
                                      "the well %4's. Nothing was changed.")
                           .arg(rows.index())
                           .arg(log, well, o.contextKey);
                return false;
            }
        }
    } catch (const ArchiveFormatError& e) {
        *why = e.text();
        return false;
    }
    return true;
}
} // namespace

struct ArchiveImport::State {
    CDynaDatabase& db;
    QByteArray bytes; // a copy: blocks are decoded again as they are stored
    ImportOptions options;
    QString dialect;
    QString home;
    std::vector<DecodedBlock> blocks;
    // Runs parallel to blocks: work[i] belongs to blocks[i].
    std::vector<BlockWork> work;
    // Rows of the blocks that are not skipped, the full measure for the progress.
    qsizetype total = 0;
    bool prepared = false;
    // Set by a successful apply and cleared by writeFiles and restart. It is what allows the files
    // to be written.
    bool applied = false;
    ImportResult result;
    // OBJ_TYPE of a project as the target holds it (inside the import's
    // transaction, so a project read earlier from the archive counts).
    QHash<QString, QString> projectTypes;
    ImportResult prepared_; // the result as prepare() left it (its warnings)
};

ArchiveImport::ArchiveImport(CDynaDatabase& db, QByteArrayView bytes, const ImportOptions& options)
    : s_(std::make_unique<State>(State{db, bytes.toByteArray(), options, {}, {}, {}, {}, 0, false, false, {}, {}, {}})) {
    // If the caller names no dialect, the one a recordset without a connection reports is taken.
    s_->dialect = options.dialect.isEmpty() ? CExtRecordset(nullptr).m_dialect : options.dialect;
    s_->home = HomeFolder(options.homeDir);
}

ArchiveImport::~ArchiveImport() = default;

ImportResult& ArchiveImport::result() { return s_->result; }

// Makes ready for another apply, for instance after a rolled back trial run. The result goes back
// to what prepare left, so counts and warnings do not pile up. The plans and the user's answers
// are kept, and no question is asked twice.
void ArchiveImport::restart() {
    s_->result = s_->prepared_;
    s_->applied = false;
}

bool ArchiveImport::updates() const {
    for (const DecodedBlock& b : s_->blocks)
        if (b.skipped.isEmpty() && b.mode == QLatin1String("UPDATE"))
            return true;
    return false;
}

qsizetype ArchiveImport::rowCount() const { return s_->total; }

namespace {
// The stored rows a block's delete clause reaches, before any is removed.
long long RowsReached(CDynaDatabase& db, const DecodedBlock& b, const DeletePlan& plan) {
    // These are the blocks whose clause ApplyBlock would not run, so no stored row is counted for
    // them.
    if (!b.skipped.isEmpty() || plan.kind != DeletePlan::Statement || b.layout->special == Special::FillTypes)
        return 0;
    const QString deleteFrom = QStringLiteral("DELETE FROM ");
    // Uses the delete's own condition and parameters, so the number is that of the rows the
    // statement would remove at this moment.
    const auto rows = db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + plan.sql.mid(deleteFrom.size()),
                                     plan.params);
    return rows.empty() ? 0 : rows.front().value(0).toLongLong();
}
} // namespace

std::vector<std::pair<QString, long long>> ArchiveImport::storedRowsDeleted() {
    std::vector<std::pair<QString, long long>> out;
    // Needs a successful prepare, which is what fills work with an entry for each block.
    for (size_t i = 0; i < s_->blocks.size(); ++i) {
        const long long n = RowsReached(s_->db, s_->blocks[i], s_->work[i].plan);
        if (n <= 0)
            continue;
        const QString& table = s_->blocks[i].layout->table;
        // Blocks of the same table are added up under one entry, and the tables keep the order in
        // which they first appear. Each clause is counted by itself, so a row that two clauses
        // reach counts twice.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& t) { return t.first == table; });
        if (it == out.end())
            out.emplace_back(table, n);
        else
            it->second += n;
    }
    return out;
}

// The checking stage, to be run outside the transaction as it may show message boxes. It changes
// no table and writes no file. On false, result.error says why and apply will refuse to run.
bool ArchiveImport::prepare() {
    State& st = *s_;
    const ImportOptions& o = st.options;
    ImportResult& result = st.result;
    DecodeOptions decode{.dataVersion = o.dataVersion, .dialect = st.dialect};
    const QString databaseName =
        o.databaseName.isEmpty()
            ? kv::profile().readString(QStringLiteral("General"), QStringLiteral("Database Name"), QStringLiteral("METRIC"))
            : o.databaseName;
    // Whether the data is imperial is read off the database's name; a name without IMPERIAL in it
    // counts as metric.
    decode.imperial = databaseName.toUpper().contains(QLatin1String("IMPERIAL"));
    State* state = s_.get();
    // The lambda holds a plain pointer to the State, which sits on the heap and keeps its address
    // while the import lives.
    decode.projectType = [state](const QString& project) {
        auto it = state->projectTypes.find(project);
        if (it == state->projectTypes.end()) {
            const auto rows = state->db.selectTexts(QStringLiteral("SELECT OBJ_TYPE FROM ") +
                                                        kv::sqlName(QStringLiteral("KV_PROJECT"), state->db.engine()) +
                                                        QStringLiteral(" WHERE ID = ?"),
                                                    {project});
            // A project the database does not have is remembered with an empty type, so it is not
            // asked for again at every row.
            it = state->projectTypes.insert(project, rows.empty() ? QString() : rows.front().value(0));
        }
        return *it;
    };

    // Stage 1: every block and row checked, no database, no files. Rows are
    // kept only where files come with them (the questions need them now);
    // the others are decoded again as they are stored.
    try {
        st.blocks = ScanBlocks(st.bytes, decode, [](const TableLayout& l) {
            return l.special == Special::Symbol || l.special == Special::WellSymbol ||
                   l.special == Special::WellSymbolStaging || l.special == Special::Links;
        });
    } catch (const ArchiveFormatError& e) {
        result.error = e.text();
        return false;
    }
    // Clauses and file names are checked, and questions asked, before anything changes.
    st.work.assign(st.blocks.size(), BlockWork{});
    st.total = 0;
    for (size_t i = 0; i < st.blocks.size(); ++i) {
        const DecodedBlock& b = st.blocks[i];
        st.work[i].block = &b;
        if (!b.skipped.isEmpty()) {
            result.warnings << QStringLiteral("%1 was skipped: %2; its %3 rows were not read.")
                                   .arg(b.name(), b.skipped)
                                   .arg(b.rowCount);
            continue;
        }
        QString why;
        // The clause and the logs are checked before PlanFiles, so a block that is refused for
        // either asks the user nothing first.
        if (!PlanDelete(b.clause, *b.layout, o.dataVersion, st.dialect, o.contextKey, &st.work[i].plan, &why,
                        st.db.engine())) {
            result.error = QStringLiteral("%1: %2").arg(b.name(), why);
            return false;
        }
        if (!ReachesOnlyItsLogs(st.db, st.bytes, b, st.work[i].plan, o, &why)) {
            result.error = QStringLiteral("%1: %2").arg(b.name(), why);
            return false;
        }
        if (!PlanFiles(b, st.home, st.work[i], result.warnings, result.symbolErrors, &why)) {
            result.error = why;
            return false;
        }
        st.total += qsizetype(b.rowCount);
    }
    // The checks read projects before the archive's own are stored: the rows
    // are decoded again with the projects as the import leaves them.
    st.projectTypes.clear();
    st.prepared = true;
    // The state that restart goes back to, taken after all warnings of the checks have been added.
    st.prepared_ = result;
    return true;
}

// The storing stage. It neither begins nor ends a transaction: the caller opens one before and
// commits or rolls back according to the answer. After false some statements may have run already.
bool ArchiveImport::apply() {
    State& st = *s_;
    ImportResult& result = st.result;
    if (!st.prepared) {
        result.error = QStringLiteral("The archive was not checked before it was read.");
        return false;
    }
    // Read afresh: a trial read rolled back leaves nothing the cache may keep.
    st.projectTypes.clear();
    // Holds positions and not pointers, because adding a report may move the others in memory. For
    // the same reason a reference from reportFor is good only until the next new table.
    std::map<QString, size_t> reportOf;
    auto reportFor = [&](const QString& table) -> ImportTableReport& {
        auto it = reportOf.find(table);
        if (it == reportOf.end()) {
            it = reportOf.emplace(table, result.tables.size()).first;
            result.tables.push_back({table});
        }
        return result.tables[it->second];
    };
    qsizetype done = 0;
    // Declared outside the try block so that the handler can name the block a database error came
    // from.
    size_t current = 0;
    QSet<QString> leftOutBeds; // file beds not stored, by well, log and depths
    std::vector<ReplacedBed> replacedBeds;
    try {
        // Counted before any is removed: a parent's delete takes its children
        // with it, which their own clause would then no longer find.
        for (current = 0; current < st.blocks.size(); ++current)
            if (const long long n = RowsReached(st.db, st.blocks[current], st.work[current].plan); n > 0)
                reportFor(st.blocks[current].layout->table).deleted += n;
        for (current = 0; current < st.blocks.size(); ++current) {
            const DecodedBlock& b = st.blocks[current];
            ImportTableReport& r = reportFor(b.layout->table);
            if (!b.skipped.isEmpty()) {
                // A block that was not understood still appears in the report, with its rows as
                // passed over and the reason.
                r.passedOver += b.rowCount;
                r.passedOverWhy = b.skipped;
                continue;
            }
            // The blocks are applied in the archive's order. Later ones rely on it: rocks look for
            // the beds refused or replaced by the interval block before them.
            ApplyBlock(st.db, st.bytes, b, st.work[current], st.options, st.dialect, st.home, r, done, st.total,
                       leftOutBeds, result.warnings, replacedBeds);
        }
        result.warnings << BedsHoldingBoth(replacedBeds);
    } catch (const RowError& e) {
        result.error = e.text;
        // The counts describe work the caller is about to roll back, so they are not handed out.
        result.tables.clear();
        return false;
    } catch (const kv::DbError& e) {
        result.error = QStringLiteral("%1: %2").arg(st.blocks[current].name(), e.text());
        result.tables.clear();
        return false;
    }
    st.applied = true;
    return true;
}

// Meant to run after the commit, because a file on disk cannot be rolled back with the
// transaction. A file that fails is noted, and the others are still written.
void ArchiveImport::writeFiles() {
    State& st = *s_;
    if (!st.applied)
        return;
    for (const BlockWork& w : st.work)
        for (const PlannedFile& f : w.files) {
            // The folder may be new, a well's own symbol folder for instance.
            QDir().mkpath(QFileInfo(f.path).absolutePath());
            QString why;
            if (kv::writeFileWhole(f.path, f.bytes, &why))
                st.result.filesWritten << f.path;
            else if (f.stagedSymbol)
                st.result.symbolErrors << QStringLiteral("Failed to write file ") + f.path +
                                              QStringLiteral(". Not found in EXP file");
            else
                st.result.warnings << QStringLiteral("Failed to write file %1: %2").arg(f.path, why);
        }
    // A second call would find the flag cleared and write nothing.
    st.applied = false;
}

// The whole import in one call. The result's ok is set at the very end, so every earlier return
// leaves it as prepare or apply had it, with the reason in error.
ImportResult ImportArchive(CDynaDatabase& db, QByteArrayView bytes, const ImportOptions& options) {
    ArchiveImport import(db, bytes, options);
    // Runs before the transaction is opened, so that no lock is held while the user answers
    // questions.
    if (!import.prepare())
        return std::move(import.result());
    // Stage 2: one transaction for every block.
    try {
        db.beginTransaction();
        // apply keeps its own errors in the result; just the rollback is left to do here.
        if (!import.apply()) {
            db.rollback();
            return std::move(import.result());
        }
        db.commit();
    } catch (const kv::DbError& e) {
        // The rollback can fail too when the connection is gone. That second error is swallowed so
        // that the first, which tells the cause, is the one reported.
        try {
            if (db.inTransaction())
                db.rollback();
        } catch (const kv::DbError&) {
        }
        ImportResult failed = std::move(import.result());
        failed.error = QStringLiteral("commit: %1").arg(e.text());
        // Nothing was committed, so the table counts are taken back, as apply does for its own
        // failures.
        failed.tables.clear();
        return failed;
    }
    // Files after the commit.
    import.writeFiles();
    import.result().ok = true;
    return std::move(import.result());
}

void ReportImportError(const ImportResult& result) {
    if (!result.ok) {
        // A failed import shows its error alone. The warnings and symbol errors gathered before it
        // are left out, since they speak of rows and files that were not stored.
        TaskModalMessageBox(nullptr, result.error, QString(), kv::mb::IconWarning);
        return;
    }
    // After a success up to two boxes follow each other: first the symbol files that did not
    // arrive, then all other warnings, one line for each.
    if (!result.symbolErrors.isEmpty())
        TaskModalMessageBox(nullptr, result.symbolErrors.join(QLatin1Char('\n')),
                            QStringLiteral("Import Error - User Defined Symbols"), kv::mb::Ok);
    if (!result.warnings.isEmpty())
        TaskModalMessageBox(nullptr, result.warnings.join(QLatin1Char('\n')), QString(), kv::mb::IconWarning);
}

} // namespace kv::archive
