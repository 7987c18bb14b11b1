/*
 * Shows and edits oil stains, which are generic category fills of one reserved group, in a
 * free-standing view and a bed-restricted one. The first moves rows of the old stain table into
 * the generic one whenever it refreshes; the second removes fills without thickness from its beds.
 * Both open their entry dialog through openStainDialog and build the same menu, whose ids come
 * back to stainCommand, which changes the dialog's fields and saves at once. The dialog, the menu
 * and the caption are shared, so a change to one of them reaches both views.
 */
#include "layers/oilshow/oil_stain_views.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/well_read_door.h"
#include "data/category_rows.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "forms/symbol_choice.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/undo_batch.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace kv::oilshow {

// Only the lowest byte of the whole part decides: 334 is 256 + 78 and gives the same fill as 78.
// Any other byte gives black, and so does an empty colour, which the caller reads as 0.
QString StainFillId(double color) {
    const long long whole = (long long)std::trunc(color);
    switch (int(whole & 0xFF)) {
    case 78: return QStringLiteral("DK BRN   []");
    case 151: return QStringLiteral("MD BRN   []");
    case 204: return QStringLiteral("LT BRN   []");
    case 223: return QStringLiteral("BG   []");
    case 230: return QStringLiteral("BN   []");
    default: return QStringLiteral("BLK   []");
    }
}

// Returns how many rows were moved. Each row has its own transaction, so a failure ends the run
// but keeps the rows moved before it, and those left in the old table are tried again at the next
// call. When the table cannot be read, the result is 0 and the error is set.
int ConvertOldStains(CDynaDatabase& db, const QString& uwi, QString* error) {
    std::vector<QStringList> rows;
    try {
        rows = kv::SelectWellTexts(&db, uwi, QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, COLOR FROM KV_OIL_STAINS WHERE UWI = ?"),
                                   {uwi});
    } catch (const kv::DbError& e) {
        if (error)
            *error = e.text();
        return 0;
    }
    // An empty text becomes a null value, so an unknown depth is stored as NULL and not as 0.
    auto num = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t.toDouble()); };
    // In SQL a comparison with NULL is never true, so an empty column has to be matched with IS
    // NULL, which takes no parameter.
    auto term = [](const char* col, const QString& t) {
        return t.isEmpty() ? QStringLiteral(" AND %1 IS NULL").arg(QLatin1String(col))
                           : QStringLiteral(" AND %1 = ?").arg(QLatin1String(col));
    };
    int converted = 0;
    for (const QStringList& r : rows) {
        const QString fill = StainFillId(r[2].toDouble());
        // The key holds a value just for the columns whose term has a question mark, in the same
        // order. For the texts "100", "" and "78" the condition is UWI = ? AND TOP_DEPTH = ? AND
        // BASE_DEPTH IS NULL AND COLOR = ?, with three values.
        QVariantList key{uwi};
        for (int i = 0; i < 3; ++i)
            if (!r[i].isEmpty())
                key << num(r[i]);
        const QString where = QStringLiteral("UWI = ?") + term("TOP_DEPTH", r[0]) + term("BASE_DEPTH", r[1]) +
                              term("COLOR", r[2]);
        // The new row and the old row's deletion stand or fall together: a
        // failure between them cannot convert the row a second time.
        if (auto err = RunInTransaction(db, [&] {
                db.execute(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, "
                                          "BASE_DEPTH, DISPLAY_FILL, DISPLAY_TEXT, DISPLAY_LONGFORM, "
                                          "DISPLAY_TEXT_OPAQUE, TEXT_VERT_ALIGNMENT, TEXT_HORZ_ALIGNMENT, "
                                          "TEXT_ORIENTATION) VALUES (?, ?, ?, ?, ?, 'y', 'y', 'n', 'n', 'center', "
                                          "'center', 'h')"),
                           {uwi, kStainGroup, fill, num(r[0]), num(r[1])});
                db.execute(QStringLiteral("DELETE FROM KV_OIL_STAINS WHERE ") + where, key);
            })) {
            if (error)
                *error = err->text();
            return converted;
        }
        ++converted;
    }
    return converted;
}

// Deletes the group's fills whose top and base are exactly equal, all in one transaction, so a
// failure leaves every one of them in place. The group is compared without regard to case, but the
// row's own spelling goes into the statement. The caller reloads its beds when the result is above
// 0.
int DeleteEmptyBedFills(CDynaDatabase& db, const QString& uwi, const QString& group,
                        const std::vector<CGenericData>& fills) {
    int deleted = 0;
    if (auto err = RunInTransaction(db, [&] {
            for (const CGenericData& f : fills) {
                if (f.m_strGroupId.compare(group, Qt::CaseInsensitive) != 0 ||
                    f.m_strTopDepth.GetValue(0) != f.m_strBaseDepth.GetValue(0))
                    continue;
                deleted += int(db.execute(QStringLiteral("DELETE FROM KV_GENERIC_CATEGORY WHERE UWI = ? AND "
                                                         "GROUP_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ? AND "
                                                         "FILL_ID = ?"),
                                          {uwi, f.m_strGroupId, f.m_strTopDepth.GetValue(0),
                                           f.m_strBaseDepth.GetValue(0), f.m_strFillId}));
            }
        }))
        throw *err;
    // The transaction hands its error back as a value; it is thrown on here, and a caller must be
    // ready to catch it.
    return deleted;
}

// The first letter of the fill's text as a capital, "brown" giving "B"; a fill without a text has
// no caption and Draw stops there.
QString StainCaption(const CFillTypeData& fill) {
    return fill.m_strText1.isEmpty() ? QString() : fill.m_strText1.left(1).toUpper();
}

// These three fills get black letters and the others white ones. The comparison is case-sensitive
// and takes the id as FillIdProper returns it, trimmed.
bool StainCaptionIsBlack(const CFillTypeData& fill) {
    const QString id = kv::fills::FillIdProper(fill.m_strFillId).trimmed();
    return id == QLatin1String("BG") || id == QLatin1String("BN") || id == QLatin1String("LT BRN");
}

} // namespace kv::oilshow

using namespace kv::oilshow;

namespace {
void showDbError(const QString& text) {
    TaskModalMessageBox(nullptr, text, QStringLiteral("Database Error"), mb::Ok | mb::IconError);
}
// A missing buffer and an index outside it both give null, so callers have one thing to test.
const CFillTypeData* fillAt(const CFillTypeBuffer* buf, int i) {
    return buf && i >= 0 && i < buf->GetCount() ? buf->RowAt(i) : nullptr;
}
// An item's id is 230 plus the row's index in the fill buffer, not its place in the menu. A stain
// that is left out therefore does not shift the ids after it, and stainCommand finds the row by
// subtracting 230.
void addStainMenu(CGenericCategoryView& view, COilStainsExtDlg* dlg, std::vector<LayerMenuItem>& menu) {
    LayerMenuItem stains{0, QStringLiteral("Stains"), false, {}};
    for (int i = 0; view.m_pFillTypeBuffer && i < view.m_pFillTypeBuffer->GetCount(); ++i)
        if (const CFillTypeData* f = fillAt(view.m_pFillTypeBuffer, i)) {
            // Each stain shows its fill; one whose sample cannot be made is left out.
            QImage sample;
            if (!view.MakeFillBitmap(i, &sample))
                continue;
            LayerMenuItem item{230 + i, f->m_strLongName.isEmpty() ? f->m_strFillId : f->m_strLongName, false, {}};
            item.picture = std::move(sample);
            stains.children.push_back(std::move(item));
        }
    menu.push_back(stains);
    menu.push_back({0, QStringLiteral("Mix"), false,
                    {{250, QStringLiteral("Water"), false, {}},
                     {251, QStringLiteral("Gas"), false, {}},
                     {252, QStringLiteral("None"), false, {}}}});
    // This id is not handled by stainCommand and goes on to the generic category view.
    menu.push_back({211, QStringLiteral("Delete"), false, {}});
    menu.push_back({212, QStringLiteral("Display Fill"), dlg && dlg->m_bDisplayFill, {}});
    menu.push_back({213, QStringLiteral("Display Text"), dlg && dlg->m_bDisplayText, {}});
}
// The stain commands; false when the command is not one of them.
bool stainCommand(CGenericCategoryView& view, COilStainsExtDlg* dlg, int id) {
    if (!dlg)
        return false;
    if (id >= 250 && id <= 252) {
        // "None" is kept as an empty text, so a row without a mix does not carry the word.
        dlg->SetMixText(id == 250 ? QStringLiteral("Water") : id == 251 ? QStringLiteral("Gas") : QString());
        dlg->Save();
        return true;
    }
    // The ids from 230 up to the first Mix id carry a row index: 232 is row 2. An index without a
    // row changes nothing but still counts as handled, so the base does not see it.
    if (id >= 230 && id < 250) {
        if (const CFillTypeData* f = fillAt(view.m_pFillTypeBuffer, id - 230)) {
            dlg->m_strFillId = f->m_strFillId;
            dlg->Save();
        }
        return true;
    }
    if (id == 212 || id == 213) {
        // The reference makes one piece of code serve both switches; it flips the dialog's own
        // flag, which the save then uses.
        bool& flag = id == 212 ? dlg->m_bDisplayFill : dlg->m_bDisplayText;
        flag = !flag;
        dlg->Save();
        return true;
    }
    return false;
}
// The dialog of a stain layer, made and run as the generic fill entry is.
template <class Dlg>
void openStainDialog(CGenericCategoryView& view, CKelvaneDoc* doc, const QString& layerId, const QString& uwi) {
    // Order matters here: the running tool has to make way and the view's old dialog has to close
    // before a new one is made. The members are set before InitDialog, which searches the fill
    // buffer for its default.
    if (doc && !doc->MakeWayForTool())
        return;
    view.CloseFillDialog();
    auto dlg = std::make_unique<Dlg>(view.m_pPane ? view.m_pPane->window() : nullptr);
    dlg->m_pDoc = doc;
    dlg->m_pView = &view;
    dlg->m_strLayerId = layerId;
    dlg->m_strUwi = uwi;
    dlg->m_strGroupId = kStainGroup;
    dlg->m_strLithLogId = view.m_strLithLogId;
    dlg->m_pFillTypeBuffer = view.m_pFillTypeBuffer;
    // A bed-restricted view keeps its fills in the lithology beds, so its dialog gets no generic
    // buffer and is given the bed buffer below.
    dlg->m_pGenericBuffer = view.m_bBedRestricted ? nullptr : view.m_pGenericBuffer;
    dlg->m_bBedRestricted = view.m_bBedRestricted;
    dlg->m_pSet->m_GROUP_ID = kStainGroup;
    if (view.m_bBedRestricted)
        dlg->SetBedBuffer(view.m_pLithBuffer);
    if (!dlg->InitDialog())
        return; // no "Black" fill: the message was shown
    dlg->create();
    if (dlg->isEnded())
        return; // the fills could not be loaded: the window said so
    const int kind = dlg->DialogKind();
    // Up to this point the unique_ptr owns the dialog and both early returns destroy it. Only a
    // dialog that was really created is handed to the view and registered with the document.
    view.m_pFillDlg = dlg.release();
    if (doc)
        doc->SetModelessDialog(view.m_pFillDlg, kind, &view);
}
// Takes the coordinate of the menu point that runs along the depth axis, y on a vertical log and x
// on a horizontal one.
double menuDepth(CGenericCategoryView& view, CKelvaneDoc* doc) {
    const QPoint p = view.m_ptMenu;
    return docx::PixelToDepth(doc, view.IsVertical() ? p.y() : p.x(), 0.01);
}
} // namespace

// ---- the entry dialogs --------------------------------------------------------------

namespace {
// The ids must be those COilStainsExtDlg declares, because its code finds the controls by them;
// the plain labels and the group box share -1. The controls given the "off" style come last and
// are never shown.
kv::DialogTemplate stainTemplate() {
    using D = COilStainsExtDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    std::vector<kv::ControlEntry> c;
    c.push_back({D::IdFills, Ctl::ComboBox, {}, 7, 7, 150, 120, cs::DropList});
    c.push_back({D::IdLabel, Ctl::Static, QStringLiteral("None Selected"), 7, 23, 150, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Top Depth:"), 7, 40, 44, 8});
    c.push_back({D::IdTop, Ctl::Edit, {}, 53, 38, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Base Depth:"), 7, 56, 44, 8});
    c.push_back({D::IdBase, Ctl::Edit, {}, 53, 54, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Mix"), 110, 40, 20, 8});
    c.push_back({D::IdMix, Ctl::ComboBox, {}, 132, 38, 60, 60});
    c.push_back({D::IdDisplayText, Ctl::CheckBox, QStringLiteral("Display Text"), 7, 74, 70, 10});
    c.push_back({D::IdSnapToNearest, Ctl::CheckBox, QStringLiteral("Snap to nearest"), 80, 74, 70, 10});
    c.push_back({D::IdDisplayFill, Ctl::CheckBox, QStringLiteral("Display Fill"), 7, 88, 70, 10});
    c.push_back({D::IdIntervalEntry, Ctl::CheckBox, QStringLiteral("Dbl Click Interval Entry"), 80, 88, 100, 10});
    c.push_back({D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 183, 86, 50, 14, cs::Default | cs::Group});
    // Kept but not shown: the text options of the generic entry.
    const unsigned off = cs::Hidden | cs::Disabled;
    c.push_back({D::IdDisplayLong, Ctl::CheckBox, QStringLiteral("Display Long"), 160, 7, 60, 10, off});
    c.push_back({D::IdOpaqueText, Ctl::CheckBox, QStringLiteral("Opaque Text"), 160, 19, 60, 10, off});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Text Options"), 160, 30, 75, 50, off});
    c.push_back({D::IdVertAlign, Ctl::ListBox, {}, 164, 40, 30, 30, off});
    c.push_back({D::IdHorzAlign, Ctl::ListBox, {}, 196, 40, 30, 30, off});
    c.push_back({D::IdOrientation, Ctl::ListBox, {}, 164, 70, 30, 20, off});
    c.push_back({D::IdAddEditFill, Ctl::PushButton, QStringLiteral("Add / Edit Fill"), 196, 70, 40, 12, off});
    c.push_back({D::IdNumData, Ctl::Edit, {}, 110, 54, 30, 12, off});
    c.push_back({D::IdRight, Ctl::RadioButton, QStringLiteral("Right"), 145, 56, 30, 10, off | cs::Group});
    return {D::IDD, QStringLiteral("Oil Stain Dialog - NBR"), 240, 106, std::move(c)};
}
} // namespace

COilStainsExtDlg::COilStainsExtDlg(QWidget* parent) : CGenericDataDlg(stainTemplate(), parent) {}

// The list's qualifier and the Mix entries are set before the base initialises, so they are in
// place when it does its work. If the base fails, the caption is left alone and the failure is
// passed on.
bool COilStainsExtDlg::onInitDialog() {
    // The reserved group's list shows the stain fills for the category "oil stains".
    if (auto* fills = dynamic_cast<CBmpChoiceCbx*>(item(IdFills)))
        fills->m_strQualifier = QStringLiteral("oil stains");
    addString(IdMix, QStringLiteral("None"));
    addString(IdMix, QStringLiteral("Gas"));
    addString(IdMix, QStringLiteral("Water"));
    if (!CGenericDataDlg::onInitDialog())
        return false;
    setWindowTitle(Caption());
    return true;
}

void COilStainsExtDlg::doDataExchange(kv::DataExchange& dx) {
    CGenericDataDlg::doDataExchange(dx);
    dx.comboTextExact(IdMix, m_strMix);
}

void COilStainsExtDlg::onCancel() {
    // The document's entry is cleared only while it names this dialog under this kind. Without the
    // test, closing an old stain dialog would wipe out the entry of a tool opened since.
    if (m_pDoc && m_pDoc->m_pModelessDialog == this && m_pDoc->m_modelessKind == DialogKind()) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    CGenericDataDlg::onCancel();
}

// Chooses the starting fill, the first whose long name begins with "Black", in that spelling. A
// missing buffer is treated like a missing fill: the user is told, the dialog is marked closed and
// openStainDialog drops it before creating its window.
bool COilStainsExtDlg::InitDialog() {
    bool black = false;
    for (int i = 0; m_pFillTypeBuffer && i < m_pFillTypeBuffer->GetCount(); ++i)
        if (const CFillTypeData* f = fillAt(m_pFillTypeBuffer, i); f && f->m_strLongName.startsWith(QLatin1String("Black"))) {
            m_strFillId = f->m_strFillId;
            black = true;
            break;
        }
    if (!black) {
        TaskModalMessageBox(nullptr, QStringLiteral("Failed to load Oil Stain Fill"), QStringLiteral("ERROR"),
                            mb::Ok | mb::IconError);
        m_bClosed = true;
        return false;
    }
    return true;
}

// The controls are refreshed so that the combo box agrees with the new text before the menu
// command saves.
void COilStainsExtDlg::SetMixText(const QString& text) {
    m_strMix = text;
    RefreshControls();
}

// A facies log keeps the mix in another column than other logs do. OnLoadFillRow must read from
// the same column, or a saved mix would come back empty.
void COilStainsExtDlg::OnPrepareFillRow(CGenericData& row) {
    if (m_pDoc && m_pDoc->IsFaciesLog())
        row.m_strTextData1 = m_strMix;
    else
        row.m_strSystemInfo = m_strMix;
}

// The counterpart of OnPrepareFillRow: the facies column replaces the value just read when the log
// is a facies log, even if it is empty.
void COilStainsExtDlg::OnLoadFillRow(CGenericData& row) {
    m_strMix = row.m_strSystemInfo;
    if (m_pDoc && m_pDoc->IsFaciesLog())
        m_strMix = row.m_strTextData1;
}

// ---- caption -------------------------------------------------------------------------------

void COilStainCaption::Draw(CLayerView& view, CKelvaneDoc* doc, DC& dc, CFillTypeData* fill, const Rect* rect) {
    if (!fill || !rect || !doc)
        return;
    const QString caption = StainCaption(*fill);
    if (caption.isEmpty())
        return;
    const ColorRef text = StainCaptionIsBlack(*fill) ? kBlack : kWhite;
    const int scale = docx::LogScale(doc);
    CSymbol symbol;
    symbol.SetTextProperties(scale, caption, 240, 0, 0, true, 600, 600, char(99), false, false, QString(), QString(),
                             QString());
    symbol.Prepare(dc, scale, 0, docx::ColorMode(doc));
    const QSize size = symbol.GetDrawSize(dc);
    const bool vertical = view.IsVertical();
    const int along = vertical ? rect->height() : rect->width();
    // The fill must be longer than the caption along the depth axis: for a caption 12 pixels high
    // on a vertical log, 12 is too short and 13 is enough.
    if (along <= (vertical ? size.height() : size.width()))
        return; // too short for the caption
    // The view's own dictionary goes before the shared one, and 2.0 stands in when there is
    // neither.
    const CDBDictionary* dict = view.m_pDictionary ? view.m_pDictionary : docx::Dictionary();
    const double spacing = dict ? (docx::IsMetric(doc) ? dict->m_dSymbolFrequency : dict->m_dImpSymbolFrequency)
                                : 2.0;
    // The minus sign and the negative divisor cancel out: scale 240, spacing 2.0 and 10 pixels per
    // unit give 1 - int(-20), which is 21. The 1 keeps the result from being 0 when the product is
    // cut to nothing.
    const int height = 1 - int(scale * spacing / -240.0 * docx::PixelsPerUnit(doc));
    // The mask keeps each colour part within one byte, 300 becoming 44, and an empty part counts
    // as 0.
    const ColorRef bg = RGB(int(fill->m_strBgColorRed.GetValue(0)) & 0xFF, int(fill->m_strBgColorGreen.GetValue(0)) & 0xFF,
                            int(fill->m_strBgColorBlue.GetValue(0)) & 0xFF);
    const int oldColour = int(dc.setTextColor(text));
    symbol.DrawWithCaption(dc, *rect, *rect, scale, height, vertical, 0, docx::ColorMode(doc), text, bg);
    dc.setTextColor(ColorRef(oldColour));
}

// ---- free-standing --------------------------------------------------------------------------

COilStainViewExt::COilStainViewExt(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CGenericCategoryView(pane, doc, row) {
    m_bMenuEnabled = true;
    // Marks the end of the base's construction, after which RefreshLayer no longer binds the group
    // and only converts.
    m_bConstructed = true;
    ConvertOldTable();
}

// The buffers are reloaded whenever rows were moved, even if a later row failed, since the earlier
// ones are already in the new table. With nothing moved the reload is spared.
void COilStainViewExt::ConvertOldTable() {
    if (!m_pDoc || !Database())
        return;
    QString error;
    const int n = ConvertOldStains(*Database(), docx::PrimaryUwi(m_pDoc), &error);
    if (!error.isEmpty())
        showDbError(error); // once per run, not once per row
    if (n > 0)
        ReloadGroupBuffers();
}

void COilStainViewExt::RefreshLayer() {
    // The base binds the group once, at construction; later refreshes convert only.
    if (!m_bConstructed) {
        CGenericCategoryView::RefreshLayer();
        return;
    }
    // Goes straight to CLayerView, past the generic category view, whose refresh would bind the
    // group again.
    CLayerView::RefreshLayer();
    ConvertOldTable();
}

bool COilStainViewExt::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#q"));
}

bool COilStainViewExt::IsEditToolActive() const {
    return StainDialog() != nullptr;
}

// The cast gives null both when no dialog is open and when the open one is not a stain dialog, so
// the menu and the commands stop in either case.
COilStainsExtDlg* COilStainViewExt::StainDialog() const {
    return dynamic_cast<COilStainsExtDlg*>(m_pFillDlg.get());
}

// A fill with one of these two ids is not painted. A missing row has an empty id and is left to
// the base.
void COilStainViewExt::DrawFill(DC& dc, CGenericData* row, const Rect* dataRect, Rect* fillRect) {
    const QString id = row ? row->m_strFillId : QString();
    if (id == QLatin1String("S") || id == QLatin1String("S   []"))
        return;
    CGenericCategoryView::DrawFill(dc, row, dataRect, fillRect);
}

void COilStainViewExt::DrawAlignedText(DC& dc, CFillTypeData* fill, const Rect* rect, CGenericData*) {
    COilStainCaption::Draw(*this, m_pDoc, dc, fill, rect);
}

void COilStainViewExt::OpenFillDialog(QString uwi, QString, CNumberText) {
    openStainDialog<COilStainsExtDlg>(*this, m_pDoc, m_pLayer->m_ID, uwi);
}

void COilStainViewExt::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    COilStainsExtDlg* dlg = StainDialog();
    if (!dlg)
        return;
    // The fill at the menu's depth is selected first, because addStainMenu takes its check marks
    // from the dialog.
    dlg->SelectFillAt(menuDepth(*this, m_pDoc));
    addStainMenu(*this, dlg, menu);
}

// Anything in the high word of the extra value, or a menu opened with Shift held, stops the
// command before it reaches the dialog. A stain command may have saved a row, so all views are
// redrawn.
bool COilStainViewExt::OnCommand(int id, long long extra) {
    if (((extra >> 16) & 0xFFFF) || (m_nMenuFlags & 0x4))
        return false;
    if (stainCommand(*this, StainDialog(), id)) {
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    return CGenericCategoryView::OnCommand(id, extra);
}

// ---- bed-restricted -------------------------------------------------------------------------

COilStainViewExtBR::COilStainViewExtBR(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CGenericCategoryViewBR(pane, doc, row) {
    m_bMenuEnabled = true;
    COilStainViewExtBR::RefreshLayer();
}

void COilStainViewExtBR::RefreshLayer() {
    CLayerView::RefreshLayer();
    // Cleared before the early return, so a view without a document or database stays unbound;
    // both flags are set again only at the end.
    m_bHasData = false;
    m_bDataBound = false;
    m_bMenuEnabled = true;
    m_bBedRestricted = true;
    if (!m_pDoc || !Database())
        return;
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    if (m_pDoc->IsFaciesLog())
        m_pLayer->m_LITH_LOG_ID = QStringLiteral("Facies");
    m_strLithLogId = m_pLayer->m_LITH_LOG_ID;
    // A reference into the layer's settings: filling in the default group below changes the layer
    // itself, and the flag tells EnsureGroupRow that the group was chosen just now.
    QString& group = m_pLayer->m_LITHO_FACIES_ID;
    bool chosenNow = false;
    if (group.isEmpty()) {
        group = kStainGroup;
        chosenNow = true;
    }
    try {
        EnsureGroupRow(group, chosenNow);
        m_strGroupId = group;
        // Fetches the buffers anew each time it is called, because it is needed again after a
        // reload. The view has data only when both the beds and the fill types are there.
        auto bind = [&] {
            m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
            m_pLithBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
            m_pFillTypeBuffer = m_pLithBuffer ? m_pWellCache->GetFillTypeBuffer(group) : nullptr;
            m_bHasData = m_pLithBuffer && m_pFillTypeBuffer;
        };
        bind();
        if (m_pLithBuffer) {
            // The fills of all components are copied into the form DeleteEmptyBedFills takes.
            // Copies also mean that the beds can be reloaded afterwards without the list pointing
            // into them.
            std::vector<CGenericData> flat;
            for (int i = 0; i < m_pLithBuffer->GetCount(); ++i)
                if (const CLithIntervalData* bed = m_pLithBuffer->GetAt(i))
                    for (const LithComponent& c : bed->m_Components)
                        for (const LithSubRow& f : c.m_GenericFills) {
                            CGenericData g;
                            g.m_strGroupId = f.col("GROUP_ID");
                            g.m_strFillId = f.col("FILL_ID");
                            g.m_strTopDepth.SetText(f.col("TOP_DEPTH"));
                            g.m_strBaseDepth.SetText(f.col("BASE_DEPTH"));
                            flat.push_back(g);
                        }
            // Only this layer's group: other groups' fills are theirs to keep.
            if (DeleteEmptyBedFills(*Database(), m_strUwi, group, flat) > 0) {
                // The beds in memory still hold the deleted fills, so they are loaded again and
                // the pointers fetched once more.
                kv::fills::ForceReload(*m_pLithBuffer);
                bind();
            }
        }
    } catch (const kv::DbError& e) {
        showDbError(e.text());
        // A failure may come after a successful bind, so the flag is taken back and the layer
        // counts as unbound.
        m_bHasData = false;
    }
    m_bDataBound = m_bHasData;
}

bool COilStainViewExtBR::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#q"));
}

bool COilStainViewExtBR::IsEditToolActive() const {
    return StainDialog() != nullptr;
}

COilStainsExtDlg* COilStainViewExtBR::StainDialog() const {
    return dynamic_cast<COilStainsExtDlg*>(m_pFillDlg.get());
}

void COilStainViewExtBR::DrawAlignedText(DC& dc, CFillTypeData* fill, const Rect* rect, CGenericData*) {
    COilStainCaption::Draw(*this, m_pDoc, dc, fill, rect);
}

void COilStainViewExtBR::OpenFillDialog(QString uwi, QString, CNumberText) {
    // Differs from the free-standing view only in the dialog type; openStainDialog sees from the
    // view that it is bed-restricted.
    openStainDialog<COilStainsExtBRDlg>(*this, m_pDoc, m_pLayer->m_ID, uwi);
}

void COilStainViewExtBR::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    COilStainsExtDlg* dlg = StainDialog();
    if (!dlg)
        return;
    // Unlike the free-standing view, this one does not select a fill first, so the check marks
    // show the dialog's present state.
    addStainMenu(*this, dlg, menu);
}

bool COilStainViewExtBR::OnCommand(int id, long long extra) {
    if (((extra >> 16) & 0xFFFF) || (m_nMenuFlags & 0x4))
        return false;
    if (stainCommand(*this, StainDialog(), id)) {
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    // Names CGenericCategoryView directly, so a command that is not a stain command passes by
    // CGenericCategoryViewBR, this view's immediate base.
    return CGenericCategoryView::OnCommand(id, extra);
}
