#include "layers/texture/category_views.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/texture/builders.h"
#include "layers/texture/texture_common.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "platform/interaction.h"
#include "symbols/symbol.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;
using namespace kv::texture;

namespace {
int categoryIndex(const char* const* list, int n, const QString& category) {
    for (int i = 0; i < n; ++i)
        if (category == QLatin1String(list[i]))
            return i;
    return -1;
}
bool isSystemLog(const CKelvaneDoc* doc) {
    return docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
} // namespace

// ---- shared frame -----------------------------------------------------------------

CCategoryLayerView::CCategoryLayerView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row,
                                       int toolKind, int hint, QString category)
    : CLayerView(pane, doc, row), m_nToolKind(toolKind), m_nHint(hint),
      m_strCategory(std::move(category)) {
    CCategoryLayerView::RefreshLayer();
}

bool CCategoryLayerView::IsEditToolActive() const { return IsToolOpen(m_pDoc, m_nToolKind); }

bool CCategoryLayerView::CanUseTool(int hint) const {
    return hint == 0 || (hint & kHintTexture) || (hint & m_nHint);
}

void CCategoryLayerView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString())
                                         : m_pLayer->m_UWI;
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies")
                                                     : m_pLayer->m_LITH_LOG_ID;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    QString log = m_strLithLogId;
    m_pLithBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(log) : nullptr;
    m_bDataBound = m_pLithBuffer != nullptr;
}

LithComponent* CCategoryLayerView::DrawnComponent(CLithIntervalData& bed) const {
    for (LithComponent& c : bed.m_Components)
        if (c.m_strBeddingType == QLatin1String("whole bed") ||
            c.m_strBeddingType.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

std::vector<LithSubRow>* CCategoryLayerView::RowsOf(LithComponent& c) const {
    int i = categoryIndex(kSub1Categories, 5, m_strCategory);
    if (i >= 0)
        return &c.m_Subintervals1[i];
    i = categoryIndex(kSub2Categories, 6, m_strCategory);
    return i >= 0 ? &c.m_Subintervals2[i] : nullptr;
}

Rect CCategoryLayerView::SpanRect(double top, double base) const {
    const int t = DepthToPixel(ToDisplayDepth(top, 1)), b = DepthToPixel(ToDisplayDepth(base, 1));
    return IsVertical() ? Rect(m_rcLayer.left, t, m_rcLayer.right, b)
                        : Rect(t, m_rcLayer.top, b, m_rcLayer.bottom);
}

ColorRef CCategoryLayerView::LayerColor() const {
    if (m_pLayer->m_FG_COLOR.IsNull())
        return kv::RGB(128, 128, 128);
    const int id = int(m_pLayer->m_FG_COLOR.GetValue(0));
    if (m_pDictionary) {
        for (int i = 0; i < m_pDictionary->m_colors.GetCount(); ++i)
            if (DoubleEqual(m_pDictionary->m_colors.RowAt(i)->m_strId.GetValue(0), id))
                return ColorRef(m_pDictionary->m_colors.GetColorAt(i));
        return kBlack;
    }
    return docx::ColorOf(id);
}

void CCategoryLayerView::DrawComponent(DC& dc, LithComponent& c) {
    std::vector<LithSubRow>* rows = RowsOf(c);
    if (!rows || rows->empty())
        return;
    const double top = c.m_strTopDepth.GetValue(0), base = c.m_strBaseDepth.GetValue(0);
    // The drawing takes the last entire-interval row.
    LithSubRow* entire = nullptr;
    for (LithSubRow& r : *rows)
        if (DoubleEqual(r.subTop(), top) && DoubleEqual(r.subBase(), base))
            entire = &r;
    double g = top;
    auto shown = [this](double a, double b) { return IsDepthDisplayable(a) || IsDepthDisplayable(b); };
    for (LithSubRow& r : *rows) {
        if (&r == entire)
            continue;
        if (entire) {
            if (DoubleLess(g, r.subTop()) && shown(g, r.subTop()))
                DrawSpan(dc, *entire, SpanRect(g, r.subTop()), true);
            g = std::max(g, r.subBase());
        }
        if (shown(r.subTop(), r.subBase()))
            DrawSpan(dc, r, SpanRect(r.subTop(), r.subBase()), false);
    }
    if (entire && DoubleLess(g, base) && shown(g, base))
        DrawSpan(dc, *entire, SpanRect(g, base), true);
}

void CCategoryLayerView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    m_spans.clear();
    if (!m_bVisible || !m_pDoc || !m_bDataBound || !m_pLithBuffer || isSystemLog(m_pDoc) ||
        !CanUseTool(drawMode))
        return;
    CLithIntervalBuffer& buf = *m_pLithBuffer;
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (m_nLastRow < 0)
        return;
    m_nFirstRow = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    for (int i = m_nFirstRow; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        CLithIntervalData* bed = buf.GetAt(i);
        if (!bed)
            continue;
        if (LithComponent* c = DrawnComponent(*bed)) {
            DrawComponent(dc, *c);
            AfterBed(dc);
        }
    }
    ClipToLayer(dc);
    RestoreViewportOrg(dc);
}

void CCategoryLayerView::DrawHeading(DC& dc, int, int* line) { DrawTextCell(dc, 0, line, nullptr); }

void CCategoryLayerView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

void CCategoryLayerView::DrawRepeatedTexts(DC& dc, const QStringList& texts, const Rect& span) {
    const Rect clip = dc.getClipBox();
    if (texts.isEmpty() || span.normalized().intersected(clip).isEmpty())
        return;
    const int scale = docx::LogScale(m_pDoc);
    double f = 2.0;
    if (m_pDictionary)
        f = docx::Units(m_pDoc).compare(QLatin1String("M"), Qt::CaseInsensitive) == 0
                ? m_pDictionary->m_dSymbolFrequency
                : m_pDictionary->m_dImpSymbolFrequency;
    const int step = 1 + int(std::trunc(scale * f / 240.0 * docx::PixelsPerUnit(m_pDoc)));
    std::vector<std::unique_ptr<CSymbol>> owned;
    std::vector<CSymbol*> symbols;
    for (const QString& t : texts) {
        auto s = std::make_unique<CSymbol>();
        s->SetTextProperties(scale, t, 240, 0, 0, true, 600, 600, char(99), false, false, QString(),
                             QString(), QString());
        s->m_bPrintPass = m_bPrintPass;
        symbols.push_back(s.get());
        owned.push_back(std::move(s));
    }
    const Rect visible = span.normalized().intersected(GetLayerRect());
    if (symbols.size() > 1)
        CSymbol::DrawSequence(dc, span.normalized(), visible, scale, symbols, step, IsVertical(), 0,
                              docx::ColorMode(m_pDoc));
    else
        symbols[0]->DrawRepeated(dc, span.normalized(), visible, scale, step, IsVertical(), 0,
                                 docx::ColorMode(m_pDoc), true, true);
    ClipToLayer(dc);
}

// ---- porosity grade -----------------------------------------------------------------

CPorosityGradeView::CPorosityGradeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCategoryLayerView(pane, doc, row, kToolPorosityGrade, kHintPorosityGrade,
                         QStringLiteral("por")) {
    CPorosityGradeView::RefreshLayer();
}

void CPorosityGradeView::RefreshLayer() {
    CCategoryLayerView::RefreshLayer();
    m_nEdgeType = profile().readInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0);
    m_strPattern = m_pLayer->m_PPDM_DIGITAL_CURVE_ID;
}

bool CPorosityGradeView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#c"));
}

QString CPorosityGradeView::GetValueText(int pos) {
    if (!IsEditToolActive())
        return {};
    return QString::number(std::lround(GetValueAt(pos))) + QLatin1Char('%');
}

int CPorosityGradeView::GetSoftEdgeRadius(const DC& dc) const {
    const CLogLayerSet& l = *m_pLayer;
    double s = 1;
    for (const CNumberText* c : {&l.m_X_INC_CYCLE, &l.m_X_MINOR_CYCLE, &l.m_X_MAJOR_CYCLE})
        if (!c->IsNull()) {
            s = c->GetValue(1);
            break;
        }
    const double lo = l.m_X_GRID_LEFT_SCALE.GetValue(0), hi = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    const int cap = 40 * std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const int n = s == 0 ? 0 : int(std::trunc(std::fabs(hi - lo) / s));
    // No whole division of the scale: the cap alone.
    if (n <= 0)
        return cap;
    const int w = LayerSize();
    return std::min(cap, int(std::trunc((w / n) * 1.25)));
}

void CPorosityGradeView::DrawLayer(DC& dc, CPaneView* pane, int drawMode) {
    m_nEdgeType = profile().readInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0);
    m_rgnBed = Region();
    CCategoryLayerView::DrawLayer(dc, pane, drawMode);
}

void CPorosityGradeView::DrawSpan(DC& dc, LithSubRow& row, const Rect& spanIn, bool entire) {
    const CLogLayerSet& l = *m_pLayer;
    if (l.m_X_GRID_LEFT_SCALE.IsNull() || l.m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    const Rect clip = dc.getClipBox();
    Rect span = spanIn.normalized();
    if (span.intersected(clip).isEmpty())
        return;
    const int grade = std::max(int(std::trunc(row.num("TOTAL_FROM"))), int(std::trunc(row.num("TOTAL_TO"))));
    const double lo = l.m_X_GRID_LEFT_SCALE.GetValue(0), hi = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    const bool vertical = IsVertical();
    const BedFrame f(vertical, true);
    const int origin = f.v0(m_rcLayer);
    const int a = origin + ValueToPixel(0, lo, hi), b = origin + ValueToPixel(grade, lo, hi);
    f.setV0(span, std::min(a, b));
    f.setV1(span, std::max(a, b));
    ColorRef color = LayerColor();
    if (IsEditToolActive())
        color = entire ? kEntireHighlight : kSubHighlight;
    Region bar;
    if (m_nEdgeType == 1) {
        f.setD0(span, f.d0(span) - 1);
        f.setD1(span, f.d1(span) + 1);
        const int r = GetSoftEdgeRadius(dc);
        bar = Region::roundRect(span.left, span.top, span.right, span.bottom, r, r);
    } else {
        bar = Region::rect(span);
    }
    dc.fillRgn(bar, solidBrush(color));
    m_rgnBed.combine(m_rgnBed, bar, rgn::Or);
    m_spans.push_back({f.d0(spanIn.normalized()), f.d1(spanIn.normalized()), QString::number(grade), entire});
}

bool CPorosityGradeView::SetPattern(const QString& pattern) {
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db)
        return false;
    const auto err = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET PPDM_DIGITAL_CURVE_ID = ? WHERE PRJ_ID = ? "
                                   "AND LOG_CONFIG_ID = ? AND OBJ_TYPE = 14"),
                    {pattern.isEmpty() ? QVariant() : QVariant(pattern), m_pLayer->m_PRJ_ID,
                     m_pLayer->m_LOG_CONFIG_ID});
    });
    if (err) {
        ui().messageBox(err->text(), QString(), mb::Ok | mb::IconError);
        return false;
    }
    m_pLayer->m_PPDM_DIGITAL_CURVE_ID = pattern;
    m_strPattern = pattern;
    return true;
}

void CPorosityGradeView::AfterBed(DC& dc) {
    if (m_rgnBed.isEmpty())
        return;
    if (!m_strPattern.isEmpty() && !IsEditToolActive())
        FillRegionPattern(dc, m_rgnBed, m_strPattern, LayerColor(),
                          ColorRef(profile().readInt(QStringLiteral("General"),
                                                     QStringLiteral("Porosity Grade Hatch Color"), 0)));
    ClipToLayer(dc);
    const int w = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    dc.frameRgn(m_rgnBed, solidBrush(kBlack), w, w);
    m_rgnBed = Region();
}

// ---- framework -------------------------------------------------------------------------

QString FrameworkText(const QString& totalFrom, const QString& totalTo) {
    if (totalFrom.trimmed().isEmpty() && totalTo.trimmed().isEmpty())
        return {};
    double a = 0, b = 0;
    ParseDoubleText(totalFrom, a);
    ParseDoubleText(totalTo, b);
    const long long ia = (long long)std::trunc(a), ib = (long long)std::trunc(b);
    const long long v = std::llabs(ia) > std::llabs(ib) ? std::llabs(ia) : std::llabs(ib);
    return ((ia < 0 || ib < 0) ? QStringLiteral("?") : QString()) + QString::number(v);
}

CFrameworkView::CFrameworkView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCategoryLayerView(pane, doc, row, kToolFramework, kHintFramework, QStringLiteral("fwk")) {}

LithComponent* CFrameworkView::DrawnComponent(CLithIntervalData& bed) const {
    const QString kind = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("facies") : QStringLiteral("whole bed");
    for (LithComponent& c : bed.m_Components)
        if (c.m_strBeddingType.compare(kind, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void CFrameworkView::DrawSpan(DC& dc, LithSubRow& row, const Rect& span, bool entire) {
    const QString text = FrameworkText(row.col("TOTAL_FROM"), row.col("TOTAL_TO"));
    if (!entire && IsEditToolActive())
        dc.fillRect(span.normalized(), solidBrush(kv::RGB(255, 0, 0)));
    if (text.isEmpty())
        return;
    DrawRepeatedTexts(dc, {text}, span);
    const BedFrame f(IsVertical(), true);
    m_spans.push_back({f.d0(span.normalized()), f.d1(span.normalized()), text, entire});
}

bool CFrameworkView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#d"));
}

// ---- rounding and sorting -------------------------------------------------------------

QString CCodeLayerView::CodeText(const QString& code) const {
    const bool rounding = m_strCategory == QLatin1String("rnd");
    QString key = code + (rounding ? QStringLiteral("rounding") : QStringLiteral("sorting"));
    if (m_pDictionary) {
        const QString ref = m_pDictionary->m_symbolRefs.value(key.toLower());
        if (!ref.isEmpty())
            key = ref;
    }
    static const std::pair<const char*, const char*> kCodes[] = {
        {"v angrounding", "vA"}, {"angrounding", "A"},  {"sbangrounding", "a"},
        {"sbrddrounding", "r"},  {"rddrounding", "R"},  {"w rddrounding", "wR"},
        {"v psorting", "vP"},    {"psorting", "P"},     {"modsorting", "M"},
        {"modly wsorting", "mW"}, {"wsorting", "W"},
    };
    for (const auto& [k, text] : kCodes)
        if (key == QLatin1String(k))
            return QLatin1String(text);
    return {};
}

void CCodeLayerView::DrawSpan(DC& dc, LithSubRow& row, const Rect& span, bool entire) {
    if (!entire && IsEditToolActive())
        dc.fillRect(span.normalized(), solidBrush(kv::RGB(255, 0, 0)));
    QString a = CodeText(row.col("OBJ_TYPE")), b = CodeText(row.col("OBJ_TYPE_TO"));
    if (a.isEmpty()) {
        a = b;
        b.clear();
    }
    if (a.isEmpty())
        return;
    DrawRepeatedTexts(dc, b.isEmpty() ? QStringList{a} : QStringList{a, b}, span);
    const BedFrame f(IsVertical(), true);
    m_spans.push_back({f.d0(span.normalized()), f.d1(span.normalized()),
                       b.isEmpty() ? a : a + QLatin1Char('/') + b, entire});
}

CRoundingView::CRoundingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCodeLayerView(pane, doc, row, kToolRounding, kHintRounding, QStringLiteral("rnd")) {}
bool CRoundingView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#e"));
}

CSortingView::CSortingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCodeLayerView(pane, doc, row, kToolSorting, kHintSorting, QStringLiteral("srt")) {}
bool CSortingView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#f"));
}

// ---- porosity type --------------------------------------------------------------------

CPorosityTypeView::CPorosityTypeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCategoryLayerView(pane, doc, row, kToolPorosityType, kHintPorosityType, QStringLiteral("por")) {}

std::vector<LithSubRow>* CPorosityTypeView::RowsOf(LithComponent& c) const {
    return &c.m_CategoryTypes[0]; // "por" leads the category-type lists
}

void CPorosityTypeView::DrawComponent(DC& dc, LithComponent& c) {
    std::vector<LithSubRow>* rows = RowsOf(c);
    if (!rows || rows->empty())
        return;
    const bool vertical = IsVertical();
    const double top = c.m_strTopDepth.GetValue(0), base = c.m_strBaseDepth.GetValue(0);
    if (vertical && !IsDepthDisplayable(top) && !IsDepthDisplayable(base))
        return;
    auto pixel = [&](double d) { return DepthToPixel(vertical ? ToDisplayDepth(d, 1) : d); };
    Rect bed = vertical ? Rect(m_rcLayer.left, pixel(top), m_rcLayer.right, pixel(base))
                        : Rect(pixel(top), m_rcLayer.top, pixel(base), m_rcLayer.bottom);
    const Rect clip = dc.getClipBox();
    if (bed.normalized().intersected(clip).isEmpty())
        return;
    const int scale = docx::LogScale(m_pDoc);
    for (LithSubRow& r : *rows) {
        if (r.category() != m_strCategory)
            continue;
        CSymbol* s = TypeSymbol(r.col("OBJ_TYPE"));
        if (!s)
            continue;
        s->m_bPrintPass = m_bPrintPass;
        for (const LithDisplayPoint& p : r.m_Points) {
            if (vertical && !IsDepthDisplayable(p.y))
                break;
            const int at = pixel(p.y);
            if (vertical)
                s->DrawAt(dc, m_rcLayer.left, at, m_rcLayer.right, m_rcLayer.bottom, scale, 0,
                          docx::ColorMode(m_pDoc), true);
            else
                s->DrawAt(dc, at, m_rcLayer.top, m_rcLayer.right, m_rcLayer.bottom, scale, 0,
                          docx::ColorMode(m_pDoc), true);
            m_marks.push_back(at);
        }
    }
}

bool CPorosityTypeView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#b"));
}

// ---- editing ------------------------------------------------------------------------

void CCategoryLayerView::FillSubRow(LithSubRow& row, const QString& builderValue) const {
    double v = 0;
    if (ParseDoubleText(builderValue, v))
        row.setNum("TOTAL_FROM", v, 2);
}

void CPorosityGradeView::FillSubRow(LithSubRow& row, const QString&) const {
    // The grade is the scale value under the mouse where the drag ended.
    row.setNum("TOTAL_FROM", double(std::lround(m_pDoc->m_dragValue.GetValue(0))), 0);
}

void CCodeLayerView::FillSubRow(LithSubRow& row, const QString& builderValue) const {
    row.col("OBJ_TYPE") = builderValue.trimmed();
}

void CCategoryLayerView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false))
        return;
    OpenBuilderFor(m_pDoc, m_pLithBuffer, m_nToolKind, false);
}

void CCategoryLayerView::OnLayerClick(int flags, int, int) {
    if (flags & (0x4 | 0x8))
        return;
    if (CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind))
        b->SelectInterval(docx::CursorDepth(m_pDoc));
}

void CCategoryLayerView::OnLayerDragSelect(int flags, int x, int y) {
    if (flags & (0x4 | 0x8))
        return;
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind);
    if (!b)
        return;
    m_pDoc->m_dragValue.SetValue(GetValueAt(IsVertical() ? x : y));
    const QString value = b->m_pSubValue->text();
    AddDraggedSubInterval(*b, m_pDoc, [&](LithSubRow& r) { FillSubRow(r, value); });
}

void CCategoryLayerView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!OpenTextureBuilder(m_pDoc, m_nToolKind))
        return;
    menu.push_back({211, QStringLiteral("Delete Sub"), false, {}});
    menu.push_back({212, QStringLiteral("Delete Entire"), false, {}});
}

bool CCategoryLayerView::OnCommand(int id, long long extra) {
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind);
    if (!b || extra > 0xFFFF)
        return CLayerView::OnCommand(id, extra);
    const double depth = docx::CursorDepth(m_pDoc);
    switch (id) {
    case 201:
        return true;
    case 211:
        b->DeleteSubAt(depth);
        return true;
    case 212:
        b->SelectInterval(depth);
        b->DeleteEntire();
        return true;
    default:
        return CLayerView::OnCommand(id, extra);
    }
}

CSymbol* CPorosityTypeView::TypeSymbol(const QString& type) const {
    const QString key = kv::lithology::SymbolKey(m_pDictionary, type, QStringLiteral("por"));
    return kv::lithology::FindLibrarySymbol(m_pDictionary, m_strUwi, key);
}

void CPorosityTypeView::OnLayerClick(int flags, int, int) {
    if (flags & (0x4 | 0x8))
        return;
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind);
    if (!b)
        return;
    const QString type = b->m_pSubValue->text().trimmed();
    if (type.isEmpty())
        return;
    if (!TypeSymbol(type)) {
        ui().messageBox(QStringLiteral("Symbology not available for the selected accessory."),
                        QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return;
    }
    const double depth = docx::PressDepth(m_pDoc);
    if (b->m_editor.AddMark(depth, type, b->m_labels.addSub))
        b->RefreshViews();
}

void CPorosityTypeView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!OpenTextureBuilder(m_pDoc, m_nToolKind))
        return;
    menu.push_back({211, QStringLiteral("Delete"), false, {}});
}

bool CPorosityTypeView::OnCommand(int id, long long extra) {
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind);
    if (!b || extra > 0xFFFF || id != 211)
        return CCategoryLayerView::OnCommand(id, extra);
    // A mark is hit when the menu point lies in the 10 pixels below the mark's pixel.
    const int along = IsVertical() ? m_ptMenu.y() : m_ptMenu.x();
    const bool vertical = IsVertical();
    auto hit = [&](double markDepth) {
        const int p = DepthToPixel(vertical ? ToDisplayDepth(markDepth, 1) : markDepth);
        return along >= p && along <= p + 10;
    };
    if (b->m_editor.DeleteMark(docx::CursorDepth(m_pDoc), hit, b->m_labels.deleteSub))
        b->RefreshViews();
    return true;
}
