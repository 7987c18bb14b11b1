/*
 * Paints the select markers of one annotation group and turns mouse gestures and menu commands
 * into calls on the Annotation Builder. RefreshLayer picks the well, group and buffer that
 * DrawLayer and Reload depend on. A finished drag, a moved tracker and a closed in-place editor
 * hand the builder their geometry in depth and cross-track inches, normally followed by
 * SaveAnnotation. The tracker and the editor share m_rcBox, the edited box in pane pixels. The
 * builder is looked up again in each handler, because it is a modeless dialog that can go away
 * between two events.
 */
#include "layers/log_annotations/annotation_view.h"

#include "annotations/db_dictionary.h"

#include "annotations/rich_edit_ctrl.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "data/annotation_write_back.h"
#include "layers/log_annotations/anno_builder_dlg.h"
#include "layers/log_annotations/annotation_drawer.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "platform/interaction.h"
#include "platform/rich_char_format.h"
#include "platform/rtf_document.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

using namespace kv;
namespace docx = kv::logview::docx;

CAnnotationView::CAnnotationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CLayerView(pane, doc, layerRow), m_tracker(Rect(), CRectTrackerBase::dottedLine | CRectTrackerBase::resizeInside) {
    m_tracker.m_sizeMin = QPoint(5, 5);
    m_tracker.m_nHandleSize = 6;
}

CAnnotationView::~CAnnotationView() {
    DestroyInPlaceEditor();
}

// The dialog kind is checked before the cast, so another modeless dialog yields null. A non-null
// result also proves that m_pDoc is set, and callers rely on this when they use m_pDoc without a
// test of their own.
CAnnoBuilderDlg* CAnnotationView::Builder() const {
    if (!m_pDoc || m_pDoc->m_modelessKind != 2)
        return nullptr;
    return dynamic_cast<CAnnoBuilderDlg*>(m_pDoc->m_pModelessDialog.data());
}

CAnnoBuilderDlg* CAnnotationView::EditingBuilder() const {
    CAnnoBuilderDlg* b = Builder();
    return b && !m_pDoc->m_annotationMode ? b : nullptr;
}

// A display scale below 1 shows the row at any log scale. Otherwise, at log scale 200, a row with
// display scale 500 or 200 is shown and one with 100 is hidden.
bool CAnnotationView::ShownAtScale(int displayScale, int logScale) {
    return displayScale < 1 || displayScale >= logScale;
}

// The steps build on one another: the well selects the cache, and the cache and group select the
// buffer. An open editor is dropped without saving, because its text belongs to the group shown
// before. A missing cache leaves the buffer null and m_bBufferReady false, which stops DrawLayer.
void CAnnotationView::RefreshLayer() {
    CLayerView::RefreshLayer();
    DestroyInPlaceEditor();
    // The layer's own well takes precedence over the document's primary well.
    m_strUwi = m_pLayer && !m_pLayer->m_UWI.isEmpty() ? m_pLayer->m_UWI : docx::PrimaryUwi(m_pDoc);
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_strGroup = m_pLayer ? m_pLayer->m_ANNOTATION_GROUP_ID : QString();
    if (m_strGroup.isEmpty())
        m_strGroup = QStringLiteral("1");
    m_pBuffer = m_pWellCache ? m_pWellCache->GetAnnotationBuffer(m_strGroup) : nullptr;
    if (m_pBuffer)
        m_pBuffer->SetMargins(10, 10);
    m_bBufferReady = m_pBuffer != nullptr;
}

// Rows are filtered by scale and depth, but only the markers are painted. The marker list is
// emptied before the first early return, so it never keeps rectangles from an earlier paint.
void CAnnotationView::DrawLayer(DC& dc, CPaneView* pane, int drawMode) {
    (void)pane;
    (void)drawMode;
    m_markers.clear();
    // A buffer that holds another group's rows is not drawn.
    if (!m_bVisible || !m_bBufferReady || !m_pBuffer || m_pBuffer->m_strGroupId != m_strGroup)
        return;
    if (docx::ProjectId(m_pDoc).startsWith(QLatin1String("SYSTEM"), Qt::CaseInsensitive))
        return;
    const double top = docx::TopDepth(m_pDoc), base = docx::BottomDepth(m_pDoc);
    m_pBuffer->LoadWindow(top, base, false, false);
    const int count = m_pBuffer->GetCount();
    if (count <= 0)
        return;
    // Starts five rows before the match at the window's top: a match at row 12 starts the loop at
    // 7, and one at row 3 starts it at 0.
    const int first = std::max(0, m_pBuffer->FindByDepth(top, QStringLiteral("<="), 1) - 5);
    int last;
    if (m_strGroup == QLatin1String("lithtext")) {
        last = m_pBuffer->FindByDepth(base, QStringLiteral("<"), 1);
    } else {
        // Takes the later of the two matches at the window's base and adds five rows, held to the
        // last row. With matches 40 and 41 of 44 rows, the loop ends at 43. A negative result is
        // left alone and makes the loop empty.
        last = std::max(m_pBuffer->FindByDepth(base, QStringLiteral("<="), 1),
                        m_pBuffer->FindByDepth(base, QStringLiteral(">="), 1));
        if (last >= 0)
            last = std::min(count - 1, last + 5);
    }
    CAnnoBuilderDlg* builder = Builder();
    QString well, group;
    if (builder)
        builder->GetBufferKeys(&well, &group);
    // Markers need an open builder with its select box on and annotation mode off.
    const bool markers = builder && !m_pDoc->m_annotationMode && builder->m_bShowSelectBox;
    const bool vertical = IsVertical();
    // Pairs with restoreDC after the loop, which removes the layer's clipping. The loop leaves
    // rows with continue or break, never return, so the restore is reached.
    const int saved = dc.saveDC();
    ClipToLayer(dc);
    for (int i = first; i <= last && i < count; ++i) {
        m_nCurrentRow = i;
        const CAnnotationData* row = m_pBuffer->RowAt(i);
        if (!row)
            break;
        if (!ShownAtScale(row->m_nDisplayScale, docx::LogScale(m_pDoc)))
            continue;
        if (!IsDepthDisplayable(row->m_dTextY))
            continue;
        if (!markers)
            continue;
        // On a horizontal log depth runs along x, and cross-track inches count upwards from the
        // layer's bottom: with the bottom at 300, an offset of 40 pixels lands at y 260. PixelToX
        // undoes the same mapping.
        const int px = InchesToPixels(&dc, vertical ? 'X' : 'Y', row->m_dTextX);
        const QPoint anchor = vertical ? QPoint(px, DepthToPixel(row->m_dTextY))
                                       : QPoint(DepthToPixel(row->m_dTextY), m_rcLayer.bottom - px);
        const Pen oldPen = dc.selectPen(makePen(ps::Dot, 1, kBlack));
        const Brush oldBrush = dc.selectBrush(solidBrush(RGB(255, 0, 0)));
        // The anchor is the circle's top left corner, not its centre. The rectangle recorded below
        // covers the same 10 by 10 pixels.
        dc.ellipse(anchor.x(), anchor.y(), anchor.x() + 10, anchor.y() + 10);
        dc.selectBrush(oldBrush);
        dc.selectPen(oldPen);
        m_markers.push_back(QRect(anchor, QSize(10, 10)));
    }
    dc.restoreDC(saved);
}

// The items also appear in annotation mode without a builder, but then nothing is ticked and
// OnCommand accepts the choices without acting on them.
void CAnnotationView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    CAnnoBuilderDlg* b = Builder();
    if (!b && !(m_pDoc && m_pDoc->m_annotationMode))
        return;
    const bool vertical = IsVertical();
    const QString align = b ? b->GetAlignmentText() : QString();
    LayerMenuItem alignment{0, QStringLiteral("Alignment"), false, {}};
    const QString words[] = {QStringLiteral("clear"), vertical ? QStringLiteral("left") : QStringLiteral("top"),
                             QStringLiteral("center"), vertical ? QStringLiteral("right") : QStringLiteral("bottom")};
    // The command ids 221 to 224 follow the order of the words, and OnCommand turns them back into
    // an index by subtracting 221, so both lists must keep the same order. "clear" is never ticked
    // because it names the absence of an alignment.
    for (int i = 0; i < 4; ++i)
        alignment.children.push_back({221 + i, words[i], i > 0 && words[i] == align, {}});
    // The heading item shows the group's name. Its id 210 is one that OnCommand leaves to the base
    // class.
    menu.push_back({210, m_strGroup, false, {}});
    menu.push_back({});
    menu.push_back(std::move(alignment));
    menu.push_back({211, QStringLiteral("Delete"), false, {}});
    const bool line = b && b->m_nMode == 1;
    menu.push_back({212, QStringLiteral("Line Mode"), line, {}});
    menu.push_back({213, QStringLiteral("Text Mode"), b && !line, {}});
    LayerMenuItem display{0, QStringLiteral("Display"), false, {}};
    display.children = {{214, QStringLiteral("Select Box"), b && b->m_bShowSelectBox, {}},
                        {215, QStringLiteral("Text"), b && b->TextShown(), {}},
                        {216, QStringLiteral("Line"), b && b->LineShown(), {}},
                        {217, QStringLiteral("Text Box"), b && b->BoxShown(), {}}};
    menu.push_back(std::move(display));
    menu.push_back({218, QStringLiteral("Sample Transfer"), false, {}});
    menu.push_back({219, QStringLiteral("Change Font Properties"), false, {}});
}

// Handles 201, 211 to 219 and 221 to 224 while the builder is open or annotation mode is on.
// Everything else, and every command during a print pass, goes to the base class.
bool CAnnotationView::OnCommand(int id, long long extra) {
    CAnnoBuilderDlg* b = Builder();
    const bool active = b || (m_pDoc && m_pDoc->m_annotationMode);
    if (!active || id >= 65536 || m_bPrintPass || id < 201 || id > 224 || (id >= 202 && id <= 210) || id == 220)
        return CLayerView::OnCommand(id, extra);
    if (id == 201)
        return true;
    // In annotation mode without a builder the command counts as handled, so it does not reach the
    // base class.
    if (!b)
        return true;
    const bool vertical = IsVertical();
    switch (id) {
    case 211:
        if (m_pPane)
            m_pPane->update();
        b->OnDelete();
        break;
    case 212:
    case 213: b->ToggleMode(); break;
    case 214: b->ToggleSelectBox(); break;
    case 215: b->ToggleText(); break;
    case 216: b->ToggleLine(); break;
    case 217: b->ToggleBox(); break;
    case 218: m_pDoc->ShowDescriptionTransfer(); break;
    case 219: {
        kv::DialogArgs args;
        args.parent = m_pPane;
        args.db = m_pDoc->GetDatabase();
        args.uwi = m_strUwi;
        args.key = m_strGroup;
        args.context = m_pDoc;
        if (kv::OpenRegisteredDialog(kv::dialogs::kAnnotationFonts, args) == kv::IdOk)
            Reload();
        break;
    }
    // The filter at the top lets only 221 to 224 get here, so the index stays within 0 to 3. Id
    // 221 passes an empty string, which removes the alignment.
    default: {
        const QString words[] = {QString(), vertical ? QStringLiteral("left") : QStringLiteral("top"),
                                 QStringLiteral("center"), vertical ? QStringLiteral("right") : QStringLiteral("bottom")};
        b->SetAlignment(words[id - 221]);
        if (b->m_bEditing)
            b->SaveAnnotation();
    }
    }
    return true;
}

void CAnnotationView::OnDragRect(int flags, int left, int top, int right, int bottom) {
    // The rubber band of a new text box, painted over the pane.
    CAnnoBuilderDlg* b = Builder();
    const Rect r = Rect(left, top, right, bottom).normalized();
    if (!m_pPane)
        return;
    // Line mode shows a rubber line instead of a rectangle, so it clears the band here, as do flag
    // 8 and an empty rectangle. Normalizing first lets a drag up or to the left count as a proper
    // rectangle.
    if (!b || m_pDoc->m_annotationMode || b->m_nMode == 1 || (flags & 8) || r.isEmpty())
        m_pPane->ClearRubber();
    else
        m_pPane->SetRubberRect(r);
}

void CAnnotationView::OnTrackRect(int flags, int sx, int sy, int px, int py, int, int, int, int) {
    OnDragRect(flags, sx, sy, px, py);
}

// Turns the finished drag, from m_ptDown to the given point, into a box anchor, a line or a text
// box. The rubber band goes first, so no early return leaves it on the pane.
void CAnnotationView::OnLayerDragSelect(int flags, int x, int y) {
    if (m_pPane)
        m_pPane->ClearRubber();
    CAnnoBuilderDlg* b = EditingBuilder();
    const int left = m_ptDown.x(), top = m_ptDown.y(), right = x, bottom = y;
    if (!b || (flags & 4))
        return;
    // Movement of at most 5 pixels in both directions counts as a click: 5 by 3 is ignored, 6 by 0
    // is taken.
    if (std::abs(right - left) <= 5 && std::abs(bottom - top) <= 5)
        return;
    const bool vertical = IsVertical();
    const double startDepth = m_pDoc->m_pressDepth.GetValue(0), endDepth = m_pDoc->m_dragDepth.GetValue(0);
    const double startX = PixelToX(vertical ? left : bottom), endX = PixelToX(vertical ? right : top);
    // With flag 8 the drag only hands the builder an anchor, and nothing is saved here.
    if (flags & 8) {
        b->SetBoxAnchor(startDepth, left, top, endDepth, endX);
        return;
    }
    if (b->m_nMode == 1) {
        b->SetLine(startDepth, startX, endDepth, endX);
    } else {
        const double across = std::abs(endX - startX);
        // The length along the log comes from the two depths, mapped to pixels and then to inches
        // on the depth axis. The absolute value keeps it positive for a drag towards shallower
        // depth.
        const double along =
            PixelsToInches(nullptr, vertical ? 'Y' : 'X', std::abs(DepthToPixel(endDepth) - DepthToPixel(startDepth)));
        // The builder expects width before height, so the across and along sizes change places on
        // a horizontal log.
        b->SetTextBox(startDepth, startX, vertical ? across : along, vertical ? along : across);
    }
    b->SaveAnnotation();
}

// Acts only while the builder edits in text mode. It returns true only when the tracker has taken
// the mouse; otherwise the press is left to the caller.
bool CAnnotationView::OnLayerLButtonDown(int, int x, int y) {
    CAnnoBuilderDlg* b = Builder();
    if (!b || !b->m_bEditing || b->m_nMode != 0)
        return false;
    if (m_rcBox.isEmpty() || m_pDoc->m_annotationMode) {
        // The order matters: EndInPlaceEdit stores the text while the editor still exists.
        // DestroyInPlaceEditor then covers the cases where that call returned early and left the
        // editor open.
        EndInPlaceEdit();
        DestroyInPlaceEditor();
        b->m_bEditing = false;
        return false;
    }
    m_tracker.m_rect = Rect::fromQRect(m_rcBox);
    if (m_tracker.HitTest(QPoint(x, y)) == CRectTrackerBase::hitNothing) {
        b->ClearSelection();
        if (m_pPane)
            m_pPane->InvalidateOverlay(Rect::fromQRect(m_rcBox.adjusted(-1, -1, 1, 1)));
        return false;
    }
    // The tracker takes the mouse until the release.
    m_tracker.onFinished = [this](bool changed) {
        if (changed)
            OnTrackerMoved(m_tracker.m_rect.normalized().toQRect());
    };
    // The callback is set before tracking starts, so it is in place however soon the mouse is
    // released.
    return m_pPane && m_tracker.Track(m_pPane, x, y, false);
}

void CAnnotationView::OnTrackerMoved(const QRect& moved) {
    CAnnoBuilderDlg* b = Builder();
    if (!b || !m_pDoc)
        return;
    const QRect old = m_rcBox;
    // The tracker's frame lies one pixel outside the box: a frame 80 by 40 pixels at (100, 50)
    // gives a box 78 by 38 at (101, 51).
    const QRect r = moved.adjusted(1, 1, -1, -1);
    const bool vertical = IsVertical();
    const double depth = m_pDoc->PixelToDepth(vertical ? r.top() : r.left(), 0.1);
    const double x = PixelToX(vertical ? r.left() : r.top());
    double width = -1, height = -1;
    // Only a box without alignment passes its measured size. An aligned one passes -1 for both and
    // hands over just its position.
    if (b->m_strAlignment.isEmpty()) {
        width = PixelsToInches(nullptr, 'X', r.width());
        height = PixelsToInches(nullptr, 'Y', r.height());
    }
    b->SetTextBox(depth, x, width, height);
    // m_rcBox changes only after a successful save, so on refusal it still holds the old box and
    // just the tracker needs to go back.
    if (!b->SaveAnnotation()) {
        m_tracker.m_rect = Rect::fromQRect(old);
        return;
    }
    m_rcBox = moved;
    if (m_pPane)
        m_pPane->update();
}

void CAnnotationView::OnLayerMouseMove(int flags, int x, int y) {
    if (!(flags & 0x1))
        return;
    CAnnoBuilderDlg* b = Builder();
    if (!b)
        return;
    // Set in text mode as well as line mode. OnLayerLButtonUp clears it without asking for the
    // builder, so closing the dialog during a drag does not leave it set.
    m_pDoc->m_layerDrag = true;
    // The line to be follows the mouse (a pane overlay, nothing drawn into the log).
    if (b->m_nMode == 1 && !m_pDoc->m_annotationMode && m_pPane)
        m_pPane->SetRubberLine(m_ptDown, QPoint(x, y));
}

bool CAnnotationView::OnLayerLButtonUp(int, int, int) {
    CAnnoBuilderDlg* b = Builder();
    if (b && b->m_nMode == 1 && !m_pDoc->m_annotationMode && m_pPane && m_pPane->HasRubberLine())
        m_pPane->ClearRubber();
    if (m_pDoc)
        m_pDoc->m_layerDrag = false;
    // Releasing the button completes a pending text edit, which saves the annotation and removes
    // the editor.
    if (b && b->m_bEditing && m_pEditor)
        EndInPlaceEdit();
    return false;
}

// On screen nothing is drawn and the line counter stays as it was.
void CAnnotationView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        CLayerView::DrawPrintHeading(dc, flag, line);
}

bool CAnnotationView::OnLayerSetCursor() {
    CAnnoBuilderDlg* b = Builder();
    return b && b->m_bEditing && b->m_nMode == 0 && !m_pDoc->m_annotationMode;
}

// Passes true as the last argument of LoadWindow, where DrawLayer passes false on its paints.
void CAnnotationView::Reload() {
    if (m_pBuffer)
        m_pBuffer->LoadWindow(docx::TopDepth(m_pDoc), docx::BottomDepth(m_pDoc), false, true);
    if (m_pPane)
        m_pPane->update();
}

// On a horizontal log the distance is taken from the layer's bottom: pixel 260 with the bottom at
// 300 converts 40 pixels. On a vertical log the pixel is converted as it stands, without
// subtracting the layer's left edge.
double CAnnotationView::PixelToX(int pixel) const {
    const int p = IsVertical() ? pixel : m_rcLayer.bottom - pixel;
    return PixelsToInches(nullptr, IsVertical() ? 'X' : 'Y', p);
}

// Returns the stored text, not a fresh read of the control, so typing shows up only after
// EndInPlaceEdit has copied it.
QString CAnnotationView::GetEditorText() const {
    return m_pEditor ? m_strEditorText : QString();
}

// Discards the editor without saving; callers that want the text kept must run EndInPlaceEdit
// first. Calling it with no editor is harmless, since deleting null does nothing. m_rcBox is kept,
// so the tracker can still use the box.
void CAnnotationView::DestroyInPlaceEditor() {
    delete m_pEditor;
    m_pEditor = nullptr;
    m_strEditorText.clear();
    m_strEditorTextCopy.clear();
}

void CAnnotationView::EndInPlaceEdit() {
    CAnnoBuilderDlg* b = Builder();
    if (!b || !m_pEditor)
        return;
    QString group;
    b->GetBufferKeys(nullptr, &group);
    // If the builder is working on another group, the text is not handed over and the editor stays
    // open.
    if (group != m_strGroup)
        return;
    m_strEditorText = m_pEditor->GetPlainText();
    b->SetText(m_strEditorText);
    // The editor's window is the box; its text starts 6 pixels inside.
    m_rcBox = m_pEditor->GetWindowRectInParent();
    // An editor window of 212 by 62 pixels gives a text box of 200 by 50.
    const QRect inner = m_rcBox.adjusted(6, 6, -6, -6);
    const bool vertical = IsVertical();
    const double depth = m_pDoc->PixelToDepth(vertical ? inner.top() : inner.left(), 0.01);
    b->SetTextBox(depth, PixelToX(vertical ? inner.left() : inner.top()), PixelsToInches(nullptr, 'X', inner.width()),
                  PixelsToInches(nullptr, 'Y', inner.height()));
    // The builder's line returns to its saved state before the save, so ending a text edit does
    // not carry along a changed line.
    b->m_line = b->m_savedLine;
    b->SaveAnnotation();
    DestroyInPlaceEditor();
}

// Limits the editor across the track only; along the depth axis it may extend beyond the layer.
void CAnnotationView::AdjustInPlaceEditor() {
    if (!m_pEditor)
        return;
    QRect g = m_pEditor->GetWindowRectInParent();
    const QRect layer = m_rcLayer.toQRect();
    if (layer.isEmpty()) { // not drawn yet: nothing to keep it in
        m_rcBox = g;
        return;
    }
    if (IsVertical()) {
        if (g.width() > layer.width())
            g.setWidth(layer.width());
        // QRect::right() is left + width - 1, hence the + 1: a layer from 100 with width 200 lets
        // a 50 pixel editor start at 250 at most. The inner std::max ensures that the upper bound
        // is not below the lower one, which std::clamp requires.
        g.moveLeft(std::clamp(g.left(), layer.left(), std::max(layer.left(), layer.right() + 1 - g.width())));
    } else {
        if (g.height() > layer.height())
            g.setHeight(layer.height());
        g.moveTop(std::clamp(g.top(), layer.top(), std::max(layer.top(), layer.bottom() + 1 - g.height())));
    }
    // Setting the geometry can send another notification that leads back here. Acting only on a
    // real change ends that cycle.
    if (g != m_pEditor->GetWindowRectInParent())
        m_pEditor->setGeometry(g);
    m_rcBox = g;
}

void CAnnotationView::SetBuilderAnnotation(bool on) {
    if (CAnnoBuilderDlg* b = Builder(); b && !m_pDoc->m_annotationMode)
        b->m_bEditing = on;
}

// ---- drawing routines nothing calls ---------------------------------------------

CRTFAnnoData CAnnotationView::AsDrawerRow(const CAnnotationData& a) {
    auto yes = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    // Negative values mean "not set" and become an empty number text rather than "-1". Cross-track
    // values and sizes get four decimals, depths two.
    auto number = [](double v, int decimals) { return v < 0 ? CNumberText() : CNumberText(v, decimals); };
    CRTFAnnoData r;
    r.m_nId = a.m_nId;
    r.m_strTextDesc = a.m_strTextDesc;
    r.m_strTextX = number(a.m_dTextX, 4);
    r.m_strTextY = number(a.m_dTextY, 2);
    r.m_strTextRight = number(a.m_dTextRight, 4);
    r.m_strTextBottom = number(a.m_dTextBottom, 4);
    r.m_strTextDisplay = yes(a.m_bTextDisplay);
    r.m_strTextAlignment = a.m_strTextAlignment;
    r.m_strTextBold = yes(a.m_bTextBold);
    r.m_strTextItalic = yes(a.m_bTextItalic);
    r.m_strTextUnderline = yes(a.m_bTextUnderline);
    // Colour types have no empty form here: a negative one becomes 0.
    r.m_strTextColor = CNumberText(std::max(0, a.m_nTextColor), 0);
    r.m_strHeadingBold = yes(a.m_bHeadingBold);
    r.m_strHeadingItalic = yes(a.m_bHeadingItalic);
    r.m_strHeadingUnderline = yes(a.m_bHeadingUnderline);
    r.m_strHeadingColor = CNumberText(std::max(0, a.m_nHeadingColor), 0);
    r.m_strHeadingInd = a.m_strHeadingInd;
    r.m_strFontSize = CNumberText(a.m_nFontSize, 0);
    r.m_strBoxDisplay = yes(a.m_bBoxDisplay);
    r.m_strBoxAlignment = a.m_strBoxAlignment;
    r.m_strLineHeadX = number(a.m_dLineHeadX, 4);
    r.m_strLineHeadY = number(a.m_dLineHeadY, 2);
    r.m_strLineHeadArrow = yes(a.m_bLineHeadArrow);
    r.m_strLineTailX = number(a.m_dLineTailX, 4);
    r.m_strLineTailY = number(a.m_dLineTailY, 2);
    r.m_strLineTailArrow = yes(a.m_bLineTailArrow);
    r.m_strLineDisplay = yes(a.m_bLineDisplay);
    r.m_strDisplayScale = CNumberText(a.m_nDisplayScale, 0);
    r.m_strLineStyle = a.m_strLineStyle;
    return r;
}

ColorRef CAnnotationView::LineColor(const CAnnotationData& row) const {
    // The text colour type when one is set, else the layer's colour.
    const int type = row.m_nTextColor >= 1 ? row.m_nTextColor : (m_pLayer ? int(m_pLayer->m_FG_COLOR.GetValue(0)) : 0);
    return docx::ColorOf(type);
}

void CAnnotationView::DrawBox(DC& dc, const CAnnotationData& row, const QRect& box) const {
    Rect r = Rect::fromQRect(box);
    // Growing the rectangle first puts the frame on the pixels just outside the box. The fill must
    // come before the frame, or it would paint over it.
    r.inflate(1, 1);
    if (r.isEmpty())
        return;
    dc.fillSolidRect(r, dc.bkColor());
    dc.frameRect(r, solidBrush(LineColor(row)));
}

void CAnnotationView::DrawLeaderLine(DC& dc, const CAnnotationData& row) const {
    // A negative coordinate marks an end that is not set, and a line missing either end is not
    // drawn.
    if (row.m_dLineHeadX < 0 || row.m_dLineHeadY < 0 || row.m_dLineTailX < 0 || row.m_dLineTailY < 0)
        return;
    const bool vertical = IsVertical();
    auto end = [&](double x, double depth) {
        const int across = InchesToPixels(&dc, vertical ? 'X' : 'Y', x);
        const int along = DepthToPixel(ToDisplayDepth(depth, 0));
        return vertical ? QPoint(across, along) : QPoint(along, m_rcLayer.bottom - across);
    };
    const QPoint head = end(row.m_dLineHeadX, row.m_dLineHeadY), tail = end(row.m_dLineTailX, row.m_dLineTailY);
    // Integer division scales the pen with the device: 300 dpi gives 3, and 72 dpi gives 0, which
    // is raised to 1.
    const int factor = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    // The thickness is read from m_strBoxAlignment. Text that is not a number parses as 0 and
    // becomes 1; "3" at 300 dpi gives a pen 9 pixels wide.
    const int thickness = std::max(1, int(row.m_strBoxAlignment.trimmed().toDouble()));
    const Pen old = dc.selectPen(makePen(ps::Solid, thickness * factor, LineColor(row)));
    CAnnotations::DrawRun(dc, head, tail, row.m_strLineStyle.toLower(), factor);
    dc.selectPen(old);
}

// Replaces any open editor, without saving it, by a new one over the row's box. The view owns the
// editor and deletes it in DestroyInPlaceEditor.
void CAnnotationView::DrawInPlaceText(const CAnnotationData& row, const QRect& box) {
    DestroyInPlaceEditor();
    const QChar align = row.m_strTextAlignment.isEmpty() ? QLatin1Char(' ') : row.m_strTextAlignment.at(0).toLower();
    // Centre and right alignment move the box within the layer: a 100 pixel box in a layer from
    // 100 to 400 is centred at left 200. Other alignments leave it where it was given.
    QRect r = box;
    if (align == QLatin1Char('c'))
        r.moveLeft(m_rcLayer.left + (m_rcLayer.width() - r.width()) / 2);
    else if (align == QLatin1Char('r') || align == QLatin1Char('t'))
        r.moveRight(m_rcLayer.right - 1);
    m_pEditor = new CAnnoRichEditCtrl();
    if (m_pPane) {
        m_pEditor->Create(r, m_pPane);
        // Its moves and sizes reach the pane as the child's notifications.
        CPaneView* pane = m_pPane;
        // Connected only after Create, so the initial placement sends nothing through it while
        // m_rcBox is not yet set.
        m_pEditor->m_fnNotifyParent = [pane](int id, int code) { pane->OnNotify(id, code); };
    } else {
        m_pEditor->setGeometry(r);
    }
    m_rcBox = r;
    auto format = [&](bool bold, bool italic, bool underline, int colorType) {
        RichCharFormat cf;
        cf.mask = cfm::Size | cfm::Color | cfm::Face | cfm::Bold | cfm::Italic | cfm::Underline;
        cf.effects = (bold ? cfe::Bold : 0) | (italic ? cfe::Italic : 0) | (underline ? cfe::Underline : 0);
        // Heights are in twips, 20 to the point: a font size of 12 becomes 200 twips, or 10
        // points. Sizes of 2 or less end up as 1 twip instead of zero or a negative height.
        cf.height = std::max(1, (row.m_nFontSize - 2) * 20);
        cf.faceName = QStringLiteral("Arial");
        cf.textColor = docx::ColorOf(std::max(0, colorType));
        return rtf::ToQtCharFormat(cf);
    };
    QTextDocument* doc = m_pEditor->document();
    // The text goes in first, then the body format over the whole document, and the heading format
    // last, because each later step overrides the one before it.
    rtf::SetPlainText(row.m_strTextDesc, doc);
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format(row.m_bTextBold, row.m_bTextItalic, row.m_bTextUnderline, row.m_nTextColor));
    QTextBlockFormat paragraph;
    // Top is treated as right and bottom as left. Any other letter, or no alignment, centres the
    // text.
    paragraph.setAlignment(align == QLatin1Char('l') || align == QLatin1Char('b')   ? Qt::AlignLeft
                           : align == QLatin1Char('r') || align == QLatin1Char('t') ? Qt::AlignRight
                                                                                    : Qt::AlignHCenter);
    all.mergeBlockFormat(paragraph);
    const QString& indicator = row.m_strHeadingInd;
    if (!indicator.isEmpty()) {
        const QTextCharFormat heading =
            format(row.m_bHeadingBold, row.m_bHeadingItalic, row.m_bHeadingUnderline, row.m_nHeadingColor);
        // In each paragraph the heading runs from its start through the first indicator: with ":"
        // the text "Core: grey sand" gets the heading format on its first five characters.
        // Paragraphs without the indicator keep the body format.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const int at = int(block.text().indexOf(indicator));
            if (at < 0)
                continue;
            QTextCursor c(doc);
            c.setPosition(block.position());
            c.setPosition(block.position() + at + int(indicator.size()), QTextCursor::KeepAnchor);
            c.mergeCharFormat(heading);
        }
    }
    m_strEditorText = m_strEditorTextCopy = row.m_strTextDesc;
}

QRect CAnnotationView::DrawPlainText(DC& dc, const CAnnotationData& row) {
    // The annotation drawer's text box over this view's depths.
    CAnnotations drawer;
    drawer.Attach(&dc, m_pPane, m_pDoc, nullptr);
    // Data written for version "V1.81" keeps the face's own letter width.
    const CDBDictionary* dict = docx::Dictionary();
    drawer.m_bNaturalWidth = dict && dict->m_strVersionCompatibility == QLatin1String("V1.81");
    CLayerView* current = m_pDoc ? m_pDoc->m_pCurrentLayerView : nullptr;
    // The document's current layer view is switched to this one only while the text box is drawn.
    // The old one must be put back before returning, so any new exit in between has to restore it
    // too.
    if (m_pDoc)
        m_pDoc->m_pCurrentLayerView = this;
    const CRTFAnnoData r = AsDrawerRow(row);
    const int textId = std::max(0, row.m_nTextColor), headId = std::max(0, row.m_nHeadingColor);
    const QChar align = row.m_strTextAlignment.isEmpty() ? QLatin1Char(' ') : row.m_strTextAlignment.at(0).toUpper();
    drawer.DrawTextBox(r, docx::ColorOf(textId), docx::ColorOf(headId), align, IsVertical());
    if (m_pDoc)
        m_pDoc->m_pCurrentLayerView = current;
    // DrawTextBox has left the rectangle of the text in m_textRect.
    return drawer.m_textRect.toQRect();
}
