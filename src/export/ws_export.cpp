/*
 * Writes one log as tab-separated text records, each led by a depth. Export opens the output, lets
 * WriteWellHeader find the log's well and set the UWI and depth range, then runs the writers of
 * the selected categories in a fixed order. The writers share a Context that caches table rows and
 * symbols for one export, and send their records through Line. Interval tracks give one record per
 * row, while sampled tracks walk down in half units and ask a Sweep which rows cover each depth. A
 * refusal from the progress sink or a failed write ends the run without a commit.
 */
#include "export/ws_export.h"

#include "annotations/db_dictionary.h"
#include "common/curve_sampling.h"
#include "common/export_file.h"
#include "common/grain_size.h"
#include "common/progress_sink.h"
#include "common/rtf_text.h"
#include "common/well_text.h"
#include "common/xy_binary.h"
#include "export/table_rows.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <cmath>
#include <map>
#include <memory>

using kv::exports::ExportResult;
using kv::exports::NumberOf;
using kv::exports::TableRows;

namespace {

const QString kFailedCaption = QStringLiteral("Export Failed");
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Three fixed decimals. The grain size track also compares limits as these texts, so both sides of
// that lookup must be made here.
QString F3(double v) { return kv::sqlFixed(v, 3); }
QString F0(double v) { return kv::sqlFixed(v, 0); }

// Tabs and line breaks would start a new field or record.
QString OneField(QString text) {
    // The pair goes first so that it leaves one blank; the loop alone would leave two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')
            c = u' ';
    return text;
}

// Anything unreadable, or a year without four digits, gives an empty text. Month and day are
// padded with a blank and not a zero: 2015-03-07T08:05:00 becomes " 3/ 7/2015 08:05:00".
QString DateText(const QString& iso) {
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    if (!dt.isValid() || dt.date().year() < 1000 || dt.date().year() > 9999)
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::asprintf("%2d/%2d/%d %02d:%02d:%02d", d.month(), d.day(), d.year(), t.hour(), t.minute(), t.second());
}

bool SameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The items of a comma list, empty ones left out.
QStringList CommaItems(const QString& list) {
    // Only empty items go and blanks are kept: "a,, b" gives "a" and " b".
    QStringList items = list.split(u',');
    items.removeAll(QString());
    return items;
}

// The rows of a table that cover a depth, for depths that only grow.
class Sweep {
public:
    // Both lists are indexed by row number and must be of equal length. The rows themselves stay
    // in place; m_order lists their numbers by rising top, so that at() can stop at the first row
    // that starts too deep.
    Sweep(std::vector<double> tops, std::vector<double> bases, bool topInclusive)
        : m_tops(std::move(tops)), m_bases(std::move(bases)), m_inclusive(topInclusive) {
        m_order.resize(m_tops.size());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = int(i);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            // A top that is not a number sorts to the end as 1e300. Compared directly, NaN would
            // break the strict order that std::stable_sort requires.
            const double ta = std::isnan(m_tops[std::size_t(a)]) ? 1e300 : m_tops[std::size_t(a)];
            const double tb = std::isnan(m_tops[std::size_t(b)]) ? 1e300 : m_tops[std::size_t(b)];
            return ta < tb;
        });
    }
    // Rows with top < d (<= d when inclusive) and base > d, in stored order.
    const std::vector<int>& at(double d) {
        // m_next only moves on, and a row dropped below does not come back, so a depth smaller
        // than the last one would miss rows. A new pass needs a new Sweep.
        while (m_next < m_order.size()) {
            const double t = m_tops[std::size_t(m_order[m_next])];
            // The negated test also stops at a NaN top. Such rows stand last, so no readable row
            // is cut off behind them.
            if (!(t < d || (m_inclusive && t == d)))
                break;
            const int row = m_order[m_next++];
            // Rows arrive by top but are put in by row number, which keeps the answer in stored
            // order.
            m_active.insert(std::lower_bound(m_active.begin(), m_active.end(), row), row);
        }
        // A row ends before its base: with rows 10 to 12 and 12 to 14 at depth 12, the first is
        // dropped here and the second is present only when tops are inclusive. A base that is NaN
        // fails the comparison too, so such a row is never returned.
        m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                      [&](int r) { return !(m_bases[std::size_t(r)] > d); }),
                       m_active.end());
        // This is the sweep's own list: the next call changes it, so callers use it up before they
        // ask again.
        return m_active;
    }

private:
    std::vector<double> m_tops, m_bases;
    bool m_inclusive;
    std::vector<int> m_order;
    // The rows of m_order before this index have been started already.
    std::size_t m_next = 0;
    // Rows started and not yet ended at the last depth asked, sorted by row number.
    std::vector<int> m_active;
};

// A text that is no number becomes NaN. Sweep never returns a row with a NaN top or base, so
// incomplete rows drop out without a check in the writers.
std::vector<double> Column(const TableRows& rows, const char* name) {
    std::vector<double> v(std::size_t(rows.size()));
    const int c = rows.column(name);
    for (int r = 0; r < rows.size(); ++r)
        v[std::size_t(r)] = NumberOf(rows.text(r, c), kNaN);
    return v;
}

// Of the covering rows, the first in the order `rank` gives.
int FirstByRank(const std::vector<int>& active, const std::vector<int>& rank) {
    // Stays -1 when no row covers the depth, which the callers test before they read a row.
    int best = -1;
    for (int r : active)
        if (best < 0 || rank[std::size_t(r)] < rank[std::size_t(best)])
            best = r;
    return best;
}

// Turns an order into positions: the order {2, 0, 1} gives the ranks {1, 2, 0}. FirstByRank can
// then compare two rows without a search. The order must hold each row number from 0 up exactly
// once.
std::vector<int> RankOf(const std::vector<int>& order) {
    std::vector<int> rank(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        rank[std::size_t(order[i])] = int(i);
    return rank;
}

// Texts sorted as a database sorts names, the same on every engine.
bool NameLess(const QString& a, const QString& b) {
    // Case only breaks a tie, so "ABC" always comes before "abc" and the result does not depend on
    // how the rows arrived.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

// ---- free helpers ----------------------------------------------------------------

QString LookupLithCode(const CLithCodeTable& table, const QString& text, bool byShortForm) {
    // The first match wins, so of two entries with the same name the later one is never found. An
    // unknown text gives an empty code, which a caller writes as an empty field unless it puts in
    // one of its own, as the oil show track does.
    for (const CLithCode& c : table)
        if ((byShortForm ? c.m_shortForm : c.m_name).compare(text, Qt::CaseInsensitive) == 0)
            return c.m_code;
    return {};
}

// The count comes first, then one code=name field per entry. Two entries named A and B from code
// 1200 give the fields 2, 1200=A and 1201=B.
QString CodeTableText(const CLithCodeTable& table) {
    QString s = QString::number(table.size());
    for (const CLithCode& c : table)
        s += u'\t' + c.m_code + u'=' + c.m_name;
    return s;
}

// The higher bands are named by their upper end and tested from the top down: 12.5 and 15 both
// give "15", 15.1 gives "18", and all above 21 gives "24". The order of the tests matters, since
// each limit is only a lower bound.
QString PorosityGradeCode(double x) {
    if (x > 21)
        return QStringLiteral("24");
    if (x > 18)
        return QStringLiteral("21");
    if (x > 15)
        return QStringLiteral("18");
    if (x > 12)
        return QStringLiteral("15");
    if (x > 9)
        return QStringLiteral("12");
    if (x > 6)
        return QStringLiteral("9");
    if (x > 4)
        return QStringLiteral("6");
    if (x == 4)
        return QStringLiteral("3");
    return QStringLiteral("0");
}

QString PorosityTypeCode(const QString& shortForm) {
    static const std::pair<const char*, const char*> kCodes[] = {
        {"rthy", "1000"},    {"fenst", "1001"},   {"frac", "1002"},    {"intxl", "1003"},  {"mld", "1004"},
        {"org", "1005"},     {"pp", "1006"},      {"vugy", "1007"},    {"intrfos", "1004"}, {"intpell", "1005"},
        {"intoolic", "1006"}, {"intgran", "1007"}, {"intfrag", "1008"}, {"brid", "1009"},   {"bdeye", "1010"},
    };
    // The whole short form has to match, in any case; no part of a longer text is searched.
    for (const auto& [sf, code] : kCodes)
        if (SameText(shortForm, sf))
            return QString::fromLatin1(code);
    // An unlisted short form falls back to the code of intxl, so the porosity type track has a
    // code for each item.
    return QStringLiteral("1003");
}

// Cuts a depth of zero or more down to the half unit at or above it in the well: 10.3 gives 10,
// while 10.5 and 10.9 give 10.5. Rounding alone would move 10.9 to 11, below the place it marks.
double HalfUnitSnap(double depth) {
    const double whole = std::round(depth);
    return whole > depth ? whole - 0.5 : whole;
}

// Blanks separate the depths and commas inside one are dropped: "1,234.5 1236" gives 1234.5 and
// 1236. A part that is no number repeats the depth before it, or gives 0 when it is the first.
std::vector<double> ParseDisplayDepths(const QString& text) {
    std::vector<double> out;
    double last = 0;
    for (QString part : text.split(u' ', Qt::SkipEmptyParts)) {
        part.remove(u',');
        last = NumberOf(part, last);
        // Rounding to three decimals keeps a value such as 100.4999999 from falling into the half
        // unit above the one it stands for.
        out.push_back(std::round(last * 1000.0) / 1000.0);
    }
    return out;
}

// ---- what the writers share -----------------------------------------------------------

struct CWsExport::Context {
    CDynaDatabase* db;
    // Empty until WriteWellHeader has found the well. Rows filters by it, so no writer may run
    // earlier.
    QString uwi;
    kv::exports::RowHook hook;
    // Rows gives out references to these tables. They stay good to the end of the export, because
    // entries are added but never removed.
    std::map<QString, std::unique_ptr<TableRows>> tables;
    // "refcategory|category|refshort" (lower case) -> SHORT_FORM of KV_SYMBOL_REFERENCE.
    std::unique_ptr<QHash<QString, QString>> symbolRefs;
    // Loaded by the first call of Symbols.
    std::unique_ptr<TableRows> symbols;

    // `extra` is SQL joined directly to the UWI filter, so it has to begin with " AND". The same
    // table with another `extra` is read and kept as a table of its own.
    const TableRows& Rows(const QString& table, const QString& extra = {}) {
        const QString key = table + u'|' + extra;
        auto it = tables.find(key);
        if (it == tables.end())
            it = tables.emplace(key, std::make_unique<TableRows>(db, table, kv::exports::UwiFilter(uwi) + extra, hook)).first;
        return *it->second;
    }

    // Finds the symbol short form for a reference, in any case, and gives an empty text when there
    // is none. The table is read whole on the first call, because the sampled tracks ask again at
    // each depth.
    QString SymbolRef(const QString& refCategory, const QString& category, const QString& refShort) {
        if (!symbolRefs) {
            symbolRefs = std::make_unique<QHash<QString, QString>>();
            TableRows refs(db, QStringLiteral("KV_SYMBOL_REFERENCE"), {}, hook);
            const int rc = refs.column("REF_CATEGORY"), c = refs.column("CATEGORY"), rs = refs.column("REF_SHORT_FORM"),
                      sf = refs.column("SHORT_FORM");
            for (int r = 0; r < refs.size(); ++r) {
                const QString key = (refs.text(r, rc) + u'|' + refs.text(r, c) + u'|' + refs.text(r, rs)).toLower();
                // The first stored row wins when a key occurs twice; insert alone would replace it
                // with the later one.
                if (!symbolRefs->contains(key))
                    symbolRefs->insert(key, refs.text(r, sf));
            }
        }
        return symbolRefs->value((refCategory + u'|' + category + u'|' + refShort).toLower());
    }

    // The symbols of the categories, sorted by SHORT_FORM.
    std::vector<int> Symbols(std::initializer_list<const char*> categories) {
        if (!symbols)
            symbols = std::make_unique<TableRows>(db, QStringLiteral("KV_SYMBOL"), QString(), hook);
        std::vector<int> rows;
        const int c = symbols->column("CATEGORY");
        for (int r = 0; r < symbols->size(); ++r)
            for (const char* cat : categories)
                if (SameText(symbols->text(r, c), cat)) {
                    rows.push_back(r);
                    // One matching category is enough; going on could list the row a second time.
                    break;
                }
        const int sf = symbols->column("SHORT_FORM");
        // SymbolTable numbers its codes along this order, so the order is made here and not left
        // to the database engine.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return NameLess(symbols->text(a, sf), symbols->text(b, sf)); });
        return rows;
    }

    // Numbers the symbols upwards from `firstCode` in sorted order, so the same symbols give the
    // same codes each time. With `withCategory` the name ends in the category, which keeps one
    // short form used under two categories apart as two entries.
    CLithCodeTable SymbolTable(std::initializer_list<const char*> categories, int firstCode, bool withCategory = false) {
        CLithCodeTable table;
        int code = firstCode;
        // This call has to come before `symbols` is used below, because it does the loading.
        const std::vector<int> rows = Symbols(categories);
        const int sf = symbols->column("SHORT_FORM");
        const int cat = symbols->column("CATEGORY");
        for (int r : rows) {
            CLithCode e;
            e.m_name = withCategory ? (symbols->text(r, sf) + u' ' + symbols->text(r, cat)).toUpper() : symbols->text(r, sf).toUpper();
            e.m_code = QString::number(code++);
            table.push_back(e);
        }
        return table;
    }
};

// The items of the rows of a lithology table shown in the half unit from d:
// each DISPLAY_Y depth with d <= depth < d + 0.5 gives the row's item once.
class DisplayItems {
public:
    // Keeps a reference to `rows`, which must therefore outlive this object; tables from
    // Context::Rows do. The display depths are parsed once here, as at() runs for each half unit.
    // Like the Sweep inside it, the object serves one downward pass.
    DisplayItems(const TableRows& rows, std::function<QString(int)> item)
        : m_rows(rows), m_item(std::move(item)),
          m_sweep(Column(rows, "TOP_DEPTH"), Column(rows, "BASE_DEPTH"), false) {
        const int c = rows.column("DISPLAY_Y");
        // One entry per row, empty ones too, so that the row numbers of the sweep can be used as
        // the index.
        for (int r = 0; r < rows.size(); ++r)
            m_depths.push_back(ParseDisplayDepths(rows.text(r, c).trimmed()));
    }
    QStringList at(double d) {
        QStringList out;
        // A display depth counts only while its row covers d. A row from 100 to 102 with the
        // display depths 101.2 and 101.7 gives its item at 101 and again at 101.5. An item that is
        // a comma list adds one entry per part.
        for (int r : m_sweep.at(d))
            for (double v : m_depths[std::size_t(r)])
                if (d <= v && v < d + 0.5)
                    out << CommaItems(m_item(r));
        return out;
    }

private:
    const TableRows& m_rows;
    std::function<QString(int)> m_item;
    Sweep m_sweep;
    std::vector<std::vector<double>> m_depths;
};

// ---- the export ---------------------------------------------------------------------

CWsExport::CWsExport(CDynaDatabase* db, QString logId, QString docUwi)
    : m_db(db), m_logId(std::move(logId)), m_docUwi(std::move(docUwi)) {}

// Each text must match a name in the writer table of Export, or the category can be picked and
// writes nothing. The order here is that of the list; the file follows the writer table.
QStringList CWsExport::CategoryNames() {
    return {QStringLiteral("Curve Data"),     QStringLiteral("Directional Surveys"), QStringLiteral("Porosity Type"),
            QStringLiteral("Porosity Grade"), QStringLiteral("Slides"),              QStringLiteral("Interpreted Lithology"),
            QStringLiteral("Minerals"),       QStringLiteral("Textures"),            QStringLiteral("Stringers"),
            QStringLiteral("Fossils"),        QStringLiteral("Grain Size"),          QStringLiteral("Rounding"),
            QStringLiteral("Sorting"),        QStringLiteral("Cores"),               QStringLiteral("DST"),
            QStringLiteral("Sidewall Cores"), QStringLiteral("Oil Shows"),           QStringLiteral("Text Layers"),
            QStringLiteral("MDT"),            QStringLiteral("Geological Descriptions")};
}

bool CWsExport::IsCategorySelected(const char* name) const {
    for (const QString& c : m_categories)
        if (SameText(c, name))
            return true;
    return false;
}

// Each record starts with seven blanks, the depth key and a tab. A failed write is not reported
// from here: Export asks the file after each track. m_file is set only while Export runs.
void CWsExport::Line(double key, const QString& record) {
    m_file->write(QStringLiteral("       ") + F3(key) + u'\t' + record + u'\n');
}

// A range of no length gives 0 in place of a division by zero. From 1000 to 1500 a current depth
// of 1250 gives 50, and a depth past the end is held at 100.
int CWsExport::ProgressPercent(double from, double to, double current) {
    if (to == from)
        return 0;
    const double p = (current - from) / (to - from) * 100.0;
    // Has to come before the conversion, since turning NaN or infinity into an int is undefined.
    if (!std::isfinite(p))
        return 0;
    return std::min(100, int(p));
}

// False tells a writer to return at once. The flag stays set, so Export can tell an early return
// from a finished track.
bool CWsExport::UpdateProgress(double from, double to, double current) {
    if (m_progress && !m_progress->progress(ProgressPercent(from, to, current) / 100.0, QString()))
        m_cancelled = true;
    return !m_cancelled;
}

namespace {
// Thrown to leave the writer loop of Export. It carries nothing, since m_cancelled and the file
// tell the reason afterwards.
struct Stop {};
} // namespace

ExportResult CWsExport::Export(const QString& path) {
    kv::ExportFile file(path);
    if (!file.open())
        return ExportResult::fail(ExportResult::Failed, kv::cannotOpenMessage(path) + u'\n' + file.error(), kFailedCaption);
    // Points to a local of this call and is set back to null on each way out below.
    m_file = &file;
    // The UWI is left empty here because the well is only known once the header has been written.
    Context ctx{m_db, QString(), m_rowHook, {}, {}, {}};
    m_ctx = &ctx;
    ExportResult result;
    // Runs before each selected track, so that no further query starts after a refusal or a failed
    // write. m_status also names the stage in the message for a database error.
    auto stage = [&](const char* text) {
        m_status = QString::fromLatin1(text);
        if (m_progress && !m_progress->progress(0, m_status))
            m_cancelled = true;
        if (m_cancelled || file.failed())
            throw Stop{};
    };
    try {
        // False is returned only after the result has been filled with the refusal.
        if (!WriteWellHeader(result)) {
            m_file = nullptr;
            return result;
        }
        ctx.uwi = m_uwi;
        using W = void (CWsExport::*)();
        // A null `write` marks the tracks that differ only in table and code and share
        // WriteRowTrack.
        struct Writer {
            const char* category;
            const char* status;
            W write;
        };
        // The order here is the order of the tracks in the file, however the categories were
        // picked.
        const Writer writers[] = {
            {"Curve Data", "Exporting Curves...", &CWsExport::WriteCurveTracks},
            {"Directional Surveys", "Exporting Surveys...", &CWsExport::WriteSurveyTracks},
            {"Porosity Grade", "Exporting Porosity Grades...", &CWsExport::WritePorosityGradeTrack},
            {"Porosity Type", "Exporting Porosity Types...", &CWsExport::WritePorosityTypeTrack},
            {"Slides", "Exporting Slides...", &CWsExport::WriteSlidesTrack},
            {"Interpreted Lithology", "Exporting Interpreted Lithology...", &CWsExport::WriteLithologyTrack},
            {"Fossils", "Exporting Fossils...", &CWsExport::WriteFossilTrack},
            {"Minerals", "Exporting Minerals...", &CWsExport::WriteMineralTrack},
            {"Textures", "Exporting Textures...", &CWsExport::WriteTextureTrack},
            {"Stringers", "Exporting Thinbeds...", &CWsExport::WriteStringerTrack},
            {"Rounding", "Exporting Rounding...", &CWsExport::WriteRoundingTrack},
            {"Sorting", "Exporting Sorting...", &CWsExport::WriteSortingTrack},
            {"Oil Shows", "Exporting Oil Shows...", &CWsExport::WriteOilShowTrack},
            {"Text Layers", "Exporting Annotations...", &CWsExport::WriteTextLayerTracks},
            {"Geological Descriptions", "Exporting Annotations...", &CWsExport::WriteGeoDescriptionTrack},
            {"Cores", "Exporting Well Cores...", nullptr},
            {"DST", "Exporting DS Tests...", nullptr},
            {"Sidewall Cores", "Exporting Sidewall Cores...", nullptr},
            {"MDT", "Exporting MDT...", nullptr},
            {"Grain Size", "Exporting Grain Sizes...", &CWsExport::WriteGrainSizeTrack},
        };
        // One number for each null writer of the table, in the same order; a further null entry
        // needs a further number here.
        const int rowTracks[] = {7000, 8000, 9000, 10000};
        int rowTrack = 0;
        for (const Writer& w : writers) {
            // The counter moves on before the selection is tested, so the numbers stay fixed: with
            // Cores not selected, DST still gets 8000 and not 7000.
            const int track = w.write ? 0 : rowTracks[rowTrack++];
            if (!IsCategorySelected(w.category))
                continue;
            stage(w.status);
            if (w.write)
                (this->*w.write)();
            else
                WriteRowTrack(track);
            // A writer stopped by the user just returns, so the state has to be looked at before
            // the next one starts.
            if (m_cancelled || file.failed())
                throw Stop{};
        }
    } catch (const kv::DbError& e) {
        m_file = nullptr;
        return ExportResult::fail(ExportResult::Failed,
                                  e.text() + QStringLiteral("\n\nThe export stopped at \"") + m_status + QStringLiteral("\"; ") + path +
                                      QStringLiteral(" was not written."),
                                  QStringLiteral("Database Error"));
    } catch (const Stop&) {
    }
    m_file = nullptr;
    if (m_cancelled)
        return ExportResult::fail(ExportResult::Cancelled, {}, {});
    if (file.failed() || !file.commit())
        return ExportResult::fail(ExportResult::Failed,
                                  QStringLiteral("File Error: ") + path + QStringLiteral(" could not be written (") + file.error() + u')',
                                  QStringLiteral("Export File Error"));
    // A success also goes through fail(), with the code Written, because that call sets the
    // message and caption.
    return ExportResult::fail(ExportResult::Written, path + QStringLiteral(" created."), QStringLiteral("Export File Created"));
}

// Goes from the log to its primary well and sets m_uwi, m_topDepth and m_totalDepth, the range the
// track writers work in. Both rows must be found before the first record is written, so a refusal
// leaves nothing half done.
bool CWsExport::WriteWellHeader(ExportResult& result) {
    m_status = QStringLiteral("Exporting Well Header...");
    TableRows project(m_db, QStringLiteral("KV_PROJECT"), QStringLiteral("ID = ") + kv::sqlQuote(m_logId), m_rowHook);
    if (project.empty()) {
        result = ExportResult::fail(ExportResult::Refused,
                                    QStringLiteral("Log ") + m_logId + QStringLiteral(" is not in the database; nothing was written."),
                                    kFailedCaption);
        return false;
    }
    const QString uwi = project.text(0, "PRIMARY_UWI");
    const QString filter = kv::exports::UwiFilter(uwi);
    TableRows well(m_db, QStringLiteral("KV_WELL"), filter, m_rowHook);
    if (well.empty()) {
        result = ExportResult::fail(ExportResult::Refused,
                                    QStringLiteral("Well ") + uwi + QStringLiteral(" of log ") + m_logId +
                                        QStringLiteral(" is not in the database; nothing was written."),
                                    kFailedCaption);
        return false;
    }
    double top = 0;
    {
        TableRows intervals(m_db, QStringLiteral("KV_LITH_INTERVAL"), filter, m_rowHook);
        // The logged interval starts at the shallowest lithology interval, or at 0 when the well
        // has none.
        const std::vector<int> order = intervals.orderBy("TOP_DEPTH");
        if (!order.empty())
            top = intervals.number(order.front(), "TOP_DEPTH", 0);
    }
    QString mud, worker, contractor;
    {
        TableRows muds(m_db, QStringLiteral("KV_MUD_TYPE"), filter, m_rowHook);
        // Here the order is turned round, so the front is the deepest row. The same goes for the
        // work schedule below, and a table without rows leaves its texts empty.
        const std::vector<int> order = muds.orderBy("TOP_DEPTH", true);
        if (!order.empty())
            mud = muds.text(order.front(), "NAME");
        TableRows work(m_db, QStringLiteral("KV_WORK_SCHEDULE"), filter, m_rowHook);
        const std::vector<int> w = work.orderBy("TOP_DEPTH", true);
        if (!w.empty()) {
            worker = work.text(w.front(), "WORKER");
            contractor = work.text(w.front(), "CONTRACTOR");
        }
    }
    m_uwi = well.text(0, "UWI");
    m_topDepth = top;
    m_totalDepth = well.number(0, "DRILL_TOTAL_DEPTH", 0);
    const QString today = QLocale::c().toString(m_today, QStringLiteral("dddd, MMMM dd, yyyy"));
    const QString unit = SameText(well.text(0, "STORAGE_UNITS").trimmed(), "Metric") ? QStringLiteral("M") : QStringLiteral("Ft");
    auto w = [&](const char* column) { return OneField(well.text(0, column)); };
    const QString header = QStringLiteral("HEADER_DATUM\tTEXT\t");
    // The header records have no depth of their own and all carry the total depth as their key.
    const double key = m_totalDepth;
    Line(key, QStringLiteral("SOURCE\tSTRIP.LOG\tVelmora 2015\t") + w("WELL_NAME") + u'\t' + today);
    Line(key, header + QStringLiteral("Well Name\t") + w("WELL_NAME") + QStringLiteral("  UWI:  ") + OneField(FormatUwiDisplay(m_uwi)));
    Line(key, header + QStringLiteral("Location\tSurface:  ") + w("SURFACE_LOCATION"));
    Line(key, header + QStringLiteral("License Number\t") + w("WELL_NO"));
    Line(key, header + QStringLiteral("Region\t") + w("ASSIGNED_FIELD"));
    Line(key, header + QStringLiteral("Spud Date\t") + DateText(well.text(0, "SPUD_DATE")));
    Line(key, header + QStringLiteral("Drilling Completed\t") + DateText(well.text(0, "FINAL_DRILL_DATE")));
    Line(key, header + QStringLiteral("Surface Coordinates\t") + w("SURFACE_NS") + QStringLiteral(" ,") + w("SURFACE_EW"));
    Line(key, header + QStringLiteral("Bottom Hole Coordinates\t") + w("BASE_NS") + QStringLiteral(" ,") + w("BASE_EW"));
    Line(key, header + QStringLiteral("Ground Elevation\t") + w("GROUND_ELEV"));
    Line(key, header + QStringLiteral("K.B. Elevation\t") + w("KB_ELEV"));
    Line(key, header + QStringLiteral("Logged Interval From\t") + F3(top));
    Line(key, header + QStringLiteral("Logged Interval To\t") + F3(m_totalDepth));
    Line(key, header + QStringLiteral("Total Depth\t") + w("STEEL_LINE_DEPTH"));
    Line(key, header + QStringLiteral("Formation\t") + w("ASSIGNED_FIELD"));
    Line(key, header + QStringLiteral("Type of Drilling Fluid\t") + OneField(mud));
    Line(key, header + QStringLiteral("Operator Company\t") + w("OPERATOR"));
    Line(key, header + QStringLiteral("Geologist Name\t") + OneField(worker));
    Line(key, header + QStringLiteral("Geologist Company\t") + OneField(contractor));
    Line(key, header + QStringLiteral("Comments\t") + w("WELL_STATUS"));
    Line(key, QStringLiteral("DEPTH_UNIT\t") + unit);
    Line(key, QStringLiteral("DEPTH_RANGE\t") + F3(top) + u'\t' + F3(m_totalDepth));
    Line(key, QStringLiteral("NULL_NUMBER\t\t-999.25"));
    return true;
}

// ---- curve, survey and text tracks ---------------------------------------------------------

void CWsExport::WriteCurveTracks() {
    // One track per curve with samples: the track record, its scales, then a value for each grid
    // depth.
    const TableRows& curves = m_ctx->Rows(QStringLiteral("KV_DIGITAL_CURVE"));
    const TableRows& scales = m_ctx->Rows(QStringLiteral("KV_DIGITAL_CURVE_SCALE"));
    const std::vector<int> scaleOrder = scales.orderBy("TOP_DEPTH");
    // The grid depends only on the well's range and the step, so one count serves all curves.
    const long long count = kv::GridCount(m_topDepth, m_totalDepth, m_curveStep);
    int n = 0;
    for (int r = 0; r < curves.size(); ++r) {
        CXYBinary samples;
        // The rows hold the binary column as base64 text, so it is decoded before the samples can
        // be read.
        samples.SetBytes(QByteArray::fromBase64(curves.text(r, "DIGITS").toLatin1()));
        // Skipped before n is counted on, which keeps the track numbers free of gaps.
        if (samples.GetCount() == 0)
            continue;
        const QString id = curves.text(r, "ID");
        // The running number is put behind the text and not added: the first curve gets 440100 and
        // the eleventh 4401010.
        const QString track = QStringLiteral("44010") + QString::number(n);
        Line(m_topDepth, QStringLiteral("CURVE_TRACK\t") + track + u'\t' + OneField(id) + u'\t' + OneField(curves.text(r, "UNITS")));
        // The scales of all curves were sorted once above, so picking out this curve's rows keeps
        // them in depth order.
        for (int s : scaleOrder)
            if (scales.text(s, "CURVE_ID").compare(id, Qt::CaseInsensitive) == 0)
                Line(m_topDepth, QStringLiteral("CURVE_SCALE\t") + track + u'\t' + scales.text(s, "TOP_DEPTH") + u'\t' +
                                     scales.text(s, "LEFT_SCALE") + u'\t' + scales.text(s, "RIGHT_SCALE"));
        CNumberText nullValue;
        nullValue.SetText(curves.text(r, "NULL_VALUE"));
        // Holds one value per grid depth for a single curve; the values of one curve are gone
        // before the next is sampled.
        const std::vector<double> values =
            kv::SampleCurveOnGrid(samples, m_topDepth, m_curveStep, count, kv::CurveNullValue(nullValue));
        for (long long k = 0; k < count; ++k) {
            const double d = kv::GridDepth(m_topDepth, m_curveStep, k);
            Line(d, QStringLiteral("CURVE_DATUM\t") + track + u'\t' + F3(d) + u'\t' + F3(values[std::size_t(k)]));
            // Asks at k = 0, 256, 512 and so on, since most rows are too short a step to be worth
            // a call.
            if ((k & 255) == 0 && !UpdateProgress(m_topDepth, m_totalDepth, d))
                return;
        }
        ++n;
    }
}

void CWsExport::WriteSurveyTracks() {
    const TableRows& surveys = m_ctx->Rows(QStringLiteral("KV_DIRECTIONAL_SURVEY"));
    const TableRows& points = m_ctx->Rows(QStringLiteral("KV_DIRECTIONAL_SURVEY_POINT"));
    const std::vector<int> order = points.orderBy("MEASURED_DEPTH");
    for (int s = 0; s < surveys.size(); ++s) {
        // Surveys marked as a prognosis get no track, and their points are left out with them.
        if (SameText(surveys.text(s, "PROGNOSIS"), "Y"))
            continue;
        const QString id = surveys.text(s, "ID");
        Line(m_topDepth, QStringLiteral("SURVEY_TRACK\t434600\t") + OneField(id) +
                             QStringLiteral(" 0\tDEPTH\t6\tInclination\tAzimuth\tNorthings\tEastings\tVert Sect\tDog Leg"));
        // The points were sorted once for all surveys, so each survey's share is already in order
        // of depth.
        std::vector<int> mine;
        for (int p : order)
            if (points.text(p, "DIR_SURVEY_ID").compare(id, Qt::CaseInsensitive) == 0)
                mine.push_back(p);
        // These two bounds serve only the progress figure. Without points the loop below does not
        // run, and the fixed values are not used.
        const double end = mine.empty() ? 5000 : points.number(mine.back(), "MEASURED_DEPTH");
        const double first = mine.empty() ? 0 : points.number(mine.front(), "MEASURED_DEPTH");
        for (int p : mine) {
            auto v = [&](const char* c) { return F3(points.number(p, c)); };
            const double md = points.number(p, "MEASURED_DEPTH");
            // The record is keyed by measured depth, while its first value field is the true
            // vertical TV_DEPTH.
            Line(md, QStringLiteral("SURVEY_DATUM\t434600\t") + v("TV_DEPTH") + u'\t' + v("MEASURED_DEPTH") + u'\t' +
                         v("DEVIATION_ANGLE") + u'\t' + v("DEVIATION_AZIMUTH") + u'\t' + v("DEVIATION_N") + u'\t' +
                         v("DEVIATION_E") + u'\t' + v("VERTICAL_SECTION") + u'\t' + v("DOG_LEG_SERVERITY"));
            if (!UpdateProgress(first, end, md))
                return;
        }
    }
}

void CWsExport::WriteTextLayerTracks() {
    const TableRows& notes = m_ctx->Rows(QStringLiteral("KV_RTF_ANNOTATION"));
    // Sorted by depth first and then by group with a stable sort, so the notes of a group stay in
    // order of depth.
    std::vector<int> order = notes.orderBy("TEXT_Y");
    const int g = notes.column("GROUP_ID");
    // Groups that differ only in case are one group.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return notes.text(a, g).compare(notes.text(b, g), Qt::CaseInsensitive) < 0; });
    QString group;
    // Says that a track record has to come before the next note. It starts as true for the first
    // group, and as `track` is raised before use, that group gets 5000.
    bool due = true;
    int track = 4999;
    int written = 0;
    for (int r : order) {
        // Counts the notes skipped below as well, so that the progress can reach its end.
        ++written;
        const double y = notes.number(r, "TEXT_Y");
        // Comes before the group is looked at, so a group with only negative depths gets no track
        // record.
        if (y < 0)
            continue;
        const QString id = notes.text(r, g);
        if (group.isEmpty()) {
            group = id;
        } else if (id.compare(group, Qt::CaseInsensitive) != 0) {
            group = id;
            due = true;
        }
        if (due) {
            ++track;
            Line(m_topDepth, QStringLiteral("TEXT_TRACK\t") + QString::number(track) + u'\t' + OneField(group) + QStringLiteral("\tDEPTH"));
            due = false;
        }
        // The snapped depth is used as key and as field, so that the two cannot differ.
        const double snapped = HalfUnitSnap(y);
        Line(snapped, QStringLiteral("TEXT_DATUM\t") + QString::number(track) + u'\t' + F3(snapped) + u'\t' +
                          OneField(kv::RtfToPlainText(notes.text(r, "TEXT_DESC"))));
        if (!UpdateProgress(0, notes.size(), written))
            return;
    }
}

void CWsExport::WriteGeoDescriptionTrack() {
    // Written before the rows are read, so the track is there even for a well without
    // descriptions.
    Line(m_topDepth, QStringLiteral("TEXT_TRACK\t6000\tGeo. Desc\tRANGE"));
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_GEOLOGY_DESC_TEXT"));
    int written = 0;
    for (int r : rows.orderBy("TOP_DEPTH")) {
        // Both ends are cut to half units: a row from 100.2 to 103.8 is written as 100.000 to
        // 103.500.
        const double start = HalfUnitSnap(rows.number(r, "TOP_DEPTH"));
        const double end = HalfUnitSnap(rows.number(r, "BASE_DEPTH"));
        Line(start, QStringLiteral("TEXT_DATUM\t6000\t") + F3(start) + u'\t' + F3(end) + u'\t' +
                        OneField(kv::RtfToPlainText(rows.text(r, "LONG_TEXT"))));
        if (!UpdateProgress(0, rows.size(), ++written))
            return;
    }
}

// ---- interval tracks -------------------------------------------------------------

void CWsExport::WriteLithologyTrack() {
    // The codes depend on the symbols in the database, so the list written in the track record
    // must be the same one the rows are looked up in.
    const CLithCodeTable table = m_ctx->SymbolTable({"rock"}, 1200);
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t4408\tLithology\tRANGE\t1\t") + CodeTableText(table));
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"));
    const std::vector<int> order = rows.orderBy("TOP_DEPTH");
    const double end = order.empty() ? 5000 : rows.number(order.back(), "BASE_DEPTH");
    const double first = order.empty() ? 0 : rows.number(order.front(), "TOP_DEPTH");
    for (int r : order) {
        // Symbols are named by rock type and modifier with a blank between, so the key is built
        // that way. The lookup ignores case, and a key without a symbol leaves the code field
        // empty.
        QString key = rows.text(r, "MAJOR_ROCK_TYPE");
        const QString modifier = rows.text(r, "ROCK_MODIFIER");
        if (!modifier.isEmpty())
            key += u' ' + modifier;
        const double start = HalfUnitSnap(rows.number(r, "TOP_DEPTH"));
        const double stop = HalfUnitSnap(rows.number(r, "BASE_DEPTH"));
        Line(start, QStringLiteral("CHOICE_DATUM\t4408\t") + F3(start) + u'\t' + F3(stop) + u'\t' + LookupLithCode(table, key));
        if (!UpdateProgress(first, end, rows.number(r, "BASE_DEPTH")))
            return;
    }
}

void CWsExport::WriteSlidesTrack() {
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t10021\tSlides\tRANGE\t1\t2\t0=off\t1=on"));
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_GENERIC_CATEGORY"), QStringLiteral(" AND FILL_ID = 'S   []'"));
    const std::vector<int> order = rows.orderBy("TOP_DEPTH");
    const double end = order.empty() ? 5000 : rows.number(order.back(), "BASE_DEPTH");
    // The end of the last record, used to fill the gaps. With a top of 90 and rows from 100 to 110
    // and 120 to 130, the records are 90 to 100 with code 1, 100 to 110 with 0, 110 to 120 with 1
    // and 120 to 130 with 0. Nothing follows the last row.
    double prev = m_topDepth;
    for (int r : order) {
        const double start = HalfUnitSnap(rows.number(r, "TOP_DEPTH"));
        const double stop = HalfUnitSnap(rows.number(r, "BASE_DEPTH"));
        // Rows that touch leave no gap and so no record of no length between them.
        if (start > prev)
            Line(prev, QStringLiteral("CHOICE_DATUM\t10021\t") + F3(prev) + u'\t' + F3(start) + QStringLiteral("\t1"));
        Line(start, QStringLiteral("CHOICE_DATUM\t10021\t") + F3(start) + u'\t' + F3(stop) + QStringLiteral("\t0"));
        prev = stop;
        if (!UpdateProgress(m_topDepth, end, rows.number(r, "BASE_DEPTH")))
            return;
    }
}

// One body for four tracks; the entries of `kinds` hold all that differs. The code in an entry
// must be one that its own track record lists.
void CWsExport::WriteRowTrack(int track) {
    struct Kind {
        int track;
        const char* table;
        const char* sort;
        const char* head;
        const char* code;
        // Adds the snapped BASE_DEPTH as a second depth. It has to agree with the head, which says
        // RANGE or DEPTH.
        bool range;
    };
    static const Kind kinds[] = {
        {7000, "KV_WELL_CORE", "TOP_DEPTH", "CHOICE_TRACK\t7000\tCores\tRANGE\t1\t2\t2800=NONE\t2801=CORE", "2801", true},
        {8000, "KV_WELL_FORMATION_TEST", "TOP_DEPTH", "CHOICE_TRACK\t8000\tDST\tRANGE\t1\t2\t2800=NONE\t2802=DST", "2802", true},
        {9000, "KV_SIDEWALL_CORE", "MEASURED_DEPTH", "CHOICE_TRACK\t9000\tSidewall Cores\tDEPTH\t1\t2\t2800=NONE\t2803=SIDEWALL",
         "2803", false},
        // The well's MDT points, as depths.
        {10000, "KV_MDT", "MEASURED_DEPTH", "CHOICE_TRACK\t10000\tMDT\tDEPTH\t1\t2\t2800=NONE\t2804=MDT", "2804", false},
    };
    // `track` must be one of the four numbers above, which the rowTracks list of Export sees to.
    const Kind* k = nullptr;
    for (const Kind& e : kinds)
        if (e.track == track)
            k = &e;
    Line(m_topDepth, QString::fromLatin1(k->head));
    const TableRows& rows = m_ctx->Rows(QString::fromLatin1(k->table));
    int written = 0;
    for (int r : rows.orderBy(k->sort)) {
        // The sort column is also the depth column, as the point tables have MEASURED_DEPTH in
        // place of TOP_DEPTH.
        const double start = HalfUnitSnap(rows.number(r, k->sort));
        QString record = QStringLiteral("CHOICE_DATUM\t") + QString::number(track) + u'\t' + F3(start) + u'\t';
        if (k->range)
            record += F3(HalfUnitSnap(rows.number(r, "BASE_DEPTH"))) + u'\t';
        Line(start, record + QString::fromLatin1(k->code));
        if (!UpdateProgress(0, rows.size(), ++written))
            return;
    }
}

// ---- sampled tracks -------------------------------------------------------------------

namespace {
// Half-unit sampling from the truncated top to the end depth; the first is always taken.
template <class F>
bool SampleHalfUnits(double top, double end, F&& each) {
    // From 100.7 to 102 the depths are 100, 100.5, 101, 101.5 and 102. Halves are exact in binary,
    // so adding them up does not drift, and tests such as fmod(d, 1.0) > 0 in the callers can be
    // trusted to part whole from half depths.
    double d = std::trunc(top);
    for (;;) {
        // The callbacks hand back the answer of UpdateProgress, so false means that the user
        // stopped the export.
        if (!each(d))
            return false;
        // Tested before the step, so no callback gets a depth below the end, apart from a first
        // one that already lies there.
        if (d + 0.5 > end)
            return true;
        d += 0.5;
    }
}
} // namespace

void CWsExport::WritePorosityGradeTrack() {
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t4407\tPorosity\tRange\t1\t9\t24=24%\t21=21%\t18=18%\t15=15%\t12=12%\t9=9%\t6=6%\t4=3%\t0=0%"));
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_1"), QStringLiteral(" AND CATEGORY = 'por'"));
    const std::vector<int> order = rows.orderBy("SUB_TOP_DEPTH", true);
    // Without rows the walk still goes to the fixed depth but finds nothing, so the track record
    // stands alone. The other sampled tracks do the same.
    const double end = order.empty() ? 5000 : rows.number(order.front(), "SUB_TOP_DEPTH");
    // The order is reversed, so where rows overlap the one with the deeper top wins.
    const std::vector<int> rank = RankOf(order);
    Sweep sweep(Column(rows, "SUB_TOP_DEPTH"), Column(rows, "SUB_BASE_DEPTH"), false);
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        const int r = FirstByRank(sweep.at(d), rank);
        // The record covers the half unit that ends at d: the sample at 101 gives 100.500 to
        // 101.000. This goes with the exclusive tops of the sweep, where a row from 100 is first
        // found at 100.5.
        if (r >= 0)
            Line(d - 0.5, QStringLiteral("CHOICE_DATUM\t4407\t") + F3(d - 0.5) + u'\t' + F3(d) + u'\t' +
                              PorosityGradeCode(rows.number(r, "TOTAL_FROM")));
        return UpdateProgress(m_topDepth, end, d);
    });
}

void CWsExport::WritePorosityTypeTrack() {
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t4406\tPorosity Type\tDEPTH\t1\t8\t1000=EARTHY\t1001=FENEST\t1002=FRACTURE\t"
                                    "1003=INTER\t1004=MOLDIC\t1005=ORGANIC\t1006=PINPOINT\t1007=VUGGY\t1004=INTERFOS\t"
                                    "1005=INTERPEL\t1006=INTEROOL\t1007=INTERGRAN\t1008=INTERFRAG\t1009=BRIDGE\t1010=BDEYE"));
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_TYPE"), QStringLiteral(" AND CATEGORY = 'por'"));
    const std::vector<int> order = rows.orderBy("TOP_DEPTH", true);
    const double end = order.empty() ? 5000 : rows.number(order.front(), "BASE_DEPTH");
    // The items are turned into codes on the way in, so at() returns codes and not short forms.
    DisplayItems items(rows, [&](int r) { return PorosityTypeCode(rows.text(r, "OBJ_TYPE")); });
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        const QStringList codes = items.at(d);
        // All codes shown at one depth share a record, as in "1000,1002", where the fossil and
        // texture tracks write a record for each item.
        if (!codes.isEmpty())
            Line(d, QStringLiteral("CHOICE_DATUM\t4406\t") + F3(d) + u'\t' + codes.join(u','));
        return UpdateProgress(m_topDepth, end, d);
    });
}

void CWsExport::WriteRockComponentTrack(int track, const char* category, const char* status, const char* symbolCategory) {
    (void)category;
    (void)status;
    // The track record and the rows use this same table. Its codes start at 2000 for both tracks,
    // so a code has a meaning only together with its track number.
    const CLithCodeTable table = m_ctx->SymbolTable({symbolCategory}, 2000);
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t") + QString::number(track) + u'\t' +
                         (track == 4414 ? QStringLiteral("Fossil") : QStringLiteral("Texture")) + QStringLiteral("\tDEPTH\t1\t") +
                         CodeTableText(table));
    // Both tracks read the same rows, which Context::Rows keeps after the first of them has run.
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_2"), QStringLiteral(" AND CATEGORY = 'rkc'"));
    const std::vector<int> order = rows.orderBy("TOP_DEPTH", true);
    const double end = order.empty() ? 5000 : rows.number(order.front(), "BASE_DEPTH");
    DisplayItems items(rows, [&](int r) { return rows.text(r, "OBJ_TYPE"); });
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        for (const QString& t : items.at(d)) {
            // Two steps lead to the code: the item gives a symbol short form, and that gives the
            // code. An item without a reference in this symbol category is skipped, which is what
            // parts fossils from textures.
            const QString s = m_ctx->SymbolRef(QStringLiteral("rkc"), QString::fromLatin1(symbolCategory), t);
            if (!s.isEmpty())
                Line(d, QStringLiteral("CHOICE_DATUM\t") + QString::number(track) + u'\t' + F3(d) + u'\t' + LookupLithCode(table, s));
        }
        return UpdateProgress(m_topDepth, end, d);
    });
}

// The last argument picks the symbols and their references; the track number also picks the title.
void CWsExport::WriteFossilTrack() { WriteRockComponentTrack(4414, "Fossils", "Exporting Fossils...", "fossil"); }

void CWsExport::WriteTextureTrack() { WriteRockComponentTrack(4413, "Textures", "Exporting Textures...", "texture"); }

void CWsExport::WriteMineralTrack() {
    CLithCodeTable table;
    // One numbering runs through all six categories and the contact names. The codes SymbolTable
    // gives are thrown away, as each call would start again at the same number.
    int code = 1600;
    for (const char* c : {"accessory", "cem", "fossil", "grain", "mtx", "cnt"})
        for (const CLithCode& e : m_ctx->SymbolTable({c}, 0)) {
            table.push_back({e.m_name, QString::number(code++), {}, 0});
        }
    CDBDictionary dictionary;
    dictionary.LoadSystemOptions(QString());
    // These names follow the symbols with the next free codes. A name that is also a symbol keeps
    // the symbol's code, since the lookup takes the first match.
    for (const QString& name : dictionary.m_beddingContacts)
        table.push_back({name.toUpper(), QString::number(code++), {}, 0});
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t4411\tMineral\tDEPTH\t1\t") + CodeTableText(table));
    const TableRows& rkc = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_2"), QStringLiteral(" AND CATEGORY = 'rkc'"));
    const std::vector<int> order = rkc.orderBy("TOP_DEPTH", true);
    double end = order.empty() ? 5000 : rkc.number(order.front(), "BASE_DEPTH");
    const TableRows& types = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_TYPE"),
                                         QStringLiteral(" AND (CATEGORY = 'cem' OR CATEGORY = 'mtx' OR CATEGORY = 'cnt')"));
    if (!types.empty())
        end = std::max(end, types.number(0, "BASE_DEPTH"));
    // The rkc items need a reference lookup, while the items of the three type categories below
    // are looked up by their own text, so they are kept apart.
    DisplayItems components(rkc, [&](int r) { return rkc.text(r, "OBJ_TYPE"); });
    const char* typeCategories[] = {"cnt", "cem", "mtx"};
    std::vector<std::unique_ptr<DisplayItems>> typeItems;
    for (const char* c : typeCategories) {
        // A query per category fixes the order of the records at each depth: cnt, then cem, then
        // mtx.
        const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_TYPE"), QStringLiteral(" AND CATEGORY = ") + kv::sqlQuote(QString::fromLatin1(c)));
        // The function is called long after this turn of the loop. It refers to the cached table,
        // which lives until the export ends.
        typeItems.push_back(std::make_unique<DisplayItems>(rows, [&rows](int r) { return rows.text(r, "OBJ_TYPE"); }));
    }
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        for (const QString& t : components.at(d))
            for (const char* c : {"accessory", "cem", "fossil", "grain", "mtx", "cnt"}) {
                const QString s = m_ctx->SymbolRef(QStringLiteral("rkc"), QString::fromLatin1(c), t);
                if (!s.isEmpty()) {
                    Line(d, QStringLiteral("CHOICE_DATUM\t4411\t") + F3(d) + u'\t' + LookupLithCode(table, s));
                    // The first category that knows the item wins, so an item gives one record and
                    // not one per category.
                    break;
                }
            }
        // Written even when the name has no code; the last field is then empty.
        for (auto& items : typeItems)
            for (const QString& t : items->at(d))
                Line(d, QStringLiteral("CHOICE_DATUM\t4411\t") + F3(d) + u'\t' + LookupLithCode(table, t));
        return UpdateProgress(m_topDepth, end, d);
    });
}

void CWsExport::WriteStringerTrack() {
    // The category is part of each name, so the keys built below must have the form short form,
    // blank, kind.
    const CLithCodeTable table = m_ctx->SymbolTable({"breccia", "clasts", "nodules", "pebbles", "stringers"}, 1800, true);
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t4412\tStringers\tDEPTH\t1\t") + CodeTableText(table));
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_TYPE"), QStringLiteral(" AND CATEGORY = 'tbd'"));
    const std::vector<int> order = rows.orderBy("TOP_DEPTH", true);
    const double end = order.empty() ? 5000 : rows.number(order.front(), "BASE_DEPTH");
    DisplayItems items(rows, [&](int r) { return rows.text(r, "OBJ_TYPE"); });
    static const char* const kKinds[] = {"breccia", "clasts", "nodules", "pebbles", "stringers"};
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        // A copy, because the text is cut below.
        for (QString t : items.at(d)) {
            QString kind;
            const QString lower = t.toLower();
            for (const char* k : kKinds) {
                // Looks for a blank followed by a kind: "ss stringers" is split into "ss" and
                // "stringers". When no kind is found, the text stays whole and `kind` empty. The
                // first kind in list order wins, not the first in the text.
                const qsizetype at = lower.indexOf(u' ' + QString::fromLatin1(k));
                if (at >= 0) {
                    kind = QString::fromLatin1(k);
                    t = t.left(at);
                    break;
                }
            }
            QString key;
            // The reference is tried under all five kinds in turn, but the key ends in the kind
            // read from the item itself.
            for (const char* k : kKinds) {
                const QString s = m_ctx->SymbolRef(QString::fromLatin1(k), QString::fromLatin1(k), t);
                if (!s.isEmpty()) {
                    key = s + u' ' + kind;
                    break;
                }
            }
            // Without a reference the item's own text stands in for the short form and may still
            // match a symbol name.
            if (key.isEmpty())
                key = t + u' ' + kind;
            Line(d, QStringLiteral("CHOICE_DATUM\t4412\t") + F3(d) + u'\t' + LookupLithCode(table, key));
        }
        return UpdateProgress(m_topDepth, end, d);
    });
}

// Serves rounding and sorting, whose codes are a fixed list and not taken from the symbols. One
// row is chosen per depth, so a depth gets at most one record.
void CWsExport::WriteSubIntervalTypeTrack(int track, const char* category, const char* status, const char* rowCategory) {
    (void)category;
    (void)status;
    CLithCodeTable table;
    QString head;
    if (track == 4416) {
        head = QStringLiteral("CHOICE_TRACK\t4416\tRounding\tDEPTH\t1\t6\t2600=ROUNDED\t2601=SUBRND\t2602=SUBANG4\t2603=ANGULAR\t"
                              "2604=VERY ANGULAR\t2605=WELL ROUNDED");
        // The codes follow the order of the names, which has to match the head above: rdd is 2600
        // and w rdd is 2605. A name put in the middle would shift all codes after it.
        int code = 2600;
        for (const char* n : {"rdd", "sbrdd", "sbang", "ang", "v ang", "w rdd"})
            table.push_back({QString::fromLatin1(n).toUpper(), QString::number(code++), {}, 0});
    } else {
        head = QStringLiteral("CHOICE_TRACK\t4415\tSorting\tDEPTH\t1\t6\t2400=WELL\t2401=MODERATE\t2402=POOR\t2403=MODERATELY WELL\t"
                              "2404=VERY POOR");
        // As above, w is 2400 and v p is 2404, in the order of the head.
        int code = 2400;
        for (const char* n : {"w", "mod", "p", "modly w", "v p"})
            table.push_back({QString::fromLatin1(n).toUpper(), QString::number(code++), {}, 0});
    }
    Line(m_topDepth, head);
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_2"),
                                        QStringLiteral(" AND CATEGORY = ") + kv::sqlQuote(QString::fromLatin1(rowCategory)));
    const std::vector<int> bySubTop = rows.orderBy("SUB_TOP_DEPTH", true);
    const double end = bySubTop.empty() ? 5000 : rows.number(bySubTop.front(), "BASE_DEPTH");
    // A second order beside the one for the end: overlapping rows are decided by the top of their
    // whole interval, the deeper one first, and not by the top of the part.
    const std::vector<int> rank = RankOf(rows.orderBy("TOP_DEPTH", true));
    Sweep sweep(Column(rows, "SUB_TOP_DEPTH"), Column(rows, "SUB_BASE_DEPTH"), false);
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        const int r = FirstByRank(sweep.at(d), rank);
        if (r >= 0) {
            // True when the part fills its whole interval; the depths are compared as texts, so
            // both must be stored alike. Such a row with two types alternates between them. With
            // rdd and ang from 100 to 102, depth 100.5 gives ang (2603), 101 gives rdd (2600) and
            // 101.5 gives ang again.
            const bool whole = rows.text(r, "TOP_DEPTH") == rows.text(r, "SUB_TOP_DEPTH") &&
                               rows.text(r, "BASE_DEPTH") == rows.text(r, "SUB_BASE_DEPTH");
            const QString from = rows.text(r, "OBJ_TYPE");
            const QString to = rows.text(r, "OBJ_TYPE_TO");
            const QString t = whole && !from.isEmpty() && !to.isEmpty() && std::fmod(d, 1.0) > 0 ? to : from;
            // No type means no record, while a type missing from the table is written with an
            // empty code.
            if (!t.isEmpty())
                Line(d, QStringLiteral("CHOICE_DATUM\t") + QString::number(track) + u'\t' + F3(d) + u'\t' + LookupLithCode(table, t));
        }
        return UpdateProgress(m_topDepth, end, d);
    });
}

void CWsExport::WriteRoundingTrack() { WriteSubIntervalTypeTrack(4416, "Rounding", "Exporting Rounding...", "rnd"); }

void CWsExport::WriteSortingTrack() { WriteSubIntervalTypeTrack(4415, "Sorting", "Exporting Sorting...", "srt"); }

void CWsExport::WriteOilShowTrack() {
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t4417\tOil Shows\tDEPTH\t1\t7\t2200=FLUOR\t2201=100%\t2202=QUES\t2203=DEAD\t2204=75%\t"
                                    "2205=50%\t2206=25%"));
    // Codes count up from 2200 in the order of the names, which must stay that of the track record
    // above: fluor is 2200, qos 2202 and 25% is 2206.
    CLithCodeTable table;
    int code = 2200;
    for (const char* n : {"fluor", "100%", "qos", "dos", "75%", "50%", "25%"})
        table.push_back({QString::fromLatin1(n).toUpper(), QString::number(code++), {}, 0});
    const TableRows& rows = m_ctx->Rows(QStringLiteral("KV_LITH_OIL_SHOW"));
    const std::vector<int> order = rows.orderBy("TOP_DEPTH", true);
    const double end = order.empty() ? 5000 : rows.number(order.front(), "BASE_DEPTH");
    // Of overlapping rows the one with the deeper TOP_DEPTH wins.
    const std::vector<int> rank = RankOf(order);
    Sweep sweep(Column(rows, "SUB_TOP_DEPTH"), Column(rows, "SUB_BASE_DEPTH"), false);
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        const int r = FirstByRank(sweep.at(d), rank);
        QString t;
        if (r >= 0) {
            const bool whole = rows.text(r, "TOP_DEPTH") == rows.text(r, "SUB_TOP_DEPTH") &&
                               rows.text(r, "BASE_DEPTH") == rows.text(r, "SUB_BASE_DEPTH");
            const QString stain = rows.text(r, "STAIN_TYPE");
            const QString hydrocarbon = rows.text(r, "HYDROCARBON_TYPE");
            // The same alternation as in the rounding track: the stain branch serves whole depths
            // and the hydrocarbon type the half ones, so both show up on one track.
            if (whole && !stain.isEmpty() && !hydrocarbon.isEmpty() && std::fmod(d, 1.0) > 0) {
                t = hydrocarbon;
            } else {
                // A live stain is known by its amount: a STAIN_FROM of 75 makes "75%" and so code
                // 2204. Any other stain than these two leaves the text empty and writes no record.
                if (SameText(stain, "live"))
                    t = rows.text(r, "STAIN_FROM") + u'%';
                if (SameText(stain, "fluorescence"))
                    t = QStringLiteral("fluor");
            }
        }
        if (!t.isEmpty()) {
            const QString c = LookupLithCode(table, t);
            // A text outside the table is written as 2203 and not with an empty code.
            Line(d, QStringLiteral("CHOICE_DATUM\t4417\t") + F3(d) + u'\t' + (c.isEmpty() ? QStringLiteral("2203") : c));
        }
        return UpdateProgress(m_topDepth, end, d);
    });
}

void CWsExport::WriteGrainSizeTrack() {
    CLithCodeTable table;
    {
        // The choice list belongs to no well, so it is read directly; Context::Rows would add a
        // UWI filter.
        TableRows choices(m_db, QStringLiteral("KV_CHOICE_LIST"), QStringLiteral("CATEGORY = 'gs canstrat'"), m_rowHook);
        int code = 1;
        for (int r : choices.orderBy("SEQ_NO")) {
            double lower = 0, upper = 0;
            const QString sf = choices.text(r, "SHORT_FORM");
            GrainSizeRangeFromName(sf.trimmed().toLower(), QStringLiteral("canstrat"), lower, upper);
            // The name of an entry is its upper limit as text, not its short form, because the
            // rows are matched by size below. Codes count from 1 in order of SEQ_NO.
            table.push_back({F3(upper), QString::number(code++), sf, int(choices.number(r, "SEQ_NO"))});
        }
    }
    Line(m_topDepth, QStringLiteral("CHOICE_TRACK\t4414\tGrain Size\tRANGE\t4\t") + CodeTableText(table));
    TableRows rows(m_db, QStringLiteral("KV_LITH_GRAIN_SIZE"), kv::exports::UwiFilter(m_docUwi), m_rowHook);
    const std::vector<int> order = rows.orderBy("SUB_TOP_DEPTH", true);
    const double end = order.empty() ? 5000 : rows.number(order.front(), "BASE_DEPTH");
    // Tops are inclusive here, unlike in the other sampled tracks. The record runs from d to d +
    // 0.5, so a row that starts at 100 has to be found at 100 already.
    Sweep sweep(Column(rows, "SUB_TOP_DEPTH"), Column(rows, "SUB_BASE_DEPTH"), true);
    SampleHalfUnits(m_topDepth, end, [&](double d) {
        QStringList codes;
        for (int r : sweep.at(d)) {
            // Set anew for each row, so a name that sets no range cannot carry over the limits of
            // the row before.
            double lower = 0, upper = 0;
            GrainSizeRangeFromName(rows.text(r, "SIZE_TO").trimmed().toLower(), rows.text(r, "SCALE_SOURCE").toLower(), lower, upper);
            // Both limits are looked up among the upper limits of the table, as three-decimal
            // texts. A limit that prints differently from all of them gives an empty field.
            codes << LookupLithCode(table, F3(lower)) + u'\t' + LookupLithCode(table, F3(upper));
        }
        // The rows that cover d share one record, with a lower and an upper code for each, in
        // stored order.
        if (!codes.isEmpty())
            Line(d, QStringLiteral("CHOICE_DATUM\t4414\t") + F3(d) + u'\t' + F3(d + 0.5) + u'\t' + codes.join(u'\t'));
        return UpdateProgress(m_topDepth, end, d);
    });
}
