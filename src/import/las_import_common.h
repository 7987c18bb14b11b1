#pragma once
// What the LAS imports share, in the program's curve-layer import and in the
// LAS reader program: the header a user checks before importing, the samples
// of one file curve, the depth-unit question (convert, or store the depths as
// they are) and the offer to unwrap a wrapped file first.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CLas3;
class Clas3DataSection;
struct Clas3DataSet;
struct Clas3Item;
using Clas3ItemSet = std::vector<Clas3Item>;

namespace kv::las {

// Asks the person at the screen (a message box's text, caption and style);
// returns the pressed button.
using Ask = std::function<int(const QString& text, const QString& caption, unsigned style)>;
// The installed interaction's message box.
Ask DefaultAsk();

// 'm' for metres, 'f' for feet, 0 when the unit says neither.
char DepthUnitKind(const QString& unit);
// The depth kind of a well's STORAGE_UNITS: 'm' for metric (also when empty), else 'f'.
char WellDepthKind(const QString& storageUnits);
// Metres in one of a file's depth unit: metres and feet, and the plain
// lengths inches, tenths of an inch, centimetres and millimetres; 0 when the
// unit is none of them (or empty).
double DepthUnitMetres(const QString& unit);
// The factor that turns depths in a file's unit into the well's kind.
double DepthFactorTo(const QString& fileUnit, char wellKind);
// The refusal of a depth unit DepthUnitMetres does not know, naming it.
QString DepthUnitRefusal(const QString& unit);
// "m" or "ft".
QString DepthUnitName(char kind);

// The file's header lines a user checks before importing: UWI, well name,
// company, start, stop, step (with the depth unit), null, version and wrap.
QString HeaderSummary(const CLas3& reader);

// The column of a data block that holds the depths: the first, unless it
// holds a value that is not a number (a TIME index of hh:mm:ss) and a later
// column named DEPT, DEPTH or MD is numbers throughout.
std::size_t DepthColumn(const Clas3ItemSet& defs, const Clas3DataSet& data);
// Whether an index column counts time: its unit (s, min, hh:mm:ss ...), or
// its mnemonic (TIME, ETIM, DATE) without a length unit.
bool IsTimeIndex(const Clas3Item& index);

// The file's log data blocks, each with the definitions that describe its
// columns and the name each column goes by: CLas3::CurveKey within the
// block; a name an earlier block gives a column already takes the block's
// number (" (set 2)"), so that the blocks of a LAS 3.0 file (each with an
// index of its own) stay apart and no curve of one is merged into a curve of
// another.
struct CurveBlock {
    const Clas3ItemSet* defs = nullptr;
    const Clas3DataSet* data = nullptr; // null: the definitions have no data
    int ordinal = 1;                    // the block's number, from 1
    std::vector<QString> keys;          // by column
    std::vector<bool> apart;            // by column: renamed to stay apart
    std::size_t depthAt = 0;            // the column of the depths
    // The unit of the block's depths: the first block's as FileDepthUnit
    // reads it (the user may name another, ChooseDepthUnit), a later
    // block's as its own index gives it (`ownUnit`), else the file's.
    QString depthUnit;
    bool ownUnit = false;
    // Not empty when the index is not a length the import knows (a time,
    // an unknown unit): the finding that the block's curves are left out,
    // naming the block, its index and what the user can do.
    QString indexRefusal;
};
std::vector<CurveBlock> CurveBlocks(const CLas3& reader);
// The block and column a curve name goes by; false when none does.
bool FindCurve(const std::vector<CurveBlock>& blocks, const QString& key, std::size_t* block, std::size_t* column);
// The findings of blocks kept apart: which curves of a later block share a
// name with an earlier block's, and the names they are offered by.
QStringList BlocksKeptApart(const std::vector<CurveBlock>& blocks);

// The unit a block's depths are read in, `fileUnit` being the file's
// (FileDepthUnit, or the one the user chose).
inline QString DepthUnitOf(const CurveBlock& block, const QString& fileUnit) {
    return block.ownUnit ? block.depthUnit : fileUnit;
}
// Why nothing of the file can be imported when no log data block of it is
// indexed by a length (each block's refusal among the findings); empty when
// one is.
QString NoDepthIndexRefusal(const std::vector<CurveBlock>& blocks);

// The samples (depth, value) of one curve of the file (by the name its
// column goes by, CurveBlocks), from the log data block that holds it, in
// depth order (of equal depths the first stays);
// `keep` filters depths (null keeps all). False with the reason when a
// block was rejected, a value is not a number or nothing is left. With
// `gaps`, a text value of the curve is the file's null (a gap) instead, each
// named there ("\"ERR\" at line 46").
bool CollectCurveSamples(const CLas3& reader, const QString& mnemonic,
                         std::vector<std::pair<double, double>>& samples, QString& why,
                         const std::function<bool(double depth)>& keep = {}, QStringList* gaps = nullptr);

// A text every later step can carry (backup and transfer files are
// Windows-1252): unchanged when it fits; else accents are dropped and any
// other character outside the code page becomes "_".
QString CarriedText(const QString& text);
// The curve ID offered for a file curve: its mnemonic carried as above, or
// "CURVE_" + `ordinal` when nothing of it but "_" is left.
QString CarriedCurveId(const QString& mnemonic, int ordinal);

// How a curve's values in one unit stand to a curve in another: the same
// unit (or either has none), of one kind the unit table knows (`factor`
// turns `from` values into `to` values), of different known kinds, or not
// known to the table.
enum class UnitMatch { Same, Convert, Different, Unknown };
UnitMatch MatchUnits(const QString& from, const QString& to, double* factor = nullptr);
// What the import says when the file's curve `fileCurve` in `fileUnit` goes
// into the well's curve `curve` in `storedUnit`: the note of a conversion,
// the refusal of a curve of another kind, and the question on a unit the
// table does not know (Yes merges as they are, No leaves the curve out,
// Cancel imports nothing) with the note of a Yes.
QString UnitConvertedNote(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                          const QString& storedUnit);
QString UnitRefusal(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                    const QString& storedUnit);
QString UnitQuestion(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                     const QString& storedUnit);
QString UnitKeptNote(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                     const QString& storedUnit);
// The unit the file gives the curve that goes by `key` (CLas3::CurveKey).
QString CurveUnit(const CLas3& reader, const QString& key);

enum class DepthChoice { Same, Convert, AsTheyAre, Cancel, Refused };
// When the file's depths are in another unit than the well's, asks whether
// to convert them ("Yes"), store them as they are ("No") or stop ("Cancel");
// a length the well never stores (inches, centimetres) is converted or
// nothing is imported. Same when the units agree or the file gives none;
// Refused, without a question, when its unit is no length the import knows.
// `whose` names the depths asked about ("The file's depths" when empty);
// without `mayKeep` the depths are converted or nothing is imported (the
// file's sets are indexed in more than one unit: kept as they are, they
// would not make one log).
DepthChoice AskDepthConversion(const QString& fileUnit, const QString& wellStorageUnits, const Ask& ask,
                               const QString& whose = {}, bool mayKeep = true);

// Offers to unwrap a wrapped file: on Yes writes "uw_" + its name beside it
// (the LAS unwrap utility's copy) and returns the copy's path; empty when the
// user declined or the copy could not be written (said through `ask`).
QString OfferUnwrap(const QString& path, const Ask& ask);

// A curve whose only text values are numbers written with a decimal comma
// ("123,420") would be left out: for each, asks whether to read the comma as
// the decimal mark and does so on Yes. Returns the curves so read.
QStringList OfferDecimalCommas(CLas3& reader, const Ask& ask);

// The unit of the file's depths: the depth column's own (a TIME index may
// come first), else STRT's; the column's own when STRT gives none.
QString FileDepthUnit(const CLas3& reader);
// Whether STRT and the depth column name different lengths ("M" and "FT");
// each described with its line.
bool DepthUnitsDisagree(const CLas3& reader, QString* header = nullptr, QString* column = nullptr);
// The unit of the file's depths; where STRT and the depth column disagree,
// asks which the column holds (Yes: the column's, No: the well section's);
// nothing on Cancel.
std::optional<QString> ChooseDepthUnit(const CLas3& reader, const Ask& ask);

// The unwrapped copy is in lower case: its reader takes back the curve
// names, units and descriptions and the header texts of the chosen file.
void KeepOriginalNames(CLas3& copy, const CLas3& original);

// The definitions a data section names ("~Core_Data[2] | Core_Definition"),
// else the category's definition set at the section's position.
const Clas3ItemSet* DefinitionsOf(const Clas3DataSection& cat, const Clas3DataSet& data, std::size_t k);

// A section of the file's own that holds perforations ("~Perforations_Data").
bool IsPerforationSection(const QString& name);

// The data sections of a kind the program does not store (drilling data, a
// section of the file's own), each with its rows and what the user can do;
// empty when there is none.
QString DataElsewhere(const CLas3& reader);
// What of a file's layout keeps its curves' data out, a line each, with what
// to do: no data section after the curve section, a title line the reader
// does not know (and how many lines under it went unread). Empty: nothing.
QString DataLayoutProblems(const CLas3& reader);

// A data section of cores, tops, inclinometry, perforations or tests with
// rows, as the whole-file import stores it: its depths in the unit of its
// own depth column (CORET, TOPT, MD, PERFT, TESTT), else in the file's
// (`ownUnit` false). Not empty `refusal`: that unit is no length the import
// knows (a time), so the section is left out, said with its line and what
// the user can do.
struct SectionBlock {
    const Clas3DataSection* cat = nullptr;
    const Clas3DataSet* data = nullptr;
    const Clas3ItemSet* defs = nullptr;
    bool cores = false;
    QString unit;
    bool ownUnit = false;
    QString refusal;
};
std::vector<SectionBlock> SectionBlocks(const CLas3& reader, const QString& fileUnit);

// The rows of a LAS 3.0 file's tops, inclinometry, perforations and tests as
// the well's records take them, depths multiplied by the factor
// `depthFactorOf` gives a section's definitions (none: not stored); what
// cannot be taken (a section without its key columns, a row without a depth,
// columns no field holds) is named in `notes` with its line.
struct LasSectionRows {
    struct Top {
        int line = 0;
        QString name;
        double top = 0;
        std::optional<double> thickness;
    };
    struct Station {
        int line = 0;
        std::vector<std::pair<QString, double>> values; // survey field key -> value; MEASURED_DEPTH first
    };
    struct Perforation {
        int line = 0;
        double top = 0, base = 0;
    };
    struct Test {
        int line = 0;
        QString number, type;
        double top = 0;
        std::optional<double> base;
        QString remark; // the description, then every value no field holds ("ISIP 12000 KPA")
    };
    std::vector<Top> tops;
    std::vector<Station> stations;
    std::vector<Perforation> perforations;
    std::vector<Test> tests;
    QStringList notes;
};
LasSectionRows CollectSectionRows(
    const CLas3& reader,
    const std::function<std::optional<double>(const Clas3ItemSet& defs)>& depthFactorOf);

} // namespace kv::las
