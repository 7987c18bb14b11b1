/*
 * Draws permeability intervals as labelled boxes across a log layer and lets the user add, trim,
 * split and delete them with the mouse. Each full draw finds the range of rows in view, and the
 * entry dialog reads that range through pointers into the view. A click or drag sets the pending
 * interval, then AddInterval clears the overlap, commits the new row to the well's shared buffer
 * and redraws the changed band. A type must be chosen first, or nothing is added.
 */
#include "layers/oilshow/geo_perm_intervals.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/dictionary_buffers.h"
#include "data/symbol_write_back.h"
#include "forms/choice_combo.h"
#include "layers/oilshow/oil_show_view.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "layers/symbol_layers/symbol_layer_base.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace {
// The same bit that IsAffectedByUpdate tests in the header, so the two must change together.
constexpr long kHint = 0x200000;
constexpr int kReload = 0x800000;
// Compares the first six characters in any case, so a project ID such as "System01" counts.
// DrawLayer draws nothing for such logs.
bool isSystemLog(const CKelvaneDoc* doc) {
    return docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
double topOf(const CGeoPermeabilityData* r) {
    return r->m_strTopDepth.GetValue(0.0);
}
double baseOf(const CGeoPermeabilityData* r) {
    return r->m_strBaseDepth.GetValue(0.0);
}
} // namespace

// ---- the layer -------------------------------------------------------------------------------

CGeoPermeabilityView::CGeoPermeabilityView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    // A virtual call in a constructor cannot reach a derived override; the qualified name makes
    // that plain.
    CGeoPermeabilityView::RefreshLayer();
}

void CGeoPermeabilityView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // Cleared before the document test, so a layer without a document does not keep drawing from
    // an earlier buffer.
    m_pBuffer = nullptr;
    m_bBound = false;
    if (!m_pDoc)
        return;
    // The layer's own well comes first, and the log's primary well stands in when the layer names
    // none. Without a cache for that well the buffer stays null, and then DrawLayer and OpenDialog
    // do nothing.
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
    m_pBuffer = m_pWellCache ? m_pWellCache->GetGeoPermeabilityBuffer() : nullptr;
    m_bBound = m_pBuffer != nullptr;
    m_bDataBound = m_bBound;
}

bool CGeoPermeabilityView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#y"));
}

void CGeoPermeabilityView::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

bool CGeoPermeabilityView::IsEditToolActive() const {
    return Dialog() != nullptr;
}

// The view keeps no pointer of its own but asks the document for its current modeless dialog. The
// mouse and menu handlers treat a non-null result as edit mode. It also proves that m_pDoc is set,
// which is why they use the document without testing it again.
CGeoPermeabilityDlg* CGeoPermeabilityView::Dialog() const {
    // Tool 27 also marks the bed-restricted permeability builder: only this dialog counts.
    if (!m_pDoc || m_pDoc->m_modelessKind != kTool)
        return nullptr;
    return dynamic_cast<CGeoPermeabilityDlg*>(m_pDoc->m_pModelessDialog.data());
}

void CGeoPermeabilityView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || isSystemLog(m_pDoc) || !m_pBuffer || !IsAffectedByUpdate(drawMode))
        return;
    // The rows of the window are loaded before the searches below look for them in the buffer.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    m_nFirstVisible = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastVisible = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    // An end index below zero also tells ResolveOverlaps that there are no rows to test.
    if (m_nLastVisible < 0)
        return;
    // Steps back one row, because an interval that begins above the window can reach down into it.
    // A first index of 5 becomes 4, and 0 stays 0. When no row was found for the top, the last
    // visible row alone is tried.
    m_nFirstVisible = m_nFirstVisible < 0 ? m_nLastVisible : std::max(0, m_nFirstVisible - 1);
    ClipToLayer(dc);
    const Rect data = dc.dpToLp(GetDataRect());
    const Rect layer = GetLayerRect();
    const bool vertical = IsVertical();
    const bool editing = IsEditToolActive();
    const int scale = docx::LogScale(m_pDoc);
    const int step = kv::symlayers::RepeatStep(m_pDictionary, docx::IsMetric(m_pDoc), scale, docx::PixelsPerUnit(m_pDoc));
    const bool arrowed = kv::symlayers::ArrowedSubintervals(m_pDictionary);
    const int header = HeaderHeight();
    for (int i = m_nFirstVisible; i <= m_nLastVisible && i < m_pBuffer->GetCount(); ++i) {
        const CGeoPermeabilityData* r = m_pBuffer->RowAt(i);
        // A row is skipped when neither end can be displayed; one displayable end is enough to go
        // on.
        if (!r || (!IsDepthDisplayable(topOf(r)) && !IsDepthDisplayable(baseOf(r))))
            continue;
        const int t = DepthToPixel(ToDisplayDepth(topOf(r), 0)), b = DepthToPixel(ToDisplayDepth(baseOf(r), 0));
        Rect box = vertical ? Rect(layer.left, t, layer.right, b) : Rect(t, layer.top, b, layer.bottom);
        // Puts the edges in rising order, which the intersection tests rely on, in case the top
        // depth lands at the larger pixel.
        box = box.normalized();
        if (!box.intersects(data))
            continue;
        // Tells DrawCentered whether the box still has its full extent. With a header of 40, a box
        // from 10 to 90 is cut to 40 to 90 and is no longer whole.
        bool whole = true;
        if (vertical && box.top < header) {
            box.top = header;
            whole = false;
        } else if (!vertical && box.left < header) {
            box.left = header;
            whole = false;
        }
        const Rect visible = box.intersected(data);
        // While the entry dialog is open the intervals get a yellow ground. It is painted before
        // the symbol so that the label stays on top.
        if (editing && !visible.isEmpty())
            dc.fillSolidRect(visible, RGB(255, 255, 0));
        // A row without a type is labelled "?" so that it can still be seen and found.
        const QString text = r->m_strPermeabilityType.isEmpty() ? QStringLiteral("?") : r->m_strPermeabilityType;
        CSymbol symbol;
        symbol.SetTextProperties(scale, text, 240, 0, 0, true, 600, 600, char(99), false, false, QString(), QString(),
                                 QString());
        symbol.Prepare(dc, scale, 0, docx::ColorMode(m_pDoc));
        // The dictionary setting chooses between one centred label and a label repeated at the
        // step worked out above.
        if (arrowed)
            symbol.DrawCentered(dc, box, visible, whole, header, scale, vertical, 0, docx::ColorMode(m_pDoc));
        else
            symbol.DrawRepeated(dc, box, visible, scale, step, vertical, 0, docx::ColorMode(m_pDoc), true, true);
    }
    // Lifts the clipping set by ClipToLayer, so that later drawing on this device context is not
    // confined to the layer.
    dc.selectClipRgn(nullptr);
}

CGeoPermeabilityDlg* CGeoPermeabilityView::OpenDialog() {
    if (!m_pDoc || !m_pBuffer)
        return nullptr;
    // Another tool may refuse to give way; then no dialog is made.
    if (!m_pDoc->MakeWayForTool())
        return nullptr;
    // The dialog gets the addresses of the layer rectangle and the visible range, not copies, so
    // it sees the values of the latest draw. The view must therefore outlive the dialog.
    auto* dlg = new CGeoPermeabilityDlg(m_pDoc, m_pBuffer, &m_rcLayer, &m_nFirstVisible, &m_nLastVisible);
    // At its saved place first: taken in as the document's tool, it is then
    // kept inside the screen.
    dlg->InitDialog();
    m_pDoc->SetModelessDialog(dlg, kTool, this);
    dlg->show();
    return dlg;
}

void CGeoPermeabilityView::OnLayerDoubleClick(int, int, int) {
    if (CanEdit(false))
        OpenDialog();
}

bool CGeoPermeabilityView::OnLayerLButtonDown(int, int, int) {
    if (!Dialog())
        return false;
    kv::oilshow::SetDragLimits(*this, m_pDoc);
    m_pDoc->m_layerDrag = true;
    return false;
}

bool CGeoPermeabilityView::OnLayerLButtonUp(int, int, int) {
    if (!Dialog())
        return false;
    m_pDoc->m_layerDrag = false;
    DrawSelectionMarker(false);
    return false;
}

// A plain click asks for an interval one accuracy step thick, which SetPendingInterval enlarges if
// that is too thin for the scale. With Shift or Control held nothing is added.
void CGeoPermeabilityView::OnLayerClick(int flags, int, int) {
    constexpr int kShift = 0x4, kControl = 0x8;
    CGeoPermeabilityDlg* d = Dialog();
    if (!d || (flags & (kShift | kControl)))
        return;
    d->SetPendingInterval(docx::AccuracyStep(m_pDoc));
    d->AddInterval();
}

void CGeoPermeabilityView::OnLayerDragSelect(int, int, int) {
    CGeoPermeabilityDlg* d = Dialog();
    if (!d)
        return;
    double top = m_pDoc->m_pressDepth.GetValue(0.0), end = m_pDoc->m_dragDepth.GetValue(0.0);
    if (top > end) {
        std::swap(top, end);
        // SetPendingInterval takes its top from m_pressDepth, so an upward drag must move that
        // too. Pressing at 120 and dragging to 110 gives a top of 110 and a thickness of 10;
        // without this line the interval would run from 120 to 130.
        m_pDoc->m_pressDepth.SetValue(top);
    }
    d->SetPendingInterval(end - top);
    d->AddInterval();
}

void CGeoPermeabilityView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!Dialog())
        return;
    menu.push_back({211, QStringLiteral("Delete"), false, {}});
    LayerMenuItem types{0, QStringLiteral("Permeability Types"), false, {}};
    const char* names[] = {"A", "B", "C", "D", "II", "III"};
    // The command is 212 plus the position in the list, and OnCommand turns it back by subtracting
    // 212, so both name lists need the same order. Command 216 is position 4, "II".
    for (int i = 0; i < 6; ++i)
        types.children.push_back({212 + i, QLatin1String(names[i]), false, {}});
    menu.push_back(types);
}

bool CGeoPermeabilityView::OnCommand(int id, long long extra) {
    if (m_nMenuFlags & 0x4)
        return false; // the menu was opened with Shift held: it commands nothing
    CGeoPermeabilityDlg* d = Dialog();
    if (!d)
        return CLayerView::OnCommand(id, extra);
    static const char* names[] = {"A", "B", "C", "D", "II", "III"};
    // Taken as handled while the dialog is open, without doing anything.
    if (id == 201)
        return true;
    if (id == 211) {
        d->DeleteIntervalAt(m_ptMenu);
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    if (id >= 212 && id <= 217) {
        // Sets the type in the dialog for intervals added from now on; rows already stored keep
        // theirs.
        d->SelectType(QLatin1String(names[id - 212]));
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}

// ---- the entry dialog -------------------------------------------------------------------

CGeoPermeabilityDlg::CGeoPermeabilityDlg(CKelvaneDoc* doc, CGeoPermeabilityBuffer* buffer, const Rect* layerRect,
                                         int* first, int* last, QWidget* parent)
    : QDialog(parent), m_pBuffer(buffer), m_pLayerRect(layerRect), m_pFirstVisible(first), m_pLastVisible(last),
      m_pDoc(doc) {
    setWindowTitle(QStringLiteral("Sneider Rock Type (Geo)"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Rock Type"), this), 0, 0);
    m_pTypeList = new QComboBox(this);
    // Being editable, the box also accepts a type that is not among the dictionary's choices.
    m_pTypeList->setEditable(true);
    grid->addWidget(m_pTypeList, 1, 0);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setDefault(true);
    grid->addWidget(exit, 2, 0);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Positions are stored as at least 1, because InitDialog takes anything smaller as unset and uses
// 10. A dialog left at x = -5 is stored as 1 and comes back at 1.
CGeoPermeabilityDlg::~CGeoPermeabilityDlg() {
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CGeoPermeabilityDlgX"), std::max(1, x()));
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CGeoPermeabilityDlgY"), std::max(1, y()));
}

void CGeoPermeabilityDlg::keyPressEvent(QKeyEvent* e) {
    if (!kv::symlayers::HandleBuilderHelpKey(e, QStringLiteral("Chapter Eight-Lithology Layers.htm#z")))
        QDialog::keyPressEvent(e);
}

void CGeoPermeabilityDlg::InitDialog() {
    m_pTypeList->clear();
    QStringList items;
    if (const CDBDictionary* dict = docx::Dictionary(); dict && dict->m_choices.m_pRows)
        for (const CBufferDataObject* o : *dict->m_choices.m_pRows)
            if (const auto* c = dynamic_cast<const CChoiceData*>(o))
                if (c->m_strCategory.compare(QLatin1String("permeability (g)"), Qt::CaseInsensitive) == 0)
                    items << ChoiceItemText(c->m_strShortForm, c->m_strLongForm);
    items.sort();
    m_pTypeList->addItems(items);
    // Qt selects the first item when an empty box is filled. Clearing that makes the user choose,
    // since AddInterval adds nothing while the type is empty.
    m_pTypeList->setCurrentIndex(-1);
    const int px = profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("CGeoPermeabilityDlgX"), 10);
    const int py = profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("CGeoPermeabilityDlgY"), 10);
    QPoint at(px < 1 ? 10 : px, py < 1 ? 10 : py);
    // A saved place off the screen (another monitor, a smaller desktop) is pulled back onto it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        at = KeepInside(at, frameGeometry().size(), screen->availableGeometry());
    move(at);
    if (m_pDoc)
        m_pDoc->updateAllViews(nullptr, 0);
}

void CGeoPermeabilityDlg::SetPendingInterval(double thickness) {
    const double step = m_pDoc ? docx::AccuracyStep(m_pDoc) : 0.0;
    const int scale = m_pDoc ? docx::LogScale(m_pDoc) : 0;
    if (step <= 0 || scale <= 0)
        return; // without a step and a scale no thickness can be made
    // Widens the interval step by step until it is at least a thousandth of the scale. At a scale
    // of 600 with a step of 0.25, a thickness of 0.25 grows through 0.5 to 0.75. The test above is
    // vital here: a step of zero would never end the loop.
    while (thickness / scale < 0.001)
        thickness += step;
    m_dPendingTop = m_pDoc->m_pressDepth.GetValue(0.0);
    m_dPendingBase = m_dPendingTop + thickness;
}

QString CGeoPermeabilityDlg::GetSelectedType() {
    // List entries carry a short and a long form; the short form is what gets stored in a row and
    // compared with it.
    m_strType = ShortFormOf(m_pTypeList->currentText()).trimmed();
    return m_strType;
}

// The single way into the buffer for every change: no old row means an addition, no new row a
// deletion, and both an update. When it returns false the user has already been told, and the
// caller still owns newRow and must delete it. After success the caller must leave that row alone.
// m_bNewUndoGroup decides whether the change opens an undo step or joins the one before.
bool CGeoPermeabilityDlg::commit(CGeoPermeabilityData* oldRow, CGeoPermeabilityData* newRow, const QString& label,
                                 const QString& caption) {
    QString message;
    try {
        if (!m_pBuffer->CommitChange(oldRow, newRow, &message, label, false, m_bNewUndoGroup != 0)) {
            TaskModalMessageBox(nullptr, message, caption, mb::Ok | mb::IconError);
            return false;
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), mb::Ok | mb::IconError);
        return false;
    }
    return true;
}

bool CGeoPermeabilityDlg::AddInterval() {
    const QString type = GetSelectedType();
    if (type.isEmpty() || !m_pBuffer || !m_pDoc)
        return false;
    // The same interval of the same type again: nothing changes, so nothing
    // is written and no undo step is left.
    const auto cents = [](double d) { return std::llround(d * 100); };
    // Searches the whole buffer, not just the rows in view, and passes over rows marked deleted.
    // Depths are compared in whole hundredths, so 100.001 and 100.004 both become 10000 and count
    // as equal.
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CGeoPermeabilityData* r = m_pBuffer->RowAt(i);
        if (r && r->m_cStatus != 'd' && cents(topOf(r)) == cents(m_dPendingTop) &&
            cents(baseOf(r)) == cents(m_dPendingBase) && r->m_strPermeabilityType == type) {
            kv::ui().statusText(
                QStringLiteral("%1 to %2 is %3 already: nothing was saved.")
                    .arg(FormatFixed(topOf(r), 2), FormatFixed(baseOf(r), 2), type));
            return true;
        }
    }
    m_bNewUndoGroup = 1;
    // Must come before the new row is committed, or that row could be found as an overlap of
    // itself. After a trim or split it leaves m_bNewUndoGroup at 0, so the addition below joins
    // the same undo step.
    if (!ResolveOverlaps())
        return false;
    auto* row = new CGeoPermeabilityData();
    row->m_cStatus = 'a';
    row->m_strBaseDepth.SetValue(m_dPendingBase);
    row->m_strPermeabilityType = type;
    row->m_strTopDepth.SetValue(m_dPendingTop);
    row->m_strUWI = docx::PrimaryUwi(m_pDoc);
    if (!commit(nullptr, row, QStringLiteral("Add Geo. Perm."), QStringLiteral("Failed Add Geo Perm"))) {
        delete row;
        return false;
    }
    docx::RefreshData(m_pDoc, kReload);
    m_pBuffer->m_dChangedTop = m_dPendingTop;
    m_pBuffer->m_dChangedBase = m_dPendingBase;
    RedrawChangedBand();
    // Whatever the overlap handling left in the flag, the next edit begins a new undo step.
    m_bNewUndoGroup = 1;
    return true;
}

bool CGeoPermeabilityDlg::updateEdge(int i, double depth, bool base) {
    const CGeoPermeabilityData* held = m_pBuffer->RowAt(i);
    if (!held)
        return false;
    // The old state is copied by value before the commit, so it does not depend on what becomes of
    // the buffer's own row. The statuses are set by hand: 'u' on the new copy, the held row's own
    // on the old one.
    CGeoPermeabilityData before;
    before.CopyFrom(*held);
    auto* after = new CGeoPermeabilityData();
    after->CopyFrom(*held);
    after->m_cStatus = 'u';
    (base ? after->m_strBaseDepth : after->m_strTopDepth).SetValue(depth);
    before.m_cStatus = held->m_cStatus;
    if (!commit(&before, after, QStringLiteral("Update Geo. Perm."), QStringLiteral("Failed Update Geo Perm"))) {
        delete after;
        return false;
    }
    return true;
}

bool CGeoPermeabilityDlg::addSplitRemainder(const CGeoPermeabilityData& copy, double top, double base) {
    auto* row = new CGeoPermeabilityData();
    // Copying the whole row first lets the lower part keep the type and other fields of the
    // interval it was cut from; status and depths are then replaced.
    row->CopyFrom(copy);
    row->m_cStatus = 'a';
    row->m_strTopDepth.SetValue(top);
    row->m_strBaseDepth.SetValue(base);
    if (!commit(nullptr, row, QStringLiteral("Update Geo. Perm."), QStringLiteral("Failed Update Geo Perm"))) {
        delete row;
        return false;
    }
    return true;
}

// Makes room for the pending interval and returns false when the addition must not go ahead. It
// tests the rows of the last drawn range; an empty range means nothing is in the way.
bool CGeoPermeabilityDlg::ResolveOverlaps() {
    m_bNewUndoGroup = 1;
    if (!m_pFirstVisible || !m_pLastVisible)
        return false;
    const int first = *m_pFirstVisible, last = *m_pLastVisible;
    if (first < 0 || last < first)
        return true;
    const double T = m_dPendingTop, B = m_dPendingBase;
    int found = -1, kind = 0, matches = 0;
    for (int i = first; i <= last && i < m_pBuffer->GetCount(); ++i) {
        const CGeoPermeabilityData* r = m_pBuffer->RowAt(i);
        const double t = topOf(r), b = baseOf(r);
        // Take an old interval of 100 to 110. A new one of 105 to 115 is kind 1 and covers its
        // lower end, 95 to 105 is kind 2 and covers its upper end, 103 to 107 is kind 3 and lies
        // inside, and 95 to 115 or exactly 100 to 110 is kind 4 and covers it all. Intervals that
        // merely touch, such as 110 to 115, stay at 0 and do not count as overlaps.
        int k = 0;
        if (t < T && T < b && B >= b)
            k = 1;
        else if (t < B && B < b && T <= t)
            k = 2;
        else if (T > t && B < b)
            k = 3;
        else if (T <= t && B >= b)
            k = 4;
        if (!k)
            continue;
        ++matches;
        if (found < 0)
            found = i;
        kind = k;
    }
    // Counted over the full range before anything is written, so a refusal here leaves all rows as
    // they were.
    if (matches > 1) {
        TaskModalMessageBox(nullptr, QStringLiteral("Cannot stradle more than one other permeability"),
                            QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    if (found < 0)
        return true;
    // A trim, split or replacement that fails stops the addition (what was
    // written of it before stays, as an undo step of its own).
    switch (kind) {
    // The old interval now ends where the new one begins: 100 to 110 becomes 100 to 105 when 105
    // to 115 is added.
    case 1:
        if (!updateEdge(found, T, true))
            return false;
        m_bNewUndoGroup = 0;
        break;
    // The old interval now begins where the new one ends: 100 to 110 becomes 105 to 110 when 95 to
    // 105 is added.
    case 2:
        if (!updateEdge(found, B, false))
            return false;
        m_bNewUndoGroup = 0;
        break;
    case 3: {
        CGeoPermeabilityData copy;
        // Copied before the trim, which moves the row's base and would lose the old one. Adding
        // 103 to 107 inside 100 to 110 trims the row to 100 to 103, and the remainder from 107
        // needs the old 110.
        copy.CopyFrom(*m_pBuffer->RowAt(found));
        const double oldBase = baseOf(&copy);
        if (!updateEdge(found, T, true))
            return false;
        // Cleared between the two writes, so that the trim, the remainder and the new interval
        // form one undo step.
        m_bNewUndoGroup = 0;
        if (!addSplitRemainder(copy, B, oldBase))
            return false;
        break;
    }
    case 4:
        // The row index is given, so the point is not looked at.
        if (!DeleteIntervalAt(QPoint(), found))
            return false;
        break;
    default:
        break;
    }
    return true;
}

// Deletes the row given by index or, when the index is negative, the row under the point. For a
// point it returns false without a message when no interval lies there.
bool CGeoPermeabilityDlg::DeleteIntervalAt(QPoint point, int i) {
    if (!m_pBuffer || !m_pDoc)
        return false;
    if (i < 0) {
        const bool vertical = docx::IsVertical(m_pDoc);
        const double depth = docx::PixelToDepth(m_pDoc, vertical ? point.y() : point.x(), docx::AccuracyStep(m_pDoc));
        i = m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
        const CGeoPermeabilityData* r = i >= 0 ? m_pBuffer->RowAt(i) : nullptr;
        if (!r)
            return false;
        // The search by depth can return an interval that ends before the point, so the point is
        // checked against both ends in pixels. Both ends count as inside.
        const int t = docx::DepthToPixel(m_pDoc, topOf(r), nullptr), b = docx::DepthToPixel(m_pDoc, baseOf(r), nullptr);
        const int along = vertical ? point.y() : point.x();
        if (along < t || along > b)
            return false;
        // The point must also lie within the layer across the depth axis, which is x on a vertical
        // log and y on a horizontal one.
        if (m_pLayerRect) {
            const int across = vertical ? point.x() : point.y();
            const int lo = vertical ? m_pLayerRect->left : m_pLayerRect->top;
            const int hi = vertical ? m_pLayerRect->right : m_pLayerRect->bottom;
            if (across < lo || across > hi)
                return false;
        }
    }
    const CGeoPermeabilityData* held = m_pBuffer->RowAt(i);
    if (!held)
        return false;
    // The deletion is committed with a marked copy, so the buffer's own row is not altered here.
    CGeoPermeabilityData copy;
    copy.CopyFrom(*held);
    copy.m_cStatus = 'd';
    if (!commit(&copy, nullptr, QStringLiteral("Delete Geo. Perm."), QStringLiteral("Failed Delete Geo Perm")))
        return false;
    docx::RefreshData(m_pDoc, kReload);
    m_pBuffer->m_dChangedTop = m_dPendingTop;
    m_pBuffer->m_dChangedBase = m_dPendingBase;
    RedrawChangedBand();
    return true;
}

void CGeoPermeabilityDlg::SelectType(const QString& text) {
    if (text.isEmpty())
        return;
    // Cleared first, so a text that matches no entry leaves no type chosen instead of the former
    // one.
    m_pTypeList->setCurrentIndex(-1);
    QStringList entries;
    for (int k = 0; k < m_pTypeList->count(); ++k)
        entries << m_pTypeList->itemText(k);
    const int i = kv::FindChoice(entries, text);
    if (i >= 0)
        m_pTypeList->setCurrentIndex(i);
}

void CGeoPermeabilityDlg::RedrawChangedBand() {
    if (!m_pDoc || !m_pBuffer)
        return;
    // The two depths go into top and bottom whatever the log's direction, and left and right stay
    // 0. Pixels above the start are raised to 0, so -30 to 50 becomes 0 to 50.
    Rect band{0, std::max(0, docx::DepthToPixel(m_pDoc, m_pBuffer->m_dChangedTop, nullptr)), 0,
              std::max(0, docx::DepthToPixel(m_pDoc, m_pBuffer->m_dChangedBase, nullptr))};
    m_pDoc->updateAllViews(nullptr, kHint, &band);
}
