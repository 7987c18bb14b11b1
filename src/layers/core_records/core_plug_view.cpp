// The core plug layer: one laboratory measurement of the well's plugs drawn
// as bars from the scale's base edge, or as dots, on the curve layer's scale;
// and the sample-code layer that boxes the same plugs with their labels.
#include "layers/core_records/core_record_views.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/device_units.h"
#include "common/dyna_database.h"
#include "data/core_buffers.h"
#include "data/curve_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <algorithm>

using namespace kv;
using namespace kv::logview;

namespace kv::core_records {

const std::vector<PlugMeasurement>& PlugMeasurements() {
    using P = CCorePlugData;
    static const std::vector<PlugMeasurement> table = {
        {"Grain Density", &P::m_strDenGrain},
        {"Bulk  Density", &P::m_strDenBulk},
        {"Kmax", &P::m_strGasPermKmax},
        {"Kair", &P::m_strGasPermKair},
        {"K90", &P::m_strGasPermK90},
        {"KV", &P::m_strGasPermKv},
        {"Porosity Measured", &P::m_strPorMeas},
        {"Porosity Calculated", &P::m_strPorCalc},
        {"Porosity Helium", &P::m_strPorHe},
        {"Sat Bulk Mass - Oil", &P::m_strBlkMassFrcOil},
        {"Sat Bulk Mass - Water", &P::m_strBlkMassFrcWtr},
        {"Sat Bulk Mass - Solids", &P::m_strBlkMassFrcSolids},
        {"Sat Bulk Mass - Fluids", &P::m_strBlkMassFrcFluids},
        {"Sat Bulk Mass - Totals", &P::m_strBlkMassFrcTotal},
        {"Sat Grain Mass - Oil", &P::m_strGrainMassFrcOil},
        {"Sat Grain Mass - Water", &P::m_strGrainMassFrcWtr},
        {"Sat Pore Volume - Oil", &P::m_strPoreVolOil},
        {"Sat Pore Volume - Water", &P::m_strPoreVolWtr},
        {"Sat Pore Volume (Frc) - Oil", &P::m_strFrcPoreVolOil},
        {"Sat Pore Volume (Frc) - Water", &P::m_strFrcPoreVolWtr},
    };
    return table;
}

const PlugMeasurement* FirstPlugMeasurement(const QString& id) {
    for (const PlugMeasurement& m : PlugMeasurements())
        if (id.contains(QLatin1String(m.name), Qt::CaseSensitive))
            return &m;
    return nullptr;
}

const PlugMeasurement* LastPlugMeasurement(const QString& id) {
    const PlugMeasurement* last = nullptr;
    for (const PlugMeasurement& m : PlugMeasurements())
        if (id.contains(QLatin1String(m.name), Qt::CaseSensitive))
            last = &m;
    return last;
}

bool PlugRowRange(CBuffer& buffer, double top, double base, int* first, int* last) {
    int f = buffer.FindByDepth(top - 10, QStringLiteral(">="), 1);
    int l = buffer.FindByDepth(base + 10, QStringLiteral("<="), 1);
    if (f < 0 && l < 0)
        return false;
    if (f < 0)
        f = 0;
    if (l < 0)
        l = buffer.GetCount() - 1;
    *first = f;
    *last = l;
    return f <= l;
}

QString SampleCodeLabel(const QString& sampleNo, const QString& sampleCode) {
    return sampleNo == sampleCode ? sampleNo : sampleNo + sampleCode;
}

} // namespace kv::core_records

namespace {

using namespace kv::core_records;

const QString kHelpTopic = QStringLiteral("Chapter Eight-Lithology Layers.htm#qq");

struct ColorItem {
    int id;
    const char* name;
};
const ColorItem kColors[] = {{251, "black"},      {252, "blue"},         {253, "brown"},        {254, "dark green"},
                             {267, "dark red"},   {255, "gray"},         {256, "green"},        {257, "greenly brown"},
                             {258, "light blue"}, {259, "light gray"},   {260, "light yellow"}, {261, "orange"},
                             {262, "purple"},     {263, "red"},          {264, "violet"},       {265, "white"},
                             {266, "yellow"}};

LayerMenuItem item(int id, const QString& text, bool checked = false) {
    return {id, text, checked, {}};
}

bool skippedCode(const QString& code) {
    return code.contains(QLatin1String("LC")) || code.contains(QLatin1String("NA"));
}

} // namespace

// ---- plug layer ---------------------------------------------------------------------

CCorePlugDataView::CCorePlugDataView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCurveView(pane, doc, row) {
    RefreshLayer();
}

void CCorePlugDataView::RefreshLayer() {
    // The curve layer binds the scale record, and makes it when the primary
    // well has plugs: here, never in a paint.
    CCurveView::RefreshLayer();
    // The plugs are the log's primary well's, whatever well the layer's scale names.
    CWellCache* primary = m_pDoc ? m_pDoc->GetWellCache(docx::PrimaryUwi(m_pDoc)) : nullptr;
    m_pPlugBuffer = primary ? primary->GetCorePlugBuffer() : nullptr;
    // The plugs are the layer's data: a well without plugs has no curve to import.
    m_bCurveMissing = false;
}

CCorePlugDataView::PaintState CCorePlugDataView::PreparePaint() const {
    PaintState p;
    p.rows = ScaleRows();
    p.axis = ValueAxisNow();
    p.leftToRight = IsScaleAscending();
    p.first = FirstPlugMeasurement(m_pLayer->m_CORE_PLUG_DATA_ID);
    p.last = LastPlugMeasurement(m_pLayer->m_CORE_PLUG_DATA_ID);
    return p;
}

double CCorePlugDataView::PlugValue(const CCorePlugData& row) const {
    const PlugMeasurement* m = m_paint ? m_paint->first : FirstPlugMeasurement(m_pLayer->m_CORE_PLUG_DATA_ID);
    return m ? (row.*(m->field)).GetValue(0.0) : 0.0;
}

Rect CCorePlugDataView::PlugRect(const CCorePlugData& row) {
    const PaintState own = m_paint ? PaintState() : PreparePaint();
    const PaintState& p = m_paint ? *m_paint : own;
    const double top = row.m_strTopDepth.GetValue(0.0);
    // The scale row at the plug's top (negative depths count as 0).
    const int scaleRow = curves::FindScaleRow(p.rows, std::max(0.0, top));
    if (scaleRow >= 0 && scaleRow != m_nScaleRow)
        m_nScaleRow = scaleRow;
    // Stored at measured depth, drawn at the depth the log shows (TVD, SSL) as tops are.
    const int T = DepthToPixel(ToDisplayDepth(top, 0));
    const int B = DepthToPixel(ToDisplayDepth(row.m_strBaseDepth.GetValue(0.0), 0));
    const int width = LayerSize();
    const int baseEdge = p.leftToRight ? 0 : width;
    int valueEdge = 0;
    if (p.last) {
        const CNumberText& v = row.*(p.last->field);
        int x = 0;
        if (m_nScaleRow >= 0 && m_nScaleRow < int(p.rows.size()))
            x = curves::ValueToX(p.axis, p.rows[size_t(m_nScaleRow)], v.GetValue(0.0), false, m_dNullValue,
                                 m_bDrawingBackup);
        valueEdge = v.IsNull() ? baseEdge : std::clamp(x, -4 * width, 5 * width);
    }
    const QPoint a = ToLayer(QPoint(baseEdge, T));
    const QPoint b = ToLayer(QPoint(valueEdge, B));
    return Rect(a.x(), a.y(), b.x(), b.y());
}

ColorRef CCorePlugDataView::PlugColour(const DC& dc) const {
    const int mode = docx::ColorMode(m_pDoc);
    if (mode == 2)
        return kBlack;
    if (mode == 0 && dc.getDeviceCaps(DevCap::Planes) <= 1 && dc.getDeviceCaps(DevCap::BitsPixel) <= 1)
        return kBlack;
    return docx::ColorOf(int(m_pLayer->m_LINE_COLOR.GetValue(0)));
}

void CCorePlugDataView::DrawPlugMark(DC& dc, const Rect& at) {
    // A plug without a value of the measurement (one stored with its depths
    // and remarks only, as a LAS core section brings it) is still a plug: its
    // interval is outlined beside the scale's base edge.
    const Rect lr = m_rcLayer;
    const int reach = std::max(3, 8 * dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    // The base edge is where the bar would start: the rectangle's side on the
    // value axis that lies nearer the layer's edge.
    Rect r = at;
    if (IsVertical()) {
        const bool fromLeft = std::abs(at.left - lr.left) <= std::abs(at.right - lr.right);
        r.left = fromLeft ? at.left : at.right - reach;
        r.right = r.left + reach;
        r.bottom = std::max(r.bottom, r.top + 2);
    } else {
        const bool fromTop = std::abs(at.top - lr.top) <= std::abs(at.bottom - lr.bottom);
        r.top = fromTop ? at.top : at.bottom - reach;
        r.bottom = r.top + reach;
        r.right = std::max(r.right, r.left + 2);
    }
    const ColorRef colour = PlugColour(dc);
    const int pen = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const Brush oldBrush = dc.selectBrush(nullBrush());
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, pen, colour));
    dc.rectangle(r);
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
    m_drawnMarks.push_back(r);
}

void CCorePlugDataView::DrawPlugBar(DC& dc, const CCorePlugData& row) {
    Rect r = PlugRect(row).normalized();
    // A plug is a few centimetres of core: at a log's scale less than a pixel
    // or two. Its bar keeps a thickness that is seen.
    const int least = 3 * std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    if (IsVertical() ? r.width() > 0 : r.height() > 0) {
        if (IsVertical() && r.height() < least)
            r.bottom = r.top + least;
        else if (!IsVertical() && r.width() < least)
            r.right = r.left + least;
    }
    if (r.isEmpty()) {
        DrawPlugMark(dc, r);
        return;
    }
    const ColorRef colour = PlugColour(dc);
    dc.fillSolidRect(r, colour);
    m_drawnBars.push_back(r);
    if (m_pLayer->m_LINE_STYLE.isEmpty())
        m_pLayer->m_LINE_STYLE = QStringLiteral("l");
    if (!m_bShowDigits)
        return;
    const QString text = CNumberText(PlugValue(row), 2).GetText();
    const Font oldFont = dc.selectFont(LabelFont(dc));
    const Rect lr = m_rcLayer;
    // The screen's pixels, as many device pixels on a finer device: 15 printer
    // pixels would cut the value to nothing and leave its white box.
    const int px = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    Rect box(lr.left, r.top, lr.right, r.top + 15 * px);
    Rect measured = box;
    dc.drawText(text, measured, dt::CalcRect | dt::SingleLine);
    dc.selectFont(oldFont);
    const int w = measured.width(), h = measured.height();
    // Any other placement (the template's layer holds "Solid") takes the
    // layer's width, as high as the text.
    box.bottom = std::max(box.bottom, r.top + h);
    const QString code = m_pLayer->m_LINE_STYLE.toUpper();
    const int inset = 10 * px;
    if (code == QLatin1String("L"))
        box = Rect(lr.left + inset, r.top, lr.left + inset + w, r.top + h);
    else if (code == QLatin1String("R"))
        box = Rect(lr.right - inset - w, r.top, lr.right - inset, r.top + h);
    else if (code == QLatin1String("C"))
        box = Rect(lr.left + lr.width() / 2 - w / 2, r.top, lr.left + lr.width() / 2 - w / 2 + w, r.top + h);
    // While painting, the labels wait for every bar: a later plug's bar no
    // longer covers an earlier plug's value.
    if (m_paint)
        m_paint->labels.push_back({text, box});
    else
        DrawPlugLabels(dc, {{text, box}});
}

Font CCorePlugDataView::LabelFont(DC& dc) const {
    return CreateLogFont(PointsToLogical(&dc, 9), PointsToLogical(&dc, 5), 0, 0, 700, false, false,
                         QStringLiteral("Arial"));
}

void CCorePlugDataView::DrawPlugLabels(DC& dc, const std::vector<std::pair<QString, Rect>>& labels) {
    if (labels.empty())
        return;
    const Font oldFont = dc.selectFont(LabelFont(dc));
    const int oldMode = dc.setBkMode(kOpaque);
    // Black on white on every device: a printer's context keeps whatever
    // colours the layer drawn before left in it.
    const ColorRef oldText = dc.setTextColor(kBlack);
    const ColorRef oldBack = dc.setBkColor(RGB(255, 255, 255));
    for (const auto& label : labels) {
        const QString& text = label.first;
        // The room its text takes, from the box's left where it is written:
        // a label of another layer at the same depth may stand beside it.
        Rect box = label.second;
        Rect ink = box;
        dc.drawText(text, ink, dt::CalcRect | dt::WordBreak);
        box.right = std::min(box.right, std::max(ink.right, box.left + 1));
        // A label that would cover one already written is left out: both
        // would be unreadable. Crowded plugs show every value that has room.
        const bool covers = std::any_of(m_labelBoxes.begin(), m_labelBoxes.end(),
                                        [&box](const Rect& drawn) { return drawn.intersects(box); });
        if (covers)
            continue;
        Rect at = label.second;
        dc.drawText(text, at, dt::WordBreak);
        m_labelBoxes.push_back(box);
        KeepLabelRoom(dc, box);
    }
    dc.setBkColor(oldBack);
    dc.setTextColor(oldText);
    dc.setBkMode(oldMode);
    dc.selectFont(oldFont);
}

void CCorePlugDataView::DrawPlugPoint(DC& dc, const CCorePlugData& row) {
    const int radius = 3 * (dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const Rect r = PlugRect(row).normalized();
    const bool leftToRight = m_paint ? m_paint->leftToRight : IsScaleAscending();
    const int x = leftToRight ? r.right : r.left;
    const int y = r.bottom - (r.bottom - r.top) / 2;
    const ColorRef colour = PlugColour(dc);
    const Brush oldBrush = dc.selectBrush(solidBrush(colour));
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 1, colour));
    // A filled disc of the radius around the value's point.
    dc.ellipse(x - radius, y - radius, x + radius + 1, y + radius + 1);
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
    m_drawnDots.push_back(QPoint(x, y));
}

void CCorePlugDataView::OnRecordsEntered(const QString& form) {
    // The first plugs of the well: the scale record is made now.
    if (form == dialogs::kCorePlugs && !m_bDataAvailable)
        RefreshLayer();
}

void CCorePlugDataView::OnRowsReadAgain(int mask) {
    // The well's first plugs, stored by a colleague or an import elsewhere:
    // bound (and the scale made) as when this user enters them.
    if (m_bDataAvailable)
        return;
    const std::vector<ReloadKind> kinds = ReloadKindsFor(mask);
    if (std::find(kinds.begin(), kinds.end(), ReloadKind::CorePlugs) != kinds.end())
        RefreshLayer();
}

void CCorePlugDataView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_drawnDots.clear();
    m_drawnBars.clear();
    m_drawnMarks.clear();
    m_labelBoxes.clear();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pPlugBuffer)
        return;
    m_pPlugBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    if (!m_bDataAvailable)
        return;
    int first = 0, last = -1;
    if (!PlugRowRange(*m_pPlugBuffer, m_dMdTop, m_dMdBottom, &first, &last))
        return;
    const bool points = m_pLayer->m_LINE_PATTERN.contains(QLatin1String("Point"));
    m_paint = std::make_unique<PaintState>(PreparePaint());
    ClipToLayer(dc); // the same clip for every plug
    for (int i = first; i <= last; ++i) {
        const CCorePlugData* row = m_pPlugBuffer->RowAt(i);
        if (!row)
            continue;
        if (skippedCode(row->m_strSampleCode))
            continue;
        if (points)
            DrawPlugPoint(dc, *row);
        else
            DrawPlugBar(dc, *row);
    }
    DrawPlugLabels(dc, m_paint->labels);
    m_paint.reset();
    dc.selectClipRgn(nullptr);
}

void CCorePlugDataView::DrawHeading(DC& dc, int flag, int* line) {
    CCurveView::DrawHeading(dc, flag, line);
}

bool CCorePlugDataView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(kHelpTopic);
}

void CCorePlugDataView::OnLayerDoubleClick(int, int x, int y) {
    const int pixel = IsVertical() ? y : x;
    DialogArgs a;
    a.parent = m_pPane;
    a.db = Database();
    a.uwi = docx::PrimaryUwi(m_pDoc);
    a.key = QStringLiteral("1");
    a.context = m_pDoc;
    a.in = CNumberText(docx::PixelToDepth(m_pDoc, pixel, 0.01), 2);
    OpenRegisteredDialog(dialogs::kCorePlugs, a);
    docx::RefreshData(m_pDoc, 0x10000040);
    OnRecordsEntered(dialogs::kCorePlugs);
    docx::RedrawAllViews(m_pDoc);
}

void CCorePlugDataView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const CLogLayerSet& l = *m_pLayer;
    menu.push_back(item(210, l.m_ID));
    menu.push_back({});
    CDBDictionary* d = docx::Dictionary();
    const QString colorName = d ? d->m_colors.GetNameById(int(l.m_LINE_COLOR.GetValue(0))) : QString();
    LayerMenuItem colors{0, QStringLiteral("Color"), false, {}};
    for (const ColorItem& c : kColors)
        colors.children.push_back(item(c.id, QString::fromLatin1(c.name),
                                       colorName.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0));
    menu.push_back(std::move(colors));
    menu.push_back(item(211, QStringLiteral("Scale")));
    // An item is the current one by its text or by the code its command
    // stores ("Histo", "Point"; "l", "r", "c"), so that a choice made here
    // is shown checked the next time.
    auto same = [](const QString& stored, const char* text, const char* code) {
        const QString s = stored.trimmed();
        return !s.isEmpty() && (s.compare(QLatin1String(text), Qt::CaseInsensitive) == 0 ||
                                s.compare(QLatin1String(code), Qt::CaseInsensitive) == 0);
    };
    menu.push_back({0, QStringLiteral("Pattern"), false,
                    {item(237, QStringLiteral("Histogram"), same(l.m_LINE_PATTERN, "Histogram", "Histo")),
                     item(236, QStringLiteral("Point only"), same(l.m_LINE_PATTERN, "Point only", "Point"))}});
    menu.push_back(item(510, QStringLiteral("Show Values"), m_bShowDigits));
    menu.push_back({0, QStringLiteral("Value orientation"), false,
                    {item(511, QStringLiteral("Left"), same(l.m_LINE_STYLE, "Left", "l")),
                     item(512, QStringLiteral("Right"), same(l.m_LINE_STYLE, "Right", "r")),
                     item(513, QStringLiteral("Center"), same(l.m_LINE_STYLE, "Center", "c"))}});
}

bool CCorePlugDataView::StoreLayerText(const QString& column, const QString& value) {
    try {
        UpdateLayerValue(column, value);
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QString(), mb::Ok | mb::IconError);
        return false;
    }
    return true;
}

bool CCorePlugDataView::OnCommand(int id, long long extra) {
    if (extra > 0xffff)
        return false;
    if (id == 201)
        return true;
    // The layer's own name at the head of its menu opens its plugs' form.
    if (id == 210) {
        OnLayerDoubleClick(0, m_ptMenu.x(), m_ptMenu.y());
        return true;
    }
    auto repaint = [this] {
        if (m_pPane)
            m_pPane->update();
    };
    if (id == 211) {
        DialogArgs a;
        a.parent = m_pPane;
        a.db = Database();
        a.uwi = CurveWell();
        a.key = CurveName();
        a.in = QStringLiteral("Core Plug Data Scale");
        OpenRegisteredDialog(dialogs::kCurveScales, a);
        const bool* changed = std::any_cast<bool>(&a.out);
        if (changed && *changed && m_pScaleBuffer) {
            m_pScaleBuffer->Unload();
            m_pScaleBuffer->LoadWindow(docx::TopDepth(m_pDoc), docx::BottomDepth(m_pDoc), true, true);
            repaint();
        }
        return true;
    }
    if (id == 236 || id == 237) {
        const QString pattern = (id == 236 ? QStringLiteral("Point only") : QStringLiteral("Histogram")).left(5);
        if (!StoreLayerText(QStringLiteral("LINE_PATTERN"), pattern))
            return CCurveView::OnCommand(id, extra);
        m_pLayer->m_LINE_PATTERN = pattern;
        repaint();
        return true;
    }
    if (id >= 251 && id <= 267) {
        for (const ColorItem& c : kColors) {
            if (c.id != id)
                continue;
            CDBDictionary* d = docx::Dictionary();
            const int n = d ? d->m_colors.GetIdByName(QString::fromLatin1(c.name)) : 8;
            try {
                UpdateLayerValue(QStringLiteral("LINE_COLOR"), double(n));
            } catch (const DbError& e) {
                ui().messageBox(e.text(), QString(), mb::Ok | mb::IconError);
                return CCurveView::OnCommand(id, extra);
            }
            m_pLayer->m_LINE_COLOR.SetText(QString::number(n));
        }
        repaint();
        return true;
    }
    if (id >= 511 && id <= 513) {
        const QString code = id == 511 ? QStringLiteral("l") : (id == 512 ? QStringLiteral("r") : QStringLiteral("c"));
        if (!StoreLayerText(QStringLiteral("LINE_STYLE"), code))
            return CCurveView::OnCommand(id, extra);
        m_pLayer->m_LINE_STYLE = code;
        repaint();
        return true;
    }
    if (id == 510) {
        ToggleDigits();
        CCurveView::OnCommand(id, extra);
        return true;
    }
    return CCurveView::OnCommand(id, extra);
}

// ---- sample-code layer --------------------------------------------------------------

CCoreSampleCodeView::CCoreSampleCodeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

void CCoreSampleCodeView::RefreshLayer() {
    // The log's primary well, as the plug layer beside it.
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(docx::PrimaryUwi(m_pDoc)) : nullptr;
    if (!cache)
        return;
    m_pPlugBuffer = cache->GetCorePlugBuffer();
    if (m_pPlugBuffer)
        m_bHasData = true;
}

void CCoreSampleCodeView::DrawSampleCode(DC& dc, const CCorePlugData& row) {
    const Rect lr = m_rcLayer;
    const int T = DepthToPixel(ToDisplayDepth(row.m_strTopDepth.GetValue(0.0), 0));
    const int B = DepthToPixel(ToDisplayDepth(row.m_strBaseDepth.GetValue(0.0), 0));
    const Rect box = IsVertical() ? Rect(lr.left, T, lr.right, B) : Rect(T, lr.top, B, lr.bottom);
    // The box is framed and only the label's patch is grey: the plug bar the
    // template's core track draws in the same place stays in sight, and the
    // label is read over it.
    const Brush oldBrush = dc.selectBrush(nullBrush());
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 1, RGB(0, 0, 0)));
    dc.rectangle(box);
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
}

void CCoreSampleCodeView::DrawSampleCodeLabel(DC& dc, const CCorePlugData& row) {
    const Rect lr = m_rcLayer;
    const int T = DepthToPixel(ToDisplayDepth(row.m_strTopDepth.GetValue(0.0), 0));
    const int B = DepthToPixel(ToDisplayDepth(row.m_strBaseDepth.GetValue(0.0), 0));
    const Rect box = IsVertical() ? Rect(lr.left, T, lr.right, B) : Rect(T, lr.top, B, lr.bottom);
    const QString label = SampleCodeLabel(row.m_strSampleNo, row.m_strSampleCode);
    m_drawnLabels << label;
    const RichCharFormat cf = GetLayerFont(QStringLiteral("RTF Core Code Font"));
    const Font font = FontFromFormat(&dc, cf, -1, 0, 0);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColour = dc.setTextColor(cf.textColor);
    Rect size(0, 0, 0, 0);
    dc.drawText(label, size, dt::CalcRect | dt::SingleLine);
    const int cx = box.right - (box.right - box.left) / 2;
    const int cy = box.bottom - (box.bottom - box.top) / 2;
    const int pad = std::max(2, size.height() / 6);
    Rect patch(cx - size.width() / 2 - pad, cy - size.height() / 2,
               cx + (size.width() + 1) / 2 + pad, cy + (size.height() + 1) / 2);
    // At its plug's depth, beside the labels written there before it.
    const int moved = TakeLabelRoomAcross(dc, patch);
    patch.offset(moved, 0);
    dc.fillSolidRect(patch, RGB(200, 200, 200));
    m_labelPatches.push_back(patch);
    const int oldMode = dc.setBkMode(kTransparent);
    dc.textOut(cx - size.width() / 2 + moved, cy - size.height() / 2, label);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
}

void CCoreSampleCodeView::DrawLayerLabels(DC& dc) {
    m_drawnLabels.clear();
    m_labelPatches.clear();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasData || !m_pPlugBuffer)
        return;
    int first = 0, last = -1;
    if (!PlugRowRange(*m_pPlugBuffer, m_dMdTop, m_dMdBottom, &first, &last))
        return;
    ClipToLayer(dc);
    for (int i = first; i <= last; ++i)
        if (const CCorePlugData* row = m_pPlugBuffer->RowAt(i))
            DrawSampleCodeLabel(dc, *row);
    dc.selectClipRgn(nullptr);
}

void CCoreSampleCodeView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_drawnLabels.clear();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasData || !m_pPlugBuffer)
        return;
    m_pPlugBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    int first = 0, last = -1;
    if (!PlugRowRange(*m_pPlugBuffer, m_dMdTop, m_dMdBottom, &first, &last))
        return;
    for (int i = first; i <= last; ++i) {
        if (const CCorePlugData* row = m_pPlugBuffer->RowAt(i)) {
            ClipToLayer(dc);
            DrawSampleCode(dc, *row);
        }
    }
    dc.selectClipRgn(nullptr);
}

void CCoreSampleCodeView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CCoreSampleCodeView::DrawPrintHeading(DC& dc, int flag, int* line) {
    DrawHeadingCell(dc, flag, line, nullptr);
}

bool CCoreSampleCodeView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(kHelpTopic);
}
