/*
 * Turns the bytes of an archive into table rows and copies a row into a recordset. AllLayouts
 * derives from the table classes, once, which columns travel and in what order; ResolveGates
 * narrows that to one data version. ScanBlocks walks the blocks from front to back with a
 * RowDecoder for each, which reads or steps over the rows; BlockRows can decode them later from
 * the block's offset. Rows carry no length of their own, so reading and skipping must take exactly
 * the same bytes, or the next row and block are misread.
 */
#include "schema/archive_layout.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace kv::archive {

namespace {

// Marks the tables that decode, Renumbered or RowsCarryNoValues treat apart. The keys must be
// upper case because the name is raised before the lookup.
Special SpecialOf(const QString& table) {
    static const QHash<QString, Special> map = {
        {QStringLiteral("KV_WELL"), Special::Well},
        {QStringLiteral("KV_ANNOTATION"), Special::Annotation},
        {QStringLiteral("KV_RTF_ANNOTATION"), Special::RtfAnnotation},
        {QStringLiteral("KV_FORMATION"), Special::Formation},
        {QStringLiteral("KV_GRAPHICS"), Special::Graphics},
        {QStringLiteral("KV_LINKS"), Special::Links},
        {QStringLiteral("KV_SYMBOL"), Special::Symbol},
        {QStringLiteral("KV_WELL_SYMBOL"), Special::WellSymbol},
        {QStringLiteral("KV_WELL_SYMBOL_STAGING"), Special::WellSymbolStaging},
        {QStringLiteral("KV_FACIES_FILL_TYPES"), Special::FillTypes},
        {QStringLiteral("KV_GENERIC_CATEGORY"), Special::Generic},
        {QStringLiteral("KV_DIGITAL_CURVE"), Special::Curve},
        {QStringLiteral("KV_DIGITAL_CURVE_DIGIT"), Special::CurveDigit},
        {QStringLiteral("KV_DIGITAL_CURVE_SCALE"), Special::CurveScale},
        {QStringLiteral("KV_DIGITAL_CURVE_DATA"), Special::CurveData},
    };
    return map.value(table.toUpper(), Special::None);
}

// Names the rewrite that ApplyAfterLoad makes for a table. These rewrites take no bytes from the
// archive, which is why skip can pass over such rows without decoding them; no table stands in
// both maps.
AfterLoad AfterLoadOf(const QString& table) {
    static const QHash<QString, AfterLoad> map = {
        {QStringLiteral("KV_LOG_LAYER"), AfterLoad::LogLayer},
        {QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"), AfterLoad::LithRockType},
        {QStringLiteral("KV_LITH_INTERBEDS"), AfterLoad::LithInterbed},
        {QStringLiteral("KV_LITH_CATEGORY_TYPE"), AfterLoad::LithCategory},
        {QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_2"), AfterLoad::LithCategory},
        {QStringLiteral("KV_LITH_ROCK_COLOR"), AfterLoad::LithRockColor},
        {QStringLiteral("KV_PERCENT_FILL"), AfterLoad::PercentFill},
        {QStringLiteral("KV_DET_LITHOLOGY"), AfterLoad::DetLithology},
        {QStringLiteral("KV_OIL_STAINS"), AfterLoad::OilStain},
        {QStringLiteral("KV_NBR_SYMBOL"), AfterLoad::NbrSymbol},
        {QStringLiteral("KV_SAMPLE_DESCRIPTION"), AfterLoad::SampleDesc},
        {QStringLiteral("KV_STEER_CURVES"), AfterLoad::SteerCurve},
    };
    return map.value(table.toUpper(), AfterLoad::None);
}

std::vector<TableLayout> BuildLayouts() {
    // Static because the layouts keep pointers into this list (l.entry) for as long as they live.
    static const std::vector<CTableClassEntry> entries = AllTableClasses();
    std::vector<TableLayout> out;
    for (const CTableClassEntry& e : entries) {
        std::unique_ptr<CExtRecordset> rs = e.create(nullptr);
        auto* set = dynamic_cast<CDescribedSet*>(rs.get());
        // A class that is no described set, or whose definition has hasRow = false such as the
        // MAX(ID) classes, gets no layout from here.
        if (!set || !set->DescribedArchive().hasRow)
            continue;
        TableLayout l;
        l.table = set->DescribedTable();
        // If several classes describe one table, the first in the list supplies its layout.
        if (std::any_of(out.begin(), out.end(),
                        [&](const TableLayout& o) { return o.table.compare(l.table, Qt::CaseInsensitive) == 0; }))
            continue;
        l.className = QString::fromLatin1(e.className);
        l.entry = &e;
        l.def = set->DescribedArchive();
        l.key = set->DescribedKey();
        for (int i = 0; i < set->DescribedColumnCount(); ++i)
            l.columns.push_back({QString::fromLatin1(set->DescribedColumnName(i)), set->DescribedColumnKind(i),
                                 set->DescribedColumnLength(i)});
        // l.order holds indexes into columns, in the sequence the values have in the archive.
        // Without an explicit list it is the definition's own sequence; with one, a column the
        // list leaves out is not read.
        if (l.def.order.empty()) {
            for (int i = 0; i < int(l.columns.size()); ++i)
                l.order.push_back(i);
        } else {
            for (const char* name : l.def.order) {
                const int i = l.columnIndex(QString::fromLatin1(name));
                if (i >= 0)
                    l.order.push_back(i);
            }
        }
        for (const char* name : l.def.clampDates) {
            const int i = l.columnIndex(QString::fromLatin1(name));
            if (i >= 0)
                l.clampColumns.push_back(i);
        }
        l.special = SpecialOf(l.table);
        l.afterLoad = AfterLoadOf(l.table);
        out.push_back(std::move(l));
    }
    return out;
}

// The version gates resolved for one data version: per archive position,
// whether it is read, and when not, the fixed value (or none: kept).
struct GateRule {
    bool read = true;
    bool keep = false;
    const char* older = nullptr;
};

// Gates act like switches along the archive order: a gate sets the rule from its first column up
// to the next gate. With gates at positions 3 and 7 and a version that passes the first alone,
// positions 0 to 6 are read and 7 onwards are not.
std::vector<GateRule> ResolveGates(const TableLayout& l, const QString& version) {
    std::vector<GateRule> rules(l.order.size());
    const std::vector<ArchiveGate>& gates = l.def.gates;
    std::vector<int> start(gates.size(), int(l.order.size()));
    for (size_t g = 0; g < gates.size(); ++g) {
        const int col = l.columnIndex(QString::fromLatin1(gates[g].firstColumn));
        for (size_t p = 0; p < l.order.size(); ++p)
            if (l.order[p] == col)
                start[g] = int(p);
    }
    GateRule current;
    bool lastPassed = true;
    size_t g = 0;
    for (size_t p = 0; p < l.order.size(); ++p) {
        // g moves forward only, so the gates must be listed in archive order. One whose column is
        // not in the order keeps its start past the end, and the gates listed after it are not
        // reached.
        while (g < gates.size() && start[g] == int(p)) {
            const ArchiveGate& gate = gates[g];
            if (!gate.version) {
                // A gate without a version closes the one before: reading goes on from here at any
                // version.
                current = GateRule{};
                lastPassed = true;
            } else if (gate.nested && !lastPassed) {
                // the gate before failed: its rule covers these columns too
            } else {
                // lastPassed is left alone when a nested gate is passed over, so a run of nested
                // gates stays under the one that failed.
                lastPassed = CompareDataVersion(version, QString::fromLatin1(gate.version),
                                                gate.op ? QString::fromLatin1(gate.op) : QStringLiteral(">="));
                current = GateRule{lastPassed, gate.keep, gate.olderValue};
            }
            ++g;
        }
        rules[p] = current;
    }
    return rules;
}

void TrimTrailing(QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
}

// A column the table lacks (-1) is ignored, so callers can name columns without testing for them
// first.
void SetText(DecodedRow& row, int column, const QString& text) {
    if (column < 0)
        return;
    row.values[size_t(column)].state = ValueState::Set;
    row.values[size_t(column)].text = text;
}

// Steps over n bytes of the input, refusing a length past its end (before
// anything is allocated for it).
void SkipBytes(ArchiveReader& in, std::uint64_t n, const char* what) {
    // n may come from a 32-bit length in the file. It is compared before the seek, so the cast
    // below gets a value that lies within the input.
    if (n > std::uint64_t(in.remaining()))
        throw ArchiveFormatError(QStringLiteral("The archive ends inside %1 at byte %2 (%3 bytes declared, %4 left).")
                                     .arg(QLatin1String(what))
                                     .arg(in.pos())
                                     .arg(n)
                                     .arg(in.remaining()));
    in.seek(in.pos() + qsizetype(n));
}

// Steps over a text in any of its three length forms; its length in bytes.
qsizetype SkipString(ArchiveReader& in) {
    // A length up to 254 is one byte. 300 is 0xFF and then 300 in 16 bits; 70000 is 0xFF, 0xFFFF
    // and then 70000 in 32 bits.
    std::uint64_t n = in.readU8();
    if (n == 0xFF) {
        n = in.readU16();
        if (n == 0xFFFF)
            n = in.readU32();
    }
    SkipBytes(in, n, "a text");
    return qsizetype(n);
}

QString* TextOf(DecodedRow& row, int column) {
    return column < 0 ? nullptr : &row.values[size_t(column)].text;
}

bool ReadsAt(const QString& v, const char* gate) { return CompareDataVersion(v, QString::fromLatin1(gate), QStringLiteral(">=")); }

bool Below(const QString& v, const char* version) {
    return CompareDataVersion(v, QString::fromLatin1(version), QStringLiteral("<"));
}

// The old colour words of an archive before 3.3: the first of "m cold",
// "vcol", "cold" found anywhere (case-sensitive) makes the colour "grn".
bool HasOldColdWord(const QString& color) {
    for (const char* w : {"m cold", "vcol", "cold"})
        if (color.contains(QLatin1String(w)))
            return true;
    return false;
}

// Layer kinds whose display bits an archive of 5.0 up to 8.0.0.0 takes from
// the log's orientation.
bool OrientedLayerType(const QString& type) {
    // The text must be the plain form of its number: "3" passes, while "03" also converts to 3 but
    // fails the comparison with QString::number.
    bool ok = false;
    const int t = type.toInt(&ok);
    if (!ok || QString::number(t) != type)
        return false;
    return t == 3 || t == 4 || t == 6 || t == 9 || (t >= 12 && t <= 19) || (t >= 21 && t <= 24) || t == 26 ||
           (t >= 31 && t <= 45) || t == 48 || (t >= 50 && t <= 57) || (t >= 59 && t <= 66);
}

// The rewrites of a table's rows that follow reading, by the archive's version.
void ApplyAfterLoad(DecodedRow& row, const TableLayout& l, const DecodeOptions& o) {
    const QString& v = o.dataVersion;
    auto col = [&](const char* name) { return l.columnIndex(QString::fromLatin1(name)); };
    // A missing column reads as empty and set ignores it, so the rewrites below do no harm on a
    // table that lacks one.
    auto text = [&](const char* name) -> QString {
        const int c = col(name);
        return c < 0 ? QString() : row.values[size_t(c)].text;
    };
    auto set = [&](const char* name, const QString& value) { SetText(row, col(name), value); };
    auto emptyToMT = [&](const char* name) {
        if (text(name).isEmpty())
            set(name, QStringLiteral("MT"));
    };
    switch (l.afterLoad) {
    case AfterLoad::None:
        break;
    case AfterLoad::LogLayer: {
        const QString type = text("OBJ_TYPE");
        // Asked through the caller's projectType function; without one, or with another answer
        // than "horz", the log counts as vertical. Being a lambda, the lookup runs only for the
        // versions and kinds that need it.
        auto horizontalLog = [&] {
            return o.projectType &&
                   o.projectType(text("PRJ_ID")).compare(QLatin1String("horz"), Qt::CaseInsensitive) == 0;
        };
        if (!ReadsAt(v, "5.0")) {
            // Not in the row: from the log's orientation and the layer kind.
            const bool horizontal = horizontalLog();
            // A curve gets "4" in a vertical log and "5" in a horizontal one; other kinds get "5"
            // and "6".
            const bool curve = type == QLatin1String("1");
            set("BITMASK", QString::number(horizontal ? (curve ? 5 : 6) : (curve ? 4 : 5)));
        } else if (CompareDataVersion(v, QStringLiteral("8.0.0.0"), QStringLiteral("<="))) {
            // Read, and replaced: a layer of a vertical log unless its kind
            // follows the log and the log is horizontal.
            set("BITMASK", OrientedLayerType(type) && horizontalLog() ? QStringLiteral("2") : QStringLiteral("1"));
        }
        if (!ReadsAt(v, "3.3"))
            set("SCALE_INTERVAL", o.imperial ? QStringLiteral("200") : QStringLiteral("50"));
        if (Below(v, "11.0.0.0") && type == QLatin1String("26"))
            set("FG_COLOR", QStringLiteral("11"));
        break;
    }
    case AfterLoad::LithRockType:
        if (text("MAJOR_ROCK_TYPE").toLower() == QLatin1String("sh") && text("ROCK_MODIFIER").isEmpty())
            set("ROCK_MODIFIER", QStringLiteral("m gy"));
        break;
    case AfterLoad::LithInterbed:
        if (ReadsAt(v, "7.0"))
            for (const char* c : {"SEC_LITHOLOGY", "MAIN_LITHOLOGY", "BEDDING_TYPE"})
                emptyToMT(c);
        break;
    case AfterLoad::LithCategory:
        if (Below(v, "3.3")) {
            QString t = text("OBJ_TYPE");
            // A text that qualifies through "vcol" alone holds no "cold" to
            // replace and stays as it is.
            const qsizetype at = t.indexOf(QLatin1String("cold"));
            // Just the first "cold" is replaced: "sh m cold" has it at index 5, which gives "sh m
            // grn".
            if (t.contains(QLatin1String("sh")) && HasOldColdWord(t) && at >= 0)
                set("OBJ_TYPE", t.left(at) + QStringLiteral("grn") + t.mid(at + 4));
        }
        break;
    case AfterLoad::LithRockColor:
        if (Below(v, "3.3")) {
            const QString rock = text("MAJOR_ROCK_TYPE").toLower();
            QString color = text("COLOR");
            // For "sh" a match replaces the whole colour, so "lt gn" becomes "grn"; "gy" must
            // match entirely, so "lt gy" stays.
            if (rock == QLatin1String("sh")) {
                if (HasOldColdWord(color) || color.contains(QLatin1String("gn")))
                    color = QStringLiteral("grn");
                if (color == QLatin1String("gy"))
                    color = QStringLiteral("m gy");
            } else if (rock == QLatin1String("clyst")) {
                if (color.contains(QLatin1String("vcol")) || color.contains(QLatin1String("brn")) ||
                    color.contains(QLatin1String("gn")))
                    color = QStringLiteral("cold");
            }
            if (color != text("COLOR"))
                set("COLOR", color);
        }
        break;
    case AfterLoad::PercentFill:
        // Runs after the row was read, so the reader is already past its bytes; the values are
        // then blanked. RowsCarryNoValues reports the same case ahead of the rows.
        if (!ReadsAt(v, "7.1"))
            for (RowValue& rv : row.values)
                rv = RowValue{ValueState::Set, QString(), {}, {}};
        break;
    case AfterLoad::DetLithology:
        if (o.dialect == QLatin1String("ORACLE"))
            set("GROUP_ID", text("GROUP_ID").toUpper());
        if (Below(v, "3.3") && text("MAJOR_ROCK_TYPE").toLower() == QLatin1String("sh") &&
            HasOldColdWord(text("COLOR")))
            set("COLOR", QStringLiteral("grn"));
        break;
    case AfterLoad::OilStain:
        if (ReadsAt(v, "5.0") && text("TYPE").isEmpty())
            set("TYPE", QStringLiteral("None"));
        break;
    case AfterLoad::NbrSymbol:
        emptyToMT("SHORT_FORM");
        emptyToMT("LONG_FORM");
        break;
    case AfterLoad::SampleDesc:
        if (Below(v, "3.3") && HasOldColdWord(text("COLOR")))
            set("COLOR", QStringLiteral("grn"));
        break;
    case AfterLoad::SteerCurve:
        if (text("NULL_VALUE").isEmpty())
            set("NULL_VALUE", QStringLiteral("-999.25"));
        if (text("SKIP_NULL").isEmpty())
            set("SKIP_NULL", QStringLiteral("0"));
        break;
    }
}

} // namespace

// Gives -1 for no match, which SetText, TextOf and skipColumn accept.
int TableLayout::columnIndex(const QString& name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString CurrentDataVersion() {
    // The highest gate of any class, as numbers.
    static const QString version = [] {
        std::array<int, 4> best{0, 0, 0, 0};
        for (const TableLayout& l : AllLayouts())
            for (const ArchiveGate& g : l.def.gates) {
                if (!g.version)
                    continue;
                std::array<int, 4> v{};
                ParseDataVersion(v[0], v[1], v[2], v[3], QString::fromLatin1(g.version));
                if (v > best)
                    best = v;
            }
        // Never below the program's own version line.
        const std::array<int, 4> floor{12, 0, 0, 0};
        if (floor > best)
            best = floor;
        return QStringLiteral("%1.%2.%3.%4").arg(best[0]).arg(best[1]).arg(best[2]).arg(best[3]);
    }();
    return version;
}

bool Renumbered(const TableLayout& l) {
    return l.special == Special::Annotation || l.special == Special::RtfAnnotation || l.special == Special::Formation;
}

// For an annotation this gives UWI, GROUP_ID, TEXT_X and TEXT_Y, since its ID changes with a load;
// for other tables, the columns of a key that selects one record. An empty list means that no
// columns are known to name a record.
QStringList RecordKey(const TableLayout& l) {
    QStringList columns;
    if (Renumbered(l)) {
        for (const char* c : l.def.renumberedKey)
            columns << QString::fromLatin1(c);
    } else if (l.key.selects == KeyDef::OneRecord) {
        for (const KeyTerm& t : l.key.terms)
            columns << QString::fromLatin1(t.column);
        // The base key filter of a well's one row (its print sections): the well.
        if (l.key.terms.empty() && l.columnIndex(QStringLiteral("UWI")) >= 0)
            columns << QStringLiteral("UWI");
    }
    return columns;
}

// Built on the first call and not changed afterwards, so the pointers that FindLayout returns and
// the blocks keep stay good for the program's run.
const std::vector<TableLayout>& AllLayouts() {
    static const std::vector<TableLayout> layouts = BuildLayouts();
    return layouts;
}

const TableLayout* FindLayout(const QString& table) {
    for (const TableLayout& l : AllLayouts())
        if (l.table.compare(table, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString DecodedBlock::name() const {
    return QStringLiteral("block %1 (%2)").arg(number).arg(table.isEmpty() ? QStringLiteral("?") : table);
}

// The gates are resolved once here rather than for each row. rules_[p] belongs to l_.order[p], the
// archive position, not to the column index.
RowDecoder::RowDecoder(const TableLayout& layout, const DecodeOptions& options) : l_(layout), o_(options) {
    for (const GateRule& g : ResolveGates(l_, o_.dataVersion))
        rules_.push_back({g.read, g.keep, g.older});
}

// Must leave the reader where decode would. In some special tables the bytes depend on what the
// row holds or on the dialect, so all special rows are decoded into scratch; that also keeps
// seenIds complete.
void RowDecoder::skip(ArchiveReader& in, DecodedRow& scratch, QStringList* seenIds) {
    if (l_.special != Special::None) {
        decode(in, scratch, seenIds);
        return;
    }
    for (size_t p = 0; p < l_.order.size(); ++p) {
        if (!rules_[p].read)
            continue;
        const LayoutColumn& c = l_.columns[size_t(l_.order[p])];
        switch (c.kind) {
        case ColKind::Timestamp:
            SkipBytes(in, 16, "a timestamp");
            break;
        case ColKind::LongBinary:
            SkipBytes(in, in.readU32(), "a long binary");
            break;
        default:
            SkipString(in);
        }
    }
}

// Works in a fixed order: the row is cleared, values that depart from the layout are dealt with,
// then come the columns in archive order, the byte arrays that follow them, and the repairs. The
// repairs come last because some of them look at several columns.
void RowDecoder::decode(ArchiveReader& in, DecodedRow& row, QStringList* seenIds) {
    const TableLayout& l = l_;
    const DecodeOptions& o = o_;
    // The caller may pass the same row again and again, as ScanBlocks does with scratch, so
    // whatever the last record left has to go before reading.
    row.values.assign(l.columns.size(), RowValue{});
    row.file1.clear();
    row.file2.clear();
    row.samples.clear();
    row.repairedDates = 0;
    const QString& v = o.dataVersion;
    const bool oracle = o.dialect == QLatin1String("ORACLE");
    const bool sybase = o.dialect == QLatin1String("SYBASE");
    auto col = [&](const char* name) { return l.columnIndex(QString::fromLatin1(name)); };

    auto readColumn = [&](int c) {
        RowValue& rv = row.values[size_t(c)];
        rv.state = ValueState::Set;
        switch (l.columns[size_t(c)].kind) {
        case ColKind::Timestamp:
            rv.stamp = in.readTimestamp();
            break;
        case ColKind::LongBinary:
            rv.bytes = in.readLongBinary();
            break;
        default:
            // Whole, however long: the tables hold texts of any length.
            rv.text = in.readString();
        }
    };

    // Positions in archive order that this row leaves out altogether.
    std::vector<bool> skip(l.order.size(), false);
    // Left out means that no bytes are taken and no gate value is written, so a value set
    // beforehand with SetText stays.
    auto skipColumn = [&](int c) {
        for (size_t p = 0; p < l.order.size(); ++p)
            if (l.order[p] == c)
                skip[p] = true;
    };

    if (l.special == Special::Curve && o.dialect != QLatin1String("MICROSOFT JET") && !oracle && !sybase)
        return; // WATCOM: the row carries nothing

    bool graphics50 = false;
    // At exactly 5.0 the row holds neither GROUP_ID nor GRAPHICS_POSX: the first becomes "0", the
    // second stays unset.
    if (l.special == Special::Graphics && CompareDataVersion(v, QStringLiteral("5.0"), QStringLiteral("="))) {
        graphics50 = true;
        SetText(row, col("GROUP_ID"), QStringLiteral("0"));
        skipColumn(col("GROUP_ID"));
        skipColumn(col("GRAPHICS_POSX"));
    }
    // The row keeps the "0" set here unless its text is left-aligned; the step for versions below
    // 1.92 then turns it into "-1".
    if ((l.special == Special::Annotation || l.special == Special::RtfAnnotation) &&
        CompareDataVersion(v, QStringLiteral("1.8"), QStringLiteral("="))) {
        for (const char* c : {"TEXT_RIGHT", "TEXT_BOTTOM"}) {
            SetText(row, col(c), QStringLiteral("0"));
            skipColumn(col(c));
        }
    }
    if (l.special == Special::FillTypes) {
        // Two texts read ahead: empty or "=" is filler (the high half of a
        // 32-bit block count); otherwise GROUP_ID and FILL_ID.
        const QString a = in.readString();
        const QString b = in.readString();
        auto filler = [](const QString& s) { return s.isEmpty() || s == QLatin1String("="); };
        // Both texts are read before either is judged. "" and "=" mean that the next two texts are
        // the ids; "G1" and "F1" are the ids themselves, and nothing more is read.
        SetText(row, col("GROUP_ID"), filler(a) ? in.readString() : a);
        if (filler(b))
            SetText(row, col("FILL_ID"), in.readString());
        else
            SetText(row, col("FILL_ID"), b);
        skipColumn(col("GROUP_ID"));
        skipColumn(col("FILL_ID"));
    }
    const int curveDigits = l.special == Special::Curve ? col("DIGITS") : -1;

    const std::vector<Rule>& rules = rules_;
    for (size_t p = 0; p < l.order.size(); ++p) {
        if (skip[p])
            continue;
        const int c = l.order[p];
        if (graphics50 && c == col("TOP_DEPTH")) {
            for (int i = 0; i < 3; ++i) // three texts of that version, dropped
                (void)in.readString();
        }
        // Under SYBASE the samples stand in the row where DIGITS would be, so they are taken at
        // this position and the text stays empty.
        if (c == curveDigits && sybase) {
            row.samples = in.readLongBinary();
            row.values[size_t(c)].state = ValueState::Set; // DIGITS null under SYBASE
            continue;
        }
        const Rule& r = rules[p];
        if (r.read) {
            readColumn(c);
        } else if (!r.keep && l.columns[size_t(c)].kind != ColKind::Timestamp &&
                   !(l.special == Special::Graphics && l.columns[size_t(c)].kind == ColKind::LongBinary)) {
            // Marked Set with the gate's older value, or with an empty text if it has none.
            // Timestamps, the binaries of KV_GRAPHICS and columns whose gate says keep are left
            // unset instead.
            SetText(row, c, r.older ? QString::fromLatin1(r.older) : QString());
        }
    }

    // Values that follow the columns.
    switch (l.special) {
    case Special::Links:
        if (ReadsAt(v, "12.0.0.0"))
            row.file1 = in.readByteArray();
        break;
    case Special::Symbol:
    case Special::WellSymbol:
    case Special::WellSymbolStaging:
        row.file1 = in.readByteArray();
        row.file2 = in.readByteArray();
        break;
    default:
        break;
    }

    // Steps after reading that need neither database nor files.
    for (int c : l.clampColumns) {
        RowValue& rv = row.values[size_t(c)];
        if (rv.state == ValueState::Set && !rv.stamp.isNull() && !ClampTimestamp(&rv.stamp)) {
            // A date that ClampTimestamp rejects becomes null and is counted, and the row is still
            // loaded.
            rv.stamp = DbTimestamp{};
            ++row.repairedDates;
        }
    }
    switch (l.special) {
    case Special::Well:
        // Trailing blanks go from the UWI here and in the annotations below, so they do not part a
        // box from its well.
        for (const char* c : {"UWI", "WELL_NAME"})
            if (QString* t = TextOf(row, col(c)))
                TrimTrailing(*t);
        if (QString* name = TextOf(row, col("WELL_NAME")))
            ReplaceInvalidNameChars(*name);
        break;
    case Special::Annotation:
    case Special::RtfAnnotation: {
        if (l.special == Special::RtfAnnotation)
            if (QString* g = TextOf(row, col("GROUP_ID")))
                *g = g->trimmed();
        if (CompareDataVersion(v, QStringLiteral("1.92"), QStringLiteral("<"))) {
            const QString* a = TextOf(row, col("TEXT_ALIGNMENT"));
            if (a && a->left(1).toUpper() == QLatin1String("L")) {
                SetText(row, col("TEXT_RIGHT"), QStringLiteral("-1"));
                SetText(row, col("TEXT_BOTTOM"), QStringLiteral("-1"));
            }
        }
        if (QString* u = TextOf(row, col("UWI")))
            TrimTrailing(*u);
        // A lone "-" becomes "0"; a single digit such as "5" and longer texts such as "-1" are
        // kept.
        if (QString* y = TextOf(row, col("TEXT_Y")); y && y->size() == 1 && !y->at(0).isDigit())
            *y = QStringLiteral("0");
        break;
    }
    case Special::FillTypes:
        for (const char* c : {"FILL_ID", "LONG_NAME"})
            if (QString* t = TextOf(row, col(c)))
                t->replace(QLatin1Char(','), QLatin1Char('-'));
        break;
    case Special::Generic: {
        QString* fill = TextOf(row, col("FILL_ID"));
        if (fill && CompareDataVersion(v, QStringLiteral("7.0.0.0"), QStringLiteral("<=")))
            fill->append(QStringLiteral("   []"));
        if (fill && fill->isEmpty())
            SetText(row, col("FILL_ID"), QStringLiteral("missing"));
        break;
    }
    case Special::Symbol:
        if (QString* lf = TextOf(row, col("LONG_FORM")); lf && lf->isEmpty())
            SetText(row, col("LONG_FORM"), QStringLiteral("\n"));
        break;
    case Special::Curve:
    case Special::CurveScale:
    case Special::CurveDigit:
    case Special::CurveData:
        if (oracle) {
            // The ID of a curve and the CURVE_ID of its scales, digits and data are raised alike,
            // so a difference in case does not part them.
            const int idCol = col(l.special == Special::Curve ? "ID" : "CURVE_ID");
            if (QString* id = TextOf(row, idCol)) {
                *id = id->toUpper();
                if (l.special == Special::Curve && seenIds) {
                    int counter = 1;
                    // The suffixes add up: with GR and GR1 already seen, a further "gr" becomes
                    // GR, then GR1, then GR12. ScanBlocks starts a new list for each block;
                    // without a list no suffix is given.
                    while (seenIds->contains(*id))
                        *id += QString::number(counter++);
                    seenIds->append(*id);
                }
            }
            // importUwi replaces the UWI in the row for curves and their scales; if it is empty
            // the archive's own UWI stays.
            if ((l.special == Special::Curve || l.special == Special::CurveScale) && !o.importUwi.isEmpty())
                SetText(row, col("UWI"), o.importUwi);
        }
        break;
    default:
        break;
    }
    ApplyAfterLoad(row, l, o);
}

std::vector<bool> ReadPositions(const TableLayout& l, const QString& v) {
    std::vector<bool> reads;
    for (const GateRule& r : ResolveGates(l, v))
        reads.push_back(r.read);
    return reads;
}

bool RowsCarryNoValues(const TableLayout& l, const QString& v, const QString& dialect) {
    // These rows may still hold bytes, which are blanked after reading. True here means nothing
    // worth keeping, not nothing to step over.
    if (l.afterLoad == AfterLoad::PercentFill && !ReadsAt(v, "7.1"))
        return true;
    switch (l.special) {
    case Special::Curve:
        return dialect != QLatin1String("MICROSOFT JET") && dialect != QLatin1String("ORACLE") &&
               dialect != QLatin1String("SYBASE"); // WATCOM: nothing travels for a curve
    case Special::FillTypes:
    case Special::Symbol:
    case Special::WellSymbol:
    case Special::WellSymbolStaging:
        return false; // texts or files follow every row
    case Special::Links:
        if (ReadsAt(v, "12.0.0.0"))
            return false;
        break;
    case Special::Graphics:
        if (CompareDataVersion(v, QStringLiteral("5.0"), QStringLiteral("=")))
            return false;
        break;
    default:
        break;
    }
    for (const GateRule& r : ResolveGates(l, v))
        if (r.read)
            return false;
    return true;
}

DecodedRow DecodeRow(ArchiveReader& in, const TableLayout& l, const DecodeOptions& o, QStringList* seenIds) {
    DecodedRow row;
    RowDecoder(l, o).decode(in, row, seenIds);
    return row;
}

// A block is the marker, the table name, a clause, a mode, a row count and then the rows. Nothing
// but the rows themselves tells where it ends, so rows that are not kept are still stepped over.
std::vector<DecodedBlock> ScanBlocks(QByteArrayView bytes, const DecodeOptions& options,
                                     const std::function<bool(const TableLayout&)>& keepRows) {
    std::vector<DecodedBlock> blocks;
    ArchiveReader in(bytes);
    // A copy, because the UWI of a well block is put into it for the blocks that follow.
    DecodeOptions o = options;
    DecodedRow scratch;
    while (!in.atEnd()) {
        DecodedBlock b;
        b.number = int(blocks.size()) + 1;
        b.offset = in.pos();
        try {
            const QString marker = in.readString();
            // Also catches a block before this one whose rows were read to the wrong length, since
            // the reader then stands somewhere else.
            if (marker != QLatin1String("[TABLE]"))
                throw ArchiveFormatError(QStringLiteral("A block must begin with \"[TABLE]\"."));
            b.table = in.readString();
            QString table = b.table;
            // An old archive's plain annotations are read as rich-text ones.
            if (table.compare(QLatin1String("KV_ANNOTATION"), Qt::CaseInsensitive) == 0 &&
                CompareDataVersion(o.dataVersion, QStringLiteral("9.0.0.0"), QStringLiteral("<")))
                table = QStringLiteral("KV_RTF_ANNOTATION");
            b.layout = FindLayout(table);
            if (!b.layout)
                throw ArchiveFormatError(QStringLiteral("The table is not one that travels in an archive."));
            b.clause = in.readString();
            b.mode = in.readString();
            const int n = in.readCount();
            b.rowCount = n;
            b.rowsOffset = in.pos();
            // The options as they stand before this block's rows, so BlockRows can decode them
            // later with the same UWI.
            b.options = o;
            b.rowsKept = !keepRows || keepRows(*b.layout);
            QStringList seenIds;
            RowDecoder decoder(*b.layout, o);
            if (RowsCarryNoValues(*b.layout, o.dataVersion, o.dialect))
                b.skipped = QStringLiteral("at data version %1 its rows carry no values")
                                .arg(o.dataVersion.isEmpty() ? QStringLiteral("(none)") : o.dataVersion);
            b.rowsKept = b.rowsKept && b.skipped.isEmpty();
            // The count comes from the file. A row that takes no bytes ends the loop below, so
            // there cannot be more rows than bytes left, and the reserve is held to that.
            if (b.rowsKept)
                b.rows.reserve(size_t(std::min(n, int(in.remaining()))));
            const bool well = b.layout->special == Special::Well && b.skipped.isEmpty();
            for (int i = 0; i < n; ++i) {
                try {
                    const auto before = in.pos();
                    if (b.rowsKept) {
                        b.rows.emplace_back();
                        decoder.decode(in, b.rows.back(), &seenIds);
                    } else if (well && i == n - 1) {
                        // The last well row is decoded even if the rows are not kept, because its
                        // UWI is needed after the loop.
                        decoder.decode(in, scratch, &seenIds);
                    } else {
                        decoder.skip(in, scratch, &seenIds);
                    }
                    // Rows that hold nothing at this version (every column came
                    // later): a count of them would only multiply empty rows.
                    // The block is passed over; the next one follows at once.
                    if (in.pos() == before) {
                        b.rows.clear();
                        b.rowsKept = false;
                        if (b.skipped.isEmpty())
                            b.skipped = QStringLiteral("at data version %1 its rows carry no values")
                                            .arg(o.dataVersion.isEmpty() ? QStringLiteral("(none)") : o.dataVersion);
                        break;
                    }
                } catch (const ArchiveFormatError& e) {
                    // Row and block are added on the way out: "The archive is damaged in block 3
                    // (KV_WELL): Row 2: ...".
                    throw ArchiveFormatError(QStringLiteral("Row %1: %2").arg(i + 1).arg(e.text()));
                }
            }
            // Tests options, not o: a UWI from the caller stays in force throughout, while without
            // one a later well block replaces the UWI of an earlier one.
            if (well && n > 0 && options.importUwi.isEmpty()) {
                const int uwi = b.layout->columnIndex(QStringLiteral("UWI"));
                const DecodedRow& last = b.rowsKept ? b.rows.back() : scratch;
                o.importUwi = last.values[size_t(uwi)].text;
            }
        } catch (const ArchiveFormatError& e) {
            throw ArchiveFormatError(QStringLiteral("The archive is damaged in %1: %2").arg(b.name(), e.text()));
        }
        blocks.push_back(std::move(b));
    }
    return blocks;
}

std::vector<DecodedBlock> DecodeBlocks(QByteArrayView bytes, const DecodeOptions& options) {
    return ScanBlocks(bytes, options, {});
}

// bytes must be the ones the block was scanned from, as rowsOffset counts from their start.
BlockRows::BlockRows(QByteArrayView bytes, const DecodedBlock& block)
    : block_(block), in_(bytes), decoder_(*block.layout, block.options) {
    in_.seek(block.rowsOffset);
}

// Kept rows come straight from the block; others are decoded one at a time into row_, so that
// pointer's contents last just until the next call. seenIds_ lives across calls, so repeated curve
// ids get the same suffixes as in ScanBlocks.
const DecodedRow* BlockRows::next() {
    if (block_.rowsKept) {
        if (index_ >= int(block_.rows.size()))
            return nullptr;
        return &block_.rows[size_t(index_++)];
    }
    if (index_ >= block_.rowCount)
        return nullptr;
    ++index_;
    decoder_.decode(in_, row_, &seenIds_);
    return &row_;
}

// The set must have the columns the layout was built from: they are matched by index, and the kind
// decides what the member pointer is cast to. A value that is not Set empties its member, so a set
// used for row after row carries nothing over.
void ApplyRow(CDescribedSet& set, const TableLayout& l, const DecodedRow& row) {
    for (size_t c = 0; c < l.columns.size(); ++c) {
        const RowValue& rv = row.values[c];
        void* m = set.DescribedMember(int(c));
        switch (l.columns[c].kind) {
        case ColKind::Text:
            *static_cast<QString*>(m) = rv.state == ValueState::Set ? rv.text : QString();
            break;
        case ColKind::Number:
        case ColKind::NumberAsText:
            static_cast<CNumberText*>(m)->SetText(rv.state == ValueState::Set ? rv.text : QString());
            break;
        case ColKind::Timestamp:
            *static_cast<DbTimestamp*>(m) = rv.state == ValueState::Set ? rv.stamp : DbTimestamp{};
            break;
        case ColKind::LongBinary:
            *static_cast<QByteArray*>(m) = rv.state == ValueState::Set ? rv.bytes : QByteArray();
            break;
        }
    }
}

} // namespace kv::archive
