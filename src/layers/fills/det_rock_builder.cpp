/*
 * Runs the modeless dialog that creates, changes and deletes the beds of one group. The layer view
 * feeds it corners or a point; SelectBedAt fills the fields from a stored bed, and OnSave and
 * OnDelete hand old and new rows to the bed buffer. The document has one slot for such a tool, and
 * the dialog finds its view through that slot, so code that gives up the slot must detach the view
 * first. A selected bed is known by its eight corner numbers and a private copy of the row, never
 * by index or pointer, because the buffer may be read again at any time.
 */
#include "layers/fills/det_rock_builder.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/accessory_tool.h"
#include "common/dialog_registry.h"
#include "common/grain_size.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/det_lithology_buffer.h"
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "forms/symbol_choice.h"
#include "forms/well_dlg.h"
#include "layers/fills/det_lith_dialogs.h"
#include "layers/fills/det_lithology_view.h"
#include "layers/fills/undo_batch.h"
#include "logview/dictionary_choices.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/mainframe.h"
#include "platform/profile.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kv;

// The profile stores the position in these lists, not the value, so inserting or reordering
// entries changes what a saved setting means. Position 3, the default, is "1" in both lists.
const char* const CDetRockTypeBuilderDlg::kMdIncrements[6] = {"0.1", "0.25", "0.5", "1", "2", "5"};
const char* const CDetRockTypeBuilderDlg::kTvdIncrements[6] = {"0.1", "0.2", "0.5", "1", "2", "5"};

namespace {
// The index comes from the profile and may be out of range; it is clamped, so a stored 9 gives the
// last entry, 5.
double incrementAt(const char* const items[6], int index) {
    return QString::fromLatin1(items[std::clamp(index, 0, 5)]).toDouble();
}
// A value that matches no entry falls back to position 3, the same default as LoadIncrements uses.
int indexOf(const char* const items[6], double value) {
    for (int i = 0; i < 6; ++i)
        if (DoubleEqual(incrementAt(items, i), value))
            return i;
    return 3;
}
} // namespace

namespace {
const QString kPositions = QStringLiteral("Dialog positions");
// Shared by every builder: read at each opening, moved along, written when one goes.
QPoint g_position(10, 10);

// Show Grid has three states because DrawGrid distinguishes no grid, one in front of the beds and
// one behind them. The hidden "fake" button is the default one, so Enter does not trigger Save.
// The TVD list is sorted by the control while the MD list is not, so entries must be found by text
// rather than by position.
kv::DialogTemplate builderTemplate() {
    using D = CDetRockTypeBuilderDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    return {D::IDD,
            QStringLiteral("Detailed Rock Type Builder"),
            236,
            132,
            {
                {-1, Ctl::Static, QStringLiteral("Rock Type"), 7, 7, 60, 8},
                {D::IdRockType, Ctl::Custom, QString(), 7, 17, 222, 120, cs::DropList | cs::Sort},
                {-1, Ctl::Static, QStringLiteral("Stacking Seq\n(0 - Topmost)"), 7, 36, 60, 16},
                {D::IdStackingSeq, Ctl::ComboBox, QString(), 70, 38, 40, 120, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Position"), 118, 40, 30, 8},
                {D::IdPosition, Ctl::Edit, QString(), 150, 38, 79, 12, cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("MD Inc"), 7, 60, 30, 8},
                {D::IdMdInc, Ctl::ComboBox, QString(), 40, 58, 40, 100, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("TVD Inc"), 90, 60, 30, 8},
                {D::IdTvdInc, Ctl::ComboBox, QString(), 122, 58, 40, 100, cs::DropList | cs::Sort},
                {D::IdShowGrid, Ctl::CheckBox, QStringLiteral("Show Grid"), 7, 78, 60, 10, cs::TriState},
                {D::IdSnapToGrid, Ctl::CheckBox, QStringLiteral("Snap to Grid"), 75, 78, 65, 10},
                {D::IdConfirmDelete, Ctl::CheckBox, QStringLiteral("Confirm Delete"), 150, 78, 79, 10},
                {D::IdSave, Ctl::PushButton, QStringLiteral("&Save"), 7, 94, 40, 14},
                {D::IdDel, Ctl::PushButton, QStringLiteral("Del"), 51, 94, 40, 14},
                {D::IdSelection, Ctl::PushButton, QStringLiteral("Selection..."), 95, 94, 50, 14},
                {D::IdToolbox, Ctl::PushButton, QStringLiteral("Toolbox"), 149, 94, 40, 14},
                {D::IdAcc, Ctl::PushButton, QStringLiteral("Acc"), 7, 112, 40, 14},
                {D::IdScale, Ctl::PushButton, QStringLiteral("Scale"), 51, 112, 40, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 189, 112, 40, 14},
                {D::IdSetWindowPosition, Ctl::CheckBox, QStringLiteral("Set Window Position"), 0, 0, 10, 10,
                 cs::Hidden},
                {D::IdFake, Ctl::PushButton, QStringLiteral("fake"), 0, 0, 10, 10, cs::Hidden | cs::Default},
            }};
}
} // namespace

CDetRockTypeBuilderDlg::CDetRockTypeBuilderDlg(QWidget* parent) : Dialog(builderTemplate(), parent) {
    // The dialog must not block the panes, since beds are drawn there while it is open.
    setModal(false);
}

// Nothing is written before onInitDialog has finished, as the start value of g_position would
// replace the stored place. When the window itself is already gone, the last position noted by
// moveEvent is used.
CDetRockTypeBuilderDlg::~CDetRockTypeBuilderDlg() {
    if (m_bInitialised) {
        if (testAttribute(Qt::WA_WState_Created))
            g_position = KeptFramePosition(this, geometry().topLeft());
        profile().writeInt(kPositions, QStringLiteral("DetRckBdrX"), g_position.x());
        profile().writeInt(kPositions, QStringLiteral("DetRckBdrY"), g_position.y());
    }
}

QPoint CDetRockTypeBuilderDlg::SharedPosition() {
    return g_position;
}

QWidget* CDetRockTypeBuilderDlg::createControl(const kv::ControlEntry& entry) {
    // Only the rock type entry, marked Custom in the template, is built here.
    if (entry.id != IdRockType)
        return nullptr;
    return new CBmpChoiceCbx(entry, this);
}

// The box gets a plain pointer to the choices, which m_pChoices owns, so they must stay alive
// while the box uses them. Without a dictionary the box is given none.
void CDetRockTypeBuilderDlg::fillRockList() {
    auto* box = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType));
    if (!box)
        return;
    CDBDictionary* dict = logview::docx::Dictionary();
    m_pChoices = dict ? std::make_unique<DictionaryChoices>(*dict) : nullptr;
    box->m_strCategory = QStringLiteral("rock");
    box->m_strQualifier = QStringLiteral("rock");
    box->m_pChoiceBuffer = m_pChoices.get();
    box->m_strUWI = m_strUwi;
    box->FillFromChoiceBuffer();
}

// The lists are filled before LoadIncrements, whose writeFields selects the increments by their
// text and would find nothing in an empty list.
bool CDetRockTypeBuilderDlg::onInitDialog() {
    setWindowTitle(Caption());
    for (const char* item : kMdIncrements)
        addString(IdMdInc, QString::fromLatin1(item));
    for (const char* item : kTvdIncrements)
        addString(IdTvdInc, QString::fromLatin1(item));
    for (int i = 0; i <= 10; ++i)
        addString(IdStackingSeq, QString::number(i));
    fillRockList();
    Dialog::onInitDialog();
    LoadIncrements();
    int x = profile().readInt(kPositions, QStringLiteral("DetRckBdrX"), 10);
    int y = profile().readInt(kPositions, QStringLiteral("DetRckBdrY"), 10);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ClampToRect(screen->geometry(), x, y);
    // A coordinate of 0 or less is replaced by 10, so the dialog does not open against the
    // screen's edge.
    g_position = QPoint(x <= 0 ? 10 : x, y <= 0 ? 10 : y);
    move(g_position);
    // Set after the move, so that earlier move events cannot overwrite g_position with a temporary
    // place.
    m_bInitialised = true;
    // The grid as the box shows it, on every view.
    m_nShowGrid = checkState(IdShowGrid);
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    if (IsDialogRegistered(dialogs::kToolbox))
        ToggleToolbox(); // the Toolbox opens with the builder
    return true;
}

void CDetRockTypeBuilderDlg::moveEvent(QMoveEvent* event) {
    Dialog::moveEvent(event);
    if (m_bInitialised)
        g_position = KeptFramePosition(this, event->pos());
}

// Before the window has started or after it has ended there are no controls to read, and the
// members count as they stand; this lets callers use OnSave in both cases.
bool CDetRockTypeBuilderDlg::readFields() {
    return !isStarted() || isEnded() || updateData(true);
}

void CDetRockTypeBuilderDlg::writeFields() {
    if (isStarted() && !isEnded())
        updateData(false);
}

// Sets the current, the stored and the shown rock to the same text, which marks the rock as
// unchanged. doDataExchange then shows it as a stored choice.
void CDetRockTypeBuilderDlg::ShowBedRock(const QString& stored) {
    m_strRockType = m_strBedRock = m_strShownRock = stored;
}

// Moves data both ways: with loading() true from the members to the controls, otherwise back. The
// bool members pass through an int because the exchange works on ints, which Show Grid needs for
// its third state.
void CDetRockTypeBuilderDlg::doDataExchange(kv::DataExchange& dx) {
    auto* rocks = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType));
    if (dx.loading() && rocks && m_bBedSelected && m_strRockType == m_strBedRock) {
        // The selected bed's rock as stored, also when the list lacks it.
        ShowStoredChoice(*rocks, m_strBedRock, m_strAddedRock);
        // The list may show the stored rock in another form, so the text really shown is kept
        // beside the stored one.
        m_strShownRock = itemText(IdRockType);
    } else {
        dx.comboText(IdRockType, m_strRockType);
    }
    dx.comboIndex(IdStackingSeq, m_nStackingSeq);
    dx.text(IdPosition, m_strPosition);
    dx.check(IdShowGrid, m_nShowGrid);
    int flag = m_bSnapToGrid ? 1 : 0;
    dx.check(IdSnapToGrid, flag);
    m_bSnapToGrid = flag != 0;
    flag = m_bConfirmDelete ? 1 : 0;
    dx.check(IdConfirmDelete, flag);
    m_bConfirmDelete = flag != 0;
    flag = m_bSetWindowPosition ? 1 : 0;
    dx.check(IdSetWindowPosition, flag);
    m_bSetWindowPosition = flag != 0;
    // The increments as number texts; the lists show them without trailing zeros.
    for (auto [id, value] : {std::pair{int(IdMdInc), &m_ntMdInc}, std::pair{int(IdTvdInc), &m_ntTvdInc}}) {
        if (dx.loading()) {
            // Brought to the list's spelling before the search: 0.5 becomes "0.50" and then "0.5",
            // and 1 becomes "1.00" and then "1".
            CNumberText shown(value->GetValue(0), 2, 0.0);
            shown.TrimZeros();
            setCurSel(id, findStringExact(id, -1, shown.GetText()));
        } else {
            bool ok = false;
            const double v = itemText(id).toDouble(&ok);
            // An empty selection does not convert, and the last increment stays.
            if (ok)
                value->SetValue(v);
        }
    }
}

bool CDetRockTypeBuilderDlg::onCommand(int id, kv::Notify code) {
    using kv::Notify;
    // A new increment is read at once, because the redraw takes the grid's steps from the members.
    if (code == Notify::SelChange && (id == IdMdInc || id == IdTvdInc)) {
        readFields();
        if (m_pDoc)
            logview::docx::RedrawAllViews(m_pDoc);
        return true;
    }
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdSave: OnSave(); return true;
    case IdDel: OnDelete(); return true;
    case IdToolbox: ToggleToolbox(); return true;
    case IdSelection: OnSelection(); return true;
    case IdAcc: OpenAccessoryBuilder(); return true;
    case IdScale: OnScale(); return true;
    case IdShowGrid:
        m_nShowGrid = checkState(IdShowGrid);
        if (m_pDoc)
            logview::docx::RedrawAllViews(m_pDoc);
        return true;
    // No redraw is needed: snapping affects the next gesture, not what is on the pane.
    case IdSnapToGrid: m_bSnapToGrid = checkState(IdSnapToGrid) != 0; return true;
    case IdConfirmDelete: m_bConfirmDelete = checkState(IdConfirmDelete) != 0; return true;
    case IdSetWindowPosition: return true;
    case IdFake: OnFake(); return true;
    case kv::IdOk: return true; // Enter: the hidden default button, no behaviour
    default: return Dialog::onCommand(id, code);
    }
}

// Exit keeps the increments for the next opening. The object is removed with deleteLater() because
// this runs inside one of its own handlers.
void CDetRockTypeBuilderDlg::onCancel() {
    SaveIncrements();
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    CloseToolbox();
    destroyWindow();
    deleteLater();
}

// The view is detached while this dialog still holds the document's slot, as ToolView() finds the
// view through that slot. A slot that another tool has taken over is left untouched.
void CDetRockTypeBuilderDlg::onDestroy() {
    if (m_pDoc && m_pDoc->m_pModelessDialog == this) {
        if (auto* view = ToolView(); view && view->m_pBuilder == this)
            view->m_pBuilder = nullptr;
        if (m_pDoc->m_modelessKind == kKind) {
            m_pDoc->m_pModelessDialog = nullptr;
            m_pDoc->m_modelessKind = 0;
            m_pDoc->m_pModelessOwnerView = nullptr;
        }
    }
    CloseToolbox();
    Dialog::onDestroy();
}

// Gives null once the slot belongs to another dialog, and also when the owner is a different kind
// of layer. Callers must test the result.
CDetLithologyView* CDetRockTypeBuilderDlg::ToolView() const {
    if (!m_pDoc || m_pDoc->m_pModelessDialog != this)
        return nullptr;
    return dynamic_cast<CDetLithologyView*>(m_pDoc->m_pModelessOwnerView);
}

void CDetRockTypeBuilderDlg::repaintPane() {
    if (CDetLithologyView* view = ToolView(); view && view->m_pPane)
        view->m_pPane->update();
}

// Repaints just the depth range that the last commit changed, across the whole pane. Pixels 200
// and 240 become the band 197 to 243, 47 pixels high; the 3 extra pixels cover edges drawn beside
// the exact depth.
void CDetRockTypeBuilderDlg::repaintChangedBand() {
    CDetLithologyView* view = ToolView();
    if (!view || !view->m_pPane || !m_pBedBuffer)
        return;
    CPaneView* pane = view->m_pPane;
    int a = logview::docx::DepthToPixel(m_pDoc, m_pBedBuffer->m_dChangedTop, nullptr);
    int b = logview::docx::DepthToPixel(m_pDoc, m_pBedBuffer->m_dChangedBase, nullptr);
    // The pixels may come in either order, and a rectangle needs the smaller one first.
    if (a > b)
        std::swap(a, b);
    a = std::max(0, a - 3);
    b = std::max(0, b + 3);
    if (view->IsVertical())
        pane->update(QRect(0, a, pane->width(), b - a + 1));
    else
        pane->update(QRect(a, 0, b - a + 1, pane->height()));
}

void CDetRockTypeBuilderDlg::ToggleToolbox() {
    if (m_pToolbox) {
        CloseToolbox();
        return;
    }
    // The Toolbox is made a child of this window; the new child is the one to keep.
    const QList<QWidget*> before = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    DialogArgs args;
    args.key = QStringLiteral("detrock");
    args.context = m_pDoc;
    args.parent = this;
    // The callback holds this dialog's pointer, which is sound because the Toolbox is its child
    // and is closed with it.
    args.in = std::function<void(const QString&)>([this](const QString& e) { SelectRockType(e); });
    if (OpenRegisteredDialog(dialogs::kToolbox, args) != IdOk)
        return;
    // Controls are children too; only a child that is a window of its own can be the Toolbox.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow() && !before.contains(w))
            m_pToolbox = w;
}

void CDetRockTypeBuilderDlg::CloseToolbox() {
    if (QWidget* box = m_pToolbox.data()) {
        // Cleared before the delete, so code that runs during the deletion finds no Toolbox.
        m_pToolbox = nullptr;
        delete box;
    }
}

bool CDetRockTypeBuilderDlg::OnScale() {
    if (!m_pBedBuffer)
        return false;
    const bool vertical = !m_pDoc || logview::docx::IsVertical(m_pDoc);
    // The flag is set before the redraw, because the layer's DrawLayer looks at it to decide
    // whether to read the intervals again.
    m_bScaleChanged = kv::fills::RunDetLithScaleDialog(this, vertical, m_pBedBuffer->GetDatabase(), m_strUwi,
                                                       m_strGroupId);
    if (m_bScaleChanged && m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    return m_bScaleChanged;
}

void CDetRockTypeBuilderDlg::LoadIncrements() {
    const QString section = QStringLiteral("Det Lith Inc Settings");
    m_ntMdInc.SetValue(incrementAt(kMdIncrements, profile().readString(section, QStringLiteral("MD INC"), QStringLiteral("3")).toInt()));
    m_ntTvdInc.SetValue(incrementAt(kTvdIncrements, profile().readString(section, QStringLiteral("TVD INC"), QStringLiteral("3")).toInt()));
    writeFields();
}

void CDetRockTypeBuilderDlg::SaveIncrements() const {
    const QString section = QStringLiteral("Det Lith Inc Settings");
    profile().writeString(section, QStringLiteral("MD INC"), QString::number(indexOf(kMdIncrements, m_ntMdInc.GetValue(1))));
    profile().writeString(section, QStringLiteral("TVD INC"), QString::number(indexOf(kTvdIncrements, m_ntTvdInc.GetValue(1))));
}

QString CDetRockTypeBuilderDlg::Caption() const {
    QString c = QStringLiteral("Detailed Rock Type Builder");
    if (m_pBedBuffer)
        c += QStringLiteral(" [") + m_pBedBuffer->m_strGroupId + QLatin1Char(']');
    return c;
}

// The flag must be tested as well, since ResetBed leaves the old corners in the arrays.
bool CDetRockTypeBuilderDlg::IsPointInCurrentBed(double depth, double value) const {
    return m_bBedSelected && kv::fills::PointInBed(depth, value, m_dMd, m_dTvd);
}

// Corners are numbered 1 to 4 and stored from 0; a number outside 2 to 4 goes to the first corner.
bool CDetRockTypeBuilderDlg::SetCorner(double md, double tvd, int corner) {
    const int i = corner >= 2 && corner <= 4 ? corner - 1 : 0;
    m_dMd[i] = md;
    m_dTvd[i] = tvd;
    return true;
}

// Puts the corners in order of depth, each TVD moving with its MD. MDs 1000, 1001, 1005, 1004
// become 1000, 1001, 1004, 1005; equal depths keep their order. Three passes are enough for four
// corners. Afterwards the first MD is the bed's top and the last its base.
void CDetRockTypeBuilderDlg::SortCorners() {
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 3; ++i)
            if (m_dMd[i] > m_dMd[i + 1]) {
                std::swap(m_dMd[i], m_dMd[i + 1]);
                std::swap(m_dTvd[i], m_dTvd[i + 1]);
            }
}

// Ends the selection but keeps the corners and the chosen rock. BedGesture sets corners before
// calling this, FinishBed saves them after it, and the next bed gets the same rock without a new
// choice.
void CDetRockTypeBuilderDlg::ResetBed() {
    m_nStrokes = 0;
    m_bBedSelected = false;
    m_selectedBed.reset();
    m_strPosition = QStringLiteral("None");
    m_nStackingSeq = 0;
    m_strBedRock.clear();
    m_strShownRock.clear();
    // The controls are changed along with the members, as the readFields() of a following OnSave
    // would otherwise bring the old values back.
    if (isStarted() && !isEnded()) {
        setItemText(IdPosition, m_strPosition);
        setCurSel(IdStackingSeq, 0);
    }
}

namespace {
void cornersOf(const CDetLithologyData& r, double md[4], double tvd[4]) {
    const CNumberText* m[4] = {&r.m_strMd1, &r.m_strMd2, &r.m_strMd3, &r.m_strMd4};
    const CNumberText* t[4] = {&r.m_strTvd1, &r.m_strTvd2, &r.m_strTvd3, &r.m_strTvd4};
    for (int i = 0; i < 4; ++i) {
        md[i] = m[i]->GetValue(0);
        tvd[i] = t[i]->GetValue(0);
    }
}
void setCorners(CDetLithologyData& r, const double md[4], const double tvd[4]) {
    CNumberText* m[4] = {&r.m_strMd1, &r.m_strMd2, &r.m_strMd3, &r.m_strMd4};
    CNumberText* t[4] = {&r.m_strTvd1, &r.m_strTvd2, &r.m_strTvd3, &r.m_strTvd4};
    for (int i = 0; i < 4; ++i) {
        m[i]->SetValue(md[i]);
        t[i]->SetValue(tvd[i]);
    }
}
// Compares corner by corner in stored order, with the tolerance of DoubleEqual. These eight
// numbers serve as the bed's identity, as several beds may start at one depth.
bool sameCorners(const CDetLithologyData& a, const CDetLithologyData& b) {
    double am[4], at[4], bm[4], bt[4];
    cornersOf(a, am, at);
    cornersOf(b, bm, bt);
    return std::equal(am, am + 4, bm, DoubleEqual) && std::equal(at, at + 4, bt, DoubleEqual);
}
} // namespace

// Searches anew on every call, so the answer holds after the buffer was read again. A bed that was
// moved or deleted in the meantime gives -1.
int CDetRockTypeBuilderDlg::SelectedIndex() const {
    if (!m_bBedSelected || !m_selectedBed || !m_pBedBuffer)
        return -1;
    for (int i = 0; i < m_pBedBuffer->GetCount(); ++i)
        if (const CDetLithologyData* row = m_pBedBuffer->RowAt(i); row && sameCorners(*row, *m_selectedBed))
            return i;
    return -1;
}

// The row belongs to the buffer; copy it before anything that may reload the buffer, as
// ConfirmBedAsRead can.
CDetLithologyData* CDetRockTypeBuilderDlg::GetCurrentBed() const {
    const int i = SelectedIndex();
    return i >= 0 ? m_pBedBuffer->RowAt(i) : nullptr;
}

// Selects a bed under the point, and on repeated clicks steps through beds that overlap there. If
// beds 4, 6 and 9 cover the point, the first click takes 4, the next 6, then 9, then 4 again. A
// miss clears the selection and returns -1.
int CDetRockTypeBuilderDlg::SelectBedAt(CDetLithologyBuffer* buffer, double depth, double value) {
    if (!buffer)
        return -1;
    const int r = buffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (r < 0) {
        ResetBed();
        return -1;
    }
    // Limits the search to 30 rows before the last one that starts at or above the depth: with r =
    // 50 it begins at 20.
    const int start = std::max(0, r - 30);
    int found = -1;
    auto md1 = [&](int i) { return buffer->RowAt(i)->m_strMd1.GetValue(0); };
    // Must come before ResetBed, which clears the selection this test depends on. It finds the row
    // of the current bed, so that the search can go on behind it.
    if (IsPointInCurrentBed(depth, value)) {
        for (int i = start; i < buffer->GetCount() && md1(i) <= depth; ++i) {
            double md[4], tvd[4];
            cornersOf(*buffer->RowAt(i), md, tvd);
            bool same = true;
            for (int k = 0; k < 4; ++k)
                same = same && DoubleEqual(md[k], m_dMd[k]) && DoubleEqual(tvd[k], m_dTvd[k]);
            if (same) {
                found = i;
                break;
            }
        }
    }
    ResetBed();
    int hit = -1, last = -1;
    // Starts after the current bed, or at the first candidate when none is current. Rows are taken
    // to be ordered by their first depth, so the loop ends at the first bed starting below the
    // point.
    for (int i = found >= 0 ? found + 1 : start; i < buffer->GetCount() && md1(i) <= depth; ++i) {
        last = i;
        double md[4], tvd[4];
        cornersOf(*buffer->RowAt(i), md, tvd);
        if (kv::fills::PointInBed(depth, value, md, tvd)) {
            hit = i;
            break;
        }
    }
    // Nothing further down was hit, so the search wraps round to the first candidate. The range
    // includes the current bed, which is chosen again when it is alone under the point.
    if (hit < 0 && (last >= 0 || found >= 0)) {
        const int end = last >= 0 ? last : found;
        for (int i = start; i <= end && i < buffer->GetCount(); ++i) {
            double md[4], tvd[4];
            cornersOf(*buffer->RowAt(i), md, tvd);
            if (kv::fills::PointInBed(depth, value, md, tvd)) {
                hit = i;
                break;
            }
        }
    }
    if (hit < 0)
        return -1;
    const CDetLithologyData* row = buffer->RowAt(hit);
    m_bBedSelected = true;
    // A private copy, since the buffer's row may not survive a reload. ConfirmBedAsRead later
    // compares the database with it.
    m_selectedBed.reset((new CDetLithologyData())->CopyFrom(*row));
    cornersOf(*row, m_dMd, m_dTvd);
    m_nStackingSeq = int(row->m_strSeqNo.GetValue(0));
    QString rock;
    JoinRockDescription(rock, row->m_strMajorRockType, row->m_strRockModifier, row->m_strColor);
    ShowBedRock(rock);
    m_strPosition = row->m_strMd1.GetText() + QLatin1Char(' ') + row->m_strTvd1.GetText();
    writeFields();
    return hit;
}

// Without a selection OnSave adds a new row, so the corners just drawn cannot overwrite the bed
// that was selected before.
bool CDetRockTypeBuilderDlg::FinishBed() {
    ResetBed();
    return OnSave();
}

// Keeps what follows the first colon, so "rock:sh m gy" gives "sh m gy"; a text without a colon is
// taken whole. The stored rock is not touched, so a selected bed sees this as a change.
void CDetRockTypeBuilderDlg::SelectRockType(const QString& favourite) {
    const int colon = favourite.indexOf(QLatin1Char(':'));
    m_strRockType = (colon < 0 ? favourite : favourite.mid(colon + 1)).trimmed();
    writeFields();
}

// Adds a new bed when none is selected, otherwise updates the selected one. The corners come from
// the arrays, not from controls. Each commit gets a row made with new: it is deleted here when the
// commit fails and left to the buffer when it succeeds.
bool CDetRockTypeBuilderDlg::OnSave() {
    if (!m_pBedBuffer || !readFields()) {
        repaintPane();
        return false;
    }
    // Four equal depths or four equal values enclose no area.
    auto allEqual = [](const double v[4]) {
        return DoubleEqual(v[0], v[1]) && DoubleEqual(v[1], v[2]) && DoubleEqual(v[2], v[3]);
    };
    if (allEqual(m_dMd) || allEqual(m_dTvd)) {
        TaskModalMessageBox(nullptr, QStringLiteral("Area defined cannot be a line."), QStringLiteral("System Message"),
                            mb::Ok | mb::IconError);
        repaintPane();
        return false;
    }
    QString text = m_strRockType;
    const int bracket = text.indexOf(QLatin1Char('['));
    // List texts may carry an addition in square brackets, which is not part of the rock
    // description and is cut off before the split.
    if (bracket >= 0)
        text = text.left(bracket).trimmed();
    SplitRockDescription(text, m_strRockCode, m_strModifier, m_strColor);
    QString error;
    if (!m_bBedSelected) {
        // Sorting comes first, because the size check takes the last MD minus the first as the
        // bed's height.
        SortCorners();
        const bool metric = !m_pDoc || logview::docx::IsMetric(m_pDoc);
        // A bed of exactly 1000 m or 3000 ft still passes. Without a document metric units are
        // assumed.
        if (m_dMd[3] - m_dMd[0] > (metric ? 1000.0 : 3000.0)) {
            TaskModalMessageBox(nullptr,
                                QStringLiteral("Bed defined cannot be larger than ") +
                                    (metric ? QStringLiteral("1000m.") : QStringLiteral("3000ft.")),
                                QStringLiteral("System Message"), mb::Ok | mb::IconError);
            repaintPane();
            return false;
        }
        auto* row = new CDetLithologyData();
        setCorners(*row, m_dMd, m_dTvd);
        row->m_strMajorRockType = m_strRockCode;
        row->m_strRockModifier = m_strModifier;
        row->m_strColor = m_strColor;
        row->m_strSeqNo.SetValue(0);
        // The status letters tell the kind of change: 'a' for a new row, 'u' for an update, 'd'
        // for a deletion.
        row->m_cStatus = 'a';
        m_strPosition = row->m_strMd1.GetText() + QLatin1Char(' ') + row->m_strTvd1.GetText();
        // Copied before the commit, because the row is no longer this method's to use once the
        // buffer has accepted it.
        std::unique_ptr<CDetLithologyData> saved((new CDetLithologyData())->CopyFrom(*row));
        if (!m_pBedBuffer->CommitChange(nullptr, row, &error, QStringLiteral("Save Detailed Lithology"))) {
            delete row;
            TaskModalMessageBox(nullptr, error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
            repaintPane();
            return false;
        }
        // The new bed is the current one at once: Save and Del act on it.
        m_bBedSelected = true;
        m_selectedBed = std::move(saved);
        writeFields();
        repaintChangedBand();
        return true;
    }
    SortCorners();
    if (!m_selectedBed)
        return false;
    // The bed as the buffer holds it now, else as it was read: a bed another
    // user moved or deleted is then not found where it is written, and said so.
    const CDetLithologyData* current = GetCurrentBed();
    // A copy by value, since ConfirmBedAsRead may reload the buffer and leave the current pointer
    // invalid.
    CDetLithologyData old;
    old.CopyFrom(current ? *current : *m_selectedBed);
    // Checked against the bed as this builder read it: the log may have read
    // a colleague's change since, which the fields do not show.
    if (!ConfirmBedAsRead(false, old))
        return false;
    setCorners(old, m_dMd, m_dTvd);
    old.m_cStatus = 'u';
    // Starts from the old row, so columns that this dialog does not show keep their contents.
    auto* row = (new CDetLithologyData())->CopyFrom(old);
    // The bed keeps its rock as stored unless another was chosen.
    if (!RockKept()) {
        row->m_strMajorRockType = m_strRockCode;
        row->m_strRockModifier = m_strModifier;
        row->m_strColor = m_strColor;
    }
    row->m_strSeqNo.SetValue(m_nStackingSeq);
    row->m_cStatus = 'u';
    std::unique_ptr<CDetLithologyData> saved((new CDetLithologyData())->CopyFrom(*row));
    if (!m_pBedBuffer->CommitChange(&old, row, &error, QStringLiteral("Save Detailed Lithology"))) {
        delete row;
        TaskModalMessageBox(nullptr, error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        repaintPane();
        return false;
    }
    // The row just written becomes the one counted as read. Otherwise the next save would compare
    // the database with the older state and report the user's own change as another user's.
    m_selectedBed = std::move(saved);
    if (!RockKept()) {
        // The rock chosen is the bed's now, as the list shows it.
        JoinRockDescription(m_strBedRock, m_strRockCode, m_strModifier, m_strColor);
        m_strShownRock = m_strRockType;
    }
    repaintChangedBand();
    return true;
}

// Compares the database's present row with the bed as this dialog read it. True means go on, also
// when nothing can be compared; false means the user keeps the stored state and the caller must
// stop. On Yes the caller's old row takes the stored rock and sequence, so the commit starts from
// what is there now.
bool CDetRockTypeBuilderDlg::ConfirmBedAsRead(bool deleting, CDetLithologyData& theirs) {
    CDynaDatabase* db = m_pBedBuffer ? m_pBedBuffer->GetDatabase() : nullptr;
    if (!m_selectedBed || !db)
        return true;
    const CDetLithologyData& read = *m_selectedBed;
    // The values must follow the order of the placeholders in the query: well, group, then MD and
    // TVD of each corner in turn.
    QVariantList key{m_pBedBuffer->m_strUWI, m_pBedBuffer->m_strGroupId};
    for (const CNumberText* n : {&read.m_strMd1, &read.m_strTvd1, &read.m_strMd2, &read.m_strTvd2, &read.m_strMd3,
                                 &read.m_strTvd3, &read.m_strMd4, &read.m_strTvd4})
        key << std::round(n->GetValue(0.0) * 100) / 100;
    std::vector<QStringList> rows;
    try {
        rows = db->selectTexts(
            QStringLiteral("SELECT MAJOR_ROCK_TYPE, ROCK_MODIFIER, COLOR, SEQ_NO FROM KV_DET_LITHOLOGY WHERE UWI = ? "
                           "AND GROUP_ID = ? AND MD_1 = ? AND TVD_1 = ? AND MD_2 = ? AND TVD_2 = ? AND MD_3 = ? AND "
                           "TVD_3 = ? AND MD_4 = ? AND TVD_4 = ?"),
            key);
    } catch (const kv::DbError&) {
        return true; // the write meets the same error and reports it
    }
    if (rows.empty())
        return true; // gone: the write finds no row and says so
    const QStringList& now = rows.front();
    // Blanks around the parts are removed on both sides of the comparison, so padding alone does
    // not count as a change.
    const auto rock = [](const QString& code, const QString& modifier, const QString& colour) {
        QString text;
        JoinRockDescription(text, code.trimmed(), modifier.trimmed(), colour.trimmed());
        return text;
    };
    const QString storedRock = rock(now.value(0), now.value(1), now.value(2));
    const double storedSeq = now.value(3).toDouble();
    if (storedRock == rock(read.m_strMajorRockType, read.m_strRockModifier, read.m_strColor) &&
        DoubleEqual(storedSeq, read.m_strSeqNo.GetValue(0.0)))
        return true;
    // The corners need not be in order of depth, so the range named in the question is taken over
    // all four.
    const double top = std::min({read.m_strMd1.GetValue(0.0), read.m_strMd2.GetValue(0.0), read.m_strMd3.GetValue(0.0),
                                 read.m_strMd4.GetValue(0.0)});
    const double base = std::max({read.m_strMd1.GetValue(0.0), read.m_strMd2.GetValue(0.0),
                                  read.m_strMd3.GetValue(0.0), read.m_strMd4.GetValue(0.0)});
    const QString question =
        QStringLiteral("Another user has changed the bed %1 – %2 since you read it.\n\n"
                       "Stored now:\t%3, sequence %4\nYour change:\t%5\n\n"
                       "Yes writes your change over theirs. No keeps theirs and reads the beds again.")
            .arg(FormatFixed(top, 2), FormatFixed(base, 2), storedRock, QString::number(storedSeq))
            .arg(deleting ? QStringLiteral("delete the bed")
                          : QStringLiteral("%1, sequence %2")
                                // An unchanged rock stays as stored now: Yes writes only the sequence.
                                .arg(RockKept() ? storedRock : rock(m_strRockCode, m_strModifier, m_strColor))
                                .arg(m_nStackingSeq));
    // No is the default button, so a hasty Enter does not overwrite the other user's change.
    if (TaskModalMessageBox(this, question, QStringLiteral("System Verification"),
                            mb::YesNo | mb::IconQuestion | mb::DefButton2) == IdYes) {
        // OnSave builds its new row from this one, so a rock the user did not change is written
        // back as it is stored now.
        theirs.m_strMajorRockType = now.value(0);
        theirs.m_strRockModifier = now.value(1);
        theirs.m_strColor = now.value(2);
        theirs.m_strSeqNo.SetValue(storedSeq);
        return true;
    }
    // No: the beds are read again and the builder shows the bed as stored.
    kv::fills::ForceReload(*m_pBedBuffer);
    // Looked up again after the reload. If the bed no longer exists, the fields keep what they
    // showed.
    if (const CDetLithologyData* current = GetCurrentBed()) {
        m_selectedBed.reset((new CDetLithologyData())->CopyFrom(*current));
        m_nStackingSeq = int(current->m_strSeqNo.GetValue(0));
        QString rock;
        JoinRockDescription(rock, current->m_strMajorRockType, current->m_strRockModifier, current->m_strColor);
        ShowBedRock(rock);
    }
    writeFields();
    repaintPane();
    return false;
}

// Deletes the selected bed after up to two questions: the optional confirmation, and the one about
// another user's change. On failure or refusal the selection stays.
bool CDetRockTypeBuilderDlg::OnDelete() {
    if (!readFields() || !m_bBedSelected)
        return false;
    if (m_bConfirmDelete &&
        TaskModalMessageBox(nullptr, QStringLiteral("Do you really want to DELETE %1?").arg(m_strRockType),
                            QStringLiteral("Confirmation"), mb::YesNo | mb::IconQuestion | mb::DefButton2) != IdYes)
        return false;
    if (!m_selectedBed)
        return false;
    const CDetLithologyData* current = GetCurrentBed();
    CDetLithologyData old;
    old.CopyFrom(current ? *current : *m_selectedBed);
    if (!ConfirmBedAsRead(true, old))
        return false;
    setCorners(old, m_dMd, m_dTvd);
    old.m_cStatus = 'd';
    QString error;
    // A null new row tells the buffer that the old one goes.
    if (!m_pBedBuffer->CommitChange(&old, nullptr, &error, QStringLiteral("Delete Detailed Lithology"))) {
        TaskModalMessageBox(nullptr, error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    // The band to repaint comes from the buffer, not from the selection, so the reset may come
    // first.
    ResetBed();
    repaintChangedBand();
    return true;
}

// If the point lies in the current bed, that bed is the one deleted; calling SelectBedAt would
// step on to the next bed underneath. True means that a bed was found, not that it is gone, since
// the user may still decline.
bool CDetRockTypeBuilderDlg::DeleteBedAt(double depth, double value) {
    if (!IsPointInCurrentBed(depth, value)) {
        ResetBed();
        if (SelectBedAt(m_pBedBuffer, depth, value) < 0)
            return false;
    }
    OnDelete();
    return true;
}

// Picks a bed from the table of the group's rows, without a click on the pane, and leaves the same
// state as SelectBedAt. The row is built from the record set, not from the buffer, so
// GetCurrentBed may find no match for it.
bool CDetRockTypeBuilderDlg::OnSelection() {
    if (!m_pBedBuffer)
        return false;
    CRecDetLithologyBox box;
    box.m_set.setConnection(m_pBedBuffer->GetDatabase());
    box.m_strUWI = m_pBedBuffer->m_strUWI;
    box.m_strGroupID = m_pBedBuffer->m_strGroupId;
    if (RunLookupTable(box, this, QStringLiteral("Detailed Lithology List")) != IdOk)
        return false;
    const CDetLithologySet& r = box.m_set;
    QString rock;
    JoinRockDescription(rock, r.m_MAJOR_ROCK_TYPE, r.m_ROCK_MODIFIER, r.m_COLOR);
    const CNumberText* md[4] = {&r.m_MD_1, &r.m_MD_2, &r.m_MD_3, &r.m_MD_4};
    const CNumberText* tvd[4] = {&r.m_TVD_1, &r.m_TVD_2, &r.m_TVD_3, &r.m_TVD_4};
    for (int i = 0; i < 4; ++i)
        SetCorner(md[i]->GetValue(0), tvd[i]->GetValue(0), i + 1);
    m_nStackingSeq = int(r.m_SEQ_NO.GetValue(0));
    m_strPosition = CNumberText(m_dMd[0], 2).GetText() + QLatin1Char(' ') + CNumberText(m_dTvd[0], 2).GetText();
    // Set before writeFields, since doDataExchange shows a rock as stored only for a selected bed.
    m_bBedSelected = true;
    ShowBedRock(rock);
    writeFields();
    // The picked bed, known by its corners (beds may start at one depth).
    m_selectedBed = std::make_unique<CDetLithologyData>();
    setCorners(*m_selectedBed, m_dMd, m_dTvd);
    m_selectedBed->m_strMajorRockType = r.m_MAJOR_ROCK_TYPE;
    m_selectedBed->m_strRockModifier = r.m_ROCK_MODIFIER;
    m_selectedBed->m_strColor = r.m_COLOR;
    // ConfirmBedAsRead compares rock and sequence with this copy, so both must be filled in beside
    // the corners.
    m_selectedBed->m_strSeqNo.SetValue(m_nStackingSeq);
    m_bBedSelected = true;
    return true;
}

// Replaces this dialog by the accessory builder for the same well and group. Everything the new
// tool needs is gathered first, while ToolView() still answers; after that the slot is given up,
// this window is destroyed and the other one opened.
void CDetRockTypeBuilderDlg::OpenAccessoryBuilder() {
    DialogArgs args;
    args.parent = parentWidget();
    args.context = m_pDoc;
    args.uwi = m_strUwi;
    args.key = m_strGroupId;
    kv::DetailedAccessoryArgs det;
    det.uwi = m_strUwi;
    det.groupId = m_strGroupId;
    det.lithology = m_pBedBuffer;
    det.accessories = m_pAccessoryBuffer;
    det.state = m_nShowGrid;
    det.value1 = m_ntMdInc.GetValue(0);
    det.value2 = m_ntTvdInc.GetValue(0);
    CDetLithologyView* view = ToolView();
    if (view) {
        // The conversions work through the view, so they follow its scroll position and scale at
        // the time they are called.
        det.mdToPixel = [view](double md) { return view->DepthToPixel(view->ToDisplayDepth(md, 0)); };
        det.tvdToPixel = [view](double md, double tvd) {
            const int across = view->ScaleValueToPixel(md, tvd);
            return view->IsVertical() ? view->m_rcLayer.left + across : view->m_rcLayer.top + across;
        };
    }
    args.in = det;
    // Without a maker the registry says so and this builder stays.
    if (!IsDialogRegistered(dialogs::kRockAccessoryBuilder) || !m_pDoc) {
        OpenRegisteredDialog(dialogs::kRockAccessoryBuilder, args);
        return;
    }
    // Kept in a local variable, so the steps after deleteLater() do not depend on this dialog.
    CKelvaneDoc* doc = m_pDoc;
    // The sheet beside it is asked first, while this builder still holds the
    // slot: kept, it leaves this builder open.
    if (doc->m_pModelessDialog == this && !doc->MakeWayForTool(this))
        return;
    // Must be cleared for the layer's clicks to reach the new tool, as the view asks for an
    // accessory tool only when it has no builder.
    if (view && view->m_pBuilder == this)
        view->m_pBuilder = nullptr;
    // The accessory builder takes the document's slot before this one goes;
    // the increments are not written.
    if (doc->m_pModelessDialog == this) {
        doc->m_pModelessDialog = nullptr;
        doc->m_modelessKind = 0;
    }
    // With the slot already empty, onDestroy leaves the document's tool fields alone.
    destroyWindow();
    deleteLater();
    OpenRegisteredDialog(dialogs::kRockAccessoryBuilder, args);
    // The accessory builder acts for this builder's layer (its "Rock Type" comes back to it).
    if (doc->m_modelessKind == 4)
        doc->m_pModelessOwnerView = view;
}

namespace kv::fills {

// Creates the dialog as the document's tool and attaches it to the view. Returns null without a
// document, or when the tool already open does not make way. The buffers are borrowed and must
// outlive the dialog.
CDetRockTypeBuilderDlg* ShowDetRockTypeBuilder(CKelvaneDoc* doc, CDetLithologyView* view, const QString& uwi,
                                               const QString& group, CDetLithologyBuffer* beds,
                                               CDetAccessoryBuffer* accessories) {
    if (!doc)
        return nullptr;
    if (!doc->MakeWayForTool())
        return nullptr;
    auto* b = new CDetRockTypeBuilderDlg(doc->m_pMainFrame ? static_cast<QWidget*>(doc->m_pMainFrame) : MainWindow());
    // The members are set before create(), because onInitDialog needs the group for the caption
    // and the well for the rock list.
    b->m_pDoc = doc;
    b->m_strUwi = uwi;
    b->m_strGroupId = group;
    b->m_pBedBuffer = beds;
    b->m_pAccessoryBuffer = accessories;
    // The document's tool from the start: the Toolbox opened with it serves it.
    doc->SetModelessDialog(b, CDetRockTypeBuilderDlg::kKind, view);
    if (view)
        view->m_pBuilder = b;
    b->create();
    b->show();
    return b;
}

void InstallDetRockTypeBuilder() {
    // context = CKelvaneDoc*, uwi, key = the group, in = DetailedAccessoryArgs
    // (the buffers); the document's tool view is the builder's layer.
    RegisterDialogMaker(dialogs::kDetailedRockTypeBuilder, [](DialogArgs& a) {
        // The context is an untyped pointer, so a caller must pass the document itself and nothing
        // else.
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        if (!doc)
            return int(IdCancel);
        // Read before the new dialog is shown, since SetModelessDialog then sets the owner anew.
        // After OpenAccessoryBuilder this is the layer that the accessory builder acts for, which
        // leads the user back to the same view.
        auto* view = dynamic_cast<CDetLithologyView*>(doc->m_pModelessOwnerView);
        kv::DetailedAccessoryArgs det;
        // The pointer form of any_cast gives null for another type or an empty value instead of
        // throwing, and the defaults then stay.
        if (const auto* given = std::any_cast<kv::DetailedAccessoryArgs>(&a.in))
            det = *given;
        // Each value is looked for in three places in turn: the detailed arguments, the general
        // dialog arguments where they have such a field, and the owner view.
        const QString uwi = !det.uwi.isEmpty() ? det.uwi : !a.uwi.isEmpty() ? a.uwi : view ? view->m_strUwi : QString();
        const QString group = !det.groupId.isEmpty() ? det.groupId : !a.key.isEmpty() ? a.key
                                                                      : view ? view->m_strGroupId : QString();
        CDetLithologyBuffer* beds = det.lithology ? det.lithology : view ? view->m_pBedBuffer : nullptr;
        CDetAccessoryBuffer* accessories = det.accessories ? det.accessories : view ? view->m_pAccessoryBuffer : nullptr;
        // A builder without beds could neither select nor save, so the opening is cancelled.
        if (!beds)
            return int(IdCancel);
        CDetRockTypeBuilderDlg* b = ShowDetRockTypeBuilder(doc, view, uwi, group, beds, accessories);
        return b ? int(IdOk) : int(IdCancel);
    });
}

} // namespace kv::fills
