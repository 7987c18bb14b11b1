/*
 * Runs the builder window that adds, changes, moves and deletes symbol occurrences kept inside the
 * beds of a lithology buffer. The lists and favourites set the chosen symbol, and SaveSymbols
 * stores it as a new occurrence or as a change of the selected one. An edit works on a copy of the
 * bed: its items are changed, rebuildTexts derives the stored texts, and commitEdited hands the
 * copy to the buffer. The selection is kept as a key of values besides its indexes;
 * ResolveSelection finds the indexes again and has to run before they are used, since a commit or
 * reload can change them.
 */
#include "annotations/db_dictionary.h"
#include "platform/help.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/named_position.h"
#include "common/number_text.h"
#include "layers/symbol_layers/favourites.h"
#include "data/lith_interval_buffer.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/symbol_layers/entry_controls.h"
#include "layers/symbol_layers/user_categories.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace kv;
namespace docx = kv::logview::docx;

namespace kv::symlayers {

namespace {
// Index into a component's m_CategoryTypes of the one list that the symbol entries here are read
// from and written to.
constexpr int kGeneralList = 5;
// Length limit handed to FormatSymbolList; when that fails, the whole edit is refused.
constexpr int kTextLimit = 1000;
// Width in pixels of the across-track columns that a dragged symbol snaps to.
constexpr int kColumn = 20;

QString fixed2(double v) {
    return FormatFixed(v, 2);
}
} // namespace

// A null view leaves buffer and kind null too, which the methods test for. m_pKind points into the
// view's own m_kind, so the view has to outlive its use here, including the SaveSettings call of
// the destructor.
CBRCoreSymbolParentDlg::CBRCoreSymbolParentDlg(CKelvaneDoc* doc, CBRSymbolViewParent* view, QWidget* parent)
    : QDialog(parent), m_pDoc(doc), m_pView(view) {
    m_pBuffer = view ? view->m_pBuffer : nullptr;
    m_pKind = view ? &view->m_kind : nullptr;
    // A user kind shows its category word.
    setWindowTitle(!m_pKind ? QString()
                   : m_pKind->generic && view ? view->m_pLayer->m_GENERIC_SYMBOL_ID.toLower()
                                              : QLatin1String(m_pKind->builderCaption));
    auto* grid = new QGridLayout(this);
    const int type = m_pKind ? m_pKind->type : 0;
    // Build returns the grid row at which the entry controls go on below the lists.
    const int next = m_lists.Build(this, grid, 0, SymbolListsOfType(type, view ? view->m_pLayer->m_GENERIC_SYMBOL_ID.toLower() : QString()));
    // A choice in the lists lands in m_strChosenShort and m_strChosenLibCategory, which the saving
    // and adding methods read; the lists themselves are not asked again.
    m_lists.onChosen = [this](const QString& shortForm, const QString& category, const QString&) {
        SetChosenSymbol(shortForm, category);
    };
    const EntryControls c = AddEntryControls(this, grid, next, OffersEditFavorites(type), IntervalEntryText(type));
    m_pAbundance = c.abundance;
    m_pTop = c.top;
    m_pBase = c.base;
    m_pIntervalEntry = c.intervalEntry;
    m_pSnap = c.snap;
    connect(c.save, &QPushButton::clicked, this, [this] { SaveSymbols(); });
    connect(c.toolbox, &QPushButton::clicked, this, [this] {
        if (m_pKind && m_pView)
            ToggleToolbox(this, m_pDoc, ToolboxCategory(), true);
    });
    // The members mirror the boxes, and SaveSettings writes the members.
    connect(m_pIntervalEntry, &QCheckBox::toggled, this, [this](bool on) { m_bIntervalEntry = on; });
    connect(m_pSnap, &QCheckBox::toggled, this, [this](bool on) { m_bSnapToNearest = on; });
    FillSymbolList();
    // Comes after the controls are made, because it sets the two check boxes.
    LoadSettings();
}

// Position and switches are stored here, so they are kept whichever way the window closes.
CBRCoreSymbolParentDlg::~CBRCoreSymbolParentDlg() {
    SaveSettings();
}

// Keys that are not the help key go on to QDialog, which among others closes the window on Escape.
void CBRCoreSymbolParentDlg::keyPressEvent(QKeyEvent* e) {
    if (!HandleBuilderHelpKey(e, HelpTopic()))
        QDialog::keyPressEvent(e);
}

QString CBRCoreSymbolParentDlg::HelpTopic() const {
    return m_pKind ? QLatin1String(m_pKind->builderHelp) : QString();
}

// The name is the prefix of the stored settings, so each builderClass keeps its own position and
// switches.
QString CBRCoreSymbolParentDlg::settingsSection() const {
    return m_pKind ? QLatin1String(m_pKind->builderClass) : QStringLiteral("CBRCoreSymbolParentDlg");
}

void CBRCoreSymbolParentDlg::LoadSettings() {
    const QString name = settingsSection();
    RestoreNamedPosition(this, name + QLatin1Char('X'), name + QLatin1Char('Y'));
    LoadEntrySwitches(name, &m_bIntervalEntry, &m_bSnapToNearest);
    m_pIntervalEntry->setChecked(m_bIntervalEntry);
    m_pSnap->setChecked(m_bSnapToNearest);
}

void CBRCoreSymbolParentDlg::SaveSettings() {
    const QString name = settingsSection();
    SaveNamedPosition(this, name + QLatin1Char('X'), name + QLatin1Char('Y'));
    SaveEntrySwitches(name, m_bIntervalEntry, m_bSnapToNearest);
}

QString CBRCoreSymbolParentDlg::ToolboxCategory() const {
    return m_pKind && m_pView ? ToolboxWord(m_pKind->type, m_pView->m_pLayer->m_GENERIC_SYMBOL_ID.toLower())
                              : QString();
}

// Does nothing while a toolbox is already a direct child of this window, so a repeated call is
// harmless to an open one.
void CBRCoreSymbolParentDlg::ShowToolbox() {
    if (m_bShowToolbox && !findChild<CBuilderToolboxDlg*>(QString(), Qt::FindDirectChildrenOnly))
        ToggleToolbox(this, m_pDoc, ToolboxCategory(), true);
}

// The first category matters: LibraryChoiceOf and SetTypeFromFavourite fall back to it when the
// text names none. For type 29 that is "xbed".
QStringList CBRCoreSymbolParentDlg::LibraryCategories() const {
    if (!m_pKind)
        return {};
    switch (m_pKind->type) {
    case 29: return {QStringLiteral("xbed"), QStringLiteral("xlam"), QStringLiteral("c_other")};
    case 36: return {QStringLiteral("tbd"), QStringLiteral("rkc"), QStringLiteral("mtx"), QStringLiteral("cem")};
    case 69:
        return {m_pView ? m_pView->m_pLayer->m_GENERIC_SYMBOL_ID.toLower() : QString()};
    default: return {m_pKind->libraryCategory};
    }
}

void CBRCoreSymbolParentDlg::FillSymbolList() {
    // With a null dictionary there is no view to take symbols from; the well name is then empty as
    // well.
    m_lists.Fill(m_pView ? m_pView->m_pDictionary : nullptr, m_pView ? m_pView->m_strUwi : QString());
}

// Only the library category is put in lower case, the form the comparisons use; the short form
// keeps its case because it becomes part of the stored name.
void CBRCoreSymbolParentDlg::SetChosenSymbol(const QString& shortForm, const QString& libCategory) {
    m_strChosenShort = shortForm;
    m_strChosenLibCategory = libCategory.toLower();
}

// Turns a choice in the lists into the CATEGORY and OBJ_TYPE an entry is stored with;
// LibraryChoiceOf goes the other way, so a change to one needs the same change in the other. For
// type 29, "ripple" from "xlam" gives "cra" and "ripple xlam"; for type 36, "mtx" gives the
// category "mtx_" and the bare short form. On false the two outputs are left untouched.
bool CBRCoreSymbolParentDlg::EntryNameFor(const QString& shortForm, const QString& libCategory, QString* category,
                                          QString* objType) const {
    if (!m_pKind || shortForm.isEmpty())
        return false;
    const QString lib = libCategory.toLower();
    switch (m_pKind->type) {
    case 29:
        *category = QStringLiteral("cra");
        *objType = shortForm + QLatin1Char(' ') + (lib.isEmpty() ? QStringLiteral("c_other") : lib);
        return true;
    case 41:
        *category = QStringLiteral("bio");
        *objType = shortForm + QStringLiteral(" c_other");
        return true;
    case 31:
        *category = QStringLiteral("tr fs");
        *objType = shortForm + QStringLiteral(" trace fossils");
        return true;
    case 36:
        // A rock symbol needs one of these four categories, because the category alone tells them
        // apart: the short form gets no suffix.
        if (!QStringList{"tbd", "rkc", "mtx", "cem"}.contains(lib))
            return false;
        *category = lib + QLatin1Char('_');
        *objType = shortForm;
        return true;
    case 69:
        // A user category without a code cannot be drawn again: refuse it.
        if (!m_pView || m_pView->m_strCategoryCode.isEmpty())
            return false;
        *category = m_pView->m_strCategoryCode;
        *objType = shortForm;
        return true;
    default:
        *category = m_pKind->categories.value(0);
        *objType = shortForm;
        return true;
    }
}

// Splits a stored name into the short form and library category the lists use. A name without a
// known suffix keeps the whole OBJ_TYPE as its short form and takes the kind's first category,
// unless the type below says otherwise.
void CBRCoreSymbolParentDlg::LibraryChoiceOf(const QString& category, const QString& objType, QString* shortForm,
                                             QString* libCategory) const {
    *shortForm = objType;
    *libCategory = LibraryCategories().value(0);
    if (!m_pKind)
        return;
    // Cuts a suffix whatever its case: "ripple xlam" with " xlam" is 11 characters less 5 and
    // leaves "ripple".
    auto cutSuffix = [&](const QString& suffix) {
        if (objType.endsWith(suffix, Qt::CaseInsensitive)) {
            *shortForm = objType.left(objType.size() - suffix.size()).trimmed();
            return true;
        }
        return false;
    };
    switch (m_pKind->type) {
    // The suffix names the library category. A name with none of the three counts as "c_other",
    // the same default EntryNameFor uses for an empty category.
    case 29:
        for (const char* lib : {"xbed", "xlam", "c_other"})
            if (cutSuffix(QLatin1Char(' ') + QLatin1String(lib))) {
                *libCategory = QLatin1String(lib);
                return;
            }
        *libCategory = QStringLiteral("c_other");
        return;
    case 41: cutSuffix(QStringLiteral(" c_other")); return;
    case 31: cutSuffix(QStringLiteral(" trace fossils")); return;
    // The stored "mtx_" becomes "mtx" again.
    case 36: *libCategory = category.toLower().remove(QLatin1Char('_')); return;
    default: return;
    }
}

// Takes a favourite as the current choice and keeps its code and short form for a later re-type.
// Blank text, or a rock favourite the lists do not hold, gives false.
bool CBRCoreSymbolParentDlg::SetTypeFromFavourite(const QString& text) {
    if (!m_pKind || text.trimmed().isEmpty())
        return false;
    // The text is split at its first colon: "lam: Ripple" gives the code "lam" and the short form
    // "Ripple". Without a colon the whole text is the short form and the code is empty.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    m_strFavCode = colon < 0 ? QString() : text.left(colon).trimmed().toLower();
    m_strFavShort = (colon < 0 ? text : text.mid(colon + 1)).trimmed();
    // The favourites of trace fossils and permeability classes are bare short
    // forms: their kind gives the code, so that a re-type keeps a drawable name.
    if (colon < 0 && m_pKind->type == 31)
        m_strFavCode = QStringLiteral("tr fs");
    else if (colon < 0 && m_pKind->type == 42)
        m_strFavCode = QStringLiteral("geo perm");
    if (m_pKind->type == 36) {
        // The kept code and short form still retype a selection from the menu.
        QString lib;
        const QString item =
            m_lists.SelectRockFavourite(m_strFavCode, m_strFavShort, m_pView ? m_pView->m_strUwi : QString(), &lib);
        // A favourite that was not found empties the choice, so that a following Save does not use
        // the symbol chosen before it.
        SetChosenSymbol(item.isEmpty() ? QString() : ShortFormOfItem(item), item.isEmpty() ? QString() : lib);
        return !item.isEmpty();
    }
    QString lib;
    // These three codes stand for library categories here and for the matching name suffixes in
    // ChangeSymbolType; the two tables have to agree.
    if (m_strFavCode == QLatin1String("lam"))
        lib = QStringLiteral("xlam");
    else if (m_strFavCode == QLatin1String("bed"))
        lib = QStringLiteral("xbed");
    else if (m_strFavCode == QLatin1String("oth"))
        lib = QStringLiteral("c_other");
    else if (QStringList{"tbd", "rkc", "mtx", "cem"}.contains(m_strFavCode))
        lib = m_strFavCode;
    else
        lib = LibraryCategories().value(0);
    // The choice is set directly as well as in the lists, so it holds even if the lists have no
    // such item to select.
    SetChosenSymbol(m_strFavShort, lib);
    m_lists.Select(lib, m_strFavShort);
    return true;
}

QString CBRCoreSymbolParentDlg::AbundanceText() const {
    return m_pAbundance->currentText();
}

// A word missing from the list selects the first item; index -1 would leave the box without a word
// to save.
void CBRCoreSymbolParentDlg::SelectAbundance(const QString& word) {
    const int i = m_pAbundance->findText(word);
    m_pAbundance->setCurrentIndex(i < 0 ? 0 : i);
}

// ---- selection ---------------------------------------------------------------------------

namespace {
// Rounds to hundredths for comparing keys, so that small differences in a depth do not lose the
// selection: 1234.5649 and 1234.56 both give 1234.56.
double at2(double v) {
    return std::round(v * 100.0) / 100.0;
}
// A base of 0 means that none is stored: the occurrence is then a point at its top.
double baseOf(const LithSymbolItem& o) {
    return o.base == 0.0 ? o.top : o.base;
}
// The hit box of an occurrence: grown when it is one pixel deep or less.
Rect hitBox(const CBRSymbolViewParent& view, const LithSymbolItem& occ) {
    Rect box = view.OccurrenceBox(occ);
    // Only the extent along the depth axis decides. A box from 100 to 101 becomes 98 to 103, so a
    // thin symbol can still be clicked; it grows by the same 2 pixels across the track.
    if (box.isEmpty() || (view.IsVertical() ? box.bottom - box.top : box.right - box.left) <= 1)
        box = Rect(box.left - 2, box.top - 2, box.right + 2, box.bottom + 2);
    return box;
}
} // namespace

// Finds the bed that holds a depth, both limits included. It also leaves the bed's limits in
// m_dBedTop and m_dBedBase, which the adding methods use to cut the interval, so they have to call
// it first.
int CBRCoreSymbolParentDlg::FindBedAt(double depth) {
    if (!m_pBuffer)
        return -1;
    const int row = m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (row < 0)
        return -1;
    const CLithIntervalData* iv = m_pBuffer->GetAt(row);
    if (!iv)
        return -1;
    m_dBedTop = iv->m_dTopDepth;
    m_dBedBase = iv->m_dBaseDepth;
    // The row found may still not reach the depth, so its limits are tested; a miss also drops the
    // selection flag.
    if (depth < m_dBedTop || depth > m_dBedBase) {
        m_bSelected = false;
        return -1;
    }
    return row;
}

void CBRCoreSymbolParentDlg::ClearSelection() {
    const bool was = m_bSelected;
    m_bSelected = false;
    m_nRow = m_nComponent = m_nEntry = m_nOccurrence = -1;
    m_rcSelected = Rect();
    m_strSelObjType.clear();
    m_strSelCategory.clear();
    m_selKey = SelectionKey();
    // The tracker is updated last, when every part of the selection is reset, and only if there
    // was one to remove.
    if (was && m_pView)
        m_pView->UpdateSymbolTracker();
}

// Copies values, not pointers or indexes, because a commit puts another object in the bed's place.
// A missing base is stored as the top, the same way ResolveSelection compares it.
void CBRCoreSymbolParentDlg::rememberSelection(const CLithIntervalData& bed, const LithComponent& c,
                                               const LithSubRow& entry, const LithSymbolItem& occ) {
    m_selKey.bedTop = bed.m_dTopDepth;
    m_selKey.bedBase = bed.m_dBaseDepth;
    m_selKey.rock = c.m_strMajorRockType;
    m_selKey.bedding = c.m_strBeddingType;
    m_selKey.category = entry.col("CATEGORY");
    m_selKey.objType = entry.col("OBJ_TYPE");
    m_selKey.generic = entry.m_bFlag;
    m_selKey.x = occ.code;
    m_selKey.top = occ.top;
    m_selKey.base = baseOf(occ);
    m_strSelObjType = m_selKey.objType;
    m_strSelCategory = m_selKey.category;
}

// Finds the selected occurrence again from its key: first the bed by depth, then the component by
// rock and bedding, the entry by name and mark, and the occurrence by position. The first full
// match refreshes the four indexes and the box. Without a match the selection is cleared and false
// returned, so callers may use the indexes only after true.
bool CBRCoreSymbolParentDlg::ResolveSelection() {
    if (!m_bSelected)
        return false;
    if (m_pBuffer && m_pView) {
        const int row = m_pBuffer->FindByDepth(m_selKey.bedTop, QStringLiteral("<="), 1);
        const CLithIntervalData* bed = row >= 0 ? m_pBuffer->GetAt(row) : nullptr;
        // Both limits must match: a bed whose top or base was changed elsewhere no longer counts
        // as the one selected.
        if (bed && at2(bed->m_dTopDepth) == at2(m_selKey.bedTop) && at2(bed->m_dBaseDepth) == at2(m_selKey.bedBase)) {
            for (size_t c = 0; c < bed->m_Components.size(); ++c) {
                const LithComponent& comp = bed->m_Components[c];
                if (comp.m_strMajorRockType != m_selKey.rock || comp.m_strBeddingType != m_selKey.bedding)
                    continue;
                const auto& list = comp.m_CategoryTypes[kGeneralList];
                for (size_t e = 0; e < list.size(); ++e) {
                    const LithSubRow& entry = list[e];
                    // Entries marked 'd' are skipped, so a deleted symbol cannot be found again.
                    // The category is compared without regard to case, OBJ_TYPE exactly.
                    if (entry.m_cStatus == 'd' || entry.m_bFlag != m_selKey.generic ||
                        entry.col("OBJ_TYPE") != m_selKey.objType ||
                        entry.col("CATEGORY").compare(m_selKey.category, Qt::CaseInsensitive) != 0)
                        continue;
                    for (size_t o = 0; o < entry.m_Items.size(); ++o) {
                        const LithSymbolItem& occ = entry.m_Items[o];
                        if (at2(occ.code) != at2(m_selKey.x) || at2(occ.top) != at2(m_selKey.top) ||
                            at2(baseOf(occ)) != at2(m_selKey.base))
                            continue;
                        m_nRow = row;
                        m_nComponent = int(c);
                        m_nEntry = int(e);
                        m_nOccurrence = int(o);
                        // The box is in pixels, so it is worked out afresh for the view as it
                        // stands now.
                        m_rcSelected = hitBox(*m_pView, occ);
                        return true;
                    }
                }
            }
        }
    }
    // The selected symbol left the buffer (a reload, a change elsewhere): no selection.
    ClearSelection();
    return false;
}

// Searches the one bed at `depth` in three ways. With `select`, the symbol under `pt` becomes the
// selection and the bed's row is returned. With a candidate box, the first symbol overlapping it
// counts; with neither, the symbol under `pt` is only reported. The last two return a component
// index instead of a row, so test such a result only for being 0 or more; -1 means nothing was
// found.
int CBRCoreSymbolParentDlg::SelectBedAt(double depth, QPoint pt, bool select, const Rect* candidate) {
    // Without `select` the selection stays, but its box has to be current, since the tests below
    // compare against m_rcSelected.
    if (select)
        ClearSelection();
    else if (m_bSelected)
        ResolveSelection();
    if (!m_pBuffer || !m_pView)
        return -1;
    const int row = m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (row < 0)
        return -1;
    CLithIntervalData* iv = m_pBuffer->GetAt(row);
    if (!iv)
        return -1;
    Rect shrunk;
    // One pixel is taken off each side so that symbols which only touch do not count as
    // overlapping: 100 to 120 becomes 101 to 119, clear of a neighbour that begins at 120.
    if (candidate)
        shrunk = Rect(candidate->left + 1, candidate->top + 1, candidate->right - 1, candidate->bottom - 1);
    for (size_t c = 0; c < iv->m_Components.size(); ++c) {
        const auto& list = iv->m_Components[c].m_CategoryTypes[kGeneralList];
        for (size_t e = 0; e < list.size(); ++e) {
            const LithSubRow& entry = list[e];
            if (!m_pView->IsKindEntry(entry) || entry.m_cStatus == 'd')
                continue;
            for (size_t o = 0; o < entry.m_Items.size(); ++o) {
                const Rect box = hitBox(*m_pView, entry.m_Items[o]);
                if (candidate) {
                    // The selected symbol's own box is passed over, so it does not stand in its
                    // own way.
                    if (box != m_rcSelected && box.intersects(shrunk))
                        return int(c);
                    continue;
                }
                if (!box.contains(pt.x(), pt.y()))
                    continue;
                if (select) {
                    m_bSelected = true;
                    m_nRow = row;
                    m_nComponent = int(c);
                    m_nEntry = int(e);
                    m_nOccurrence = int(o);
                    m_rcSelected = box;
                    // Has to come before the lookup, which reads the m_strSelObjType set here.
                    rememberSelection(*iv, iv->m_Components[c], entry, entry.m_Items[o]);
                    // The status bar names the library symbol by its long form.
                    const CSymbol* symbol = LookupSymbol(
                        m_pView->m_pDictionary, m_pView->m_strUwi,
                        BedLibraryName(entry.category(), m_strSelObjType, m_pKind->nameWithCategory), true);
                    ui().statusText(symbol ? symbol->m_strLongForm + QLatin1Char(' ') + symbol->m_strCategory
                                           : m_strSelObjType + QLatin1Char(' ') + m_strSelCategory);
                    ShowSelection();
                    return row;
                }
                ui().statusText(entry.col("OBJ_TYPE") + QLatin1Char(' ') + entry.col("CATEGORY"));
                // The selected symbol is passed over, so that another one under the same point can
                // still be reported.
                if (m_bSelected && box == m_rcSelected)
                    continue;
                // The interval of the symbol found is left in these members, as the return value
                // has no room for it.
                m_dProbeTop = entry.m_Items[o].top;
                m_dProbeBase = baseOf(entry.m_Items[o]);
                return int(c);
            }
        }
    }
    // A click beside every symbol: the selection was cleared on entry, so this empties Top and
    // Base.
    if (select)
        ShowSelection();
    return -1;
}

// Puts the selected occurrence into the window's controls. Without a selection only Top and Base
// are emptied; the chosen symbol and the abundance stay, ready for the next entry.
void CBRCoreSymbolParentDlg::ShowSelection() {
    if (!m_bSelected || !ResolveSelection()) {
        m_pTop->clear();
        m_pBase->clear();
        if (m_pView)
            m_pView->UpdateSymbolTracker();
        return;
    }
    // These indexes hold because ResolveSelection has just succeeded; nothing may change the
    // buffer in between.
    const LithSubRow& entry = m_pBuffer->GetAt(m_nRow)
                                  ->m_Components[size_t(m_nComponent)]
                                  .m_CategoryTypes[kGeneralList][size_t(m_nEntry)];
    const LithSymbolItem& occ = entry.m_Items[size_t(m_nOccurrence)];
    // The lists show the selected symbol: Save keeps it unless another is chosen.
    QString shortForm, lib;
    LibraryChoiceOf(entry.col("CATEGORY"), entry.col("OBJ_TYPE"), &shortForm, &lib);
    m_lists.Select(lib, shortForm);
    SetChosenSymbol(shortForm, lib);
    SelectAbundance(AbundanceWord(occ.count));
    m_pTop->setText(fixed2(occ.top));
    m_pBase->setText(fixed2(baseOf(occ)));
    if (m_pView)
        m_pView->UpdateSymbolTracker();
}

// The thickness is at least 0.01, so the interval is not empty: a top of 100 with thickness 0
// gives a base of 100.01.
void CBRCoreSymbolParentDlg::SetNewInterval(double thickness) {
    m_dNewBase = m_dNewTop + std::max(thickness, 0.01);
}

// ---- writing -------------------------------------------------------------------------------

bool CBRCoreSymbolParentDlg::rebuildTexts(CLithIntervalData& bed, LithSubRow& entry) {
    // DISPLAY_X and DISPLAY_Y are derived from m_Items, so an entry that stays needs this after
    // its items change and before the commit. On false the caller drops its copy, and the bed in
    // the buffer is as before. A new entry keeps its status 'a'; only an unchanged one becomes
    // 'u'.
    QString x, y;
    QStringList messages;
    if (!CLithIntervalBuffer::FormatSymbolList(bed.m_dTopDepth, bed.m_dBaseDepth, &entry.m_Items, &x, &y,
                                               kTextLimit, &messages)) {
        // Nothing is written: the texts would drop occurrences.
        TaskModalMessageBox(nullptr, QStringLiteral("Too many symbols."), QString(), mb::IconError);
        return false;
    }
    entry.col("DISPLAY_X") = x;
    entry.col("DISPLAY_Y") = y;
    // The bed's symbol rows are written again only when one of them changed.
    if (entry.m_cStatus == ' ')
        entry.m_cStatus = 'u';
    return true;
}

// Hands an edited copy to the buffer in place of `held`. On success the buffer owns the copy; on
// failure the unique_ptr frees it. Callers must not use `held` after a success, and copy out
// beforehand whatever they still need from the edited bed.
bool CBRCoreSymbolParentDlg::commitEdited(CLithIntervalData* held, std::unique_ptr<CLithIntervalData> edited,
                                          const QString& label, const QString& caption) {
    // Read before the commit, after which `held` may be gone.
    const double top = held->m_dTopDepth, base = held->m_dBaseDepth;
    edited->m_cStatus = 'u';
    QString error;
    if (!m_pBuffer->CommitChange(held, edited.get(), &error, label, false)) {
        // The buffer reports database errors itself: one message per failure.
        if (error.isEmpty())
            TaskModalMessageBox(nullptr, QStringLiteral("The symbols could not be written."), caption, mb::IconError);
        return false;
    }
    edited.release(); // the buffer holds the written bed now
    RefreshChangedBand(top, base);
    return true;
}

// Adds the chosen symbol at m_dNewX, m_dNewTop and m_dNewBase. Apart from a user kind without a
// symbol reference, the refusals made here show no message.
bool CBRCoreSymbolParentDlg::AddChosenSymbols() {
    QString category, objType;
    if (!EntryNameFor(m_strChosenShort, m_strChosenLibCategory, &category, &objType)) {
        if (m_pKind && m_pKind->generic && !m_strChosenShort.isEmpty())
            TaskModalMessageBox(nullptr, QStringLiteral("The category has no symbol reference: the symbol cannot be added."),
                                QStringLiteral("Symbol Error"), mb::IconError);
        return false;
    }
    if (m_pKind && m_pKind->overlapTest && m_pView) {
        // A new symbol over another of the layer in its column is not added.
        LithSymbolItem probe;
        // The ends may come in either order, so the probe sorts them: a top of 105 with a base of
        // 100 is tested as 100 to 105.
        probe.code = m_dNewX;
        probe.top = std::min(m_dNewTop, m_dNewBase);
        probe.base = std::max(m_dNewTop, m_dNewBase);
        const Rect box = m_pView->OccurrenceBox(probe);
        if (SelectBedAt(probe.top, QPoint(), false, &box) >= 0)
            return false;
    }
    return AddSymbolToBed(category, objType, m_dNewX, m_dNewTop, m_dNewBase);
}

// Stores a new occurrence in the bed that holds its top, in that bed's first component, and
// selects it. Refusals made here show at most a status text, which is why AddTypedSymbol makes its
// own checks before calling this.
bool CBRCoreSymbolParentDlg::AddSymbolToBed(const QString& category, const QString& objType, double x, double top,
                                            double base) {
    if (!m_pBuffer || !m_pView)
        return false;
    const int abundance = AbundanceCode(AbundanceText());
    if (abundance < 0)
        return false;
    // Sorted before the bed is looked for, as the top decides which bed it is.
    if (base < top)
        std::swap(top, base);
    const int row = FindBedAt(top);
    if (row < 0 || DoubleLess(top, m_dBedTop)) {
        ui().statusText(QStringLiteral("Failed to add ") + objType);
        return false;
    }
    // The occurrence ends with its bed: in a bed from 100 to 105, an interval 103 to 108 is stored
    // as 103 to 105.
    base = std::min(base, m_dBedBase);
    CLithIntervalData* held = m_pBuffer->GetAt(row);
    if (held->m_Components.empty()) {
        ui().statusText(QStringLiteral("Failed to add ") + objType);
        return false;
    }
    LithSymbolItem occ;
    occ.code = x;
    occ.top = top;
    occ.base = base;
    occ.count = abundance;
    // The bed in the buffer stays untouched until the commit, so each failure on the way simply
    // drops this copy.
    std::unique_ptr<CLithIntervalData> edited(new CLithIntervalData());
    edited->CopyFrom(held);
    auto& list = edited->m_Components.front().m_CategoryTypes[kGeneralList];
    LithSubRow* entry = nullptr;
    // An entry of the same name takes the new occurrence, so a symbol gets no second row in the
    // component.
    for (LithSubRow& e : list)
        if (e.col("OBJ_TYPE") == objType && e.col("CATEGORY") == category && e.m_cStatus != 'd')
            entry = &e;
    if (!entry) {
        LithSubRow e(LithTable::CategoryType);
        e.col("CATEGORY") = category;
        e.col("OBJ_TYPE") = objType;
        e.setNum("PCT_DISTRIBUTION", 0, 0);
        e.m_bFlag = m_pKind->generic;
        e.m_cStatus = 'a';
        list.push_back(e);
        // Taken after push_back, which may move the list's elements in memory.
        entry = &list.back();
    }
    entry->m_Items.push_back(occ);
    if (!rebuildTexts(*edited, *entry))
        return false;
    // An entry without position texts would have no place to be drawn at, so it is not written.
    if (entry->col("DISPLAY_X").isEmpty() || entry->col("DISPLAY_Y").isEmpty()) {
        ui().statusText(QStringLiteral("Failed to add ") + objType);
        return false;
    }
    // What was added, by its key: the window holds it once stored, so that
    // a Save again changes it instead of adding it a second time.
    SelectionKey added;
    // Copied out now, because `entry` points into the copy that the commit takes away.
    added.bedTop = edited->m_dTopDepth;
    added.bedBase = edited->m_dBaseDepth;
    added.rock = edited->m_Components.front().m_strMajorRockType;
    added.bedding = edited->m_Components.front().m_strBeddingType;
    added.category = entry->col("CATEGORY");
    added.objType = entry->col("OBJ_TYPE");
    added.generic = entry->m_bFlag;
    added.x = occ.code;
    added.top = occ.top;
    added.base = baseOf(occ);
    if (!commitEdited(held, std::move(edited), QStringLiteral("Add ") + objType + QStringLiteral(" Symbol"),
                      QStringLiteral("Symbol Error")))
        return false;
    // ClearSelection also empties m_selKey, so the new key is set after it. ShowSelection then
    // finds the indexes from that key.
    ClearSelection();
    m_selKey = added;
    m_strSelObjType = added.objType;
    m_strSelCategory = added.category;
    m_bSelected = true;
    ShowSelection();
    // The window shows what is stored now: nothing in it is unsaved.
    kv::TypingTaken(this);
    return true;
}

// Removes at most one occurrence, the first one found under the point, as one commit. Later
// entries and later occurrences of a component are tried first.
bool CBRCoreSymbolParentDlg::DeleteSymbolAt(QPoint pt) {
    if (!m_pBuffer || !m_pView)
        return false;
    // Depth runs down the screen on a vertical log and across it on a horizontal one.
    const int along = m_pView->IsVertical() ? pt.y() : pt.x();
    const double depth = m_pView->ConvertDepth(docx::PixelToDepth(m_pDoc, along, 0.01), 0);
    // The selected bed when there is a selection, else the bed at the point.
    const int row = m_bSelected && ResolveSelection() ? m_nRow : m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (row < 0)
        return false;
    CLithIntervalData* held = m_pBuffer->GetAt(row);
    // With a selection, a point outside the selected bed deletes nothing, even if another bed has
    // a symbol there.
    if (!held || depth < held->m_dTopDepth || depth > held->m_dBaseDepth)
        return false;
    // Diagenesis, fractures and geological permeability empty Top and Base after a delete.
    const int type = m_pKind ? m_pKind->type : 0;
    const bool emptiesBoxes = type == 53 || type == 55 || type == 42;
    const auto emptyBoxes = [&] {
        if (!emptiesBoxes)
            return;
        if (m_pTop)
            m_pTop->clear();
        if (m_pBase)
            m_pBase->clear();
    };
    std::unique_ptr<CLithIntervalData> edited(new CLithIntervalData());
    edited->CopyFrom(held);
    for (LithComponent& c : edited->m_Components) {
        auto& list = c.m_CategoryTypes[kGeneralList];
        // Counts down with an unsigned index: the test comes before the decrement takes effect, so
        // 3 entries give 2, 1, 0 and an empty list gives none.
        for (size_t e = list.size(); e-- > 0;) {
            LithSubRow& entry = list[e];
            if (!m_pView->IsKindEntry(entry) || entry.m_cStatus == 'd')
                continue;
            for (size_t o = entry.m_Items.size(); o-- > 0;) {
                if (!hitBox(*m_pView, entry.m_Items[o]).contains(pt.x(), pt.y()))
                    continue;
                entry.m_Items.erase(entry.m_Items.begin() + qsizetype(o));
                // An entry that lost its last occurrence is deleted as a whole and needs no texts;
                // one with others left gets its texts made again.
                if (entry.m_Items.empty())
                    entry.m_cStatus = 'd';
                else if (!rebuildTexts(*edited, entry))
                    return false;
                // Copied, as the entry belongs to the bed that the commit takes.
                const QString name = entry.col("OBJ_TYPE");
                const bool ok = commitEdited(held, std::move(edited),
                                             QStringLiteral("Delete ") + name + QStringLiteral("  Symbol"),
                                             QStringLiteral("Symbol Error"));
                if (ok && m_bSelected)
                    ResolveSelection(); // the deleted one may have been selected
                if (ok)
                    emptyBoxes();
                // The search has to end here whatever the result: `edited` has been given away,
                // and the loops run over its components.
                return ok;
            }
        }
    }
    return false;
}

namespace {
// The selected entry and occurrence of an edited copy; null when gone.
LithSubRow* selectedEntry(CLithIntervalData& bed, int component, int entry) {
    if (component < 0 || size_t(component) >= bed.m_Components.size())
        return nullptr;
    auto& list = bed.m_Components[size_t(component)].m_CategoryTypes[kGeneralList];
    if (entry < 0 || size_t(entry) >= list.size())
        return nullptr;
    // Points into the copy's list, so it holds only as long as no entry is added to or removed
    // from that list.
    return &list[size_t(entry)];
}
} // namespace

// Changes the count of the selected occurrence alone. The count is not part of the selection key,
// so the selection holds after the commit without a new key.
bool CBRCoreSymbolParentDlg::UpdateAbundance(const QString& word) {
    if (!ResolveSelection())
        return false;
    const int code = AbundanceCode(word);
    if (code < 0)
        return false;
    CLithIntervalData* held = m_pBuffer->GetAt(m_nRow);
    std::unique_ptr<CLithIntervalData> edited(new CLithIntervalData());
    edited->CopyFrom(held);
    LithSubRow* entry = selectedEntry(*edited, m_nComponent, m_nEntry);
    if (!entry || !m_pView->IsKindEntry(*entry) || m_nOccurrence >= int(entry->m_Items.size()))
        return false;
    entry->m_Items[size_t(m_nOccurrence)].count = code;
    if (!rebuildTexts(*edited, *entry))
        return false;
    return commitEdited(held, std::move(edited),
                        QStringLiteral("Update ") + entry->col("OBJ_TYPE") + QStringLiteral("  Abundance"),
                        QStringLiteral("Abundance Error"));
}

// Renames the selected occurrence's entry, and with it each occurrence that entry holds in the
// component. The code picks the form of the name: "lam" with "Ripple" gives "Ripple xlam".
bool CBRCoreSymbolParentDlg::ChangeSymbolType(const QString& code, const QString& shortForm) {
    if (shortForm.isEmpty() || !ResolveSelection())
        return false;
    CLithIntervalData* held = m_pBuffer->GetAt(m_nRow);
    std::unique_ptr<CLithIntervalData> edited(new CLithIntervalData());
    edited->CopyFrom(held);
    LithSubRow* entry = selectedEntry(*edited, m_nComponent, m_nEntry);
    if (!entry || !m_pView->IsKindEntry(*entry))
        return false;
    const QString c = code.toLower();
    // A rock code also replaces the category, as in "mtx_"; the other codes leave the category as
    // it is.
    if (QStringList{"rkc", "mtx", "cem", "tbd"}.contains(c)) {
        entry->col("CATEGORY") = c + QLatin1Char('_');
        entry->col("OBJ_TYPE") = shortForm;
    } else if (c == QLatin1String("tr fs")) {
        entry->col("OBJ_TYPE") = shortForm + QStringLiteral(" trace fossils");
    } else if (c == QLatin1String("lam")) {
        entry->col("OBJ_TYPE") = shortForm + QStringLiteral(" xlam");
    } else if (c == QLatin1String("bed")) {
        entry->col("OBJ_TYPE") = shortForm + QStringLiteral(" xbed");
    } else if (c == QLatin1String("oth") || c.isEmpty()) {
        // An empty code, from a favourite written without one, is treated like "oth".
        entry->col("OBJ_TYPE") = shortForm + QStringLiteral(" c_other");
    } else {
        // Codes not listed above, such as "geo perm", store the bare short form.
        entry->col("OBJ_TYPE") = shortForm;
    }
    if (entry->m_cStatus == ' ')
        entry->m_cStatus = 'u';
    // Both names are copied before the commit takes the entry; the selection key needs them
    // afterwards.
    const QString category = entry->col("CATEGORY"), objType = entry->col("OBJ_TYPE");
    if (!commitEdited(held, std::move(edited), QStringLiteral("Update ") + objType + QStringLiteral("  Symbol"),
                      QStringLiteral("Type Error")))
        return false;
    // The selection follows its entry's new name.
    m_selKey.category = category;
    m_selKey.objType = objType;
    m_strSelCategory = category;
    m_strSelObjType = objType;
    return true;
}

// Returns false in each case, so that a caller can refuse and leave in one statement.
bool CBRCoreSymbolParentDlg::RefuseSave(const QString& why) {
    TaskModalMessageBox(this, why + QStringLiteral("\n\nNothing was saved."), windowTitle(),
                        mb::Ok | mb::IconInformation);
    return false;
}

// Adds what the window shows as a new symbol, naming the reason for each refusal tested here. The
// caller has already made sure that top lies above base. The window has no box for the place
// across the track, so m_dNewX is used.
bool CBRCoreSymbolParentDlg::AddTypedSymbol(double top, double base) {
    if (!m_pBuffer || !m_pView)
        return RefuseSave(QStringLiteral("The layer of this window is no longer shown."));
    QString category, objType;
    if (m_strChosenShort.isEmpty())
        return RefuseSave(QStringLiteral("No symbol is chosen: choose one in the list."));
    if (!EntryNameFor(m_strChosenShort, m_strChosenLibCategory, &category, &objType))
        return RefuseSave(m_pKind && m_pKind->generic
                              ? QStringLiteral("The category has no symbol reference: the symbol cannot be added.")
                              : QStringLiteral("The chosen symbol %1 is not one of this layer's.").arg(m_strChosenShort));
    if (AbundanceCode(AbundanceText()) < 0)
        return RefuseSave(QStringLiteral("Choose the abundance in its list."));
    // Sets the bed limits that the cut and the messages below use.
    const int row = FindBedAt(top);
    if (row < 0)
        return RefuseSave(QStringLiteral("No bed of the lithology holds the depth %1: these symbols are kept with "
                                         "a bed.").arg(fixed2(top)));
    // A base past the bed is cut to it, as a drag's is; the window shows it so.
    if (DoubleLess(m_dBedBase, base)) {
        base = m_dBedBase;
        m_pBase->setText(fixed2(base));
    }
    if (m_pBuffer->GetAt(row)->m_Components.empty())
        return RefuseSave(QStringLiteral("The bed %1 - %2 holds no rock to keep the symbol with.")
                              .arg(fixed2(m_dBedTop), fixed2(m_dBedBase)));
    if (m_pKind && m_pKind->overlapTest) {
        // Tested after the base was cut, so the interval compared is the one that would be stored.
        LithSymbolItem probe;
        probe.code = m_dNewX;
        probe.top = top;
        probe.base = base;
        const Rect box = m_pView->OccurrenceBox(probe);
        if (SelectBedAt(top, QPoint(), false, &box) >= 0)
            return RefuseSave(QStringLiteral("Another symbol of this layer lies in that column over %1 - %2.")
                                  .arg(fixed2(top), fixed2(base)));
    }
    return AddSymbolToBed(category, objType, m_dNewX, top, base);
}

// Saves the window's contents: a change when a symbol is selected, otherwise a new symbol. The
// values are checked before anything is copied, and a refusal leaves both the buffer and the typed
// text alone.
bool CBRCoreSymbolParentDlg::SaveSymbols() {
    bool okTop = false, okBase = false;
    double top = m_pTop->text().trimmed().toDouble(&okTop);
    double base = m_pBase->text().trimmed().toDouble(&okBase);
    // Taken before ResolveSelection, which clears the flag when the symbol is gone. Without it, a
    // lost selection would look like none, and the typed values would be added as a new symbol.
    const bool wasSelected = m_bSelected;
    const bool selected = m_bSelected && ResolveSelection();
    if (wasSelected && !selected)
        return RefuseSave(QStringLiteral("The selected symbol is no longer stored: click it again on the log."));
    // An untouched window gets a hint on what to do, where the number check below would complain
    // about empty boxes.
    if (!selected && m_pTop->text().trimmed().isEmpty() && m_pBase->text().trimmed().isEmpty() &&
        m_strChosenShort.isEmpty())
        return RefuseSave(QStringLiteral("Choose a symbol and enter its top and base, or click a symbol on the log."));
    if (!okTop || !okBase) {
        AppMessageBox(FieldExchangeMessage(IDS_PARSE_REAL), mb::Ok);
        (okTop ? m_pBase : m_pTop)->setFocus();
        return false;
    }
    // Written as a negation so that equal depths and a NaN are refused as well.
    if (!(top < base))
        return RefuseSave(QStringLiteral("Base depth is higher than top depth."));
    // Nothing selected: what the window shows is a new symbol.
    if (!selected)
        return AddTypedSymbol(top, base);
    const int code = AbundanceCode(AbundanceText());
    if (code < 0)
        return RefuseSave(QStringLiteral("Choose the abundance in its list."));
    CLithIntervalData* held = m_pBuffer->GetAt(m_nRow);
    // A change stays within the symbol's bed. In a bed from 100 to 105, 98 to 103 is stored as 100
    // to 103, while 106 to 108 becomes 106 to 105 and is refused by the next test.
    top = std::max(top, held->m_dTopDepth);
    base = std::min(base, held->m_dBaseDepth);
    if (!(top < base))
        return RefuseSave(QStringLiteral("The symbol's bed is %1 - %2: enter a top and base within it.")
                              .arg(fixed2(held->m_dTopDepth), fixed2(held->m_dBaseDepth)));
    std::unique_ptr<CLithIntervalData> edited(new CLithIntervalData());
    edited->CopyFrom(held);
    auto& list = edited->m_Components[size_t(m_nComponent)].m_CategoryTypes[kGeneralList];
    LithSubRow* entry = selectedEntry(*edited, m_nComponent, m_nEntry);
    if (!entry || !m_pView->IsKindEntry(*entry) || m_nOccurrence >= int(entry->m_Items.size()))
        return RefuseSave(QStringLiteral("The selected symbol is no longer stored: click it again on the log."));
    // The symbol chosen in the lists: the entry takes its name (a user entry
    // keeps its category code, and its generic mark).
    QString category = entry->col("CATEGORY"), objType = entry->col("OBJ_TYPE");
    QString chosenCategory, chosenObjType;
    // Without a usable choice the entry keeps its present name, and only depths and abundance
    // change.
    if (EntryNameFor(m_strChosenShort, m_strChosenLibCategory, &chosenCategory, &chosenObjType)) {
        if (!m_pKind->generic)
            category = chosenCategory;
        objType = chosenObjType;
    }
    LithSymbolItem& occ = entry->m_Items[size_t(m_nOccurrence)];
    // Set before any merge below, so that the changed values go along with the occurrence.
    occ.top = top;
    occ.base = base;
    occ.count = code;
    LithSubRow* target = entry;
    if (objType != entry->col("OBJ_TYPE") || category != entry->col("CATEGORY")) {
        // An entry of that name in the component takes the occurrences, so
        // that one symbol never has two rows in a bed.
        for (LithSubRow& other : list)
            if (&other != entry && other.m_cStatus != 'd' && other.m_bFlag == entry->m_bFlag &&
                other.col("OBJ_TYPE") == objType && other.col("CATEGORY") == category)
                target = &other;
        // No other entry has the name: this one is renamed in place, with all its occurrences.
        if (target == entry) {
            entry->col("CATEGORY") = category;
            entry->col("OBJ_TYPE") = objType;
        } else {
            // All occurrences move, not just the selected one: an entry with 2 joining one with 3
            // leaves a single entry with 5.
            for (const LithSymbolItem& o : entry->m_Items)
                target->m_Items.push_back(o);
            // Marked 'd', the emptied entry is passed over by later searches and needs no texts,
            // so only `target` has them rebuilt below.
            entry->m_Items.clear();
            entry->m_cStatus = 'd';
        }
    }
    if (!rebuildTexts(*edited, *target))
        return false;
    if (!commitEdited(held, std::move(edited), QStringLiteral("Save ") + objType + QStringLiteral("  Symbol"),
                      QStringLiteral("BR Symbol Error")))
        return false;
    // The selection follows the saved symbol.
    m_selKey.category = category;
    // The key's x stays, since Save does not move a symbol across the track. After a merge the
    // entry and occurrence indexes differ, so ResolveSelection runs once the key is complete.
    m_selKey.objType = objType;
    m_selKey.top = top;
    m_selKey.base = base;
    m_strSelCategory = category;
    m_strSelObjType = objType;
    ResolveSelection();
    kv::TypingTaken(this);
    return true;
}

// Stores the selected symbol at the place of the dragged frame, given in pixels. The frame is
// snapped across the track, turned into depths, cut to the bed and tested against the layer's
// other symbols; a false return has written nothing.
bool CBRCoreSymbolParentDlg::ApplyMoveResize(Rect tracker) {
    if (!m_pBuffer || !m_pView || !ResolveSelection())
        return false;
    const bool vertical = m_pView->IsVertical();
    const Rect layer = m_pView->m_rcLayer;
    // Snap the across-track edge to the 20-pixel columns (9/10-pixel rule).
    if (vertical) {
        const int l = std::max(tracker.left, 0);
        // A remainder of up to 9 pixels goes back to the column's start, 10 or more on to the
        // next: a left edge of 47 gives 40, one of 50 gives 60.
        int start = (l / kColumn) * kColumn;
        if (l - start > 9)
            start += kColumn;
        // A column reaching past the layer's right edge is not taken, and the frame keeps its
        // dragged place; the first column is taken even in a narrower layer.
        if (start + kColumn <= layer.right || start == 0) {
            tracker.left = start;
            tracker.right = start + kColumn;
        }
    } else {
        const int b = std::min(tracker.bottom, layer.bottom);
        // On a horizontal log the columns count upward from the layer's bottom. With the bottom at
        // 300 and the frame's at 265, the distance 35 rounds to 40 and the frame becomes 240 to
        // 260.
        const int fromBottom = layer.bottom - b;
        int row = (fromBottom / kColumn) * kColumn;
        if (fromBottom - row > 9)
            row += kColumn;
        tracker.bottom = layer.bottom - row;
        tracker.top = tracker.bottom - kColumn;
    }
    const int along0 = vertical ? tracker.top : tracker.left;
    const int along1 = vertical ? tracker.bottom : tracker.right;
    // Turns a pixel along the log into a depth at the document's accuracy step, or at 0.01 when
    // that step is not above zero.
    auto depthOf = [&](int px) {
        return m_pView->ConvertDepth(docx::PixelToDepth(m_pDoc, px, m_pDoc->m_accuracyStep > 0 ? m_pDoc->m_accuracyStep : 0.01), 0);
    };
    CLithIntervalData* held = m_pBuffer->GetAt(m_nRow);
    std::unique_ptr<CLithIntervalData> edited(new CLithIntervalData());
    edited->CopyFrom(held);
    LithSubRow* entry = selectedEntry(*edited, m_nComponent, m_nEntry);
    if (!entry || !m_pView->IsKindEntry(*entry) || m_nOccurrence >= int(entry->m_Items.size()))
        return false;
    LithSymbolItem& occ = entry->m_Items[size_t(m_nOccurrence)];
    const double oldTop = occ.top, oldBase = baseOf(occ);
    double newTop = depthOf(along0), newBase = depthOf(along1);
    // A move keeps the stored thickness instead of reading the second edge from pixels, whose
    // rounding could alter it: 100 to 102.5 moved to 110 ends at 112.5. A resize takes both edges
    // from the frame.
    if (!m_bResizing)
        newBase = newTop + (oldBase - oldTop);
    // A move over the bed's edge is cut, not pushed back: in a bed ending at 115, 113 to 116
    // becomes 113 to 115. A frame wholly outside ends up with its base above its top and is
    // refused.
    newTop = std::max(newTop, held->m_dTopDepth);
    newBase = std::min(newBase, held->m_dBaseDepth);
    if (newBase < newTop)
        return false;
    // A symbol squeezed to nothing keeps a thickness of 0.01.
    if (DoubleEqual(newTop, newBase))
        newBase = newTop + 0.01;
    // The place across is the pixel distance from the edge the columns start at, divided by 96: a
    // left edge of 60 gives 0.625. On a horizontal log that edge is the layer's bottom.
    const double x = vertical ? double(tracker.left) / 96.0 : double(layer.bottom - tracker.bottom) / 96.0;
    // Overlap with another symbol of the layer: nothing is written.
    LithSymbolItem probe = occ;
    probe.code = x;
    probe.top = newTop;
    probe.base = newBase;
    const Rect moved = m_pView->OccurrenceBox(probe);
    // Shrunk by a pixel on each side, as in SelectBedAt, so that symbols may touch.
    const Rect shrunk(moved.left + 1, moved.top + 1, moved.right - 1, moved.bottom - 1);
    for (size_t c = 0; c < edited->m_Components.size(); ++c) {
        const auto& list = edited->m_Components[c].m_CategoryTypes[kGeneralList];
        for (size_t e = 0; e < list.size(); ++e)
            if (m_pView->IsKindEntry(list[e]))
                for (size_t o = 0; o < list[e].m_Items.size(); ++o) {
                    // The copy has the same order as the bed it came from, so the selection's
                    // indexes pick out the symbol itself here too.
                    if (int(c) == m_nComponent && int(e) == m_nEntry && int(o) == m_nOccurrence)
                        continue;
                    if (m_pView->OccurrenceBox(list[e].m_Items[o]).intersects(shrunk))
                        return false;
                }
    }
    // Only the label depends on this. A shift to another column alone, or a move in which cutting
    // left one end where it was, is labelled "Resize/Move".
    const bool bothChanged = !DoubleEqual(newTop, oldTop) && !DoubleEqual(newBase, oldBase);
    occ.code = x;
    occ.top = newTop;
    occ.base = newBase;
    if (!rebuildTexts(*edited, *entry))
        return false;
    const QString name = entry->col("OBJ_TYPE");
    if (!commitEdited(held, std::move(edited),
                      (bothChanged && !m_bResizing ? QStringLiteral("Move ") : QStringLiteral("Resize/Move ")) + name +
                          QStringLiteral(" Symbol"),
                      QStringLiteral("Symbol Error")))
        return false;
    // Set only after the commit succeeded; otherwise the key would name a place where no symbol is
    // stored. The entry's name has not changed.
    m_selKey.x = x;
    m_selKey.top = newTop;
    m_selKey.base = newBase;
    return true;
}

// The band is not used: the views all get the kind's hint. While m_bBatch is set nothing is sent,
// which leaves the refresh to whoever set it.
void CBRCoreSymbolParentDlg::RefreshChangedBand(double, double) {
    if (m_pDoc && m_pKind && !m_bBatch)
        m_pDoc->updateAllViews(nullptr, long(m_pKind->builderHint));
}

// ---- opening -------------------------------------------------------------------------------

CBRCoreSymbolParentDlg* CBRSymbolViewParent::OpenBuilder() {
    // A user kind needs its category before the window is made, because the caption, lists and
    // toolbox are built from it. Refusing the category opens no window.
    if (m_pDoc && m_kind.generic && m_pLayer->m_GENERIC_SYMBOL_ID.isEmpty()) {
        if (!EnsureUserSymbolCategory(m_pDoc, *m_pLayer))
            return nullptr;
        // Reads the layer again with the new category before the buffer is tested below.
        RefreshLayer();
    }
    if (!m_pDoc || !m_pBuffer)
        return nullptr;
    // The view has one builder at a time; an open one is returned as it is.
    if (CBRCoreSymbolParentDlg* open = Builder())
        return open;
    // The document can refuse here, and then nothing has been created yet.
    if (!m_pDoc->MakeWayForTool())
        return nullptr;
    // Made without a Qt parent, so no parent deletes it; the document receives it just below.
    auto* dlg = new CBRCoreSymbolParentDlg(m_pDoc, this, nullptr);
    dlg->setModal(false);
    m_pDoc->SetModelessDialog(dlg, m_kind.builderKind, this);
    dlg->show();
    // Comes after show(), since the toolbox is opened as a child of this window.
    dlg->ShowToolbox();
    docx::RedrawAllViews(m_pDoc);
    return dlg;
}

} // namespace kv::symlayers
