/*
 * Describes the tables for choice lists, symbols, symbol references, colours and favourites, with
 * their well-bound and staging counterparts, and holds the row logic that goes with them. Each
 * Def() builds its description once and returns the same object from then on. Choice lists,
 * symbols and symbol references decide whether a row is new by building a key filter and opening a
 * second recordset on it. Staging rows are filled from shared symbols, well symbols or symbol
 * records through one common copy routine. The base class instantiations close the file.
 */
#include "schema/dictionary_sets.h"

#include "common/message_box.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QDir>
#include <QFile>

namespace {

// The columns that the three symbol tables share. T must have fields of exactly these names; a
// column added here reaches all three descriptions, and CopySymbolColumns has to be extended along
// with it.
template <class T>
std::vector<ColumnDef<T>> SymbolSizeColumns() {
    return {Num("ORIGINAL_SCALE", &T::m_ORIGINAL_SCALE),
            Num("WIDTH", &T::m_WIDTH),
            Num("HEIGHT", &T::m_HEIGHT),
            Text("REPEATABLE", &T::m_REPEATABLE),
            Num("MIN_SCREEN_SCALE", &T::m_MIN_SCREEN_SCALE),
            Num("MIN_PRINTER_SCALE", &T::m_MIN_PRINTER_SCALE),
            Text("ALIGNMENT", &T::m_ALIGNMENT),
            Text("SCALING_X", &T::m_SCALING_X),
            Text("SCALING_Y", &T::m_SCALING_Y),
            Text("BACKGROUND_COLOR", &T::m_BACKGROUND_COLOR),
            Text("SYMBOL_TYPE", &T::m_SYMBOL_TYPE)};
}

// Joins column groups in the order given, since a braced column list cannot take in the result of
// SymbolSizeColumns directly. For KV_SYMBOL that makes 4 + 11 + 1 = 16 columns.
template <class T>
std::vector<ColumnDef<T>> Cols(std::initializer_list<std::vector<ColumnDef<T>>> parts) {
    std::vector<ColumnDef<T>> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// "COL = 'value'" for each key column, "COL IS NULL" for an empty one (empty
// texts are stored as NULL), so the filter never selects rows of another key.
QString KeyMatchFilter(std::initializer_list<std::pair<const char*, const QString*>> keys) {
    // A short form SS with an empty category gives SHORT_FORM = 'SS' AND CATEGORY IS NULL. An
    // equals sign would not do for the empty one, as a comparison with NULL is never true in SQL.
    // Values come in as pointers and are read only during the call; column names are inserted
    // unquoted, so they must be literals from the code.
    QString filter;
    for (const auto& [column, value] : keys) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" AND ");
        filter += QString::fromLatin1(column);
        filter += value->isEmpty() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + kv::sqlQuote(*value);
    }
    return filter;
}

// Opens a second recordset of the same table on `filter`: new when it is
// empty. A database error is shown and the row is not taken for new, so that
// an import adds no duplicate rows it could not check.
bool NoRowMatches(CExtRecordset& probe, const QString& filter) {
    // The probe is a separate object so that the caller's own recordset keeps its position and the
    // field values being imported.
    probe.m_filter = filter;
    try {
        if (!probe.Open(CDynaRecordset::snapshot))
            return false; // no connection: nothing can be checked
        // Read before Close, while the snapshot is still open: being at the end right after
        // opening means that no row matched.
        const bool isNew = probe.IsEOF();
        probe.Close();
        return isNew;
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), e.stateNativeOrigin(), kv::mb::Ok);
        // The error may have come after the recordset was opened, so it is closed here as well.
        if (probe.IsOpen())
            probe.Close();
        return false;
    }
}

// A plain file name: no folder part, no "." or "..".
bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Deletes folder/sub/name, for example W1/a.png below the symbol folder. Both parts must be plain
// names, so a stored value such as ".." or "x/y" cannot lead to a file elsewhere. False means
// either a refused name or a file that could not be removed.
bool RemoveFileUnder(const QString& folder, const QString& sub, const QString& name) {
    if (folder.isEmpty() || !IsPlainName(sub) || !IsPlainName(name))
        return false;
    return QFile::remove(QDir(QDir(folder).filePath(sub)).filePath(name));
}

} // namespace

// ---------------------------------------------------------------------------

const TableDef<CChoiceListSet>& CChoiceListSet::Def() {
    using C = CChoiceListSet;
    // The function-local static is built on the first call and then shared by all objects of the
    // class, so nothing specific to one record may go into it.
    static const TableDef<C> def{
        .table = "KV_CHOICE_LIST",
        .columns = {Text("CATEGORY", &C::m_CATEGORY), Text("SHORT_FORM", &C::m_SHORT_FORM),
                    Text("LONG_FORM", &C::m_LONG_FORM), Num("SEQ_NO", &C::m_SEQ_NO), Text("UD", &C::m_UD)},
        .archive = {.gates = {{"UD", "2016.0.1.0"}}},
        .rowName = "choice list entry",
        .rowsName = "choice list entries",
    };
    return def;
}

bool CChoiceListSet::IsNewRecord() {
    // Entries of these lists come with the program, never from an archive.
    if (m_CATEGORY.contains(QLatin1String("canstrat")) || m_CATEGORY.contains(QLatin1String("wentworth")))
        return false;
    // The cast is not checked at run time: the set must be attached to a CDynaDatabase.
    CChoiceListSet probe(static_cast<CDynaDatabase*>(connection()));
    return NoRowMatches(probe, KeyMatchFilter({{"CATEGORY", &m_CATEGORY}, {"SHORT_FORM", &m_SHORT_FORM}}));
}

const TableDef<CSymbolSet>& CSymbolSet::Def() {
    using C = CSymbolSet;
    static const TableDef<C> def{
        .table = "KV_SYMBOL",
        .columns = Cols<C>({{Text("SHORT_FORM", &C::m_SHORT_FORM), Text("CATEGORY", &C::m_CATEGORY),
                             Text("LONG_FORM", &C::m_LONG_FORM), TrimRight(Text("FILENAME", &C::m_FILENAME))},
                            SymbolSizeColumns<C>(),
                            {Text("UDC", &C::m_UDC)}}),
        .archive = {.gates = {{"UDC", "10.0.0.8"}}},
        .rowName = "symbol",
        .rowsName = "symbols",
    };
    return def;
}

// Short form and category together are the key, so the same short form in another category counts
// as new.
bool CSymbolSet::IsNewRecord() {
    CSymbolSet probe(static_cast<CDynaDatabase*>(connection()));
    return NoRowMatches(probe, KeyMatchFilter({{"SHORT_FORM", &m_SHORT_FORM}, {"CATEGORY", &m_CATEGORY}}));
}

const TableDef<CSymbolRefSet>& CSymbolRefSet::Def() {
    using C = CSymbolRefSet;
    static const TableDef<C> def{
        .table = "KV_SYMBOL_REFERENCE",
        .columns = {Text("REF_SHORT_FORM", &C::m_REF_SHORT_FORM), Text("REF_CATEGORY", &C::m_REF_CATEGORY),
                    Text("CATEGORY", &C::m_CATEGORY), Text("SHORT_FORM", &C::m_SHORT_FORM)},
        .rowName = "symbol reference",
        .rowsName = "symbol references",
    };
    return def;
}

// Only the referring pair is compared. A stored reference that points to a different symbol still
// counts as present, and the incoming one is not new.
bool CSymbolRefSet::IsNewRecord() {
    CSymbolRefSet probe(static_cast<CDynaDatabase*>(connection()));
    return NoRowMatches(probe,
                        KeyMatchFilter({{"REF_SHORT_FORM", &m_REF_SHORT_FORM}, {"REF_CATEGORY", &m_REF_CATEGORY}}));
}

const TableDef<CColorTypeSet>& CColorTypeSet::Def() {
    using C = CColorTypeSet;
    // New ids are drawn from the sequence COLOR, through the AssignNewId override below.
    static const TableDef<C> def{
        .table = "KV_COLOR_TYPE",
        .columns = {Num("ID", &C::m_ID), Text("NAME", &C::m_NAME), Num("RED", &C::m_RED),
                    Num("GREEN", &C::m_GREEN), Num("BLUE", &C::m_BLUE)},
        .id = {.kind = IdRule::Sequence, .idColumn = "ID", .sequence = "COLOR"},
        .archive = {.hasRow = false},
    };
    return def;
}

// An id of 17 gives ID = '17'. A text that is no number gives ID = NULL, which is never true,
// whereas a null id leaves the filter empty, so the two cases must not be confused.
void CColorTypeSet::BuildKeyFilter() {
    m_keyFilter.clear();
    if (m_ID.IsNull())
        return;
    // The number keeps its quotes; a text that is no number matches nothing.
    const QString value = tabledef::NumberValueSql(m_ID);
    m_keyFilter = value == QLatin1String("NULL") ? QStringLiteral("ID = NULL")
                                                 : QStringLiteral("ID = '") + value + QLatin1Char('\'');
}

// Without a connection it returns false and shows nothing. A database error is shown and then
// thrown on, so callers still have to handle it although the user has already seen the message.
bool CColorTypeSet::AssignNewId() {
    if (!connection())
        return false;
    try {
        return CTableSet::AssignNewId();
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        throw;
    }
}

const TableDef<CFavoritesSet>& CFavoritesSet::Def() {
    using C = CFavoritesSet;
    // The key terms are SQL fragments used in sequence: the second begins with its own AND, so it
    // cannot be moved to the front or used alone.
    static const TableDef<C> def{
        .table = "KV_FAVORITES",
        .columns = {Text("LONG_FORM", &C::m_LONG_FORM), Text("SHORT_FORM", &C::m_SHORT_FORM),
                    Text("CATEGORY", &C::m_CATEGORY)},
        // An archived favourite replaces the stored one of the same category and
        // short form; an empty value matches nothing rather than everything.
        .key = {.terms = {{"CATEGORY = ", "CATEGORY"}, {" AND SHORT_FORM = ", "SHORT_FORM"}}},
        .rowName = "favourite",
        .rowsName = "favourites",
    };
    return def;
}

const TableDef<CWellChoiceSet>& CWellChoiceSet::Def() {
    using C = CWellChoiceSet;
    static const TableDef<C> def{
        .table = "KV_WELL_CHOICE_LIST",
        .columns = {Text("UWI", &C::m_UWI), Text("CATEGORY", &C::m_CATEGORY), Text("SHORT_FORM", &C::m_SHORT_FORM),
                    Text("LONG_FORM", &C::m_LONG_FORM), Num("SEQ_NO", &C::m_SEQ_NO)},
        .archive = {.hasRow = false},
    };
    return def;
}

// ---------------------------------------------------------------------------

const TableDef<CWellSymbolSet>& CWellSymbolSet::Def() {
    using C = CWellSymbolSet;
    // The archive order is spelled out because it differs from the column order: SHORT_FORM and
    // CATEGORY come before LONG_FORM there, after it in the columns. A new column has to be
    // considered in both lists.
    static const TableDef<C> def{
        .table = "KV_WELL_SYMBOL",
        .columns = Cols<C>({{Text("UWI", &C::m_UWI), Text("LONG_FORM", &C::m_LONG_FORM),
                             Text("SHORT_FORM", &C::m_SHORT_FORM), Text("CATEGORY", &C::m_CATEGORY),
                             TrimRight(Text("FILENAME", &C::m_FILENAME))},
                            SymbolSizeColumns<C>()}),
        .archive = {.order = {"UWI", "SHORT_FORM", "CATEGORY", "LONG_FORM", "FILENAME", "ORIGINAL_SCALE", "WIDTH",
                              "HEIGHT", "REPEATABLE", "MIN_SCREEN_SCALE", "MIN_PRINTER_SCALE", "ALIGNMENT",
                              "SCALING_X", "SCALING_Y", "BACKGROUND_COLOR", "SYMBOL_TYPE"}},
    };
    return def;
}

// The subfolder is the symbol's long form here, while the staging class looks under the well's
// UWI. An empty long form or file name removes nothing and returns false.
bool CWellSymbolSet::RemoveSymbolFile() const {
    return RemoveFileUnder(m_files.m_strFolder, m_LONG_FORM, m_FILENAME);
}

const TableDef<CWellSymbolRefSet>& CWellSymbolRefSet::Def() {
    using C = CWellSymbolRefSet;
    static const TableDef<C> def{
        .table = "KV_WELL_SYMBOL_REFERENCE",
        .columns = {Text("UWI", &C::m_UWI), Text("REF_SHORT_FORM", &C::m_REF_SHORT_FORM),
                    Text("REF_CATEGORY", &C::m_REF_CATEGORY), Text("CATEGORY", &C::m_CATEGORY),
                    Text("SHORT_FORM", &C::m_SHORT_FORM)},
        .archive = {.hasRow = false},
    };
    return def;
}

const TableDef<CWellSymbolStagingSet>& CWellSymbolStagingSet::Def() {
    using C = CWellSymbolStagingSet;
    static const TableDef<C> def{
        .table = "KV_WELL_SYMBOL_STAGING",
        .columns = Cols<C>({{Text("UWI", &C::m_UWI), Text("SHORT_FORM", &C::m_SHORT_FORM),
                             Text("CATEGORY", &C::m_CATEGORY), Text("LONG_FORM", &C::m_LONG_FORM),
                             TrimRight(Text("FILENAME", &C::m_FILENAME))},
                            SymbolSizeColumns<C>(),
                            {Text("WELL_SPECIFIC", &C::m_WELL_SPECIFIC)}}),
    };
    return def;
}

namespace {

// A template because the source types need only share field names, not a base class. It copies the
// 15 symbol fields and leaves m_UWI and m_WELL_SPECIFIC to the caller; a field left out here would
// keep the value of the row staged before.
template <class From>
void CopySymbolColumns(CWellSymbolStagingSet& to, const From& from) {
    to.m_SHORT_FORM = from.m_SHORT_FORM;
    to.m_CATEGORY = from.m_CATEGORY;
    to.m_LONG_FORM = from.m_LONG_FORM;
    to.m_FILENAME = from.m_FILENAME;
    to.m_ORIGINAL_SCALE = from.m_ORIGINAL_SCALE;
    to.m_WIDTH = from.m_WIDTH;
    to.m_HEIGHT = from.m_HEIGHT;
    to.m_REPEATABLE = from.m_REPEATABLE;
    to.m_MIN_SCREEN_SCALE = from.m_MIN_SCREEN_SCALE;
    to.m_MIN_PRINTER_SCALE = from.m_MIN_PRINTER_SCALE;
    to.m_ALIGNMENT = from.m_ALIGNMENT;
    to.m_SCALING_X = from.m_SCALING_X;
    to.m_SCALING_Y = from.m_SCALING_Y;
    to.m_BACKGROUND_COLOR = from.m_BACKGROUND_COLOR;
    to.m_SYMBOL_TYPE = from.m_SYMBOL_TYPE;
}

} // namespace

CWellSymbolStagingSet& CWellSymbolStagingSet::SetFrom(const CWellSymbolSet& symbol) {
    m_UWI = symbol.m_UWI;
    CopySymbolColumns(*this, symbol);
    m_WELL_SPECIFIC = QStringLiteral("YES");
    return *this;
}

// A shared symbol carries no well, so the caller names the one it is staged for.
CWellSymbolStagingSet& CWellSymbolStagingSet::SetFrom(const CSymbolSet& symbol, const QString& uwi) {
    m_UWI = uwi;
    CopySymbolColumns(*this, symbol);
    m_WELL_SPECIFIC = QStringLiteral("NO");
    return *this;
}

// The record's own well wins: with W1 in the record and W2 passed in, the row gets W1 and YES;
// with none in the record it gets W2 and NO.
CWellSymbolStagingSet& CWellSymbolStagingSet::SetFrom(const CSymbolRecord& record, const QString& uwi) {
    const bool own = !record.m_UWI.isEmpty();
    m_UWI = own ? record.m_UWI : uwi;
    CopySymbolColumns(*this, record);
    m_WELL_SPECIFIC = own ? QStringLiteral("YES") : QStringLiteral("NO");
    return *this;
}

// Leaves m_WELL_SPECIFIC as it was, unlike the SetFrom overloads, so on a reused object it still
// holds the earlier value.
CWellSymbolStagingSet& CWellSymbolStagingSet::SetFromRenamed(const CWellSymbolSet& symbol,
                                                             const QString& longForm) {
    m_UWI = symbol.m_UWI;
    CopySymbolColumns(*this, symbol);
    // Has to follow the copy, which would otherwise overwrite the new long form. An empty argument
    // keeps the symbol's own.
    if (!longForm.isEmpty())
        m_LONG_FORM = longForm;
    return *this;
}

bool CWellSymbolStagingSet::RemoveSymbolFile() const {
    return RemoveFileUnder(m_files.m_strFolder, m_UWI, m_FILENAME);
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CChoiceListSet>;
// A class declared extern in the header but absent from this list still compiles, then fails to
// link where its base members are used.
template class CTableSet<CSymbolSet>;
template class CTableSet<CSymbolRefSet>;
template class CTableSet<CColorTypeSet>;
template class CTableSet<CFavoritesSet>;
template class CTableSet<CWellChoiceSet>;
template class CTableSet<CWellSymbolSet>;
template class CTableSet<CWellSymbolRefSet>;
template class CTableSet<CWellSymbolStagingSet>;
