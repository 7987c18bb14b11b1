/*
 * Takes what a LAS reader has parsed and works out what a well's log can store of it. CurveBlocks
 * pairs the log definition sets with their data and gives each block a depth column, a depth unit
 * and column keys; CurveUnit and CollectCurveSamples later find a curve by such a key. Questions
 * go through an Ask callback, while refusals come back as text that is empty when nothing stands
 * in the way. SectionBlocks and CollectSectionRows do the same work for the other data sections
 * and share one set of column-name rules. Blocks point into the reader, so it has to outlive them,
 * and OfferDecimalCommas and KeepOriginalNames, which change a reader, belong before the blocks
 * are built.
 */
#include "import/las_import_common.h"

#include "common/number_parse.h"
#include "common/number_text.h"
#include "import/las3.h"
#include "import/las_unwrap.h"
#include "platform/cp1252.h"
#include "platform/interaction.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kv::las {

namespace {
constexpr double kFeet = 0.3048; // metres in a foot
} // namespace

// The callback holds nothing and calls kv::ui() anew at each question, so it doesn't keep the
// object that was current when the callback was made.
Ask DefaultAsk() {
    return [](const QString& text, const QString& caption, unsigned style) {
        return kv::ui().messageBox(text, caption, style);
    };
}

// Only the first letter counts: "Metric", "m" and an empty setting give 'm', while everything
// else, such as "ft" or "Imperial", gives 'f'. There is no third answer, so an unexpected storage
// setting is taken for feet.
char WellDepthKind(const QString& storageUnits) {
    const QString u = storageUnits.trimmed().toLower();
    return u.isEmpty() || u.startsWith(u'm') ? 'm' : 'f';
}

QString DepthUnitName(char kind) {
    return kind == 'f' ? QStringLiteral("ft") : QStringLiteral("m");
}

// The factor goes by way of metres. A file in ft gives 0.3048 for a metric well, and a file in m
// gives 1 / 0.3048 = 3.28084 for a well in feet. The well kind has to be one that WellDepthKind
// returns.
double DepthFactorTo(const QString& fileUnit, char wellKind) {
    const double metres = DepthUnitMetres(fileUnit);
    // Written as a negation so that a NaN lands here too. The 1.0 leaves depths of an unknown unit
    // as they are and doesn't tell the caller so: whoever needs to know must test DepthUnitMetres
    // first, as AskDepthConversion does.
    if (!(metres > 0))
        return 1.0;
    return wellKind == 'f' ? metres / kFeet : metres;
}

QString DepthUnitRefusal(const QString& unit) {
    return QStringLiteral("The depth unit \"%1\" is not a length unit the import knows (m, ft, in, .1in, cm, mm): "
                          "the file's depths cannot be stored.")
        .arg(unit.trimmed());
}

namespace {

// One row holds the spellings of a single unit. Between two rows of the same kind the factor is
// the quotient of their toBase values: US/FT has 1 / 0.3048, so 100 US/FT become 328.084 US/M.
struct UnitEntry {
    const char* kind;
    double toBase; // a value in this unit times this is a value in the kind's first unit
    // Places a row doesn't fill are null pointers, which is why FindUnit tests each name before it
    // compares. A seventh spelling needs a larger array.
    const char* names[6];
};

// The curve units logs are written in, by kind.
const UnitEntry kUnits[] = {
    {"gamma ray", 1, {"API", "GAPI"}},
    {"slowness", 1, {"US/M", "USEC/M"}},
    {"slowness", 1 / 0.3048, {"US/FT", "USEC/FT", "US/F"}},
    {"density", 1, {"KG/M3", "K/M3"}},
    {"density", 1000, {"G/CC", "G/CM3", "GM/CC", "G/C3"}},
    {"resistivity", 1, {"OHMM", "OHM.M", "OHM-M", "OHMS"}},
    {"fraction", 1, {"V/V", "DEC", "FRAC", "M3/M3"}},
    {"fraction", 0.01, {"PU", "%"}},
    {"potential", 1, {"MV"}},
    {"length", 1, {"MM"}},
    {"length", 10, {"CM"}},
    {"length", 25.4, {"IN"}},
    {"conductivity", 1, {"MMHO/M", "MS/M"}},
};

// The unit is upper-cased before the comparison, so a spelling added to the table in lower case
// would not be found. The first matching row wins, so a spelling must stand in one row only.
const UnitEntry* FindUnit(const QString& unit) {
    const QString u = unit.trimmed().toUpper();
    for (const UnitEntry& e : kUnits)
        for (const char* n : e.names)
            if (n && u == QLatin1String(n))
                return &e;
    return nullptr;
}

// "N/A" in any case counts as no unit given, the same as blanks. MatchUnits then has nothing to
// compare and lets the values through unchanged.
bool NoUnit(const QString& unit) {
    const QString u = unit.trimmed();
    return u.isEmpty() || u.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Same means the values can be merged as they are, Convert that they are to be multiplied by the
// factor, Different that the two units measure different things, and Unknown that the table lacks
// at least one of them. G/CC into KG/M3 is Convert with 1000 / 1 = 1000, DEC into PU is Convert
// with 1 / 0.01 = 100, and MV into IN is Different. Outside a pair of known units of one kind the
// factor stays 1; a caller that doesn't need it passes null.
UnitMatch MatchUnits(const QString& fromText, const QString& toText, double* factor) {
    // A unit stored in brackets by an earlier import ("[US/M]") is the unit.
    auto plain = [](const QString& unit) {
        const QString u = unit.trimmed();
        // The length test comes first because front() and back() may not be called on an empty
        // string. What stands between the brackets is trimmed again, so "[ US/M ]" gives "US/M".
        return u.size() >= 2 && u.front() == u'[' && u.back() == u']' ? u.mid(1, u.size() - 2).trimmed() : u;
    };
    const QString from = plain(fromText), to = plain(toText);
    if (factor)
        *factor = 1;
    // Compared as text before the table is asked, so two units the table doesn't know are still
    // Same when they are spelled alike. A unit missing on either side also ends here, without a
    // question.
    if (NoUnit(from) || NoUnit(to) || from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0)
        return UnitMatch::Same;
    const UnitEntry* a = FindUnit(from);
    const UnitEntry* b = FindUnit(to);
    if (!a || !b)
        return UnitMatch::Unknown;
    // The kinds are compared as text and not as pointers, since each row has its own literal and
    // equal literals need not share an address.
    if (qstrcmp(a->kind, b->kind) != 0)
        return UnitMatch::Different;
    if (factor)
        *factor = a->toBase / b->toBase;
    // Pointers into the table are enough here: API and GAPI stand in the same row, so they count
    // as one unit and the factor computed above is 1.
    return a == b ? UnitMatch::Same : UnitMatch::Convert;
}

QString UnitConvertedNote(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                          const QString& storedUnit) {
    // The placeholders are not in the order of the parameters: the stored unit is %3 and the curve
    // %4. All four texts are passed in one arg call, which fills them in a single pass, so a curve
    // name that contains "%2" is left as it is. The messages below rely on the same call.
    return QStringLiteral("%1: its values converted from %2 to %3, the unit of the well's curve %4.")
        .arg(fileCurve, fileUnit, storedUnit, curve);
}

QString UnitRefusal(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                    const QString& storedUnit) {
    return QStringLiteral("Nothing was imported: the curve %1 (%2) cannot be merged into the well's "
                          "curve %3 (%4), a curve of another kind. Import it into a curve of its "
                          "own (choose another curve it goes into).")
        .arg(fileCurve, fileUnit, curve, storedUnit);
}

QString UnitQuestion(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                     const QString& storedUnit) {
    // The text explains three answers, so it has to be asked with Yes, No and Cancel buttons; a
    // box with fewer would leave one of the promised choices out of reach.
    return QStringLiteral("The file's curve %1 is in %2, but the well's curve %3 it goes into is in %4.\n\n"
                          "Merge the values as they are? The curve keeps its unit %4.\n\n"
                          "Yes: merge them.\nNo: leave %1 out.\nCancel: import nothing.")
        .arg(fileCurve, fileUnit, curve, storedUnit);
}

QString UnitKeptNote(const QString& fileCurve, const QString& fileUnit, const QString& curve,
                     const QString& storedUnit) {
    return QStringLiteral("%1: merged into %2 as they are; the curve keeps its unit %3 (the file gives %4).")
        .arg(fileCurve, curve, storedUnit, fileUnit);
}

// The key is one that CurveBlocks gives, so a curve of a later set is asked for as "GR (set 2)".
// An unknown key and a curve without a unit both give an empty text; a caller that must tell them
// apart uses FindCurve.
QString CurveUnit(const CLas3& reader, const QString& key) {
    const std::vector<CurveBlock> blocks = CurveBlocks(reader);
    std::size_t k = 0, i = 0;
    return FindCurve(blocks, key, &k, &i) ? (*blocks[k].defs)[i].m_unit.trimmed() : QString();
}

QString HeaderSummary(const CLas3& reader) {
    const Clas3Header& h = reader.GetHeader();
    auto text = [&](int item) { return h.m_items[item].m_value.trimmed(); };
    // A value that is no number (a date and time) as the file writes it.
    // A line given without a value ("STOP.S  :") says so, without a unit.
    auto number = [&](int item) {
        // Three cases are kept distinct: an item the header lacks is "(none)", a line with a value
        // shows its text or else its number, and a line with neither names itself. Text goes
        // before the number so that the user sees the value as the file has it.
        const Clas3WellItem& w = h.m_items[item];
        return w.IsEmpty()                      ? QStringLiteral("(none)")
               : !w.m_value.trimmed().isEmpty() ? w.m_value.trimmed()
               : w.m_hasNumber                  ? kv::shortestNumberText(w.m_number)
                               : QStringLiteral("(no value, line %1)").arg(w.m_line);
    };
    auto numberAndUnit = [&](int item, const QString& unit) {
        const Clas3WellItem& w = h.m_items[item];
        const bool valued = w.IsEmpty() || !w.m_value.trimmed().isEmpty() || w.m_hasNumber;
        return valued ? number(item) + u' ' + unit : number(item);
    };
    QString uwi = text(Clas3Header::UWI);
    if (uwi.isEmpty())
        uwi = text(Clas3Header::API);
    // Each depth item with its own unit: a header that mixes them shows it.
    const QString strtUnit = h.m_items[Clas3Header::STRT].m_unit.trimmed();
    // An item without a unit of its own is shown in STRT's, so "STOP. 2500" under "STRT.M" reads
    // "2500 M".
    auto unitOf = [&](int item) {
        const QString own = h.m_items[item].m_unit.trimmed();
        return own.isEmpty() ? strtUnit : own;
    };
    QString s;
    s += QStringLiteral("UWI: ") + (uwi.isEmpty() ? QStringLiteral("(none)") : uwi) + u'\n';
    s += QStringLiteral("Well name: ") + text(Clas3Header::WELL) + u'\n';
    s += QStringLiteral("Company: ") + text(Clas3Header::COMP) + u'\n';
    s += QStringLiteral("Start: ") + numberAndUnit(Clas3Header::STRT, unitOf(Clas3Header::STRT)) +
         u'\n';
    s += QStringLiteral("Stop: ") + numberAndUnit(Clas3Header::STOP, unitOf(Clas3Header::STOP)) +
         u'\n';
    s += QStringLiteral("Step: ") + numberAndUnit(Clas3Header::STEP, unitOf(Clas3Header::STEP)) +
         u'\n';
    s += QStringLiteral("Null: ") + number(Clas3Header::NUL) + u'\n';
    s += QStringLiteral("LAS version %1, %2").arg(h.m_VERS, 0, 'f', 1).arg(h.m_WRAP ? QStringLiteral("wrapped")
                                                                                       : QStringLiteral("one line per depth step"));
    // The file's free remarks (~Other) belong to what a user checks.
    if (!reader.m_otherLines.empty()) {
        QStringList remarks;
        for (const auto& [line, text] : reader.m_otherLines)
            remarks << text;
        s += QStringLiteral("\nRemarks (~Other, line %1): ").arg(reader.m_otherTitleLine) +
             remarks.join(u' ');
    }
    return s;
}

namespace {
// The unit of the first set's depths, its index column being `column` (the
// first column: `first`): what an index that is no length declares, else
// STRT's for a first column (the user is asked where the two lengths
// differ), else the column's own unless it gives none.
QString FirstSetDepthUnit(const QString& strt, const Clas3Item& column, bool first) {
    const QString own = column.m_unit.trimmed();
    // Seconds, or any other unit that is no length, are returned at once even for a first column.
    // If STRT's metres replaced them here, IndexRefusalOf would see a length and times could be
    // stored as depths.
    if (!own.isEmpty() && !(DepthUnitMetres(own) > 0))
        return own;
    // With STRT in M and a column in FT, the first column gives M and a later column gives FT. The
    // first case is the one DepthUnitsDisagree detects and ChooseDepthUnit puts to the user. Where
    // STRT has no unit either, the result is empty, which means unknown and not refused.
    if (own.isEmpty() || (first && !strt.isEmpty()))
        return strt.isEmpty() ? own : strt;
    return own;
}

// Compares whole units, lower-cased, so "m" is not mistaken for minutes while "min" is a time. New
// spellings have to be added in lower case.
bool IsTimeUnit(const QString& unit) {
    static const char* const kTimes[] = {"s",   "sec",  "secs", "second", "seconds", "ms",   "msec",  "min",
                                         "mins", "minute", "minutes", "h",  "hr",      "hrs",  "hour",  "hours",
                                         "d",   "day",  "days", "hh:mm:ss", "hh:mm", "hhmmss", "dd/mm/yy", "date"};
    const QString u = unit.trimmed().toLower();
    for (const char* t : kTimes)
        if (u == QLatin1String(t))
            return true;
    return false;
}

} // namespace

// Gives the position of the column the set is read by, which is the first one unless that is a
// time or holds something other than numbers. With TIME.S followed by DEPT.M, both all numbers,
// the result is 1. If DEPT had a single unreadable row the result would be 0, and IndexRefusalOf
// would then refuse the set as indexed by time. CurveBlocks and DepthColumnItem both ask here, so
// they agree on the column.
std::size_t DepthColumn(const Clas3ItemSet& defs, const Clas3DataSet& data) {
    auto numeric = [&](std::size_t c) {
        if (c >= data.m_columns.size() || data.m_columns[c].RowCount() == 0)
            return false;
        // One value that is no number is enough to rule the column out, and so is a column without
        // rows. A depth column must be complete because a sample without a depth has no place in
        // the log.
        for (int r = 0; r < data.m_columns[c].RowCount(); ++r)
            if (!data.m_columns[c].IsNumber(r))
                return false;
        return true;
    };
    // An index in time (hh:mm:ss, or seconds) with a depth column beside
    // it: the set is read by its depths.
    const bool lengthFirst = defs.empty() || DepthUnitMetres(defs.front().m_unit) > 0;
    // For an empty definition set lengthFirst is already true, which keeps IsTimeIndex from being
    // called with the front of an empty set.
    if (numeric(0) && (lengthFirst || !IsTimeIndex(defs.front())))
        return 0;
    for (std::size_t c = 1; c < defs.size(); ++c) {
        const QString m = defs[c].m_mnemonic.trimmed().toUpper();
        // When the first column is usable numbers, another column replaces it only if its unit is
        // a length or missing. When the first column isn't numeric, as with hh:mm:ss, a numeric
        // column with a depth name is taken whatever its unit, and the unit is judged later.
        if ((m == u"DEPT" || m == u"DEPTH" || m == u"MD") && numeric(c) &&
            (!numeric(0) || DepthUnitMetres(defs[c].m_unit) > 0 || defs[c].m_unit.trimmed().isEmpty()))
            return c;
    }
    return 0;
}

namespace {

// Reads the block's depth column, depth unit, keys and ordinal, so CurveBlocks must have filled
// these before it calls. The result is empty for a block that can be stored, and also for one
// without data, which CollectCurveSamples reports in its own words. The block count only decides
// whether the message numbers the set.
QString IndexRefusalOf(const CurveBlock& b, std::size_t blocks) {
    if (!b.data || b.depthAt >= b.defs->size())
        return {};
    const Clas3Item& index = (*b.defs)[b.depthAt];
    const bool time = IsTimeIndex(index) || IsTimeUnit(b.depthUnit);
    // A block with no depth unit at all is let through: nothing shows that its index isn't a
    // depth. AskDepthConversion treats an empty unit likewise, as being the well's own.
    if (!time && (b.depthUnit.isEmpty() || DepthUnitMetres(b.depthUnit) > 0))
        return {};
    QStringList curves;
    for (std::size_t i = 0; i < b.keys.size(); ++i)
        if (i != b.depthAt)
            curves << b.keys[i];
    const QString name = index.m_mnemonic.trimmed().isEmpty() ? QStringLiteral("its first column")
                                                               : index.m_mnemonic.trimmed();
    // An index without a unit of its own is read in the well section's (STRT's).
    const QString in = index.m_unit.trimmed().isEmpty() && !b.depthUnit.isEmpty()
                           ? QStringLiteral("%1 without a unit of its own, read in STRT's %2")
                           : QStringLiteral("%1 in %2");
    // An unknown unit is put in quotes, since it may be any text the file holds; a time unit reads
    // well without them. An index with no unit anywhere is named by its mnemonic alone.
    const QString by = b.depthUnit.isEmpty() ? name
                       : time                ? in.arg(name, b.depthUnit)
                                             : in.arg(name, u'"' + b.depthUnit + u'"');
    const QString set = blocks > 1 ? QStringLiteral("The log data set %1 (line %2)").arg(b.ordinal).arg(b.data->m_titleLine)
                                   : QStringLiteral("The log data (line %1)").arg(b.data->m_titleLine);
    const QString left = curves.isEmpty() ? QString() : QStringLiteral(" its curves %1 are left out:").arg(curves.join(QStringLiteral(", ")));
    if (time)
        return QStringLiteral("%1 is indexed by time (%2, line %3), not by depth:%4 a depth log cannot take curves "
                              "logged against time. To import them, read a copy whose first column holds their "
                              "depths (in m or ft).")
            .arg(set, by)
            .arg(index.m_line)
            .arg(left);
    return QStringLiteral("%1 is indexed by %2 (line %3), not a length unit the import knows (m, ft, in, .1in, cm, "
                          "mm):%4 their depths cannot be stored. If %5 holds depths, read a copy with its unit "
                          "written as one of those.")
        .arg(set, by)
        .arg(index.m_line)
        .arg(left, name);
}

} // namespace

// The mnemonic is tested first, but a length unit overrules it: TIME.M counts as a depth, while
// TIME.S and ETIM without a unit are times. Under any other name the unit decides, so DEPT.S is a
// time as well.
bool IsTimeIndex(const Clas3Item& index) {
    const QString m = index.m_mnemonic.trimmed().toUpper();
    if (m == u"TIME" || m == u"ETIM" || m == u"DATE" || m == u"DATETIME" || m == u"TIM")
        return !(DepthUnitMetres(index.m_unit) > 0);
    return IsTimeUnit(index.m_unit);
}

// Speaks only for the file as a whole. A single block with data and a usable index makes the
// result empty, even if every other block is refused. Blocks without data don't count, and if none
// has data there is nothing to say here either.
QString NoDepthIndexRefusal(const std::vector<CurveBlock>& blocks) {
    bool any = false;
    for (const CurveBlock& b : blocks) {
        if (!b.data)
            continue;
        if (b.indexRefusal.isEmpty())
            return {};
        any = true;
    }
    if (!any)
        return {};
    if (blocks.size() == 1)
        return blocks.front().indexRefusal;
    return QStringLiteral("No log data set of the file is indexed by depth, so nothing of it can go on a depth log; "
                          "each set is named among the findings.");
}

// Gives one block for each definition set or data set, whichever are more, in file order. The
// blocks hold pointers into the reader's vectors, so they become invalid once the reader is
// destroyed, parses again or has sets added or removed. The result is empty when the file has no
// curve definitions.
std::vector<CurveBlock> CurveBlocks(const CLas3& reader) {
    std::vector<CurveBlock> out;
    const Clas3DataSection* curves = reader.GetCurves();
    if (!curves || curves->m_definitionSets.empty())
        return out;
    const auto& defSets = curves->m_definitionSets;
    const auto& dataSets = curves->m_dataSets;
    // A data block without definitions of its own is read with the last
    // definitions before it, as the reader reads it.
    const std::size_t n = std::max(defSets.size(), dataSets.size());
    QStringList earlier; // the names earlier blocks give their columns
    for (std::size_t k = 0; k < n; ++k) {
        CurveBlock b;
        b.defs = k < defSets.size() ? &defSets[k] : &defSets.back();
        // With more definition sets than data sets the surplus blocks have no data, and users of a
        // block must test for null. They are still listed so that their curves have keys and can
        // be refused by the line of their definitions.
        b.data = k < dataSets.size() ? &dataSets[k] : nullptr;
        b.ordinal = int(k) + 1;
        b.depthAt = b.data ? DepthColumn(*b.defs, *b.data) : 0;
        // Each block's depths in the unit its own index declares.
        const QString own = b.depthAt < b.defs->size() ? (*b.defs)[b.depthAt].m_unit.trimmed() : QString();
        if (k == 0) {
            const QString strt = reader.GetHeader().m_items[Clas3Header::STRT].m_unit.trimmed();
            // A block without data is read as FileDepthUnit reads it: STRT's.
            b.depthUnit = b.data && b.depthAt < b.defs->size()
                              ? FirstSetDepthUnit(strt, (*b.defs)[b.depthAt], b.depthAt == 0)
                              : strt;
        } else if (!own.isEmpty()) {
            // Suppose the first set is in M and the second has DEPT.FT: the second keeps FT, and
            // ownUnit marks that the unit chosen for the first set doesn't apply to it.
            b.depthUnit = own;
            b.ownUnit = true;
        } else if (!out.front().indexRefusal.isEmpty()) {
            // The first block is in time: a later one without a unit of
            // its own takes the well section's, not the time's.
            b.depthUnit = reader.GetHeader().m_items[Clas3Header::STRT].m_unit.trimmed();
            b.ownUnit = true;
        } else {
            // A later set whose index names no unit shares the first set's. The front of the list
            // exists here because every earlier pass has added its block.
            b.depthUnit = out.front().depthUnit;
        }
        QStringList ownNames;
        for (std::size_t i = 0; i < b.defs->size(); ++i) {
            const QString base = CLas3::CurveKey(*b.defs, i);
            ownNames << base;
            // Names are compared without regard to case, and against the plain names of earlier
            // blocks, not their suffixed keys. After a first set with DEPT and GR, a second set
            // with DEPT, gr and NPHI has the keys "DEPT (set 2)", "gr (set 2)" and "NPHI".
            const bool apart = earlier.contains(base, Qt::CaseInsensitive);
            b.keys.push_back(apart ? QStringLiteral("%1 (set %2)").arg(base).arg(b.ordinal) : base);
            b.apart.push_back(apart);
        }
        b.indexRefusal = IndexRefusalOf(b, n);
        // Added only after the block's own columns are done. Were each name added inside the loop,
        // a column could clash with another of its own set and be marked as kept apart from an
        // earlier one.
        earlier << ownNames;
        out.push_back(std::move(b));
    }
    return out;
}

// Takes the first match in block order, ignoring case. The two positions are written only on
// success, so a caller has to look at the result before it uses them.
bool FindCurve(const std::vector<CurveBlock>& blocks, const QString& key, std::size_t* block, std::size_t* column) {
    for (std::size_t k = 0; k < blocks.size(); ++k)
        for (std::size_t i = 0; i < blocks[k].keys.size(); ++i)
            if (blocks[k].keys[i].compare(key, Qt::CaseInsensitive) == 0) {
                *block = k;
                *column = i;
                return true;
            }
    return false;
}

QStringList BlocksKeptApart(const std::vector<CurveBlock>& blocks) {
    QStringList out;
    for (const CurveBlock& b : blocks) {
        QStringList named;
        // The depth column is skipped because it isn't offered as a curve: nearly every later set
        // repeats the name DEPT, and that alone is no reason for a note. A block without data has
        // no chosen depth column, so all its repeated names are listed.
        for (std::size_t i = 0; i < b.keys.size(); ++i)
            if (b.apart[i] && !(b.data && i == b.depthAt))
                named << b.keys[i];
        if (named.isEmpty())
            continue;
        const int line = b.data ? b.data->m_titleLine : b.defs->empty() ? 0 : b.defs->front().m_line;
        out << QStringLiteral("Note: the log data set %1 (line %2) has curves of the same names as an earlier set; "
                              "each set keeps its own depths, so they are kept apart and offered as %3 (choose the "
                              "well's curve under \"goes into curve\" to merge one)")
                   .arg(b.ordinal)
                   .arg(line)
                   .arg(named.join(QStringLiteral(", ")));
    }
    return out;
}

// On success the samples are (depth, value) pairs, shallowest first, with each depth once, still
// in the file's depth unit. On failure `why` holds the reason and the samples may be partly
// filled, so they are not to be used. An empty `keep` takes all depths. `gaps` decides what a
// value that is no number does: with a list it becomes a null sample and is named there, with a
// null pointer it fails the whole curve.
bool CollectCurveSamples(const CLas3& reader, const QString& mnemonic, std::vector<std::pair<double, double>>& samples,
                         QString& why, const std::function<bool(double)>& keep, QStringList* gaps) {
    samples.clear();
    if (gaps)
        gaps->clear();
    const Clas3DataSection* curves = reader.GetCurves();
    if (!curves) {
        why = QStringLiteral("The file holds no curves.");
        return false;
    }
    // One rejected data block refuses every curve, including those of sets that were read well,
    // and the first rejected block gives the reason.
    if (!curves->m_rejected.empty()) {
        const Clas3RejectedBlock& r = curves->m_rejected.front();
        why = QStringLiteral("The data block at line %1 was rejected: ").arg(r.m_titleLine) + r.m_reason;
        return false;
    }
    const std::vector<CurveBlock> blocks = CurveBlocks(reader);
    std::size_t k = 0, i = 0;
    // A name no block holds is not an error of its own: nothing is collected, and the test for
    // empty samples below returns the refusal.
    if (FindCurve(blocks, mnemonic, &k, &i)) {
        const CurveBlock& block = blocks[k];
        const Clas3ItemSet& defs = *block.defs;
        const int defLine = defs.empty() ? 0 : defs.front().m_line;
        if (!block.data) {
            why = QStringLiteral("The file has no data for the curve definitions at line %1.").arg(defLine);
            return false;
        }
        if (!block.indexRefusal.isEmpty()) {
            why = block.indexRefusal;
            return false;
        }
        const Clas3DataSet& data = *block.data;
        if (data.m_columns.size() <= i || data.RowCount() == 0) {
            why = QStringLiteral("The data block at line %1 holds no values.").arg(data.m_titleLine);
            return false;
        }
        // The depth position needs no check of its own. DepthColumn returns either 0, which exists
        // because there are more than i columns, or a column it has already found in the data.
        const Clas3Column& depths = data.m_columns[block.depthAt];
        const Clas3Column& values = data.m_columns[i];
        samples.reserve(samples.size() + std::size_t(data.RowCount()));
        for (int r = 0; r < data.RowCount(); ++r) {
            // Only the value may be missing, not the depth: a row whose depth is no number falls
            // through to the refusal below even when gaps are allowed. A gap outside the chosen
            // interval is neither stored nor listed.
            if (gaps && depths.IsNumber(r) && !values.IsNumber(r)) {
                const double depth = depths.Number(r);
                if (!keep || keep(depth)) {
                    samples.emplace_back(depth, reader.GetNullValue());
                    *gaps << QStringLiteral("\"%1\" at line %2").arg(values.ValueText(r)).arg(data.m_rowLines[std::size_t(r)]);
                }
                continue;
            }
            // Tested before `keep` is asked, so without a gap list an unreadable value refuses the
            // curve even where its row lies outside the chosen interval.
            for (const Clas3Column* c : {&depths, &values})
                if (!c->IsNumber(r)) {
                    why = QStringLiteral("The value \"%1\" of %2 at line %3 is not a number.")
                              .arg(c->ValueText(r), c->m_mnemonic)
                              .arg(data.m_rowLines[std::size_t(r)]);
                    return false;
                }
            const double depth = depths.Number(r);
            if (!keep || keep(depth))
                samples.emplace_back(depth, values.Number(r));
        }
    }
    if (samples.empty()) {
        why = QStringLiteral("The file holds no samples of it in the chosen interval.");
        return false;
    }
    // Depth order; of equal depths the first collected stays. A log run down
    // the hole is in order already and one run up it only reversed: sorting
    // either would cost more than reading the file.
    const auto shallower = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(samples.begin(), samples.end(), shallower)) {
        // Looks for a neighbour that is not strictly shallower and takes the log as run upwards if
        // there is none. Equal depths must not be reversed, because the later of two samples would
        // then come first and survive below. So 103, 102, 102, 101 goes to the stable sort, which
        // keeps the two at 102 in file order.
        const bool strictlyUp = std::adjacent_find(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
                                    return !(b.first < a.first);
                                }) == samples.end();
        if (strictlyUp)
            std::reverse(samples.begin(), samples.end());
        else
            std::stable_sort(samples.begin(), samples.end(), shallower);
    }
    // Keeps a sample only if its depth differs from the last one kept, moving it forward in the
    // same vector. This relies on the order made above, since equal depths are found only when
    // they are neighbours.
    std::size_t out = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (out == 0 || !DoubleEqual(samples[out - 1].first, samples[i].first))
            samples[out++] = samples[i];
    samples.resize(out);
    return true;
}

// Text that fits code page 1252 is returned as it is. Otherwise each character that doesn't fit is
// replaced by the parts of its decomposition that do: the ligature "ﬁ" becomes "fi", and a Chinese
// character, which has no such part, becomes "_".
QString CarriedText(const QString& text) {
    if (kv::fitsCp1252(text))
        return text;
    QString out;
    // Goes by whole code points, so a character stored as a surrogate pair becomes one underscore
    // instead of two.
    for (char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        if (kv::fitsCp1252(one)) {
            out += one;
            continue;
        }
        // A letter the code page has bare keeps its base ("ő" gives "o").
        QString kept;
        for (QChar c : one.normalized(QString::NormalizationForm_KD))
            if (c.category() != QChar::Mark_NonSpacing && kv::fitsCp1252(QStringView(&c, 1)))
                kept += c;
        out += kept.isEmpty() ? QStringLiteral("_") : kept;
    }
    return out;
}

// An id needs at least one letter or digit after the conversion. "井" turns into "_", which tells a
// user nothing, so with ordinal 3 the curve is called CURVE_3.
QString CarriedCurveId(const QString& mnemonic, int ordinal) {
    const QString id = CarriedText(mnemonic.trimmed());
    for (QChar c : id)
        if (c.isLetterOrNumber())
            return id;
    return QStringLiteral("CURVE_%1").arg(ordinal);
}

// No question is asked where none is needed: an empty unit or one of the well's own kind is Same,
// and a unit that is no length is Refused. `whose` replaces "The file's depths" at the head of the
// text, and `mayKeep` false takes away the choice to store depths unconverted. The caller does the
// conversion itself, with the factor from DepthFactorTo.
DepthChoice AskDepthConversion(const QString& fileUnit, const QString& wellStorageUnits, const Ask& ask,
                               const QString& whose, bool mayKeep) {
    const char fileKind = DepthUnitKind(fileUnit);
    const char wellKind = WellDepthKind(wellStorageUnits);
    if (fileUnit.trimmed().isEmpty() || fileKind == wellKind)
        return DepthChoice::Same;
    if (!(DepthUnitMetres(fileUnit) > 0))
        return DepthChoice::Refused;
    const QString from = fileUnit.trimmed(), to = DepthUnitName(wellKind);
    const QString depths = whose.isEmpty() ? QStringLiteral("The file's depths") : whose;
    // DepthUnitKind gives 0 for a length that is neither m nor ft. For cm and a metric well the
    // box says "1 cm = 0.01 m" and has only Yes and No; any answer but Yes imports nothing.
    if (!fileKind || !mayKeep) {
        // A length the well never stores in, or sets in several units that
        // kept as they are would not make one log: converted, or nothing
        // imported.
        const QString text = QStringLiteral("%4 are in %1; the well stores depths in %2.%5\n\n"
                                            "Convert the depths to %2 (1 %1 = %3 %2)?\n\n"
                                            "Yes: convert them.\n"
                                            "No: import nothing.")
                                 .arg(from, to, QString::number(DepthFactorTo(fileUnit, wellKind), 'g', 6), depths,
                                      mayKeep ? QString()
                                              : QStringLiteral(" The file's log data sets are indexed in different "
                                                               "units: each is converted to the well's."));
        return ask(text, QStringLiteral("Depth Units"), kv::mb::YesNo | kv::mb::IconQuestion) == kv::IdYes
                   ? DepthChoice::Convert
                   : DepthChoice::Cancel;
    }
    const QString text =
        QStringLiteral("%4 are in %1, but the well stores depths in %2 (%3).\n\n"
                       "Convert the depths to %3 (1 ft = 0.3048 m)?\n\n"
                       "Yes: convert them.\n"
                       "No: store them as they are, without conversion.\n"
                       "Cancel: import nothing.")
            .arg(from, wellStorageUnits.trimmed().isEmpty() ? QStringLiteral("Metric") : wellStorageUnits.trimmed(), to,
                 depths);
    // Whatever is neither Yes nor No counts as Cancel, so a box left without a choice never stores
    // depths in a unit the user hasn't confirmed.
    switch (ask(text, QStringLiteral("Depth Units"), kv::mb::YesNoCancel | kv::mb::IconQuestion)) {
    case kv::IdYes:
        return DepthChoice::Convert;
    case kv::IdNo:
        return DepthChoice::AsTheyAre;
    default:
        return DepthChoice::Cancel;
    }
}

// Returns the path of the unwrapped copy, or an empty path both when the user declines and when
// the copy can't be made. In the second case the reason has already been shown, so the caller need
// not report it again.
QString OfferUnwrap(const QString& path, const Ask& ask) {
    const QString name = QFileInfo(path).fileName();
    QString copy = CLasUnwrapDlg::CopyPathOf(path);
    // A folder the user cannot write to (a read-only medium): the copy goes
    // to the temporary folder instead.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        copy = QDir(QDir::tempPath()).filePath(QStringLiteral("uw_") + name);
    const QString text = QStringLiteral("%1 is a wrapped LAS file (each depth step spread over several lines), "
                                        "which cannot be imported as it is.\n\n"
                                        "Unwrap it now? The LAS Unwrap Utility writes a copy with one line per "
                                        "depth step as\n%2\n(replacing a file of that name), and the import goes on "
                                        "with the copy.")
                             .arg(name, copy);
    if (ask(text, QStringLiteral("Wrapped LAS File"), kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
        return {};
    int curveLine = 0, asciiLine = 0;
    QString error;
    // The scan has to come first: it finds the curve and data lines that WriteCopy is given. If
    // writing fails, the error that WriteCopy filled in is the one shown after the switch.
    switch (CLasUnwrapDlg::ScanFile(path, curveLine, asciiLine)) {
    case CLasUnwrapJoiner::kScanOk:
        if (CLasUnwrapDlg::WriteCopy(path, copy, curveLine, asciiLine, &error))
            return copy;
        break;
    case CLasUnwrapJoiner::kNotWrapped:
        error = QStringLiteral("File is not WRAPPED");
        break;
    case CLasUnwrapJoiner::kNoAsciiData:
        error = QStringLiteral("No ASCII Data found");
        break;
    case CLasUnwrapJoiner::kReadError:
        error = QStringLiteral("Failed to read file");
        break;
    }
    // The error also goes through the callback, so a caller that supplies its own Ask sees it
    // there. Its answer has no effect.
    ask(error, QStringLiteral("File Error"), kv::mb::Ok | kv::mb::IconError);
    return {};
}

// Asks once for each column that qualifies and changes the accepted ones in the reader itself. It
// has to run before the samples are collected, because CollectCurveSamples treats a value such as
// "12,5" as no number. The result names the curves that were changed.
QStringList OfferDecimalCommas(CLas3& reader, const Ask& ask) {
    QStringList read;
    Clas3DataSection* curves = reader.GetCurves();
    // In a comma-delimited file a comma separates two values, so it can't be read as a decimal
    // mark.
    if (!curves || reader.GetDelimiter() == ',')
        return read;
    for (Clas3DataSet& set : curves->m_dataSets)
        for (Clas3Column& column : set.m_columns) {
            int others = 0;
            const std::vector<int> rows = column.DecimalCommaRows(&others);
            // A column that also holds other unreadable values is not offered: the question tells
            // the user that the rest are plain numbers, which has to be true.
            if (rows.empty() || others > 0)
                continue;
            const QString first = column.ValueText(rows.front());
            const QString text =
                QStringLiteral("The curve %1 holds %2 value(s) written with a decimal comma, the first \"%3\" at line "
                               "%4; its other values are plain numbers.\n\n"
                               "Read the comma as the decimal mark (%5)?\n\n"
                               "Yes: read them so and import the curve.\n"
                               "No: leave %1 out.")
                    .arg(column.m_mnemonic)
                    .arg(rows.size())
                    .arg(first)
                    .arg(set.m_rowLines[std::size_t(rows.front())])
                    .arg(QString(first).replace(u',', u'.'));
            if (ask(text, QStringLiteral("Decimal Comma"), kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
                continue;
            column.AcceptDecimalCommas();
            // The same mnemonic may occur in several data sets. Each such column is asked about
            // separately, but the curve is named once.
            if (!read.contains(column.m_mnemonic))
                read << column.m_mnemonic;
        }
    return read;
}

namespace {
// The unit of the depth column itself, and the column's definition.
const Clas3Item* DepthColumnItem(const CLas3& reader) {
    const Clas3DataSection* curves = reader.GetCurves();
    if (!curves || curves->m_definitionSets.empty() || curves->m_dataSets.empty())
        return nullptr;
    // Only the first set is looked at, since it is the one whose depths STRT's unit is weighed
    // against; CurveBlocks settles the units of later sets. The pointer returned belongs to the
    // reader.
    const Clas3ItemSet& defs = curves->m_definitionSets.front();
    const std::size_t at = DepthColumn(defs, curves->m_dataSets.front());
    return at < defs.size() ? &defs[at] : nullptr;
}
} // namespace

// Must follow the same rule as the first block in CurveBlocks, or the unit the user is asked about
// would differ from the one the block is judged by. Both therefore use FirstSetDepthUnit, and both
// take STRT's unit where there is no data.
QString FileDepthUnit(const CLas3& reader) {
    const QString strt = reader.GetHeader().m_items[Clas3Header::STRT].m_unit.trimmed();
    const Clas3Item* column = DepthColumnItem(reader);
    if (!column)
        return strt;
    // Comparing addresses tells whether the depth column is the first definition. The chain of
    // calls is valid because DepthColumnItem has returned a column, which it does only when the
    // curves and a non-empty first set exist.
    return FirstSetDepthUnit(strt, *column, column == &reader.GetCurves()->m_definitionSets.front().front());
}

// Compares lengths and not spellings, so two ways of writing the same unit agree. A unit that is
// missing or no length on either side is not a disagreement, since there is no second length to
// choose. The two texts are written only when the result is true, and either pointer may be null.
bool DepthUnitsDisagree(const CLas3& reader, QString* header, QString* column) {
    const Clas3WellItem& strt = reader.GetHeader().m_items[Clas3Header::STRT];
    const Clas3Item* item = DepthColumnItem(reader);
    if (strt.IsEmpty() || !item)
        return false;
    const QString a = strt.m_unit.trimmed(), b = item->m_unit.trimmed();
    const double ma = DepthUnitMetres(a), mb = DepthUnitMetres(b);
    if (!(ma > 0) || !(mb > 0) || std::fabs(ma - mb) <= 1e-12)
        return false;
    if (header)
        *header = QStringLiteral("%1 (STRT, line %2)").arg(a).arg(strt.m_line);
    if (column)
        *column = QStringLiteral("%1 (the depth column %2, line %3)").arg(b, item->m_mnemonic.trimmed()).arg(item->m_line);
    return true;
}

// No value means that the user cancelled and nothing is to be imported. That differs from an empty
// text, which says that the file names no depth unit.
std::optional<QString> ChooseDepthUnit(const CLas3& reader, const Ask& ask) {
    QString header, column;
    if (!DepthUnitsDisagree(reader, &header, &column))
        return FileDepthUnit(reader);
    const QString strt = reader.GetHeader().m_items[Clas3Header::STRT].m_unit.trimmed();
    // The column can be used without a null test, because DepthUnitsDisagree returns true only
    // when it has found one.
    const QString own = DepthColumnItem(reader)->m_unit.trimmed();
    const QString text = QStringLiteral("The well section gives the depths in %1, but the depth column says %2.\n\n"
                                        "Which unit do the depths of the data hold?\n\n"
                                        "Yes: %3, as the depth column says.\n"
                                        "No: %4, as the well section says.\n"
                                        "Cancel: import nothing.")
                             .arg(header, column, own, strt);
    switch (ask(text, QStringLiteral("Depth Units"), kv::mb::YesNoCancel | kv::mb::IconQuestion)) {
    case kv::IdYes:
        return own;
    case kv::IdNo:
        return strt;
    default:
        return std::nullopt;
    }
}

// Gives a copy the original's spelling of curve names, units and descriptions, and the original's
// header texts. Both readers must have a curve section, as GetCurves is used without a test. Line
// numbers are not carried over, so messages about the copy still point to the copy's lines.
void KeepOriginalNames(CLas3& copy, const CLas3& original) {
    const auto& from = original.GetCurves()->m_definitionSets;
    auto& to = copy.GetCurves()->m_definitionSets;
    if (from.size() == to.size())
        for (std::size_t k = 0; k < to.size(); ++k) {
            // Columns are paired by position, and that holds only while both sets have the same
            // number of them. Within a pair the mnemonics must also match apart from case, so a
            // column that isn't the same one keeps what the copy says.
            if (from[k].size() != to[k].size())
                continue;
            for (std::size_t i = 0; i < to[k].size(); ++i)
                if (from[k][i].m_mnemonic.compare(to[k][i].m_mnemonic, Qt::CaseInsensitive) == 0) {
                    to[k][i].m_mnemonic = from[k][i].m_mnemonic;
                    to[k][i].m_unit = from[k][i].m_unit;
                    to[k][i].m_description = from[k][i].m_description;
                }
        }
    const Clas3Header& h = original.GetHeader();
    Clas3Header& into = copy.Header();
    for (int i = 0; i < Clas3Header::kWellItemCount; ++i)
        if (h.m_items[i].m_mnemonic.compare(into.m_items[i].m_mnemonic, Qt::CaseInsensitive) == 0) {
            // Only the texts are replaced. The number the reader parsed from the copy's line stays
            // as it is.
            into.m_items[i].m_value = h.m_items[i].m_value;
            into.m_items[i].m_unit = h.m_items[i].m_unit;
            into.m_items[i].m_description = h.m_items[i].m_description;
        }
}

} // namespace kv::las

namespace kv::las {

// The section that the data's first column names decides, whatever the order in the file. Position
// k is the fallback for data that names no known definitions. The result is null when that fails
// too, so callers test it.
const Clas3ItemSet* DefinitionsOf(const Clas3DataSection& cat, const Clas3DataSet& data, std::size_t k) {
    if (!data.m_columns.empty())
        for (const Clas3ItemSet& s : cat.m_definitionSets)
            if (!s.empty() && s.front().m_section.compare(data.m_columns.front().m_definitionSection,
                                                          Qt::CaseInsensitive) == 0)
                return &s;
    return k < cat.m_definitionSets.size() ? &cat.m_definitionSets[k] : nullptr;
}

// Matches the beginning of the name, so both "Perforation_Data" and "Perforations_Data" count.
bool IsPerforationSection(const QString& name) { return name.startsWith(u"perforation", Qt::CaseInsensitive); }

namespace {
// Why the first column of a data section is no depth index the log's data
// could run by (a length, each row deeper or each shallower than the one
// before); empty when it is one.
QString NotADepthIndex(const CLas3& reader, const Clas3Item& index, const Clas3Column& column) {
    const QString name = index.m_mnemonic.trimmed().isEmpty() ? QStringLiteral("its first column")
                                                              : index.m_mnemonic.trimmed();
    const QString own = index.m_unit.trimmed();
    // A column without a unit is read in STRT's, as the log's data would be.
    const QString unit =
        own.isEmpty() ? reader.GetHeader().m_items[Clas3Header::STRT].m_unit.trimmed() : own;
    const QString where = QStringLiteral("%1%2, line %3")
                              .arg(name, own.isEmpty() ? QStringLiteral(" without a unit")
                                                       : QStringLiteral(" in ") + own)
                              .arg(index.m_line);
    if (IsTimeIndex(index) || IsTimeUnit(unit))
        return QStringLiteral("its first column holds times (%1), not depths").arg(where);
    if (!(DepthUnitMetres(unit) > 0))
        return QStringLiteral("its first column (%1) is no length").arg(where);
    // Both directions start as possible and each step can rule one out. 100, 101, 101 leaves
    // neither, since the repeat is no step down or up, and the column is refused. A single row
    // keeps both and passes. Each row is tested for being a number before it is compared, so the
    // row before it is known to be one as well.
    bool up = true, down = true;
    for (int r = 0; r < column.RowCount(); ++r) {
        if (!column.IsNumber(r))
            return QStringLiteral("its first column (%1) holds \"%2\", not a depth")
                .arg(where, column.ValueText(r));
        if (r > 0) {
            up = up && column.Number(r) > column.Number(r - 1);
            down = down && column.Number(r) < column.Number(r - 1);
        }
    }
    if (!up && !down)
        return QStringLiteral("the values of its first column (%1) repeat or turn back, as no "
                              "depths of a log do")
            .arg(where);
    return {};
}

// "A, B and C".
QString Listed(const QStringList& items) {
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + items.back();
}
} // namespace

// Returns one line for each problem, or an empty text when the log data section is there and the
// reader knew every title. The two checks are independent: data under a misspelled title yields
// the missing section as well as the unread title.
QString DataLayoutProblems(const CLas3& r) {
    QStringList lines;
    if (!r.HasLogDataSection())
        lines << (r.DefinitionTitleLine() > 0
                      ? QStringLiteral("The file has no data section: no ~A title (~ASCII, or ~Log_Data | "
                                       "Log_Definition in LAS 3.0) follows its curve section (line %1). Add the "
                                       "data under such a title, one row per depth, and read the file again.")
                            .arg(r.DefinitionTitleLine())
                      : QStringLiteral("The file has neither a curve section (~Curve, or ~Log_Definition in LAS "
                                       "3.0) nor a data section (~A): it holds no curves."));
    // Only the first titles are quoted and the rest are counted, which keeps the message short:
    // with five unread titles three are named and the last line says "2 more".
    constexpr std::size_t kNamed = 3;
    const auto& unread = r.UnreadTitles();
    for (std::size_t i = 0; i < unread.size() && i < kNamed; ++i) {
        const QString title =
            unread[i].title.size() > 40 ? unread[i].title.left(40) + QStringLiteral("...") : unread[i].title;
        lines << QStringLiteral("Line %1, \"%2\", is a section title the reader does not know, and the %3 "
                                "line(s) under it were not read: a title names its section right after the \"~\" "
                                "(~A, or ~Log_Data | Log_Definition in LAS 3.0, for the curves' data). If they "
                                "are the curves' data, begin that line with \"~A\" and read the file again.")
                     .arg(unread[i].line)
                     .arg(title)
                     .arg(unread[i].lines);
    }
    if (unread.size() > kNamed)
        lines << QStringLiteral("%1 more title line(s) the reader does not know.").arg(unread.size() - kNamed);
    return lines.join(u'\n');
}

// Writes one line for each non-empty data set in the drilling section or the file's own sections,
// followed by whether renaming its titles would make it import as curves. Perforation sections are
// passed over because CollectSectionRows stores their rows.
QString DataElsewhere(const CLas3& reader) {
    QStringList out;
    for (const Clas3DataSection* cat : {reader.GetDrilling(), reader.GetUserDefined()}) {
        if (!cat)
            continue;
        for (std::size_t k = 0; k < cat->m_dataSets.size(); ++k) {
            const Clas3DataSet& set = cat->m_dataSets[k];
            if (set.RowCount() == 0 || set.m_columns.empty())
                continue;
            const Clas3Column& first = set.m_columns.front();
            if (cat == reader.GetUserDefined() && kv::las::IsPerforationSection(first.m_dataSection))
                continue;
            // The titles as the file writes them ("~Phase_A_data | Phase_A_definition").
            QString dataTitle = reader.TitleAt(set.m_titleLine);
            if (const qsizetype bar = dataTitle.indexOf(u'|'); bar > 0)
                dataTitle = dataTitle.left(bar).trimmed();
            if (dataTitle.isEmpty())
                dataTitle = QStringLiteral("~") + first.m_dataSection;
            const QString kind = cat == reader.GetDrilling() ? QStringLiteral("drilling data")
                                                             : QStringLiteral("a section of the file's own");
            out << QStringLiteral("Its data are in the LAS 3.0 section %1 (%2 row(s) from line "
                                  "%3), %4, which the "
                                  "program does not store.")
                       .arg(dataTitle)
                       .arg(set.RowCount())
                       .arg(set.m_titleLine)
                       .arg(kind);
            // Renamed to the log's, the section is read as curves by its first
            // column: advised only where that column is a depth index.
            const Clas3ItemSet* defs = DefinitionsOf(*cat, set, k);
            // The advice below is added to the line just written, through out.back(), so each data
            // set ends up with exactly one line.
            if (!defs || defs->empty()) {
                out.back() +=
                    QStringLiteral(" It has no definitions of its columns to read them by.");
                continue;
            }
            if (const QString why = NotADepthIndex(reader, defs->front(), first); !why.isEmpty()) {
                out.back() +=
                    QStringLiteral(
                        " Renamed to the log's sections it would not import as curves either: %1, "
                        "and a log's data run by depth.")
                        .arg(why);
                continue;
            }
            // The stem as written ("Phase_A" of "~Phase_A_data") names the
            // section's parameter and definition titles.
            QString stem = dataTitle.mid(1);
            // "~Phase_A_data" gives the stem "Phase_A", and anything after "_data" is cut off with
            // it. The test for more than 0 keeps a name that consists of "_data" alone from
            // becoming an empty stem.
            if (const qsizetype at =
                    stem.lastIndexOf(QLatin1String("_data"), -1, Qt::CaseInsensitive);
                at > 0)
                stem = stem.left(at);
            QString parameters, definitions;
            for (const auto& [line, title] : reader.Titles()) {
                QString name = title.mid(1);
                if (const qsizetype bar = name.indexOf(u'|'); bar >= 0)
                    name = name.left(bar);
                name = name.trimmed();
                // The first title that matches is kept, as the file spells it, so that the user
                // can search for it. If no definition title matches, the name is built from the
                // stem.
                if (parameters.isEmpty() &&
                    name.compare(stem + QStringLiteral("_Parameter"), Qt::CaseInsensitive) == 0)
                    parameters = QStringLiteral("~") + name;
                if (definitions.isEmpty() &&
                    name.compare(stem + QStringLiteral("_Definition"), Qt::CaseInsensitive) == 0)
                    definitions = QStringLiteral("~") + name;
            }
            if (definitions.isEmpty())
                definitions = QStringLiteral("~") + stem + QStringLiteral("_Definition");
            QStringList from, to;
            // A parameter section is mentioned only if the file has one. The two lists have to
            // grow together, since the message pairs them by order.
            if (!parameters.isEmpty()) {
                from << parameters;
                to << QStringLiteral("~Log_Parameter");
            }
            // Uses the whole data title again and not the shortened one: the part after the bar
            // names the definitions and has to be renamed along with them.
            from << definitions << reader.TitleAt(set.m_titleLine);
            to << QStringLiteral("~Log_Definition") << QStringLiteral("~Log_Data | Log_Definition");
            out.back() +=
                QStringLiteral(
                    " Its first column, %1, is a depth index: to import its columns as curves, "
                    "save a copy of the file with the titles %2 renamed to %3 and read the copy.")
                    .arg(defs->front().m_mnemonic.trimmed(), Listed(from), Listed(to));
        }
    }
    return out.join(u'\n');
}

namespace {

// The first definition whose mnemonic is one of the names, or -1.
int ColumnNamed(const Clas3ItemSet& defs, std::initializer_list<const char*> names) {
    // The names run in the outer loop, so their order is the order of preference and the file's
    // column order doesn't matter. With the names TOPT and TOP, a file that has TOP before TOPT
    // still gives TOPT.
    for (const char* n : names)
        for (std::size_t i = 0; i < defs.size(); ++i)
            if (defs[i].m_mnemonic.trimmed().compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return int(i);
    return -1;
}

// One data section of a category with the definitions it names, and its
// values: empty for the null, a missing column or a missing value.
struct Section {
    // Both pointers lead into the reader. SectionsOf builds these only with definitions present,
    // so neither is null.
    const Clas3DataSet* data;
    const Clas3ItemSet* defs;
    QString name; // "tops_data"
    double null;
    QString written; // the title as the file writes it ("~Tops_Data | Tops_Definition")

    QString Title() const {
        return QStringLiteral("%1 (line %2)")
            .arg(written.isEmpty() ? QStringLiteral("~") + name : written)
            .arg(data->m_titleLine);
    }
    int Line(int row) const { return data->m_rowLines[std::size_t(row)]; }
    // Null for a column that wasn't found (-1), for one the data lacks and for a row beyond a
    // short column. Number and Text depend on this, so callers can pass the result of ColumnNamed
    // without testing it.
    const Clas3Column* Column(int column, int row) const {
        if (column < 0 || std::size_t(column) >= data->m_columns.size())
            return nullptr;
        const Clas3Column& c = data->m_columns[std::size_t(column)];
        return row < c.RowCount() ? &c : nullptr;
    }
    std::optional<double> Number(int column, int row) const {
        const Clas3Column* c = Column(column, row);
        if (!c || !c->IsNumber(row) || c->Number(row) == null)
            return std::nullopt;
        return c->Number(row);
    }
    // The text is as the file gives it, numbers included, but a null value gives an empty text, so
    // that it doesn't turn up in a name or remark. The result is already reduced to characters the
    // code page can hold.
    QString Text(int column, int row) const {
        const Clas3Column* c = Column(column, row);
        if (!c || (c->IsNumber(row) && c->Number(row) == null))
            return {};
        return CarriedText(c->ValueText(row).trimmed());
    }
    // The definitions no field holds, as "TOPS, TOPDR", named in `notes`.
    void NameUnused(const std::vector<int>& used, const char* why, QStringList& notes) const {
        // `used` may contain -1 for columns that weren't found; this matches no position and does
        // no harm.
        QStringList out;
        for (std::size_t i = 0; i < defs->size(); ++i)
            if (std::find(used.begin(), used.end(), int(i)) == used.end())
                out << (*defs)[i].m_mnemonic.trimmed();
        if (!out.isEmpty())
            notes << QStringLiteral("%1: %2 not stored (%3)")
                         .arg(Title(), out.join(QStringLiteral(", ")), QString::fromLatin1(why));
    }
};

// Leaves out data sets without rows and those without definitions. With `perforations` set it also
// drops every section not named as one, which the user-defined category needs because it can hold
// any section of the file's own.
std::vector<Section> SectionsOf(const CLas3& reader, const Clas3DataSection* cat, bool perforations) {
    std::vector<Section> out;
    if (!cat)
        return out;
    for (std::size_t k = 0; k < cat->m_dataSets.size(); ++k) {
        const Clas3DataSet& data = cat->m_dataSets[k];
        const QString name = data.m_columns.empty() ? cat->GetKindName() : data.m_columns.front().m_dataSection;
        if (data.RowCount() == 0 || (perforations && !IsPerforationSection(name)))
            continue;
        if (const Clas3ItemSet* defs = DefinitionsOf(*cat, data, k))
            out.push_back(
                {&data, defs, name, reader.GetNullValue(), reader.TitleAt(data.m_titleLine)});
    }
    return out;
}

// The column of a section's definitions that holds its depths (the one its
// rows are stored by); -1 when none does.
int SectionDepthColumn(const CLas3& reader, const Clas3DataSection* cat, const Clas3ItemSet& defs) {
    // The category is recognised by comparing pointers, so it must come from this same reader.
    // Every category not tested here is searched by the perforation names. In each list the more
    // specific names come first.
    if (cat == reader.GetCores())
        return ColumnNamed(defs, {"CORET", "TOP", "TOPD", "CTOP", "DEPT", "DEPTH", "DEP"});
    if (cat == reader.GetTops())
        return ColumnNamed(defs, {"TOPT", "TOP", "TOPD", "MD", "DEPT", "DEPTH"});
    if (cat == reader.GetInclinometry())
        return ColumnNamed(defs, {"MD", "DEPT", "DEPTH", "MDEP"});
    if (cat == reader.GetTest())
        return ColumnNamed(defs, {"TESTT", "TOP", "TSTT", "TTOP", "DTOP"});
    return ColumnNamed(defs, {"PERFT", "TOP", "PERFTOP", "TOPD"});
}

// What a section lacks of the columns its rows are stored by (the kind of
// row, and the column names the import looks for); empty when it has them.
// The count, the check and the import all go by it.
QString SectionKeysMissing(const CLas3& reader, const Clas3DataSection* cat,
                           const Clas3ItemSet& defs) {
    // The lists for the formation name and the perforation base stand here and again in
    // CollectSectionRows. A spelling added in only one place would make the check and the import
    // disagree about the same section.
    const bool top = SectionDepthColumn(reader, cat, defs) >= 0;
    if (cat == reader.GetCores())
        return top ? QString() : QStringLiteral("no top depth column (CORET, TOP or DEPT)");
    if (cat == reader.GetTops()) {
        const bool name = ColumnNamed(defs, {"TOPN", "NAME", "FORMATION", "FORM"}) >= 0;
        return name && top ? QString()
               : name      ? QStringLiteral("no top depth column (TOPT, TOP or MD)")
               : top       ? QStringLiteral("no formation name column (TOPN or NAME)")
                           : QStringLiteral(
                                 "no formation name column (TOPN or NAME) and no top depth column "
                                       "(TOPT, TOP or MD)");
    }
    if (cat == reader.GetInclinometry())
        return top ? QString() : QStringLiteral("no measured depth column (MD)");
    if (cat == reader.GetTest())
        return top ? QString() : QStringLiteral("no test top depth column (TESTT)");
    const bool base = ColumnNamed(defs, {"PERFB", "BASE", "BOT", "PERFBOT", "BOTTOM"}) >= 0;
    return top && base ? QString()
           : top       ? QStringLiteral("no perforation base depth column (PERFB)")
           : base      ? QStringLiteral("no perforation top depth column (PERFT)")
                  : QStringLiteral("no perforation top (PERFT) and base (PERFB) depth columns");
}

} // namespace

// Describes each section with rows before anything is stored: the unit its depths are in and,
// where its rows can't be taken, why. A block with a refusal is still returned, so that the caller
// can report it. Cores are listed here too, though CollectSectionRows doesn't gather them.
std::vector<SectionBlock> SectionBlocks(const CLas3& reader, const QString& fileUnit) {
    std::vector<SectionBlock> out;
    const struct {
        const Clas3DataSection* cat;
        bool perforations;
        const char* what;
    } kinds[] = {{reader.GetCores(), false, "core"},
                 {reader.GetTops(), false, "tops"},
                 {reader.GetInclinometry(), false, "survey"},
                 {reader.GetTest(), false, "test"},
                 {reader.GetUserDefined(), true, "perforation"}};
    for (const auto& k : kinds)
        for (const Section& s : SectionsOf(reader, k.cat, k.perforations)) {
            SectionBlock b{k.cat, s.data, s.defs, k.cat == reader.GetCores(), fileUnit.trimmed(),
                           false, {}};
            const int at = SectionDepthColumn(reader, k.cat, *s.defs);
            // The depth column's own unit replaces the file's. A tops section in FT inside a file
            // in M is therefore converted from feet, and ownUnit marks the difference.
            if (at >= 0 && !(*s.defs)[std::size_t(at)].m_unit.trimmed().isEmpty()) {
                b.unit = (*s.defs)[std::size_t(at)].m_unit.trimmed();
                b.ownUnit = true;
            }
            // Missing columns are checked before the unit, since without a depth column there is
            // no unit to judge. A section without any unit isn't refused for that.
            if (const QString missing = SectionKeysMissing(reader, k.cat, *s.defs);
                !missing.isEmpty()) {
                QStringList names;
                for (const Clas3Item& d : *s.defs)
                    names << d.m_mnemonic.trimmed();
                b.refusal = QStringLiteral(
                                "%1 has %2 (its columns are %3): its %4 %5 row(s) are left out. To "
                                "import them, read a copy with the column named so.")
                                .arg(s.Title(), missing, names.join(QStringLiteral(", ")))
                                .arg(s.data->RowCount())
                                .arg(QLatin1String(k.what));
            } else if (!b.unit.isEmpty() && !(DepthUnitMetres(b.unit) > 0)) {
                // ownUnit is set only where the depth column was found, so the position used in
                // this branch can't be -1.
                const QString by =
                    b.ownUnit ? QStringLiteral("%1 in %2, line %3")
                                    .arg((*s.defs)[std::size_t(at)].m_mnemonic.trimmed(), b.unit)
                                    .arg((*s.defs)[std::size_t(at)].m_line)
                              : QStringLiteral("the file's depth unit, %1").arg(b.unit);
                b.refusal =
                    QStringLiteral(
                        "%1 gives its depths in %2, not a length the import knows (m, ft, in, "
                        ".1in, "
                        "cm, mm): its %3 %4 row(s) are left out. If they are depths, read a copy "
                        "with the unit of its depth column written as one of those.")
                        .arg(s.Title(), by)
                        .arg(s.data->RowCount())
                        .arg(QLatin1String(k.what));
            }
            out.push_back(std::move(b));
        }
    return out;
}

// Gathers tops, survey stations, perforations and tests, with depths multiplied by the factor that
// depthFactorOf gives for the section's definitions. No factor means that the section isn't to be
// stored, and it is passed over without a note, so the caller has to report that itself. Rows and
// columns left out for other reasons are named in the notes.
LasSectionRows CollectSectionRows(
    const CLas3& reader,
    const std::function<std::optional<double>(const Clas3ItemSet& defs)>& depthFactorOf) {
    LasSectionRows out;
    QStringList& notes = out.notes;
    // Each section's depths by its own factor.
    double depthFactor = 1;
    auto depth = [&](const std::optional<double>& v) {
        return v ? std::optional<double>(*v * depthFactor) : std::nullopt;
    };
    // Sets the factor that `depth` uses from then on, so each section must pass through here
    // before any of its depths are read. Otherwise it would be converted with the factor of the
    // section before it.
    auto stored = [&](const Section& s) {
        const std::optional<double> f = depthFactorOf(*s.defs);
        depthFactor = f.value_or(1);
        return f.has_value();
    };

    for (const Section& s : SectionsOf(reader, reader.GetTops(), false)) {
        if (!stored(s))
            continue;
        const Clas3ItemSet& d = *s.defs;
        const int name = ColumnNamed(d, {"TOPN", "NAME", "FORMATION", "FORM"});
        const int top = SectionDepthColumn(reader, reader.GetTops(), d);
        const int base = ColumnNamed(d, {"TOPB", "BASE", "BOT", "BOTTOM"});
        if (name < 0 || top < 0) {
            notes << QStringLiteral("%1: not stored, it has no formation name (TOPN) or top depth (TOPT)").arg(s.Title());
            continue;
        }
        s.NameUnused({name, top, base}, "a formation top holds its name and depths", notes);
        for (int r = 0; r < s.data->RowCount(); ++r) {
            const QString formation = s.Text(name, r).left(30);
            const std::optional<double> t = depth(s.Number(top, r)), b = depth(s.Number(base, r));
            if (formation.isEmpty() || !t) {
                notes << QStringLiteral("top at line %1 left out: it has no name or no top depth").arg(s.Line(r));
                continue;
            }
            // The last value is the thickness, present only if the base lies deeper than the top.
            // A top at 1500 with a base at 1512.5 stores 12.5; a base that is missing, equal or
            // shallower stores none, and the top is kept all the same.
            out.tops.push_back({s.Line(r), formation, *t, b && *b > *t ? std::optional<double>(*b - *t) : std::nullopt});
        }
    }

    for (const Section& s : SectionsOf(reader, reader.GetInclinometry(), false)) {
        if (!stored(s))
            continue;
        struct Field {
            const char* key;
            std::initializer_list<const char*> names;
            // True for lengths, which are multiplied by the depth factor. Besides the depths these
            // are the north and east offsets and the vertical section; angles stay as they are.
            bool isDepth;
        };
        // The order matters: the code below takes the first entry for the measured depth and the
        // last for the dog leg severity. New fields go between them.
        static const Field kFields[] = {
            {"MEASURED_DEPTH", {"MD", "DEPT", "DEPTH", "MDEP"}, true},
            {"TVD_DEPTH", {"TVD", "TVDEP"}, true},
            {"DEVIATION_ANGLE", {"INC", "INCL", "DIP", "DEVI", "INCLINATION", "HDEV"}, false},
            {"DEVIATION_AZIMUTH", {"AZI", "AZIM", "AZM", "AZIMUTH", "HAZI"}, false},
            {"DEVIATION_N", {"NS", "DEVN", "NORTH", "NSDEV"}, true},
            {"DEVIATION_E", {"EW", "DEVE", "EAST", "EWDEV"}, true},
            {"VERTICAL_SECTION", {"VS", "VSEC"}, true},
            {"DOG_LEG_SEVERITY", {"DLS", "DOGLEG"}, false},
        };
        std::vector<int> columns;
        for (const Field& f : kFields)
            columns.push_back(ColumnNamed(*s.defs, f.names));
        if (columns.front() < 0) {
            notes << QStringLiteral("%1: not stored, it has no measured depth (MD)").arg(s.Title());
            continue;
        }
        s.NameUnused(columns, "no field of a survey station holds it", notes);
        // Degrees per a length of the file's depth unit: converted depths would misstate it.
        if (depthFactor != 1 && columns.back() >= 0) {
            notes << QStringLiteral("%1: %2 not stored (degrees per a length of the file's depth unit, and the depths "
                                    "were converted)")
                         .arg(s.Title(), (*s.defs)[std::size_t(columns.back())].m_mnemonic.trimmed());
            // With -1 the column reads as having no value, so no station gets one. This comes
            // after NameUnused on purpose: done earlier, the column would be noted a second time
            // with a reason that doesn't apply.
            columns.back() = -1;
        }
        for (int r = 0; r < s.data->RowCount(); ++r) {
            LasSectionRows::Station station{s.Line(r), {}};
            // A field without a value is left out of the station instead of being stored as zero,
            // which would read as a measured angle or offset.
            for (std::size_t f = 0; f < std::size(kFields); ++f)
                if (const std::optional<double> x = s.Number(columns[f], r))
                    station.values.emplace_back(QString::fromLatin1(kFields[f].key),
                                                kFields[f].isDepth ? *x * depthFactor : *x);
            // Values are added in table order, so a measured depth, if the row has one, is the
            // first of them. Any other first key means that it was missing.
            if (station.values.empty() || station.values.front().first != u"MEASURED_DEPTH") {
                notes << QStringLiteral("survey station at line %1 left out: it has no measured depth").arg(station.line);
                continue;
            }
            const double md = station.values.front().second;
            // Looks through the stations of all survey sections so far, comparing depths after
            // conversion and exactly. The first station at a depth stays and the repeat is noted
            // with both lines.
            const auto twin = std::find_if(out.stations.begin(), out.stations.end(),
                                           [&](const LasSectionRows::Station& o) { return o.values.front().second == md; });
            if (twin != out.stations.end()) {
                notes << QStringLiteral("survey station at line %1 left out: its measured depth repeats line %2")
                             .arg(station.line)
                             .arg(twin->line);
                continue;
            }
            out.stations.push_back(std::move(station));
        }
    }

    // A perforation needs both depths, so a row that lacks either is noted and dropped; tops and
    // tests, in contrast, can do without a base. The values are stored as top and base without a
    // check of which is deeper.
    for (const Section& s : SectionsOf(reader, reader.GetUserDefined(), true)) {
        if (!stored(s))
            continue;
        const int top = SectionDepthColumn(reader, reader.GetUserDefined(), *s.defs);
        const int base = ColumnNamed(*s.defs, {"PERFB", "BASE", "BOT", "PERFBOT", "BOTTOM"});
        if (top < 0 || base < 0) {
            notes << QStringLiteral("%1: not stored, it has no top (PERFT) or base (PERFB) depth").arg(s.Title());
            continue;
        }
        s.NameUnused({top, base}, "a perforation holds its top and base", notes);
        for (int r = 0; r < s.data->RowCount(); ++r) {
            const std::optional<double> t = depth(s.Number(top, r)), b = depth(s.Number(base, r));
            if (!t || !b)
                notes << QStringLiteral("perforation at line %1 left out: it has no top or base depth").arg(s.Line(r));
            else
                out.perforations.push_back({s.Line(r), *t, *b});
        }
    }

    for (const Section& s : SectionsOf(reader, reader.GetTest(), false)) {
        if (!stored(s))
            continue;
        const Clas3ItemSet& d = *s.defs;
        // Drill stem test sections name their columns DTOP, DBOT and DST.
        const int top = SectionDepthColumn(reader, reader.GetTest(), d);
        const int base = ColumnNamed(d, {"TESTB", "BASE", "BOT", "TSTB", "TBOT", "DBOT"});
        const int number = ColumnNamed(d, {"TESTN", "TNUM", "TEST_NO", "TESTNO", "DST"});
        const int type = ColumnNamed(d, {"TESTTYPE", "TTYPE", "TEST_TYPE", "TYPE"});
        const int remark = ColumnNamed(d, {"DDES", "DESC", "TDES", "REMARK", "REMARKS"});
        if (top < 0) {
            notes << QStringLiteral("%1: not stored, it has no test top (TESTT)").arg(s.Title());
            continue;
        }
        for (int r = 0; r < s.data->RowCount(); ++r) {
            const std::optional<double> t = depth(s.Number(top, r));
            if (!t) {
                notes << QStringLiteral("test at line %1 left out: it has no top depth").arg(s.Line(r));
                continue;
            }
            LasSectionRows::Test test{s.Line(r), s.Text(number, r), s.Text(type, r), *t, depth(s.Number(base, r)), {}};
            // A test without a number gets its row number in the section, counted from 1. Rows
            // left out are counted too, so the third row becomes "3" even if the second had no top
            // depth.
            if (test.number.isEmpty())
                test.number = QString::number(r + 1);
            // A LAS test section holds drill stem tests.
            if (test.type.isEmpty())
                test.type = QStringLiteral("DST");
            QStringList remarks;
            if (const QString text = s.Text(remark, r); !text.isEmpty())
                remarks << text;
            // Columns with no field of their own go into the remark instead of the notes, each as
            // mnemonic, value and unit: a column IFP.KPA holding 1200 adds "IFP 1200 KPA". The
            // file's own remark comes first, and null or empty values add nothing.
            for (std::size_t c = 0; c < d.size(); ++c) {
                const int col = int(c);
                if (col == top || col == base || col == number || col == type || col == remark)
                    continue;
                if (const QString value = s.Text(col, r); !value.isEmpty())
                    remarks << (d[c].m_mnemonic.trimmed() + u' ' + value + u' ' + d[c].m_unit.trimmed()).trimmed();
            }
            test.remark = remarks.join(QStringLiteral("; "));
            out.tests.push_back(std::move(test));
        }
    }
    return out;
}

} // namespace kv::las
