/*
 * Draws the stations of one directional survey group along a depth track, each with a tick and a
 * label, and lets the user align, drag and edit them. RefreshLayer settles the group and takes its
 * point buffer from the well cache; painting loads the visible rows and stores each label's box in
 * its row, where hit testing for menu and drag finds it. Edits go to the station table by SQL,
 * after which the document reloads the stations. Since rows may be replaced between a click and
 * its effect, menu and drag remember a station by its measured depth.
 */
#include "layers/welldata/survey_layer.h"

#include "app/app_settings.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/well_read_door.h"
#include "common/well_text.h"
#include "common/window_helpers.h"
#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"
#include "layers/welldata/dir_survey_dlg.h"
#include "layers/welldata/survey_calc.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"
#include "schema/survey_sets.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

using kv::DC;
using kv::Rect;

namespace {

const QString kGeneral = QStringLiteral("General");

// Every code other than left/bottom and centre places like right.
enum class Place { Left, Center, Right };
Place PlaceOf(const QString& code) {
    // Both codes mean the start side: left in a vertical track, bottom in a horizontal one.
    if (code == QLatin1String("l") || code == QLatin1String("b"))
        return Place::Left;
    if (code == QLatin1String("c"))
        return Place::Center;
    return Place::Right;
}

// An empty rectangle is not skipped: joining (0, 0, 0, 0) with (50, 60, 90, 70) gives (0, 0, 90,
// 70). Callers therefore start from a first real box.
Rect Union(const Rect& a, const Rect& b) {
    return Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}

// A drawn text box; an empty one grows by one text height.
Rect TextBox(DC& dc, const QString& text, int x, int y, unsigned flags, kv::ColorRef color, int h) {
    Rect r;
    DrawScaledText(dc, text, x, y, flags, kv::kOpaque, color, 0, &r);
    if (r.right <= r.left || r.bottom <= r.top) {
        r.right += h;
        r.bottom += h;
    }
    return r;
}

} // namespace

CDirSurveyView::CDirSurveyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CLayerView(pane, doc, layerRow) {
    RefreshLayer();
    m_bMenuEnabled = true;
}

// The pane works with a bare pointer to the tracker, and the tracker's callback holds this view,
// so tracking has to end before either is destroyed.
CDirSurveyView::~CDirSurveyView() {
    if (m_pTracker && m_pPane)
        m_pPane->EndTracking(m_pTracker.get());
}

// Settles well, group and buffer in that order, each step resting on the one before. A group
// chosen in place of a missing one is put into the layer's row in memory and is not saved here.
void CDirSurveyView::RefreshLayer() {
    CLayerView::RefreshLayer();
    CLogLayerSet& layer = *m_pLayer;
    m_strLayerUwi = layer.m_UWI.isEmpty() && m_pDoc ? m_pDoc->GetPrimaryUwi() : layer.m_UWI;
    if (layer.m_DIR_SURVEY_ID.isEmpty())
        layer.m_DIR_SURVEY_ID = QStringLiteral("1");
    // Cleared before anything can fail, so that a missing database or an exception leaves the
    // layer empty instead of drawing from the former group's buffer.
    m_bDataFound = false;
    m_pPointBuffer = nullptr;
    CDynaDatabase* db = Database();
    try {
        if (!db)
            return;
        CDirSurveySet survey(db);
        survey.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strLayerUwi) + QStringLiteral(" AND ID = ") +
                          kv::sqlQuote(layer.m_DIR_SURVEY_ID);
        survey.Open(CDynaRecordset::dynaset);
        if (survey.IsEOF()) {
            // A template's layer names group "1": where the well keeps its
            // stations under another group, show that one rather than make an
            // empty "1" that hides them (the master survey's first group first).
            QStringList groups;
            for (const QStringList& r :
                 kv::SelectWellTexts(db, m_strLayerUwi, QStringLiteral("SELECT ID FROM KV_DIRECTIONAL_SURVEY WHERE UWI = ? ORDER BY ID"), {m_strLayerUwi}))
                if (!r.value(0).isEmpty())
                    groups << r.value(0);
            QString chosen = groups.isEmpty() ? QString() : groups.front();
            try {
                // The topmost master section whose group really exists for this well wins. With
                // groups "2" and "3" and master rows naming "3" and then "2", the choice is "3";
                // without a match the first group by ID stays chosen.
                for (const QStringList& r : kv::SelectWellTexts(db, m_strLayerUwi,
                         QStringLiteral("SELECT DIR_SURVEY_ID FROM KV_MASTER_DIR_SURVEY_GROUP WHERE UWI = ? "
                                        "ORDER BY TOP_DEPTH"),
                         {m_strLayerUwi}))
                    if (groups.contains(r.value(0))) {
                        chosen = r.value(0);
                        break;
                    }
            } catch (const kv::DbError&) {
                // No master survey to prefer: the first group by name serves.
            }
            if (!chosen.isEmpty())
                layer.m_DIR_SURVEY_ID = chosen;
        }
        // A well without survey groups shows none: showing the track writes
        // nothing; the Directional Survey form makes the group when the user
        // stores stations there. The group shown in place of a missing one is
        // this window's reading, not a change of the team's layout: the
        // layer's row keeps what it names.
        survey.Close();
        m_strSurveyId = layer.m_DIR_SURVEY_ID;
        if (m_pDoc) {
            m_pWellCache = m_pDoc->GetWellCache(m_strLayerUwi);
            QString id = m_strSurveyId;
            m_pPointBuffer = m_pWellCache ? m_pWellCache->GetSurveyPointBuffer(id) : nullptr;
        }
        // Says that a buffer exists, not that it holds stations; the drawing code copes with an
        // empty one.
        m_bDataFound = m_pPointBuffer != nullptr;
    } catch (const std::exception&) {
        m_bDataFound = false;
    }
    // Any stored value but "n" counts as on, and so does a setting never written.
    m_bShowSsl = GetProfileString(kGeneral, QStringLiteral("Dir. Survey SSL"), QStringLiteral("y")) != u"n";
    m_bShowTvd = GetProfileString(kGeneral, QStringLiteral("Dir. Survey TVD"), QStringLiteral("y")) != u"n";
}

void CDirSurveyView::DrawHeading(DC& dc, int flag, int* line) { DrawTextCell(dc, flag, line, nullptr); }

void CDirSurveyView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CDirSurveyView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#xxxx"));
}

void CDirSurveyView::DrawLayer(DC&, CPaneView*, int) {
    // The stations' ticks and labels are written over the other layers'
    // shapes (a formation top's line at the same depth).
    ResetBedState();
}

void CDirSurveyView::DrawLayerLabels(DC& dc) {
    if (!m_bVisible || !m_bDataFound || !m_pPointBuffer || !m_pDoc)
        return;
    // Logs whose ID begins with "SYSTEM", in either case, get no survey labels.
    if (m_pDoc->GetLogId().left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    CDirSurveyPointBuffer& b = *m_pPointBuffer;
    b.LoadWindow(m_dViewTop, m_dViewBottom, false, false);
    int c = b.FindByDepth(m_dMdTop, QStringLiteral("<="), 1);
    const int e = b.FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    // Takes the station beyond the bottom edge where there is one, else the last one found above
    // it. If both searches fail there is nothing to draw.
    const int end = std::max(b.FindByDepth(m_dMdBottom, QStringLiteral(">="), 1), e);
    if (end < 0)
        return;
    if (c < 0)
        c = 0;
    // Starts one row before the station found for the top edge, because a label can hang into view
    // from a station outside it. With c at 5 the loop begins at 4, with c at 0 it begins at 0.
    for (int i = std::max(c - 1, 0); i <= end; ++i) {
        ClipToLayer(dc);
        if (auto* row = static_cast<CDirSurveyPointData*>(b.GetAt(i)))
            DrawStation(dc, *row);
    }
}

// Turns an azimuth into the tip of a needle that ends on the edge of a square reaching `length` to
// each side. dx counts to the right and dy upwards, north being up. On false, for angles out of
// range, dx and dy are left untouched.
bool CDirSurveyView::NeedleOffset(double azimuth, int length, int& dx, int& dy) {
    double a = azimuth;
    // Adds a single turn: -90 becomes 270, while -400 becomes -40 and is refused below.
    if (a < 0)
        a += 360;
    if (!DoubleGreaterEqual(a, 0) || !DoubleLessEqual(a, 360))
        return false;
    // k is the 45 degree sector from 1 to 8; a boundary belongs to the lower sector, so 45 is
    // still in the first.
    int k = 1;
    while (k < 8 && a > 45.0 * k)
        ++k;
    const int L = length;
    // n is the way travelled along the square's edge within the sector. For 30 degrees and L = 12
    // it is 8, giving dx = 8 and dy = 12; for 135 degrees k is 3 and n is 12, giving 12 and -12,
    // the south-east corner.
    const int n = int((a - (45.0 * k - 45)) * L / 45);
    switch (k) {
    case 1: dx = n, dy = L; break;
    case 2: dx = L, dy = L - n; break;
    case 3: dx = L, dy = -n; break;
    case 4: dx = L - n, dy = -L; break;
    case 5: dx = -n, dy = -L; break;
    case 6: dx = -L, dy = n - L; break;
    case 7: dx = -L, dy = n; break;
    default: dx = n - L, dy = L; break;
    }
    return true;
}

// Builds the upper label line. An inclination of 12.50 with azimuth 45.00 reads "DS 12.5° AZ
// 45.00°" in the "Azimuth" notation; a misrun, a null azimuth or an unknown notation leaves the
// inclination alone.
QString CDirSurveyView::StationLine1(const CDirSurveyPointData& row) const {
    // The inclination loses its trailing zeros (a copy: the cached row stays as
    // read); the azimuth is shown as stored.
    CNumberText inc = row.m_strDeviationAngle;
    inc.TrimZeros();
    const CNumberText& az = row.m_strDeviationAzimuth;
    QString line1 = QStringLiteral("DS ") + inc.GetText() + QChar(0x00B0);
    if (az.IsNull() || row.m_bMisrun)
        return line1;
    if (m_strSymbolNotation == QLatin1String("Quadrant")) {
        QString ns, ew;
        CNumberText angle(0.0, 3);
        if (AzimuthToQuadrant(az.GetValue(0.0), ns, ew, angle)) {
            line1 += ns;
            // The angle belongs between two letters; where one of them is empty, the other is
            // written without it.
            if (!ns.isEmpty() && !ew.isEmpty())
                line1 += angle.GetText() + QChar(0x00B0);
            line1 += ew;
        }
    } else if (m_strSymbolNotation == QLatin1String("Azimuth")) {
        line1 += QStringLiteral(" AZ ") + az.GetText() + QChar(0x00B0);
    }
    return line1;
}

// Paints one station and records the label's box in the row. The tick marks the measured depth,
// while the label may sit at its own display depth or be moved aside for other labels. The returns
// without drawing empty the box, so that a label no longer shown cannot be clicked at its old
// place.
void CDirSurveyView::DrawStation(DC& dc, CDirSurveyPointData& row) {
    if (row.m_strAlignment.isEmpty() || row.m_strAlignment.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) {
        row.m_rcLabel = Rect();
        return;
    }
    // Read again for each station, so a changed setting shows at the next paint; the present value
    // is the default.
    m_strSymbolNotation = GetProfileString(kGeneral, QStringLiteral("Survey Symbol"), m_strSymbolNotation);
    const QString line1 = StationLine1(row);
    CNumberText tvd = row.m_strTvDepth;
    tvd.TrimZeros();
    QString tvdText = tvd.IsNull() ? QString() : QStringLiteral("TVD ") + tvd.GetText();
    QString sslText;
    if (!tvd.IsNull()) {
        const double kb = m_pWellCache ? m_pWellCache->KbElevation() : 0.0;
        // Elevation minus true vertical depth: 850 and 1200 give -350.00. Without a well cache the
        // elevation counts as 0.
        sslText = QStringLiteral("SSL ") + QString::asprintf("%.2f", kb - tvd.GetValue(0.0));
    }
    const int oldBk = dc.setBkMode(kv::kOpaque);
    kv::Font font;
    // The font type's own size (-1): a size of 0 gave the platform's default, oversized and clipped.
    kv::ColorRef color = CreateRtfFont(dc, QStringLiteral("RTF Dir Survey Font"), 0, 150, font, -1);
    const kv::Font oldFont = dc.selectFont(font);
    const int h = dc.getTextMetrics().height;
    m_nTextHeight = h;
    if (row.m_bMisrun) {
        color = kv::RGB(255, 0, 0);
        tvdText = QStringLiteral("MISRUN");
    }
    // Restores font and background mode on every way out from here, including the return for a
    // depth that cannot be displayed.
    struct Restore {
        DC& dc;
        kv::Font font;
        int bk;
        ~Restore() {
            dc.selectFont(font);
            dc.setBkMode(bk);
        }
    } restore{dc, oldFont, oldBk};
    if (!IsDepthDisplayable(row.m_dMeasuredDepth)) {
        row.m_rcLabel = Rect();
        return;
    }
    const int s = DepthToPixel(ToDisplayDepth(row.m_dMeasuredDepth, 0));
    const double display = row.m_strDisplayDepth.GetValue(0.0);
    // A display depth of 0 means none was set, and the label then stays at the station.
    int p = display != 0.0 ? DepthToPixel(ToDisplayDepth(display, 0)) : s;
    const QString line2 = (m_bShowTvd ? tvdText + QLatin1Char(' ') : QString()) + (m_bShowSsl ? sslText : QString());
    const Rect layer = GetLayerRect();
    const Place place = PlaceOf(row.m_strAlignment);
    const double posX = row.m_strPosX.GetValue(0.0);
    const kv::Pen tickPen{kv::ps::Solid, 2, kv::kBlack};
    if (IsVertical()) {
        int x = place == Place::Left ? 1 : place == Place::Center ? (layer.right - layer.left) / 2
                                                                   : layer.right - layer.left - 1;
        // A non-zero posX comes from a drag and overrides the place given by the alignment.
        if (posX != 0.0)
            x = layer.left + kv::InchesToPixels(&dc, 'X', posX);
        const unsigned f1 = place == Place::Left ? 34 : place == Place::Center ? 33 : 32;
        const unsigned f2 = place == Place::Left ? 42 : place == Place::Center ? 41 : 40;
        // Whole in the track: the first line wrapped upwards from the
        // station, the second downwards.
        const int room = layer.right - layer.left, m = LabelMargin(dc);
        const QStringList above = WrapLabelLines(dc, {line1}, room - 2 * m);
        const QStringList below = WrapLabelLines(dc, {line2}, room - 2 * m);
        x = KeepLabelWithin(dc, above + below, x, f1, m, room - m);
        // The box handed over begins one text height per upper line above p. The result shifts the
        // label only; s, and with it the tick, stays on the true depth.
        const int moved = TakeLabelRoom(dc, LabelBox(dc, above + below, x, f1, p - int(above.size()) * h, h), p);
        p += moved;
        auto tick = [&] {
            const kv::Pen old = dc.selectPen(tickPen);
            dc.moveTo(layer.right - layer.left, s);
            dc.lineTo(layer.right - layer.left - kv::InchesToPixels(&dc, 'X', 0.125), s);
            dc.selectPen(old);
        };
        // A label that made way for another is written over its station's tick.
        if (moved != 0)
            tick();
        Rect box;
        // Upper lines are stacked so that the last one sits on p: with two lines, h = 12 and p =
        // 300 they are placed at 288 and 300. The lower lines then start at 300 and go down.
        for (int i = 0; i < above.size(); ++i) {
            const Rect r = TextBox(dc, above[i], x, p - int(above.size() - 1 - i) * h, f1, color, h);
            box = i == 0 ? r : Union(box, r);
        }
        for (int i = 0; i < below.size(); ++i)
            box = Union(box, TextBox(dc, below[i], x, p + i * h, f2, color, h));
        row.m_rcLabel = box;
        // The text is painted opaque and could cover the tick, so an unmoved label gets its tick
        // last.
        if (moved == 0)
            tick();
    } else {
        int y = place == Place::Left ? layer.bottom - 2 * h - layer.top - 1
                : place == Place::Center ? (layer.bottom - layer.top) / 2 - h
                                         : 1;
        // In a horizontal track posX counts inches upwards, so a larger value puts the label
        // higher.
        if (posX != 0.0)
            y = layer.bottom + h - kv::InchesToPixels(&dc, 'X', posX);
        row.m_rcLabel = Union(TextBox(dc, line1, p + 2, y, 42, color, h), TextBox(dc, line2, p + 2, y + h, 42, color, h));
        kv::Pen old = dc.selectPen(tickPen);
        dc.moveTo(s, layer.top);
        dc.lineTo(s, layer.top + kv::InchesToPixels(&dc, 'Y', 0.125));
        int dx = 0, dy = 0;
        if (NeedleOffset(row.m_strDeviationAzimuth.GetValue(0.0), h, dx, dy)) {
            const int L = h;
            // The needle's square stands left of the label with a gap of 3 pixels: for p = 300 and
            // L = 12 its centre is 285 and it spans 273 to 297.
            const int cx = p - L - 3;
            dc.selectPen(kv::Pen{kv::ps::Dot, 1, kv::kBlack});
            dc.moveTo(cx - L, y);
            dc.lineTo(cx + L, y);
            dc.lineTo(cx + L, y + 2 * L);
            dc.lineTo(cx - L, y + 2 * L);
            dc.lineTo(cx - L, y);
            dc.selectPen(tickPen);
            dc.moveTo(cx, y + L);
            dc.lineTo(cx + dx, y + L - dy);
        }
        // The tick and needle pens were selected in turn; this puts back the one the caller had.
        dc.selectPen(old);
    }
}

// Uses the boxes of the last paint and returns the first row that matches. Right and bottom edges
// are outside, so an empty box matches no point.
int CDirSurveyView::HitTestLabel(QPoint point) const {
    if (!m_pPointBuffer || !m_bDataFound)
        return -1;
    for (int i = 0; i < m_pPointBuffer->GetCount(); ++i) {
        const auto* row = static_cast<const CDirSurveyPointData*>(m_pPointBuffer->GetAt(i));
        if (!row || row->m_strAlignment.isEmpty() ||
            row->m_strAlignment.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
            continue;
        const Rect& r = row->m_rcLabel;
        if (point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom)
            return i;
    }
    return -1;
}

int CDirSurveyView::FindStation(double md) const {
    for (int i = 0; m_pPointBuffer && i < m_pPointBuffer->GetCount(); ++i) {
        const auto* row = static_cast<const CDirSurveyPointData*>(m_pPointBuffer->GetAt(i));
        // Half of the last decimal: the SQL statements here name stations by depth to two
        // decimals, so values closer than this mean the same station.
        if (row && std::fabs(row->m_dMeasuredDepth - md) < 0.005)
            return i;
    }
    return -1;
}

std::optional<double> CDirSurveyView::StationKeyAt(QPoint point) const {
    const int i = HitTestLabel(point);
    const auto* row = i >= 0 ? static_cast<const CDirSurveyPointData*>(m_pPointBuffer->GetAt(i)) : nullptr;
    if (!row)
        return std::nullopt;
    return row->m_dMeasuredDepth;
}

void CDirSurveyView::SayStationGone(double md) const {
    kv::ui().messageBox(QStringLiteral("Another user has deleted the survey station at %1 or changed its measured "
                                       "depth since you chose it. Nothing is changed.")
                            .arg(QString::asprintf("%.2f", md)),
                        QStringLiteral("System Verification"), kv::mb::Ok | kv::mb::IconInformation);
}

// The wording follows the track's direction but the commands do not: "Align Bottom" sends the same
// command as "Align Left" and stores "l", which PlaceOf reads as the bottom in a horizontal track.
void CDirSurveyView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const bool v = IsVertical();
    const QString left = v ? QStringLiteral("Align Left") : QStringLiteral("Align Bottom");
    const QString right = v ? QStringLiteral("Align Right") : QStringLiteral("Align Top");
    menu.push_back({IdAlignLeft, left});
    menu.push_back({IdAlignRight, right});
    menu.push_back({IdCenter, QStringLiteral("Center")});
    menu.push_back({IdAlignLeftAll, left + QStringLiteral(" (All)")});
    menu.push_back({IdAlignRightAll, right + QStringLiteral(" (All)")});
    menu.push_back({IdCenterAll, QStringLiteral("Center (All)")});
    menu.push_back({IdShowTvd, QStringLiteral("Show TVD"), m_bShowTvd != 0});
    menu.push_back({IdShowSsl, QStringLiteral("Show SSL"), m_bShowSsl != 0});
}

bool CDirSurveyView::ShowContextMenu(int flags, int x, int y) {
    m_ptMenu = QPoint(x, y);
    // The station under the click as the user sees it now, held by its key.
    m_menuKey = StationKeyAt(m_ptMenu);
    return CLayerView::ShowContextMenu(flags, x, y);
}

bool CDirSurveyView::OnCommand(int id, long long extra) {
    switch (id) {
    case IdAlignLeft: SaveAlignment(QStringLiteral("l"), false); break;
    case IdAlignRight: SaveAlignment(QStringLiteral("r"), false); break;
    case IdCenter: SaveAlignment(QStringLiteral("c"), false); break;
    case IdAlignLeftAll: SaveAlignment(QStringLiteral("l"), true); break;
    case IdAlignRightAll: SaveAlignment(QStringLiteral("r"), true); break;
    case IdCenterAll: SaveAlignment(QStringLiteral("c"), true); break;
    case IdShowTvd:
    case IdShowSsl: {
        int& flag = id == IdShowTvd ? m_bShowTvd : m_bShowSsl;
        flag = !flag;
        // Stored as a setting, which RefreshLayer reads back; without this a refresh would undo
        // the choice.
        WriteProfileString(kGeneral, id == IdShowTvd ? QStringLiteral("Dir. Survey TVD")
                                                     : QStringLiteral("Dir. Survey SSL"),
                           flag ? QStringLiteral("y") : QStringLiteral("n"));
        if (m_pPane)
            m_pPane->update();
        break;
    }
    default: break;
    }
    return CLayerView::OnCommand(id, extra);
}

// Stores an alignment for the clicked station or, with `all`, for the well. POSX is set to 0 as
// well, since an offset left from a drag would make DrawStation ignore the new alignment.
void CDirSurveyView::SaveAlignment(const QString& code, bool all) {
    // The station right-clicked, by its key: the menu's command comes after
    // the rows may have been read again and the labels painted elsewhere.
    const std::optional<double> key = m_menuKey;
    if (!key && !all)
        return;
    CDynaDatabase* db = Database();
    if (!db)
        return;
    // Keyed on the layer's own well, which may not be the log's.
    QString sql = QStringLiteral("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET ALIGNMENT = ?, POSX = 0 WHERE UWI = ?");
    QVariantList params{code, m_strLayerUwi};
    if (!all) {
        // Group and depth narrow the statement to one station. The group ID is appended as the
        // third parameter, matching the order of the question marks.
        sql += QStringLiteral(" AND DIR_SURVEY_ID = ? AND MEASURED_DEPTH = ") + kv::sqlFixed(*key, 2);
        params << m_strSurveyId;
    }
    bool gone = false;
    try {
        db->BeginTrans();
        // No row changed means the station was deleted or its depth altered meanwhile. The message
        // waits until after the commit, so that no transaction stays open while the user reads it.
        gone = db->execute(sql, params) == 0 && !all;
        db->CommitTrans();
    } catch (const kv::DbError& e) {
        db->Rollback();
        kv::ui().messageBox(e.text(), e.stateNativeOrigin(), kv::mb::Ok);
    }
    if (gone)
        SayStationGone(*key);
    // Runs after a failure too, so that the screen returns to what the database holds.
    if (m_pDoc)
        m_pDoc->RefreshData(ReloadMask::kSurveyPoints);
}

bool CDirSurveyView::OnLayerLButtonDown(int flags, int x, int y) {
    constexpr int kControl = 0x0008;
    // Labels can be dragged only with Ctrl held and while the station dialog is open for this
    // document. The click then counts as handled even if it hits no label.
    if (!m_pDoc || m_pDoc->m_modelessKind != kStationDialogKind || !m_pDoc->m_pModelessDialog ||
        !(flags & kControl))
        return false;
    TrackLabel(QPoint(x, y));
    return true;
}

// Turns the dropped rectangle into an alignment code, by the third of the track its centre falls
// in, and an offset in inches. For a vertical track from 0 to 300, a label from 120 to 180 and 96
// pixels per inch, the centre 150 gives "c" and 1.5625.
void CDirSurveyView::DropPlacement(bool vertical, const Rect& layer, const Rect& r, double pixelsPerInch,
                                   QString& code, double& posX) {
    if (vertical) {
        const int c = (r.right - r.left) / 2 + r.left;
        const int t = (layer.right - layer.left) / 3;
        code = c <= layer.left + t ? QStringLiteral("l") : c <= layer.right - t ? QStringLiteral("c")
                                                                                : QStringLiteral("r");
        // The offset refers to the edge the alignment holds on to: left edge for "l", centre for
        // "c", right edge for "r".
        const int px = code == u"l" ? layer.left + r.left : code == u"c" ? layer.left + c : layer.left + r.right;
        posX = px / pixelsPerInch;
    } else {
        const int c = (r.bottom - r.top) / 2 + r.top;
        const int t = (layer.bottom - layer.top) / 3;
        // Counted from the top, the first third is "r" and the last "l", in line with the places
        // DrawStation gives them.
        code = c <= layer.top + t ? QStringLiteral("r") : c <= layer.bottom - t ? QStringLiteral("c")
                                                                                : QStringLiteral("l");
        posX = (layer.bottom - r.top) / pixelsPerInch;
    }
}

void CDirSurveyView::TrackLabel(QPoint point) {
    const int i = HitTestLabel(point);
    if (i < 0 || !m_pPane)
        return;
    const Rect label = static_cast<CDirSurveyPointData*>(m_pPointBuffer->GetAt(i))->m_rcLabel;
    // The tracker outlives this call: the pane hands it the mouse until the release.
    if (m_pTracker && m_pTracker->IsTracking())
        return;
    m_pTracker = std::make_unique<CExtRectTrackerBits>(label, CExtRectTrackerParent::dottedLine);
    m_pTracker->m_nHandleSize = 5;
    m_pTracker->m_sizeMin = QPoint(5, 5);
    m_pTracker->SetDepthRange(m_pDoc, 0, 20, false, label);
    m_pTracker->SetTrackRect(label);
    if (m_pTracker->HitTest(point) < 0)
        return;
    // Set only once the press is known to be on the tracker, and before Track starts, as
    // FinishTrack gives up without a key.
    m_trackKey = static_cast<CDirSurveyPointData*>(m_pPointBuffer->GetAt(i))->m_dMeasuredDepth;
    m_pTracker->onFinished = [this](bool changed) { FinishTrack(changed); };
    m_pTracker->Track(m_pPane, point.x(), point.y(), false);
}

void CDirSurveyView::FinishTrack(bool changed) {
    const std::optional<double> key = m_trackKey;
    // Cleared at once so that no early return leaves a key behind for the next drag.
    m_trackKey.reset();
    if (!changed || !m_pTracker || !m_pDoc || !m_pPointBuffer || !key)
        return;
    // The dragged station found again: the rows may have been read again
    // between the press and the release.
    const int i = FindStation(*key);
    auto* row = i >= 0 ? static_cast<CDirSurveyPointData*>(m_pPointBuffer->GetAt(i)) : nullptr;
    if (!row) {
        SayStationGone(*key);
        m_pDoc->RefreshData(ReloadMask::kSurveyPoints);
        return;
    }
    const Rect r = m_pTracker->m_rect.normalized();
    const bool vertical = IsVertical();
    // In a vertical track the station's line lies between the two label lines, one text height
    // above the bottom: a bottom of 312 with a height of 12 gives pixel 300. A horizontal label is
    // measured at its left edge.
    double depth = m_pDoc->PixelToDepth(vertical ? r.bottom - m_nTextHeight : r.left, m_pDoc->m_accuracyStep);
    // Rounded to the two decimals that are stored, so the message shows the value that will be
    // saved.
    depth = std::round(depth * 100.0) / 100.0;
    kv::ui().messageBox(QStringLiteral("New Display Depth ") + QString::asprintf("%.2f", depth), QString(), kv::mb::Ok);
    QString code;
    double posX = 0;
    DropPlacement(vertical, GetLayerRect(), r, kv::screenDpiX(), code, posX);
    // SaveLabelPosition takes the offset from the row, so it has to be set before that call.
    row->m_strPosX.SetValue(posX);
    // Copied out because the refresh below may replace the row, while the dialog still needs the
    // depth to show this station.
    const double md = row->m_dMeasuredDepth;
    SaveLabelPosition(*row, depth, code);
    m_pDoc->RefreshData(ReloadMask::kSurveyPoints);
    if (m_pDoc->m_modelessKind == kStationDialogKind)
        if (auto* dlg = qobject_cast<QWidget*>(m_pDoc->m_pModelessDialog.data()))
            if (auto* points = dynamic_cast<CDirSurveyPointDlg*>(dlg))
                points->ShowStation(QString::asprintf("%.2f", md));
}

// Writes display depth, alignment and offset in one statement, so a label is never half moved.
// Numbers go in as two-decimal literals, texts as parameters. Returns false without a database or
// after a rolled back error.
bool CDirSurveyView::SaveLabelPosition(CDirSurveyPointData& row, double displayDepth, const QString& code) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    try {
        db->BeginTrans();
        db->execute(QStringLiteral("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET DISPLAY_DEPTH = ") +
                        kv::sqlFixed(displayDepth, 2) + QStringLiteral(", ALIGNMENT = ?, POSX = ") +
                        kv::sqlFixed(row.m_strPosX.GetValue(0.0), 2) +
                        QStringLiteral(" WHERE UWI = ? AND DIR_SURVEY_ID = ? AND MEASURED_DEPTH = ") +
                        kv::sqlFixed(row.m_dMeasuredDepth, 2),
                    {code, m_strLayerUwi, m_strSurveyId});
        db->CommitTrans();
        return true;
    } catch (const kv::DbError& e) {
        db->Rollback();
        kv::ui().messageBox(e.text(), e.stateNativeOrigin(), kv::mb::Ok | kv::mb::IconError);
        // The label returns to its stored place.
        if (m_pWellCache)
            m_pWellCache->ReloadSurveyGroup(m_strLayerUwi, m_strSurveyId, true);
        return false;
    }
}

void CDirSurveyView::ReloadAndRepaint() {
    if (m_pPointBuffer)
        m_pPointBuffer->LoadWindow(m_dViewTop, m_dViewBottom, false, true);
    if (m_pPane)
        m_pPane->update();
}

void CDirSurveyView::OnLayerDoubleClick(int flags, int x, int y) {
    (void)flags;
    (void)x;
    (void)y;
    if (!m_pDoc || !CanEdit(false))
        return;
    // A station dialog that is already open is brought forward instead of opening a second one.
    if (m_pDoc->m_modelessKind == kStationDialogKind && m_pDoc->m_pModelessDialog) {
        PresentToolWindow(m_pDoc->m_pModelessDialog);
        return;
    }
    OpenPointDialog(m_strLayerUwi, m_strSurveyId, m_pDoc->m_cursorDepth.GetValue(0.0));
}

void CDirSurveyView::OpenPointDialog(const QString& uwi, const QString& surveyId, double md) {
    // The document may refuse to give up its present tool; then nothing is opened.
    if (!m_pDoc->MakeWayForTool())
        return;
    auto* dlg = new CDirSurveyPointDlg(nullptr);
    dlg->m_pDoc = m_pDoc;
    dlg->m_strSurveyId = surveyId;
    // The depth tells the dialog which station to start from; it is set, like the other members,
    // before create builds the window.
    dlg->m_pPointSet->m_MEASURED_DEPTH.SetValue(md);
    dlg->m_strUwi = uwi;
    dlg->m_bModal = 0;
    dlg->create();
    dlg->show();
    // The kind given here is what the double click and the Ctrl drag test to recognise the station
    // dialog.
    m_pDoc->SetModelessDialog(dlg, kStationDialogKind, this);
}

// Has to run before a layer of this type is created, since the view is made through the registered
// maker.
void InstallDirSurveyLayer() {
    kv::logview::RegisterLayerMaker(CDirSurveyView::kType, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) {
        return new CDirSurveyView(pane, doc, row);
    });
}
