#pragma once
// The archive row of every table class, taken from its TableDef, and the
// decoder that turns the bytes of table blocks into rows of values with no
// database and no files: the first stage of reading an archive. Malformed
// input (a length past the end, a block of a table without an archive row) is
// refused with an ArchiveFormatError naming the block.
//
//   kv::archive::DecodeOptions opt{.dataVersion = "12.0.0.0"};
//   std::vector<kv::archive::DecodedBlock> blocks = kv::archive::DecodeBlocks(bytes, opt);
#include "common/archive_codec.h"
#include "schema/schema_registry.h"
#include "schema/table_def.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kv::archive {

// The data version every archive of this program is written with: at least
// the highest gate of any class, so everything written is read back.
QString CurrentDataVersion();

// Row steps that the generic layout does not describe, by table.
enum class Special : unsigned char {
    None,
    Well,           // trailing blanks off UWI and WELL_NAME; the import's well texts
    Annotation,     // 1.8 and 1.92 quirks, renumbered within well and group
    RtfAnnotation,  // the same, GROUP_ID trimmed
    Formation,      // renumbered within the well
    Graphics,       // the 5.0 layout
    Links,          // the linked file's bytes follow the row
    Symbol,         // two metafiles follow the row (library symbol)
    WellSymbol,     // two metafiles follow the row (the well's folder)
    WellSymbolStaging,
    FillTypes,      // filler texts; commas in names
    Generic,        // fill marker of old archives, "missing" fill
    Curve,          // the sample block by dialect
    CurveDigit,     // CURVE_ID in capitals under ORACLE
    CurveScale,     // reversed scales; ORACLE steps
    CurveData,      // CURVE_ID in capitals under ORACLE
};

// Steps after a row is read that rewrite its values by the archive's version
// (old codes, placeholders, derived values), by table.
enum class AfterLoad : unsigned char {
    None,
    LogLayer,       // BITMASK derived, SCALE_INTERVAL of old archives, FG_COLOR 11 of slide layers
    LithRockType,   // "sh" with no modifier is "m gy"
    LithInterbed,   // empty lithologies and bedding are "MT"
    LithCategory,   // old-type rewrite of OBJ_TYPE (category type and sub-interval 2)
    LithRockColor,  // old colour codes of shale and claystone
    PercentFill,    // rows of archives before 7.1 carry no values
    DetLithology,   // GROUP_ID in capitals under ORACLE; old shale colours
    OilStain,       // an empty TYPE is "None"
    NbrSymbol,      // empty short and long forms are "MT"
    SampleDesc,     // old colour words
    SteerCurve,     // an empty NULL_VALUE is -999.25, an empty SKIP_NULL 0
};

struct LayoutColumn {
    QString name;
    ColKind kind = ColKind::Text;
    int length = 255;
};

// One class's row as the archive carries it.
struct TableLayout {
    QString table;        // "KV_WELL"
    QString className;    // "CWellSet"
    const CTableClassEntry* entry = nullptr;
    std::vector<LayoutColumn> columns; // binding order
    std::vector<int> order;            // column indices in archive order
    ArchiveDef def;                    // gates, clamped dates, by name
    KeyDef key;                        // the key filter's columns and what it selects
    std::vector<int> clampColumns;
    Special special = Special::None;
    AfterLoad afterLoad = AfterLoad::None;

    int columnIndex(const QString& name) const; // -1 when absent
};

// Annotations and formation tops are renumbered on every load: their archived
// ID names no row of the target database.
bool Renumbered(const TableLayout& l);
// The columns that name one record of the table across databases: its key
// filter's where that filter selects one record (a renumbered table's own
// record key; the well for a well's one row kept by the base filter), else
// none (the rows are a series).
QStringList RecordKey(const TableLayout& l);

// Every registered class with an archive row, once per table, registry order.
const std::vector<TableLayout>& AllLayouts();
// The layout of a table (case-insensitive); null when no class of it has an
// archive row.
const TableLayout* FindLayout(const QString& table);

// One column of a decoded row.
enum class ValueState : unsigned char {
    Unset, // not in the row: an inserted row gets NULL, an updated one keeps its value
    Set,   // read from the archive, or the fixed value of an older archive
};

struct RowValue {
    ValueState state = ValueState::Unset;
    QString text;      // texts and numbers
    DbTimestamp stamp; // timestamps (year 0: null)
    QByteArray bytes;  // long binaries (empty: null)
};

struct DecodedRow {
    std::vector<RowValue> values; // by column index (binding order)
    QByteArray file1, file2;      // symbol metafiles; file1 also a link's file
    QByteArray samples;           // a curve's samples carried apart (SYBASE)
    int repairedDates = 0;        // impossible timestamps cleared while reading
};

struct DecodeOptions {
    QString dataVersion;                          // the archive's
    QString dialect = QStringLiteral("MICROSOFT JET");
    QString importUwi; // the import's well (curves under ORACLE); else the archive's KV_WELL row
    // The target database counts as imperial ("Database Name" holds IMPERIAL):
    // the scale interval of old layer rows.
    bool imperial = false;
    // OBJ_TYPE of the target's project (log) of that ID, empty when there is
    // none: a layer row of an old archive takes its display bits from it.
    // Without it every log counts as vertical.
    std::function<QString(const QString& projectId)> projectType;
};

// Which positions of the layout's archive row (archive order) an archive of
// `dataVersion` holds, by the layout's gates.
std::vector<bool> ReadPositions(const TableLayout& layout, const QString& dataVersion);

// True when rows of `layout` at `dataVersion` carry no values: they hold
// nothing at all (every column came later), or what they hold is dropped
// (percent fills before 7.1). A reader skips such a block.
bool RowsCarryNoValues(const TableLayout& layout, const QString& dataVersion, const QString& dialect);

struct DecodedBlock {
    int number = 0;       // 1-based place in the archive
    qsizetype offset = 0; // of its marker
    QString table;        // as written
    QString clause;       // delete clause as written
    QString mode;         // "INSERT" or "UPDATE" (any other text inserts)
    const TableLayout* layout = nullptr;
    std::vector<DecodedRow> rows; // empty when the scan did not keep them
    int rowCount = 0;             // rows the block holds
    bool rowsKept = false;
    qsizetype rowsOffset = 0;     // of its first row
    DecodeOptions options;        // in force for its rows
    // Not empty when the block is passed over whole (its rows carry no values
    // at the archive's version): why, for the reader's report.
    QString skipped;
    // Describes the block for messages: "block 3 (KV_WELL)".
    QString name() const;
};

// Decodes one row of `layout` (the reader stands at its first value). The
// per-table state (renamed curve IDs) lives in `seenIds`. Throws ArchiveFormatError.
DecodedRow DecodeRow(ArchiveReader& in, const TableLayout& layout, const DecodeOptions& options,
                     QStringList* seenIds = nullptr);

// Decodes the rows of one layout at one data version: the version gates are
// resolved once, and a row object can be decoded into again and again.
class RowDecoder {
public:
    RowDecoder(const TableLayout& layout, const DecodeOptions& options);
    // Throws ArchiveFormatError; `seenIds` as for DecodeRow.
    void decode(ArchiveReader& in, DecodedRow& row, QStringList* seenIds = nullptr);
    // Steps over a row, checking every length, without
    // building its values. Only layouts with no row steps of their own
    // (Special::None) can be skipped; others are decoded.
    void skip(ArchiveReader& in, DecodedRow& scratch, QStringList* seenIds);

private:
    struct Rule {
        bool read = true;
        bool keep = false;
        const char* older = nullptr;
    };
    const TableLayout& l_;
    DecodeOptions o_;
    std::vector<Rule> rules_; // per archive position
};

// Decodes a sequence of table blocks to its end. Throws ArchiveFormatError
// whose text names the block.
std::vector<DecodedBlock> DecodeBlocks(QByteArrayView bytes, const DecodeOptions& options);

// Reads every block and checks every row, as DecodeBlocks does, but keeps the
// rows only of the blocks `keepRows` names; the others are read again, row by
// row, with BlockRows. Throws ArchiveFormatError naming the block.
std::vector<DecodedBlock> ScanBlocks(QByteArrayView bytes, const DecodeOptions& options,
                                     const std::function<bool(const TableLayout&)>& keepRows);

// The rows of a scanned block, decoded one at a time into the same object.
class BlockRows {
public:
    BlockRows(QByteArrayView bytes, const DecodedBlock& block);
    // The next row, or null after the last. Throws ArchiveFormatError.
    const DecodedRow* next();
    int index() const { return index_; } // 1-based, of the row last returned

private:
    const DecodedBlock& block_;
    ArchiveReader in_;
    RowDecoder decoder_;
    DecodedRow row_;
    QStringList seenIds_;
    int index_ = 0;
};

// Sets the described set's members from a decoded row: Set values are taken,
// Unset ones become empty (null). Dates repaired on reading are null already.
void ApplyRow(CDescribedSet& set, const TableLayout& layout, const DecodedRow& row);

} // namespace kv::archive
