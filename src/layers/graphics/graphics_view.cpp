/*
 * Draws the pictures of one graphics group along a layer's depth axis and lets the user insert,
 * modify, delete, save or slide them across the track. RefreshLayer fetches the well's picture
 * buffer; DrawLayer turns each matching row's depths into a scale, renders it and records its
 * rectangle in m_drawn, which a mouse press is later tested against. Modify, delete, save and drag
 * find their picture through FindPictureAt, which leaves it in m_pSelected. Edits go to the
 * database first, and the cached rows are changed or reloaded only after that succeeded.
 */
#include "layers/graphics/graphics_view.h"

#include "app/kelvane_doc.h"
#include "app/pane_rebuilds.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "data/annotation_buffers.h"
#include "layers/graphics/graphics_dlgs.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/emf.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"
#include "schema/log_sets.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace kv::graphics {

// Judges the type by the picture's own bytes instead of a file name. The first match wins, and
// bytes that match nothing are called gif.
QString PictureFileType(const QByteArray& b) {
    if (b.startsWith("\xFF\xD8\xFF") || b.mid(6, 4).toUpper() == "JFIF")
        return QStringLiteral("jpg");
    if (b.startsWith("BM"))
        return QStringLiteral("bmp");
    if (b.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (b.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (b.startsWith("\xD7\xCD\xC6\x9A"))
        return QStringLiteral("wmf");
    if (EnhMetafile::looksLikeEmf(b))
        return QStringLiteral("emf");
    return QStringLiteral("gif");
}

} // namespace kv::graphics

namespace {

const QString kPictureFilter = QStringLiteral(
    "Picture Files (*.bmp;*.dib;.*emf;*.gif;*.ico;*.jpg;*.wmf) |*.bmp; *.dib; *emf; *.gif; *.ico; *.jpg; *.wmf|All "
    "Files (*.*)|*.*||");

// Eight decimals, the precision the depths are saved with, so a filter built from this text can
// match the stored TOP_DEPTH and BASE_DEPTH.
QString DepthText8(double d) {
    return FormatFixed(d, 8);
}

// Graphics > Change Group: the layer shows another group.
const kv::PaneRebuild kGraphicsGroupRebuild("Graphics > Change Group", true,
                                            [](CKelvaneDoc& doc) { doc.RecalcLogLayout(kGraphicsGroupRebuild); });

} // namespace

CGraphicView::CGraphicView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    RefreshLayer();
}

CGraphicView::~CGraphicView() = default;

QString CGraphicView::GroupId() const {
    return m_pLayer->m_GRAPHICS_ID;
}

// Raw sizes are in hundredths of a millimetre, 2540 to the inch: a raw height of 5080 at 96 dpi
// gives 192 pixels.
int CGraphicView::PixelHeight(const CGraphicData& row) {
    return int(std::lround(double(row.m_Picture.m_nRawHeight) * screenDpiY() / 2540.0));
}

int CGraphicView::PixelWidth(const CGraphicData& row) {
    return int(std::lround(double(row.m_Picture.m_nRawWidth) * screenDpiX() / 2540.0));
}

// Binds the view to the well's picture buffer again and drops what was remembered about the former
// selection, whose pointer refers to a buffer row. The layer's own UWI goes before the document's
// primary one. m_bHasData says that a buffer was found, not that it holds rows.
void CGraphicView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_pSelected = nullptr;
    m_nSelHeight = m_nSelWidth = 0;
    m_nSelBytes = 0;
    m_dDefaultScale = 100;
    m_strLastPath.clear();
    m_strUwi = !m_pLayer->m_UWI.isEmpty() ? m_pLayer->m_UWI : docx::PrimaryUwi(m_pDoc);
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = cache ? cache->GetGraphicBuffer() : nullptr;
    m_bHasData = m_pBuffer != nullptr;
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return;
    try {
        const std::vector<QStringList> n = db->selectTexts(
            QStringLiteral("SELECT COUNT(*) FROM KV_GRAPHICS WHERE UWI = ? AND GROUP_ID = ?"), {m_strUwi, GroupId()});
        const bool none = parseNumber(n.empty() ? QString() : n.front().value(0)).value_or(0.0) == 0.0;
        // A layer with no group, whose well has no pictures under the empty group, asks for one at
        // once. OnChangeGroup calls RefreshLayer again, but by then a non-empty group is stored,
        // so that inner call does not ask a second time.
        if (none && GroupId().isEmpty() && m_pDoc && m_pDoc->m_hasAccess)
            OnChangeGroup();
    } catch (const DbError& e) {
        ReportAfterPaint(e.text(), e.state(), mb::Ok);
        m_bHasData = false;
    }
}

// Derives the scale from the pixels between the two depths, so it follows the log's depth scale at
// each paint. The result is a plain factor when depth runs down and a percentage when it runs
// across: a span of 300 pixels over a picture 200 pixels long gives 1.5 in the first case and 150
// in the second. WriteRow later stores m_strScale as it was left here.
void CGraphicView::ComputeDisplayScale(CGraphicData& row) {
    auto pixel = [&](double md) {
        // The small addition keeps a depth that lands a hair short of a pixel from dropping to the
        // one before: 99.995 becomes 100, not 99.
        return std::trunc(m_pDoc->DepthToPixelExact(ToDisplayDepth(md, 0)) + 0.01);
    };
    const double span = pixel(row.m_strBaseDepth.GetValue(0.0)) - pixel(row.m_strTopDepth.GetValue(0.0));
    if (IsVertical()) {
        const int h = PixelHeight(row);
        if (h == 0)
            return;
        row.m_Item.m_dScale = span / h;
        row.m_strScale = CNumberText(row.m_Item.m_dScale, 8);
    } else {
        const int w = PixelWidth(row);
        if (w == 0)
            return;
        // The floor keeps a zero or reversed span from giving a zero or negative scale: a raw
        // width of 5080, 192 pixels at 96 dpi, cannot go below 0.26 percent.
        double span10000 = span * 10000.0;
        if (span10000 < double(row.m_Picture.m_nRawWidth))
            span10000 = double(row.m_Picture.m_nRawWidth);
        row.m_Item.m_dScale = std::round(span10000 / 10000.0 / w * 100.0 * 100.0) / 100.0;
        row.m_strScale = CNumberText(row.m_Item.m_dScale, 2);
    }
}

// Starts m_drawn and m_drawnRemarks afresh on each paint, even one that draws nothing, so a mouse
// press is tested only against the pictures of the last paint. m_drawn keeps plain pointers to
// buffer rows, valid only while the buffer holds them.
void CGraphicView::DrawLayer(DC& dc, CPaneView*, int) {
    m_drawnRemarks.clear();
    m_drawn.clear();
    if (!m_bVisible || !m_bHasData || !m_pBuffer || !m_pDoc)
        return;
    if (docx::ProjectId(m_pDoc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    const int saved = dc.saveDC();
    ClipToLayer(dc);
    if (m_pBuffer->GetCount() > 0)
        ui().statusText(QStringLiteral("Drawing graphics objects..."));
    const Rect layer = GetLayerRect();
    const bool vertical = IsVertical();
    const Font font = CreateLogFont(PointsToLogical(&dc, 9), PointsToLogical(&dc, 4), 0, 0, 400, false, false,
                                    QStringLiteral("Arial"));
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        auto* row = static_cast<CGraphicData*>(m_pBuffer->GetAt(i));
        if (!row || row->m_strGroupId != GroupId())
            continue;
        ComputeDisplayScale(*row);
        CIPicture& pic = row->m_Picture;
        pic.m_bVertical = vertical;
        pic.GetRenderSize(&dc);
        const double top = row->m_strTopDepth.GetValue(0.0);
        const int depthPixel = DepthToPixel(ToDisplayDepth(top, 0));
        const double pos = row->m_strPosX.GetValue(0.0);
        const bool lock = row->m_strLockAspect.GetValue(1.0) != 0.0;
        int x, y;
        double scale;
        if (vertical) {
            ui().statusText(QStringLiteral("Drawing vertical graphics object @ ") + FormatFixed(top, 2));
            y = depthPixel;
            x = layer.left + InchesToPixels(&dc, 'X', pos);
            scale = row->m_Item.m_dScale;
        } else {
            x = depthPixel;
            y = layer.top + InchesToPixels(&dc, 'Y', pos);
            // ComputeDisplayScale left a percentage here, while Render is given a factor: 150
            // becomes 1.5.
            scale = row->m_Item.m_dScale / 100.0;
        }
        const bool drawn = lock ? pic.Render(dc, scale, x, y, nullptr, false) : pic.Render(dc, scale, x, y, &layer, false);
        if (drawn)
            m_drawn.emplace_back(row, vertical ? Rect(x, y, x + pic.m_rcDrawn.width(), y + pic.m_rcDrawn.height())
                                               : pic.m_rcDrawn);
        // The remark goes two pixels under the picture, and the font and background mode are put
        // back for the next row.
        if (drawn && !row->m_strRemark.isEmpty()) {
            const Font old = dc.selectFont(font);
            const int oldMode = dc.setBkMode(kTransparent);
            const QPoint at(vertical ? x : depthPixel, pic.m_rcDrawn.bottom + 2);
            dc.textOut(at.x(), at.y(), row->m_strRemark);
            m_drawnRemarks.push_back({row->m_strRemark, at});
            dc.setBkMode(oldMode);
            dc.selectFont(old);
        }
        ui().statusText(QString());
    }
    // Also lifts the clip set by ClipToLayer, so no return may be added between the save and this
    // line.
    dc.restoreDC(saved);
}

bool CGraphicView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#aa"));
}

double CGraphicView::GetValueAt(int pos) {
    if (!m_bActive)
        return 0.0;
    return PixelsToInches(nullptr, IsVertical() ? 'X' : 'Y', pos);
}

// Selects the first row of the group whose depth range holds the depth, both ends included, and
// copies its sizes for the options dialog. Where pictures overlap or touch, buffer order decides:
// with 100 to 110 ahead of 110 to 120, depth 110 picks the former. The selection is cleared first,
// so a false result leaves m_pSelected null.
bool CGraphicView::FindPictureAt(double depth) {
    m_pSelected = nullptr;
    m_nSelHeight = m_nSelWidth = 0;
    m_nSelBytes = 0;
    if (!m_pBuffer)
        return false;
    const QString group = GroupId();
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        auto* row = static_cast<CGraphicData*>(m_pBuffer->GetAt(i));
        if (!row || row->m_strGroupId.toLower() != group)
            continue;
        if (row->m_strTopDepth.GetValue(0.0) <= depth && depth <= row->m_strBaseDepth.GetValue(0.0)) {
            m_pSelected = row;
            m_nSelHeight = PixelHeight(*row);
            m_nSelWidth = PixelWidth(*row);
            m_nSelBytes = row->m_Picture.m_Data.size();
            return true;
        }
    }
    return false;
}

bool CGraphicView::Editable() {
    return m_bActive && CanEdit(false);
}

void CGraphicView::OnLayerDoubleClick(int, int, int) {
    if (!Editable())
        return;
    if (FindPictureAt(m_pDoc->m_cursorDepth.GetValue(0.0)))
        OnModify();
    else
        OnInsert();
}

void CGraphicView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!Editable())
        return;
    LayerMenuItem popup{0, QStringLiteral("Graphics"), false, {}};
    popup.children = {{IdTitle, QStringLiteral("Graphics"), false, {}}, {0, {}, false, {}},
                      {IdInsert, QStringLiteral("Insert"), false, {}}, {IdDelete, QStringLiteral("Delete"), false, {}},
                      {IdModify, QStringLiteral("Modify"), false, {}},
                      {IdChangeGroup, QStringLiteral("Change Group"), false, {}},
                      {IdSaveFile, QStringLiteral("Save File To Disk"), false, {}}};
    menu.push_back(popup);
}

bool CGraphicView::OnCommand(int id, long long extra) {
    // Ids outside this layer's own range belong to the base class; those inside are consumed even
    // when editing is barred or, like IdTitle, they do nothing.
    if (id < IdTitle || id > IdSaveFile || id > 0xFFFF)
        return CLayerView::OnCommand(id, extra);
    if (!Editable())
        return true;
    switch (id) {
    case IdInsert:
        OnInsert();
        break;
    case IdDelete:
        OnDelete();
        break;
    case IdModify:
        OnModify();
        break;
    case IdChangeGroup:
        // The layout rebuilt deletes this view: nothing of it is read after.
        if (OnChangeGroup() && m_pDoc)
            kGraphicsGroupRebuild.Run(*m_pDoc);
        break;
    case IdSaveFile:
        OnSaveFile();
        break;
    default:
        break;
    }
    return true;
}

void CGraphicView::ReloadPictures() {
    RefreshLayer();
    if (m_pDoc) {
        m_pDoc->RefreshData(0x200000);
        m_pDoc->RedrawAllViews();
    }
    // The buffer is looked up again after RefreshData, so the view does not rely on a pointer
    // taken before the document refreshed its data.
    m_pBuffer = nullptr;
    if (CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr)
        m_pBuffer = cache->GetGraphicBuffer();
    m_bHasData = m_pBuffer != nullptr;
}

// Each step can end the insert before the table is touched: no group, no home directory, no file,
// an unreadable picture or a cancelled dialog. The file's bytes are stored unchanged, and the new
// picture reaches the view through the reload, not by adding the probe row to the buffer.
void CGraphicView::OnInsert() {
    if (GroupId().isEmpty() && !OnChangeGroup())
        return;
    const QString home = profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"));
    if (home.isEmpty()) {
        TaskModalMessageBox(nullptr, QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"),
                            mb::Ok | mb::IconError);
        return;
    }
    const QString chosen =
        ui().openFileName(QStringLiteral("Open Picture File"), mapStoredPath(home + QStringLiteral("Graphics")), kPictureFilter);
    if (chosen.isEmpty())
        return;
    CGraphicData probe;
    CIPicture& pic = probe.m_Picture;
    QFile f(chosen);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    pic.m_bVertical = IsVertical();
    // Pictures, placeable and enhanced metafiles: the platform plays both kinds.
    if (bytes.isEmpty() || !pic.LoadFromGlobal(bytes) || !pic.HasPicture()) {
        TaskModalMessageBox(nullptr, QStringLiteral("Failed to load Array pic ") + chosen, QStringLiteral("File Error"),
                            mb::Ok | mb::IconError);
        return;
    }
    m_strLastPath = chosen;
    const double top = m_pDoc->m_cursorDepth.GetValue(0.0);
    // Proposes the base at which the picture keeps its natural length: a height of 192 pixels on a
    // log drawn at 10 pixels per depth unit puts it about 19.2 units below the top.
    const int along = IsVertical() ? PixelHeight(probe) : PixelWidth(probe);
    const double base = m_pDoc->PixelToDepth(DepthToPixel(top) + along, 0.1);
    CGraphicsOptionsDlg dlg;
    dlg.m_dTop = top;
    dlg.m_dBase = base;
    dlg.m_bLockAspect = 1;
    dlg.m_strPath = chosen;
    dlg.m_nByteSize = bytes.size();
    dlg.m_nPixelHeight = PixelHeight(probe);
    dlg.m_nPixelWidth = PixelWidth(probe);
    dlg.m_bVertical = IsVertical();
    dlg.m_depthToPixel = [this](double d) { return m_pDoc->DepthToPixelExact(d); };
    dlg.m_dPixelsPerInchX = screenDpiX();
    dlg.m_dPixelsPerInchY = screenDpiY();
    if (dlg.doModal() != IdOk)
        return;
    try {
        CGraphicsSet rs(Database());
        // A filter meant to match no existing picture: the set is opened only to append.
        rs.m_filter = QStringLiteral("UWI IS NULL AND GROUP_ID IS NULL");
        rs.Open(CGraphicsSet::dynaset);
        rs.AddNew();
        rs.m_UWI = docx::PrimaryUwi(m_pDoc);
        rs.m_GROUP_ID = GroupId();
        rs.m_TOP_DEPTH = CNumberText(dlg.m_dTop, 8);
        rs.m_BASE_DEPTH = CNumberText(dlg.m_dBase, 8);
        // A starting value; DrawLayer works its scale out from the depths at each paint.
        rs.m_SCALE = CNumberText(100.0, 0);
        rs.m_ALIGNMENT = CNumberText(0.0, 0);
        rs.m_LOCK_ASPECT = CNumberText(dlg.m_bLockAspect ? 1.0 : 0.0, 0);
        rs.m_LOCK_BOTTOM = CNumberText(1.0, 0);
        rs.m_REMARK = dlg.m_strRemark;
        rs.m_GRAPHICS_POSX = CNumberText(0.0, 0);
        rs.m_GRAPHIC = bytes;
        rs.Update();
        rs.Close();
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return;
    }
    ReloadPictures();
}

void CGraphicView::OnModify() {
    if (!FindPictureAt(m_pDoc->m_cursorDepth.GetValue(0.0)))
        return;
    CGraphicData& row = *m_pSelected;
    CGraphicsOptionsDlg dlg;
    dlg.m_dTop = row.m_strTopDepth.GetValue(0.0);
    dlg.m_dBase = row.m_strBaseDepth.GetValue(0.0);
    dlg.m_bLockAspect = row.m_strLockAspect.GetValue(1.0) != 0.0;
    dlg.m_strRemark = row.m_strRemark;
    dlg.m_strPath = m_strLastPath;
    dlg.m_nByteSize = m_nSelBytes;
    dlg.m_nPixelHeight = m_nSelHeight;
    dlg.m_nPixelWidth = m_nSelWidth;
    dlg.m_bVertical = IsVertical();
    dlg.m_depthToPixel = [this](double d) { return m_pDoc->DepthToPixelExact(d); };
    dlg.m_dPixelsPerInchX = screenDpiX();
    dlg.m_dPixelsPerInchY = screenDpiY();
    if (dlg.doModal() != IdOk)
        return;
    if (!WriteRow(row, dlg.m_dTop, dlg.m_dBase, dlg.m_bLockAspect != 0, dlg.m_strRemark, row.m_strPosX))
        return;
    // The cached row follows only once the table took the change.
    row.m_strTopDepth.SetValue(dlg.m_dTop);
    row.m_strBaseDepth.SetValue(dlg.m_dBase);
    row.m_Item.m_dTop = dlg.m_dTop;
    row.m_strLockAspect.SetValue(dlg.m_bLockAspect ? 1.0 : 0.0);
    row.m_strRemark = dlg.m_strRemark;
    m_pSelected = nullptr;
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
}

// Rewrites one picture's record for both the options dialog and a drag. The record is found by the
// values the row still holds, so the new ones come as separate arguments: moving 1500-1510 to
// 1502-1512 needs a row that still says 1500 and 1510. False means a database error, already
// shown, and the caller must then leave the cached row alone.
bool CGraphicView::WriteRow(CGraphicData& row, double top, double base, bool lock, const QString& remark,
                            const CNumberText& posX) {
    try {
        // The picture's own row: its group and its depths as they stand.
        CGraphicsSet rs(Database());
        rs.m_filter = QStringLiteral("UWI = ") + sqlQuote(row.m_strUWI) + QStringLiteral(" AND GROUP_ID = ") +
                      sqlQuote(row.m_strGroupId) + QStringLiteral(" AND TOP_DEPTH = ") +
                      DepthText8(row.m_strTopDepth.GetValue(0.0)) + QStringLiteral(" AND BASE_DEPTH = ") +
                      DepthText8(row.m_strBaseDepth.GetValue(0.0));
        rs.Open(CGraphicsSet::dynaset);
        if (!rs.IsEOF()) {
            rs.Edit();
            rs.m_ALIGNMENT = CNumberText(0.0, 0);
            rs.m_SCALE = row.m_strScale;
            rs.m_TOP_DEPTH = CNumberText(top, 8);
            rs.m_BASE_DEPTH = CNumberText(base, 8);
            rs.m_LOCK_ASPECT = CNumberText(lock ? 1.0 : 0.0, 0);
            rs.m_LOCK_BOTTOM = CNumberText(1.0, 0);
            rs.m_REMARK = remark;
            rs.m_GRAPHICS_POSX = posX;
            rs.Update();
        }
        rs.Close();
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    return true;
}

bool CGraphicView::OnLayerLButtonDown(int, int x, int y) {
    if (!Editable() || !m_pDoc)
        return false;
    const QPoint p(x, y);
    for (const auto& [row, rect] : m_drawn) {
        // The pressed rectangle alone is not enough: FindPictureAt must come back with the same
        // row. Where two depth ranges overlap it may select the one earlier in the buffer, and a
        // press on the other is then passed over.
        if (!rect.contains(x, y) || !FindPictureAt(row->m_strTopDepth.GetValue(0.0)) || m_pSelected != row)
            continue;
        m_pTracker = std::make_unique<CExtGraphicsTracker>(rect, CRectTrackerBase::dottedLine);
        m_pTracker->m_pDoc = m_pDoc;
        m_pTracker->m_nHandleSize = 10;
        // Only across the track: the depth stays.
        m_pTracker->m_bLockVertical = IsVertical();
        m_pTracker->m_bLockHorizontal = !IsVertical();
        CGraphicData* dragged = m_pSelected;
        // The handler keeps a plain pointer to the row, so the buffer must not be reloaded while
        // the drag runs. An unchanged rectangle writes nothing.
        m_pTracker->onFinished = [this, dragged](bool changed) {
            if (changed && m_pTracker)
                MovePictureAcross(*dragged, IsVertical() ? m_pTracker->m_rect.left : m_pTracker->m_rect.top);
        };
        m_pTracker->Track(m_pPane, x, y, false);
        return true;
    }
    return false;
}

// Turns the dragged edge into an offset in inches from the layer's edge, kept to two decimals: an
// edge at 148 in an upright layer starting at 100 is 48 pixels, 0.50 inch at 96 dpi. A drag past
// the near edge is stored as 0. The depths, lock and remark are written back as they were.
void CGraphicView::MovePictureAcross(CGraphicData& row, int edge) {
    const Rect layer = GetLayerRect();
    const int offset = edge - (IsVertical() ? layer.left : layer.top);
    const CNumberText posX(std::max(0.0, PixelsToInches(nullptr, 'X', offset)), 2);
    if (!WriteRow(row, row.m_strTopDepth.GetValue(0.0), row.m_strBaseDepth.GetValue(0.0),
                  row.m_strLockAspect.GetValue(1.0) != 0.0, row.m_strRemark, posX))
        return;
    row.m_strPosX = posX;
    row.m_Item.m_dPosX = posX.GetValue(0.0);
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
}

void CGraphicView::OnDelete() {
    if (!FindPictureAt(m_pDoc->m_cursorDepth.GetValue(0.0)))
        return;
    if (TaskModalMessageBox(nullptr, QStringLiteral("Are you sure you want to delete this graphic?"), QString(),
                            mb::YesNo) != IdYes)
        return;
    const CGraphicData& row = *m_pSelected;
    const QString group = row.m_strGroupId.isEmpty() ? QStringLiteral("0") : row.m_strGroupId;
    try {
        CGraphicsSet rs(Database());
        rs.m_filter = QStringLiteral("UWI = ") + sqlQuote(row.m_strUWI) + QStringLiteral(" AND GROUP_ID = ") +
                      sqlQuote(group) + QStringLiteral(" AND TOP_DEPTH = ") + DepthText8(row.m_strTopDepth.GetValue(0.0)) +
                      QStringLiteral(" AND BASE_DEPTH = ") + DepthText8(row.m_strBaseDepth.GetValue(0.0));
        rs.Open(CGraphicsSet::dynaset);
        if (!rs.IsEOF())
            rs.Delete();
        rs.Close();
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return;
    }
    // The local row refers to the selected buffer row and must not be used past this point, where
    // the reload begins.
    m_pSelected = nullptr;
    ReloadPictures();
    if (m_pDoc)
        m_pDoc->updateAllViews(nullptr, 8192);
}

// Returns true only when a non-empty group has reached the table and the layer row and the view
// was refreshed. It leaves the layout alone, so the menu command runs the rebuild itself, while
// RefreshLayer and OnInsert just carry on.
bool CGraphicView::OnChangeGroup() {
    CGraphicsSet set(Database());
    set.m_filter = QStringLiteral("UWI = ") + sqlQuote(docx::PrimaryUwi(m_pDoc));
    CGraphicsGroupsDlg dlg;
    dlg.m_pSet = &set;
    dlg.m_strGroup = GroupId();
    // OK with no group chosen changes nothing (the layer would ask again at once).
    if (dlg.doModal() != IdOk || dlg.m_strGroup.trimmed().isEmpty())
        return false;
    CDynaDatabase* db = m_pLayer->GetDatabase() ? m_pLayer->GetDatabase() : Database();
    try {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET GRAPHICS_ID = ? WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? "
                                   "AND TRACK_ID = ? AND ID = ?"),
                    {dlg.m_strGroup, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), e.state(), mb::Ok);
        return false;
    }
    // The group in memory changes only after the update succeeded, and before RefreshLayer, which
    // reads it to decide whether to ask for a group.
    m_pLayer->m_GRAPHICS_ID = dlg.m_strGroup;
    RefreshLayer();
    return true;
}

void CGraphicView::OnSaveFile() {
    if (!FindPictureAt(m_pDoc->m_cursorDepth.GetValue(0.0)))
        return;
    // The selected picture's own bytes, as the buffer loaded them.
    const QByteArray bytes = m_pSelected->m_Picture.m_Data;
    // The detected type only shapes the suggested name; the bytes are written unchanged whatever
    // extension the user picks.
    const QString type = graphics::PictureFileType(bytes);
    const QString name = ui().saveFileName(QStringLiteral("Picture File Name"), QStringLiteral("*.") + type, kPictureFilter);
    if (name.isEmpty())
        return;
    QString error;
    if (!writeFileWhole(name, bytes, &error))
        TaskModalMessageBox(nullptr, error, QStringLiteral("File Error"), mb::Ok | mb::IconError);
}
