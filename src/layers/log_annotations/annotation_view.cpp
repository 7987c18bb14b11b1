#include "layers/log_annotations/annotation_view.h"

#include "annotations/rich_edit_ctrl.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "data/annotation_write_back.h"
#include "layers/log_annotations/anno_builder_dlg.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QWidget>

using namespace kv;
namespace docx = kv::logview::docx;

CAnnotationView::CAnnotationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CLayerView(pane, doc, layerRow) {}

CAnnotationView::~CAnnotationView() {
    DestroyInPlaceEditor();
}

CAnnoBuilderDlg* CAnnotationView::Builder() const {
    if (!m_pDoc || m_pDoc->m_modelessKind != 2)
        return nullptr;
    return dynamic_cast<CAnnoBuilderDlg*>(m_pDoc->m_pModelessDialog.data());
}

bool CAnnotationView::ShownAtScale(int displayScale, int logScale) {
    return displayScale < 1 || displayScale >= logScale;
}

void CAnnotationView::RefreshLayer() {
    CLayerView::RefreshLayer();
    DestroyInPlaceEditor();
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

void CAnnotationView::DrawLayer(DC& dc, CPaneView* pane, int drawMode) {
    (void)pane;
    (void)drawMode;
    m_markers.clear();
    if (!m_bVisible || !m_bBufferReady || !m_pBuffer || m_pBuffer->m_strGroupId != m_strGroup)
        return;
    if (docx::ProjectId(m_pDoc).startsWith(QLatin1String("SYSTEM"), Qt::CaseInsensitive))
        return;
    const double top = docx::TopDepth(m_pDoc), base = docx::BottomDepth(m_pDoc);
    m_pBuffer->LoadWindow(top, base, false, false);
    const int count = m_pBuffer->GetCount();
    if (count <= 0)
        return;
    const int first = std::max(0, m_pBuffer->FindByDepth(top, QStringLiteral("<="), 1) - 5);
    int last;
    if (m_strGroup == QLatin1String("lithtext")) {
        last = m_pBuffer->FindByDepth(base, QStringLiteral("<"), 1);
    } else {
        last = std::max(m_pBuffer->FindByDepth(base, QStringLiteral("<="), 1),
                        m_pBuffer->FindByDepth(base, QStringLiteral(">="), 1));
        if (last >= 0)
            last = std::min(count - 1, last + 5);
    }
    CAnnoBuilderDlg* builder = Builder();
    QString well, group;
    if (builder)
        builder->GetBufferKeys(&well, &group);
    const bool markers = builder && !m_pDoc->m_annotationMode && builder->m_bShowSelectBox;
    const bool vertical = IsVertical();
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
        const int px = InchesToPixels(&dc, vertical ? 'X' : 'Y', row->m_dTextX);
        const QPoint anchor = vertical ? QPoint(px, DepthToPixel(row->m_dTextY))
                                       : QPoint(DepthToPixel(row->m_dTextY), m_rcLayer.bottom - px);
        const Pen oldPen = dc.selectPen(makePen(ps::Dot, 1, kBlack));
        const Brush oldBrush = dc.selectBrush(solidBrush(RGB(255, 0, 0)));
        dc.ellipse(anchor.x(), anchor.y(), anchor.x() + 10, anchor.y() + 10);
        dc.selectBrush(oldBrush);
        dc.selectPen(oldPen);
        m_markers.push_back(QRect(anchor, QSize(10, 10)));
    }
    dc.restoreDC(saved);
}

void CAnnotationView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    CAnnoBuilderDlg* b = Builder();
    if (!b && !(m_pDoc && m_pDoc->m_annotationMode))
        return;
    const bool vertical = IsVertical();
    const QString align = b ? b->GetAlignmentText() : QString();
    LayerMenuItem alignment{0, QStringLiteral("Alignment"), false, {}};
    const QString words[] = {QStringLiteral("clear"), vertical ? QStringLiteral("left") : QStringLiteral("top"),
                             QStringLiteral("center"), vertical ? QStringLiteral("right") : QStringLiteral("bottom")};
    for (int i = 0; i < 4; ++i)
        alignment.children.push_back({221 + i, words[i], i > 0 && words[i] == align, {}});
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

bool CAnnotationView::OnCommand(int id, long long extra) {
    CAnnoBuilderDlg* b = Builder();
    const bool active = b || (m_pDoc && m_pDoc->m_annotationMode);
    if (!active || id >= 65536 || m_bPrintPass || id < 201 || id > 224 || (id >= 202 && id <= 210) || id == 220)
        return CLayerView::OnCommand(id, extra);
    if (id == 201)
        return true;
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
    case 219: break; // the font dialog belongs to the rich-text layer's group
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
    CAnnoBuilderDlg* b = Builder();
    if (!b || m_pDoc->m_annotationMode || (flags & 4))
        return;
    if (std::abs(right - left) <= 5 && std::abs(bottom - top) <= 5)
        return;
    const bool vertical = IsVertical();
    const double startDepth = m_pDoc->m_pressDepth.GetValue(0), endDepth = m_pDoc->m_dragDepth.GetValue(0);
    const double startX = PixelToX(vertical ? left : bottom), endX = PixelToX(vertical ? right : top);
    if (flags & 8) {
        b->SetBoxAnchor(startDepth, left, top, endDepth, endX);
        return;
    }
    if (b->m_nMode == 1) {
        b->SetLine(startDepth, startX, endDepth, endX);
    } else {
        const double across = std::abs(endX - startX);
        const double along =
            PixelsToInches(nullptr, vertical ? 'Y' : 'X', std::abs(DepthToPixel(endDepth) - DepthToPixel(startDepth)));
        b->SetTextBox(startDepth, startX, vertical ? across : along, vertical ? along : across);
    }
    b->SaveAnnotation();
}

bool CAnnotationView::OnLayerSetCursor() {
    CAnnoBuilderDlg* b = Builder();
    return b && b->m_bEditing && b->m_nMode == 0 && !m_pDoc->m_annotationMode;
}

void CAnnotationView::Reload() {
    if (m_pBuffer)
        m_pBuffer->LoadWindow(docx::TopDepth(m_pDoc), docx::BottomDepth(m_pDoc), false, true);
    if (m_pPane)
        m_pPane->update();
}

double CAnnotationView::PixelToX(int pixel) const {
    const int p = IsVertical() ? pixel : m_rcLayer.bottom - pixel;
    return PixelsToInches(nullptr, IsVertical() ? 'X' : 'Y', p);
}

QString CAnnotationView::GetEditorText() const {
    return m_pEditor ? m_strEditorText : QString();
}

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
    if (group != m_strGroup)
        return;
    b->m_strText = m_strEditorText;
    b->SaveAnnotation();
    DestroyInPlaceEditor();
}

void CAnnotationView::SetBuilderAnnotation(bool on) {
    if (CAnnoBuilderDlg* b = Builder(); b && !m_pDoc->m_annotationMode)
        b->m_bEditing = on;
}
