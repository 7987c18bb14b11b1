/*
 * Draws one annotation group of a well as text boxes with optional leader lines placed along the
 * log's depth, and lets the user make, type in, move, align and delete them. Painting stores
 * nothing itself: a missing size or plain text is queued and written later from the event loop. An
 * edit copies the cached row into a before and an after, changes the after and passes both to
 * Commit. A view has at most one box open, from OpenEditor to EndEditing. Because message boxes
 * and queued calls can outlive the view, such code tests m_alive before it touches a member.
 */
#include "layers/rtf_annotation/rtf_annotation_view.h"

#include "app/deferred_reloads.h"
#include "annotations/description_click.h"
#include "annotations/rich_edit_ctrl.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "app/main_frame.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/message_box.h"
#include "data/annotation_write_back.h"
#include "layers/rtf_annotation/leader_line.h"
#include "layers/rtf_annotation/rtf_annotation_dialogs.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/rtf_document.h"
#include "platform/table_rights.h"
#include "schema/log_sets.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {

// One set for the whole process, keyed by document, so that code with no view at hand can ask
// whether a box is open. The pointers are only compared here, never followed. OpenEditor inserts,
// and the places that drop an editor must remove the entry again, or the document goes on counting
// as being edited.
QSet<const CKelvaneDoc*>& editingDocs() {
    static QSet<const CKelvaneDoc*> docs;
    return docs;
}

// Only a single y of either case counts as set. An empty flag, an N or any other word reads as
// off, so unset columns behave like N.
bool Yes(const QString& flag) {
    return flag.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
}

// Writes the stored form in capitals whatever it read: y gives N, while n and an empty flag both
// give Y.
QString Toggled(const QString& flag) {
    return Yes(flag) ? QStringLiteral("N") : QStringLiteral("Y");
}

// Returns a pointer into the row it was given, so the caller changes that row by writing through
// it. An unknown column gives null. ToggleEdited writes through the result untested, so a column
// used by a new toggle command has to be listed here first.
QString* FlagColumn(CRTFAnnoData& row, const char* column) {
    const QLatin1String c(column);
    if (c == QLatin1String("BOX_DISPLAY"))
        return &row.m_strBoxDisplay;
    if (c == QLatin1String("TEXT_DISPLAY"))
        return &row.m_strTextDisplay;
    if (c == QLatin1String("LINE_DISPLAY"))
        return &row.m_strLineDisplay;
    if (c == QLatin1String("LINE_HEAD_ARROW"))
        return &row.m_strLineHeadArrow;
    if (c == QLatin1String("LINE_TAIL_ARROW"))
        return &row.m_strLineTailArrow;
    if (c == QLatin1String("LINE_HEAD_END"))
        return &row.m_strLineHeadEnd;
    if (c == QLatin1String("LINE_TAIL_END"))
        return &row.m_strLineTailEnd;
    return nullptr;
}

// Keeps the precision of box geometry in one place: inches are made with 4, while the depths
// written elsewhere in these methods are made with 2.
CNumberText Inches(double v) {
    return CNumberText(v, 4);
}

// Whether a row holds what another holds in every stored column but its ID,
// as the user sees it: a row read back from the database writes its numbers
// and its unset flags its own way.
bool SameColumns(const CRTFAnnoData& a, const CRTFAnnoData& b) {
    // Turns a row into a list of comparable texts, the same columns in the same order for both
    // rows. The ID is left out, and so is anything not listed, so a new stored column must be
    // added here or a change of it goes unnoticed.
    const auto texts = [](const CRTFAnnoData& r) {
        QStringList t{r.m_strUWI,        r.m_strGroupId,      r.m_strTextDesc, r.m_strTextAlignment,
                      r.m_strHeadingInd, r.m_strBoxAlignment, r.m_strLineStyle};
        // Flags are reduced to Y or N before comparing, so a row made with n equals the same row
        // read back with an empty flag.
        for (const QString* flag :
             {&r.m_strTextDisplay, &r.m_strTextBold, &r.m_strTextItalic, &r.m_strTextUnderline,
              &r.m_strHeadingBold, &r.m_strHeadingItalic, &r.m_strHeadingUnderline,
              &r.m_strBoxDisplay, &r.m_strLineHeadArrow, &r.m_strLineTailArrow, &r.m_strLineDisplay,
              &r.m_strLineHeadEnd, &r.m_strLineTailEnd})
            t << (Yes(*flag) ? QStringLiteral("Y") : QStringLiteral("N"));
        // Numbers are compared by value at six decimals, so 1.5 and 1.5000 both become 1.500000. A
        // null stays an empty text and therefore differs from a stored 0.
        for (const CNumberText* n :
             {&r.m_strTextX, &r.m_strTextY, &r.m_strTextRight, &r.m_strTextBottom,
              &r.m_strTextColor, &r.m_strHeadingColor, &r.m_strFontSize, &r.m_strLineHeadX,
              &r.m_strLineHeadY, &r.m_strLineTailX, &r.m_strLineTailY, &r.m_strDisplayScale,
              &r.m_strLineThickness})
            t << (n->IsNull() ? QString() : QString::number(n->GetValue(0), 'f', 6));
        return t;
    };
    return texts(a) == texts(b);
}

// How far from the open box a drag may start and still draw its leader line (inches).
constexpr double kLeaderReach = 0.2;

} // namespace

bool IsRtfEditorOpen(const CKelvaneDoc* doc) {
    return editingDocs().contains(doc);
}

// Binding happens at construction, so a view is ready to draw without a further call. No editor
// exists yet, which skips the part of RefreshLayer that closes one. A virtual call from a
// constructor runs this class's version, not one from a derived class.
CExtRichEditView::CExtRichEditView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CLayerView(pane, doc, layerRow) {
    RefreshLayer();
}

namespace {
// Editing may end inside the editor's own event (Delete from its context
// menu, a key): the control goes once that event has returned.
void DropEditor(std::unique_ptr<CAnnoRichEditCtrl>& editor) {
    // Taking the pointer out first makes the owner's m_pEditor null at once, so code that runs
    // before the deferred deletion already sees no open box.
    CAnnoRichEditCtrl* e = editor.release();
    if (!e)
        return;
    // These callbacks hold the view's address, and the control can outlive the view until its
    // deferred deletion. Cleared, they cannot call into a view that is gone.
    e->m_onDelete = e->m_onDeleteLine = e->m_onMoved = nullptr;
    e->m_fnNotifyParent = nullptr;
    e->hide();
    e->deleteLater();
}
} // namespace

// The new box is dropped before m_alive turns false, while the row, the buffer and the editor can
// still be used. Afterwards queued calls that hold a weak pointer to the flag find it expired or
// false and do nothing.
CExtRichEditView::~CExtRichEditView() {
    // The log or its panes close: a new box left as it was made is not kept.
    if (m_pEditor && m_bNewBox && !m_bEnding)
        DropBoxAsMade();
    *m_alive = false;
    // The control itself is freed with its owning member. Only what reaches beyond the view has to
    // be undone here: the entry in the shared set and the tool bars.
    if (m_pEditor) {
        editingDocs().remove(m_pDoc);
        HideAnnotationBars();
    }
}

void CExtRichEditView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // An open box belongs to the buffer that is about to be let go, so it is closed before
    // m_pBuffer is cleared: DropBoxAsMade commits its deletion through that pointer. This path
    // does not store typed words, so editing must have been ended before if they are wanted.
    if (m_pEditor) {
        if (m_bNewBox && !m_bEnding && m_bBound)
            DropBoxAsMade();
        m_bNewBox = false;
        m_pMadeRow.reset();
        DropEditor(m_pEditor);
        editingDocs().remove(m_pDoc);
    }
    if (m_pPane)
        m_pPane->ClearRubber();
    HideAnnotationBars();
    // The view counts as unbound until the lookups below succeed. Methods that work on rows test
    // m_bBound, so a layer without a document, well cache or buffer stays empty instead of
    // failing.
    m_pBuffer = nullptr;
    m_bBound = false;
    if (!m_pDoc)
        return;
    // A layer that names no well shows the log's primary one, and a layer that names no group uses
    // group 1. m_strGroup is therefore never empty, while the layer's own group column may be,
    // which is why later code still tests that column.
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    m_pCache = m_pDoc->GetWellCache(m_strUwi);
    m_strGroup = m_pLayer->m_ANNOTATION_GROUP_ID.isEmpty() ? QStringLiteral("1") : m_pLayer->m_ANNOTATION_GROUP_ID;
    // The buffer is borrowed from the well cache and not deleted by this view. Other views of the
    // same group may be given the same one.
    m_pBuffer = m_pCache ? m_pCache->GetRtfAnnotationBuffer(m_strGroup) : nullptr;
    m_bBound = m_pBuffer != nullptr;
    m_rcRubber = Rect();
}

// ---- geometry -----------------------------------------------------------

double CExtRichEditView::ScreenInchesX(int px) const {
    // The null device stands for the screen. Stored box sizes go through these four helpers, so a
    // width means the same inches whether the row is later drawn on the screen or on paper.
    return PixelsToInches(nullptr, 'X', px);
}
double CExtRichEditView::ScreenInchesY(int px) const {
    return PixelsToInches(nullptr, 'Y', px);
}
int CExtRichEditView::ScreenPixelsX(double inches) const {
    return InchesToPixels(nullptr, 'X', inches);
}
int CExtRichEditView::ScreenPixelsY(double inches) const {
    return InchesToPixels(nullptr, 'Y', inches);
}

// Stored depths are converted to the depth the log displays before they become pixels. Using
// DepthToPixel on a stored depth directly would misplace boxes whenever the log shows another kind
// of depth.
int CExtRichEditView::DepthPixel(double md) const {
    return DepthToPixel(ToDisplayDepth(md, 0));
}

// The way back from DepthPixel: the pixel gives a depth as displayed, rounded by the given step.
// In mode 2 that already is the stored kind of depth; in other modes it is converted.
double CExtRichEditView::DepthAtPixel(int pixel, double step) const {
    const double view = m_pDoc->PixelToDepth(pixel, step);
    return GetDepthMode() == 2 ? view : ConvertDepth(view, 0);
}

// Despite their names the right and bottom columns hold a width and a height. With the track
// vertical, at 96 pixels an inch, X 1, width 2 and height 0.5 give left 96, right 288 and 48
// pixels down from the depth's pixel. With the track horizontal, X is the height of the box's top
// above the layer's lower edge: a lower edge at 400 and X 1.5 put the top at 256.
Rect CExtRichEditView::BoxRect(const DC* dc, const CRTFAnnoData& row) const {
    const double x = row.m_strTextX.GetValue(0), w = row.m_strTextRight.GetValue(0), h = row.m_strTextBottom.GetValue(0);
    const int depthPx = DepthPixel(row.m_strTextY.GetValue(0));
    Rect r;
    if (IsVertical()) {
        r.left = InchesToPixels(dc, 'X', x);
        r.top = depthPx;
        r.right = r.left + InchesToPixels(dc, 'X', w);
        r.bottom = r.top + InchesToPixels(dc, 'X', h);
    } else {
        r.top = m_rcLayer.bottom - InchesToPixels(dc, 'Y', x);
        r.bottom = r.top + InchesToPixels(dc, 'X', h);
        r.left = depthPx;
        r.right = r.left + InchesToPixels(dc, 'X', w);
    }
    return r;
}

// ---- drawing ------------------------------------------------------------

void CExtRichEditView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || !m_bBound)
        return;
    // The test looks at the log's primary well, not at the well this layer may name for itself.
    // When its name starts with SYSTEM in any case, no box is drawn.
    if (docx::PrimaryUwi(m_pDoc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    // Reads only when the window leaves the rows held: commits keep the cache current.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    // If the layer's group was changed after the view was bound, the buffer still holds the old
    // group's rows. Nothing is drawn until RefreshLayer binds the new group.
    if (m_pBuffer->m_strGroupId != m_pLayer->m_ANNOTATION_GROUP_ID && !m_pLayer->m_ANNOTATION_GROUP_ID.isEmpty())
        return;
    const int count = m_pBuffer->GetCount();
    if (count <= 0)
        return;
    // Rows are found by the depth of their top, so the walk starts five rows early for boxes that
    // begin above the window. A found index of 12 starts at 7, and -1 for no match starts at 0.
    // IsDepthDisplayable still decides on each row.
    const int atTop = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral("<="), 1);
    const int first = std::max(0, atTop - 5);
    int last;
    if (m_strGroup.compare(QLatin1String("lithtext"), Qt::CaseInsensitive) == 0) {
        last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    } else {
        // The larger of the two finds is taken because either may be -1. With 40 rows, finds of 20
        // and 21 give 21, and the margin of five makes it 26; a find of 38 stops at 39. Two misses
        // leave -1 and nothing is drawn.
        const int a = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
        const int b = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral(">="), 1);
        last = std::max(a, b);
        if (last >= 0)
            last = std::min(last + 5, count - 1);
    }
    if (last < 0)
        return;
    const bool printing = dc.isPrinting() || m_bPrintPass;
    const int scale = docx::LogScale(m_pDoc);
    ClipToLayer(dc);
    // The lowest integer makes the first note pass the spacing test in MarkHiddenBox: adding the
    // positive line height to it cannot overflow, and no pixel lies below the sum.
    int lastMark = INT_MIN;
    for (int i = first; i <= last && i < m_pBuffer->GetCount(); ++i) {
        CRTFAnnoData* row = m_pBuffer->RowAt(i);
        if (!row)
            continue;
        if (HiddenAtScale(*row, scale)) {
            // On the screen a box shown only at larger scales leaves a note
            // where it is, so that it is not taken for missing.
            if (!printing && IsVertical() && IsDepthDisplayable(row->m_strTextY.GetValue(0)))
                lastMark = MarkHiddenBox(dc, *row, int(row->m_strDisplayScale.GetValue(0)), lastMark);
            continue;
        }
        if (!IsDepthDisplayable(row->m_strTextY.GetValue(0)))
            continue;
        if (DrawBox(dc, *row, printing)) {
            // For the box under the editor DrawBox returns true without painting, so m_rcBox still
            // holds the rectangle of some other box. Without this test the grey frame would be
            // drawn around the wrong one. Its leader line is drawn all the same.
            const bool covered = m_pEditor && row->m_nId == m_pEditor->m_id;
            DrawLeader(dc, *row, printing);
            if (!printing && !covered && !Yes(row->m_strBoxDisplay)) {
                // Frameless boxes stay findable on the screen.
                Rect r = m_rcBox;
                r.inflate(1, 1);
                dc.frameRect(r, solidBrush(RGB(200, 200, 200)));
            }
        }
    }
    dc.selectClipRgn(nullptr);
    // DrawRowBox only noted what is missing. The writes are posted, since committing rows and
    // redrawing all views from inside a paint would change the rows being walked and start another
    // paint.
    if (HasPendingWrites())
        SchedulePendingWrites();
    // A redraw while another track is active ends editing, keeping the text.
    if (m_pEditor && m_pPane && !m_pPane->m_bActivePane && !dc.isPrinting() && !m_bPrintPass) {
        // Posted, because ending the edit may show a message box and commit, neither of which
        // belongs inside a paint. By the time it runs the view or the editor may be gone, hence
        // both tests.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive = std::weak_ptr<bool>(m_alive)] {
                if (auto a = alive.lock(); a && *a && m_pEditor)
                    EndEditing(true);
            },
            Qt::QueuedConnection);
    }
}

// The numbers are the lower parts of scale ratios, so a larger one means a smaller drawing. A row
// set to 500 is hidden at 1:1000, since 500 is below 1000, and shown at 1:500 and 1:240. Null or 0
// means shown at every scale.
bool CExtRichEditView::HiddenAtScale(const CRTFAnnoData& row, int scale) const {
    const double shownAt = row.m_strDisplayScale.GetValue(0);
    return shownAt > 0 && shownAt < scale;
}

int CExtRichEditView::MarkHiddenBox(DC& dc, const CRTFAnnoData& row, int scale, int lastMark) {
    const int y = DepthPixel(row.m_strTextY.GetValue(0));
    // A note needs about 13 pixels at 96 to the inch. After a note at 100, a box at 110 gets none
    // and one at 113 does. The caller passes the returned place back in, so a skipped box must
    // return the old value, not its own.
    const int line = ScreenPixelsX(0.14);
    if (y < lastMark + line) // one note a line: many boxes of a core lie close together
        return lastMark;
    Font f;
    f.height = -std::max(8, line * 3 / 4);
    const Font previous = dc.selectFont(f);
    const ColorRef colour = dc.setTextColor(RGB(128, 128, 128));
    const int mode = dc.setBkMode(kTransparent);
    dc.textOut(m_rcLayer.left + 2, y, QStringLiteral("\u25B8 text shown at 1:%1").arg(scale));
    dc.setBkMode(mode);
    dc.setTextColor(colour);
    dc.selectFont(previous);
    return y;
}

bool CExtRichEditView::DrawBox(DC& dc, CRTFAnnoData& row, bool printing) {
    if (m_pEditor && row.m_nId == m_pEditor->m_id) {
        if (!printing)
            return true; // the editor covers it
        // Paper shows what the screen shows: the box with the words being typed.
        CRTFAnnoData typed;
        // The unsaved words go into a copy. Writing them into the cached row would make them look
        // stored to every reader of the buffer and would spoil the comparison made when the edit
        // ends.
        typed.CopyFrom(row);
        typed.m_strTextDesc = m_pEditor->GetRTF();
        return DrawRowBox(dc, typed, printing);
    }
    return DrawRowBox(dc, row, printing);
}

// RTF with a size is painted, plain text is converted, and RTF without a size is measured. True
// means the box was painted, and only then does DrawLayer add the leader line. Where it calls
// itself, it first checks that the copy has gained the missing RTF or size, so the recursion ends.
bool CExtRichEditView::DrawRowBox(DC& dc, CRTFAnnoData& row, bool printing) {
    const QString& text = row.m_strTextDesc;
    const bool rtf = rtf::ContainsRtf(text);
    if (row.m_strTextRight.GetValue(0) > 0 && row.m_strTextBottom.GetValue(0) > 0 && rtf) {
        const int dpiX = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX));
        const int dpiY = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsY));
        // The division is between whole numbers: 96 and 120 dots an inch both give 6 pixels, 300
        // gives 18 and 600 gives 36. MeasuredSize allows for the same 6 at 96 and must follow if
        // this changes.
        const int inset = (dpiX / 96) * 6;
        Rect r = BoxRect(&dc, row);
        r.inflate(-inset, -inset);
        if (r.isEmpty())
            return false;
        // Left for the caller: DrawLayer draws the grey frame of a frameless box around this
        // rectangle right after the call.
        m_rcBox = r;
        // The box keeps its own ground, white on paper and the log's on the
        // screen: the track's grid does not run through its text.
        if (Yes(row.m_strTextDisplay))
            dc.fillSolidRect(r, printing || !m_pPane ? kWhite : m_pPane->BackgroundColor());
        if (Yes(row.m_strTextDisplay) && dc.painter()) {
            // The text is painted straight through the painter in device pixels, so the logical
            // rectangle has to be mapped first. The mapping may turn an edge over, which
            // normalizing puts right.
            const Rect dr = dc.lpToDp(r).normalized();
            annotations::RenderRtf(*dc.painter(), text, dr.toQRect(), dpiX, dpiY);
        }
        if (Yes(row.m_strBoxDisplay))
            dc.frameRect(r, solidBrush(kBlack));
        return true;
    }
    if (!rtf) {
        // The conversion is stored after the paint; a login that may not
        // store it sees the box converted all the same.
        if (MayStoreRows()) {
            // One flag is enough, as ConvertPlainRows later goes through all loaded rows. Nothing
            // is painted for the row now; the redraw after the conversion shows it.
            m_bPendingConvert = true;
            return false;
        }
        // Made for each paint, as the stored RTF of a box is read for each.
        const std::unique_ptr<CRTFAnnoData> shown = ConvertedRow(row);
        return rtf::ContainsRtf(shown->m_strTextDesc) && DrawRowBox(dc, *shown, printing);
    }
    // RTF without a size: measured once after the paint, in screen inches
    // whatever the device (a print's pixels would store it several times
    // its track's width).
    const PendingSize* pending = nullptr;
    // Looked up by ID so that a row is queued once, however many paints happen before the queue is
    // written.
    for (const PendingSize& p : m_pendingSizes)
        if (p.id == row.m_nId)
            pending = &p;
    if (!pending) {
        const QString plain = annotations::RtfToPlain(text);
        // The track's width is brought from device pixels to inches and then to screen pixels: 600
        // pixels at 300 to the inch are 2 inches, or 192 pixels on a 96 pixel screen. A horizontal
        // track gives no width for text, so 2 inches are taken.
        const int g = IsVertical() ? ScreenPixelsX(PixelsToInches(&dc, 'X', m_rcLayer.width())) : ScreenPixelsX(2.0);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(10);
        const QFontMetrics fm(font);
        const QRect bound = fm.boundingRect(QRect(0, 0, std::max(1, g), 100000), Qt::TextWordWrap, plain);
        // Line breaks in the text are added to the lines counted after wrapping. Two breaks and a
        // wrapped height of five lines give 2 + 1 + 5 - 1 = 7, so the height becomes at least 7 *
        // 20 + 12 = 152 pixels. The estimate is meant as a lower limit, which MeasuredSize may
        // raise.
        const int lines = std::max(1, int(plain.count(QLatin1Char('\n'))) + 1 + bound.height() / std::max(1, fm.lineSpacing()) - 1);
        const int h = std::max(bound.height(), lines * 2 * 10 + 12);
        // The text laid out in its own fonts is measured with the sizes after
        // the paint, off the paint's path.
        const double x = IsVertical() ? 0.0 : PixelsToInches(&dc, 'Y', m_rcLayer.bottom);
        m_pendingSizes.push_back({row.m_nId, QSizeF(ScreenInchesX(g), ScreenInchesY(h)), g, x});
        pending = &m_pendingSizes.back();
    }
    // Paper has no later paint: the box prints at once at the size it will
    // be stored with.
    if (printing) {
        // The size comes from the same function as the later write, so the printed box and the
        // stored one agree. It is set on a copy, because printing must not change the cached row.
        const QSizeF size = MeasuredSize(*pending, text);
        CRTFAnnoData sized;
        sized.CopyFrom(row);
        sized.m_strTextRight = Inches(size.width());
        sized.m_strTextBottom = Inches(size.height());
        sized.m_strTextX = Inches(pending->x);
        return sized.m_strTextRight.GetValue(0) > 0 && sized.m_strTextBottom.GetValue(0) > 0 &&
               DrawRowBox(dc, sized, printing);
    }
    return false;
}

QSizeF CExtRichEditView::MeasuredSize(const PendingSize& pending, const QString& rtf) const {
    // At least the height the text takes as it is drawn, inside the box's
    // inset, in its own fonts: a larger description font is not cut.
    const int inset = 6;
    // At 192 pixels wide the text has 192 - 12 = 180 pixels, or 1.875 inches. If it takes 1 inch
    // of height there, 96 + 12 + 1 = 109 pixels are needed. The greater of this and the queued
    // height is returned, and the width is kept.
    const double drawn = annotations::RtfHeightInches(rtf, std::max(1, pending.pixelsWide - 2 * inset) / 96.0);
    const int needed = int(std::ceil(drawn * 96)) + 2 * inset + 1;
    return QSizeF(pending.size.width(), std::max(pending.size.height(), ScreenInchesX(needed)));
}

void CExtRichEditView::DrawLeader(DC& dc, const CRTFAnnoData& row, bool printing) {
    if (!Yes(row.m_strLineDisplay))
        return;
    // The columns change their meaning with the track. Vertical, X is inches across and Y a depth;
    // horizontal, X is the depth and Y inches above the layer's lower edge. OnLayerDragSelect
    // writes them by the same rule, so the two must be changed together.
    auto point = [&](const CNumberText& x, const CNumberText& y) {
        if (IsVertical())
            return QPoint(InchesToPixels(&dc, 'X', x.GetValue(0)), DepthPixel(y.GetValue(0)));
        return QPoint(DepthPixel(x.GetValue(0)), m_rcLayer.bottom - InchesToPixels(&dc, 'Y', y.GetValue(0)));
    };
    rtfanno::LeaderStyle s;
    s.style = row.m_strLineStyle;
    // A null thickness is drawn as 1, the value the tool bar also shows for it.
    s.thickness = row.m_strLineThickness.GetValue(1);
    s.headArrow = Yes(row.m_strLineHeadArrow);
    s.tailArrow = Yes(row.m_strLineTailArrow);
    s.headEnd = Yes(row.m_strLineHeadEnd);
    s.tailEnd = Yes(row.m_strLineTailEnd);
    s.vertical = IsVertical();
    s.printing = printing;
    s.tiffUnit = profile().readInt(QStringLiteral("General"), QStringLiteral("TIFF"), 0);
    rtfanno::DrawLeaderLine(dc, point(row.m_strLineHeadX, row.m_strLineHeadY), point(row.m_strLineTailX, row.m_strLineTailY),
                            s);
}

void CExtRichEditView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CExtRichEditView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CExtRichEditView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#jjj"));
}

// ---- writes after the paint ---------------------------------------------

void CExtRichEditView::SchedulePendingWrites() {
    // The application object is the receiver, so the call is delivered even after the view has
    // gone, and the weak pointer makes it harmless then. Several posted calls do no harm either:
    // the first empties the queue and the rest find nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = std::weak_ptr<bool>(m_alive)] {
            if (auto a = alive.lock(); a && *a)
                RunPendingWrites();
        },
        Qt::QueuedConnection);
}

void CExtRichEditView::RunPendingWrites() {
    if (!m_bBound)
        return;
    // A login whose database rights only read leaves the sizes and the
    // conversion to a login that can write, without a word.
    if (!MayStoreRows()) {
        m_pendingSizes.clear();
        m_bPendingConvert = false;
        return;
    }
    // The queue is moved to a local list before the loop, because a commit may cause a paint that
    // queues sizes again. Those entries then wait for the next run instead of changing the list
    // being walked.
    auto sizes = std::move(m_pendingSizes);
    m_pendingSizes.clear();
    bool changed = false;
    for (const PendingSize& pending : sizes) {
        // The buffer may have been loaded anew since the paint, so the row is found again by its
        // ID. A row that has gone is passed over.
        const int i = m_pBuffer->FindRowById(0, pending.id);
        if (i < 0)
            continue;
        CRTFAnnoData* stored = m_pBuffer->RowAt(i);
        // The height is measured on the text as it is cached now, which may differ from the text
        // that was painted.
        const QSizeF size = MeasuredSize(pending, stored->m_strTextDesc);
        CRTFAnnoData before;
        before.CopyFrom(*stored);
        auto* after = (new CRTFAnnoData())->CopyFrom(*stored);
        after->m_strTextRight = Inches(size.width());
        after->m_strTextBottom = Inches(size.height());
        after->m_strTextX = Inches(pending.x);
        if (Commit(&before, after, QStringLiteral("Size Annotation"), true))
            changed = true;
        else
            delete after;
    }
    // The flag is cleared before the work, so a request raised during the conversion is not lost.
    if (m_bPendingConvert) {
        m_bPendingConvert = false;
        ConvertPlainRows();
        changed = true;
    }
    if (changed)
        docx::RedrawAllViews(m_pDoc);
}

// The right is asked of the database once and the answer kept, since paints ask for it again and
// again. RefreshLayer does not reset it, so a right granted meanwhile is not noticed by this view.
// No database or a database error counts as no right.
bool CExtRichEditView::MayStoreRows() {
    if (!m_mayStoreRows) {
        CDynaDatabase* db = Database();
        try {
            m_mayStoreRows = db && kv::MayUpdateTable(*db, QStringLiteral("KV_RTF_ANNOTATION"));
        } catch (const kv::DbError&) {
            m_mayStoreRows = false;
        }
    }
    return *m_mayStoreRows;
}

// The pair tells the kind of change: both rows mean an update, only a new one an addition, only an
// old one a deletion. After success the new row belongs to the buffer; after a refusal it is still
// the caller's to delete. The old row stays the caller's in both cases, so it can live on the
// stack.
bool CExtRichEditView::Commit(CRTFAnnoData* oldRow, CRTFAnnoData* newRow, const QString& label, bool noUndo,
                              bool newGroup) {
    if (oldRow)
        oldRow->m_cStatus = newRow ? CBufferDataObject::kUpdated : CBufferDataObject::kDeleted;
    if (newRow)
        newRow->m_cStatus = oldRow ? CBufferDataObject::kUpdated : CBufferDataObject::kAdded;
    QString error;
    return m_pBuffer->CommitChange(oldRow, newRow, &error, label, noUndo, newGroup);
}

// Old plain rows carry one text style and one heading style in their columns. The whole text is
// given the first, then the heading parts the second, and the result is written as RTF. The row
// itself is only read.
QString CExtRichEditView::PlainRowToRtf(const CRTFAnnoData& row) {
    const double fontSize = row.m_strFontSize.GetValue(0);
    const double size = fontSize == 0 ? 10 : fontSize - 2;
    auto format = [&](bool bold, bool italic, bool underline, int colorType) {
        RichCharFormat cf;
        cf.size = kRichCharFormatSize;
        cf.mask = cfm::Size | cfm::Color | cfm::Face | cfm::CharSet | cfm::Weight | cfm::Bold | cfm::Italic |
                  cfm::Underline;
        cf.effects = (bold ? cfe::Bold : 0) | (italic ? cfe::Italic : 0) | (underline ? cfe::Underline : 0);
        cf.weight = bold ? 700 : 400;
        // The height is in twips, 1440 to the inch, so a pixel at 96 to the inch is 15. A stored
        // font size of 12 gives size 10, then 13 pixels and 195 twips; an unset one also starts
        // from 10.
        cf.height = int((size + 3) * 1440 / 96);
        cf.faceName = QStringLiteral("Arial");
        cf.textColor = docx::ColorOf(colorType);
        return cf;
    };
    const RichCharFormat text = format(Yes(row.m_strTextBold), Yes(row.m_strTextItalic), Yes(row.m_strTextUnderline),
                                       int(row.m_strTextColor.GetValue(0)));
    const RichCharFormat heading = format(Yes(row.m_strHeadingBold), Yes(row.m_strHeadingItalic),
                                          Yes(row.m_strHeadingUnderline), int(row.m_strHeadingColor.GetValue(0)));
    QTextDocument doc;
    rtf::SetPlainText(row.m_strTextDesc, &doc);
    QTextCursor c(&doc);
    c.select(QTextCursor::Document);
    c.mergeCharFormat(rtf::ToQtCharFormat(text));
    // In each paragraph the words up to and including the first colon are its heading. In a
    // paragraph starting with Sand: the colon is at 4, so five characters take the heading style.
    // A paragraph without a colon, or starting with one, has no heading.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int colon = int(b.text().indexOf(QLatin1Char(':')));
        if (colon < 1)
            continue;
        QTextCursor h(&doc);
        h.setPosition(b.position());
        h.setPosition(b.position() + colon + 1, QTextCursor::KeepAnchor);
        h.mergeCharFormat(rtf::ToQtCharFormat(heading));
    }
    return rtf::WriteRtf(&doc);
}

// Makes the converted row without storing it, so a paint under a login that cannot write can use
// it as well as ConvertPlainRows. The caller owns the result, which keeps the ID of the row it
// came from.
std::unique_ptr<CRTFAnnoData> CExtRichEditView::ConvertedRow(const CRTFAnnoData& stored) const {
    auto after = std::unique_ptr<CRTFAnnoData>((new CRTFAnnoData())->CopyFrom(stored));
    const double fontSize = stored.m_strFontSize.GetValue(0);
    const int size = int(fontSize == 0 ? 10 : fontSize - 2);
    // The box: the row's own geometry, or what the layer and the text give.
    double x, w, h;
    if (IsVertical()) {
        // A place under a quarter inch counts as not set and becomes the track's left edge. An
        // alignment of l or r further down overrides the stored place; other values leave it.
        x = stored.m_strTextX.GetValue(0) < 0.25 ? ScreenInchesX(m_rcLayer.left) : stored.m_strTextX.GetValue(0);
        w = stored.m_strTextRight.GetValue(0) > 0 ? stored.m_strTextRight.GetValue(0) : ScreenInchesX(m_rcLayer.right);
        h = stored.m_strTextBottom.GetValue(0);
        // Only a row without a height is measured, with its text wrapped in a plain font. A height
        // the row already has is kept.
        if (h <= 0) {
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(size + 4);
            font.setBold(Yes(stored.m_strTextBold));
            const QFontMetrics fm(font);
            const QRect b = fm.boundingRect(QRect(0, 0, std::max(1, m_rcLayer.right), 100000), Qt::TextWordWrap,
                                            stored.m_strTextDesc);
            h = ScreenInchesY(b.height());
        }
        const QString align = stored.m_strTextAlignment.toLower();
        if (align == QLatin1String("l"))
            x = ScreenInchesX(m_rcLayer.left);
        else if (align == QLatin1String("r"))
            x = ScreenInchesX(m_rcLayer.right) - w;
    } else {
        const double across = stored.m_strTextX.GetValue(0) < 0.25 ? ScreenInchesY(m_rcLayer.height())
                                                                    : stored.m_strTextX.GetValue(0);
        h = stored.m_strTextBottom.GetValue(0) > 0 ? stored.m_strTextBottom.GetValue(0)
                                                   : ScreenInchesY(m_rcLayer.height()) / 2;
        w = stored.m_strTextRight.GetValue(0) > 0 ? stored.m_strTextRight.GetValue(0) : 2.0;
        x = across;
        const QString align = stored.m_strTextAlignment.toLower();
        // X is the top of the box above the lower edge of the track. In a track 3 inches high a
        // box of 1 inch gets X 1 for l and fills the lowest inch, and X 3 for r and fills the
        // highest.
        if (align == QLatin1String("l"))
            x = h;
        else if (align == QLatin1String("r"))
            x = ScreenInchesY(m_rcLayer.height());
    }
    after->m_strTextDesc = PlainRowToRtf(stored);
    after->m_strTextRight = Inches(w);
    after->m_strTextBottom = Inches(h);
    after->m_strTextX = Inches(x);
    after->m_strBoxAlignment = stored.m_strTextAlignment;
    return after;
}

void CExtRichEditView::ConvertPlainRows() {
    if (!m_bBound)
        return;
    // An open box is ended first, with its words stored, so that the conversion works on stored
    // rows and no editor stays over a row being rewritten.
    if (m_pEditor)
        EndEditing(true);
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        CRTFAnnoData* stored = m_pBuffer->RowAt(i);
        if (!stored || rtf::ContainsRtf(stored->m_strTextDesc))
            continue;
        CRTFAnnoData before;
        before.CopyFrom(*stored);
        // The smart pointer keeps the converted row until the commit has accepted it. Releasing it
        // earlier would leak the row on a refusal, and not releasing it after success would delete
        // a row the buffer holds.
        std::unique_ptr<CRTFAnnoData> after = ConvertedRow(*stored);
        if (Commit(&before, after.get(), QStringLiteral("Convert Annotation"), true))
            after.release();
    }
    // Groups with lithtext in their name fill the track's width after conversion. The two zeros
    // ask for the whole group, so this also loads and resizes rows outside the window.
    if (IsVertical() && m_strGroup.toLower().contains(QLatin1String("lithtext")))
        ResizeToTrack(0, 0);
}

// ---- editing --------------------------------------------------------------

namespace {
// The mark is a property of the control itself, so it disappears with the control and cannot be
// carried over to the next box opened.
constexpr const char* kEditedProperty = "kvBoxEdited";
} // namespace

// The row is looked up by ID at each call instead of being kept, because a reload may replace the
// cached rows. Null means no open box, no buffer, or a row that has gone meanwhile. Do not hold
// the result across a reload or a message box.
CRTFAnnoData* CExtRichEditView::EditedRow() const {
    if (!m_pEditor || !m_bBound)
        return nullptr;
    const int i = m_pBuffer->FindRowById(0, m_pEditor->m_id);
    return i < 0 ? nullptr : m_pBuffer->RowAt(i);
}

bool CExtRichEditView::MayTypeHere() const {
    // On a log the login may not change no box opens for typing and none is
    // made; the user was told why once, the status bar repeats the log's line.
    const QString line = kv::ReadOnlyLineOf(m_pDoc);
    if (line.isEmpty())
        return true;
    AppMessageBox(line, kv::mb::Ok);
    return false;
}

// The caller must have ended any earlier edit, since the old editor is simply replaced here. The
// box is first treated as an existing one: m_bNewBox and m_pMadeRow are cleared, and only
// OnLayerDragSelect sets them afterwards for a box it has just added.
void CExtRichEditView::OpenEditor(CRTFAnnoData& row, const QRect& rect, bool loadText) {
    m_pEditor = std::make_unique<CAnnoRichEditCtrl>();
    m_bNewBox = false;
    m_pMadeRow.reset();
    // Nothing reloads or rebuilds the panes under an open text box, and
    // closing the log or the program offers what was typed in it, as a
    // builder's typing is offered. The box goes with its pane, never with
    // the log's windows.
    // Open, it holds every reload; only what was typed in it is asked about.
    kv::HoldReloadsWhile(
        m_pEditor.get(), [] { return true; },
        [this, alive = std::weak_ptr<bool>(m_alive)](bool mayKeep) {
            return alive.expired() || OfferTypingBeforeClose(mayKeep);
        },
        true, [this, alive = std::weak_ptr<bool>(m_alive)] { return !alive.expired() && EditorTyped(); });
    m_pEditor->setProperty(kv::kDeletedByItsOwner, true);
    kv::AttachToLog(m_pEditor.get(), m_pDoc);
    // The ID is the link between the control and its row: EditedRow, drawing and the writes all go
    // by it. The other values are copies of the texts in the row at opening.
    m_pEditor->m_id = row.m_nId;
    m_pEditor->m_depth = row.m_strTextY.GetText();
    m_pEditor->m_group = row.m_strGroupId;
    m_pEditor->m_height = row.m_strTextBottom.GetText();
    m_pEditor->m_left = row.m_strTextX.GetText();
    m_pEditor->m_width = row.m_strTextRight.GetText();
    m_pEditor->m_fontScope = {Database(), m_strUwi, docx::IsMetric(m_pDoc)};
    m_pEditor->m_onDelete = [this] { DeleteEdited(); };
    m_pEditor->m_onDeleteLine = [this] { DeleteEditedLine(); };
    m_pEditor->m_onMoved = [this] {
        // The top snaps to the depth step; the place is written now, while
        // the box and the log agree.
        const QRect g = m_pEditor->geometry();
        const int top = IsVertical() ? g.top() : g.left();
        const double step = m_pDoc->m_accuracyStep > 0 ? m_pDoc->m_accuracyStep : 0.01;
        // The pixel is turned into a depth on the step and back again. At 10 pixels a foot and a
        // step of 0.5 the box can only rest at places 5 pixels apart. Without this the box on the
        // screen would stand slightly off its stored depth.
        const int snapped = DepthPixel(DepthAtPixel(top, step));
        if (snapped != top)
            m_pEditor->move(IsVertical() ? QPoint(g.left(), snapped) : QPoint(snapped, g.top()));
        if (CRTFAnnoData* edited = EditedRow()) {
            CRTFAnnoData before;
            before.CopyFrom(*edited);
            auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
            // A box moved by hand is no longer left, centred or right. Clearing the column also
            // releases the alignment buttons, which GetCommandCheck reads from it.
            after->m_strBoxAlignment.clear();
            PlaceFromEditor(*after);
            if (!Commit(&before, after, QStringLiteral("Move Annotation")))
                delete after;
        }
    };
    QWidget* parent = m_pPane;
    if (parent)
        m_pEditor->Create(rect, parent);
    else
        m_pEditor->setGeometry(rect);
    // Two texts are kept for two questions. This one is the stored text at opening, against which
    // ConfirmTextUnchanged looks for a change by somebody else. The editor's own RTF, read after
    // loading and after the font is applied, is what EditorTyped compares with, so neither of
    // those steps counts as typing.
    m_strOpenedText = row.m_strTextDesc;
    if (loadText)
        m_pEditor->SetRTF(row.m_strTextDesc);
    m_pEditor->ApplyProfileFont(QStringLiteral("RTF Font"), true);
    m_strEditorOpenedRtf = m_pEditor->GetRTF();
    // What the box shows now is loaded; only a change of it from now on is an edit.
    m_pEditor->setProperty(kEditedProperty, false);
    // Connected only after the text is loaded, because loading changes the document too. The
    // editor is the connection's context, so the connection ends with it.
    QObject::connect(m_pEditor->document(), &QTextDocument::contentsChange, m_pEditor.get(),
                     [editor = m_pEditor.get()] { editor->setProperty(kEditedProperty, true); });
    editingDocs().insert(m_pDoc);
    // The combos are filled from EditedRow, which needs the editor and its ID, so this has to
    // follow the lines that set them.
    ShowAnnotationBars();
    m_rcRubber = Rect();
    if (m_pPane) {
        m_pPane->ClearRubber();
        m_pPane->update();
    }
}

// Remembers the start of a possible leader line while a box is open. False is returned in each
// case, as the decision between a click and a drag falls only when the button is released.
bool CExtRichEditView::OnLayerLButtonDown(int, int x, int y) {
    if (m_pEditor)
        m_ptDragStart = m_ptDragCurrent = m_ptDragLast = QPoint(x, y);
    return false;
}

void CExtRichEditView::OnLayerClick(int, int x, int y) {
    if (!m_pDoc || !m_pDoc->m_pModelessDialog || m_pDoc->m_modelessKind != 13)
        return;
    auto* transfer = dynamic_cast<kv::annotations::IDescriptionTransfer*>(m_pDoc->m_pModelessDialog.data());
    if (!transfer)
        return;
    // A click on the header (to make the layer active) is at no depth of the
    // log: the cursor depth there is the one last shown below it.
    if ((IsVertical() ? y : x) < HeaderHeight())
        return;
    m_pDoc->m_pCurrentLayerView = this;
    const Rect r = GetLayerRect();
    // For a horizontal track this is the height of the click above the layer's lower edge in
    // inches, less 0.01; a vertical track passes a fixed 0.01.
    const double cross = IsVertical() ? 0.01 : PixelsToInches(nullptr, 'Y', r.bottom - y) - 0.01;
    const double view = m_pDoc->m_cursorDepth.GetValue(0.0);
    const double md = GetDepthMode() == 2 ? view : ConvertDepth(view, 0);
    transfer->SetClickPlace(r.toQRect(), QPoint(x, y), cross);
    // The depth is rounded to hundredths but printed with six decimals: 1234.567 is passed on as
    // 1234.570000.
    transfer->TransferDescriptions(m_strUwi, m_strGroup, QString::asprintf("%lf", std::round(md * 100.0) / 100.0).left(30));
}

bool CExtRichEditView::OnLayerLButtonUp(int, int x, int y) {
    if (m_pPane && m_pPane->HasRubberLine())
        m_pPane->ClearRubber();
    if (!m_bBound || !m_pDoc || m_pDoc->m_pModelessDialog)
        return false;
    if (m_pEditor)
        m_ptDragCurrent = QPoint(x, y);
    const QPoint p(x, y);
    const bool vertical = IsVertical();
    const int dataStart = m_pDoc->m_headerHeight;
    if ((vertical ? y : x) >= dataStart) {
        const int scale = docx::LogScale(m_pDoc);
        // The first row in buffer order whose rectangle holds the point wins when boxes overlap.
        // Rows hidden at the present scale cannot be hit, so a click on their note opens nothing.
        for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
            CRTFAnnoData* row = m_pBuffer->RowAt(i);
            const Rect r = BoxRect(nullptr, *row);
            if (!r.toQRect().contains(p) || HiddenAtScale(*row, scale))
                continue;
            if (m_pEditor)
                return false; // a click inside a box while editing neither saves nor moves
            // MayTypeHere comes last because it may show a message, which must not appear when the
            // box could not be opened for another reason. Boxes are opened in depth mode 2 only.
            if (GetDepthMode() != 2 || !CanEdit(false) || !MayTypeHere())
                return false;
            m_rcBox = r;
            OpenEditor(*row, r.toQRect(), true);
            // One click opens the box for typing: the keys go to it, not to the log.
            if (m_pEditor)
                m_pEditor->setFocus(Qt::MouseFocusReason);
            return false;
        }
    }
    if (m_pEditor) {
        // A drag ends the box in OnLayerDragSelect: as its leader line, or
        // as a new box that first closes this one.
        const bool dragged = std::abs(x - m_ptDown.x()) > 5 || std::abs(y - m_ptDown.y()) > 5;
        if (!dragged)
            EndAsClickBeside();
    }
    return false;
}

// True means that the view still exists and no box is open, so a caller may go on to open another.
// False covers typing that stays in its box, as well as a view that was destroyed meanwhile.
bool CExtRichEditView::EndAsClickBeside() {
    if (!m_pEditor)
        return true;
    // A local copy of the weak pointer, because the member m_alive is itself gone if the view is
    // destroyed during the calls below. For the same reason expired is tested before m_pEditor in
    // the returns.
    const std::weak_ptr<bool> alive = m_alive;
    if (!UnsavableTyping()) {
        const bool ended = EndEditing(true);
        return !alive.expired() && ended && !m_pEditor;
    }
    // The well may no longer be changed: the typing stays in the box to be
    // copied until the user lets it go.
    if (kv::OfferToSaveWork(m_pEditor.get(), true))
        EndEditing(false);
    return !alive.expired() && !m_pEditor;
}

bool CExtRichEditView::StartsAtOpenBox(QPoint press) const {
    if (!m_pEditor)
        return false;
    // The reach of 0.2 inch is about 19 pixels at 96 to the inch, added on all four sides. A press
    // within it draws a leader line and one outside draws a new box, so mouse handlers that tell
    // the two apart must ask this same question.
    const int reach = ScreenPixelsX(kLeaderReach);
    return m_pEditor->geometry().adjusted(-reach, -reach, reach, reach).contains(press);
}

void CExtRichEditView::OnLayerKeyDown(int key, int, int) {
    // Key 27 is Escape. It ends the box just as a click beside it does and so stores what was
    // typed; it does not discard it.
    if (key == 27 && m_pEditor)
        EndAsClickBeside();
}

void CExtRichEditView::OnRowsReadAgain(int) {
    // A box typed in was asked about before; one untouched holds nothing.
    if (m_pEditor && !m_bEnding && !EditorTyped() && !EditedRow())
        EndEditing(false);
}

void CExtRichEditView::OnDragRect(int flags, int left, int top, int right, int bottom) {
    if (m_pDoc && m_pDoc->m_annotationMode)
        return;
    // While a box is open, a drag from it is its leader line, not a box.
    if ((m_pEditor && StartsAtOpenBox(QPoint(left, top))) || flags == 8) {
        m_rcRubber = Rect();
        return;
    }
    // The corners are put in order so that a drag in any direction gives a proper rectangle: from
    // 50, 80 back to 20, 30 becomes 20, 30 to 50, 80. OnLayerDragSelect later takes the new box
    // from this band.
    m_rcRubber = Rect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void CExtRichEditView::OnTrackRect(int flags, int sx, int sy, int px, int py, int, int, int, int) {
    OnDragRect(flags, sx, sy, px, py);
    // The focus rectangle of a new box, painted over the pane.
    if (m_pPane && !(m_pDoc && m_pDoc->m_annotationMode) &&
        !(m_pEditor && StartsAtOpenBox(QPoint(sx, sy)))) {
        if (m_rcRubber.isEmpty())
            m_pPane->ClearRubber();
        else
            m_pPane->SetRubberRect(m_rcRubber);
    }
    UpdateHoverInfo();
}

void CExtRichEditView::UpdateHoverInfo() {
    if (!m_pPane || (m_pEditor && m_rcRubber.isEmpty()) || (m_pDoc && m_pDoc->m_annotationMode))
        return;
    // No band means that no interval is being selected, so the layer's picture is copied back over
    // whatever marker was drawn.
    if (m_rcRubber.isEmpty()) {
        BlitLayerBitmap();
        return;
    }
    // The selected interval: the band's depths across the layer, marked on
    // the pane; the band is the box to be.
    const Rect marker = IsVertical() ? Rect(m_rcLayer.left, m_rcRubber.top, m_rcLayer.right, m_rcRubber.bottom)
                                     : Rect(m_rcRubber.left, m_rcLayer.top, m_rcRubber.right, m_rcLayer.bottom);
    m_pPane->SetSelectionRect(marker);
    DrawSelectionMarker(true);
    m_rcBox = m_rcRubber;
}

void CExtRichEditView::OnLayerMouseMove(int flags, int x, int y) {
    if (!m_pEditor || !StartsAtOpenBox(m_ptDown))
        return;
    // This is only a preview on the pane. The row gets its line in OnLayerDragSelect when the drag
    // ends.
    m_ptDragLast = QPoint(x, y);
    // While the button is held the leader line to be follows the mouse.
    const int tracking = m_pPane ? m_pPane->m_mouseLeft.m_state : CMouseTracking::Idle;
    if (m_pPane && (flags & 0x1) && (tracking == CMouseTracking::Pressed || tracking == CMouseTracking::Dragging))
        m_pPane->SetRubberLine(m_ptDragStart, QPoint(x, y));
}

void CExtRichEditView::OnLayerDragSelect(int, int x, int y) {
    if (!m_bBound || !m_pDoc)
        return;
    // Up to 5 pixels of movement in both directions is a click and 6 in either is a drag.
    // OnLayerLButtonUp uses the same limit, so one release ends an open box there or is handled
    // here, not both.
    const bool dragged = std::abs(x - m_ptDown.x()) > 5 || std::abs(y - m_ptDown.y()) > 5;
    if (!dragged)
        return;
    const bool vertical = IsVertical();
    const double step = 0.01;
    if (m_pPane)
        m_pPane->ClearRubber();
    BlitLayerBitmap(); // the interval marker of the drag
    if (m_pEditor && !StartsAtOpenBox(m_ptDown)) {
        // A new box dragged away from the open one: the open box ends first
        // as a click beside it ends it, its typing stored.
        const Rect band = m_rcRubber;
        const std::weak_ptr<bool> alive = m_alive;
        if (!EndAsClickBeside() || alive.expired())
            return;
        // Ending the open box emptied the band that is to become the new one, so the saved copy is
        // put back.
        m_rcRubber = band;
    }
    if (m_pEditor) {
        // The leader line: from where the drag started to where it ended.
        CRTFAnnoData* edited = EditedRow();
        if (!edited)
            return;
        const QPoint a = m_ptDown, b(x, y);
        // The two ends are stored whatever the line's display flag says. A box made here starts
        // with the flag at n, so its line is drawn only after the user switches it on.
        CRTFAnnoData before;
        before.CopyFrom(*edited);
        auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
        if (vertical) {
            after->m_strLineHeadX = Inches(ScreenInchesX(a.x()));
            after->m_strLineTailX = Inches(ScreenInchesX(b.x()));
            after->m_strLineHeadY = CNumberText(DepthAtPixel(a.y(), step), 2);
            after->m_strLineTailY = CNumberText(DepthAtPixel(b.y(), step), 2);
        } else {
            after->m_strLineHeadY = Inches(ScreenInchesY(m_rcLayer.bottom - a.y()));
            after->m_strLineTailY = Inches(ScreenInchesY(m_rcLayer.bottom - b.y()));
            after->m_strLineHeadX = CNumberText(DepthAtPixel(a.x(), step), 2);
            after->m_strLineTailX = CNumberText(DepthAtPixel(b.x(), step), 2);
        }
        if (!Commit(&before, after, QStringLiteral("Annotation Line")))
            delete after;
        // Redrawn after a refusal too, and the box stays open for further typing.
        docx::RedrawAllViews(m_pDoc);
        return;
    }
    if (m_rcRubber.isEmpty() || GetDepthMode() != 2 || !CanEdit(false) || !MayTypeHere())
        return;
    // Checked before anything is added, as a row written for a log that has been removed would
    // belong to nothing.
    if (docx::LogGoneFromDatabase(m_pDoc)) {
        ui().messageBox(docx::LogGoneText(m_pDoc, QStringLiteral("a new text box")), QString(),
                        mb::Ok | mb::IconWarning);
        return;
    }
    const Rect r = m_rcRubber;
    m_rcBox = r;
    auto* row = new CRTFAnnoData();
    row->m_strUWI = m_strUwi;
    row->m_strGroupId = m_pLayer->m_ANNOTATION_GROUP_ID.isEmpty() ? m_strGroup : m_pLayer->m_ANNOTATION_GROUP_ID;
    // The beginning of the box along the depth axis gives its depth: the upper edge in a vertical
    // track, the left edge in a horizontal one.
    row->m_strTextY = CNumberText(DepthAtPixel(vertical ? r.top : r.left, step), 2);
    row->m_strTextRight = Inches(ScreenInchesX(r.width()));
    row->m_strTextBottom = Inches(ScreenInchesY(r.height()));
    row->m_strTextX = Inches(vertical ? ScreenInchesX(r.left) : ScreenInchesY(m_rcLayer.bottom - r.bottom));
    // A new box starts without frame and line and with its text shown. DrawLayer then draws the
    // grey frame on the screen, so the box can still be found.
    row->m_strLineDisplay = QStringLiteral("n");
    row->m_strBoxDisplay = QStringLiteral("n");
    row->m_strTextDisplay = QStringLiteral("y");
    row->m_strLineStyle = QStringLiteral("Straight");
    row->m_strLineThickness = CNumberText(1, 0);
    // Stored as rich text from the start: an empty plain text would be taken
    // for an old plain row and converted after a paint (an Undo of the first
    // typing gives it back), the box then moved to the track's edge.
    row->m_strTextDesc = PlainRowToRtf(*row);
    if (!Commit(nullptr, row, QStringLiteral("Add Annotation"))) {
        delete row;
        return;
    }
    // The buffer now holds the row with its new ID.
    const int id = row->m_nId; // the commit gave the cached row its ID
    const int i = m_pBuffer->FindRowById(0, id);
    if (i >= 0)
        OpenEditor(*m_pBuffer->RowAt(i), r.toQRect(), false);
    // These must follow OpenEditor, which clears both. The copy is taken after the commit, so it
    // has the ID and the values as added; DropBoxAsMade later compares the row with it to see
    // whether the user did anything with the box.
    m_bNewBox = m_pEditor != nullptr;
    if (m_bNewBox)
        m_pMadeRow.reset((new CRTFAnnoData())->CopyFrom(*m_pBuffer->RowAt(i)));
    if (m_pEditor)
        m_pEditor->setFocus();
}

// Turns the control's place back into columns, the reverse of BoxRect. In a horizontal track with
// its lower edge at 400, a box top at 256 gives 144 pixels, or X 1.5 at 96 to the inch.
void CExtRichEditView::PlaceFromEditor(CRTFAnnoData& row) const {
    const QRect g = m_pEditor->GetWindowRectInParent();
    const double step = m_pDoc->m_accuracyStep > 0 ? m_pDoc->m_accuracyStep : 0.01;
    if (IsVertical()) {
        row.m_strTextY = CNumberText(DepthAtPixel(g.top(), step), 2);
        row.m_strTextBottom = Inches(ScreenInchesY(g.height()));
        row.m_strTextRight = Inches(ScreenInchesX(g.width()));
        row.m_strTextX = Inches(ScreenInchesX(g.left()));
    } else {
        row.m_strTextY = CNumberText(DepthAtPixel(g.left(), 0.01), 2);
        row.m_strTextBottom = Inches(ScreenInchesX(g.height()));
        row.m_strTextRight = Inches(ScreenInchesY(g.width()));
        row.m_strTextX = Inches(ScreenInchesY(m_rcLayer.bottom - g.top()));
    }
}

bool CExtRichEditView::EditorTyped() const {
    // The mark says that something changed, and the comparison says that the result differs, so a
    // letter typed and removed again need not count as an edit. The cheap test comes first, since
    // GetRTF has to produce the whole text.
    return m_pEditor && m_pEditor->property(kEditedProperty).toBool() && m_pEditor->GetRTF() != m_strEditorOpenedRtf;
}

// False stops the closing. Cancel is offered only when the user may keep the box; otherwise the
// answer is yes or no and the box does not hold the closing up.
bool CExtRichEditView::OfferTypingBeforeClose(bool mayKeep) {
    if (!m_pEditor || m_bEnding || !EditorTyped())
        return true;
    const QString depth = m_pEditor->m_depth.trimmed();
    const int answer = ui().messageBox(
        QStringLiteral("Save what was typed in the text box at %1?").arg(depth.isEmpty() ? QStringLiteral("?") : depth),
        QString(), (mayKeep ? mb::YesNoCancel : mb::YesNo) | mb::IconQuestion);
    if (answer == IdCancel)
        return false;
    // A save refused keeps the box with the typing when the user may keep it.
    return EndEditing(answer == IdYes, mayKeep);
}

bool CExtRichEditView::UnsavableTyping() const {
    return m_pEditor && EditorTyped() && kv::IsReadOnlyWindow(m_pEditor.get());
}

// False means that the box stays open with its typing: the well is read-only, or a save was
// refused and keepUnsaved asks to keep it. True is also returned when the view was destroyed
// during a question, so a caller that goes on to use members must hold its own weak copy of
// m_alive.
bool CExtRichEditView::EndEditing(bool save, bool keepUnsaved) {
    // The colleague question below runs an event loop: a posted end of the
    // same edit waits for this one.
    if (!m_pEditor || m_bEnding)
        return true;
    // Typing on a well the login may not change is never written, nor let go
    // unasked: the box stays open with it.
    if (save && UnsavableTyping())
        return false;
    // Set while questions and commits run, so that a second end of the same edit returns at once.
    // Each way out on which the view lives on has to clear it, or the box could never be closed
    // again.
    m_bEnding = true;
    const std::weak_ptr<bool> alive = m_alive;
    // Only what the user changed is written: the place was written when the
    // box was moved or sized, and the text only when it was typed in, so a
    // colleague's words read meanwhile stay, and a scrolled log moves nothing.
    bool stored = true;
    if (save && EditorTyped()) {
        const QString mine = m_pEditor->GetRTF();
        stored = false;
        // Whether the log still exists is asked before the row is used, because a cached row can
        // outlast its log in the database.
        CRTFAnnoData* edited = EditedRow();
        if (docx::LogGoneFromDatabase(m_pDoc)) {
            // Its boxes went with it: a write would leave a box no log shows.
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(kv::annotations::RtfToPlain(mine));
            ui().messageBox(docx::LogGoneText(m_pDoc, QStringLiteral("what was typed in the text box at %1")
                                                          .arg(m_pEditor->m_depth.trimmed())) +
                                QStringLiteral(" It is on the clipboard, to paste where you want it."),
                            QString(), mb::Ok | mb::IconWarning);
            if (alive.expired())
                return true;
            stored = true; // told: nothing is kept for it
            m_bNewBox = false; // a box made by this opening went with the log
            m_pMadeRow.reset();
        } else if (!edited) {
            // Its row went meanwhile: there is nothing to write the words to.
            ui().messageBox(QStringLiteral("The text box at %1 is no longer stored, so what was typed in it "
                                           "could not be saved.")
                                .arg(m_pEditor->m_depth.trimmed()),
                            QString(), mb::Ok | mb::IconWarning);
            if (alive.expired())
                return true;
            stored = true; // told: nothing is kept for it
        } else {
            // Both copies are made before the question below, because ConfirmTextUnchanged may
            // reload the buffer and the edited pointer can then no longer be relied on.
            CRTFAnnoData before;
            before.CopyFrom(*edited);
            auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
            after->m_strTextDesc = mine;
            const bool write = ConfirmTextUnchanged(before, mine);
            if (alive.expired())
                return true;
            // The user chose the colleague's text: answered, nothing to keep.
            stored = !write;
            // The first words of a box made by this opening are one step with
            // its adding: an Undo of them takes the box, never leaving an empty
            // one stored that no close of the box would keep.
            const bool withAdding = m_bNewBox && m_pMadeRow && m_pDoc &&
                                    m_pDoc->NewestStepAddsRow(m_pBuffer, *m_pMadeRow);
            // If the other text was chosen, stored is already true and only the copy is deleted.
            // If the commit succeeds, stored becomes true. If it is refused, stored stays false,
            // which the keepUnsaved test below relies on. The last argument is false only when the
            // words are to join the step that added the box.
            if (write && Commit(&before, after, QStringLiteral("Edit Annotation"), false, !withAdding))
                stored = true;
            else
                delete after;
        }
    }
    if (alive.expired())
        return true;
    m_bEnding = false;
    if (!m_pEditor)
        return true;
    // Without keepUnsaved a refused save does not stop the closing, and the typed words go with
    // the box.
    if (!stored && keepUnsaved)
        return false;
    // A box made by this opening and left as it was made is not kept.
    if (m_bNewBox && !kv::IsReadOnlyWindow(m_pEditor.get())) {
        // Raised again because deleting the row can lead back into this view: RefreshLayer then
        // leaves the dropping to this call, but may still remove the editor. That is why both the
        // view and m_pEditor are tested afterwards.
        m_bEnding = true;
        DropBoxAsMade();
        if (alive.expired())
            return true;
        m_bEnding = false;
        if (!m_pEditor)
            return true;
    }
    m_bNewBox = false;
    m_pMadeRow.reset();
    m_rcBox = Rect::fromQRect(m_pEditor->GetWindowRectInParent());
    DropEditor(m_pEditor);
    editingDocs().remove(m_pDoc);
    m_rcRubber = Rect();
    if (m_pPane) {
        m_pPane->ClearRubber();
        m_pPane->update();
    }
    HideAnnotationBars();
    return true;
}

// Moving the copy out of its member first means that the work is done at most once for each new
// box. A second call, or one for a box that existed before, finds no copy and returns.
void CExtRichEditView::DropBoxAsMade() {
    // Typing still in the box was answered or let go before this: only
    // what is stored counts.
    const std::unique_ptr<CRTFAnnoData> made = std::move(m_pMadeRow);
    if (!made || !m_pEditor || !m_bBound || kv::IsReadOnlyWindow(m_pEditor.get()))
        return;
    CRTFAnnoData* edited = EditedRow();
    if (edited && !SameColumns(*edited, *made))
        return; // framed, lined, moved, written in: the user's box
    // Its adding goes from the undo and redo lists with it: neither would
    // bring back a box nobody wrote in. An undo that took the row already
    // left its adding to be redone.
    if (edited) {
        CRTFAnnoData gone;
        gone.CopyFrom(*edited);
        if (!Commit(&gone, nullptr, QStringLiteral("Delete Annotation"), true))
            return;
    }
    if (m_pDoc)
        m_pDoc->ForgetUndoOfRow(m_pBuffer, *made);
}

// True allows the write. When the stored text is to stay, the buffer is read again so that it
// appears in the log, and rows fetched earlier must not be used after that.
bool CExtRichEditView::ConfirmTextUnchanged(const CRTFAnnoData& row, const QString& mine) {
    if (kv::annotations::MayWriteOverStoredText(Database(), row.m_strUWI, row.m_strGroupId, row.m_nId,
                                                m_strOpenedText, mine))
        return true;
    m_pBuffer->Reload();
    docx::RedrawAllViews(m_pDoc);
    return false;
}

void CExtRichEditView::DeleteEdited() {
    CRTFAnnoData* edited = EditedRow();
    if (!edited) {
        ui().messageBox(QStringLiteral("Failed to delete annotation at depth of ") + (m_pEditor ? m_pEditor->m_depth : QString()),
                        QStringLiteral(" Failed Delete"), mb::Ok);
        return;
    }
    CRTFAnnoData before;
    before.CopyFrom(*edited);
    // Deleted by the user: its undo brings it back as it was.
    if (Commit(&before, nullptr, QStringLiteral("Delete Annotation")))
        m_pMadeRow.reset();
    // With the copy of the new box cleared above, DropBoxAsMade returns at once. Otherwise it
    // would remove the undo of this deletion, and the user could not get the box back.
    EndEditing(false);
    docx::RedrawAllViews(m_pDoc);
}

void CExtRichEditView::DeleteEditedLine() {
    if (CRTFAnnoData* edited = EditedRow()) {
        CRTFAnnoData before;
        before.CopyFrom(*edited);
        auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
        after->m_strLineHeadX = CNumberText();
        after->m_strLineHeadY = CNumberText();
        after->m_strLineTailX = CNumberText();
        after->m_strLineTailY = CNumberText();
        if (!Commit(&before, after, QStringLiteral("Delete Annotation Line")))
            delete after;
    }
    EndEditing(false);
    docx::RedrawAllViews(m_pDoc);
}

// ---- commands -------------------------------------------------------------

void CExtRichEditView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    // The numbers must match the cases in OnCommand: 305 to 310 ask for a depth range, and 211 to
    // 216 act on the open box and are offered only while there is one. Entries numbered 0 merely
    // hold submenus.
    const bool vertical = IsVertical();
    LayerMenuItem range{0, QStringLiteral("Change Properties (Range)"), false, {}};
    range.children.push_back({309, QStringLiteral("Change Font Sizes"), false, {}});
    range.children.push_back({310, QStringLiteral("Change Font Color"), false, {}});
    LayerMenuItem align{0, QStringLiteral("Box Alignments"), false, {}};
    // In a horizontal track the position across runs from bottom to top, so the same three
    // commands are named Bottom, Center and Top.
    align.children.push_back({308, vertical ? QStringLiteral("Left") : QStringLiteral("Bottom"), false, {}});
    align.children.push_back({307, QStringLiteral("Center"), false, {}});
    align.children.push_back({306, vertical ? QStringLiteral("Right") : QStringLiteral("Top"), false, {}});
    range.children.push_back(align);
    range.children.push_back({305, QStringLiteral("Change Display Scale"), false, {}});
    menu.push_back(range);
    if (m_pEditor) {
        LayerMenuItem a{0, QStringLiteral("Alignment..."), false, {}};
        a.children.push_back({211, QStringLiteral("Left Edge"), false, {}});
        a.children.push_back({212, QStringLiteral("Center in track"), false, {}});
        a.children.push_back({213, QStringLiteral("Right Edge"), false, {}});
        menu.push_back(a);
        LayerMenuItem d{0, QStringLiteral("Display Options..."), false, {}};
        d.children.push_back({214, QStringLiteral("Display Box"), false, {}});
        d.children.push_back({215, QStringLiteral("Display Text"), false, {}});
        d.children.push_back({216, QStringLiteral("Display Line"), false, {}});
        menu.push_back(d);
    }
    menu.push_back({217, QStringLiteral("List..."), false, {}});
    menu.push_back({218, QStringLiteral("Resize to Track"), false, {}});
}

bool CExtRichEditView::OnCommand(int id, long long extra) {
    if (extra > 0xFFFF)
        return false;
    // Formatting and edit commands go to the editor.
    if ((id >= 32792 && id <= 32805) || (id >= 57632 && id <= 57644))
        return m_pEditor ? m_pEditor->OnCommand(id) : false;
    // Returns false when the range question is cancelled, and the commands then change nothing. A
    // range of 0 to 0 stands for the whole group.
    auto range = [&](double* from, double* to) { return rtfanno::AskFormatRange(from, to); };
    double from = 0, to = 0;
    switch (id) {
    case 201:
        return true;
    // The menu numbers 211 to 213 and the tool bar numbers 45001 to 45003 both come down to types
    // 1 to 3: left, centre and right, or bottom, centre and top.
    case 211: case 212: case 213:
        AlignEdited(id - 210);
        return true;
    case 45001: case 45002: case 45003:
        AlignEdited(id - 45000);
        return true;
    case 214: case 45008:
        ToggleEdited("BOX_DISPLAY");
        return true;
    case 215: case 45006:
        ToggleEdited("TEXT_DISPLAY");
        return true;
    case 216: case 45007:
        ToggleEdited("LINE_DISPLAY");
        return true;
    case 45010:
        ToggleEdited("LINE_HEAD_ARROW");
        return true;
    case 45011:
        ToggleEdited("LINE_TAIL_ARROW");
        return true;
    case 45012:
        ToggleEdited("LINE_TAIL_END");
        return true;
    case 45013:
        ToggleEdited("LINE_HEAD_END");
        return true;
    case 45004:
        // A refused entry stays in the combo, selected for correction.
        if (m_pEditor && !ApplyDisplayScale(BarComboText(IDC_LINE_SCALES)))
            if (CMainFrame* f = Frame())
                if (QComboBox* box = f->SelectionList(IDC_LINE_SCALES); box && box->lineEdit())
                    box->lineEdit()->selectAll();
        return true;
    case 45005:
        if (m_pEditor)
            ApplyLineStyle(BarComboText(IDC_LINE_STYLE));
        return true;
    case 45014:
        if (m_pEditor)
            ApplyLineThickness(BarComboText(IDC_LINE_SIZE));
        return true;
    case 45009: case 45015:
        return true;
    case 217:
        if (m_bBound)
            rtfanno::ShowAnnotationList(m_pDoc, Database(), m_strUwi, m_pBuffer->m_strGroupId, false);
        return true;
    case 218:
        if (range(&from, &to))
            ResizeToTrack(from, to);
        return true;
    case 305: {
        QString scale;
        if (rtfanno::AskDisplayScale(docx::IsMetric(m_pDoc) || m_pDoc->UsesRatioScales(), &scale) && range(&from, &to)) {
            SetDisplayScaleRange(scale, from, to);
            docx::RedrawAllViews(m_pDoc);
        }
        return true;
    }
    case 306: case 307: case 308:
        if (range(&from, &to)) {
            // The menu numbers run the other way here: 308 gives 1, 307 gives 2 and 306 gives 3,
            // the types AlignRange expects.
            AlignRange(309 - id, from, to);
            docx::RedrawAllViews(m_pDoc);
        }
        return true;
    case 309: {
        RichCharFormat cf = annotations::BuiltInFontFormat(QStringLiteral("RTF Font"));
        FontChoice choice = rtf::ToFontChoice(cf);
        if (!ui().chooseFont(choice, QStringLiteral("Font")) || !range(&from, &to))
            return true;
        cf = rtf::FromFontChoice(choice, cf);
        // The colour is left out of the mask, so changing the fonts of a range keeps the colours
        // of its words. The colour command below does the opposite and names nothing but the
        // colour.
        cf.mask = cfm::Size | cfm::Face | cfm::Bold | cfm::Italic | cfm::Underline | cfm::StrikeOut | cfm::CharSet;
        FontRange(cf, from, to);
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    case 310: {
        ColorRef color = kBlack;
        if (!ui().chooseColor(color, QStringLiteral("Color")) || !range(&from, &to))
            return true;
        RichCharFormat cf;
        cf.mask = cfm::Color;
        cf.textColor = color;
        FontRange(cf, from, to);
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    default:
        return CLayerView::OnCommand(id, extra);
    }
}

bool CExtRichEditView::HandlesUpdateCommand(int id) {
    if ((id >= 32792 && id <= 32805) || (id >= 57632 && id <= 57644))
        return m_pEditor != nullptr;
    return id >= 45000 && id <= 46000;
}

bool CExtRichEditView::GetCommandCheck(int id) {
    if (id < 45000)
        return m_pEditor && m_pEditor->CommandCheck(id) == 1;
    // The line and box buttons show the stored row, not the editor, so they change once a commit
    // has reached the buffer. With no open box none of them is checked.
    const CRTFAnnoData* row = EditedRow();
    if (!row)
        return false;
    switch (id) {
    case 45001: return row->m_strBoxAlignment.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0;
    case 45002: return row->m_strBoxAlignment.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    case 45003: return row->m_strBoxAlignment.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0;
    case 45006: return Yes(row->m_strTextDisplay);
    case 45007: return Yes(row->m_strLineDisplay);
    case 45008: return Yes(row->m_strBoxDisplay);
    case 45010: return Yes(row->m_strLineHeadArrow);
    case 45011: return Yes(row->m_strLineTailArrow);
    case 45012: return Yes(row->m_strLineTailEnd);
    case 45013: return Yes(row->m_strLineHeadEnd);
    default: return false;
    }
}

void CExtRichEditView::ToggleEdited(const char* column) {
    CRTFAnnoData* edited = EditedRow();
    if (!edited)
        return;
    CRTFAnnoData before;
    before.CopyFrom(*edited);
    auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
    QString* flag = FlagColumn(*after, column);
    *flag = Toggled(*flag);
    if (!Commit(&before, after, QStringLiteral("Annotation Display"))) {
        delete after;
        return;
    }
    // The box shows its change at the next redraw.
    if (qstrcmp(column, "BOX_DISPLAY") != 0)
        docx::RedrawAllViews(m_pDoc);
}

// The row and the open control are moved together: the row so that the place is stored, the
// control so that the user sees it and a later PlaceFromEditor reads the same place.
void CExtRichEditView::AlignEdited(int type) {
    CRTFAnnoData* edited = EditedRow();
    if (!edited)
        return;
    const bool vertical = IsVertical();
    const QRect g = m_pEditor->GetWindowRectInParent();
    CRTFAnnoData before;
    before.CopyFrom(*edited);
    auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
    if (type == 1) {
        if (vertical) {
            after->m_strTextX = Inches(ScreenInchesX(m_rcLayer.left + 1));
            m_pEditor->MoveHorizontally(m_rcLayer.left);
        } else {
            after->m_strTextX = Inches(1);
            m_pEditor->MoveVertically(m_rcLayer.bottom);
        }
        after->m_strBoxAlignment = QStringLiteral("l");
    } else if (type == 2) {
        const int w = vertical ? m_rcLayer.width() : m_rcLayer.height();
        if (vertical) {
            // With a layer from 100 and 300 wide, a box of 120 gets 100 + 150 - 60 = 190, leaving
            // 90 pixels on each side.
            const int x = m_rcLayer.left + w / 2 - g.width() / 2;
            after->m_strTextX = Inches(ScreenInchesX(x));
            m_pEditor->MoveHorizontally(x);
        } else {
            m_pEditor->MoveVertically(m_rcLayer.top + w / 2 + g.height() / 2);
            // The stored place is the box's top above the lower edge: a track of 300 and a box of
            // 100 give 150 + 50 = 200, leaving 100 pixels above and below.
            after->m_strTextX = Inches(ScreenInchesY(w / 2 + g.height() / 2));
        }
        after->m_strBoxAlignment = QStringLiteral("c");
    } else {
        if (vertical) {
            const int x = m_rcLayer.right - g.width();
            after->m_strTextX = Inches(ScreenInchesX(x));
            m_pEditor->MoveHorizontally(x);
        } else {
            m_pEditor->MoveVertically(m_rcLayer.top + g.height());
            after->m_strTextX = Inches(ScreenInchesY(m_rcLayer.height()));
        }
        after->m_strBoxAlignment = QStringLiteral("r");
    }
    m_pEditor->m_left = after->m_strTextX.GetText();
    if (!Commit(&before, after, QStringLiteral("Align Annotation")))
        delete after;
}

void CExtRichEditView::LoadWholeGroup() {
    // "0 to 0" means the whole group, not only the rows of the loaded window.
    m_pBuffer->Load(-1e12, 1e12);
}

bool CExtRichEditView::InRange(const CRTFAnnoData& row, double from, double to) const {
    if (from == 0 && to == 0)
        return true;
    // Both ends belong to the range and may be given in either order, so 2000 to 1500 picks the
    // same rows as 1500 to 2000. A row counts by the depth of its top alone.
    const double d = row.m_strTextY.GetValue(0);
    return d >= std::min(from, to) && d <= std::max(from, to);
}

namespace {
// Works in two passes. The IDs are gathered first, because a commit may replace or reorder the
// rows and an index would then point to another one. Each row is then found by its ID, copied,
// changed and committed on its own, so a refused row does not stop those after it.
template <class Change>
void ForRange(CRTFAnnoBuffer* buffer, double from, double to, const QString& label, Change change,
              const std::function<bool(const CRTFAnnoData&)>& inRange,
              const std::function<bool(CRTFAnnoData*, CRTFAnnoData*)>& commit) {
    std::vector<int> ids;
    for (int i = 0; i < buffer->GetCount(); ++i)
        if (inRange(*buffer->RowAt(i)))
            ids.push_back(buffer->RowAt(i)->m_nId);
    (void)from;
    (void)to;
    (void)label;
    for (int id : ids) {
        const int i = buffer->FindRowById(0, id);
        if (i < 0)
            continue;
        CRTFAnnoData before;
        before.CopyFrom(*buffer->RowAt(i));
        auto* after = (new CRTFAnnoData())->CopyFrom(before);
        // If change returns false the row is left as it is and no commit is tried. In that case,
        // and after a refused commit, the copy still belongs to this function.
        if (!change(*after) || !commit(&before, after))
            delete after;
    }
}
} // namespace

void CExtRichEditView::SetDisplayScaleRange(const QString& scale, double from, double to) {
    if (!m_bBound)
        return;
    if (from == 0 && to == 0)
        LoadWholeGroup();
    ForRange(
        m_pBuffer, from, to, {},
        [&](CRTFAnnoData& r) {
            // An empty scale is stored as null and not as 0. HiddenAtScale takes it as shown at
            // every scale.
            r.m_strDisplayScale = scale.isEmpty() ? CNumberText() : CNumberText(scale);
            return true;
        },
        [&](const CRTFAnnoData& r) { return InRange(r, from, to); },
        [&](CRTFAnnoData* a, CRTFAnnoData* b) { return Commit(a, b, QStringLiteral("Display Scale")); });
}

void CExtRichEditView::AlignRange(int type, double from, double to) {
    if (!m_bBound)
        return;
    if (from == 0 && to == 0)
        LoadWholeGroup();
    const bool vertical = IsVertical();
    ForRange(
        m_pBuffer, from, to, {},
        [&](CRTFAnnoData& r) {
            // No editor is involved, so the box's extent comes from its stored width and height in
            // screen pixels.
            const int boxW = ScreenPixelsX(r.m_strTextRight.GetValue(0));
            const int boxH = ScreenPixelsY(r.m_strTextBottom.GetValue(0));
            if (type == 1) {
                // In a horizontal track X is the top above the lower edge, so setting it to the
                // box's own height makes the box stand on that edge.
                r.m_strTextX = vertical ? Inches(ScreenInchesX(m_rcLayer.left)) : r.m_strTextBottom;
                r.m_strBoxAlignment = QStringLiteral("l");
            } else if (type == 2) {
                r.m_strTextX = vertical ? Inches(ScreenInchesX(m_rcLayer.left + m_rcLayer.width() / 2 - boxW / 2))
                                        : Inches(ScreenInchesY(m_rcLayer.height() / 2 + boxH / 2));
                r.m_strBoxAlignment = QStringLiteral("c");
            } else {
                r.m_strTextX = vertical ? Inches(ScreenInchesX(m_rcLayer.right - boxW))
                                        : Inches(ScreenInchesY(m_rcLayer.height()));
                r.m_strBoxAlignment = QStringLiteral("r");
            }
            return true;
        },
        [&](const CRTFAnnoData& r) { return InRange(r, from, to); },
        [&](CRTFAnnoData* a, CRTFAnnoData* b) { return Commit(a, b, QStringLiteral("Align Annotations")); });
}

void CExtRichEditView::FontRange(const RichCharFormat& format, double from, double to) {
    if (!m_bBound)
        return;
    if (from == 0 && to == 0)
        LoadWholeGroup();
    ForRange(
        m_pBuffer, from, to, {},
        [&](CRTFAnnoData& r) {
            // The words as stored now take the font: a colleague may have
            // rewritten the box since the log read it.
            QString text = r.m_strTextDesc;
            try {
                const auto stored = Database()->selectTexts(
                    QStringLiteral("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = ? AND GROUP_ID = ? AND ID = ?"),
                    {r.m_strUWI, r.m_strGroupId, r.m_nId});
                if (!stored.empty())
                    text = stored.front().value(0);
            } catch (const kv::DbError&) {
                // the write meets the same error and reports it
            }
            // A row that is still plain text cannot take a format and is skipped; its conversion
            // is a separate step.
            if (!rtf::ContainsRtf(text))
                return false;
            r.m_strTextDesc = annotations::ApplyFormatToRtf(text, format);
            return true;
        },
        [&](const CRTFAnnoData& r) { return InRange(r, from, to); },
        [&](CRTFAnnoData* a, CRTFAnnoData* b) { return Commit(a, b, QStringLiteral("Annotation Font")); });
}

void CExtRichEditView::ResizeToTrack(double from, double to) {
    if (!m_bBound)
        return;
    if (from == 0 && to == 0)
        LoadWholeGroup();
    const bool vertical = IsVertical();
    ForRange(
        m_pBuffer, from, to, {},
        [&](CRTFAnnoData& r) {
            // Only the extent across the track changes, together with the place. In a vertical
            // track the height stays, even though the text may wrap differently in the new width.
            if (vertical) {
                r.m_strTextRight = Inches(ScreenInchesX(m_rcLayer.width()));
                r.m_strTextX = Inches(ScreenInchesX(m_rcLayer.left));
            } else {
                r.m_strTextBottom = Inches(ScreenInchesY(m_rcLayer.height()));
                r.m_strTextX = Inches(ScreenInchesY(m_rcLayer.bottom));
            }
            return true;
        },
        [&](const CRTFAnnoData& r) { return InRange(r, from, to); },
        [&](CRTFAnnoData* a, CRTFAnnoData* b) { return Commit(a, b, QStringLiteral("Resize Annotations")); });
    docx::RedrawAllViews(m_pDoc);
}

// ---- the tool bar's combos -------------------------------------------------

CMainFrame* CExtRichEditView::Frame() const {
    // Null when there is no document or its host's main window is of another kind. The callers
    // test for it and then simply leave the tool bars alone.
    return m_pDoc ? dynamic_cast<CMainFrame*>(m_pDoc->Host().MainFrame()) : nullptr;
}

QString CExtRichEditView::BarComboText(int id) const {
    CMainFrame* f = Frame();
    QComboBox* box = f ? f->SelectionList(id) : nullptr;
    // An editable combo may have no selected entry and still hold typed text, so only a fixed list
    // without a selection counts as empty. An empty text then means a straight line to
    // ApplyLineStyle and thickness 1 to ApplyLineThickness, while ApplyDisplayScale refuses it.
    if (!box || (box->currentIndex() < 0 && !box->isEditable()))
        return {};
    return box->currentText();
}

void CExtRichEditView::ShowAnnotationBars() {
    CMainFrame* f = Frame();
    if (!f)
        return;
    // ToggleBar turns a bar over, so it may be called only for one that is hidden.
    // HideAnnotationBars makes the opposite test for the same reason.
    for (int bar : {int(ID_VIEW_LINE_TOOLBAR), int(ID_VIEW_RTF_TOOLBAR)})
        if (!f->IsBarVisible(bar))
            f->ToggleBar(bar);
    const CRTFAnnoData* row = EditedRow();
    if (!row)
        return;
    if (QComboBox* box = f->SelectionList(IDC_LINE_SCALES)) {
        const int i = box->findText(DisplayScaleItem());
        if (i >= 0)
            box->setCurrentIndex(i);
    }
    if (QComboBox* box = f->SelectionList(IDC_LINE_STYLE)) {
        // This match ignores case, so a style stored in other letters still finds its entry. If
        // there is none, the combo keeps what it showed before.
        const int i = box->findText(row->m_strLineStyle, Qt::MatchFixedString);
        if (i >= 0)
            box->setCurrentIndex(i);
    }
    if (QComboBox* box = f->SelectionList(IDC_LINE_SIZE)) {
        // Trimmed on a copy, so that a stored 2.00 finds the entry 2 while the row stays
        // untouched. Null and 0 are both shown as 1.
        CNumberText t = row->m_strLineThickness;
        t.TrimZeros();
        const QString text = t.IsNull() || t.GetValue(0) == 0 ? QStringLiteral("1") : t.GetText();
        const int i = box->findText(text);
        if (i >= 0)
            box->setCurrentIndex(i);
    }
}

void CExtRichEditView::HideAnnotationBars() {
    CMainFrame* f = Frame();
    if (!f)
        return;
    for (int bar : {int(ID_VIEW_LINE_TOOLBAR), int(ID_VIEW_RTF_TOOLBAR)})
        if (f->IsBarVisible(bar))
            f->ToggleBar(bar);
}

QString CExtRichEditView::DisplayScaleItem() const {
    const CRTFAnnoData* row = EditedRow();
    if (!row || row->m_strDisplayScale.IsNull() || row->m_strDisplayScale.GetValue(0) == 0)
        return QStringLiteral("All Scales");
    const double n = row->m_strDisplayScale.GetValue(0);
    if (docx::IsMetric(m_pDoc) || m_pDoc->UsesRatioScales())
        return QStringLiteral("1:") + QString::number(qRound64(n));
    // Scales that are not ratios are given in inches for 100 feet, and 100 feet are 1200 inches. A
    // stored 240 gives 1200 / 240 = 5.00, trimmed to 5, and 500 gives 2.40, trimmed to 2.4. The
    // inch sign is added last.
    QString inches = QString::number(1200.0 / n, 'f', 2);
    while (inches.endsWith(QLatin1Char('0')))
        inches.chop(1);
    if (inches.endsWith(QLatin1Char('.')))
        inches.chop(1);
    return inches + QLatin1Char('"');
}

// Reads back what DisplayScaleItem writes. The result tells whether the entry could be understood,
// not whether it was stored: false lets OnCommand select the text for correction, and a refused
// commit still returns true.
bool CExtRichEditView::ApplyDisplayScale(const QString& text) {
    CRTFAnnoData* edited = EditedRow();
    if (!edited)
        return false;
    QString value;
    bool valid = false;
    if (text == QLatin1String("All Scales")) {
        valid = true;
    } else if (docx::IsMetric(m_pDoc) || m_pDoc->UsesRatioScales()) {
        bool ok = false;
        // The number after the colon counts: 1:240 gives 240, and a text without a colon is
        // refused. Ratios from 5 to 5000 are accepted, both ends included.
        const int n = text.section(QLatin1Char(':'), 1).trimmed().toInt(&ok);
        valid = ok && text.contains(QLatin1Char(':')) && n >= 5 && n <= 5000;
        if (valid)
            value = QString::number(n);
    } else {
        bool ok = false;
        const double inches = text.section(QLatin1Char('"'), 0, 0).trimmed().toDouble(&ok);
        // Entries from 0.25 to 50 inches are accepted and stored as ratios: 2.5 inches become 1200
        // / 2.5 = 480, and the two limits become 4800 and 24.
        valid = ok && inches >= 0.25 && inches <= 50;
        if (valid)
            value = QString::number(qRound64(1200.0 / inches));
    }
    // An invalid entry is refused: the stored scale stays.
    if (!valid)
        return false;
    CRTFAnnoData before;
    before.CopyFrom(*edited);
    auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
    after->m_strDisplayScale = value.isEmpty() ? CNumberText() : CNumberText(value);
    if (!Commit(&before, after, QStringLiteral("Display Scale")))
        delete after;
    docx::RedrawAllViews(m_pDoc);
    return true;
}

void CExtRichEditView::ApplyLineStyle(const QString& text) {
    CRTFAnnoData* edited = EditedRow();
    if (!edited)
        return;
    CRTFAnnoData before;
    before.CopyFrom(*edited);
    auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
    after->m_strLineStyle = text.isEmpty() ? QStringLiteral("Straight") : text;
    if (!Commit(&before, after, QStringLiteral("Line Style")))
        delete after;
    docx::RedrawAllViews(m_pDoc);
}

void CExtRichEditView::ApplyLineThickness(const QString& text) {
    CRTFAnnoData* edited = EditedRow();
    if (!edited)
        return;
    bool ok = false;
    const double t = text.toDouble(&ok);
    CRTFAnnoData before;
    before.CopyFrom(*edited);
    auto* after = (new CRTFAnnoData())->CopyFrom(*edited);
    // Text that is not a number, zero and negative values all become 1, so the stored thickness is
    // always above zero.
    after->m_strLineThickness = CNumberText(ok && t > 0 ? t : 1, 2);
    after->m_strLineThickness.TrimZeros();
    if (!Commit(&before, after, QStringLiteral("Line Thickness")))
        delete after;
    if (ok)
        docx::RedrawAllViews(m_pDoc);
}

// ---- routines without a caller ---------------------------------------------

void CExtRichEditView::DrawZigzag(DC& dc, QPoint a, QPoint b) const {
    const int w = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const Pen old = dc.selectPen(makePen(ps::Solid, w, kBlack));
    const QPoint d = b - a;
    // The offset stands at right angles to the line. From 0, 0 to 60, 0 it is 0, 10, so the
    // corners fall at 20, 10 and 40, -10 and the line crosses its own axis halfway.
    const QPoint n(-d.y() / 6, d.x() / 6); // a sixth of the length across
    dc.moveTo(a.x(), a.y());
    const QPoint p1 = a + d / 3 + n, p2 = a + 2 * d / 3 - n;
    dc.lineTo(p1.x(), p1.y());
    dc.lineTo(p2.x(), p2.y());
    dc.lineTo(b.x(), b.y());
    dc.selectPen(old);
}

void CExtRichEditView::DrawSquaresLine(DC& dc, QPoint a, QPoint b) const {
    const double len = std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
    const Brush red = solidBrush(RGB(255, 0, 0));
    // A square is drawn every 10 pixels from the start: a length of 25 gives squares at 0, 10 and
    // 20. With both ends at one point a single square is drawn, and the test on len avoids a
    // division by zero.
    for (double t = 0; t <= len; t += 10) {
        const double f = len > 0 ? t / len : 0;
        const int x = int(std::lround(a.x() + f * (b.x() - a.x())));
        const int y = int(std::lround(a.y() + f * (b.y() - a.y())));
        dc.frameRect(Rect(x - 5, y - 5, x + 5, y + 5), red);
    }
}

Font CExtRichEditView::FontForFormat(const DC& dc, const RichCharFormat& format) {
    Font f;
    // Twips become device pixels, less the 3 that PlainRowToRtf adds: 195 twips at 96 to the inch
    // are 13 pixels and give a height of 10, from which the width follows as 6.
    f.height = format.height * std::max(1, dc.getDeviceCaps(DevCap::LogPixelsY)) / 1440 - 3;
    f.width = f.height / 2 + 1;
    f.weight = (format.effects & cfe::Bold) ? 700 : 400;
    f.italic = (format.effects & cfe::Italic) != 0;
    f.underline = (format.effects & cfe::Underline) != 0;
    f.faceName = format.faceName;
    return f;
}

int CExtRichEditView::FindLastRowAtPixel(int pixel) const {
    if (!m_bBound || !m_pDoc)
        return -1;
    // The pixel is read to hundredths of a depth unit, and the search then takes rows at or above
    // that depth. An unbound view gives -1.
    const double depth = DepthAtPixel(pixel, 0.01);
    return m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
}
