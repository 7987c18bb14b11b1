/*
 * Draws the size-class profile of the lithology beds along depth and lets the user edit it through
 * a builder dialog. RefreshLayer binds the well's buffers; DrawLayer then loads the depth window,
 * cuts a bed's main component into pieces, draws them and frames the result. Mouse and menu
 * handlers turn pixels into class names and pass these to the open builder. The carbonate view
 * reuses this flow and replaces the rows, class names, setting keys and pixel scale through
 * virtual methods. The matrix flag splits rows and builders into two sets, and drawing keeps its
 * symbol, region and contact rectangle in members, so call order matters.
 */
#include "layers/texture/grain_size_view.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/grain_size.h"
#include "common/text_validation.h"
#include "data/annotation_buffers.h"
#include "data/annotation_rows.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/texture/builders.h"
#include "layers/texture/texture_common.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_connection.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;
using namespace kv::texture;

namespace {
const QString kGeneral = QStringLiteral("General");

QString setting(const char* key, const char* def) {
    return profile().readString(kGeneral, QLatin1String(key), QLatin1String(def));
}

// The codes here and the names below must keep the same length and order. ClassOfValue tests the
// name found for a value and then takes the code from this list, for example index 3 for both
// "pkst" and "Packstone".
const QStringList& dunhamCodes() {
    static const QStringList codes{"cly",   "mdst",  "wkest", "pkst",  "grst", "fltst",
                                   "rudst", "bafst", "frmst", "bndst", "bnst"};
    return codes;
}
const QStringList& dunhamNames() {
    static const QStringList names{"Clay",       "Mudstone",   "Wackestone", "Packstone",
                                   "Grainstone", "Floatstone", "Rudstone",   "Bafflestone",
                                   "Framestone", "Bindstone",  "Boundstone"};
    return names;
}

// The comparison is exact and case-sensitive. DrawLayer draws the first component of a bed that
// passes this test and ignores those after it.
bool isMainComponent(const LithComponent& c) {
    return c.m_strBeddingType == QLatin1String("whole bed") ||
           c.m_strBeddingType == QLatin1String("facies") ||
           c.m_strBeddingType == QLatin1String("NO BED");
}
} // namespace

// ---- carrier ------------------------------------------------------------------------

void CCommonDataObject::AssignFromGrainSize(const LithSubRow& r) {
    // The carbonate version fills all the shared fields, so a new common column belongs there;
    // just the prefix and suffix comments are added here.
    AssignFromCarbTexture(r);
    m_strPrefix = r.col("PREFIX_CMT");
    m_strSuffix = r.col("SUFFIX_CMT");
}

void CCommonDataObject::AssignFromCarbTexture(const LithSubRow& r) {
    // The text comes from the row's spare member, not from a named column like most fields below.
    m_strText = r.m_strSpare;
    m_SubTop.SetText(r.col("SUB_TOP_DEPTH"));
    m_SubBase.SetText(r.col("SUB_BASE_DEPTH"));
    m_strSizeFrom = r.col("SIZE_FROM");
    m_strSizeTo = r.col("SIZE_TO");
    m_strScale = r.col("SCALE_SOURCE");
    m_strTypeInd = r.col("TYPE_IND");
    m_strSequence = r.col("COARSENING_SEQ");
    m_bMatrix = r.m_bFlag ? 1 : 0;
    m_cRowStatus = r.m_cStatus;
}

// ---- pure rules -------------------------------------------------------------------------

QString TextureRockSymbolName(const QString& rockIn, const QString& modifier,
                              const QString& firstColor, bool hasColorRows,
                              bool shaleAnyModifier, bool* colored) {
    // The result is the name under which ChooseRockSymbol looks up the fill pattern. The plain
    // case is rock plus modifier in lower case; shales and clays branch off to names that depend
    // on their colour.
    QString rock = rockIn.trimmed();
    QString name = rock;
    const int sh = name.toLower().indexOf(QLatin1String("sh "));
    // A rock that has "sh " within its first three characters is cut down to plain "sh", so "sh
    // slty" becomes "sh". Plain "sh" has no trailing space after trimming and passes through
    // unchanged.
    if (sh >= 0 && sh <= 2)
        name = rock = QStringLiteral("sh");
    const QString colours = name == QLatin1String("sh")
                                ? QStringLiteral("blk gy m gy lt gy dk gy dk rd grn brn cold")
                                : QStringLiteral("gy cold grn");
    const QString mod = modifier.trimmed();
    if (!mod.isEmpty())
        name += QLatin1Char(' ') + mod;
    name = name.toLower();
    const QString r = rock.toLower();
    const bool shaleRock = r == QLatin1String("sh") || r == QLatin1String("clyst") ||
                           r == QLatin1String("cly");
    // Black shale keeps its plain name unless the caller asks for any modifier. With rock "sh" and
    // modifier "blk" the result is "sh blk" when shaleAnyModifier is false, while true sends it
    // through the colour rules below.
    const bool variant =
        shaleRock && (shaleAnyModifier || mod.compare(QLatin1String("blk"), Qt::CaseInsensitive) != 0);
    if (colored)
        *colored = variant;
    if (!variant)
        return name;
    // Without colour rows, clays too get the medium grey shale pattern, and their modifier is
    // dropped.
    if (!hasColorRows)
        return QStringLiteral("sh m gy");
    const QString c = firstColor.trimmed().toLower();
    // Clays keep their own name and gain a grey or coloured suffix unless one is already there:
    // "clyst" with "lt gy" gives "clyst gy", with "brn" it gives "clyst cold".
    if (r != QLatin1String("sh")) {
        if (!name.contains(QLatin1String(" cold")) && !name.contains(QLatin1String(" gy")))
            name += c.contains(QLatin1String("gy")) ? QStringLiteral(" gy") : QStringLiteral(" cold");
        return name;
    }
    // From here the rock is plain shale. The colours "gy" and "cold" are tested before the
    // modifier and so override it.
    if (c == QLatin1String("gy"))
        return QStringLiteral("sh m gy");
    if (c == QLatin1String("cold"))
        return QStringLiteral("sh grn");
    // The modifier wins over the remaining colours: modifier "slty" with colour "brn" gives "sh
    // slty", not "sh brn".
    if (!mod.isEmpty())
        return QStringLiteral("sh ") + mod.toLower();
    // This is a substring test on the list, so part of an entry matches as well: "rd" is found
    // inside "dk rd" and gives "sh rd".
    if (!c.isEmpty() && colours.contains(c))
        return QStringLiteral("sh ") + c;
    return QStringLiteral("sh grn");
}

void DunhamInterval(const QString& code, double& lower, double& upper) {
    FindScaleInterval(code, lower, upper, dunhamCodes());
}

QString DunhamName(double value) {
    return GetNameForClassIndex(value, dunhamNames());
}

// ---- grain size view ---------------------------------------------------------------------

CGrainSizeView::CGrainSizeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, bool matrix)
    : CLayerView(pane, doc, row), m_bMatrix(matrix) {
    // Both matrix members are set before the refresh, because RefreshLayer uses m_bMatrix to
    // decide on the pattern fill.
    m_bMatrixLayer = matrix;
    // While this constructor runs, virtual calls stay in this class, so the edge type is read
    // under the grain size key. The carbonate constructor refreshes again to pick up its own keys.
    CGrainSizeView::RefreshLayer();
}

CGrainSizeView::~CGrainSizeView() = default;

int CGrainSizeView::ToolKind() const { return kToolGrainSize; }
int CGrainSizeView::OwnHint() const { return kHintGrainSize; }
std::vector<LithSubRow>& CGrainSizeView::RowsOf(LithComponent& c) const { return c.m_GrainSizes; }
QString CGrainSizeView::EdgeKey() const { return QStringLiteral("EDGE TYPE"); }
QString CGrainSizeView::HatchColorKey() const { return QStringLiteral("GrainSize Hatch Color"); }
QString CGrainSizeView::FillTypeKey() const { return QStringLiteral("GrainSize FillType Idx"); }

// True when the open builder works on the same row set as this view. A matrix builder thus leaves
// the ordinary view in its normal drawing state, and the reverse.
bool CGrainSizeView::IsEditToolActive() const {
    ITextureBuilder* b = OpenBuilder(m_pDoc, ToolKind());
    return b && b->IsMatrixMode() == m_bMatrix;
}

bool CGrainSizeView::IsMatrixBuilderOpen() const {
    ITextureBuilder* b = OpenBuilder(m_pDoc, ToolKind());
    return b && b->IsMatrixMode();
}

// Flags of 0 mean a full draw. Any other value is a partial redraw, which this view joins when a
// hint concerns it.
bool CGrainSizeView::CanUseTool(int flags) const {
    if (m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == 4)
        return flags == 0;
    // A change of rock fill matters just while the pattern fill is on. DrawLayer calls this before
    // it works out m_bPatternFill anew, so the value tested is the one left by the last refresh or
    // draw.
    return flags == 0 || (flags & kHintTexture) || (flags & OwnHint()) ||
           ((flags & kHintRockFill) && m_bPatternFill);
}

// The pointers are looked up from the cache each time and are null when a step fails. The interbed
// buffer is fetched once the lithology buffer exists, and m_bDataBound needs both; DrawLayer draws
// nothing without it.
void CGrainSizeView::Bind() {
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUWI) : nullptr;
    QString log = m_strLithLogId;
    m_pLithBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(log) : nullptr;
    m_pInterbedBuffer = m_pLithBuffer ? m_pWellCache->GetLithInterbedBuffer() : nullptr;
    m_pInterbeds = m_pInterbedBuffer;
    m_bDataBound = m_pLithBuffer && m_pInterbedBuffer;
}

void CGrainSizeView::RefreshLayer() {
    // The base refresh comes first, then the well and log ids, because Bind looks up the buffers
    // by those ids.
    CLayerView::RefreshLayer();
    m_strUWI = m_pLayer->m_UWI.isEmpty() ? (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString())
                                         : m_pLayer->m_UWI;
    // A facies log reads its beds from the fixed log "Facies", whatever log id the layer stores.
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies")
                                                     : m_pLayer->m_LITH_LOG_ID;
    Bind();
    RemoveDuplicateSubRows(m_pDoc, m_strUWI, m_pLithBuffer);
    // Matrix layers have no pattern fill, whatever the setting says. Any stored text other than
    // "FALSE" turns it on.
    m_bPatternFill = !m_bMatrix && setting("GSF_P", "FALSE") != QLatin1String("FALSE");
    m_nEdgeType = profile().readInt(kGeneral, EdgeKey(), 0);
    // The interbed bands keep the phase of the log's lithology track.
    m_dInterbedSpacingInches = 0;
    // The spacing stays 0 when there is no database, no matching track row or the query throws, so
    // a failed lookup doesn't stop the refresh.
    if (CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr) {
        try {
            const auto rows = db->selectTexts(
                QStringLiteral("SELECT WIDTH FROM KV_LOG_TRACK WHERE PRJ_ID = ? AND ID = 'Interpreted Lithology'"),
                {m_pLayer->m_PRJ_ID});
            if (!rows.empty() && !rows[0].isEmpty())
                m_dInterbedSpacingInches = rows[0][0].toDouble();
        } catch (...) {
            m_dInterbedSpacingInches = 0;
        }
    }
}

bool CGrainSizeView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#uu"));
}
bool CGrainMatrixView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#bbb"));
}

double CGrainSizeView::GetValueAt(int pos) { return PixelToScaleValue(pos); }

QString CGrainSizeView::GetValueText(int pos) {
    if (!IsEditToolActive() || !m_pLithBuffer)
        return {};
    // Rounding to five decimals removes pixel conversion noise before the class lookup: 0.06250049
    // becomes 0.0625.
    const double value = std::round(GetValueAt(pos) * 100000.0) / 100000.0;
    if (IsTextureKind())
        return DunhamName(value + 1); // the class name ("Packstone"), not its code
    // The scale of the bed under the pointer, else the setting's.
    QString scale = setting("Grain Size Scale", "wentworth").trimmed().toLower();
    // The bed's scale comes from the first component that has rows. The search ends there even if
    // that row's scale is blank, in which case the setting's scale stays in force.
    const int row = m_pLithBuffer->FindByDepth(docx::CursorDepth(m_pDoc), QStringLiteral(">="), 1);
    if (CLithIntervalData* bed = row >= 0 ? m_pLithBuffer->GetAt(row) : nullptr)
        for (LithComponent& c : bed->m_Components)
            if (!RowsOf(c).empty()) {
                if (!RowsOf(c).front().col("SCALE_SOURCE").trimmed().isEmpty())
                    scale = RowsOf(c).front().col("SCALE_SOURCE").trimmed().toLower();
                break;
            }
    return GrainSizeNameFromSize(value, scale, SizeKind());
}

// Without an open grain size builder, or before its combo box exists, the kind is "grain".
// OnLayerMouseMove compares the result with "crystalline", so the lower case matters.
QString CGrainSizeView::SizeKind() const {
    // The open builder's kind ("Grain" or "Crystalline") names the classes.
    if (auto* b = dynamic_cast<CGrainSizeBuilderDlg*>(OpenTextureBuilder(m_pDoc, ToolKind())))
        if (b->m_pSubType)
            return b->m_pSubType->currentText().toLower();
    return QStringLiteral("grain");
}

// Returns false, with the output untouched, when there is no dictionary or its verbal option is
// not 0.
bool CGrainSizeView::GetScaleLabel(double value, QString* out) const {
    if (!m_pDictionary || m_pDictionary->m_options.m_nGrainSizeVerbal != 0)
        return false;
    // Values above 1 are named after rounding to one decimal, so 3.96 is looked up as 4. Smaller
    // values keep their full precision, since one decimal would merge fine classes.
    if (value > 1)
        value = std::round(value * 10.0) / 10.0;
    if (out)
        *out = GrainSizeNameFromSize(value, QStringLiteral("wentworth"), QStringLiteral("grain"));
    return true;
}

int CGrainSizeView::PixelOf(double md) const { return DepthToPixel(ToDisplayDepth(md, 0)); }

// A layer without a colour is drawn in grey. A colour id absent from the dictionary gives black,
// and hasColor still reports true then because it tells whether the layer stores an id, not
// whether the id was found.
ColorRef CGrainSizeView::LayerColor(bool* hasColor) const {
    const bool has = !m_pLayer->m_FG_COLOR.IsNull();
    if (hasColor)
        *hasColor = has;
    if (!has)
        return kProfileGrey;
    const int id = int(m_pLayer->m_FG_COLOR.GetValue(0));
    if (m_pDictionary) {
        for (int i = 0; i < m_pDictionary->m_colors.GetCount(); ++i)
            if (DoubleEqual(m_pDictionary->m_colors.RowAt(i)->m_strId.GetValue(0), id))
                return ColorRef(m_pDictionary->m_colors.GetColorAt(i));
        return kBlack;
    }
    return docx::ColorOf(id);
}

bool CGrainSizeView::IsRowOfMode(const LithSubRow& r) const { return r.m_bFlag == m_bMatrix; }

// The entire row is the one whose depths equal those of its component, within DoubleEqual's
// tolerance. It must also match the view's matrix mode; the first match wins, and null means the
// component has sub-intervals alone.
LithSubRow* CGrainSizeView::EntireRowOf(LithComponent& c) const {
    const double t = c.m_strTopDepth.GetValue(0), b = c.m_strBaseDepth.GetValue(0);
    for (LithSubRow& r : RowsOf(c))
        if (IsRowOfMode(r) && DoubleEqual(r.subTop(), t) && DoubleEqual(r.subBase(), b))
            return &r;
    return nullptr;
}

// Pixel of the finer class's upper bound; v1..v2 become the whole range.
static int extentOf(CLayerView& v, double fromLow, double fromHigh, double toLow, double toHigh,
                    double* v1, double* v2, double* v3, double* v4) {
    // The two classes may come in either order and are sorted by lower bound. From 3..4 to 1..2
    // gives v1 = 1, v2 = 4, v3 = 3, v4 = 4, and the returned pixel is that of 2.
    if (fromLow > toLow) {
        std::swap(fromLow, toLow);
        std::swap(fromHigh, toHigh);
    }
    const CLogLayerSet& l = *v.m_pLayer;
    // Bounds below zero are raised to zero, both for the pixel and for the returned range.
    const int p = v.ValueToPixel(std::max(0.0, fromHigh), l.m_X_GRID_LEFT_SCALE.GetValue(0),
                                 l.m_X_GRID_RIGHT_SCALE.GetValue(0));
    *v1 = std::max(0.0, std::min(fromLow, toLow));
    *v2 = std::max(0.0, std::max(fromHigh, toHigh));
    if (v3)
        *v3 = toLow;
    if (v4)
        *v4 = toHigh;
    return p;
}

// The result is -1, with the outputs untouched, if the row is of another type or v1 or v2 is null.
// v3 and v4 may be null. An empty to-size counts as a single class.
int CGrainSizeView::GetGrainSizeExtent(const CBufferDataObject* row, double* v1, double* v2,
                                       double* v3, double* v4) {
    const auto* d = dynamic_cast<const CCommonDataObject*>(row);
    if (!d || !v1 || !v2)
        return -1;
    double fl = 0, fh = 0, tl = 0, th = 0;
    GrainSizeRangeFromName(d->m_strSizeFrom, d->m_strScale, d->m_strTypeInd.trimmed(), fl, fh);
    GrainSizeRangeFromName(d->m_strSizeTo.isEmpty() ? d->m_strSizeFrom : d->m_strSizeTo,
                           d->m_strScale, d->m_strTypeInd.trimmed(), tl, th);
    return extentOf(*this, fl, fh, tl, th, v1, v2, v3, v4);
}

// The same contract as GetGrainSizeExtent, but the bounds come from the class's place in the code
// list, so neither scale nor type indicator is read.
int CGrainSizeView::GetTextureExtent(const CBufferDataObject* row, double* v1, double* v2,
                                     double* v3, double* v4) {
    const auto* d = dynamic_cast<const CCommonDataObject*>(row);
    if (!d || !v1 || !v2)
        return -1;
    double fl = 0, fh = 0, tl = 0, th = 0;
    DunhamInterval(d->m_strSizeFrom, fl, fh);
    if (d->m_strSizeTo.isEmpty()) {
        tl = fl;
        th = fh;
    } else {
        DunhamInterval(d->m_strSizeTo, tl, th);
    }
    return extentOf(*this, fl, fh, tl, th, v1, v2, v3, v4);
}

// For grain sizes an empty to-size is filled in the row itself, not just in the copy, which is why
// the row isn't const. Carbonate rows stay as they are, and GetTextureExtent handles their empty
// to-size.
void CGrainSizeView::FillPieceData(LithSubRow& row, CCommonDataObject& data) const {
    if (IsTextureKind()) {
        data.AssignFromCarbTexture(row);
        return;
    }
    // A single class: the to-size is the from-size.
    if (row.col("SIZE_TO").isEmpty())
        row.col("SIZE_TO") = row.col("SIZE_FROM");
    data.AssignFromGrainSize(row);
}

void CGrainSizeView::DrawProfilePiece(DC& dc, LithSubRow& row, Rect* clip, Rect* piece,
                                      const Brush& brush) {
    // Rows of the other matrix mode are dropped here as well, so a caller cannot draw them through
    // this view by mistake.
    if (!IsRowOfMode(row))
        return;
    CCommonDataObject data;
    FillPieceData(row, data);
    const bool texture = IsTextureKind();
    if (IsVertical())
        DrawTextureProfileVertical(dc, &data, data.m_strSequence, clip, piece, brush, texture);
    else
        DrawTextureProfile(dc, &data, data.m_strSequence, clip, piece, brush, texture);
}

// Sub-intervals are drawn in their own depth range and the entire row fills the gaps around them.
// With a bed of 100 to 110 and one sub-interval from 103 to 105, the pieces are 100-103 entire,
// 103-105 sub and 105-110 entire. Without an entire row the gaps stay blank.
void CGrainSizeView::DrawComponentProfile(DC& dc, LithComponent& c) {
    std::vector<LithSubRow>& rows = RowsOf(c);
    if (rows.empty())
        return;
    const bool vertical = IsVertical();
    // BedFrame lets one piece of code serve both orientations: d0 and d1 are the start and end
    // along depth, v0 is the start along the value axis.
    const BedFrame f(vertical, true);
    Rect clip = GetLayerRect();
    if (f.d0(clip) < HeaderHeight())
        f.setD0(clip, HeaderHeight());
    LithSubRow* entire = EntireRowOf(c);
    bool hasColor = false;
    ColorRef color = LayerColor(&hasColor);
    ITextureBuilder* builder = OpenBuilder(m_pDoc, ToolKind());
    const bool builderOfMode = builder && builder->IsMatrixMode() == m_bMatrix;
    // The entire row is highlighted for the builder just when the layer has a colour of its own;
    // otherwise it stays grey. Sub-intervals are highlighted in both cases further down.
    if (hasColor) {
        m_bBuilderHighlight = builderOfMode;
        if (m_bBuilderHighlight)
            color = kEntireHighlight;
    }
    // The symbol must be chosen before any piece is drawn, since the fill members are derived from
    // it. A coloured rock uses the symbol's background as a plain fill; with no symbol the fill
    // colour is black.
    if (m_bPatternFill) {
        ChooseRockSymbol(dc, c.m_strMajorRockType, c.m_strRockModifier, c);
        m_pFillSymbol = m_pRockSymbol;
        m_bPlainFill = m_pRockSymbol && m_bRockColored;
        m_crFill = m_pRockSymbol ? m_crRockSymbolColor : kBlack;
    }
    m_bHasEntireRow = entire != nullptr;
    const Brush base = solidBrush(color);
    Brush subBrush = base;
    double cursor = c.m_strTopDepth.GetValue(0);
    const double compBase = c.m_strBaseDepth.GetValue(0);
    auto piece = [&](LithSubRow& row, double top, double bottom, const Brush& brush, ColorRef col,
                     bool isEntire) {
        // A piece is skipped when both ends are undisplayable. One displayable end is enough to
        // draw it.
        if (!IsDepthDisplayable(top) && !IsDepthDisplayable(bottom))
            return;
        Rect r = GetLayerRect();
        f.setD0(r, PixelOf(top));
        f.setD1(r, PixelOf(bottom));
        // Pieces that shrink to nothing in pixels are neither drawn nor recorded in m_pieces.
        if (f.d1(r) <= f.d0(r))
            return;
        // The drawing routine takes the clip by pointer, so each piece gets its own copy and the
        // next one starts from the full clip.
        Rect cl = clip;
        DrawProfilePiece(dc, row, &cl, &r, brush);
        m_pieces.push_back({f.d0(r), f.d1(r), col, isEntire});
        // The piece that ends at the bed's base carries its base contact.
        if (DoubleEqual(bottom, compBase) && !c.m_strBaseBeddingContact.isEmpty())
            m_rcBaseContactPiece = m_rcOverlayBed;
    };
    int index = 0;
    for (LithSubRow& row : rows) {
        // The index counts skipped rows too, so m_nCurItem is the position in the component's row
        // list and not a count of drawn pieces.
        m_nCurItem = index++;
        if (&row == entire || !IsRowOfMode(row))
            continue;
        // This fills the gap between the last covered depth and the top of this sub-interval. The
        // walk relies on the rows being in depth order.
        if (entire && DoubleLess(cursor, row.subTop()))
            piece(*entire, cursor, row.subTop(), base, color, true);
        // Taking the maximum keeps the cursor from moving back up when a sub-interval ends inside
        // an earlier one. Otherwise the entire row would be drawn over depths already covered.
        cursor = std::max(cursor, row.subBase());
        ColorRef sc = color;
        if (builderOfMode) { // whatever FG_COLOR says
            sc = kSubHighlight;
            subBrush = solidBrush(sc);
        }
        piece(row, row.subTop(), row.subBase(), subBrush, sc, false);
    }
    // The remainder below the last sub-interval, or the whole bed if there is none. m_bLastPiece
    // is true just during this call.
    if (entire && DoubleLess(cursor, compBase)) {
        m_bLastPiece = true;
        piece(*entire, cursor, compBase, base, color, true);
        m_bLastPiece = false;
    }
}

// The state of the previous draw is cleared before the early exits, so a hidden or unbound layer
// also leaves no old pieces or interbeds behind.
void CGrainSizeView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    m_pieces.clear();
    m_drawnInterbeds.clear();
    if (!m_bVisible || !m_pDoc || !m_bDataBound || !m_pLithBuffer)
        return;
    if (docx::ProjectId(m_pDoc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    if (!CanUseTool(drawMode))
        return;
    m_nEdgeType = profile().readInt(kGeneral, EdgeKey(), 0);
    m_nHatchColor = profile().readInt(kGeneral, HatchColorKey(), 0);
    m_nFillTypeIdx = profile().readInt(kGeneral, FillTypeKey(), 0);
    // Pattern fill is off while the builder for this mode is open, which makes room for the
    // highlight colours.
    m_bPatternFill = IsEditToolActive() ? false
                                        : (setting("GSF_P", "FALSE") != QLatin1String("FALSE") && !m_bMatrix);
    m_bInterbedsOn = setting("Interbed Line Display", "y") != QLatin1String("n");
    m_pFillSymbol = nullptr;
    CLithIntervalBuffer& buf = *m_pLithBuffer;
    // A change the document marked for this well and log reloads the window once.
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, docx::TakePendingReload(m_pDoc, m_strUWI, m_strLithLogId, 1, true));
    const int mode = GetDepthMode();
    // In these two depth modes the grain size view walks all rows instead of searching by measured
    // depth. PixelOf and the displayable test then decide what appears.
    const bool everyRow = !IsTextureKind() && (mode == DepthMode::kVs || mode == DepthMode::kOh);
    if (everyRow) {
        m_nFirstRow = 0;
        m_nLastRow = buf.GetCount() - 1;
    } else {
        m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
        m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
        // No bed starts the walk if none is found for the window's bottom, so there is nothing to
        // draw.
        if (m_nLastRow < 0)
            return;
        // The walk begins one row before the match, so that a bed reaching into the window from
        // above is included: a match at row 5 starts at 4, a match at 0 stays at 0. Without a
        // match just the last row is walked.
        m_nFirstRow = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    }
    const Rect layer = GetLayerRect();
    const BedFrame f(IsVertical(), true);
    // Hatching replaces the plain fill; the builder's highlight never hatches.
    const bool hatch = !m_bPatternFill && m_nFillTypeIdx > 0 && !IsEditToolActive();
    m_nFillType = hatch ? m_nFillTypeIdx : 0;
    m_bSolidFill = false;
    // The lead-in line belongs to the pattern fill and is drawn at most once per draw, at the
    // first component that has rows.
    bool leadIn = m_bPatternFill;
    const bool ascending =
        m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0) < m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    for (int i = m_nFirstRow; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        CLithIntervalData* iv = buf.GetAt(i);
        if (!iv)
            continue;
        m_nCurRow = i;
        for (LithComponent& c : iv->m_Components) {
            std::vector<LithSubRow>& rows = RowsOf(c);
            if (leadIn && !rows.empty()) {
                // A line along the base line down to where the profile starts.
                leadIn = false;
                // The first row may start above or below its component's top, and the line ends at
                // the shallower of the two.
                const double end = std::min(c.m_strTopDepth.GetValue(0), rows.front().subTop());
                // The base line lies on the side of the smaller scale value: left or bottom on an
                // ascending scale, right or top on a descending one. The one-pixel offsets keep
                // the line inside the layer.
                const int across = IsVertical() ? (ascending ? layer.left : layer.right - 1)
                                                : (ascending ? layer.bottom - 1 : layer.top + 1);
                const Pen old = dc.selectPen(makePen(ps::Solid, 1, kBlack));
                const int from = HeaderHeight(), to = PixelOf(end);
                if (to > from) {
                    const QPoint a = f.pt(from, across), z = f.pt(to, across);
                    dc.moveTo(a.x(), a.y());
                    dc.lineTo(z.x(), z.y());
                }
                dc.selectPen(old);
            }
            if (!isMainComponent(c))
                continue;
            // The rectangle is emptied for each bed, otherwise a bed whose base piece isn't drawn
            // would hang its contact picture on the previous bed's piece.
            m_rcBaseContactPiece = Rect();
            DrawComponentProfile(dc, c);
            // Interbeds are drawn after the profile they lie on and before the base contact's
            // picture. Beds take part when their no-data description is "IB", in any case.
            if (iv->m_strNoDataDesc.compare(QLatin1String("IB"), Qt::CaseInsensitive) == 0 && m_bInterbedsOn &&
                m_bVisible)
                DrawBedInterbeds(dc, *iv);
            DrawBaseContactPicture(dc, c);
            break;
        }
        // Each bed row is outlined on its own, so that adjacent beds keep the
        // contact line between them.
        FrameBedProfile(dc, hatch);
    }
    RestoreViewportOrg(dc);
}

void CGrainSizeView::FrameBedProfile(DC& dc, bool hatch) {
    ClipToLayer(dc);
    // The region is copied and cleared before anything else, so the next bed starts empty even
    // when this one returns early.
    const Region all = m_rgnAllBeds.region();
    m_rgnAllBeds.clear();
    if (all.isEmpty())
        return;
    const BedFrame f(IsVertical(), true);
    Rect data = GetLayerRect();
    if (f.d0(data) < HeaderHeight())
        f.setD0(data, HeaderHeight());
    // The hatch is painted before the frame so that the outline stays visible on top. It is
    // limited to the region's box within the area below the header.
    if (hatch) {
        bool has = false;
        m_crFill = LayerColor(&has);
        m_crHatch = ColorRef(m_nHatchColor);
        FillHatchBitmap(dc, all.box().intersected(data), &all);
    }
    // The line width grows with the device resolution: 1 pixel at 96 dpi, 6 at 600, and never less
    // than 1.
    const int w = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    dc.frameRgn(all, solidBrush(kBlack), w, w);
}

void CGrainSizeView::DrawBaseContactPicture(DC& dc, const LithComponent& c) {
    // The base contact's picture, filled with the bed's rock pattern, below
    // the piece that reaches the bed's base.
    if (!m_bPatternFill || m_rcBaseContactPiece.isEmpty() || RowsOf(const_cast<LithComponent&>(c)).empty() ||
        !m_pLithBuffer)
        return;
    // Clipping is set to the layer again after the picture, which is drawn under a clip guard of
    // its own.
    DrawContactPicture(dc, c, m_pRockSymbol, m_rcBaseContactPiece, *m_pLithBuffer);
    ClipToLayer(dc);
}

void CGrainSizeView::DrawContactPicture(DC& dc, const LithComponent& c, CSymbol* symbol, Rect piece,
                                        CLithIntervalBuffer& beds) {
    if (c.m_strBaseBeddingContact.trimmed().isEmpty() || !symbol || piece.isEmpty())
        return;
    const double base = c.m_strBaseDepth.GetValue(0);
    // The picture fills the depth from the bed's base to the base of the bed found at that depth.
    // Without such a bed, or with one that is no deeper, a fixed height is used instead.
    double below = base;
    const int next = beds.FindByDepth(base, QStringLiteral("="), 1);
    if (next >= 0 && beds.GetAt(next))
        below = beds.GetAt(next)->m_dBaseDepth;
    const int unit = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    // Eight pixels at 96 dpi, scaled to the device and converted to depth. With 4 pixels per depth
    // unit that gives 2 units. The lower limit on the divisor avoids a division by zero.
    if (!(below > base))
        below = base + 8.0 * unit / std::max(1e-9, docx::PixelsPerUnit(m_pDoc));
    const BedFrame f(IsVertical(), true);
    Rect area = piece;
    f.setD0(area, PixelOf(base));
    f.setD1(area, PixelOf(below));
    // Across, the contact stays within the piece's extent.
    Rect data = piece;
    // The data rectangle starts at the top of the piece and is stretched down to the end of the
    // picture, while the area starts at the contact itself.
    f.setD1(data, f.d1(area));
    {
        // The guard's scope ends right after the symbol, which limits clip changes to this one
        // drawing call.
        ClipGuard guard(dc);
        DrawContactSymbol(dc, false, BedContact{c.m_strBaseBeddingContact, base, below}, symbol, area, data, true);
    }
}

void CGrainSizeView::DrawHeading(DC& dc, int, int* line) { DrawHeadingCommon(dc, line, false); }

void CGrainSizeView::DrawPrintHeading(DC& dc, int, int* line) {
    // This has no effect on screen unless a print pass is under way, so ordinary redraws do not
    // get the print heading.
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCommon(dc, line, true);
}

void CGrainSizeView::DrawHeadingCommon(DC& dc, int* line, bool print) {
    // Labels of an earlier heading are dropped before the early return, so a layer whose scale
    // display contains "N" ends up with none.
    m_headingLabels.clear();
    if (!line || m_pLayer->m_X_SCALE_DISPLAY.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        return;
    QString text = m_pLayer->m_ID;
    if (!m_pLayer->m_X_GRID_SCALE_UNITS.isEmpty())
        text += QStringLiteral(" (") + m_pLayer->m_X_GRID_SCALE_UNITS + QLatin1Char(')');
    // A negative position means there is no place for labels, and the scale row is left out.
    const int position = DrawHeadingRow(*this, dc, line, print, text);
    if (position >= 0)
        DrawHeadingLabels(dc, position, print);
}

void CGrainSizeView::DrawHeadingLabels(DC& dc, int position, bool print) {
    const QString type = m_pLayer->m_X_GRID_TYPE.trimmed();
    // Grid types other than "Linear" and "ln" get no scale labels. The label texts are kept in
    // m_headingLabels for the "ln" type alone.
    if (type.compare(QLatin1String("Linear"), Qt::CaseInsensitive) == 0)
        DrawScaleLabels(dc, position, true, print ? 8u : 0u, 2700, print);
    else if (type.compare(QLatin1String("ln"), Qt::CaseInsensitive) == 0) {
        DrawGrainScaleLabels(dc, position, true, print);
        m_headingLabels = GrainScaleLabelTexts(true);
    }
}

// ---- carbonate texture ----------------------------------------------------------------------

CCarbonateTextureView::CCarbonateTextureView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row,
                                             bool matrix)
    : CGrainSizeView(pane, doc, row, matrix) {
    // The second refresh is needed because the one in the base constructor could not reach this
    // class's keys or its repair step.
    CCarbonateTextureView::RefreshLayer();
}

int CCarbonateTextureView::ToolKind() const { return kToolCarbTexture; }
int CCarbonateTextureView::OwnHint() const { return kHintCarbTexture; }
std::vector<LithSubRow>& CCarbonateTextureView::RowsOf(LithComponent& c) const {
    return c.m_CarbTextures;
}
QString CCarbonateTextureView::EdgeKey() const { return QStringLiteral("CARB EDGE TYPE"); }
QString CCarbonateTextureView::HatchColorKey() const { return QStringLiteral("Carb Hatch Color"); }
QString CCarbonateTextureView::FillTypeKey() const { return QStringLiteral("Carb FillType Idx"); }

void CCarbonateTextureView::RefreshLayer() {
    // The base refresh must run first, since it sets the well id that the repair uses.
    CGrainSizeView::RefreshLayer();
    // The stored sub-interval depths are put back inside their beds at every
    // refresh; never from a destructor, which may run as the log closes.
    if (m_pDoc && m_pDoc->GetDatabase())
        RepairCarbSubIntervals(m_pDoc->GetDatabase(), m_strUWI);
}

bool CCarbonateTextureView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#www"));
}
bool CCarbTextureMatrixView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#an"));
}

// Class positions are evenly spaced, so the pixel is converted without regard to the grid type. An
// empty layer gives 0 and avoids a conversion over no width.
double CCarbonateTextureView::GetValueAt(int pos) {
    const int size = LayerSize();
    if (size <= 0)
        return 0.0;
    return PixelToValue(pos, size, m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0),
                        m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0), IsVertical());
}

// Unlike the grain size version this needs no dictionary and reports success even when the name is
// empty.
bool CCarbonateTextureView::GetScaleLabel(double value, QString* out) const {
    if (out)
        *out = DunhamName(value);
    return true;
}

void CCarbonateTextureView::DrawLayer(DC& dc, CPaneView* pane, int drawMode) {
    // The scale type only chooses the heading's labels here.
    const QString type = m_pLayer->m_X_GRID_TYPE;
    // The base drawing runs with a linear grid type so that bounds and pixels agree with
    // GetValueAt. The stored type is put back afterwards, because DrawHeadingLabels still chooses
    // by it.
    m_pLayer->m_X_GRID_TYPE = QStringLiteral("Linear");
    CGrainSizeView::DrawLayer(dc, pane, drawMode);
    m_pLayer->m_X_GRID_TYPE = type;
}

// ---- editing ------------------------------------------------------------------------------

namespace {
constexpr int kShiftOrCtrl = 0x4 | 0x8;
}

// Names are taken from the scale in the settings, while GetValueText prefers the scale stored with
// the bed.
QString CGrainSizeView::ClassOfValue(double value) const {
    return GrainSizeNameFromSize(value, setting("Grain Size Scale", "wentworth").trimmed().toLower(), SizeKind());
}

QString CCarbonateTextureView::ClassOfValue(double value) const {
    // A value strictly between i - 1 and i belongs to class i.
    return DunhamName(value + 1).isEmpty() ? QString() : dunhamCodes().at(int(std::floor(value + 1)));
}

void CGrainSizeView::OnLayerDoubleClick(int, int x, int y) {
    // The first double click opens the builder. A later one, with the builder in interval entry
    // and a bed loaded, writes the class under the pointer to the whole bed.
    if (!CanEdit(false))
        return;
    CTextureBuilderDlg* open = OpenTextureBuilder(m_pDoc, ToolKind());
    // This must be determined before the next call, which opens the builder and would make it look
    // open already.
    const bool wasOpen = TakesOpenBuilder(open, ToolKind(), m_bMatrix);
    auto* b = dynamic_cast<CGrainSizeBuilderDlg*>(OpenBuilderFor(m_pDoc, m_pLithBuffer, ToolKind(), m_bMatrix, m_pPane));
    // With the builder already open a double click can give the whole bed the class under it.
    if (!wasOpen || !b || !b->IntervalEntry() || !b->m_editor.HasBed())
        return;
    // Along the value axis the pointer is x in a vertical log and y in a horizontal one. A
    // position outside the classes gives an empty name and changes nothing.
    const QString cls = ClassOfValue(GetValueAt(IsVertical() ? x : y));
    if (cls.isEmpty())
        return;
    const CLithIntervalData& bed = b->m_editor.Bed();
    // The depths are copied as numbers because bed is a reference into the builder's editor, and
    // the calls below work on that builder.
    const double top = bed.m_dTopDepth, base = bed.m_dBaseDepth;
    b->SetEntireSizes(cls, cls);
    // The sub-interval gets the bed's full thickness and the same class as the entire row, so both
    // agree over the whole bed.
    b->SetSubInterval(base - top, cls, cls);
    b->AddSubIntervalFromControls(top, base);
    // The lithology beds are read again (the views are redrawn with them).
    b->ReloadLithology();
}

void CGrainSizeView::OnLayerClick(int flags, int, int) {
    // Clicks with these modifier bits do not move the builder's selection; the same test keeps
    // them from adding an interval in OnLayerDragSelect.
    if (flags & kShiftOrCtrl)
        return;
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, ToolKind());
    if (b && b->IsMatrixMode() == m_bMatrix)
        b->SelectSubIntervalAtCursor();
}

void CGrainSizeView::OnLayerDragSelect(int flags, int x, int y) {
    if (flags & kShiftOrCtrl)
        return;
    auto* b = dynamic_cast<CGrainSizeBuilderDlg*>(OpenTextureBuilder(m_pDoc, ToolKind()));
    if (!b || b->IsMatrixMode() != m_bMatrix)
        return;
    // The value where the drag ended (the press value is the pane's).
    m_pDoc->m_dragValue.SetValue(GetValueAt(IsVertical() ? x : y));
    // The ends are sorted by value, not by pixel, so dragging in either direction or on a reversed
    // scale gives the same sizes. On the carbonate scale a drag from 3.2 to 1.5 yields "wkest" to
    // "grst".
    double a = m_pDoc->m_pressValue.GetValue(0), z = m_pDoc->m_dragValue.GetValue(0);
    if (a > z)
        std::swap(a, z);
    // The thickness is passed as 0 here; the depth range is left to AddDraggedSubInterval, which
    // gets the document that holds the drag.
    b->SetSubInterval(0, ClassOfValue(a), ClassOfValue(z));
    AddDraggedSubInterval(*b, m_pDoc);
    b->ReloadLithology();
}

void CGrainSizeView::OnLayerMouseMove(int flags, int x, int y) {
    if (!(flags & 0x1))
        return;
    auto* b = OpenTextureBuilder(m_pDoc, ToolKind());
    if (!b || b->IsMatrixMode() != m_bMatrix)
        return;
    const bool vertical = IsVertical();
    // The press point and the current point are compared on the value axis; the depth side of the
    // band is left to ShowDragBand.
    const int press = vertical ? m_ptDown.x() : m_ptDown.y(), now = vertical ? x : y;
    const double a = GetValueAt(press), z = GetValueAt(now);
    // A temporary data row lets the band use the same extent rules as stored rows, so the preview
    // covers the classes the drag will produce.
    CCommonDataObject data;
    data.m_strSizeFrom = ClassOfValue(std::min(a, z));
    data.m_strSizeTo = ClassOfValue(std::max(a, z));
    data.m_strScale = setting("Grain Size Scale", "wentworth").trimmed().toLower();
    data.m_strTypeInd = SizeKind() == QLatin1String("crystalline") ? QStringLiteral("C") : QStringLiteral("G");
    const BedFrame f(vertical, true);
    const int origin = f.v0(m_rcLayer);
    // The raw pixels serve as a fallback for when either end has no class; otherwise they are
    // replaced by the outer bounds of the two classes.
    int v0 = std::min(press, now), v1 = std::max(press, now);
    if (!data.m_strSizeFrom.isEmpty() && !data.m_strSizeTo.isEmpty()) {
        // The band covers whole classes.
        double low = 0, high = 0, toLow = 0, toHigh = 0;
        if (IsTextureKind())
            GetTextureExtent(&data, &low, &high, &toLow, &toHigh);
        else
            GetGrainSizeExtent(&data, &low, &high, &toLow, &toHigh);
        const double lo = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0), hi = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
        v0 = origin + ValueToPixel(low, lo, hi);
        v1 = origin + ValueToPixel(high, lo, hi);
    }
    ShowDragBand(*this, m_pDoc, *b, v0, v1);
}

bool CGrainSizeView::OnLayerLButtonUp(int flags, int x, int y) {
    if (OpenTextureBuilder(m_pDoc, ToolKind()))
        BlitLayerBitmap();
    return CLayerView::OnLayerLButtonUp(flags, x, y);
}

void CGrainSizeView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, ToolKind());
    // The menu gets these entries just while a builder of this kind is open, and OnCommand needs
    // that builder to carry them out.
    if (!b)
        return;
    // The bed under the cursor is selected when the menu is built, so the commands start from the
    // bed the user pointed at.
    b->SelectInterval(docx::CursorDepth(m_pDoc));
    // The three ids follow each other from first, and OnCommand relies on their last digit being
    // 1, 2 or 3. New entries must keep that pattern.
    auto sequences = [](int first) {
        return std::vector<LayerMenuItem>{{first, QStringLiteral("Fining Upwards"), false, {}, {}},
                                          {first + 1, QStringLiteral("Coarsening Upwards"), false, {}, {}},
                                          {first + 2, QStringLiteral("Blocky"), false, {}, {}}};
    };
    menu.push_back({211, QStringLiteral("Delete Sub"), false, {}, {}});
    menu.push_back({212, QStringLiteral("Delete Entire"), false, {}, {}});
    // The carbonate menu puts the entire interval's sequences first (241-243).
    if (IsTextureKind()) {
        menu.push_back({0, QStringLiteral("Entire Interval Sequence"), false, sequences(241), {}});
        menu.push_back({0, QStringLiteral("SubInterval Sequence"), false, sequences(251), {}});
    } else {
        menu.push_back({0, QStringLiteral("SubInterval Sequence"), false, sequences(241), {}});
        menu.push_back({0, QStringLiteral("Entire Interval Sequence"), false, sequences(251), {}});
    }
    menu.push_back({260, QStringLiteral("Soft Edge"), m_nEdgeType == 1, {}, {}});
    // Any stored value other than 1 counts as hard, so the two check marks exclude each other.
    menu.push_back({261, QStringLiteral("Hard Edge"), m_nEdgeType != 1, {}, {}});
    menu.push_back({262, QStringLiteral("Change Scale"), false, {}, {}});
}

bool CGrainSizeView::OnCommand(int id, long long extra) {
    auto* b = dynamic_cast<CGrainSizeBuilderDlg*>(OpenTextureBuilder(m_pDoc, ToolKind()));
    // Without a grain size builder, or with a larger extra value, the command goes to the base
    // class.
    if (!b || extra > 0xFFFF)
        return CLayerView::OnCommand(id, extra);
    const double depth = docx::CursorDepth(m_pDoc);
    switch (id) {
    case 201:
        return true;
    case 211:
        b->DeleteSubAt(depth);
        break;
    case 212:
        b->SelectInterval(depth);
        b->DeleteEntireInterval();
        break;
    case 241:
    case 242:
    case 243:
    case 251:
    case 252:
    case 253: {
        const int k = id % 10; // 1 fining, 2 coarsening, 3 blocky
        // The id ranges mean opposite things in the two menus. Id 242 on the carbonate view is
        // coarsening for the entire interval, while on the grain size view it is coarsening for
        // the sub-interval.
        const bool entire = (id < 250) == IsTextureKind();
        if (entire)
            b->SelectInterval(depth);
        // Coarsening has no flag of its own: it is passed as neither fining nor blocky.
        b->SetSequence(entire, k == 1, k == 3);
        break;
    }
    case 260:
    case 261:
        // The choice is stored in the profile as well, because DrawLayer reads the edge type from
        // there at each draw and would otherwise undo it.
        m_nEdgeType = id == 260 ? 1 : 0;
        profile().writeInt(kGeneral, EdgeKey(), m_nEdgeType);
        break;
    case 262:
        if (m_pPane)
            m_pPane->OnLayerConfiguration(2);
        return true;
    default:
        return CLayerView::OnCommand(id, extra);
    }
    // The cases that break out of the switch have changed data or settings and need the redraw.
    // Those that return directly skip it.
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
    return true;
}

// ---- rock fills, interbeds, contacts --------------------------------------------------

void CGrainSizeView::ChooseRockSymbol(DC& dc, const QString& rock, const QString& modifier,
                                      const LithComponent& c) {
    // The result is left in m_pRockSymbol and m_bRockColored, so a caller that still needs the
    // former symbol must save it first, as DrawInterbedOverlay does. The first colour row alone
    // decides the shale variant.
    bool colored = false;
    const QString firstColor = c.m_RockColors.empty() ? QString() : c.m_RockColors.front().col("COLOR");
    const QString name =
        TextureRockSymbolName(rock, modifier, firstColor, !c.m_RockColors.empty(), IsTextureKind(), &colored);
    const QString key = kv::lithology::SymbolKey(m_pDictionary, name, QStringLiteral("rock"));
    CSymbol* s = kv::lithology::FindLibrarySymbol(m_pDictionary, m_strUWI, key);
    // A symbol without a metafile counts as missing.
    if (s && s->m_strColorFile.isEmpty() && s->m_strMonoFile.isEmpty())
        s = nullptr;
    m_pRockSymbol = s;
    // The colour flag needs a usable symbol, because the fill colour is the symbol's own
    // background.
    m_bRockColored = s && colored;
    if (s) {
        s->m_bPrintPass = m_bPrintPass;
        // The symbol is prepared for this device before its background colour is read.
        // m_crRockSymbolColor changes for coloured rocks alone.
        s->Prepare(dc, docx::LogScale(m_pDoc), docx::SymbolDrawingMode(m_pDoc, dc.isPrinting() || m_bPrintPass), docx::ColorMode(m_pDoc));
        if (colored)
            m_crRockSymbolColor = s->m_crBackground;
    }
}

namespace {
const CLithInterbedData* interbedRow(const CLithInterbedBuffer* buffer, int row) {
    // Negative and too large row numbers give null, as does a row of another type, so callers can
    // pass a failed search result directly.
    return buffer && row >= 0 && row < buffer->GetCount()
               ? dynamic_cast<const CLithInterbedData*>(buffer->GetAt(row))
               : nullptr;
}
} // namespace

bool CGrainSizeView::HasInterbedGrainSize(int row) const {
    const CLithInterbedData* r = interbedRow(m_pInterbedBuffer, row);
    return r && !r->m_strSecGrainSizeFrom.trimmed().isEmpty();
}

void CGrainSizeView::GetInterbedSizeBounds(int row, double* low, double* high, bool useFrom) const {
    const CLithInterbedData* r = interbedRow(m_pInterbedBuffer, row);
    // Nothing is written on failure, so the caller must initialise both bounds.
    if (!r || !low || !high)
        return;
    // An empty to-size falls back to the from-size, which makes both bounds describe the same
    // single class.
    const QString to = r->m_strSecGrainSizeTo.trimmed().isEmpty() ? r->m_strSecGrainSizeFrom : r->m_strSecGrainSizeTo;
    GrainSizeRangeFromName(useFrom ? r->m_strSecGrainSizeFrom : to,
                           setting("Grain Size Scale", "wentworth").trimmed().toLower(), *low, *high);
}

bool CCarbonateTextureView::HasInterbedGrainSize(int row) const {
    const CLithInterbedData* r = interbedRow(m_pInterbedBuffer, row);
    return r && !r->m_strSecCarbTexFrom.trimmed().isEmpty();
}

void CCarbonateTextureView::GetInterbedSizeBounds(int row, double* low, double* high, bool useFrom) const {
    const CLithInterbedData* r = interbedRow(m_pInterbedBuffer, row);
    if (!r || !low || !high)
        return;
    DunhamInterval((useFrom ? r->m_strSecCarbTexFrom : r->m_strSecCarbTexTo).trimmed(), *low, *high);
}

void CGrainSizeView::DrawBedInterbeds(DC& dc, const CLithIntervalData& bed) {
    // Interbeds are not drawn while this view's builder is open, so they don't cover the
    // highlighted pieces.
    if (IsEditToolActive() || !m_pInterbedBuffer)
        return;
    int row = -1;
    // Interbed rows are matched to the bed by top depth within DoubleEqual's tolerance, and the
    // first match is used.
    for (int i = 0; i < m_pInterbedBuffer->GetCount() && row < 0; ++i)
        if (const CLithInterbedData* r = interbedRow(m_pInterbedBuffer, i))
            if (DoubleEqual(r->m_strTopDepth.GetValue(0), bed.m_dTopDepth))
                row = i;
    if (row < 0 || !HasInterbedGrainSize(row) || !IsDepthDisplayable(bed.m_dTopDepth))
        return;
    // A bed that ends above the header line has no visible part. The larger pixel is tested
    // because the two ends may come in either order.
    if (std::max(PixelOf(bed.m_dTopDepth), PixelOf(bed.m_dBaseDepth)) <= HeaderHeight())
        return;
    double l1 = 0, h1 = 0, l2 = 0, h2 = 0;
    GetInterbedSizeBounds(row, &l1, &h1, true);
    GetInterbedSizeBounds(row, &l2, &h2, false);
    // After the swap l1 is the smallest bound and h2 the upper bound of the coarser class, so the
    // band spans both classes: 3..4 and 1..2 give 1 to 4.
    if (l1 > l2) {
        std::swap(l1, l2);
        std::swap(h1, h2);
    }
    const double left = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0), right = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    const bool ascending = left < right;
    const BedFrame f(IsVertical(), true);
    const Rect layer = GetLayerRect();
    // The lower limit keeps the value positive, as a logarithmic scale has no position for zero.
    int from = f.v0(layer) + ValueToPixel(std::max(l1, 1e-9), left, right);
    if (m_bPatternFill) // from the base line
        from = IsVertical() ? (ascending ? layer.left : layer.right) : (ascending ? layer.bottom : layer.top);
    const int to = f.v0(layer) + ValueToPixel(std::max(h2, 1e-9), left, right);
    CSymbol* sym = GetRockSymbol(dc, interbedRow(m_pInterbedBuffer, row)->m_strSecLithology);
    if (!sym)
        return;
    // The track's width in the device's pixels, so that print keeps the phase.
    m_nInterbedSpacing = InchesToPixels(&dc, 'x', m_dInterbedSpacingInches);
    // On a descending scale the spacing is negative, so the bands run in the direction in which
    // values grow.
    DrawInterbedBandsAcross(dc, bed.m_dTopDepth, bed.m_dBaseDepth, from, to, *sym,
                            ascending ? m_nInterbedSpacing : -m_nInterbedSpacing);
    // The band is recorded with its pixels in ascending order and just after it was really drawn;
    // the early returns above leave no entry.
    m_drawnInterbeds.push_back({bed.m_dTopDepth, std::min(from, to), std::max(from, to)});
}

// Fills a profile piece with the rocks of the "GEOLOGIST" log, so one piece can show several
// patterns. Each component of that log is cut to the piece and painted over it.
void CGrainSizeView::DrawInterbedOverlay(DC& dc, Region* piece) {
    if (!piece || piece->isEmpty() || !m_pWellCache)
        return;
    QString log = QStringLiteral("GEOLOGIST");
    CLithIntervalBuffer* geo = m_pWellCache->GetLithIntervalBuffer(log);
    if (!geo)
        return;
    // The window must be loaded before the rows are searched. If no row lies at or above the top,
    // the walk begins at the first row.
    geo->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    int first = geo->FindByDepth(m_dMdTop, QStringLiteral("<="), 1);
    const int last = geo->FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (last < 0)
        return;
    first = std::max(first, 0);
    const bool vertical = IsVertical();
    const BedFrame f(vertical, true);
    // Patterns are anchored to the page and track origin instead of the piece, so they continue
    // without a break from one piece to the next. The track's pixel offset applies on screen
    // alone.
    const QPoint origin = f.pt(DepthToPixel(PageViewTop()),
                               -InchesToPixels(&dc, vertical ? 'x' : 'y', m_dTrackOriginX) -
                                   (dc.isPrinting() ? 0 : m_nTrackPixelOffset));
    // The piece's own rock symbol comes back once the overlay is done.
    CSymbol* keep = m_pRockSymbol;
    const bool keepColored = m_bRockColored;
    const Rect box = piece->box();
    for (int i = first; i <= last && i < geo->GetCount(); ++i) {
        CLithIntervalData* bed = geo->GetAt(i);
        if (!bed)
            continue;
        for (const LithComponent& c : bed->m_Components) {
            Rect r = GetLayerRect();
            f.setD0(r, std::max(PixelOf(c.m_strTopDepth.GetValue(0)), HeaderHeight()));
            f.setD1(r, PixelOf(c.m_strBaseDepth.GetValue(0)));
            Region part;
            // The component's rectangle starts no higher than the header and is intersected with
            // the piece, so nothing is painted outside the profile.
            part.combine(*piece, Region::rect(r.normalized()), rgn::And);
            ChooseRockSymbol(dc, c.m_strMajorRockType, c.m_strRockModifier, c);
            // A component without a usable symbol ends the walk through this bed's components; the
            // interbed check below still runs.
            if (!m_pRockSymbol)
                break;
            if (part.isEmpty())
                continue;
            if (m_bRockColored)
                dc.fillRgn(part, solidBrush(m_crRockSymbolColor));
            else
                FillPatternAligned(dc, *m_pRockSymbol, part, origin);
            // A base contact that falls on this piece hangs its picture below
            // it, as in the layer's own beds.
            const int basePx = PixelOf(c.m_strBaseDepth.GetValue(0));
            // A base on the piece's upper edge belongs to the piece above. For a piece from 200 to
            // 260, a contact at 200 is left out and one at 260 is drawn.
            if (basePx > f.d0(box) && basePx <= f.d1(box))
                DrawContactPicture(dc, c, m_pRockSymbol, box, *geo);
        }
        if (bed->m_strNoDataDesc.compare(QLatin1String("IB"), Qt::CaseInsensitive) == 0 && m_bInterbedsOn && m_bVisible)
            DrawBedInterbeds(dc, *bed);
    }
    // Later drawing for the layer's own bed, such as its contact picture, relies on the symbol
    // that was chosen before the overlay.
    m_pRockSymbol = keep;
    m_bRockColored = keepColored;
}

// A missing database or a failing query counts as no contact, so callers get a plain answer and no
// exception.
bool CGrainSizeView::HasBaseContactAt(double depth) const {
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db)
        return false;
    try {
        // The query compares depths for equality, so the depth is rounded to two decimals first:
        // 1234.567 is looked up as 1234.57.
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT COUNT(*) FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = ? AND BASE_DEPTH = ? "
                           "AND BASE_BEDDING_CONTACT IS NOT NULL"),
            {docx::PrimaryUwi(m_pDoc), std::round(depth * 100.0) / 100.0});
        return !rows.empty() && !rows[0].isEmpty() && rows[0][0].toLongLong() > 0;
    } catch (...) {
        return false;
    }
}

bool CGrainSizeView::HasBaseContactAtPixel(int pos) const {
    return HasBaseContactAt(docx::PixelToDepth(m_pDoc, pos, 0.1));
}

// ---- carbonate heading -------------------------------------------------------------------

void CCarbonateTextureView::DrawHeadingLabels(DC& dc, int position, bool print) {
    const QString type = m_pLayer->m_X_GRID_TYPE.trimmed();
    // A "Linear" grid gets numeric scale labels and "ln" gets the class names. The test works on
    // the stored grid type, which DrawLayer replaces just for the length of its own run.
    if (type.compare(QLatin1String("Linear"), Qt::CaseInsensitive) == 0)
        DrawScaleLabels(dc, position, true, print ? 8u : 0u, 2700, print);
    else if (type.compare(QLatin1String("ln"), Qt::CaseInsensitive) == 0)
        DrawClassLabels(dc, position, print);
}

void CCarbonateTextureView::DrawClassLabels(DC& dc, int position, bool print) {
    const CLogLayerSet& l = *m_pLayer;
    // Both scale ends and a cycle of at least 1 are required. The cycle is the divisor below, so
    // this test also rules out a division by zero.
    if (l.m_X_GRID_CYCLE.IsNull() || l.m_X_GRID_CYCLE.GetValue(0) < 1 || l.m_X_GRID_LEFT_SCALE.IsNull() ||
        l.m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    const int n = int(std::trunc(l.m_X_GRID_CYCLE.GetValue(0)));
    const double left = l.m_X_GRID_LEFT_SCALE.GetValue(0);
    // Labels count up or down from the left value, depending on which end of the scale is larger.
    const double dir = l.m_X_GRID_RIGHT_SCALE.GetValue(0) > left ? 1.0 : -1.0;
    const bool vertical = IsVertical();
    const long long extent = vertical ? m_rcLayer.width() : m_rcLayer.height();
    // The step is held in thousandths of a pixel so that rounding doesn't add up. With 250 pixels
    // and 11 classes it is 22727, and label 3 lands at 68; whole-pixel steps of 22 would put it at
    // 66.
    const long long step = extent * 1000 / n;
    Font font;
    CreateRtfLayerFont(dc, vertical ? 2700 : 0, vertical ? 2700 : 0, font, 9);
    const Font old = dc.selectFont(font);
    // Label i shows the class of left value +/- i in both orientations.
    for (int i = 1; i < n; ++i) {
        QString text;
        // The value goes in as it is, without the 1 that ClassOfValue adds to a pointer position.
        // The loop leaves out both ends of the scale, so a cycle of 1 gives no labels.
        GetScaleLabel(left + dir * i, &text);
        m_headingLabels << text;
        const int offset = int(i * step / 1000);
        if (vertical)
            DrawTextBox(dc, text, m_rcLayer.left + offset, position, (print ? 40u : 32u) | 1u, kTransparent, kBlack);
        else
            DrawScaledText(dc, text, position, m_rcLayer.bottom - offset, (print ? 34u : 32u) | 4u, kTransparent,
                           kBlack);
    }
    // The former font is selected again before the local font goes out of scope.
    dc.selectFont(old);
}
