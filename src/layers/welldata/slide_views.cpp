/*
 * Draws slide and perforation intervals as special cases of the generic category view and lets the
 * user edit slides through a modeless entry. A double click on the slide layer opens the entry and
 * registers it with the document; from then on clicks, drags and the Delete command on the layer
 * are passed to it, found through SlideEntry(). The entry copies its tool face and side into the
 * generic entry's members before it saves or adds an interval. Two small option forms and the
 * registration of layers and dialogs complete the code.
 */
#include "layers/welldata/slide_views.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/field_exchange.h"
#include "common/window_helpers.h"
#include "data/generic_write_back.h"
#include "layers/welldata/slide_rows.h"
#include "logview/depth_view.h"
#include "logview/doc_access.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <cmath>
#include <utility>

using kv::Ctl;
namespace cs = kv::cs;

namespace {
// Marks the document's modeless tool as the slide entry. Opening, looking up and closing the entry
// all compare against it, so it must differ from the kinds of other tools.
constexpr int kSlideKind = 15;
// Compared as a whole, including the three spaces; a row with a fill id that differs in one
// character is not drawn as a perforation.
const QString kPerforationFill = QStringLiteral("P   []");
} // namespace

// ---- slide / rotate layer -----------------------------------------------------------------------

CSlideRotateViewExt::CSlideRotateViewExt(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CGenericCategoryView(pane, doc, row) {
    m_bMenuEnabled = true;
    // Called from the constructor, this runs this class's own RefreshLayer, so old slide rows are
    // converted as soon as the layer exists.
    RefreshLayer();
}

void CSlideRotateViewExt::RefreshLayer() {
    if (!m_pDoc || !Database())
        return;
    const int converted =
        kv::welldata::ConvertOldSlides(*Database(), kv::logview::docx::PrimaryUwi(m_pDoc));
    // The group buffers were filled before the new rows were written, so they are reloaded, but
    // only when something was converted. Both 0 and the -1 of a database error leave them as they
    // are.
    if (converted > 0)
        ReloadGroupBuffers();
}

void CSlideRotateViewExt::DrawFill(kv::DC& dc, CGenericData* row, const kv::Rect* dataRect,
                                   kv::Rect* fillRect) {
    // Rows of the group with another fill are skipped here, before they are noted in m_drawnFills,
    // so that list names only what was passed on for drawing.
    if (!row || !kv::welldata::IsSlideFill(row->m_strFillId))
        return;
    m_drawnFills.push_back(row->m_strFillId);
    CGenericCategoryView::DrawFill(dc, row, dataRect, fillRect);
}

// The document has one slot for a modeless tool, shared by all layers, so a filled slot is not
// enough: the kind must match too.
bool CSlideRotateViewExt::IsEditToolActive() const {
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == kSlideKind;
}

void CSlideRotateViewExt::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false) || !m_pDoc)
        return;
    // An open entry is brought forward instead of creating a second one.
    if (IsEditToolActive()) {
        PresentToolWindow(m_pDoc->m_pModelessDialog);
        return;
    }
    // The slot has to be free before a new entry is built; when the tool now open does not give
    // way, nothing is created.
    if (!m_pDoc->MakeWayForTool())
        return;
    auto* dlg = new CSlideRotateDlgExt(m_pPane ? m_pPane->window() : nullptr);
    dlg->m_pDoc = m_pDoc;
    dlg->m_pView = this;
    dlg->m_strGroupId = QString::fromLatin1(kv::welldata::kSlideGroup);
    dlg->m_strLayerId = m_pLayer->m_ID;
    dlg->m_strLithLogId = m_strLithLogId;
    // The entry gets the view's own buffer pointers, not copies, so both work on the same rows and
    // fill types.
    dlg->m_pGenericBuffer = m_pGenericBuffer;
    dlg->m_pFillTypeBuffer = m_pFillTypeBuffer;
    dlg->m_strUwi = kv::logview::docx::PrimaryUwi(m_pDoc);
    CKelvaneDoc* doc = m_pDoc;
    // Runs when the entry closes. The slot is cleared only if it still holds this entry, so a tool
    // registered since then is not lost. The closure captures the document and the dialog but not
    // the view.
    dlg->onGone = [doc, dlg] {
        if (doc->m_modelessKind == kSlideKind && doc->m_pModelessDialog == dlg) {
            doc->m_pModelessDialog = nullptr;
            doc->m_modelessKind = 0;
            doc->m_pModelessOwnerView = nullptr;
        }
        dlg->deleteLater();
    };
    dlg->create();
    // The entry's onInitDialog ends the dialog when there is no slide fill. It is then deleted at
    // once, before m_pFillDlg or the document has taken its address.
    if (dlg->isEnded()) {
        delete dlg;
        return;
    }
    dlg->show();
    // The generic fill editing of the base works through the open entry.
    m_pFillDlg = dlg;
    m_pDoc->SetModelessDialog(dlg, kSlideKind, this);
}

// Null unless the slide entry is the open tool; the mouse and menu handlers use this as their test
// for edit mode.
CSlideRotateDlgExt* CSlideRotateViewExt::SlideEntry() const {
    return IsEditToolActive() ? dynamic_cast<CSlideRotateDlgExt*>(m_pDoc->m_pModelessDialog.data())
                              : nullptr;
}

namespace {
// Bits of the mouse flags, with the values of MK_SHIFT and MK_CONTROL in the Windows API.
constexpr int kShift = 0x4, kControl = 0x8;
} // namespace

void CSlideRotateViewExt::OnLayerClick(int flags, int x, int y) {
    CSlideRotateDlgExt* entry = SlideEntry();
    if (!entry || (flags & (kShift | kControl)))
        return;
    // Depth runs along y in a vertical log and along x otherwise, so only one of the two pixel
    // coordinates matters.
    entry->SelectSlideAt(kv::logview::docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, 0.01));
}

void CSlideRotateViewExt::OnLayerDragSelect(int flags, int, int) {
    CSlideRotateDlgExt* entry = SlideEntry();
    double top = 0, base = 0;
    // DraggedRange is asked last, so top and base are filled only when an entry is open and Shift
    // is up.
    if (!entry || (flags & kShift) || !DraggedRange(&top, &base))
        return;
    // A drag may run upwards; the ends are put in order so that the length below is not negative.
    if (top > base)
        std::swap(top, base);
    // With Control held the drag gives the loaded slide new ends. It returns even when no slide is
    // loaded, so a Control drag never adds one.
    if (flags & kControl) {
        if (entry->m_bLoaded && entry->ResizeSelected(top, base))
            entry->updateData(false);
        return;
    }
    // Lengths that round to less than 0.01 are ignored: 0.004 gives 0.4, rounded to 0, and adds
    // nothing, while 0.01 gives 1 and adds a slide. This keeps a slight slip of the mouse from
    // creating an interval.
    if (std::round((base - top) * 100) > 0)
        entry->AddSlide(top, base);
}

// Delete is offered only while the entry is open, the same condition OnCommand tests before it
// handles 211.
void CSlideRotateViewExt::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (SlideEntry())
        menu.push_back({211, QStringLiteral("Delete")});
}

bool CSlideRotateViewExt::OnCommand(int id, long long extra) {
    if (CSlideRotateDlgExt* entry = SlideEntry(); entry && id == 211) {
        // The depth comes from the point kept in m_ptMenu, not from the entry's selection, so the
        // slide deleted need not be the one loaded in the entry.
        const QPoint p = m_ptMenu;
        entry->DeleteFillAt(
            kv::logview::docx::PixelToDepth(m_pDoc, IsVertical() ? p.y() : p.x(), 0.01));
        kv::logview::docx::RedrawAllViews(m_pDoc);
        return true;
    }
    return CGenericCategoryView::OnCommand(id, extra);
}

bool CSlideRotateViewExt::ShowLayerHelp() {
    return m_pPane &&
           m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#o"));
}

// ---- perforations
// -----------------------------------------------------------------------------------

CPerforatedIntervalView::CPerforatedIntervalView(CPaneView* pane, CKelvaneDoc* doc,
                                                 CLogLayerSet& row)
    : CGenericCategoryView(pane, doc, row) {
    // The in-memory row only: the stored layer keeps what it holds.
    const QString group = QStringLiteral("SYSTEM_PERFORATION");
    // The base constructor has already run with the group stored in the row. If that is another
    // group, the group id and both buffers must be replaced together, or the layer would pair one
    // group's rows with another's fills.
    if (m_pLayer->m_LITHO_FACIES_ID != group) {
        m_pLayer->m_LITHO_FACIES_ID = group;
        m_strGroupId = group;
        m_bSystemGroup = true;
        m_pGenericBuffer = m_pWellCache ? m_pWellCache->GetGenericBuffer(group, 0) : nullptr;
        // A generic buffer can only have come from the cache, so testing it also covers a null
        // m_pWellCache.
        m_pFillTypeBuffer = m_pGenericBuffer ? m_pWellCache->GetFillTypeBuffer(group) : nullptr;
        m_bHasData = m_pFillTypeBuffer != nullptr;
    }
    m_bMenuEnabled = true;
}

// Works out the right limit for the blocks before the base draws, because DrawFill reads
// m_fillRight for each row. It is reset on every paint, since the depth layers of the pane can
// change.
void CPerforatedIntervalView::DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) {
    // In the depth track the blocks stand beside the depth labels, not over them.
    m_fillRight.reset();
    if (m_pPane && IsVertical())
        for (const auto& layer : m_pPane->m_layers)
            if (const auto* depth = dynamic_cast<const CDepthView*>(layer.get()))
                if (const int band = depth->LabelBandWidth(dc)) {
                    // For a layer from 0 to 100 with a label band of 30 and a margin of 4, the
                    // limit is 66. With a band of 95 it would be 1, less than the margin, and no
                    // limit is set. Among several depth layers the smallest limit wins.
                    const int right = m_rcLayer.right - band - LabelMargin(dc);
                    if (right - m_rcLayer.left >= LabelMargin(dc))
                        m_fillRight = m_fillRight ? std::min(*m_fillRight, right) : right;
                }
    CGenericCategoryView::DrawLayer(dc, pane, drawMode);
}

void CPerforatedIntervalView::DrawFill(kv::DC& dc, CGenericData* row, const kv::Rect* dataRect,
                                       kv::Rect* fillRect) {
    if (!row || row->m_strFillId != kPerforationFill)
        return;
    m_drawnFills.push_back(row->m_strFillId);
    // The caller's rectangle itself is narrowed, before the base draws with it; a block that
    // already ends further left keeps its edge.
    if (fillRect && m_fillRight)
        fillRect->right = std::min(fillRect->right, *m_fillRight);
    CGenericCategoryView::DrawFill(dc, row, dataRect, fillRect);
}

// ---- slide entry
// ----------------------------------------------------------------------------------------

namespace {

// Right and Left form one radio group, which starts at Right and ends where Display Text opens the
// next. The order matters: doDataExchange reads the pair as 0 for Right and 1 for Left.
kv::DialogTemplate slideTemplate() {
    using D = CSlideRotateDlgExt;
    std::vector<kv::ControlEntry> c;
    c.push_back({D::IdLabel, Ctl::Static, QStringLiteral("None Selected"), 4, 4, 150, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Top Depth:"), 4, 20, 50, 10});
    c.push_back({D::IdTop, Ctl::Edit, {}, 56, 18, 60, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Base Depth:"), 4, 36, 50, 10});
    c.push_back({D::IdBase, Ctl::Edit, {}, 56, 34, 60, 12});
    c.push_back({-1, Ctl::Static, QString::fromUtf8("Toolface °"), 4, 52, 50, 10});
    c.push_back({D::IdToolFace, Ctl::Edit, {}, 56, 50, 60, 12});
    c.push_back(
        {D::IdRight, Ctl::RadioButton, QStringLiteral("Right"), 120, 50, 40, 10, cs::Group});
    c.push_back({D::IdLeft, Ctl::RadioButton, QStringLiteral("Left"), 160, 50, 40, 10});
    c.push_back({D::IdDisplayText, Ctl::CheckBox, QStringLiteral("Display Text"), 4, 68, 60, 10,
                 cs::Group});
    c.push_back({D::IdDisplayFill, Ctl::CheckBox, QStringLiteral("Display Fill"), 70, 68, 60, 10});
    c.push_back({D::IdFill, Ctl::ComboBox, {}, 4, 84, 100, 60, cs::DropList | cs::Hidden});
    // The generic entry's other controls, kept hidden as the slide entry has no use for them.
    using G = CGenericDataDlg;
    c.push_back({G::IdDisplayLong, Ctl::CheckBox, QStringLiteral("Display Long"), 4, 84, 62, 10, cs::Hidden});
    c.push_back({G::IdOpaqueText, Ctl::CheckBox, QStringLiteral("Opaque Text"), 70, 84, 62, 10, cs::Hidden});
    c.push_back({G::IdVertAlign, Ctl::ListBox, {}, 4, 84, 62, 32, cs::Hidden});
    c.push_back({G::IdHorzAlign, Ctl::ListBox, {}, 70, 84, 62, 32, cs::Hidden});
    c.push_back({G::IdOrientation, Ctl::ListBox, {}, 138, 84, 61, 32, cs::Hidden});
    c.push_back({G::IdAddEditFill, Ctl::PushButton, QStringLiteral("Add / Edit Fill"), 138, 68, 61, 14, cs::Hidden});
    c.push_back({G::IdIntervalEntry, Ctl::CheckBox, QStringLiteral("Dbl Click Interval Entry"), 4, 84, 110, 10,
                 cs::Hidden});
    c.push_back({G::IdSnapToNearest, Ctl::CheckBox, QStringLiteral("Snap to nearest"), 4, 84, 110, 10, cs::Hidden});
    c.push_back({D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 110, 84, 40, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 156, 84, 40, 14});
    return {D::IDD, QStringLiteral("Slide / Rotate Dialog"), 204, 104, std::move(c)};
}

} // namespace

CSlideRotateDlgExt::CSlideRotateDlgExt(QWidget* parent) : CGenericDataDlg(slideTemplate(), parent) {
    m_ntTop = CNumberText();
    m_ntBase = CNumberText();
}

bool CSlideRotateDlgExt::onInitDialog() {
    // Calls kv::Dialog directly and so bypasses the start-up of CGenericDataDlg; the fill list is
    // filled here instead.
    kv::Dialog::onInitDialog();
    setWindowTitle(QStringLiteral("Slide / Rotate"));
    resetContent(IdFill);
    int slide = -1;
    for (int i = 0; m_pFillTypeBuffer && i < m_pFillTypeBuffer->GetCount(); ++i)
        if (const CFillTypeData* t = m_pFillTypeBuffer->RowAt(i)) {
            const QString text = t->m_strLongName.isEmpty() ? t->m_strFillId : t->m_strLongName;
            const int at = addString(IdFill, text);
            setItemData(IdFill, at, t->m_strFillId);
            // The first fill whose shown text starts with "Slide", in any letter case, is taken.
            // The text is the long name, or the fill id when that is empty.
            if (slide < 0 && text.startsWith(QLatin1String("Slide"), Qt::CaseInsensitive))
                slide = at;
        }
    if (slide < 0) {
        kv::ui().messageBox(QStringLiteral("Failed to load Slide Fill"), QStringLiteral("ERROR"),
                            kv::mb::Ok);
        // Without a slide fill there is nothing to save rows with, so the dialog ends itself; the
        // code that opened it checks isEnded() and deletes it.
        endDialog(kv::IdCancel);
        return false;
    }
    setCurSel(IdFill, slide);
    // The list is hidden, so this choice stands for as long as the user works with the entry. The
    // id comes from the item data, as the text may be the long name.
    m_strFillId = itemData(IdFill, slide).toString();
    updateData(false);
    return true;
}

void CSlideRotateDlgExt::doDataExchange(kv::DataExchange& dx) {
    DDX_NumberText(&dx, IdTop, m_ntTop);
    DDX_NumberText(&dx, IdBase, m_ntBase);
    DDX_NumberText(&dx, IdToolFace, m_ntToolFace);
    dx.radio(IdRight, m_nOrientation);
    // The check boxes are exchanged as int, so the flags go through local copies and are written
    // back afterwards; when loading, this gives them the values they had.
    int text = m_bDisplayText ? 1 : 0, fill = m_bDisplayFill ? 1 : 0;
    dx.check(IdDisplayText, text);
    dx.check(IdDisplayFill, fill);
    m_bDisplayText = text == 1;
    m_bDisplayFill = fill == 1;
    // The label is output only and is never read back.
    if (dx.loading())
        setItemText(IdLabel, m_strLabel);
}

// Completes a row with what a slide fixes: the orientation code and the same centred, horizontal
// text settings that ConvertOldSlides writes, so new and converted slides look alike.
void CSlideRotateDlgExt::OnPrepareFillRow(CGenericData& row) {
    row.m_strTextData1 =
        kv::welldata::SlideOrientationCode(m_ntToolFace.GetValue(0), m_nOrientation == 1);
    row.m_strTextVertAlignment = QStringLiteral("center");
    row.m_strTextHorzAlignment = QStringLiteral("center");
    row.m_strTextOrientation = QStringLiteral("h");
    row.m_strDisplayLongForm = QStringLiteral("n");
    row.m_strDisplayTextOpaque = QStringLiteral("n");
}

void CSlideRotateDlgExt::OnLoadFillRow(CGenericData& row) {
    m_ntToolFace = row.m_strNumData1;
    // Any code but "L" selects Right. A slide saved at 180 with Left is stored as "LS" and comes
    // back as Right, which changes nothing as long as the angle stays 180.
    m_nOrientation = row.m_strTextData1 == QLatin1String("L") ? 1 : 0;
}

// The edits are read first; if that fails nothing is saved. Tool face and side are then copied to
// the generic members, so both must be set before Save() runs. The controls are refreshed even
// when saving fails.
bool CSlideRotateDlgExt::SaveSlide() {
    if (!updateData(true))
        return false;
    m_ntNumData = m_ntToolFace;
    m_nSide = m_nOrientation;
    const bool ok = Save();
    updateData(false);
    return ok;
}

// Takes the depths from the caller, while tool face, side and display flags come from the controls
// as they stand, so successive drags reuse the same settings.
bool CSlideRotateDlgExt::AddSlide(double top, double base) {
    if (!updateData(true))
        return false;
    m_ntNumData = m_ntToolFace;
    m_nSide = m_nOrientation;
    const bool ok = AddInterval(top, base);
    updateData(false);
    return ok;
}

bool CSlideRotateDlgExt::SelectSlideAt(double depth) {
    const bool ok = SelectFillAt(depth);
    // The controls are refreshed whether or not a slide was found at the depth.
    updateData(false);
    return ok;
}

bool CSlideRotateDlgExt::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdSave) {
        SaveSlide();
        return true;
    }
    // The generic entry's own reactions to these do not apply here.
    if (code == kv::Notify::Clicked && (id == 5015 || id == IdRight || id == IdLeft))
        return true;
    return kv::Dialog::onCommand(id, code);
}

// Without onGone the dialog closes in the ordinary way. With it, the window is destroyed first and
// onGone then frees the document's slot; it uses deleteLater, so this object outlives the call.
void CSlideRotateDlgExt::onCancel() {
    if (!onGone) {
        kv::Dialog::onCancel();
        return;
    }
    destroyWindow();
    onGone();
}

// ---- option forms
// ----------------------------------------------------------------------------------------

namespace {

// Numeric comes first in the radio group, so m_nFormat is 0 for Numeric and 1 for Verbal. The
// export form below has them the other way round.
kv::DialogTemplate importOptionsTemplate() {
    using D = CSlideImportOptionsDlg;
    std::vector<kv::ControlEntry> c;
    c.push_back({D::IdNumeric, Ctl::RadioButton, QString::fromUtf8("Numeric ( -150°)"), 7, 7, 100,
                 10, cs::Group});
    c.push_back(
        {D::IdVerbal, Ctl::RadioButton, QString::fromUtf8("Verbal (150°   L)"), 7, 20, 100, 10});
    c.push_back(
        {D::IdGroup, Ctl::GroupBox, QStringLiteral("Verbal Field Settings"), 7, 34, 120, 30});
    c.push_back({D::IdMerged, Ctl::CheckBox, QStringLiteral("Fields are merged (150L)"), 14, 46,
                 100, 10, cs::Group});
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 134, 7, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 134, 24, 50, 14});
    return {D::IDD, QStringLiteral("Slide Import Options"), 190, 72, std::move(c)};
}

kv::DialogTemplate exportOptionsTemplate() {
    using D = CSlideRotateExportOptionsDlg;
    std::vector<kv::ControlEntry> c;
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Orientation Options"), 7, 4, 110, 40});
    c.push_back({D::IdVerbal, Ctl::RadioButton, QString::fromUtf8("Verbal (150°L)"), 14, 16, 90, 10,
                 cs::Group});
    c.push_back(
        {D::IdNumeric, Ctl::RadioButton, QString::fromUtf8("Numeric (-150°)"), 14, 28, 90, 10});
    c.push_back(
        {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 124, 7, 50, 14, cs::Default | cs::Group});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 124, 24, 50, 14});
    return {D::IDD, QStringLiteral("Slide Rotate Export Options"), 180, 50, std::move(c)};
}

} // namespace

CSlideImportOptionsDlg::CSlideImportOptionsDlg(QWidget* parent)
    : kv::Dialog(importOptionsTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#kkk"));
}

void CSlideImportOptionsDlg::doDataExchange(kv::DataExchange& dx) {
    dx.radio(IdNumeric, m_nFormat);
    int merged = m_bMerged ? 1 : 0;
    dx.check(IdMerged, merged);
    m_bMerged = merged == 1;
}

bool CSlideImportOptionsDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && (id == IdNumeric || id == IdVerbal)) {
        updateData(true);
        // The merged setting concerns verbal fields only, so its box and frame are enabled with
        // Verbal and disabled with Numeric.
        enableItem(IdGroup, id == IdVerbal);
        enableItem(IdMerged, id == IdVerbal);
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdMerged)
        return true;
    return kv::Dialog::onCommand(id, code);
}

CSlideRotateExportOptionsDlg::CSlideRotateExportOptionsDlg(QWidget* parent)
    : kv::Dialog(exportOptionsTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#z"));
}

void CSlideRotateExportOptionsDlg::doDataExchange(kv::DataExchange& dx) {
    // Here Verbal comes first: m_nOption is 0 for Verbal and 1 for Numeric.
    dx.radio(IdVerbal, m_nOption);
}

bool CSlideRotateExportOptionsDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && (id == IdVerbal || id == IdNumeric)) {
        updateData(true);
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

// Contains a single Exit button and exchanges no data.
CSlideDialogExtended::CSlideDialogExtended(QWidget* parent)
    : kv::Dialog(kv::DialogTemplate{6008,
                                    QStringLiteral("Abandonment Plug"),
                                    200,
                                    60,
                                    {{kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 146,
                                      40, 50, 14}}},
                 parent) {}

// ---- registration
// ---------------------------------------------------------------------------------------

void InstallSlideLayers() {
    using kv::logview::RegisterLayerMaker;
    // The numbers 26 and 82 are the keys under which the layer makers are registered; each call of
    // a maker creates a new view.
    RegisterLayerMaker(26, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CSlideRotateViewExt(pane, doc, row);
    });
    RegisterLayerMaker(82, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CPerforatedIntervalView(pane, doc, row);
    });
    kv::RegisterDialogMaker(kv::dialogs::kSlideImportOptions, [](kv::DialogArgs& a) {
        CSlideImportOptionsDlg dlg(a.parent);
        // The pointer form of any_cast gives null for another type or an empty value, and the form
        // then opens with its defaults. In the pair, first means verbal and second means merged
        // fields.
        if (const auto* in = std::any_cast<std::pair<bool, bool>>(&a.in)) {
            dlg.m_nFormat = in->first ? 1 : 0;
            dlg.m_bMerged = in->second;
        }
        const int r = dlg.doModal();
        if (r == kv::IdOk)
            a.out = std::pair<bool, bool>(dlg.m_nFormat == 1, dlg.m_bMerged);
        return r;
    });
    kv::RegisterDialogMaker(kv::dialogs::kSlideRotateOptions, [](kv::DialogArgs& a) {
        CSlideRotateExportOptionsDlg dlg(a.parent);
        const int r = dlg.doModal();
        // True stands for Numeric here, whereas true in the first half of the import pair stands
        // for Verbal. On Cancel a.out is left untouched.
        if (r == kv::IdOk)
            a.out = dlg.m_nOption == 1;
        return r;
    });
}
