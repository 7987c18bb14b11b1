/*
 * Draws the symbols of one lithology bed, either spread over a computed grid or at the positions
 * stored with the rows. SetBed chooses by display format. For the grid it collects entries with
 * percentages, resolves their symbols, turns percentages into counts, assigns cells and draws
 * them; each step reads the entries, cell size and grid the step before left in the members, so
 * the order is fixed. Stored positions skip the grid and go from inches and depth straight to
 * pixels. Both ways record where symbols were drawn in m_drawnAt, while contact rows are only
 * counted.
 */
#include "layers/lithology/symbol_placement.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "common/device_units.h"
#include "common/number_text.h"
#include "data/lith_interval_data.h"
#include "layers/lithology/contact_symbols.h"
#include "layers/lithology/lithology_rules.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"
#include "platform/profile.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace kv::lithology {

namespace {
// The default is handed over as text, so a missing key parses to it; text that is not a whole
// number falls back to it as well. Ranges are the caller's business.
int readLayoutValue(const char* key, int def) {
    bool ok = false;
    const int v = profile()
                      .readString(QStringLiteral("General"), QLatin1String(key), QString::number(def))
                      .trimmed()
                      .toInt(&ok);
    return ok ? v : def;
}
// Used by AddEntry alone, to keep a lower-ranked kind from being inserted ahead of a higher-ranked
// one. Every kind not named here shares rank 0.
int rankOf(const QString& kind) {
    if (kind == QLatin1String("thin bed"))
        return 100;
    if (kind == QLatin1String("cem"))
        return 99;
    if (kind == QLatin1String("mtx"))
        return 98;
    if (kind == QLatin1String("rkc"))
        return 97;
    return 0;
}
bool isMudCode(const QString& rock) {
    const QString r = rock.trimmed();
    for (const char* m : {"sh", "clyst", "cly"})
        if (r.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
// Reduces the bedding type of a thin bed to the category its symbol is looked up under: "laminae"
// and "veins" both become "stringers". A type not named here passes through unchanged.
QString stringerCategory(const QString& category) {
    if (category.compare(QLatin1String("concretions"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("nodules");
    for (const char* s : {"interbedded", "interlaminated", "laminae", "lenses", "veins", "partings"})
        if (category.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return QStringLiteral("stringers");
    return category;
}
// Clamps before the cast because converting a double outside the range of int is undefined.
// Fractions are cut, not rounded: 12.9 gives 12.
int truncPct(double v) {
    if (!std::isfinite(v))
        return 0;
    return int(std::trunc(std::clamp(v, -1e6, 1e6)));
}
// The grain and component rows of a bed: the categories users see as "components".
bool isGrainCategory(const QString& category) {
    const QString c = category.toLower();
    return c == QLatin1String("grain") || c == QLatin1String("accessory") ||
           c == QLatin1String("texture") || c == QLatin1String("fossil");
}
// Indexes into m_CategoryTypes. kRkc below has the same value as kCem but indexes m_Subintervals2,
// so the two are not interchangeable.
constexpr int kCem = 2, kMtx = 3, kTbd = 4, kRest = 5;
constexpr int kRkc = 2; // the rock-component list of KV_LITH_CATEGORY_SUBINTERVAL_2

// The grain rows of a whole-bed component: its rock components ("rkc": the
// accessories, grains, fossils and textures the accessory builder places,
// stored in KV_LITH_CATEGORY_SUBINTERVAL_2), and the grain categories of its
// other symbol entries.
std::vector<const LithSubRow*> grainRows(const LithComponent& c) {
    // The pointers lead into the component's own vectors, so they hold only while those rows are
    // neither added to nor removed.
    std::vector<const LithSubRow*> rows;
    for (const LithSubRow& r : c.m_Subintervals2[kRkc])
        rows.push_back(&r);
    for (const LithSubRow& r : c.m_CategoryTypes[kRest])
        if (isGrainCategory(r.col("CATEGORY")))
            rows.push_back(&r);
    return rows;
}
// A row's percentage: PCT_DISTRIBUTION of a symbol entry, TOTAL_FROM of a rock component.
double rowPercent(const LithSubRow& r) {
    return r.m_kind == LithTable::Subinterval2 ? r.num("TOTAL_FROM") : r.num("PCT_DISTRIBUTION");
}
} // namespace

CSymbolPlacement::CSymbolPlacement() {
    m_nSpacingPct = std::clamp(readLayoutValue("Acc Spacing Pct", 50), 0, 100);
    m_nCellWidth = std::clamp(readLayoutValue("Acc Cell Width", 40), 20, 100);
    m_nCellHeight = readLayoutValue("Acc Cell Height", 20);
    // The cell height must lie between a third of the width and the full width, otherwise it
    // becomes a third. Width 40 with height 20 stays; with height 10, 3 * 10 is below 40 and the
    // height becomes 13.
    if (m_nCellHeight > m_nCellWidth || 3 * m_nCellHeight < m_nCellWidth)
        m_nCellHeight = m_nCellWidth / 3;
}

CSymbolPlacement::~CSymbolPlacement() = default;

// Format 2 fills the grid, formats 3 and 4 draw nothing, and the remaining formats use stored
// positions. The records of the previous bed are reset first, so they are empty even when nothing
// is drawn.
void CSymbolPlacement::SetBed(DC& dc, int displayFormat) {
    m_drawnAt.clear();
    m_nContactRows = 0;
    if (m_pDoc) {
        m_nDrawingMode = docx::SymbolDrawingMode(m_pDoc, dc.isPrinting());
        m_nColourMode = docx::ColorMode(m_pDoc);
    }
    if (displayFormat == 3 || displayFormat == 4 || !m_pBed)
        return;
    if (displayFormat == 2) {
        CollectEntries();
        ResolveSymbols(dc);
        if (m_arrEntries.empty())
            return;
        LayoutEntries(dc);
        // LayoutEntries clears the entries and builds no grid when the bed has no room for a cell,
        // so the list is tested again before the grid is read.
        if (!m_arrEntries.empty())
            DrawGrid(dc);
        return;
    }
    if (!m_pComponents)
        return;
    for (const LithComponent& c : *m_pComponents) {
        if (c.m_strBeddingType != QLatin1String("whole bed"))
            continue;
        auto drawRows = [&](const std::vector<LithSubRow>& rows, bool withCategory) {
            for (const LithSubRow& r : rows)
                for (const LithDisplayPoint& p : r.m_Points)
                    DrawAtDepth(dc, withCategory ? r.col("CATEGORY") : QString(), r.col("OBJ_TYPE"),
                                p.x, p.y);
        };
        drawRows(c.m_CategoryTypes[kCem], true);
        drawRows(c.m_CategoryTypes[kMtx], true);
        // These rows pass no category, so their symbol is looked up by name alone.
        drawRows(c.m_CategoryTypes[kTbd], false);
        for (const LithSubRow* r : grainRows(c))
            for (const LithDisplayPoint& p : r->m_Points)
                DrawAtDepth(dc, r->col("CATEGORY"), r->col("OBJ_TYPE"), p.x, p.y);
        // Contact rows share this list with the grain categories, but grainRows does not pick
        // "cnt", so no row is drawn by both loops.
        for (const LithSubRow& r : c.m_CategoryTypes[kRest])
            if (r.col("CATEGORY") == QLatin1String("cnt"))
                for (const LithDisplayPoint& p : r.m_Points)
                    DrawContactRow(dc, r.col("CATEGORY"), r.col("OBJ_TYPE"), p.x, p.y);
    }
}

// ---- collecting ----------------------------------------------------------------------

std::vector<QString> CSymbolPlacement::CollectShaleColors(const LithComponent& c,
                                                          const QString& code) {
    // Reduces colours to the few that have a meaning here: "sh" keeps "gy" and "blk", other codes
    // keep "gy", and the rest become "cold". Unless one colour row spans exactly the component's
    // depths, "gy" is added for the uncovered part. So "sh" with a red row over its upper half
    // gives "cold" and "gy", and without colour rows just "gy".
    std::vector<QString> colours;
    const bool shale = code.compare(QLatin1String("sh"), Qt::CaseInsensitive) == 0;
    bool whole = false;
    const double top = c.m_strTopDepth.GetValue(0), base = c.m_strBaseDepth.GetValue(0);
    for (const LithSubRow& row : c.m_RockColors) {
        QString colour = row.col("COLOR").toLower();
        if (shale ? (colour != QLatin1String("gy") && colour != QLatin1String("blk"))
                  : colour != QLatin1String("gy"))
            colour = QStringLiteral("cold");
        if (std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
        if (row.subTop() == top && row.subBase() == base)
            whole = true;
    }
    if (!whole && std::find(colours.begin(), colours.end(), QStringLiteral("gy")) == colours.end())
        colours.push_back(QStringLiteral("gy"));
    return colours;
}

// An entry with the same category and name but another percentage is replaced by one holding their
// mean, rounded up: 10 and 15 give 13. The new entry then goes before the first one of equal or
// lower rank with a smaller percentage, or to the end. The order matters later: LayoutEntries cuts
// counts and drops entries from the back, and AssignCells places from the front.
void CSymbolPlacement::AddEntry(PlacementEntry e) {
    for (auto it = m_arrEntries.begin(); it != m_arrEntries.end(); ++it)
        if (it->m_strCategory == e.m_strCategory && it->m_strName == e.m_strName &&
            it->m_nPercent != e.m_nPercent) {
            e.m_nPercent = int(std::ceil((it->m_nPercent + e.m_nPercent) * 0.5));
            m_arrEntries.erase(it);
            break;
        }
    const int rank = rankOf(e.m_strKind);
    for (auto it = m_arrEntries.begin(); it != m_arrEntries.end(); ++it)
        if (rank >= rankOf(it->m_strKind) && e.m_nPercent > it->m_nPercent) {
            m_arrEntries.insert(it, std::move(e));
            return;
        }
    m_arrEntries.push_back(std::move(e));
}

// Thin beds come from the components that are not the whole bed, the other entries from the whole
// bed's own rows. Names and categories are built here exactly as ResolveSymbols needs them for the
// symbol key.
void CSymbolPlacement::CollectEntries() {
    ClearEntries();
    if (!m_pBed)
        return;
    if (m_pComponents)
        for (const LithComponent& c : *m_pComponents) {
            if (c.m_strBeddingType == QLatin1String("whole bed"))
                continue;
            std::vector<QString> names;
            if (!isMudCode(c.m_strMajorRockType)) {
                QString name = c.m_strMajorRockType;
                if (!c.m_strRockModifier.isEmpty())
                    name += QLatin1Char(' ') + c.m_strRockModifier;
                names.push_back(name);
                PlacementEntry e;
                e.m_strName = name;
                e.m_strKind = QStringLiteral("thin bed");
                e.m_strCategory = c.m_strBeddingType;
                e.m_nPercent = truncPct(c.m_strMajorRockTypePct.GetValue(0));
                AddEntry(e);
            } else {
                // A mud component gives one entry per reduced colour, and each carries the full
                // percentage of the component rather than a share of it.
                const double pct = std::max(0.0, c.m_strMajorRockTypePct.GetValue(0));
                for (const QString& colour : CollectShaleColors(c, c.m_strMajorRockType.trimmed())) {
                    PlacementEntry e;
                    e.m_strName = c.m_strMajorRockType + QLatin1Char(' ') + colour;
                    names.push_back(e.m_strName);
                    e.m_strKind = QStringLiteral("thin bed");
                    e.m_strCategory = c.m_strBeddingType;
                    e.m_nPercent = truncPct(pct);
                    AddEntry(e);
                }
            }
            // The category is changed only after AddEntry has run, because AddEntry compares it in
            // the form stored on the component. The name test limits the change to the entries
            // this component supplied or matches.
            for (PlacementEntry& e : m_arrEntries)
                if (e.m_strKind == QLatin1String("thin bed") &&
                    e.m_strCategory == c.m_strBeddingType &&
                    std::find(names.begin(), names.end(), e.m_strName) != names.end())
                    e.m_strCategory = stringerCategory(e.m_strCategory);
        }
    const LithComponent& bed = *m_pBed;
    for (int list : {kCem, kMtx})
        for (const LithSubRow& r : bed.m_CategoryTypes[list]) {
            PlacementEntry e;
            e.m_strName = r.col("OBJ_TYPE");
            e.m_strKind = e.m_strCategory = r.col("CATEGORY");
            e.m_nPercent = truncPct(r.num("PCT_DISTRIBUTION"));
            AddEntry(e);
        }
    const QString code = bed.m_strMajorRockType.trimmed();
    // Grains named "qtz" are left out of the grid for these two rock codes. The stored-position
    // branch of SetBed does not apply this exception.
    const bool sandOrSilt = code.compare(QLatin1String("ss"), Qt::CaseInsensitive) == 0 ||
                            code.compare(QLatin1String("sltst"), Qt::CaseInsensitive) == 0;
    for (const LithSubRow* r : grainRows(bed)) {
        const QString grain = r->col("OBJ_TYPE");
        if (sandOrSilt && grain.compare(QLatin1String("qtz"), Qt::CaseInsensitive) == 0)
            continue;
        PlacementEntry e;
        e.m_strName = grain;
        e.m_strKind = e.m_strCategory = r->col("CATEGORY");
        e.m_nPercent = truncPct(rowPercent(*r));
        AddEntry(e);
    }
}

// ---- layout -----------------------------------------------------------------------------

QSize CSymbolPlacement::GetCellSize(const DC& dc, int width, int height) const {
    // The cell has its full size at m_nMinRefScale and shrinks as the scale number grows: at twice
    // that scale, if m_nMaxRefScale allows it, a width of 40 becomes 20, which is 0.2 cm. The
    // result is at least one pixel because the layout divides by it.
    const int s = std::clamp(m_nScale, m_nMinRefScale, m_nMaxRefScale);
    const double w = std::ceil(double(width) * m_nMinRefScale / s);
    const double h = std::ceil(double(height) * m_nMinRefScale / s);
    // Tenths of a millimetre to device pixels.
    return QSize(std::max(1, std::abs(CentimetresToPixels(&dc, 'x', w / 100.0))),
                 std::max(1, std::abs(CentimetresToPixels(&dc, 'y', h / 100.0))));
}

int CSymbolPlacement::CountForPercent(int percent) const {
    // Rows must stay in ascending order of upTo, since the first one that reaches the percentage
    // wins. Above 80 the ratio stays at 4.
    static const struct {
        int upTo;
        double ratio;
    } table[] = {{3, 1.0 / 7},  {6, 1.0 / 6},  {9, 1.0 / 5},  {12, 1.0 / 4},
                 {20, 1.0 / 3}, {30, 2.0 / 3}, {40, 4.0 / 3}, {50, 6.0 / 3},
                 {60, 8.0 / 3}, {80, 10.0 / 3}};
    double ratio = 12.0 / 3;
    for (const auto& row : table)
        if (percent <= row.upTo) {
            ratio = row.ratio;
            break;
        }
    const double t = m_pBed ? m_pBed->m_strBaseDepth.GetValue(0) - m_pBed->m_strTopDepth.GetValue(0)
                            : 0.0;
    const double scale = m_nScale > 0 ? m_nScale : 240;
    // The count grows with bed thickness and falls as the scale number grows. At 25 percent the
    // ratio is 2/3, so a thickness of 3 gives 2 symbols at scale 240 and 1 at scale 480. Halves
    // round up, and even a very thin bed gets one symbol.
    const double v = (240.0 / scale) * ratio * t;
    if (!std::isfinite(v))
        return 1;
    const double whole = std::floor(v);
    const long long n = (long long)whole + (v - whole < 0.5 ? 0 : 1);
    return int(std::clamp<long long>(n, 1, 100000));
}

// Entries without a symbol in the dictionary are removed here, before counting, so they take no
// share of the cells. The index moves on only when an entry stays, because erasing brings the next
// one to the same place.
void CSymbolPlacement::ResolveSymbols(DC& dc) {
    cellPx_ = GetCellSize(dc, m_nCellWidth, m_nCellHeight);
    for (size_t i = 0; i < m_arrEntries.size();) {
        PlacementEntry& e = m_arrEntries[i];
        const QString key = SymbolKey(m_pDict, e.m_strName, e.m_strCategory);
        auto it = m_pDict ? m_pDict->m_symbols.find(key) : decltype(m_pDict->m_symbols.end()){};
        if (!m_pDict || it == m_pDict->m_symbols.end() || !it->second) {
            m_arrEntries.erase(m_arrEntries.begin() + long(i));
            continue;
        }
        // The entry, and later the grid cells, hold a plain pointer, so the dictionary must keep
        // the symbol until the grid has been drawn.
        e.m_pSymbol = it->second.get();
        e.m_pSymbol->Prepare(dc, m_nScale, m_nDrawingMode, m_nColourMode);
        const QSize s = e.m_pSymbol->GetDrawSize(dc);
        e.m_nWidth = s.width();
        e.m_nHeight = s.height();
        // Rounds up to whole cells: a symbol 45 pixels wide on cells of 20 takes 3 columns. A
        // symbol without size still takes one.
        e.m_nBlockCols = std::max(1, (e.m_nWidth + cellPx_.width() - 1) / cellPx_.width());
        e.m_nBlockRows = std::max(1, (e.m_nHeight + cellPx_.height() - 1) / cellPx_.height());
        ++i;
    }
}

void CSymbolPlacement::LayoutEntries(DC& dc) {
    if (m_arrEntries.empty())
        return;
    long long sum = 0;
    for (PlacementEntry& e : m_arrEntries) {
        e.m_nCount = CountForPercent(e.m_nPercent);
        sum += e.m_nCount;
    }
    if (sum <= 0)
        return;
    cellPx_ = GetCellSize(dc, m_nCellWidth, m_nCellHeight);
    const Rect bed = m_rcBed.normalized();
    // BuildGrid allocates kMaxColumns cells for each row, so the column count may not exceed that.
    m_nColumns = std::min(kMaxColumns, bed.width() / cellPx_.width());
    m_nRows = bed.height() / cellPx_.height();
    // The spacing percentage is the share of cells kept empty: 10 columns by 6 rows at 50 percent
    // leave room for 30 symbols. Each symbol counts as one here, whatever its block size.
    const long long target =
        (long long)((1.0 - m_nSpacingPct / 100.0) * double(m_nColumns) * double(m_nRows));
    if (target <= 0) {
        ClearEntries();
        return;
    }
    // Takes one symbol at a time from each entry, starting at the back, and never below one.
    // Counts 5 and 3 with a target of 6 become 4 and 2. If single symbols are still too many, the
    // next loop drops whole entries from the back.
    while (sum > target) {
        bool lowered = false;
        for (auto it = m_arrEntries.rbegin(); it != m_arrEntries.rend() && sum > target; ++it)
            if (it->m_nCount >= 2) {
                --it->m_nCount;
                --sum;
                lowered = true;
            }
        if (!lowered)
            break;
    }
    while (sum > target && !m_arrEntries.empty()) {
        sum -= m_arrEntries.back().m_nCount;
        m_arrEntries.pop_back();
    }
    BuildGrid(dc);
    if (sum > 0)
        AssignCells();
}

void CSymbolPlacement::BuildGrid(DC&) {
    m_pGrid.assign(size_t(std::max(0, m_nRows) * kMaxColumns), PlacementCell{});
    if (m_nRows <= 0 || m_nColumns <= 0)
        return;
    const Rect bed = m_rcBed.normalized();
    // Pixels left over are shared out as gaps: a bed 105 wide with 4 columns of 20 gets a gap of 6
    // after each column. The early return above keeps these divisions from dividing by zero.
    const int gapX = (bed.width() - m_nColumns * cellPx_.width()) / m_nColumns;
    const int gapY = (bed.height() - m_nRows * cellPx_.height()) / m_nRows;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < kMaxColumns; ++c) {
            PlacementCell& cl = cell(r, c);
            cl.x = bed.left + c * (cellPx_.width() + gapX);
            cl.y = bed.top + r * (cellPx_.height() + gapY);
        }
}

// Tests a block against one of five rules, from strict to loose. Rules 1 to 4 need the whole block
// inside the grid and free, and differ in the ring around it: 1 wants it all free, 2 wants free
// sides and no equal symbol at the corners, 3 wants free sides only, 4 only bars an equal symbol
// at the sides. Rule 5 needs just the first cell, so the block may run over neighbours or the
// edge.
bool CSymbolPlacement::placeFits(int r, int c, const PlacementEntry& e, int rule) {
    if (rule == 5)
        return cell(r, c).isFree();
    if (r + e.m_nBlockRows > m_nRows || c + e.m_nBlockCols > m_nColumns)
        return false;
    for (int i = r; i < r + e.m_nBlockRows; ++i)
        for (int j = c; j < c + e.m_nBlockCols; ++j)
            if (!cell(i, j).isFree())
                return false;
    const int r0 = r - 1, r1 = r + e.m_nBlockRows, c0 = c - 1, c1 = c + e.m_nBlockCols;
    for (int i = r0; i <= r1; ++i)
        for (int j = c0; j <= c1; ++j) {
            // Ring cells outside the grid do not count against the place, so blocks may touch the
            // bed's edges.
            if (i < 0 || j < 0 || i >= m_nRows || j >= m_nColumns)
                continue;
            const bool inBlock = i > r0 && i < r1 && j > c0 && j < c1;
            if (inBlock)
                continue;
            const bool corner = (i == r0 || i == r1) && (j == c0 || j == c1);
            const PlacementCell& k = cell(i, j);
            const bool holdsOwn = k.drawn == e.m_pSymbol || k.covered == e.m_pSymbol;
            switch (rule) {
            case 1:
                if (!k.isFree())
                    return false;
                break;
            case 2:
                if (corner ? holdsOwn : !k.isFree())
                    return false;
                break;
            case 3:
                if (!corner && !k.isFree())
                    return false;
                break;
            case 4:
                if (!corner && holdsOwn)
                    return false;
                break;
            default:
                break;
            }
        }
    return true;
}

bool CSymbolPlacement::findPlace(int startRow, int startCol, const PlacementEntry& e, int* row,
                                 int* col) {
    if (m_nRows <= 0 || m_nColumns <= 0)
        return false;
    // A rule is tried on every row before the next, looser one, so a well-spaced place far away
    // wins over a crowded one near the start. The scan wraps from the last row to the first; after
    // the starting row, each row begins at column 0.
    for (int rule = 1; rule <= 5; ++rule) {
        int r = startRow, c = startCol;
        for (int scanned = 0; scanned < m_nRows; ++scanned) {
            for (; c < m_nColumns; ++c)
                if (placeFits(r, c, e, rule)) {
                    *row = r;
                    *col = c;
                    return true;
                }
            c = 0;
            r = (r + 1) % m_nRows;
        }
    }
    return false;
}

void CSymbolPlacement::mark(int r, int c, const PlacementEntry& e) {
    // Clipped to the grid because rule 5 accepts blocks that reach past it. Only covered is
    // written for the block, so a neighbour that already draws a symbol still draws it.
    for (int i = r; i < std::min(m_nRows, r + e.m_nBlockRows); ++i)
        for (int j = c; j < std::min(m_nColumns, c + e.m_nBlockCols); ++j)
            cell(i, j).covered = e.m_pSymbol;
    cell(r, c).drawn = e.m_pSymbol;
    cell(r, c).covered = nullptr;
}

void CSymbolPlacement::AssignCells() {
    const int n = m_nRows * m_nColumns;
    if (n <= 0)
        return;
    int r = 0, c = 0;
    // Every entry gets its first symbol before any gets a second, so frequent symbols cannot crowd
    // out rare ones. With 60 cells and a count of 3 the start is cell 15, and the loop below
    // continues at 30 and 45.
    for (const PlacementEntry& e : m_arrEntries) {
        const int index = std::min(n / (e.m_nCount + 1), n - 1);
        if (findPlace(index / m_nColumns, index % m_nColumns, e, &r, &c))
            mark(r, c, e);
    }
    for (const PlacementEntry& e : m_arrEntries) {
        if (e.m_nCount <= 1)
            continue;
        const int step = n / (e.m_nCount + 1);
        int prevRow = -1, prevCol = -1;
        for (int k = 2; k <= e.m_nCount; ++k) {
            const int index = std::min(k * step, n - 1);
            int col = index % m_nColumns, row = index / m_nColumns;
            // Moves three columns or rows on when the last symbol landed in the same one, which
            // breaks up straight lines. With 60 cells in 10 columns and a count of 5, the starts
            // 20 and 30 both fall in column 0, so the second tries column 3 if the first was
            // placed at its start.
            if (col == prevCol)
                col = (col + 3) % m_nColumns;
            if (row == prevRow)
                row = (row + 3) % m_nRows;
            if (findPlace(row, col, e, &r, &c)) {
                mark(r, c, e);
                prevRow = r;
                prevCol = c;
            }
        }
    }
}

void CSymbolPlacement::DrawGrid(DC& dc) {
    const bool transparent = symbolDrawSettings().transparency;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c) {
            PlacementCell& cl = cell(r, c);
            // Cells that are merely covered by a neighbour's block have nothing of their own to
            // draw.
            if (!cl.drawn)
                continue;
            cl.drawn->DrawAtPoint(dc, cl.x, cl.y, m_nScale, transparent, m_nDrawingMode, 0);
            m_drawnAt.push_back(QPoint(cl.x, cl.y));
        }
}

// ---- positioned drawing ---------------------------------------------------------------------

bool CSymbolPlacement::toPoint(double inches, double depth, QPoint* out) {
    // Turns inches across the layer and a measured depth into a pixel point; the depth runs down
    // in vertical logs and sideways in horizontal ones. It fails without a document or, in
    // vertical logs, when the depth cannot be converted, and the callers then draw nothing.
    if (!m_pDoc)
        return false;
    const QString uwi = m_strUWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_strUWI;
    if (m_bVertical && !m_pDoc->IsDepthConvertible(uwi, depth))
        return false;
    const double view = docx::MdToViewDepth(m_pDoc, uwi, depth, 0);
    const int along = docx::DepthToPixel(m_pDoc, view, nullptr);
    if (m_bVertical)
        *out = QPoint(m_rcLayer.left + InchesToPixels(m_pDc, 'x', inches), along);
    else
        *out = QPoint(along, m_rcLayer.top + InchesToPixels(m_pDc, 'y', inches));
    return true;
}

void CSymbolPlacement::DrawAtDepth(DC& dc, const QString& category, const QString& name,
                                   double inches, double depth) {
    // toPoint converts inches with m_pDc, so it has to be set before that call.
    m_pDc = &dc;
    QPoint p;
    if (toPoint(inches, depth, &p))
        PlaceBedSymbols(dc, category, name, p.x(), p.y());
}

void CSymbolPlacement::PlaceBedSymbols(DC& dc, QString category, QString name, int x, int y) {
    if (category.compare(QLatin1String("tbd"), Qt::CaseInsensitive) == 0)
        category.clear();
    // The lookup text is the name followed by the category, unless the name already contains it:
    // "Pyrite" with "accessory" gives "pyrite accessory". The dictionary may map that text to
    // another key.
    QString text = name;
    if (!category.isEmpty() && !name.contains(QLatin1Char(' ') + category))
        text += QLatin1Char(' ') + category;
    const QString key = m_pDict ? m_pDict->m_symbolRefs.value(text.toLower(), text.toLower()).toLower()
                                : text.toLower();
    CSymbol* s = FindLibrarySymbol(m_pDict, m_strUWI, key);
    if (s) {
        s->DrawAtPoint(dc, x, y, m_nScale, symbolDrawSettings().transparency, m_nDrawingMode,
                       m_nColourMode);
    } else {
        // A symbol that is not found is shown as a question mark at its place and still recorded
        // in m_drawnAt.
        CSymbol question;
        question.SetTextProperties(m_nScale, QStringLiteral("?"), 240, 0, 0, false, 240, 240, ' ',
                                   false, false, QString(), QString(), QString());
        question.m_strText = QStringLiteral("?");
        question.DrawTextAt(dc, x, y);
    }
    m_drawnAt.push_back(QPoint(x, y));
}

void CSymbolPlacement::DrawContactRow(DC& dc, const QString&, QString contact, double inches,
                                      double depth) {
    m_pDc = &dc;
    QPoint p;
    if (!toPoint(inches, depth, &p))
        return;
    // Variants of a contact share one picture: a name containing "Burrowed" loads
    // "ibioturbated.wmf". The match is case-sensitive, and "Caliche" wins when both words occur.
    if (contact.contains(QLatin1String("Caliche")))
        contact = QStringLiteral("Caliche");
    else if (contact.contains(QLatin1String("Burrowed")))
        contact = QStringLiteral("Bioturbated");
    const QString file = (QStringLiteral("i") + contact + QStringLiteral(".wmf")).toLower();
    ContactSymbolStyle style;
    style.minScale = 240;
    CSymbol* s = m_contacts.Load(dc, file, style, m_nScale, m_nDrawingMode, m_nColourMode);
    if (!s)
        return;
    SymbolDocState& state = m_contacts.docState();
    state.scale = m_nScale;
    state.drawingMode = m_nDrawingMode;
    state.colourMode = m_nColourMode;
    // The symbol keeps a pointer to the state held by m_contacts, so the state is filled in before
    // TileStrip and must outlive the symbol's use of it.
    s->m_pDoc = &state;
    s->m_rcStrip = m_rcLayer;
    // The strip is tiled at the depth coordinate alone, so the stored inches do not shift it.
    s->TileStrip(dc, m_bVertical ? p.y() : p.x());
    ++m_nContactRows;
}

} // namespace kv::lithology
