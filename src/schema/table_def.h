#pragma once
// A table class describes itself once, as data: its table, its columns in
// binding order (kind, length, decimals, starting text), the shape of its key
// filter, its ID rule, its keys for the DDL and the layout of its archive row.
// Field exchange, ClearFields, the constructor defaults, BuildKeyFilter,
// AssignNewId, the CREATE TABLE and the archive all come from that one
// description; a class hand-writes only what is special to it.
//
//   class CWellCoreSet : public CTableSet<CWellCoreSet> {
//   public:
//       explicit CWellCoreSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
//       QString m_UWI, m_ID; ...
//       static const TableDef<CWellCoreSet>& Def();
//   };
//   const TableDef<CWellCoreSet>& CWellCoreSet::Def() {
//       using C = CWellCoreSet;
//       static const TableDef<C> def{
//           .table = "KV_WELL_CORE",
//           .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID), ...,
//                       Num("FILL_RGB", &C::m_FILL_RGB)},
//           .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}},
//           .archive = {.gates = {{"FILL_RGB", "12.0.0.0", "0"}}},
//       };
//       return def;
//   }
#include "common/ext_recordset.h"
#include "common/number_text.h"
#include "common/rfx.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <type_traits>
#include <vector>

// How a column is bound and how the program holds it.
enum class ColKind : unsigned char {
    Text,         // QString, RFX_TextField
    Number,       // CNumberText, RFX_NumberText (numeric in the database)
    NumberAsText, // CNumberText bound as plain text: only its text changes on a fetch
    Timestamp,    // kv::DbTimestamp, RFX_TimestampField
    LongBinary,   // QByteArray, RFX_LongBinaryField
};

template <class T>
struct ColumnDef {
    const char* name = nullptr; // column name, or an SQL expression in aggregate classes
    ColKind kind = ColKind::Text;
    QString T::*text = nullptr;
    CNumberText T::*number = nullptr;
    kv::DbTimestamp T::*timestamp = nullptr;
    QByteArray T::*binary = nullptr;
    int length = 255;              // text: maximum characters (255, 1000 or 40000)
    int decimals = 0;              // numbers: decimals set by the constructor
    const char* initial = nullptr; // text the constructor starts the member with ("-1", "Y")
    bool trimTrailing = false;     // text: trailing white space removed when fetched and written
};

template <class T>
ColumnDef<T> Text(const char* name, QString T::*m, int length = 255, const char* initial = nullptr) {
    ColumnDef<T> c;
    c.name = name;
    c.kind = ColKind::Text;
    c.text = m;
    c.length = length;
    c.initial = initial;
    return c;
}

template <class T>
ColumnDef<T> Num(const char* name, CNumberText T::*m, int decimals = 0, const char* initial = nullptr) {
    ColumnDef<T> c;
    c.name = name;
    c.kind = ColKind::Number;
    c.number = m;
    c.decimals = decimals;
    c.initial = initial;
    return c;
}

template <class T>
ColumnDef<T> NumAsText(const char* name, CNumberText T::*m, int decimals = 0,
                       const char* initial = nullptr) {
    ColumnDef<T> c = Num(name, m, decimals, initial);
    c.kind = ColKind::NumberAsText;
    return c;
}

template <class T>
ColumnDef<T> Date(const char* name, kv::DbTimestamp T::*m) {
    ColumnDef<T> c;
    c.name = name;
    c.kind = ColKind::Timestamp;
    c.timestamp = m;
    return c;
}

template <class T>
ColumnDef<T> Blob(const char* name, QByteArray T::*m) {
    ColumnDef<T> c;
    c.name = name;
    c.kind = ColKind::LongBinary;
    c.binary = m;
    return c;
}

// A text column whose trailing white space is removed at every exchange
// (file names of the symbol tables): TrimRight(Text("FILENAME", &C::m_FILENAME)).
template <class T>
ColumnDef<T> TrimRight(ColumnDef<T> c) {
    c.trimTrailing = true;
    return c;
}

// One term of a key filter: `before`, the column's value (a text quoted by the
// one quoting helper, a number formatted from its parsed value), then `after`.
// The literals keep the table's own spelling ("UWI = ", " AND GRAPHIC_FILE =").
struct KeyTerm {
    enum When : unsigned char {
        Always,        // written whatever the value
        IfNotEmpty,    // only when the value is not empty (open-ended filters)
        IfNotNegative, // numbers: only when GetValue(0) >= 0
    };
    const char* before = "";
    const char* column = nullptr;
    When when = Always;
    const char* after = "";
};

struct KeyDef {
    // The filter is built only when this column's text is not empty (guarded
    // filters); null: no guard.
    const char* guard = nullptr;
    std::vector<KeyTerm> terms; // empty: the base behaviour (key filter = current filter)
    const char* guard2 = nullptr; // a second guard column: both must be non-empty
    // What the filter selects: the rows of a well, group or layer (a series),
    // or one record. An UPDATE import changes the stored record of a file
    // row's key columns in place (an empty value matching empty or NULL); the
    // rows of a series it keeps and adds the file's beside them. A class that
    // writes its filter out itself still lists the filter's columns as terms.
    enum Selects : unsigned char { Series, OneRecord };
    Selects selects = Series;
};

// New IDs.
struct IdRule {
    enum Kind : unsigned char {
        None,      // AssignNewId returns TRUE and changes nothing
        MaxPlusOne, // MAX(idColumn) + 1 within the rows whose scope columns match, 1 when none
        Sequence,  // the NEXT_VALUE of the KV_SEQUENCE row `sequence`, which is then increased
    };
    Kind kind = None;
    const char* idColumn = "ID";
    std::vector<const char*> scope; // e.g. {"UWI"} or {"UWI", "GROUP_ID"}
    const char* sequence = nullptr; // "COLOR", "DOC LAYER TYPE"
};

// A version gate of the archive row: from `firstColumn` on (to the next gate)
// values are read only when the archive's data version is at least `version`;
// from an older archive they get `olderValue` (null: empty text), or keep what
// they held when `keep` is set. Timestamps are never emptied by a gate. A null
// `version` ends the gate before it: the values from there on are always read.
struct ArchiveGate {
    const char* firstColumn = nullptr;
    const char* version = nullptr;
    const char* olderValue = nullptr;
    bool keep = false;   // from an older archive the fields keep what they held
    bool nested = false; // tested only when the gate before passed; otherwise that
                         // gate's older rule covers these columns too
    const char* op = nullptr; // the archive's comparison of its version with `version`; null: ">="
};

struct ArchiveDef {
    bool hasRow = true;              // false: the class has no archive row
    std::vector<const char*> order;  // empty: the binding order
    std::vector<ArchiveGate> gates;  // ascending versions
    std::vector<const char*> clampDates; // timestamps repaired after loading (null when repaired)
    bool recordByName = false;       // after loading, also kept by column name
    // A table renumbered on loading names its records across databases by
    // these columns instead of its key filter (whose ID is this database's).
    std::vector<const char*> renumberedKey;
};

template <class T>
struct TableDef {
    const char* table = nullptr; // GetDefaultSQL: the table name
    std::vector<ColumnDef<T>> columns;
    KeyDef key;
    IdRule id;
    // For the DDL: primary key and parents (child rows follow their parent).
    std::vector<const char*> primaryKey;
    std::vector<kv::ForeignKey> foreignKeys;
    // A unique key in place of a primary key where key columns may be NULL.
    std::vector<const char*> uniqueKey;
    ArchiveDef archive;
    bool registered = true; // false for aggregate and join classes (not created by the set-up)
    // What one row and several are to the program's users ("bed", "beds"),
    // where a question names the rows a well holds.
    const char* rowName = nullptr;
    const char* rowsName = nullptr;
};

// A described table class seen without its type: its columns and their
// values, for code that walks every registered table (the set-up, tests).
class CDescribedSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    virtual int DescribedColumnCount() const = 0;
    virtual const char* DescribedColumnName(int column) const = 0;
    virtual ColKind DescribedColumnKind(int column) const = 0;
    // Texts and numbers as QString (a number as its text), timestamps as
    // QDateTime (invalid when null), long binaries as QByteArray.
    virtual QVariant DescribedValue(int column) const = 0;
    // The same forms; a number takes its text with CNumberText::SetText.
    virtual void SetDescribedValue(int column, const QVariant& value) = 0;
    // The member itself, by the column's kind: QString (Text), CNumberText
    // (Number, NumberAsText), kv::DbTimestamp, QByteArray (LongBinary).
    virtual void* DescribedMember(int column) = 0;
    // Text capacity in characters (255, 1000 or 40000).
    virtual int DescribedColumnLength(int column) const = 0;
    // The layout of the class's archive row.
    virtual const ArchiveDef& DescribedArchive() const = 0;
    // The key filter's description.
    virtual const KeyDef& DescribedKey() const = 0;
    // The table name (GetDefaultSQL).
    virtual QString DescribedTable() const = 0;
    // True when the class keeps the base IsNewRecord (every row is new), so
    // rows may be inserted in batches.
    virtual bool DescribedEveryRowNew() const = 0;
};

// Removes trailing white space in place (table_def.cpp).
namespace tabledef {
void TrimTrailing(QString& text);
} // namespace tabledef

// Field exchange, defaults, key filter, ID and DDL of a described table class.
// T derives from CTableSet<T> and has `static const TableDef<T>& Def()`.
template <class T>
class CTableSet : public CDescribedSet {
public:
    explicit CTableSet(CDynaDatabase* db) : CDescribedSet(db) {}

    int DescribedColumnCount() const override;
    const char* DescribedColumnName(int column) const override;
    ColKind DescribedColumnKind(int column) const override;
    QVariant DescribedValue(int column) const override;
    void SetDescribedValue(int column, const QVariant& value) override;

    void* DescribedMember(int column) override;
    int DescribedColumnLength(int column) const override;
    const ArchiveDef& DescribedArchive() const override;
    const KeyDef& DescribedKey() const override;
    QString DescribedTable() const override;
    bool DescribedEveryRowNew() const override;

    QString GetDefaultConnect() override;
    QString GetDefaultSQL() override;

    void DoFieldExchange(CFieldExchange* pFX) override;

    // Every text and number becomes empty (null); timestamps and binaries stay.
    void ClearFields() override;

    void BuildKeyFilter() override;

    bool AssignNewId() override;

    // Trimmed columns are trimmed before they are written as well.
    bool Update() override;

    // The column's member as text (numbers as their text); empty for dates and binaries.
    QString ColumnText(const char* column) const;
    const ColumnDef<T>* FindColumn(const char* column) const;

    // Copies every bound member of `other` (AssignFields).
    T& AssignFields(const T& other);
    // Database, filter and sort, then every bound member (CopyFrom).
    void CopyFrom(const T& other);

protected:
    // Decimals and starting texts; called by T's constructor once its members exist.
    void InitFromDef();

    void DeclareKeys(kv::TableDesc& table) override;

    static void CopyMember(T& to, const T& from, const ColumnDef<T>& c);

private:
    // A term's value in SQL, or the empty text when the term is left out.
    QString KeyTermText(const KeyTerm& t) const;
    QString BuildKeyFilterText(const KeyDef& key) const;
    bool AssignNewIdByRule(const IdRule& rule);
};

// Member bodies out of the class: with them inline, every file using a table
// class would instantiate them although the schema library instantiates each
// class once (extern template in the table headers).
template <class T>
int CTableSet<T>::DescribedColumnCount() const {
    return int(T::Def().columns.size());
}

template <class T>
const char* CTableSet<T>::DescribedColumnName(int column) const {
    return T::Def().columns.at(column).name;
}

template <class T>
ColKind CTableSet<T>::DescribedColumnKind(int column) const {
    return T::Def().columns.at(column).kind;
}

template <class T>
QVariant CTableSet<T>::DescribedValue(int column) const {
    const ColumnDef<T>& c = T::Def().columns.at(column);
    const T& self = static_cast<const T&>(*this);
    if (c.text)
        return self.*c.text;
    if (c.number)
        return (self.*c.number).m_strText;
    if (c.timestamp)
        return (self.*c.timestamp).toDateTime();
    return self.*c.binary;
}

template <class T>
void CTableSet<T>::SetDescribedValue(int column, const QVariant& value) {
    const ColumnDef<T>& c = T::Def().columns.at(column);
    T& self = static_cast<T&>(*this);
    if (c.text)
        self.*c.text = value.toString();
    else if (c.number)
        (self.*c.number).SetText(value.toString());
    else if (c.timestamp)
        self.*c.timestamp = value.toDateTime().isValid()
                                ? kv::DbTimestamp::fromDateTime(value.toDateTime())
                                : kv::DbTimestamp{};
    else
        self.*c.binary = value.toByteArray();
}

template <class T>
void* CTableSet<T>::DescribedMember(int column) {
    const ColumnDef<T>& c = T::Def().columns.at(column);
    T& self = static_cast<T&>(*this);
    if (c.text)
        return &(self.*c.text);
    if (c.number)
        return &(self.*c.number);
    if (c.timestamp)
        return &(self.*c.timestamp);
    return &(self.*c.binary);
}

template <class T>
int CTableSet<T>::DescribedColumnLength(int column) const {
    return T::Def().columns.at(column).length;
}

template <class T>
const ArchiveDef& CTableSet<T>::DescribedArchive() const {
    return T::Def().archive;
}

template <class T>
const KeyDef& CTableSet<T>::DescribedKey() const {
    return T::Def().key;
}

template <class T>
QString CTableSet<T>::DescribedTable() const {
    return QString::fromLatin1(T::Def().table);
}

template <class T>
bool CTableSet<T>::DescribedEveryRowNew() const {
    return std::is_same_v<decltype(&T::IsNewRecord), bool (CExtRecordset::*)()>;
}

template <class T>
QString CTableSet<T>::GetDefaultConnect() {
    return QStringLiteral("ODBC;DSN=KORVELAN;");
}

template <class T>
QString CTableSet<T>::GetDefaultSQL() {
    return QString::fromLatin1(T::Def().table);
}

template <class T>
void CTableSet<T>::DoFieldExchange(CFieldExchange* pFX) {
    pFX->setFieldType(CFieldExchange::outputColumn);
    T& self = static_cast<T&>(*this);
    for (const ColumnDef<T>& c : T::Def().columns) {
        switch (c.kind) {
        case ColKind::Text:
            RFX_TextField(pFX, c.name, self.*c.text, c.length);
            if (c.trimTrailing && pFX->operation() == CFieldExchange::Fixup)
                tabledef::TrimTrailing(self.*c.text);
            break;
        case ColKind::Number:
            RFX_NumberText(pFX, c.name, self.*c.number);
            break;
        case ColKind::NumberAsText:
            RFX_TextField(pFX, c.name, self.*c.number, c.length);
            break;
        case ColKind::Timestamp:
            RFX_TimestampField(pFX, c.name, self.*c.timestamp);
            break;
        case ColKind::LongBinary:
            RFX_LongBinaryField(pFX, c.name, self.*c.binary);
            break;
        }
    }
}

template <class T>
void CTableSet<T>::ClearFields() {
    T& self = static_cast<T&>(*this);
    for (const ColumnDef<T>& c : T::Def().columns) {
        if (c.text)
            (self.*c.text).clear();
        else if (c.number)
            (self.*c.number).SetText(QString());
    }
}

template <class T>
void CTableSet<T>::BuildKeyFilter() {
    const KeyDef& key = T::Def().key;
    if (key.terms.empty()) {
        CExtRecordset::BuildKeyFilter();
        return;
    }
    m_keyFilter = BuildKeyFilterText(key);
}

template <class T>
bool CTableSet<T>::AssignNewId() {
    return AssignNewIdByRule(T::Def().id);
}

template <class T>
bool CTableSet<T>::Update() {
    T& self = static_cast<T&>(*this);
    for (const ColumnDef<T>& c : T::Def().columns)
        if (c.trimTrailing && c.text)
            tabledef::TrimTrailing(self.*c.text);
    return CExtRecordset::Update();
}

template <class T>
T& CTableSet<T>::AssignFields(const T& other) {
    T& self = static_cast<T&>(*this);
    for (const ColumnDef<T>& c : T::Def().columns)
        CopyMember(self, other, c);
    return self;
}

template <class T>
void CTableSet<T>::CopyFrom(const T& other) {
    setConnection(other.connection());
    m_filter = other.m_filter;
    m_sort = other.m_sort;
    AssignFields(other);
}

template <class T>
void CTableSet<T>::InitFromDef() {
    T& self = static_cast<T&>(*this);
    for (const ColumnDef<T>& c : T::Def().columns) {
        if (c.number) {
            CNumberText& n = self.*c.number;
            if (c.initial)
                n.SetText(QString::fromLatin1(c.initial));
            n.SetDecimals(c.decimals);
        } else if (c.text && c.initial) {
            self.*c.text = QString::fromLatin1(c.initial);
        }
    }
}

template <class T>
void CTableSet<T>::DeclareKeys(kv::TableDesc& table) {
    const TableDef<T>& def = T::Def();
    for (const char* k : def.primaryKey)
        table.primaryKey << QString::fromLatin1(k);
    for (const kv::ForeignKey& fk : def.foreignKeys)
        table.foreignKeys.push_back(fk);
    for (const char* k : def.uniqueKey)
        table.uniqueKey << QString::fromLatin1(k);
    if (def.rowName && def.rowsName) {
        table.rowName = QString::fromUtf8(def.rowName);
        table.rowsName = QString::fromUtf8(def.rowsName);
    }
}

template <class T>
void CTableSet<T>::CopyMember(T& to, const T& from, const ColumnDef<T>& c) {
    if (c.text)
        to.*c.text = from.*c.text;
    else if (c.number)
        to.*c.number = from.*c.number;
    else if (c.timestamp)
        to.*c.timestamp = from.*c.timestamp;
    else if (c.binary)
        to.*c.binary = from.*c.binary;
}

// Shared, non-template pieces (table_def.cpp).
namespace tabledef {
// column = value for a text column, quoted; for a number column, formatted from
// the parsed value (NULL when the text is not a number).
QString TextValueSql(const QString& text);
QString NumberValueSql(const CNumberText& value);
// MAX(idColumn) + 1 over `table` under `filter` (1 when no row); throws kv::DbError.
double NextMaxId(CDynaDatabase* db, const QString& table, const QString& idColumn,
                 const QString& filter);
// Takes NEXT_VALUE of the KV_SEQUENCE row `name` and stores it back increased by
// one; throws kv::DbError, and when the row is missing.
double TakeSequenceValue(CDynaDatabase* db, const QString& name);
} // namespace tabledef

template <class T>
const ColumnDef<T>* CTableSet<T>::FindColumn(const char* column) const {
    for (const ColumnDef<T>& c : T::Def().columns)
        if (qstrcmp(c.name, column) == 0)
            return &c;
    return nullptr;
}

template <class T>
QString CTableSet<T>::ColumnText(const char* column) const {
    const ColumnDef<T>* c = FindColumn(column);
    if (!c)
        return {};
    const T& self = static_cast<const T&>(*this);
    if (c->text)
        return self.*c->text;
    if (c->number)
        return (self.*c->number).m_strText;
    return {};
}

template <class T>
QString CTableSet<T>::KeyTermText(const KeyTerm& t) const {
    const ColumnDef<T>* c = FindColumn(t.column);
    if (!c)
        return {};
    const T& self = static_cast<const T&>(*this);
    QString value;
    if (c->kind == ColKind::Number) {
        const CNumberText& n = self.*c->number;
        if (t.when == KeyTerm::IfNotEmpty && n.IsNull())
            return {};
        if (t.when == KeyTerm::IfNotNegative && n.GetValue(0) < 0)
            return {};
        value = tabledef::NumberValueSql(n);
    } else {
        const QString text = ColumnText(t.column);
        if (t.when != KeyTerm::Always && text.isEmpty())
            return {};
        value = tabledef::TextValueSql(text);
    }
    return QString::fromLatin1(t.before) + value + QString::fromLatin1(t.after);
}

template <class T>
QString CTableSet<T>::BuildKeyFilterText(const KeyDef& key) const {
    if (key.guard && ColumnText(key.guard).isEmpty())
        return {};
    if (key.guard2 && ColumnText(key.guard2).isEmpty())
        return {};
    QString filter;
    for (const KeyTerm& t : key.terms)
        filter += KeyTermText(t);
    return filter;
}

template <class T>
bool CTableSet<T>::AssignNewIdByRule(const IdRule& rule) {
    if (rule.kind == IdRule::None)
        return true;
    const ColumnDef<T>* idCol = FindColumn(rule.idColumn);
    if (!idCol || !(idCol->number || idCol->text))
        return false;
    T& self = static_cast<T&>(*this);
    double next = 1;
    if (rule.kind == IdRule::MaxPlusOne) {
        QString filter;
        for (const char* s : rule.scope) {
            const ColumnDef<T>* sc = FindColumn(s);
            if (!sc)
                return false;
            if (!filter.isEmpty())
                filter += QStringLiteral(" AND ");
            filter += QString::fromLatin1(s) + QStringLiteral(" = ") +
                      (sc->number ? tabledef::NumberValueSql(self.*sc->number)
                                  : tabledef::TextValueSql(ColumnText(s)));
        }
        next = tabledef::NextMaxId(static_cast<CDynaDatabase*>(connection()),
                                   QString::fromLatin1(T::Def().table),
                                   QString::fromLatin1(rule.idColumn), filter);
    } else {
        next = tabledef::TakeSequenceValue(static_cast<CDynaDatabase*>(connection()),
                                           QString::fromLatin1(rule.sequence));
    }
    if (idCol->number)
        (self.*idCol->number).SetValue(next);
    else
        self.*idCol->text = FormatFixed(next, 0);
    return true;
}
