/*
 * Draws the facies boxes of a lithology log from the fills of one group, and lets the user choose
 * that group. RefreshLayer binds the group's buffers and asks for a group when the layer has none;
 * StoreGroup writes the choice to the database and the layer row. At paint time DrawFaciesFills
 * matches the interval's fills to the group, finds each one's fill type, and paints the box with
 * PaintFillSwatch and its text with DrawFaciesText. The layer's LITHO_FACIES_ID ties these steps
 * together, so the fills, the fill types and the stored group must all use the same ID.
 */
#include "layers/lithology/facies_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_rules.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// Rounds a stored number to a colour channel: 127.6 gives 128, 300 gives 255 and -5 gives 0. A
// value that is not finite becomes 0, since lround has no defined result for it.
int channel(const CNumberText& n) {
    const double v = n.GetValue(0);
    if (!std::isfinite(v))
        return 0;
    return std::clamp(int(std::lround(v)), 0, 255);
}
ColorRef colourOf(const CNumberText& r, const CNumberText& g, const CNumberText& b) {
    return RGB(channel(r), channel(g), channel(b));
}
void showDbError(const kv::DbError& e) {
    ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
}
} // namespace

CExtFaciesView::CExtFaciesView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLithologyView(pane, doc, row) {
    // The base constructor cannot reach this class's override through a virtual call, so the
    // facies part of the refresh is started here.
    CExtFaciesView::RefreshLayer();
}

void CExtFaciesView::RefreshLayer() {
    // The base refresh must run first: the lines below use its m_pWellCache and narrow its
    // m_bHasData.
    CLithologyView::RefreshLayer();
    const QString group = m_pLayer->m_LITHO_FACIES_ID;
    m_pGenericBuffer = nullptr;
    m_pFillTypeBuffer = nullptr;
    if (m_pWellCache && !group.isEmpty()) {
        m_pGenericBuffer = m_pWellCache->GetGenericBuffer(group, 1);
        if (m_pGenericBuffer)
            m_pFillTypeBuffer = m_pWellCache->GetFillTypeBuffer(group);
    }
    // The layer counts as having data only with the lithology data and both group buffers;
    // DrawFaciesFills relies on this flag.
    m_bHasData = m_bHasData && m_pGenericBuffer && m_pFillTypeBuffer;
    m_bDataBound = m_bHasData;
    if (!m_pDoc)
        return;
    if (group.isEmpty()) {
        // Asked once per layer: the factory refreshes again on every rebuild.
        if (m_bGroupAsked)
            return;
        // Set before the dialog opens, so a refresh during the dialog does not open a second one,
        // and a cancelled dialog is not shown again by this view.
        m_bGroupAsked = true;
        DialogArgs args;
        args.db = docx::Database(m_pDoc);
        args.uwi = docx::PrimaryUwi(m_pDoc);
        args.key = m_pLayer->m_ID;
        args.context = m_pDoc;
        args.in = QStringLiteral("Facies");
        if (OpenRegisteredDialog(dialogs::kAddGroupId, args) != IdOk)
            return;
        const QString* chosen = std::any_cast<QString>(&args.out);
        if (!chosen || chosen->trimmed().isEmpty())
            return;
        // The buffers were looked up above while the group was still empty, so they follow the new
        // group only at the next RefreshLayer.
        StoreGroup(chosen->trimmed());
        return;
    }
    // The ID is unchanged here, so StoreGroup skips the UPDATE and only makes sure that the well
    // has a row for the group.
    StoreGroup(group);
}

// Works in two steps: the layer's row is updated if the group differs, then the group's own row is
// inserted if the primary well has none. Storing the same group again therefore changes nothing. A
// database error is shown and clears m_bHasData, which stops the fills from being drawn.
bool CExtFaciesView::StoreGroup(const QString& group) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    try {
        if (group != m_pLayer->m_LITHO_FACIES_ID) {
            // Values travel as parameters: a typed group is never part of the statement.
            db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = ? WHERE PRJ_ID = ? "
                                       "AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                        {group, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID,
                         m_pLayer->m_ID});
            // Assigned only after the UPDATE has succeeded, so a refused statement leaves the old
            // group in memory as well.
            m_pLayer->m_LITHO_FACIES_ID = group;
        }
        const QString uwi = docx::PrimaryUwi(m_pDoc);
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT ID FROM KV_GENERIC_CATEGORY_GROUP WHERE UWI = ? AND ID = ?"), {uwi, group});
        if (rows.empty())
            db->execute(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY_GROUP (UWI, ID, TYPE) VALUES (?, ?, 'Facies')"),
                        {uwi, group});
    } catch (const kv::DbError& e) {
        showDbError(e);
        m_bHasData = false;
        return false;
    }
    return true;
}

bool CExtFaciesView::ChangeGroup() {
    DialogArgs args;
    args.db = Database();
    args.uwi = docx::PrimaryUwi(m_pDoc);
    args.key = m_pLayer->m_LITHO_FACIES_ID;
    args.context = m_pDoc;
    args.in = QStringLiteral("Facies");
    if (OpenRegisteredDialog(dialogs::kAddGroupId, args) != IdOk)
        return false;
    const QString* chosen = std::any_cast<QString>(&args.out);
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    return StoreGroup(chosen->trimmed());
}

// Command 201 ends here without reaching the base class. Command 1210 goes on to the base class
// after ChangeGroup, whether or not a group was chosen.
bool CExtFaciesView::OnCommand(int id, long long extra) {
    if (id == 201)
        return true;
    if (id == 1210)
        ChangeGroup();
    return CLithologyView::OnCommand(id, extra);
}

// False can also mean that the group or well ID is empty, that there is no database, or that the
// query failed (which is shown).
bool CExtFaciesView::HasFaciesFillTypes() {
    const QString group = m_pLayer->m_LITHO_FACIES_ID;
    if (group.isEmpty() || m_pLayer->m_UWI.isEmpty() || !Database())
        return false;
    try {
        return !Database()
                    ->selectTexts(QStringLiteral("SELECT GROUP_ID FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = ?"),
                                  {group})
                    .empty();
    } catch (const kv::DbError& e) {
        showDbError(e);
        return false;
    }
}

// Returns the first row that matches both group and fill ID, ignoring case, or null. The row
// belongs to the fill type buffer, so the pointer must not be kept across a refresh.
const CFillTypeData* CExtFaciesView::FindFillType(const QString& fillId) const {
    if (!m_pFillTypeBuffer)
        return nullptr;
    const QString group = m_pLayer->m_LITHO_FACIES_ID;
    for (int i = 0; i < m_pFillTypeBuffer->GetCount(); ++i) {
        const CFillTypeData* t = m_pFillTypeBuffer->RowAt(i);
        if (t && t->m_strGroupId.compare(group, Qt::CaseInsensitive) == 0 &&
            t->m_strFillId.compare(fillId, Qt::CaseInsensitive) == 0)
            return t;
    }
    return nullptr;
}

// Lightens a channel from c at the left edge towards 280 at the right, capped at 255. With c = 200
// and w = 100, offset 50 gives 200 + 50 * 80 / 100 = 240. Aiming past 255 makes the shade reach
// full brightness before the edge, here from offset 69. A width of 0 would divide by zero and
// returns the plain channel.
int CExtFaciesView::GradientChannel(int c, int b, int w) {
    if (w <= 0)
        return std::min(255, c);
    return std::min(255, c + b * (280 - c) / w);
}

// Keeps the pattern about the same physical size on every device: 8 pixels at 96 dpi, 25 at 300,
// 50 at 600. The minimum of 1 matters because PaintFillSwatch steps its loops by this value.
int CExtFaciesView::HatchCell(int dpiX) {
    return std::max(1, 8 * dpiX / 96);
}

// Starts with the long name or the fill ID, which a SYSTEM_RESERVED fill replaces with its
// reading: 30 with no text gives "30° HS", and no number gives "S". The facies code is then added,
// in brackets on the same line for vertical text and on a second line otherwise.
QString CExtFaciesView::FillText(const LithSubRow& fill, const CFillTypeData& type, bool vertical) {
    QString text = fill.col("DISPLAY_LONGFORM") == QLatin1String("y") ? type.m_strLongName
                                                                        : fill.col("FILL_ID");
    if (fill.col("GROUP_ID").compare(QLatin1String("SYSTEM_RESERVED"), Qt::CaseInsensitive) == 0) {
        const QString num = fill.col("NUM_DATA1");
        const QString t1 = fill.col("TEXT_DATA1");
        text = num.isEmpty() ? QStringLiteral("S")
                             : num + QStringLiteral("\u00B0 ") + (t1.isEmpty() ? QStringLiteral("HS") : t1);
    }
    if (!type.m_strFaciesCode.isEmpty())
        text += vertical ? QStringLiteral(" [") + type.m_strFaciesCode + QLatin1Char(']')
                         : QLatin1Char('\n') + type.m_strFaciesCode;
    return text;
}

// The component and the two rectangles are not needed: DrawFaciesFills walks the interval's
// components itself and places each fill by the fill's own depths.
void CExtFaciesView::DrawFaciesComponent(DC& dc, const CLithIntervalData& interval, const LithComponent&,
                                         const Rect&, const Rect&) {
    DrawFaciesFills(dc, interval);
}

void CExtFaciesView::DrawFaciesFills(DC& dc, const CLithIntervalData& interval) {
    if (!m_bVisible || !m_bHasData)
        return;
    if (docx::ProjectId(m_pDoc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    ClipToLayer(dc);
    const Rect data = GetDataRect();
    m_pCurrentFill = nullptr;
    const QString group = m_pLayer->m_LITHO_FACIES_ID;
    const bool vertical = IsVertical();
    const int unit = DeviceUnit(&dc);
    for (const LithComponent& c : interval.m_Components)
        for (const LithSubRow& fill : c.m_GenericFills) {
            if (fill.col("GROUP_ID").compare(group, Qt::CaseInsensitive) != 0)
                continue;
            // Points into the interval's own rows, so it is valid only while the interval exists.
            // After the loop it still refers to the last fill of the group.
            m_pCurrentFill = &fill;
            const double top = fill.subTop(), base = fill.subBase();
            // One displayable end is enough; the intersection below cuts off the part outside the
            // data area.
            if (!IsDepthDisplayable(top) && !IsDepthDisplayable(base))
                continue;
            const int t = PixelOfDepth(top), b = PixelOfDepth(base);
            // Depth runs down a vertical layer and across a horizontal one, so the depth pixels
            // become top and bottom or left and right.
            const Rect logical = vertical ? Rect(m_rcLayer.left, t, m_rcLayer.right, b)
                                          : Rect(t, m_rcLayer.top, b, m_rcLayer.bottom);
            // The cut is made in device units, which the clip region also needs, and the result is
            // turned back into logical units for painting. Both conversions are normalized because
            // a mapping with a flipped axis swaps the edges.
            const Rect devBox = dc.lpToDp(logical).normalized().intersected(data);
            if (devBox.isEmpty())
                continue;
            const Rect box = dc.dpToLp(devBox).normalized();
            const CFillTypeData* type = FindFillType(fill.col("FILL_ID"));
            if (!type)
                continue;
            const ColorRef bg = colourOf(type->m_strBgColorRed, type->m_strBgColorGreen, type->m_strBgColorBlue);
            const ColorRef fg = colourOf(type->m_strFgColorRed, type->m_strFgColorGreen, type->m_strFgColorBlue);
            // The earlier clip is saved for each fill and put back at the end; otherwise the next
            // fill would still be clipped to this box.
            Region old;
            const bool had = dc.getClipRgn(old);
            const Region clip = Region::rect(devBox);
            dc.selectClipRgn(&clip);
            // A fill that is not to be displayed still shows its extent as a light grey frame, and
            // may still carry text.
            if (fill.col("DISPLAY_FILL") != QLatin1String("y")) {
                dc.frameRgn(Region::rect(box), solidBrush(RGB(192, 192, 192)), unit, unit);
            } else {
                PaintFillSwatch(dc, box, *type);
            }
            // The long name decides whether text appears at all, even where FillText would show
            // the fill ID instead.
            if (fill.col("DISPLAY_TEXT") == QLatin1String("y") && !type->m_strLongName.isEmpty())
                DrawFaciesText(dc, fill, *type, box);
            RestoreClip(dc, had, old);
        }
}

// A pattern takes precedence over shading: the gradient flag is read only when the pattern is
// empty. With neither, the box is plain background.
void CExtFaciesView::PaintFillSwatch(DC& dc, const Rect& box, const CFillTypeData& type) {
    const ColorRef bg = colourOf(type.m_strBgColorRed, type.m_strBgColorGreen, type.m_strBgColorBlue);
    const ColorRef fg = colourOf(type.m_strFgColorRed, type.m_strFgColorGreen, type.m_strFgColorBlue);
    if (type.m_strPattern.isEmpty()) {
        if (type.m_strGradient == QLatin1String("y")) {
            const int w = box.width();
            for (int k = 0; k <= w; ++k) {
                const ColorRef col = RGB(GradientChannel(GetRValue(bg), k, w), GradientChannel(GetGValue(bg), k, w),
                                         GradientChannel(GetBValue(bg), k, w));
                dc.fillRect(Rect(box.left + k, box.top, box.left + k + 1, box.bottom), solidBrush(col));
            }
        } else {
            dc.fillRect(box, solidBrush(bg));
        }
        return;
    }
    dc.fillRect(box, solidBrush(bg));
    const std::uint8_t* rows = kv::lithology::HatchRows(kv::lithology::HatchIndex(type.m_strPattern));
    QImage bits(8, 8, QImage::Format_RGB32);
    // The highest bit of a pattern row is the leftmost pixel: a row of 0x80 sets only x = 0 to the
    // foreground colour.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bits.setPixel(x, y, toQRgb(((rows[y] >> (7 - x)) & 1) ? bg : fg));
    const int cell = HatchCell(dc.getDeviceCaps(DevCap::LogPixelsX));
    // Tiling starts at the box's own corner, and the last tiles may reach past its right and
    // bottom edges. DrawFaciesFills relies on its clip region to cut them off.
    for (int y = box.top; y < box.bottom; y += cell)
        for (int x = box.left; x < box.right; x += cell)
            dc.stretchImage(x, y, cell, cell, bits, 0, 0, 8, 8);
}

QImage CExtFaciesView::RenderFillMenuBitmap(const CFillTypeData& type) {
    Font font;
    font.faceName = QStringLiteral("Arial");
    // Adding 36, half of 72, rounds to the nearest pixel: 1092 / 72 gives 15. The negative sign
    // asks for character height rather than cell height, as in Windows fonts.
    font.height = -(11 * 96 + 36) / 72; // 11 points on the screen
    font.weight = 400;
    // The bitmap's width depends on the text, so the fill ID is measured first on a throwaway 1 x
    // 1 image. A text 40 pixels wide leads to a bitmap of 140 x 20.
    QImage probe = makeImage(1, 1, 96);
    int w = 0;
    {
        DC measure(&probe);
        measure.selectFont(font);
        w = measure.getTextExtent(type.m_strFillId).width();
    }
    // The swatch, then the fill ID after it, on the menu's colour.
    QImage bitmap = makeImage(w + 100, 20, 96, 96, RGB(240, 240, 240));
    DC dc(&bitmap);
    PaintFillSwatch(dc, Rect(0, 0, 100, 20), type);
    dc.selectFont(font);
    dc.setBkMode(kTransparent);
    dc.textOut(100, 0, type.m_strFillId);
    return bitmap;
}

void CExtFaciesView::DrawFaciesText(DC& dc, const LithSubRow& fill, const CFillTypeData& type, const Rect& box) {
    // Anything but "h" gives vertical text, an empty setting included. The angle is in tenths of a
    // degree, so the text reads downwards in a vertical layer (270 degrees) and upwards in a
    // horizontal one (90).
    const bool verticalText = fill.col("TEXT_ORIENTATION") != QLatin1String("h");
    const bool vertical = IsVertical();
    const int angle = verticalText ? (vertical ? 2700 : 900) : 0;
    Font font;
    const ColorRef colour = CreateRtfFont(dc, QStringLiteral("RTF GenCat Font"), angle, angle, font, 0);
    const Font oldFont = dc.selectFont(font);
    QString text = FillText(fill, type, verticalText);
    QSize ext = dc.getTextExtent(text);
    // Turned text runs along the box's height, so its length is compared with that side. Trimming
    // removes only outer blanks; text that is still too long is not shortened.
    if ((verticalText ? ext.width() > box.height() : ext.width() > box.width())) {
        text = text.trimmed();
        ext = dc.getTextExtent(text);
    }
    const int w = ext.width(), h = ext.height();
    // The text's size as it lies on the page: an extent of 60 x 12 turned on its side takes a = 12
    // across and b = 60 down.
    const int a = verticalText ? h : w, b = verticalText ? w : h;
    const bool H = !vertical && verticalText;
    QString va = fill.col("TEXT_VERT_ALIGNMENT").toLower(), ha = fill.col("TEXT_HORZ_ALIGNMENT").toLower();
    if (va.isEmpty())
        va = QStringLiteral("center");
    if (ha.isEmpty())
        ha = QStringLiteral("center");
    // Unless H is set, x is the right edge and y the lower edge of the text. Centred in a box from
    // 0 to 100, a text 40 wide gets x = 100 - 50 + 20 = 70 and so covers 30 to 70. With H, x is
    // the left edge instead and y has offsets of its own. An unknown alignment is treated as
    // centred.
    int x = 0, y = 0;
    if (ha == QLatin1String("left"))
        x = H ? box.left : box.left + a;
    else if (ha == QLatin1String("right"))
        x = H ? box.right - a : box.right;
    else
        x = box.right - box.width() / 2 + (H ? -a / 2 : a / 2);
    if (va == QLatin1String("top"))
        y = H ? box.top + 2 * b : box.top + b;
    else if (va == QLatin1String("bottom"))
        y = H ? box.bottom + b : box.bottom;
    else
        y = box.top + box.height() / 2 + b / 2 + (H ? 3 * (b / 2) : 0);
    const int mode = fill.col("DISPLAY_TEXT_OPAQUE") == QLatin1String("y") ? kOpaque : kTransparent;
    if (verticalText)
        DrawTextBox(dc, text, x, y, 0, mode, colour);
    else
        DrawScaledText(dc, text, x, y, 0, mode, colour);
    // The font selected above is local to this method, so the DC gets its former font back before
    // returning.
    dc.selectFont(oldFont);
}
