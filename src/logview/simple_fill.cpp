/*
 * Implements a fill layer with no edit tool of its own, and the dialog object that holds one of
 * its intervals. The view tests the document's tool state or the pane's selection rectangle before
 * it answers a mouse call. The dialog copies an interval from a row buffer that it does not own,
 * so the buffer must be set before a lookup can succeed.
 */
#include "logview/simple_fill.h"

#include "app/kelvane_doc.h"
#include "data/buffer.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"

#include <cstdlib>

using kv::Rect;
namespace docx = kv::logview::docx;

namespace {
constexpr int kToolEditState = 23;
constexpr int kEdgeSlack = 4;
} // namespace

CSimpleFillView::CSimpleFillView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
}

void CSimpleFillView::OnLayerToolMouseMove(int flags, int x, int y) {
    if (!IsEditToolActive())
        return;
    CLayerView::OnLayerToolMouseMove(flags, x, y);
}

double CSimpleFillView::GetValueAt(int pos) {
    if (!m_pDoc || m_pDoc->m_editToolState != kToolEditState)
        return 0.0;
    return PixelToScaleValue(pos);
}

bool CSimpleFillView::OnLayerLButtonUp(int, int, int) {
    BlitLayerBitmap();
    if (m_pDoc)
        docx::SetDragFeedback(m_pDoc, false);
    m_bTracking = false;
    return false;
}

Qt::CursorShape CSimpleFillView::SetToolCursor(int x, int y) {
    if (!m_pPane)
        return Qt::ArrowCursor;
    DrawSelectionMarker(true);
    // Normalized because first and last below must be the lower and the higher edge.
    const Rect r = m_pPane->SelectionRect().normalized();
    const bool vertical = IsVertical();
    const int along = vertical ? y : x;
    const int first = vertical ? r.top : r.left, last = vertical ? r.bottom : r.right;
    // Only the distance along the depth axis counts. With edges at 100 and 200, positions 96 to
    // 104 and 196 to 204 are on an edge.
    const bool onEdge = std::abs(along - first) <= kEdgeSlack || std::abs(along - last) <= kEdgeSlack;
    const Qt::CursorShape shape =
        onEdge ? (vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor) : Qt::ArrowCursor;
    m_pPane->setCursor(shape);
    return shape;
}

CSimpleFillDialog::CSimpleFillDialog() : m_top(0.0, 2), m_base(0.0, 2), m_value1(0.0, 2), m_value2(0.0, 2) {
    for (CNumberText* n : {&m_top, &m_base, &m_value1, &m_value2})
        n->SetText(QString());
}

bool CSimpleFillDialog::SelectIntervalAt(double depth) {
    if (!m_pBuffer || !m_pBuffer->m_pRows || m_pBuffer->GetCount() <= 0)
        return false;
    const int i = m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (i < 0)
        return false;
    const double top = m_pBuffer->GetRowDepth(*m_pBuffer->m_pRows, i);
    const double base = m_pBuffer->GetRowBaseDepth(*m_pBuffer->m_pRows, i);
    // The row found must also contain the depth, ends included: a row from 100 to 110 accepts 110
    // and refuses 115.
    if (depth < top || depth > base)
        return false;
    m_top.SetValue(top);
    m_base.SetValue(base);
    return true;
}

void CSimpleFillDialog::ApplyOffset(double offset) {
    m_value2.SetValue(m_value1.GetValue(0.0) + offset);
}
