// Beds changed by other users of a shared database between the moment this
// program read them and the moment it writes them.
#include "common/message_box.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "platform/connection_watch.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The rows stored now from lo to hi of the well and log `of` holds, in a
// buffer of their own that reads quietly and throws a failed read to the
// caller, who decides what it means.
void loadStored(CLithIntervalBuffer& stored, const CLithIntervalBuffer& of, double lo, double hi) {
    stored.m_strUWI = of.m_strUWI;
    stored.m_strLithLogId = of.m_strLithLogId;
    stored.m_bQuietLoad = true;
    stored.m_bThrowLoadErrors = true;
    stored.Load(lo, hi);
}

QString depths(double top, double base) {
    return FormatFixed(top, 2) + QStringLiteral(" – ") + FormatFixed(base, 2);
}

// A print is taken of every bed a load reads, so it is written in two walks
// over the bed: one that counts its length and one that writes it straight
// into a string of that size, with no growth or check for each value.
struct Counter {
    qsizetype n = 0;
    void ch(char16_t) { ++n; }
    void put(QStringView v) { n += v.size(); }
};

struct Writer {
    char16_t* p;
    void ch(char16_t c) { *p++ = c; }
    void put(QStringView v) {
        if (!v.isEmpty())
            std::memcpy(p, v.utf16(), size_t(v.size()) * sizeof(char16_t));
        p += v.size();
    }
};

// Texts joined by one separator.
template <class Sink> struct Joined {
    Sink& out;
    char16_t sep;
    bool first = true;
    void add(QStringView v) {
        if (!first)
            out.ch(sep);
        first = false;
        out.put(v);
    }
    static void row(Sink& s, const LithSubRow& r, QStringView prefix) {
        s.put(prefix);
        for (size_t i = 0; i < r.m_values.size(); ++i) {
            if (i)
                s.ch(0x1f);
            s.put(r.m_values[i]);
        }
    }
    // The rows of one list, each as its values, in a fixed order: rows that tie
    // on the columns the load sorts by come back in any order (on PostgreSQL in
    // the order they were last written), and the database keeps no other.
    void rows(const std::vector<LithSubRow>& rows, QStringView prefix) {
        if (rows.empty())
            return;
        if (!first)
            out.ch(sep);
        first = false;
        if constexpr (std::is_same_v<Sink, Writer>) {
            if (rows.size() > 1) {
                // Each row written in place, then the rows sorted as views
                // of a copy and written back joined.
                char16_t* const from = out.p;
                std::vector<std::pair<qsizetype, qsizetype>> spans;
                spans.reserve(rows.size());
                for (const LithSubRow& r : rows) {
                    const qsizetype at = out.p - from;
                    row(out, r, prefix);
                    spans.emplace_back(at, (out.p - from) - at);
                }
                thread_local std::vector<char16_t> copy;
                copy.assign(from, out.p);
                std::vector<QStringView> prints;
                prints.reserve(rows.size());
                for (const auto& [at, n] : spans)
                    prints.emplace_back(copy.data() + at, n);
                std::sort(prints.begin(), prints.end(),
                          [](QStringView a, QStringView b) { return a.compare(b) < 0; });
                out.p = from;
                for (size_t i = 0; i < prints.size(); ++i) {
                    if (i)
                        out.ch(sep);
                    out.put(prints[i]);
                }
                return;
            }
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i)
                out.ch(sep);
            row(out, rows[i], prefix);
        }
    }
};

template <class Sink> void addComponent(Joined<Sink>& out, const LithComponent& c) {
    for (const QString* v : {&c.m_strMajorRockType, &c.m_strRockModifier, &c.m_strBeddingType,
                             &c.m_strSeqNo.GetText(), &c.m_strMajorRockTypePct.GetText(),
                             &c.m_strTopBeddingContact, &c.m_strBaseBeddingContact, &c.m_strDipAngle.GetText(),
                             &c.m_strCatDisplayInd, &c.m_strDrilledSection, &c.m_strBriefCmt, &c.m_strPrefixCmt,
                             &c.m_strSuffixCmt, &c.m_strLithDesc})
        out.add(*v);
    out.rows(c.m_RockColors, {});
    out.add(u"|");
}

// A detail row as a user names it: its kind, the columns that say what it
// is, and its depths ("accessory fos crinoid 1006.00 – 1007.00").
QString rowName(LithTable t, const LithSubRow& r) {
    struct Naming {
        const char* kind;
        std::vector<const char*> columns;
    };
    static const std::map<LithTable, Naming> names{
        {LithTable::Classification, {"classification", {"CLASS", "CLASS_MODIFIER"}}},
        {LithTable::GrainSize, {"grain size", {"SIZE_FROM", "SIZE_TO"}}},
        {LithTable::OilShow, {"oil show", {"STAIN_TYPE", "STAIN_COLOR", "HYDROCARBON_TYPE"}}},
        {LithTable::Subinterval1, {"", {"CATEGORY", "TOTAL_FROM", "TOTAL_TO"}}},
        {LithTable::Subinterval2, {"accessory", {"CATEGORY", "OBJ_TYPE", "OBJ_TYPE_TO"}}},
        {LithTable::CategoryType, {"accessory", {"CATEGORY", "OBJ_TYPE"}}},
        {LithTable::CarbTexture, {"carbonate texture", {"SIZE_FROM", "SIZE_TO"}}},
        {LithTable::BedSymbol, {"symbol", {"SHORT_FORM", "CATEGORY"}}},
        {LithTable::GenericFill, {"fill", {"FILL_ID", "GROUP_ID"}}},
    };
    const auto it = names.find(t);
    if (it == names.end())
        return {};
    QStringList words;
    if (*it->second.kind)
        words << QLatin1String(it->second.kind);
    for (const char* c : it->second.columns)
        if (const QString v = r.col(c).trimmed(); !v.isEmpty())
            words << v;
    // A fill as the deletion of a bed names it: "fill Reef (Facies)".
    if (t == LithTable::GenericFill && words.size() == 3)
        words.last() = QLatin1Char('(') + words.last() + QLatin1Char(')');
    const bool depthsGiven = !r.col(t == LithTable::BedSymbol || t == LithTable::GenericFill ? "TOP_DEPTH"
                                                                                              : "SUB_TOP_DEPTH")
                                  .isEmpty();
    if (depthsGiven)
        words << depths(r.subTop(), r.subBase());
    return words.join(QLatin1Char(' '));
}

// Every row of a bed a change may take out or bring back, by name (a name
// twice when the bed holds two such rows).
QStringList detailNames(const CLithIntervalData& bed) {
    QStringList out;
    for (const LithComponent& c : bed.m_Components) {
        if (c.m_cStatus == 'd')
            continue;
        for (int t = 0; t < int(LithTable::Count); ++t) {
            if (LithTable(t) == LithTable::RockColor)
                continue; // named by the rock's summary
            for (const std::vector<LithSubRow>* list : const_cast<LithComponent&>(c).lists(LithTable(t)))
                for (const LithSubRow& r : *list)
                    if (r.m_cStatus != 'd')
                        out << rowName(LithTable(t), r);
        }
    }
    const CLithInterbedData& ib = bed.m_Interbed;
    if (!ib.m_strId.isEmpty())
        out << QStringLiteral("interbed %1 with %2, %3 – %4 %, %5")
                   .arg(ib.m_strMainLithology, ib.m_strSecLithology, ib.m_strTopPercent.GetText(),
                        ib.m_strBasePercent.GetText(), ib.m_strBeddingType)
                   .trimmed();
    out.removeAll(QString());
    return out;
}

// The names of `a` that `b` does not hold (as many times as a holds them more).
QStringList namesOnlyIn(QStringList a, const QStringList& b) {
    for (const QString& n : b)
        a.removeOne(n);
    return a;
}

} // namespace

QString CLithIntervalBuffer::BedChanges(const CLithIntervalData& now, const CLithIntervalData* gives,
                                        const QString& who) {
    const QStringList stored = detailNames(now);
    const QStringList given = gives ? detailNames(*gives) : QStringList();
    QString out;
    if (const QStringList gone = namesOnlyIn(stored, given); !gone.isEmpty())
        out += QStringLiteral("\n%1 removes:\t%2").arg(who, gone.join(QStringLiteral("; ")));
    if (const QStringList back = namesOnlyIn(given, stored); !back.isEmpty())
        out += QStringLiteral("\n%1 brings back:\t%2").arg(who, back.join(QStringLiteral("; ")));
    return out;
}

QString CLithIntervalBuffer::StoredRowChanges(const CBufferDataObject* row, const CBufferDataObject* gives,
                                              const QString& who) {
    const auto* bed = static_cast<const CLithIntervalData*>(row);
    CLithIntervalData stored;
    try {
        if (bed && readStoredBed(bed->m_dTopDepth, bed->m_dBaseDepth, &stored))
            return BedChanges(stored, static_cast<const CLithIntervalData*>(gives), who);
    } catch (const kv::DbError&) {
    }
    return {};
}

namespace {
template <class Sink> void addFingerprint(Joined<Sink>& out, const CLithIntervalData& bed) {
    for (const QString* v : {&bed.m_strCycleBed, &bed.m_strStructureType, &bed.m_strThinBedInd, &bed.m_strSampleQual,
                             &bed.m_strNoDataDesc, &bed.m_strSampleId})
        out.add(*v);
    for (const LithComponent& c : bed.m_Components)
        addComponent(out, c);
}

template <class Sink> void addFullPrint(Sink& s, const CLithIntervalData& bed) {
    static const std::vector<QString> tags = [] {
        std::vector<QString> v;
        for (int t = 0; t < int(LithTable::Count); ++t)
            v.push_back(QString::number(t) + QLatin1Char(':'));
        return v;
    }();
    // How many lists each table keeps, taken once, so that no print builds
    // a set of lists for every table of every rock.
    static const std::vector<int> listCounts = [] {
        LithComponent c;
        std::vector<int> v;
        for (int t = 0; t < int(LithTable::Count); ++t)
            v.push_back(int(c.lists(LithTable(t)).size()));
        return v;
    }();
    Joined<Sink> print{s, 0x1e};
    addFingerprint(print, bed);
    Joined<Sink> out{s, 0x1d, false};
    for (const LithComponent& c : bed.m_Components) {
        out.add(c.m_strNoteText);
        out.add(c.m_strTopDepth.GetText());
        out.add(c.m_strBaseDepth.GetText());
        for (int t = 0; t < int(LithTable::Count); ++t)
            for (int i = 0; i < listCounts[size_t(t)]; ++i)
                out.rows(*const_cast<LithComponent&>(c).list(LithTable(t), i), tags[size_t(t)]);
    }
    const CLithInterbedData& ib = bed.m_Interbed;
    for (const QString* v : {&ib.m_strId, &ib.m_strMainLithology, &ib.m_strSecLithology, &ib.m_strTopPercent.GetText(),
                             &ib.m_strBasePercent.GetText(), &ib.m_strBeddingType, &ib.m_strSecGrainSizeFrom,
                             &ib.m_strSecGrainSizeTo, &ib.m_strSecCarbTexFrom, &ib.m_strSecCarbTexTo,
                             &ib.m_strInclined})
        out.add(*v);
}

// The text `walk` writes, counted first and then written in place.
template <class Walk> QString printed(Walk walk) {
    Counter count;
    walk(count);
    QString s(count.n, Qt::Uninitialized);
    Writer w{reinterpret_cast<char16_t*>(s.data())};
    walk(w);
    Q_ASSERT(w.p == reinterpret_cast<char16_t*>(s.data()) + s.size());
    return s;
}
} // namespace

QString CLithIntervalBuffer::BedFingerprint(const CLithIntervalData& bed) {
    return printed([&](auto& sink) {
        Joined<std::remove_reference_t<decltype(sink)>> out{sink, 0x1e};
        addFingerprint(out, bed);
    });
}

QString CLithIntervalBuffer::FullBedPrint(const CLithIntervalData& bed) {
    return printed([&](auto& sink) { addFullPrint(sink, bed); });
}

QString CLithIntervalBuffer::StoredRowPrint(const CBufferDataObject* row) {
    const auto* bed = static_cast<const CLithIntervalData*>(row);
    if (!bed || !db())
        return {};
    // The write just read it back.
    if (m_lastWritten && m_lastWritten->first == bedKey(bed->m_dTopDepth, bed->m_dBaseDepth))
        return std::exchange(m_lastWritten, std::nullopt)->second;
    CLithIntervalData stored;
    try {
        if (!readStoredBed(bed->m_dTopDepth, bed->m_dBaseDepth, &stored))
            return QStringLiteral("=");
    } catch (const kv::DbError&) {
        return {}; // the replay meets the same error and reports it
    }
    return QLatin1Char('=') + FullBedPrint(stored);
}

QString CLithIntervalBuffer::StoredRowName(const CBufferDataObject* row) {
    const auto* bed = static_cast<const CLithIntervalData*>(row);
    return bed ? QStringLiteral("the bed ") + depths(bed->m_dTopDepth, bed->m_dBaseDepth) : QString();
}

QString CLithIntervalBuffer::StoredRowKey(const CBufferDataObject* row) {
    const auto* bed = static_cast<const CLithIntervalData*>(row);
    if (!bed)
        return {};
    const auto key = bedKey(bed->m_dTopDepth, bed->m_dBaseDepth);
    return QString::number(key.first) + QLatin1Char('/') + QString::number(key.second);
}

QString CLithIntervalBuffer::RowSummary(const CBufferDataObject* row) {
    const auto* bed = static_cast<const CLithIntervalData*>(row);
    return bed ? BedSummary(*bed) : QStringLiteral("no bed");
}

QString CLithIntervalBuffer::StoredRowSummary(const CBufferDataObject* row) {
    const auto* bed = static_cast<const CLithIntervalData*>(row);
    CLithIntervalData stored;
    try {
        if (bed && readStoredBed(bed->m_dTopDepth, bed->m_dBaseDepth, &stored))
            return BedSummary(stored);
    } catch (const kv::DbError&) {
    }
    return QStringLiteral("no bed");
}

QString CLithIntervalBuffer::BedSummary(const CLithIntervalData& bed) {
    QStringList parts;
    for (const LithComponent& c : bed.m_Components) {
        QString name = (c.m_strMajorRockType + QLatin1Char(' ') + c.m_strRockModifier).trimmed();
        // A colour the modifier names already (a shale's "gy" is both) is named once.
        QString said = QLatin1Char(' ') + c.m_strRockModifier.simplified() + QLatin1Char(' ');
        for (const LithSubRow& r : c.m_RockColors) {
            const QString colour = r.col("COLOR").simplified();
            if (colour.isEmpty() || said.contains(QLatin1Char(' ') + colour + QLatin1Char(' ')))
                continue;
            name += QLatin1Char(' ') + colour;
            said += colour + QLatin1Char(' ');
        }
        if (!name.isEmpty())
            parts << name;
    }
    if (parts.isEmpty())
        return bed.m_strNoDataDesc.isEmpty() ? QStringLiteral("no rock type") : bed.m_strNoDataDesc;
    return parts.join(QStringLiteral(", "));
}

QString CLithIntervalBuffer::BedDepthsText(double top, double base) { return depths(top, base); }

QString CLithIntervalBuffer::BedLabel(const CLithIntervalData& bed) {
    return depths(bed.m_dTopDepth, bed.m_dBaseDepth) + QStringLiteral(" (") + BedSummary(bed) + QLatin1Char(')');
}

std::pair<long long, long long> CLithIntervalBuffer::bedKey(double top, double base) {
    return {std::llround(top * 100.0), std::llround(base * 100.0)};
}

bool CLithIntervalBuffer::readStoredBed(double top, double base, CLithIntervalData* out) {
    CLithIntervalBuffer stored(db());
    loadStored(stored, *this, top, base);
    for (int i = 0; i < stored.GetCount(); ++i) {
        const CLithIntervalData* r = stored.GetAt(i);
        if (bedKey(r->m_dTopDepth, r->m_dBaseDepth) == bedKey(top, base)) {
            out->CopyFrom(r);
            return true;
        }
    }
    return false;
}

bool CLithIntervalBuffer::confirmUnchangedSinceRead(const CLithIntervalData* before,
                                                    const CLithIntervalData* after,
                                                    const CLithIntervalData* asRead, QString* error,
                                                    std::unique_ptr<CLithIntervalData>* storedNow) {
    if (!before || !db())
        return true;
    // What this program wrote itself meanwhile is what it read.
    kv::FollowOwnWritesNow();
    const auto key = bedKey(before->m_dTopDepth, before->m_dBaseDepth);
    // Everything of the bed counts, not the rock alone: the write rewrites its
    // fills and interbed from the copy it was given.
    QString readPrint;
    if (asRead && bedKey(asRead->m_dTopDepth, asRead->m_dBaseDepth) == key) {
        readPrint = FullBedPrint(*asRead);
    } else {
        const auto read = m_readPrints.find(key);
        if (read == m_readPrints.end())
            return true; // not known as read: nothing to compare with
        readPrint = read->second;
    }
    CLithIntervalData stored;
    try {
        if (!readStoredBed(before->m_dTopDepth, before->m_dBaseDepth, &stored))
            return true; // gone: the write finds no row and says so
    } catch (const kv::DbError&) {
        return true; // the write meets the same error and reports it
    }
    if (FullBedPrint(stored) == readPrint)
        return true;
    const QString bed = depths(before->m_dTopDepth, before->m_dBaseDepth);
    // What Yes writes: a rock this change leaves as it was stays theirs.
    std::unique_ptr<CLithIntervalData> written;
    if (after) {
        written = std::make_unique<CLithIntervalData>();
        written->CopyFrom(after);
        for (size_t n = 0; n < written->m_Components.size() && n < stored.m_Components.size(); ++n)
            if (written->m_Components[n].m_cStatus == ' ') {
                written->m_Components[n].m_strMajorRockType = stored.m_Components[n].m_strMajorRockType;
                written->m_Components[n].m_strBeddingType = stored.m_Components[n].m_strBeddingType;
                written->m_Components[n].m_strRockModifier = stored.m_Components[n].m_strRockModifier;
                written->m_Components[n].m_RockColors = stored.m_Components[n].m_RockColors;
            }
    }
    const QString yours = written ? BedSummary(*written) : QStringLiteral("delete the bed");
    const QString question =
        QStringLiteral("Another user has changed the bed %1 since you read it.\n\n"
                       "Stored now:\t%2\nYour change:\t%3%4\n\n"
                       "Yes writes your change over theirs. No keeps theirs and reads the lithology again.")
            .arg(bed, BedSummary(stored), yours, BedChanges(stored, written.get(), QStringLiteral("Your change")));
    if (TaskModalMessageBox(nullptr, question, QStringLiteral("System Verification"),
                            kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) == kv::IdYes) {
        if (storedNow) {
            *storedNow = std::make_unique<CLithIntervalData>();
            (*storedNow)->CopyFrom(&stored);
        }
        return true;
    }
    m_bKeptTheirs = true;
    const QString text =
        QStringLiteral("Not saved: the bed %1 was changed by another user. The lithology is read again.").arg(bed);
    if (error)
        *error = text;
    m_strShownError = text; // answered already: not said again
    reloadHeld();
    refreshDocument();
    return false;
}

bool CLithIntervalBuffer::refuseBedStoredMeanwhile(const CLithIntervalData* after, QString* error) {
    if (!after || !db())
        return true;
    std::vector<QStringList> rows;
    try {
        rows = db()->selectTexts(
            QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL WHERE UWI = ? AND "
                           "LITH_LOG_ID = ? AND TOP_DEPTH < ? AND BASE_DEPTH > ? ORDER BY TOP_DEPTH"),
            {m_strUWI, m_strLithLogId, std::round(after->m_dBaseDepth * 100) / 100,
             std::round(after->m_dTopDepth * 100) / 100});
    } catch (const kv::DbError&) {
        return true; // the write meets the same error and reports it
    }
    for (const auto& r : rows) {
        if (r.size() < 2)
            continue;
        const double top = r[0].toDouble();
        const double base = r[1].toDouble();
        // Only a bed the last load would have read, had it been there, is new
        // since: one outside the window is the bed rules' to deal with.
        const bool inWindow = m_bAllLoaded || (top >= m_dLoadedTop - 0.005 && top <= m_dLoadedBase + 0.005) ||
                              (top < m_dLoadedTop && base > m_dLoadedTop);
        bool held = !inWindow; // an empty window (no row array) holds none
        for (int i = 0; i < GetCount() && !held; ++i)
            held = bedKey(GetAt(i)->m_dTopDepth, GetAt(i)->m_dBaseDepth) == bedKey(top, base);
        if (held)
            continue; // known here: the bed rules deal with it
        CLithIntervalData theirs;
        QString what;
        try {
            if (readStoredBed(top, base, &theirs))
                what = QStringLiteral(" (%1)").arg(BedSummary(theirs));
        } catch (const kv::DbError&) {
        }
        const QString text =
            QStringLiteral("A colleague has just entered the bed %1%2: it is shown now. Your bed %3 was not "
                           "saved; change it or enter it again.")
                .arg(depths(top, base), what, depths(after->m_dTopDepth, after->m_dBaseDepth));
        if (error)
            *error = text;
        kv::ui().messageBox(text, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconInformation);
        m_strShownError = text;
        reloadHeld();
        refreshDocument();
        return false;
    }
    return true;
}

void CLithIntervalBuffer::notePrintsAfterWrite(double lo, double hi, const CLithIntervalData* after) {
    // Beds the write may have touched are no longer known as read; the
    // written bed is read back as stored.
    for (auto it = m_readPrints.begin(); it != m_readPrints.end();) {
        const double top = double(it->first.first) / 100.0;
        const double base = double(it->first.second) / 100.0;
        if (top <= hi + 0.005 && base >= lo - 0.005)
            it = m_readPrints.erase(it);
        else
            ++it;
    }
    if (!after)
        return;
    CLithIntervalData stored;
    try {
        const auto key = bedKey(after->m_dTopDepth, after->m_dBaseDepth);
        if (readStoredBed(after->m_dTopDepth, after->m_dBaseDepth, &stored)) {
            m_readPrints[key] = FullBedPrint(stored);
            m_lastWritten = std::make_pair(key, QLatin1Char('=') + m_readPrints[key]);
            // The cache holds the bed as a read gives it (not the writer's
            // copy, whose texts may be spelt otherwise): a tool's copy taken
            // from it then compares equal with what is stored.
            for (int i = 0; i < GetCount(); ++i)
                if (CLithIntervalData* held = GetAt(i); held && bedKey(held->m_dTopDepth, held->m_dBaseDepth) == key) {
                    held->m_Components.clear(); // a copy adds its components to those held
                    held->CopyFrom(&stored);
                    held->SetStatus(' ');
                }
        }
    } catch (const kv::DbError&) {
    }
}

namespace {
bool meets(const CLithIntervalBuffer::BedKey& key, double lo, double hi) {
    return double(key.first) / 100.0 <= hi + 0.005 && double(key.second) / 100.0 >= lo - 0.005;
}
} // namespace

std::map<CLithIntervalBuffer::BedKey, QString> CLithIntervalBuffer::StoredBedPrints(double lo, double hi) {
    std::map<BedKey, QString> out;
    if (!db())
        return out;
    CLithIntervalBuffer stored(db());
    loadStored(stored, *this, lo, hi);
    for (int i = 0; i < stored.GetCount(); ++i)
        if (const CLithIntervalData* r = stored.GetAt(i))
            out[bedKey(r->m_dTopDepth, r->m_dBaseDepth)] = QLatin1Char('=') + FullBedPrint(*r);
    return out;
}

bool CLithIntervalBuffer::HoldsReadPrintsIn(double lo, double hi) const {
    for (const auto& [key, print] : m_readPrints)
        if (meets(key, lo, hi))
            return true;
    return false;
}

std::vector<CLithIntervalBuffer::BedKey>
CLithIntervalBuffer::ReadPrintsMatching(double lo, double hi, const std::map<BedKey, QString>& stored) const {
    std::vector<BedKey> out;
    for (const auto& [key, print] : m_readPrints) {
        if (!meets(key, lo, hi))
            continue;
        const auto now = stored.find(key);
        if (now != stored.end() && now->second.mid(1) == print)
            out.push_back(key);
    }
    return out;
}

void CLithIntervalBuffer::TakeReadPrints(const std::vector<BedKey>& keys, const std::map<BedKey, QString>& stored) {
    for (const BedKey& key : keys) {
        const auto now = stored.find(key);
        if (now == stored.end())
            m_readPrints.erase(key);
        else
            m_readPrints[key] = now->second.mid(1);
    }
}

void CLithIntervalBuffer::TakeStoredBeds(const std::vector<BedKey>& keys) {
    if (keys.empty() || !db())
        return;
    double lo = 1e18, hi = -1e18;
    for (const BedKey& key : keys) {
        lo = std::min(lo, double(key.first) / 100.0);
        hi = std::max(hi, double(key.second) / 100.0);
    }
    CLithIntervalBuffer stored(db());
    loadStored(stored, *this, lo, hi);
    for (int i = 0; i < stored.GetCount(); ++i) {
        const CLithIntervalData* r = stored.GetAt(i);
        const BedKey key = bedKey(r->m_dTopDepth, r->m_dBaseDepth);
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            continue;
        // The held row stays the same object: views and tools hold it by its depths.
        for (int k = 0; k < GetCount(); ++k)
            if (CLithIntervalData* held = GetAt(k); held && bedKey(held->m_dTopDepth, held->m_dBaseDepth) == key) {
                held->m_Components.clear(); // a copy adds its components to those held
                held->CopyFrom(r);
                held->SetStatus(' ');
            }
        m_readPrints[key] = FullBedPrint(*r);
    }
}
