#pragma once
// What the LAS imports share, in the program's curve-layer import and in the
// LAS reader program: the header a user checks before importing, the samples
// of one file curve, the depth-unit question (convert, or store the depths as
// they are) and the offer to unwrap a wrapped file first.
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CLas3;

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
// The factor that turns depths of one kind into the other (1 when the same).
double DepthFactor(char from, char to);
// "m" or "ft".
QString DepthUnitName(char kind);

// The file's header lines a user checks before importing: UWI, well name,
// company, start, stop, step (with the depth unit), null, version and wrap.
QString HeaderSummary(const CLas3& reader);

// The samples (depth, value) of one curve of the file, from every log data
// block that holds it, in depth order (of equal depths the first stays);
// `keep` filters depths (null keeps all). False with the reason when a
// block was rejected, a value is not a number or nothing is left.
bool CollectCurveSamples(const CLas3& reader, const QString& mnemonic,
                         std::vector<std::pair<double, double>>& samples, QString& why,
                         const std::function<bool(double depth)>& keep = {});

enum class DepthChoice { Same, Convert, AsTheyAre, Cancel };
// When the file's depths are in another unit than the well's, asks whether
// to convert them ("Yes"), store them as they are ("No") or stop ("Cancel").
// Same when the units agree or the file's unit is not a depth unit.
DepthChoice AskDepthConversion(const QString& fileUnit, const QString& wellStorageUnits, const Ask& ask);

// Offers to unwrap a wrapped file: on Yes writes "uw_" + its name beside it
// (the LAS unwrap utility's copy) and returns the copy's path; empty when the
// user declined or the copy could not be written (said through `ask`).
QString OfferUnwrap(const QString& path, const Ask& ask);

// The unwrapped copy is in lower case: its reader takes back the curve
// names, units and descriptions and the header texts of the chosen file.
void KeepOriginalNames(CLas3& copy, const CLas3& original);

} // namespace kv::las
