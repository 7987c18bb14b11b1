/*
 * Runs the window that adds, changes and deletes the fills of one group of a well, and carries out
 * the layer's mouse and menu commands on them. Selecting a fill copies its row into the dialog's
 * members. Adding, deleting, resizing and saving run through RunAction, which wraps the work in
 * one database transaction, and Commit writes each single row change inside it. On a
 * bed-restricted layer the rows are a flat copy of the fills held by the lithology beds, and a
 * change is written back into its bed. That copy is rebuilt at the start of an action and after
 * each write, so row pointers must be fetched again afterwards.
 */
#include "layers/fills/generic_data_dlg.h"
#include "platform/help.h"

#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/named_position.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "forms/symbol_choice.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/fill_type_builder_dlg.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/undo_batch.h"
#include "logview/dictionary_choices.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/generic_sets.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>
#include <vector>

using namespace kv;

namespace {
// Rounds to two decimals, halves away from zero: 1234.567 becomes 1234.57. Depths pass through
// here before they are compared or stored, so that an entered depth and a stored one can be
// compared with plain ==.
double at2(double v) {
    return std::round(v * 100.0) / 100.0;
}
double topOf(const CGenericData& r) {
    return r.m_strTopDepth.GetValue(0);
}
double baseOf(const CGenericData& r) {
    return r.m_strBaseDepth.GetValue(0);
}
} // namespace

namespace kv::fills {
// The fill-type buffer as the fill chooser reads it.
class FillTypeList : public FillTypeChoices {};
} // namespace kv::fills

namespace {
const QString kSettings = QStringLiteral("CGenericDataDlg");

// Builds the window's layout. The number field and the Right/Left pair are created hidden, yet
// doDataExchange exchanges them in this window too, so they have to exist. Controls with the id -1
// are captions that the code does not address.
kv::DialogTemplate genericDataTemplate() {
    using D = CGenericDataDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    std::vector<kv::ControlEntry> c;
    c.push_back({D::IdFills, Ctl::ComboBox, {}, 4, 4, 195, 120, cs::DropList});
    c.push_back({D::IdLabel, Ctl::Static, QStringLiteral("None Selected"), 4, 22, 195, 10});
    c.push_back({D::IdDisplayText, Ctl::CheckBox, QStringLiteral("Display Text"), 4, 36, 62, 10});
    c.push_back({D::IdDisplayFill, Ctl::CheckBox, QStringLiteral("Display Fill"), 70, 36, 62, 10});
    c.push_back({D::IdDisplayLong, Ctl::CheckBox, QStringLiteral("Display Long"), 4, 48, 62, 10});
    c.push_back({D::IdOpaqueText, Ctl::CheckBox, QStringLiteral("Opaque Text"), 70, 48, 62, 10});
    c.push_back({D::IdAddEditFill, Ctl::PushButton, QStringLiteral("Add / Edit Fill"), 138, 36, 61, 14});
    c.push_back({-1, Ctl::Static, QStringLiteral("Vertical Alignment"), 4, 62, 64, 8});
    c.push_back({D::IdVertAlign, Ctl::ListBox, {}, 4, 72, 62, 32});
    c.push_back({-1, Ctl::Static, QStringLiteral("Horizontal Alignment"), 70, 62, 66, 8});
    c.push_back({D::IdHorzAlign, Ctl::ListBox, {}, 70, 72, 62, 32});
    c.push_back({-1, Ctl::Static, QStringLiteral("Orientation"), 138, 62, 61, 8});
    c.push_back({D::IdOrientation, Ctl::ListBox, {}, 138, 72, 61, 32});
    c.push_back({-1, Ctl::Static, QStringLiteral("Top Depth:"), 4, 112, 44, 8});
    c.push_back({D::IdTop, Ctl::Edit, {}, 50, 110, 60, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Base Depth:"), 4, 128, 44, 8});
    c.push_back({D::IdBase, Ctl::Edit, {}, 50, 126, 60, 12});
    c.push_back({D::IdIntervalEntry, Ctl::CheckBox, QStringLiteral("Dbl Click Interval Entry"), 4, 146, 110, 10});
    c.push_back({D::IdSnapToNearest, Ctl::CheckBox, QStringLiteral("Snap to nearest"), 4, 160, 110, 10});
    c.push_back({D::IdNumData, Ctl::Edit, {}, 120, 110, 40, 12, cs::Hidden});
    // Right must stay directly before Left and start the group: the exchange stores the position
    // in the group, so 0 means Right and 1 means Left in m_nSide, and ToolfaceCode depends on
    // that.
    c.push_back({D::IdRight, Ctl::RadioButton, QStringLiteral("Right"), 120, 126, 36, 10, cs::Hidden | cs::Group});
    c.push_back({D::IdLeft, Ctl::RadioButton, QStringLiteral("Left"), 160, 126, 36, 10, cs::Hidden});
    c.push_back({D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 138, 158, 61, 14, cs::Default | cs::Group});
    return {D::IDD, QStringLiteral("Generic Groups"), 203, 181, std::move(c)};
}

QString yesNo(bool b) {
    return b ? QStringLiteral("y") : QStringLiteral("n");
}
// The fill ID of a chooser item: after " [" up to the first "]".
QString itemFillId(const QString& item) {
    // For "Slide [S]" the " [" is found at 5 and the "]" at 8, so mid(7, 1) gives "S". An item
    // without either mark gives an empty string, which callers treat as no fill chosen.
    const int open = item.indexOf(QLatin1String(" ["));
    if (open < 0)
        return {};
    const int close = item.indexOf(QLatin1Char(']'), open + 2);
    return close < 0 ? QString() : item.mid(open + 2, close - open - 2);
}
} // namespace

CGenericDataDlg::CGenericDataDlg(QWidget* parent) : CGenericDataDlg(genericDataTemplate(), parent) {}

// Derived dialogs come in here with a template of their own. The recordset made here has no
// database yet; onInitDialog replaces it with one on the document's database.
CGenericDataDlg::CGenericDataDlg(kv::DialogTemplate tmpl, QWidget* parent)
    : Dialog(std::move(tmpl), parent), m_pSet(std::make_unique<CGenericSet>()),
      m_undo(std::make_unique<kv::fills::UndoBatch>()), m_pFillList(std::make_unique<kv::fills::FillTypeList>()) {}

CGenericDataDlg::~CGenericDataDlg() = default;

// ---- the window ------------------------------------------------------------------------

QWidget* CGenericDataDlg::createControl(const kv::ControlEntry& entry) {
    // The fill chooser draws each fill type's sample; derived dialogs with
    // tables of their own keep plain controls.
    if (UsesFillChooser() && entry.id == IdFills) {
        // The chooser gets a plain pointer to m_pFillList, which the dialog keeps. The list has no
        // fill types to offer until LoadFillChooser sets its buffer.
        auto* box = new CBmpChoiceCbx(entry, this);
        box->m_bFillTypes = true;
        box->m_pFillBuffer = m_pFillList.get();
        return box;
    }
    return Dialog::createControl(entry);
}

CBmpChoiceCbx* CGenericDataDlg::FillChooser() const {
    // Only a running window has controls; asking before would build them.
    return isStarted() && UsesFillChooser() ? dynamic_cast<CBmpChoiceCbx*>(item(IdFills)) : nullptr;
}

// Fills the chooser with the group's fill types. Returns false when there are no fill types or no
// chooser, and onInitDialog then gives up opening the window.
bool CGenericDataDlg::LoadFillChooser() {
    if (!m_pFillTypeBuffer || m_pFillTypeBuffer->GetCount() == 0)
        return false;
    // The layer's reload may leave it with another fill-type buffer, so the pointer is taken from
    // the layer again before the chooser reads from it.
    if (auto* layer = dynamic_cast<CGenericCategoryView*>(m_pView)) {
        layer->ReloadGroupBuffers();
        if (layer->m_pFillTypeBuffer)
            m_pFillTypeBuffer = layer->m_pFillTypeBuffer;
    }
    CBmpChoiceCbx* box = FillChooser();
    if (!box)
        return false;
    m_pFillList->buffer = m_pFillTypeBuffer;
    box->m_strFillGroup = m_strGroupId;
    box->FillFromChoiceBuffer();
    return true;
}

// Finds the chooser item of a fill ID, or -1. The brackets are part of the search text, so that
// "S" finds "Slide [S]" but not an item ending in "[SH]".
int CGenericDataDlg::FindChooserItem(const QString& fillId) const {
    if (!FillChooser() || fillId.isEmpty())
        return -1;
    const QString key = QLatin1Char('[') + fillId + QLatin1Char(']');
    for (int i = 0; i < count(IdFills); ++i)
        if (stringAt(IdFills, i).contains(key))
            return i;
    return -1;
}

// Shows the members in the controls. The dialog object is also used without a running window, and
// then there is nothing to refresh.
void CGenericDataDlg::RefreshControls() {
    if (isStarted() && !isEnded())
        updateData(false);
}

// Prepares the window in a fixed order: the data source, the list entries, the stored settings,
// the chooser and last the transfer to the controls. The lists must have their entries before
// updateData(false) can select the current alignment in them.
bool CGenericDataDlg::onInitDialog() {
    if (m_pDoc && m_pDoc->GetDatabase()) {
        m_pSet = std::make_unique<CGenericSet>(m_pDoc->GetDatabase());
        // A bed-restricted layer hands over its beds instead of a fill buffer.
        if (!m_pGenericBuffer) {
            // The beds supply the fills here: the first call builds the flat row buffer, the
            // second looks up the bed around the depths last pressed and dragged on the document.
            EnsureBedBuffer();
            FindRestrictingBed();
        }
    }
    setWindowTitle(QStringLiteral("Fills for ") + m_strGroupId);
    BuildFilter();
    SetSortOrder();
    for (const char* v : {"center", "top", "bottom"})
        addString(IdVertAlign, QString::fromLatin1(v));
    for (const char* v : {"center", "left", "right"})
        addString(IdHorzAlign, QString::fromLatin1(v));
    for (const char* v : {"v", "h"})
        addString(IdOrientation, QString::fromLatin1(v));
    m_bIntervalEntry = kv::profile().readInt(kSettings, QStringLiteral("IntervalEntry"), 1) != 0;
    m_bSnapToNearest = kv::profile().readInt(kSettings, QStringLiteral("SnapToNearest"), 1) != 0;
    LoadDisplayDefaults();
    if (!LoadFillChooser()) {
        if (auto* layer = dynamic_cast<CGenericCategoryView*>(m_pView))
            layer->ReloadGroupBuffers();
        TaskModalMessageBox(nullptr,
                            QStringLiteral("Failed to initialize fills for ") + m_strGroupId +
                                QStringLiteral("\n\nFill IDs are missing from the database!"),
                            QStringLiteral("Dialog Creation Error"), mb::Ok | mb::IconError);
        // Without fill types the window closes itself, and the false return ends the setup before
        // a position is restored or a fill is chosen.
        endDialog(IdCancel);
        return false;
    }
    RestoreNamedPosition(this, QStringLiteral("CGenericDataDlgX"), QStringLiteral("CGenericDataDlgY"));
    m_bFillChanged = false;
    // The fill types of the SYSTEM_ groups cannot be edited from this window.
    if (m_strGroupId.contains(QLatin1String("SYSTEM_")))
        enableItem(IdAddEditFill, false);
    m_nFillIndex = FindChooserItem(m_strFillId);
    if (m_strGroupId.contains(QLatin1String("SYSTEM_PERFORATION"))) {
        showItem(IdFills, false);
        showItem(IdLabel, false);
        // With a single fill type there is nothing to choose, so the perforation fill is preset
        // and its text switched off. This comes after LoadDisplayDefaults and therefore overrides
        // the stored text setting.
        if (count(IdFills) == 1) {
            m_nFillIndex = findStringExact(IdFills, -1, QStringLiteral("Perforation [P]"));
            m_bDisplayText = false;
        }
    }
    // The ID is read back from the chosen item, so that the member and the chooser agree even
    // where the index came from the perforation preset.
    if (m_nFillIndex >= 0)
        m_strFillId = itemFillId(stringAt(IdFills, m_nFillIndex));
    updateData(false);
    return true;
}

// Moves values between members and controls in both directions. The check boxes are exchanged as
// int and go through local copies, because the members are bool; on saving only the value 1 counts
// as checked.
void CGenericDataDlg::doDataExchange(kv::DataExchange& dx) {
    int text = m_bDisplayText, fill = m_bDisplayFill, longForm = m_bDisplayLong, opaque = m_bOpaqueText;
    int entry = m_bIntervalEntry, snap = m_bSnapToNearest;
    dx.check(IdDisplayText, text);
    dx.check(IdDisplayFill, fill);
    dx.check(IdDisplayLong, longForm);
    dx.check(IdOpaqueText, opaque);
    dx.check(IdIntervalEntry, entry);
    dx.check(IdSnapToNearest, snap);
    dx.listText(IdVertAlign, m_strVertAlign);
    dx.listText(IdHorzAlign, m_strHorzAlign);
    dx.listText(IdOrientation, m_strOrientation);
    DDX_NumberText(&dx, IdTop, m_ntTop);
    DDX_NumberText(&dx, IdBase, m_ntBase);
    DDX_NumberText(&dx, IdNumData, m_ntNumData);
    dx.radio(IdRight, m_nSide);
    if (dx.saving()) {
        m_bDisplayText = text == 1;
        m_bDisplayFill = fill == 1;
        m_bDisplayLong = longForm == 1;
        m_bOpaqueText = opaque == 1;
        m_bIntervalEntry = entry == 1;
        m_bSnapToNearest = snap == 1;
    } else {
        // The chosen fill is the member (the layer's menu and derived dialogs
        // set it too); the chooser shows it and reports the user's picks.
        if (FillChooser())
            m_nFillIndex = FindChooserItem(m_strFillId);
        // In a window with a chooser the index was just looked up again from m_strFillId;
        // otherwise m_nFillIndex is used as it stands. An index past the end of the list shows no
        // selection.
        setCurSel(IdFills, m_nFillIndex < count(IdFills) ? m_nFillIndex : -1);
        setItemText(IdLabel, m_strLabel);
    }
}

bool CGenericDataDlg::onCommand(int id, kv::Notify code) {
    using kv::Notify;
    if (id == IdFills && code == Notify::SelChange) {
        // Tells the next Save that the fill was changed since loading, so that it compares the
        // depths with those noted at loading instead of reading the stored edges again.
        m_bFillChanged = true;
        m_nFillIndex = curSel(IdFills);
        m_strFillId = m_nFillIndex >= 0 ? itemFillId(stringAt(IdFills, m_nFillIndex)) : QString();
        return true;
    }
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdAddEditFill:
        OnAddEditFill();
        return true;
    case IdSave:
        OnSave();
        return true;
    case IdIntervalEntry:
    case IdSnapToNearest:
        // The members take the new state at once, without waiting for a Save; onDestroy writes
        // them to the profile.
        updateData(true);
        return true;
    case kv::IdOk:
        // Enter without a focused button: the default button's Save.
        OnSave();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

// Closes the modeless window. The document's dialog slot and the layer's pointer are cleared only
// if they still point to this dialog, so that a window opened in its place stays registered.
void CGenericDataDlg::onCancel() {
    destroyWindow();
    if (m_pDoc && m_pDoc->m_modelessKind == 28 && m_pDoc->m_pModelessDialog == this) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    // The layer leaves its edit mode now, not when the window is deleted.
    if (auto* layer = dynamic_cast<CGenericCategoryView*>(m_pView); layer && layer->m_pFillDlg == this)
        layer->m_pFillDlg = nullptr;
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    // Deletion waits for the event loop, because this method can be running inside one of the
    // dialog's own event handlers.
    deleteLater();
}

// Stores what the next window starts with: the display settings of the group, the position and the
// two entry options. The base class comes last, after the window's position has been read.
void CGenericDataDlg::onDestroy() {
    m_ptPos = QWidget::pos();
    SaveDisplayDefaults();
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
    SaveNamedPosition(this, QStringLiteral("CGenericDataDlgX"), QStringLiteral("CGenericDataDlgY"));
    kv::profile().writeInt(kSettings, QStringLiteral("IntervalEntry"), m_bIntervalEntry ? 1 : 0);
    kv::profile().writeInt(kSettings, QStringLiteral("SnapToNearest"), m_bSnapToNearest ? 1 : 0);
    Dialog::onDestroy();
}

bool CGenericDataDlg::onHelpInfo() {
    kv::showHelp(QStringLiteral("::/Chapter Eight-Lithology Layers.htm#iiii>Velmora Help"));
    return true;
}

void CGenericDataDlg::LoadDisplayDefaults() {
    // The settings are kept per group, with the group ID appended directly to the section name.
    // SaveDisplayDefaults must use the same section and keys. A group without stored settings
    // starts centred, with orientation "v" and all four display options on.
    const QString section = QStringLiteral("Gen Cat Display Values") + m_strGroupId;
    const kv::IniFile& ini = kv::profile();
    m_strHorzAlign = ini.readString(section, QStringLiteral("HZ align"), QStringLiteral("center"));
    m_strOrientation = ini.readString(section, QStringLiteral("text orientation"), QStringLiteral("v"));
    m_strVertAlign = ini.readString(section, QStringLiteral("VT align"), QStringLiteral("center"));
    m_bDisplayFill = ini.readInt(section, QStringLiteral("Show Fill"), 1) != 0;
    m_bDisplayLong = ini.readInt(section, QStringLiteral("Show Long"), 1) != 0;
    m_bDisplayText = ini.readInt(section, QStringLiteral("Show Text"), 1) != 0;
    m_bOpaqueText = ini.readInt(section, QStringLiteral("Opaque"), 1) != 0;
}

// Also called after an interval is added by dragging, so that the settings used last become the
// group's defaults before the window closes.
void CGenericDataDlg::SaveDisplayDefaults() const {
    const QString section = QStringLiteral("Gen Cat Display Values") + m_strGroupId;
    kv::IniFile& ini = kv::profile();
    ini.writeString(section, QStringLiteral("HZ align"), m_strHorzAlign);
    ini.writeString(section, QStringLiteral("text orientation"), m_strOrientation);
    ini.writeString(section, QStringLiteral("VT align"), m_strVertAlign);
    ini.writeInt(section, QStringLiteral("Show Fill"), m_bDisplayFill ? 1 : 0);
    ini.writeInt(section, QStringLiteral("Show Long"), m_bDisplayLong ? 1 : 0);
    ini.writeInt(section, QStringLiteral("Show Text"), m_bDisplayText ? 1 : 0);
    ini.writeInt(section, QStringLiteral("Opaque"), m_bOpaqueText ? 1 : 0);
}

// ---- recordset hooks ----------------------------------------------------------------------

void CGenericDataDlg::BuildFilter() {
    // Both values go through sqlQuote because they are free text placed into an SQL condition.
    // With an empty group ID the filter covers all groups of the well.
    QString f = QStringLiteral("UWI = ") + sqlQuote(m_strUwi);
    if (!m_strGroupId.isEmpty())
        f += QStringLiteral(" AND GROUP_ID = ") + sqlQuote(m_strGroupId);
    m_pSet->m_filter = f;
}

void CGenericDataDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("GROUP_ID");
}

bool CGenericDataDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_GROUP_ID = m_strGroupId;
    return true;
}

// Notes the depths of the selected row beside its index. An index alone does not survive a change
// of the buffer, and GetSelectedFill uses the depths to find the row again.
void CGenericDataDlg::RememberSelection() {
    if (const CGenericData* r = GetFill(m_nSelected)) {
        m_dSelTop = topOf(*r);
        m_dSelBase = baseOf(*r);
    }
}

// Returns the selected row, or null. The index is trusted only while its row still has the
// remembered depths. If row 3 was 100-110 and an insertion made it row 4, the check on row 3 fails
// and the loop finds 100-110 at 4.
CGenericData* CGenericDataDlg::GetSelectedFill() const {
    if (m_nSelected < 0)
        return nullptr;
    CGenericData* r = GetFill(m_nSelected);
    if (r && topOf(*r) == m_dSelTop && baseOf(*r) == m_dSelBase)
        return r;
    for (int i = 0; m_pGenericBuffer && i < m_pGenericBuffer->GetCount(); ++i)
        if (CGenericData* other = m_pGenericBuffer->RowAt(i);
            other && topOf(*other) == m_dSelTop && baseOf(*other) == m_dSelBase)
            return other;
    return nullptr;
}

// Returns null for a missing buffer and for an index out of range, so that the -1 of a failed
// search can be passed straight in.
CGenericData* CGenericDataDlg::GetFill(int i) const {
    if (!m_pGenericBuffer || i < 0 || i >= m_pGenericBuffer->GetCount())
        return nullptr;
    return m_pGenericBuffer->RowAt(i);
}

int CGenericDataDlg::FindFillIndex(double d, const QString& op) const {
    return m_pGenericBuffer ? m_pGenericBuffer->FindIntervalInGroup(CNumberText(d, 6, 0.0), op) : -1;
}

int CGenericDataDlg::FindFillIndexAt(double depth, const QString& op) const {
    // Two decimals, as the depths are stored: fills thinner than a unit are found.
    return FindFillIndex(at2(depth), op);
}

// Returns the found fill only if it reaches below the depth. A fill 100-110 is returned for 105
// but not for 110: fills that merely touch are neighbours and need no cutting.
CGenericData* CGenericDataDlg::FindFillAround(double d, const QString& op) const {
    CGenericData* r = GetFill(FindFillIndex(d, op));
    return r && baseOf(*r) > d ? r : nullptr;
}

// Takes the fill that the search for a top at or below `top` gives, and returns it only if it also
// ends by `base`. A fill reaching past `base` is not inside and gives null.
CGenericData* CGenericDataDlg::FindFillInside(double top, double base) const {
    CGenericData* r = GetFill(FindFillIndex(top, QStringLiteral(">=")));
    return r && baseOf(*r) <= base ? r : nullptr;
}

// Counts the group's fills that lie wholly in the range, ends included; these are the ones a new
// extent would swallow. For 105-110 a fill 105-108 counts, but a fill 108-120 does not, as it is
// only trimmed.
int CGenericDataDlg::CountFillsWithin(double lo, double hi) const {
    int n = 0;
    if (!m_pGenericBuffer)
        return 0;
    for (int i = 0; i < m_pGenericBuffer->GetCount(); ++i) {
        const CGenericData* r = m_pGenericBuffer->RowAt(i);
        if (!r)
            break;
        if (r->m_strGroupId == m_pGenericBuffer->m_strGroupId && topOf(*r) >= lo && baseOf(*r) <= hi)
            ++n;
    }
    return n;
}

// Names the two reserved groups for the undo labels. An empty result tells the callers to build
// the label from the fill ID or a general text.
QString CGenericDataDlg::ActionName() const {
    if (m_strGroupId == QLatin1String("SYSTEM_RESERVED"))
        return QStringLiteral("Slide/Rotate Data");
    if (m_strGroupId == QLatin1String("SYSTEM_RESERVED2"))
        return QStringLiteral("Oil Stain Data");
    return {};
}

QString CGenericDataDlg::GroupActionName(const QString& fillId) const {
    const QString n = ActionName();
    return n.isEmpty() ? kv::fills::FillIdProper(fillId) + QStringLiteral(" Generic Data") : n;
}

// Derives the code stored in the row's text field: 0 gives HS and 180 gives LS whatever the side;
// another value such as 45 gives R when Right is chosen and L otherwise, which includes no side
// chosen (-1).
QString CGenericDataDlg::ToolfaceCode() const {
    const double n = m_ntNumData.GetValue(0);
    return n == 0 ? QStringLiteral("HS") : n == 180 ? QStringLiteral("LS") : m_nSide == 0 ? QStringLiteral("R") : QStringLiteral("L");
}

// Writes one row change: no old row means add, no new row means delete, both mean update. The new
// row is handed over with the call, so callers must not read it afterwards. A failed write throws,
// which makes RunAction's transaction report the error instead of going on with the next row.
bool CGenericDataDlg::Commit(CGenericData* oldRow, CGenericData* newRow, const QString& label) {
    if (m_bBedRestricted && m_pLithBuffer)
        return CommitToBed(oldRow, newRow, label);
    // Rows of a layer without bed restriction carry the free-standing tail on their fill ID. The
    // test keeps it from being added twice when the row is a copy of a stored one.
    if (newRow && !newRow->m_strFillId.contains(QLatin1String(kv::fills::kFreeStandingTail)))
        newRow->m_strFillId += QLatin1String(kv::fills::kFreeStandingTail);
    QString error;
    // The undo entry and the write both work with a copy of the old row. The status is copied
    // separately, so that the copy carries the 'u' or 'd' the caller has just set.
    std::unique_ptr<CGenericData> oldCopy(oldRow ? (new CGenericData())->CopyFrom(*oldRow) : nullptr);
    if (oldCopy)
        oldCopy->m_cStatus = oldRow->m_cStatus;
    // The entry is only collected here. RunAction passes the batch to the undo stack after the
    // transaction has succeeded and drops it after an error.
    m_undo->add(CGenericBuffer::kUndoKind, label, m_pGenericBuffer, oldCopy.get(), newRow);
    if (!m_pGenericBuffer->CommitChange(oldCopy.get(), newRow, &error, label, false, true)) {
        delete newRow;
        throw kv::DbError(error.isEmpty() ? QStringLiteral("The fill could not be written.") : error, QString());
    }
    return true;
}

CDynaDatabase* CGenericDataDlg::Database() const {
    if (m_bBedRestricted && m_pLithBuffer)
        return m_pLithBuffer->GetDatabase();
    return m_pGenericBuffer ? m_pGenericBuffer->GetDatabase() : nullptr;
}

// Runs `work` as one transaction and one undo batch. Only an error takes the table back; a false
// returned by `work` is passed to the caller, but rows it committed before stay written and keep
// their undo entries. Work should therefore refuse before its first Commit.
bool CGenericDataDlg::RunAction(const std::function<bool()>& work) {
    CDynaDatabase* db = Database();
    if (!m_pGenericBuffer || !db)
        return false;
    m_undo->clear();
    bool result = false;
    // Save, Del and every other write run under the wait cursor.
    if (m_pDoc)
        m_pDoc->Host().WaitCursor(true);
    auto err = RunInTransaction(*db, [&] { result = work(); });
    if (m_pDoc)
        m_pDoc->Host().WaitCursor(false);
    if (err) {
        // The table went back as it was: so does the cache, and no undo is kept.
        m_undo->clear();
        if (m_bBedRestricted && m_pLithBuffer) {
            // The changes made before the error are still in the cached rows, so these are read
            // from the database again. In bed mode the flat copy is built anew from the reloaded
            // beds.
            kv::fills::ForceReload(*m_pLithBuffer);
            RebuildBedBuffer();
        } else {
            kv::fills::ForceReload(*m_pGenericBuffer);
        }
        TaskModalMessageBox(nullptr, err->text(), QStringLiteral("Update Generic Data Error"), mb::Ok | mb::IconError);
        result = false;
    } else {
        m_undo->flush(m_pDoc ? m_pDoc->GetUndoStack() : nullptr);
    }
    if (m_pDoc) {
        // Views are refreshed after an error as well, because the reload may have replaced the
        // rows they showed.
        logview::docx::RefreshData(m_pDoc, 1 << 27);
        logview::docx::RedrawAllViews(m_pDoc);
    }
    return result;
}

// Asks before fills are deleted. With nothing to delete it agrees without asking; No and Cancel
// both refuse.
bool CGenericDataDlg::ConfirmDeletions(int n) const {
    return n <= 0 || TaskModalMessageBox(nullptr,
                                         QStringLiteral("You are about to delete ") + QString::number(n) +
                                             QStringLiteral(" Fill Records.\n\nDo you want to continue?"),
                                         QStringLiteral("Warning: About to delete records"),
                                         mb::YesNoCancel | mb::IconError) == IdYes;
}

QString CGenericDataDlg::ResizeLabel() const {
    return ActionName().isEmpty() ? QStringLiteral("Resize Generic Data") : QStringLiteral("Resize ") + ActionName();
}

// Clears top to base for a new fill, cutting whatever overlaps it. With a stored fill 100-120 and
// a new one 105-110, the old row is cut to 100-105 and a copy 110-120 is added for the part below.
// Returns false, with nothing changed, when the user refuses the deletions.
bool CGenericDataDlg::MakeRoomForInterval(double top, double base) {
    // Count first, ask, and only then touch anything.
    const int n = CountFillsWithin(top, base);
    if (!ConfirmDeletions(n))
        return false;
    const QString resize = ResizeLabel();
    if (CGenericData* x = FindFillAround(top, QStringLiteral("<"))) {
        // The old base and a full copy of the row are taken before the first commit, because the
        // lower remainder is built after it and x is not to be read by then.
        const double oldBase = baseOf(*x);
        auto* cut = (new CGenericData())->CopyFrom(*x);
        cut->m_strBaseDepth.SetValue(top);
        cut->m_cStatus = 'u';
        CGenericData below;
        below.CopyFrom(*x);
        x->m_cStatus = 'u';
        // A remainder without thickness is not stored; the row is deleted instead.
        if (topOf(*cut) == baseOf(*cut)) {
            delete cut;
            x->m_cStatus = 'd';
            Commit(x, nullptr, QStringLiteral("Delete Generic Data"));
        } else {
            Commit(x, cut, resize);
            if (oldBase > base) {
                auto* rest = (new CGenericData())->CopyFrom(below);
                rest->m_strTopDepth.SetValue(base);
                rest->m_cStatus = 'a';
                Commit(nullptr, rest, QStringLiteral("Add Generic Data"));
            }
        }
    }
    // Handles the fill that begins inside the new range and ends below it: with 105-110 being
    // entered, a fill 108-120 becomes 110-120. The inner test leaves alone a fill that begins
    // exactly at the new base.
    if (CGenericData* y = FindFillAround(base, QStringLiteral("<="))) {
        if (base > topOf(*y)) {
            auto* trimmed = (new CGenericData())->CopyFrom(*y);
            trimmed->m_strTopDepth.SetValue(base);
            trimmed->m_cStatus = 'u';
            y->m_cStatus = 'u';
            Commit(y, trimmed, QStringLiteral("Resize Generic Data"));
        }
    }
    // The next fill is searched from the start in each round, because a commit changes the buffer
    // and makes earlier pointers and indices unusable. The loop ends because each deleted fill is
    // gone from the next search.
    while (CGenericData* inside = FindFillInside(top, base)) {
        inside->m_cStatus = 'd';
        Commit(inside, nullptr, QStringLiteral("Delete Generic Data"));
    }
    return true;
}

// Copies the depths and the window's settings into a row. The well, the number and text data, the
// system info and the status are left to the caller.
void CGenericDataDlg::FillNewRow(CGenericData& row, double top, double base) const {
    auto yn = [](bool b) { return b ? QStringLiteral("y") : QStringLiteral("n"); };
    row.m_strTopDepth.SetValue(top);
    row.m_strBaseDepth.SetValue(base);
    row.m_strDisplayFill = yn(m_bDisplayFill);
    row.m_strDisplayText = yn(m_bDisplayText);
    row.m_strDisplayLongForm = yn(m_bDisplayLong);
    row.m_strDisplayTextOpaque = yn(m_bOpaqueText);
    row.m_strFillId = m_strFillId;
    row.m_strGroupId = m_strGroupId;
    row.m_strTextVertAlignment = m_strVertAlign;
    row.m_strTextHorzAlignment = m_strHorzAlign;
    row.m_strTextOrientation = m_strOrientation;
}

// Returns true when a fill is chosen afterwards. The single item must have exactly the expected
// text; otherwise the choice stays open and the caller refuses to store anything.
bool CGenericDataDlg::ChooseSystemFill() {
    // A system group whose chooser holds its one fill takes it without asking.
    if (!m_strGroupId.contains(QLatin1String("SYSTEM_")) || !isStarted() || count(IdFills) != 1)
        return false;
    const QString only = m_strGroupId.contains(QLatin1String("SYSTEM_RESERVED"))      ? QStringLiteral("Slide [S]")
                         : m_strGroupId.contains(QLatin1String("SYSTEM_PERFORATION")) ? QStringLiteral("Perforation [P]")
                                                                                      : QString();
    const int i = only.isEmpty() ? -1 : findStringExact(IdFills, -1, only);
    if (i < 0)
        return false;
    m_nFillIndex = i;
    m_strFillId = itemFillId(stringAt(IdFills, i));
    setCurSel(IdFills, i);
    return !m_strFillId.isEmpty();
}

// Stores a new fill over the range with the window's settings and makes it the selected one. The
// ends may come in either order. Returns false when no fill is chosen, the range is empty, the
// user refuses the deletions or the write fails.
bool CGenericDataDlg::AddInterval(double top, double base) {
    EnsureBedBuffer();
    if (m_strFillId.isEmpty() && !ChooseSystemFill())
        return false;
    if (top > base)
        std::swap(top, base);
    top = at2(top);
    base = at2(base);
    // Tested after rounding, so that a very short drag is refused too: 100.001 to 100.004 becomes
    // 100.00 to 100.00 and has no thickness.
    if (!(base > top))
        return false;
    return RunAction([&] {
        if (!MakeRoomForInterval(top, base))
            return false;
        auto* row = new CGenericData();
        FillNewRow(*row, top, base);
        row->m_strUWI = m_strUwi;
        OnPrepareFillRow(*row);
        // Set after the hook, so that the window's number, the Facies mark and the slide code
        // replace what a derived dialog may have put there. UpdateLoaded runs the hook last
        // instead.
        row->m_strNumData1 = m_ntNumData;
        if (m_pDoc && m_pDoc->IsFaciesLog())
            row->m_strSystemInfo = QStringLiteral("Facies");
        if (m_strGroupId == QLatin1String("SYSTEM_RESERVED"))
            row->m_strTextData1 = ToolfaceCode();
        row->m_cStatus = 'a';
        // The row is loaded into the window before Commit, because Commit takes it over and in bed
        // mode has already freed it on return.
        LoadInterval(row);
        Commit(nullptr, row, QStringLiteral("Add ") + GroupActionName(m_strFillId));
        // The new fill is the loaded one: a following Save updates it.
        m_nSelected = FindFillIndex(top, QStringLiteral("="));
        RememberSelection();
        return true;
    });
}

// Deletes the fill at a depth; false when there is none. Afterwards the window is emptied, except
// for the slide group, where the depths and settings stay for the next entry.
bool CGenericDataDlg::DeleteFillAt(double depth) {
    EnsureBedBuffer();
    const int i = FindFillIndexAt(depth);
    CGenericData* r = GetFill(i);
    if (!r)
        return false;
    const bool ok = RunAction([&] {
        r->m_cStatus = 'd';
        Commit(r, nullptr, QStringLiteral("Delete ") + GroupActionName(r->m_strFillId));
        return true;
    });
    if (ok && m_strGroupId != QLatin1String("SYSTEM_RESERVED"))
        LoadInterval(nullptr);
    m_rcSelection = kv::Rect();
    return ok;
}

// Loads the fill at a depth into the window. Where there is none, only the label and the selection
// index change; the depths and settings stay in the controls, and during a save the index is kept
// as well.
bool CGenericDataDlg::SelectFillAt(double depth) {
    EnsureBedBuffer();
    const int i = FindFillIndexAt(depth);
    if (i < 0) {
        m_strLabel = QStringLiteral("None Selected");
        if (!m_bSaving)
            m_nSelected = -1;
        RefreshControls();
        return false;
    }
    m_nSelected = i;
    RememberSelection();
    LoadInterval(GetFill(i));
    return true;
}

// Shows a row in the window, or empties the window for null. The row may be one that is not
// committed yet, so everything needed is copied here and no pointer to it is kept.
void CGenericDataDlg::LoadInterval(const CGenericData* row) {
    if (!row) {
        m_ntTop.SetText(QString());
        m_ntBase.SetText(QString());
        m_ntOrigTop.SetText(QString());
        m_ntOrigBase.SetText(QString());
        m_rcSelection = kv::Rect();
        m_nFillIndex = -1;
        if (FillChooser() && m_strGroupId == QLatin1String("SYSTEM_RESERVED")) {
            // The slide fill stays chosen.
            m_nFillIndex = findString(IdFills, -1, QStringLiteral("S"));
            if (const QString id = m_nFillIndex >= 0 ? itemFillId(stringAt(IdFills, m_nFillIndex)) : QString();
                !id.isEmpty())
                m_strFillId = id;
        } else if (FillChooser()) {
            // Without a chooser, as in derived dialogs with a table of their own, the fill ID is
            // kept.
            m_strFillId.clear();
        }
        m_bLoaded = false;
        m_strLabel = QStringLiteral("None Selected");
        m_nSelected = -1;
        RefreshControls();
        return;
    }
    m_ntTop = row->m_strTopDepth;
    m_ntBase = row->m_strBaseDepth;
    m_ntOrigTop = row->m_strTopDepth;
    m_ntOrigBase = row->m_strBaseDepth;
    m_ntNumData = row->m_strNumData1;
    m_nSide = -1;
    if (m_strGroupId == QLatin1String("SYSTEM_RESERVED")) {
        const double n = row->m_strNumData1.GetValue(0);
        // A side applies only to the slide group and to values other than 0 and 180. "R" and
        // "Right" select Right (0), anything else Left (1); without a side m_nSide stays -1 and
        // neither button is set.
        if (n != 0 && n != 180)
            m_nSide = row->m_strTextData1 == QLatin1String("R") || row->m_strTextData1 == QLatin1String("Right") ? 0 : 1;
    }
    // Starts from the whole layer rectangle and replaces the two sides along the depth axis: top
    // and bottom on a vertical log, left and right on a horizontal one. ResizeSelectedByDrag
    // refuses to work when this span is empty.
    if (m_pView && m_pDoc) {
        // The fill's span on the layer, for the highlight and the edge drag.
        m_rcSelection = m_pView->m_rcLayer;
        const int t = logview::docx::DepthToPixel(m_pDoc, topOf(*row), nullptr);
        const int b = logview::docx::DepthToPixel(m_pDoc, baseOf(*row), nullptr);
        if (logview::docx::IsVertical(m_pDoc)) {
            m_rcSelection.top = t;
            m_rcSelection.bottom = b;
        } else {
            m_rcSelection.left = t;
            m_rcSelection.right = b;
        }
    }
    // The bare ID is kept, because the chooser's items are looked up by it; Commit adds the
    // free-standing tail again when a row is written.
    m_strFillId = kv::fills::FillIdProper(row->m_strFillId);
    m_nFillIndex = FindChooserItem(m_strFillId);
    m_strVertAlign = row->m_strTextVertAlignment;
    m_strHorzAlign = row->m_strTextHorzAlignment;
    m_strOrientation = row->m_strTextOrientation;
    // Only "n" switches an option off, so a row whose flag is empty is shown with the option on.
    m_bDisplayFill = row->m_strDisplayFill != QLatin1String("n");
    m_bDisplayText = row->m_strDisplayText != QLatin1String("n");
    m_bDisplayLong = row->m_strDisplayLongForm != QLatin1String("n");
    m_bOpaqueText = row->m_strDisplayTextOpaque != QLatin1String("n");
    // The hook of derived dialogs gets a copy, so that nothing it changes reaches the row in the
    // buffer.
    CGenericData copy;
    copy.CopyFrom(*row);
    OnLoadFillRow(copy);
    m_bLoaded = true;
    m_strLabel = QString::asprintf("Selected:( %0.2lfm - %0.2lfm )", topOf(*row), baseOf(*row));
    RefreshControls();
}

// Clears the way for moving one edge of the loaded fill. If 100-110 is extended to 130 with
// neighbours 110-115, 115-125 and 125-140, the user is asked about two deletions, both rows go,
// and the third is trimmed to 130-140. If both edges differ, only the strip at the top is counted
// for the question.
bool CGenericDataDlg::MakeRoomForResize(double top, double base, const CGenericData& loaded) {
    const double oldTop = topOf(loaded), oldBase = baseOf(loaded);
    double lo = 0, hi = 0;
    if (top != oldTop) {
        lo = top;
        hi = oldTop;
    } else if (base != oldBase) {
        lo = oldBase;
        hi = base;
    }
    // The edge may have moved either way, so the strip between its old and new position is put in
    // order first: a top moved from 100 to 95 gives 95-100.
    const int n = CountFillsWithin(std::min(lo, hi), std::max(lo, hi));
    if (!ConfirmDeletions(n))
        return false;
    const QString resize = ResizeLabel();
    // Rows swallowed by the new extent go first, so that the neighbours found
    // below are the ones outside it.
    for (;;) {
        CGenericData* victim = nullptr;
        for (int i = 0; i < m_pGenericBuffer->GetCount() && !victim; ++i) {
            // The loaded fill lies within the new extent when it grows, so rows sharing its old
            // top or old base are left out. The search restarts after each commit, as the buffer
            // has changed.
            CGenericData* r = m_pGenericBuffer->RowAt(i);
            if (r && r->m_strGroupId == loaded.m_strGroupId && topOf(*r) >= top && baseOf(*r) <= base &&
                topOf(*r) != oldTop && baseOf(*r) != oldBase)
                victim = r;
        }
        if (!victim)
            break;
        victim->m_cStatus = 'd';
        Commit(victim, nullptr, QStringLiteral("Delete Generic Data"));
    }
    // The upper neighbour is searched from the higher of the old and new top. Moving the top from
    // 100 to 95 finds a fill 90-100 and cuts it to 90-95. When the top does not rise, a neighbour
    // ending at the old top is not found and stays as it is.
    const double m = at2(std::min(oldTop, top));
    if (CGenericData* x = FindFillAround(m, QStringLiteral("<")); x && topOf(*x) != oldTop) {
        auto* cut = (new CGenericData())->CopyFrom(*x);
        cut->m_strBaseDepth.SetValue(top);
        cut->m_cStatus = 'u';
        x->m_cStatus = 'u';
        // If nothing of the neighbour is left above the new top, its row is deleted instead of
        // being stored with no or negative thickness.
        if (topOf(*cut) >= baseOf(*cut)) {
            delete cut;
            x->m_cStatus = 'd';
            Commit(x, nullptr, QStringLiteral("Delete Generic Data"));
        } else {
            Commit(x, cut, resize);
        }
    }
    // The same for the lower side, from the deeper of the old and new base. The test against the
    // old top keeps the loaded fill from being trimmed as its own neighbour.
    const double mb_ = at2(std::max(oldBase, base));
    if (CGenericData* y = FindFillAround(mb_, QStringLiteral("<")); y && topOf(*y) != oldTop && base > topOf(*y)) {
        auto* trimmed = (new CGenericData())->CopyFrom(*y);
        trimmed->m_strTopDepth.SetValue(base);
        trimmed->m_cStatus = 'u';
        y->m_cStatus = 'u';
        Commit(y, trimmed, QStringLiteral("Resize Generic Data"));
    }
    return true;
}

// Gives the selected fill a new extent and keeps its other settings as stored, not as shown in the
// window. Returns false without writing when nothing is selected, the extent is empty or
// unchanged, or it does not fit into one bed.
bool CGenericDataDlg::ResizeSelected(double top, double base) {
    EnsureBedBuffer();
    const CGenericData* s = GetSelectedFill();
    if (!s)
        return false;
    if (top > base)
        std::swap(top, base);
    top = at2(top);
    base = at2(base);
    if (top == base)
        return false;
    if (m_bBedRestricted && !FindRestrictingBed(top, base)) {
        ui().statusText(QStringLiteral("Bed Restrictions: Cannot save past beds."));
        return false;
    }
    // A copy, because making room commits other rows and the selected row's pointer may not
    // outlast that. The row is then looked up again by its old top.
    CGenericData loaded;
    loaded.CopyFrom(*s);
    if (top == topOf(loaded) && base == baseOf(loaded))
        return false;
    return RunAction([&] {
        if (!MakeRoomForResize(top, base, loaded))
            return false;
        const int at = FindFillIndex(topOf(loaded), QStringLiteral("="));
        CGenericData* current = GetFill(at);
        if (!current)
            return false;
        auto* moved = (new CGenericData())->CopyFrom(loaded);
        // The row keeps its own well: a correlated well's fill stays with it.
        moved->m_strTopDepth.SetValue(top);
        moved->m_strBaseDepth.SetValue(base);
        moved->m_cStatus = 'u';
        current->m_cStatus = 'u';
        const QString label = ResizeLabel();
        // Loaded before Commit, which takes the row over.
        LoadInterval(moved);
        Commit(current, moved, label);
        // The fill is searched under its new top, so that it remains the selected one after the
        // move.
        m_nSelected = FindFillIndex(top, QStringLiteral("="));
        RememberSelection();
        return true;
    });
}

// Decides which edges the user changed and passes on to CheckTopBaseChange. Works from the members
// alone, so the menu commands can call it without reading the controls; OnSave reads them first.
// The two edge flags set here are the ones ResizeSelectedByDrag reads to learn which edge is
// dragged.
bool CGenericDataDlg::Save() {
    EnsureBedBuffer();
    const CGenericData* s = m_bLoaded ? GetSelectedFill() : nullptr;
    if (s) {
        // The edges as stored now, unless another fill was picked since loading.
        if (!m_bFillChanged && !s->m_strTopDepth.GetText().isEmpty() && !s->m_strBaseDepth.GetText().isEmpty()) {
            m_ntOrigTop = s->m_strTopDepth;
            m_ntOrigBase = s->m_strBaseDepth;
        }
        m_bTopChanged = m_ntOrigTop.GetValue(0) != m_ntTop.GetValue(0);
        m_bBaseChanged = m_ntOrigBase.GetValue(0) != m_ntBase.GetValue(0);
    } else {
        // With no loaded fill there is no edge to compare; the save then adds a new fill.
        m_bTopChanged = m_bBaseChanged = false;
    }
    const bool ok = CheckTopBaseChange();
    m_bFillChanged = false;
    m_ntOrigTop.SetText(QString());
    m_ntOrigBase.SetText(QString());
    return ok;
}

bool CGenericDataDlg::OnSave() {
    // Stops when the controls hold a value that cannot be taken over. Without a window the members
    // are saved as they are.
    if (isStarted() && !updateData(true))
        return false;
    return Save();
}

// Checks the entered values and then adds a new fill or updates the loaded one. The checks up to
// the bed test return early and keep the entries; once writing has been tried, the window is
// emptied whether it succeeded or not.
bool CGenericDataDlg::CheckTopBaseChange() {
    if (m_bTopChanged && m_bBaseChanged) {
        TaskModalMessageBox(nullptr, QStringLiteral("Cannot change both top and base at the same time."),
                            QStringLiteral("System Error"), mb::Ok | mb::IconError);
        return false;
    }
    const double top = m_ntTop.GetValue(0), base = m_ntBase.GetValue(0);
    // Two zero depths count as no entry and are refused without a message.
    if (top == 0 && base == 0)
        return false;
    // A refused save keeps the edits in the controls for the user to mend.
    if (top >= base) {
        TaskModalMessageBox(nullptr, QStringLiteral("Top depth must be above Base depth!"),
                            QStringLiteral("Depth Error"), mb::Ok | mb::IconWarning);
        return false;
    }
    if (m_strFillId.isEmpty() && !ChooseSystemFill()) {
        TaskModalMessageBox(
            nullptr,
            QStringLiteral("No fill is chosen: nothing is saved. Choose a fill, then Save."),
            QStringLiteral("System Message"), mb::Ok | mb::IconWarning);
        return false;
    }
    // The document's drag range is set to the saved interval, as if it had been dragged on the
    // layer; FindRestrictingBed without arguments reads its range from there.
    if (m_pDoc) {
        logview::docx::SetPressDepth(m_pDoc, top);
        logview::docx::SetDragDepth(m_pDoc, base);
        m_pDoc->m_cursorDepth.SetValue(top);
    }
    if (m_bBedRestricted && !FindRestrictingBed(top, base)) {
        ui().statusText(QStringLiteral("Bed Restrictions: Cannot save past beds."));
        return false;
    }
    // While this is set, a SelectFillAt that finds nothing does not drop the selected index.
    m_bSaving = true;
    bool ok = false;
    const CGenericData* s = m_bLoaded ? GetSelectedFill() : nullptr;
    if (!s) {
        ok = AddInterval(top, base);
    } else {
        // Copied because making room may replace the stored row while its old depths and well are
        // still needed for the update.
        CGenericData loaded;
        loaded.CopyFrom(*s);
        const bool topMoved = top != topOf(loaded), baseMoved = base != baseOf(loaded);
        // If both edges differ from the stored row, the interval is entered as a new fill, and
        // MakeRoomForInterval cuts or deletes the loaded one like any other. With one edge or none
        // moved, the loaded row itself is updated.
        if (topMoved && baseMoved)
            ok = AddInterval(top, base);
        else
            ok = RunAction([&] {
                if ((topMoved || baseMoved) && !MakeRoomForResize(top, base, loaded))
                    return false;
                return UpdateLoaded(loaded, top, base, topMoved || baseMoved);
            });
    }
    m_bSaving = false;
    LoadInterval(nullptr);
    return ok;
}

// Replaces the loaded row by one built from the window. The row is searched by its old top,
// because making room may have changed the buffer. Returns false when it is gone or no fill is
// chosen.
bool CGenericDataDlg::UpdateLoaded(const CGenericData& loaded, double top, double base, bool resized) {
    CGenericData* current = GetFill(FindFillIndex(topOf(loaded), QStringLiteral("=")));
    if (!current || m_strFillId.isEmpty())
        return false;
    // A new row from the controls, not a copy of the loaded one.
    auto* row = new CGenericData();
    FillNewRow(*row, top, base);
    row->m_strUWI = loaded.m_strUWI; // the row's well, never the log's primary one
    row->m_strNumData1 = m_ntNumData;
    row->m_strTextData1 = ToolfaceCode();
    if (m_pDoc && m_pDoc->IsFaciesLog())
        row->m_strSystemInfo = QStringLiteral("Facies");
    // Here the hook comes after the number and text data, so a derived dialog can still replace
    // them.
    OnPrepareFillRow(*row);
    row->m_cStatus = 'u';
    current->m_cStatus = 'u';
    const QString proper = kv::fills::FillIdProper(m_strFillId);
    QString name = GroupActionName(m_strFillId);
    // In the slide group only the fill "S" is labelled as slide data; another fill is named by its
    // ID in the undo list.
    if (m_strGroupId == QLatin1String("SYSTEM_RESERVED") && proper != QLatin1String("S"))
        name = proper + QStringLiteral(" Generic Data");
    Commit(current, row, (resized ? QStringLiteral("Save and Resize ") : QStringLiteral("Save and Update ")) + name);
    return true;
}

// ---- the layer's gestures ---------------------------------------------------------------

bool CGenericDataDlg::AddFromSelection(int mode) {
    (void)mode; // passed on by the layer, not used
    if (isStarted() && !updateData(true))
        return false;
    double top = logview::docx::PressDepth(m_pDoc), base = logview::docx::DragDepth(m_pDoc);
    if (top > base) {
        std::swap(top, base);
        logview::docx::SetPressDepth(m_pDoc, top);
        logview::docx::SetDragDepth(m_pDoc, base);
    }
    const bool ok = AddInterval(top, base);
    SaveDisplayDefaults();
    return ok;
}

// Selects and loads the fill under the point; nothing is written.
bool CGenericDataDlg::SetInterval(int x, int y) {
    return SelectOrDeleteAtPoint(true, x, y);
}

bool CGenericDataDlg::SelectOrDeleteAtPoint(bool select, int x, int y) {
    if (!m_pDoc)
        return false;
    // Depth runs along y on a vertical log and along x on a horizontal one. The depth is cut to
    // five decimals here, and FindFillIndexAt rounds it on to two before searching.
    const int along = logview::docx::IsVertical(m_pDoc) ? y : x;
    const double depth = std::round(logview::docx::PixelToDepth(m_pDoc, along, 0.01) * 1e5) / 1e5;
    return select ? SelectFillAt(depth) : DeleteFillAt(depth);
}

// Finishes the drag of one edge: the released depth replaces the edge whose flag is set, and the
// other edge comes from the stored row. Returns false when no edge is marked. After an attempt the
// rectangle is emptied, so a further drag needs the fill loaded again.
bool CGenericDataDlg::ResizeSelectedByDrag() {
    if (isStarted() && !updateData(true))
        return false;
    const CGenericData* s = m_bLoaded ? GetSelectedFill() : nullptr;
    if (!s || !m_pDoc)
        return false;
    // The loaded fill must have its span along the depth axis.
    const bool spanned = logview::docx::IsVertical(m_pDoc) ? m_rcSelection.bottom > m_rcSelection.top
                                                            : m_rcSelection.right > m_rcSelection.left;
    if (!spanned)
        return false;
    const double end = logview::docx::DragDepth(m_pDoc);
    double top = 0, base = 0;
    if (m_bTopChanged) {
        top = end;
        base = baseOf(*s);
    } else if (m_bBaseChanged) {
        top = topOf(*s);
        base = end;
    } else {
        return false;
    }
    if (at2(top) == at2(base))
        return false; // an edge dropped onto the other
    const bool ok = ResizeSelected(top, base);
    m_rcSelection = kv::Rect();
    return ok;
}

// ---- bed-restricted mode ----------------------------------------------------------------

namespace kv::fills {
// Builds a window row from a fill kept with a bed. Depths and number are taken over as text, so an
// empty number stays empty. The status is not carried over. A new column has to be added here and
// in BedFillFromRow, or it is lost when a bed's fill is edited.
void RowFromBedFill(const LithSubRow& f, CGenericData& g) {
    g.m_strUWI = f.col("UWI");
    g.m_strGroupId = f.col("GROUP_ID");
    g.m_strFillId = f.col("FILL_ID");
    g.m_strTopDepth.SetText(f.col("TOP_DEPTH"));
    g.m_strBaseDepth.SetText(f.col("BASE_DEPTH"));
    g.m_strTextVertAlignment = f.col("TEXT_VERT_ALIGNMENT");
    g.m_strTextHorzAlignment = f.col("TEXT_HORZ_ALIGNMENT");
    g.m_strTextOrientation = f.col("TEXT_ORIENTATION");
    g.m_strDisplayFill = f.col("DISPLAY_FILL");
    g.m_strDisplayText = f.col("DISPLAY_TEXT");
    g.m_strDisplayLongForm = f.col("DISPLAY_LONGFORM");
    g.m_strDisplayTextOpaque = f.col("DISPLAY_TEXT_OPAQUE");
    g.m_strSystemInfo = f.col("SYSTEM_INFO");
    g.m_strNumData1.SetText(f.col("NUM_DATA1"));
    g.m_strTextData1 = f.col("TEXT_DATA1");
}

void BedFillFromRow(const CGenericData& g, LithSubRow& f) {
    f.col("UWI") = g.m_strUWI;
    f.col("GROUP_ID") = g.m_strGroupId;
    f.col("FILL_ID") = g.m_strFillId;
    // The depths are written as numbers, and SameFill compares them as numbers, so a different
    // spelling of the same depth does not matter.
    f.setNum("TOP_DEPTH", g.m_strTopDepth.GetValue(0));
    f.setNum("BASE_DEPTH", g.m_strBaseDepth.GetValue(0));
    f.col("TEXT_VERT_ALIGNMENT") = g.m_strTextVertAlignment;
    f.col("TEXT_HORZ_ALIGNMENT") = g.m_strTextHorzAlignment;
    f.col("TEXT_ORIENTATION") = g.m_strTextOrientation;
    f.col("DISPLAY_FILL") = g.m_strDisplayFill;
    f.col("DISPLAY_TEXT") = g.m_strDisplayText;
    f.col("DISPLAY_LONGFORM") = g.m_strDisplayLongForm;
    f.col("DISPLAY_TEXT_OPAQUE") = g.m_strDisplayTextOpaque;
    f.col("SYSTEM_INFO") = g.m_strSystemInfo;
    f.col("NUM_DATA1") = g.m_strNumData1.GetText();
    f.col("TEXT_DATA1") = g.m_strTextData1;
}

} // namespace kv::fills

namespace {
using kv::fills::BedFillFromRow;
using kv::fills::RowFromBedFill;

// A bed's fills are matched by depths, fill ID and group, as the window's row keeps no link to its
// origin. Plain == works because the row's depths were read from the same fill.
bool SameFill(const LithSubRow& f, const CGenericData& g) {
    return f.num("TOP_DEPTH") == g.m_strTopDepth.GetValue(0) && f.num("BASE_DEPTH") == g.m_strBaseDepth.GetValue(0) &&
           f.col("FILL_ID") == g.m_strFillId && f.col("GROUP_ID") == g.m_strGroupId;
}

// The bed holding a depth: its top at or above it and its base below it.
int BedAt(const CLithIntervalBuffer& lith, double depth) {
    // Searching from the deepest bed, the first one starting at or above the depth decides, which
    // relies on the beds being in depth order. With beds 100-105 and 105-110 the depth 105 belongs
    // to the second. A depth in a gap gives -1. The tolerance absorbs floating-point noise.
    for (int i = lith.GetCount() - 1; i >= 0; --i)
        if (const CLithIntervalData* bed = lith.GetAt(i); bed && bed->m_dTopDepth <= depth + 1e-9)
            return depth < bed->m_dBaseDepth - 1e-9 ? i : -1;
    return -1;
}
} // namespace

void CGenericDataDlg::EnsureBedBuffer() {
    // Every action starts from the beds as the layer holds them now (the
    // document may have reloaded them since the last change).
    if (!m_bBedRestricted)
        return;
    // The layer's bed buffer takes precedence over the one handed in before. The rebuild replaces
    // all rows, so an action has to call this method before it fetches a row.
    if (auto* layer = dynamic_cast<CGenericCategoryView*>(m_pView); layer && layer->m_pLithBuffer)
        m_pLithBuffer = layer->m_pLithBuffer;
    if (m_pLithBuffer)
        RebuildBedBuffer();
}

// Switches the dialog to bed-restricted mode. From then on Commit writes into the beds, provided
// there is a bed buffer.
void CGenericDataDlg::SetBedBuffer(CLithIntervalBuffer* lith) {
    m_pLithBuffer = lith;
    m_bBedRestricted = true;
    RebuildBedBuffer();
}

// Collects the group's fills from all beds and their components into one buffer in depth order, so
// that searching, counting and cutting work as on a free-standing layer. Row pointers from the
// previous buffer are invalid afterwards.
void CGenericDataDlg::RebuildBedBuffer() {
    auto fresh = std::make_unique<CGenericBuffer>(m_pLithBuffer ? m_pLithBuffer->GetDatabase() : nullptr);
    fresh->m_strGroupId = m_strGroupId;
    fresh->m_strUWI = m_strUwi;
    std::vector<CGenericData*> rows;
    for (int i = 0; m_pLithBuffer && i < m_pLithBuffer->GetCount(); ++i)
        if (const CLithIntervalData* bed = m_pLithBuffer->GetAt(i))
            for (const LithComponent& c : bed->m_Components)
                for (const LithSubRow& f : c.m_GenericFills)
                    if (f.m_cStatus != 'd' && f.col("GROUP_ID").compare(m_strGroupId, Qt::CaseInsensitive) == 0) {
                        auto* g = new CGenericData();
                        RowFromBedFill(f, *g);
                        // The group was matched without regard to case; the row gets the dialog's
                        // spelling, because CountFillsWithin compares group IDs exactly.
                        g->m_strGroupId = m_strGroupId;
                        rows.push_back(g);
                    }
    // A stable sort, so fills with the same top keep the order they have in the beds.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CGenericData* a, const CGenericData* b) { return topOf(*a) < topOf(*b); });
    // Inserted from the last, each before the others: the buffer keeps depth order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (!fresh->InsertAt(0, *it))
            delete *it;
    // The dialog owns this copy through m_pBedFills; m_pGenericBuffer only points to it and must
    // be set again whenever the copy is replaced.
    m_pBedFills = std::move(fresh);
    m_pGenericBuffer = m_pBedFills.get();
}

bool CGenericDataDlg::FindRestrictingBed() {
    return FindRestrictingBed(logview::docx::PressDepth(m_pDoc), logview::docx::DragDepth(m_pDoc));
}

// Finds one bed that holds the whole range, ends included. In a bed 100-110 the range 102-108 is
// accepted, while 108-112 crosses the base and is refused. True does not always mean that m_pBed
// is set: without a restriction no bed is looked up.
bool CGenericDataDlg::FindRestrictingBed(double top, double base) {
    m_nBedIndex = -1;
    m_pBed = nullptr;
    if (!m_bBedRestricted)
        return true;
    // Only the bed-restricted fill and oil-stain layers hold their fills to a bed.
    if (m_pView && m_pView->ObjectType() != 49 && m_pView->ObjectType() != 57)
        return true;
    for (int i = 0; m_pLithBuffer && i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* bed = m_pLithBuffer->GetAt(i);
        if (bed && bed->m_dTopDepth <= top + 1e-9 && bed->m_dBaseDepth >= base - 1e-9) {
            m_nBedIndex = i;
            m_pBed = bed;
            return true;
        }
    }
    return false;
}

// Writes a fill change by editing a copy of the bed that holds it and committing the whole bed.
// The bed is found by the old row's top, or by the new row's when adding. The new row is freed on
// return in every case, and after a successful write the old row's pointer is invalid too.
bool CGenericDataDlg::CommitToBed(CGenericData* oldRow, CGenericData* newRow, const QString& label) {
    std::unique_ptr<CGenericData> owned(newRow);
    const CGenericData* key = oldRow ? oldRow : newRow;
    const int at = key ? BedAt(*m_pLithBuffer, topOf(*key)) : -1;
    CLithIntervalData* held = at >= 0 ? m_pLithBuffer->GetAt(at) : nullptr;
    // Without a bed (or a bed without a rock) nothing is written.
    if (!held || held->m_Components.empty())
        return false;
    auto edited = std::unique_ptr<CLithIntervalData>((new CLithIntervalData())->CopyFrom(*held));
    auto& fills = edited->m_Components.front().m_GenericFills;
    if (!oldRow && newRow) {
        LithSubRow f(LithTable::GenericFill);
        // A fill kept with a bed belongs to the well of the bed buffer, whatever well the row
        // named.
        newRow->m_strUWI = m_pLithBuffer->m_strUWI;
        BedFillFromRow(*newRow, f);
        f.m_cStatus = 'a';
        fills.push_back(f);
    } else if (oldRow) {
        for (LithSubRow& f : fills)
            if (SameFill(f, *oldRow)) {
                if (newRow) {
                    BedFillFromRow(*newRow, f);
                    f.m_cStatus = 'u';
                } else {
                    // A deleted fill stays in the list with the mark 'd' for the write;
                    // RebuildBedBuffer skips such entries.
                    f.m_cStatus = 'd';
                }
            }
    }
    edited->m_cStatus = 'u';
    // The bed as it was, kept for the undo entry next to the edited one.
    auto before = std::unique_ptr<CLithIntervalData>((new CLithIntervalData())->CopyFrom(*held));
    m_undo->add(CLithIntervalBuffer::kUndoKind, label, m_pLithBuffer, before.get(), edited.get());
    QString error;
    if (!m_pLithBuffer->CommitChange(held, edited.get(), &error, label, true))
        throw kv::DbError(error.isEmpty() ? QStringLiteral("The fill could not be written.") : error, QString());
    edited.release(); // the buffer holds the written bed now
    // The flat copy must follow at once: loops such as the one in MakeRoomForInterval search it
    // again after each delete and would otherwise find the same fill for ever.
    RebuildBedBuffer();
    return true;
}

// ---- the layer's context menu ----------------------------------------------------------

void CGenericDataDlg::ApplyLayerCommand(int code) {
    // Any value other than "v", an empty one included, becomes "v".
    auto flip = [](QString& o) { o = o == QLatin1String("v") ? QStringLiteral("h") : QStringLiteral("v"); };
    switch (code) {
    case 2: m_bDisplayFill = !m_bDisplayFill; break;
    case 3: m_bDisplayText = !m_bDisplayText; break;
    case 4: m_bDisplayLong = !m_bDisplayLong; break;
    case 5: m_bOpaqueText = !m_bOpaqueText; break;
    case 6: m_strVertAlign = QStringLiteral("top"); break;
    case 7: m_strVertAlign = QStringLiteral("bottom"); break;
    case 8: m_strVertAlign = QStringLiteral("center"); break;
    case 9: m_strHorzAlign = QStringLiteral("left"); break;
    case 10: m_strHorzAlign = QStringLiteral("right"); break;
    case 11: m_strHorzAlign = QStringLiteral("center"); break;
    case 12: flip(m_strOrientation); break;
    case 13: OnAddEditFill(); break;
    default: return;
    }
    if (code <= 12) {
        RefreshControls();
        if (m_bLoaded)
            Save();
    }
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
}

// Chooses a fill type by its index in the fill-type buffer, which is not the chooser's index. A
// loaded fill is stored with it straight away; otherwise the choice waits for the next entry.
// False for an index out of range or a failed save.
bool CGenericDataDlg::ChooseFill(int i) {
    const CFillTypeData* fill =
        m_pFillTypeBuffer && i >= 0 && i < m_pFillTypeBuffer->GetCount() ? m_pFillTypeBuffer->RowAt(i) : nullptr;
    if (!fill)
        return false;
    m_strFillId = fill->m_strFillId;
    if (isStarted()) {
        // The text must be put together exactly as the chooser shows it, long name and then the ID
        // in brackets, or no item is found.
        m_nFillIndex = findStringExact(IdFills, -1, fill->m_strLongName + QStringLiteral(" [") + fill->m_strFillId +
                                                        QLatin1Char(']'));
        setCurSel(IdFills, m_nFillIndex);
    }
    if (m_bLoaded && GetSelectedFill())
        return Save();
    return true;
}

// Opens the fill-type builder for the group and then brings the window in line with what was
// changed there: renamed IDs, new buffers, the chooser's items and a choice that may no longer
// exist.
void CGenericDataDlg::OnAddEditFill() {
    DialogArgs args;
    args.db = m_pDoc ? m_pDoc->GetDatabase() : Database();
    args.key = m_strGroupId;
    args.context = m_pDoc;
    kv::fills::FillTypeBuilderArgs in;
    in.fillId = kv::fills::FillIdProper(m_strFillId);
    if (const CFillTypeData* t = kv::fills::FindFillType(m_pFillTypeBuffer, m_strGroupId, in.fillId))
        in.longName = t->m_strLongName;
    in.bedRestricted = m_bBedRestricted;
    args.in = in;
    OpenRegisteredDialog(dialogs::kFillTypeBuilder, args);
    // The chosen fill is held by its id: a rename made there carries it along,
    // so that the next save stores the fill under the id it has now.
    using Renames = std::vector<std::pair<QString, QString>>;
    // The renames are applied in order, so a chain is followed: with A to B and then B to C, a
    // chosen A ends as C.
    if (const Renames* renamed = std::any_cast<Renames>(&args.out))
        for (const auto& [from, to] : *renamed)
            if (!m_strFillId.isEmpty() && kv::fills::FillIdProper(m_strFillId) == from)
                m_strFillId = to;
    if (m_pDoc)
        logview::docx::RefreshData(m_pDoc, 1 << 27);
    // The reload may replace the layer's buffers, so the dialog's pointers are taken anew. In bed
    // mode the fill buffer stays the dialog's own copy.
    if (auto* layer = dynamic_cast<CGenericCategoryView*>(m_pView)) {
        layer->ReloadGroupBuffers();
        m_pFillTypeBuffer = layer->m_pFillTypeBuffer;
        if (!m_bBedRestricted)
            m_pGenericBuffer = layer->m_pGenericBuffer;
    }
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    if (isStarted()) {
        LoadFillChooser();
        // A fill deleted there is no longer the window's: nothing is stored
        // under its id while the chooser shows none chosen.
        if (FillChooser() && FindChooserItem(kv::fills::FillIdProper(m_strFillId)) < 0)
            m_strFillId.clear();
        RefreshControls();
    }
}
