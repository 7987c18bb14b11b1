/*
 * Edits one layer of a log track in a property sheet whose pages share a single layer row.
 * RunLayerSheet creates the row, filters it by the layer's key and gives it to the pages; the
 * first page shown opens it. A page's doDataExchange then moves values between its controls and
 * the row, while button handlers run pick dialogs and put the choice into the row. Saving stores
 * that row, and a changed name is carried on to the layer's children. Graphics groups, dip groups
 * and dip display settings are written by statements of their own.
 */
#include "logconfig/layer_sheet.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/field_exchange.h"
#include "common/grain_size.h"
#include "common/message_box.h"
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logconfig/common_group_dlg.h"
#include "logconfig/log_config_store.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/dictionary_sets.h"
#include "schema/project_sets.h"
#include "schema/test_sets.h"

#include <cmath>

namespace lc = kv::logconfig;
using kv::Ctl;
namespace cs = kv::cs;

// Names the scale by which FillGrainSizeLists turns stored sizes into names; while it is empty,
// "canstrat" is used.
QString CDBPropPageLayerScales::s_grainSizeScale;

namespace {

// The position in this table is the position in kPointItems, so both must keep the same order.
// PointIndicatorIndex computes the way back from the letters, which also relies on the groups of
// four for C, S and T.
const char* const kPointCodes[] = {"NONE", "CSS", "CSH", "CLS", "CLH", "SSS", "SSH", "SLS",
                                   "SLH",  "TSS", "TSH", "TLS", "TLH", "XS",  "XL",  "NONE"};
const char* const kPointItems[] = {"",
                                   "Solid Circle - sml",
                                   "Hollow Circle - sml",
                                   "Solid Circle - lrg",
                                   "Hollow Circle - lrg",
                                   "Solid Square - sml",
                                   "Hollow Square - sml",
                                   "Solid Square - lrg",
                                   "Hollow Square - lrg",
                                   "Solid Triangle- sml",
                                   "Hollow Triangle- - sml",
                                   "Solid Triangle- - lrg",
                                   "Hollow Triangle- - lrg",
                                   "X - sml",
                                   "X - lrg",
                                   ""};

// The result by which a pick dialog asks for the field to be emptied, as distinct from OK with a
// choice and from Cancel.
constexpr int kClearField = 5001;

// A page template: the record bar, then the page's controls below it.
kv::DialogTemplate pageTemplate(int id, const char* caption, std::vector<kv::ControlEntry> controls) {
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    for (auto& e : controls)
        c.push_back(std::move(e));
    return {id, QString::fromLatin1(caption), 280, 230, std::move(c)};
}

// A text list that shows a stored text by its entry, else by the first entry
// beginning with it (any case); a null field selects nothing; an empty entry stores null.
void exchangeTextList(kv::DataExchange& dx, int id, QString& value, CDynaRecordset* rs) {
    dx.prepareControl(id);
    kv::Dialog& dlg = dx.dialog();
    if (dx.loading()) {
        // The entry of the stored value before one that only begins with it
        // (an older row's shortened word).
        QStringList entries;
        for (int i = 0; i < dlg.count(id); ++i)
            entries << dlg.stringAt(id, i);
        // Fields are known to the recordset by their address, so value must be a member of rs and
        // not a copy of one.
        const bool stored = !value.isEmpty() && !rs->IsFieldNull(&value);
        dlg.setCurSel(id, stored ? kv::TypeAheadChoice(entries, value) : -1);
        return;
    }
    const int sel = dlg.curSel(id);
    const QString text = sel >= 0 ? dlg.stringAt(id, sel) : QString();
    if (text.isEmpty()) {
        // With nothing selected the field keeps its text, so a stored word that matches no entry
        // survives a save. Selecting the blank entry is a deliberate choice and stores null.
        if (sel >= 0) {
            value.clear();
            rs->SetFieldNull(&value, true);
        }
        return;
    }
    value = text;
}

void fill(kv::Dialog& dlg, int id, std::initializer_list<const char*> items) {
    dlg.resetContent(id);
    for (const char* s : items)
        dlg.addString(id, QString::fromLatin1(s));
}

void checkYN(kv::DataExchange& dx, int id, QString& value, CDynaRecordset* rs) {
    DDX_FieldCheckText(&dx, id, value, rs, QStringLiteral("N"), QStringLiteral("Y"), QString());
}

// Sets a text and its null flag together, so an empty text is stored as null. value must not refer
// to a field that this assignment changes.
void setText(CDynaRecordset* rs, QString& field, const QString& value) {
    field = value;
    rs->SetFieldNull(&field, value.isEmpty());
}

// The layer's key as stored (a rename not yet saved does not count).
QString keyId(const CLayerRow& row) {
    // Statements that go straight to the database have to use the stored key, because m_ID may
    // already hold a new name typed on the common page.
    return row.m_strStoredId.isEmpty() ? row.m_ID : row.m_strStoredId;
}

} // namespace

QString PointIndicatorCode(int index) {
    // The -1 of a list without a selection falls in here too and gives NONE.
    if (index < 0 || index > 15)
        return QStringLiteral("NONE");
    return QString::fromLatin1(kPointCodes[index]);
}

// Turns a stored code into its place in kPointItems by reading the letters. C starts at 1, S at 5
// and T at 9; L as second letter adds 2 and H as third adds 1. SLH is therefore 5 + 2 + 1 = 8, the
// large hollow square. Codes shorter than two characters give -1, which selects nothing.
int PointIndicatorIndex(const QString& stored) {
    const QString code = stored.toUpper();
    if (code.size() < 2)
        return -1;
    const QChar shape = code.at(0);
    const bool large = code.at(1) == QLatin1Char('L');
    // X has no solid and hollow forms, so its two sizes are handled before the base calculation:
    // XS is 13 and XL is 14.
    if (shape == QLatin1Char('X'))
        return large ? 14 : 13;
    int base = 0;
    if (shape == QLatin1Char('C'))
        base = 1;
    else if (shape == QLatin1Char('S'))
        base = 5;
    else if (shape == QLatin1Char('T'))
        base = 9;
    else
        return 0;
    return base + (large ? 2 : 0) + (code.size() > 2 && code.at(2) == QLatin1Char('H') ? 1 : 0);
}

int RunLayerPickList(QWidget* parent, LayerPick kind, CDynaDatabase* db, const QString& uwi, QString& chosen) {
    // The box classes differ in type but share m_set, so a generic lambda serves them all; key
    // picks the column that identifies a row of the given set.
    auto run = [&](auto& box, const char* caption, auto key) {
        box.m_set.setConnection(db);
        const int result = RunLookupTable(box, parent, QString::fromLatin1(caption));
        // The row's key is copied whatever the result was. Callers must look at the result before
        // they use chosen.
        chosen = key(box.m_set);
        return result;
    };
    switch (kind) {
    case LayerPick::Annotation: {
        CRecAnnotationGroupBox box;
        box.m_strUWI = uwi;
        return run(box, "Annotation Group List", [](auto& set) { return set.m_GROUP_ID; });
    }
    case LayerPick::Survey: {
        CRecDirSurveyBox box;
        box.m_strUWI = uwi;
        return run(box, "Directional Survey List", [](auto& set) { return set.m_ID; });
    }
    case LayerPick::DetLithology: {
        CRecDetLithologyGroupBox box;
        box.m_strUWI = uwi;
        return run(box, "Detailed Lithology Group List", [](auto& set) { return set.m_GROUP_ID; });
    }
    case LayerPick::Curve: {
        CRecKVCurveBox box;
        box.m_strUWI = uwi;
        return run(box, "Curve List", [](auto& set) { return set.m_ID; });
    }
    case LayerPick::Well: {
        CRecWellBox box;
        return run(box, "Well List", [](auto& set) { return set.m_UWI; });
    }
    }
    // Reached when kind matches none of the cases; the caller then changes nothing.
    return kv::IdCancel;
}

// Points a layer at a graphics or dip group. For a dip group, the group's row is created as well
// if the well has none yet, and one transaction covers both statements, so the layer cannot be
// left naming a group whose insert failed.
void WriteLayerGroup(CDynaDatabase& db, const CLogLayerSet& row, const QString& layerId, bool dip,
                     const QString& group, const QString& uwi) {
    lc::InTransaction(db, [&] {
        // The layer ID comes as its own argument, because row.m_ID can differ from the stored key
        // during a rename.
        db.ExecuteSQL(QStringLiteral("UPDATE KV_LOG_LAYER SET ") +
                      (dip ? QStringLiteral("DIP_ID = ") : QStringLiteral("GRAPHICS_ID = ")) + kv::sqlQuote(group) +
                      QStringLiteral(" WHERE ") +
                      lc::OneLayerFilter(row.m_PRJ_ID, row.m_LOG_CONFIG_ID, row.m_TRACK_ID, layerId));
        if (!dip)
            return;
        // The lookup prevents a second row for a group that the well already has.
        const auto rows = db.selectTexts(QStringLiteral("SELECT GROUP_ID FROM KV_DIP_METER_GROUP WHERE UWI = ") +
                                         kv::sqlQuote(uwi) + QStringLiteral(" and GROUP_ID = ") + kv::sqlQuote(group));
        if (rows.empty())
            db.ExecuteSQL(QStringLiteral("INSERT INTO KV_DIP_METER_GROUP (UWI, GROUP_ID) VALUES (") + kv::sqlQuote(uwi) +
                          QStringLiteral(", ") + kv::sqlQuote(group) + QStringLiteral(")"));
    });
}

// ---------------------------------------------------------------------------
// The shared base

CLayerPageBase::CLayerPageBase(kv::DialogTemplate tmpl, QWidget* parent) : CDBPropPageParent(std::move(tmpl), parent) {}

// The row is both the data and the navigation recordset, since the sheet edits one layer and has
// no list to move through.
CExtRecordset* CLayerPageBase::OnGetRecordset() {
    return m_pLayerSet;
}

CExtRecordset* CLayerPageBase::OnGetNavRecordset() {
    return m_pLayerSet;
}

// Notes the key as read from the database. CCascadingSet::Update compares it with m_ID at save
// time, and a difference is what makes it call onRename.
bool CLayerPageBase::OnRecordLoaded() {
    if (m_pLayerSet)
        m_pLayerSet->m_strStoredId = m_pLayerSet->m_ID;
    return true;
}

bool CLayerPageBase::onInitDialog() {
    m_nOpenMode = 6;
    CDBPropPageParent::onInitDialog();
    HideNavigation();
    updateData(false);
    return true;
}

// The page is bound to one layer, so the buttons for adding, deleting, querying and moving are
// hidden. The save button stays, and pages handle it in onCommand.
void CLayerPageBase::HideNavigation() {
    for (int id : {ID_RECORD_ADD, ID_RECORD_DELETE, ID_RECORD_FIRST, ID_RECORD_PREV, ID_RECORD_QUERY,
                   ID_RECORD_NEXT, ID_RECORD_LAST})
        showItem(id, false);
}

// Gives null when the page stands in some other sheet or in none. Doc and Track pass that null on,
// so their callers have to test for it.
CLayerSheet* CLayerPageBase::LayerSheet() const {
    return dynamic_cast<CLayerSheet*>(sheet());
}

CKelvaneDoc* CLayerPageBase::Doc() const {
    CLayerSheet* s = LayerSheet();
    return s ? s->m_pDoc : nullptr;
}

CLogTrackSet* CLayerPageBase::Track() const {
    CLayerSheet* s = LayerSheet();
    return s ? s->m_pTrackSet : nullptr;
}

// Finds the well for pick lists in a fixed order: the open document's well, then the UWI stored
// with the layer, then the log's well passed to RunLayerSheet, which matters when no document is
// open.
QString CLayerPageBase::WellUwi() const {
    if (CKelvaneDoc* doc = Doc())
        return doc->GetUwi();
    if (m_pLayerSet && !m_pLayerSet->m_UWI.isEmpty())
        return m_pLayerSet->m_UWI;
    CLayerSheet* s = LayerSheet();
    return s ? s->m_strLogUwi : QString();
}

// Sets the filter without reopening the row, so it must be called before the row is opened. Given
// a track, the filter has all four parts of the layer's key; without one it has the project and
// the layer ID.
void CLayerPageBase::SetRowFilter(const QString& prjId, const QString& layerId) {
    if (!m_pLayerSet)
        return;
    CLogTrackSet* track = Track();
    m_pLayerSet->m_filter = track ? lc::OneLayerFilter(prjId, track->m_LOG_CONFIG_ID, track->m_ID, layerId)
                                  : lc::ConfigFilter(prjId) + QStringLiteral(" AND ID = ") + kv::sqlQuote(layerId);
}

// ---------------------------------------------------------------------------
// Common page

namespace {

// The boxes over Y/N columns have three states, while the vertical and logarithmic boxes stand for
// bits of BITMASK and have two. The type and the well cannot be typed: the type is fixed, and the
// well is set through its button.
kv::DialogTemplate commonTemplate() {
    using D = CDBPropPageLayerCommon;
    return pageTemplate(
        D::IDD, "Layer - Display Settings",
        {{-1, Ctl::Static, "Name:", 4, 26, 60, 8},
         {D::IdName, Ctl::Edit, "", 70, 24, 120, 12},
         {-1, Ctl::Static, "Data Type:", 4, 42, 60, 8},
         {D::IdType, Ctl::ComboBox, "", 70, 40, 120, 80, cs::DropList | cs::Disabled},
         {-1, Ctl::Static, "Foreground Color:", 4, 58, 60, 8},
         {D::IdFgColor, Ctl::ComboBox, "", 70, 56, 120, 80, cs::DropList},
         {D::IdUwiButton, Ctl::PushButton, "UWI...", 4, 72, 60, 12},
         {D::IdUwi, Ctl::Edit, "", 70, 72, 120, 12, cs::Disabled},
         {-1, Ctl::Static, "Depth Offset:", 4, 90, 60, 8},
         {D::IdDepthOffset, Ctl::Edit, "", 70, 88, 60, 12},
         {D::IdShow, Ctl::CheckBox, "Show Layer on Track", 4, 106, 200, 10, cs::TriState},
         {D::IdScaleDisplay, Ctl::CheckBox, "Display Layer Name or Curve Scale on Track", 4, 118, 200, 10,
          cs::TriState},
         {D::IdVertical, Ctl::CheckBox, "Display Vertical Orientation (Layer Name)", 4, 130, 200, 10},
         {D::IdBackup, Ctl::CheckBox, "Display Backup scales", 4, 142, 200, 10, cs::TriState},
         {D::IdScaleLine, Ctl::CheckBox, "Display Scale Change Line Indicator", 4, 154, 200, 10, cs::TriState},
         {D::IdScaleChanges, Ctl::CheckBox, "Display scales on non-active layers", 4, 166, 200, 10, cs::TriState},
         {D::IdFullLog, Ctl::CheckBox, "Display Full Logarithmic Scale", 4, 178, 200, 10},
         {D::IdYGrid, Ctl::CheckBox, "Display Depth-Axis Grid", 4, 190, 130, 10, cs::TriState},
         {D::IdXGrid, Ctl::CheckBox, "Display Data-Axis Grid", 140, 190, 130, 10, cs::TriState},
         {-1, Ctl::GroupBox, "Display Scale Placements", 4, 202, 270, 24},
         {-1, Ctl::Static, "Every", 10, 212, 30, 8},
         {D::IdEvery, Ctl::Edit, "", 42, 210, 40, 12},
         {-1, Ctl::Static, "Start at:", 100, 212, 40, 8},
         {D::IdStart, Ctl::Edit, "", 142, 210, 40, 12},
         {D::IdAccessoriesLabel, Ctl::Static, "Accessories:", 140, 90, 50, 8},
         {D::IdAccessories, Ctl::ComboBox, "", 192, 88, 84, 60, cs::DropList},
         {-1, Ctl::Static, "Remarks:", 200, 26, 40, 8, cs::Hidden},
         {D::IdRemark, Ctl::Edit, "", 200, 36, 70, 12, cs::Hidden}});
}

} // namespace

// Maps an object type to the groups of optional controls on the common page. Types not listed keep
// the set as constructed; a new type with curve scales or bed accessories has to be added here to
// get its controls.
LayerOptionSet LayerOptionsFor(int type) {
    LayerOptionSet o;
    switch (type) {
    case 1:  // digital curve
    case 28: // curve fill and core plugs: curves with their scales' labels
    case 60:
    case 77: // V-shale curves
    case 78:
    case 79:
        o.curveOptions = true;
        break;
    case 73: // facies: the accessories of its beds
    case 12: // lithology
        o.accessories = true;
        break;
    default:
        break;
    }
    return o;
}

// The order is fixed, because AccessoryDisplayIndex and AccessoryDisplayFormat work with these
// positions.
const QStringList& AccessoryDisplayNames() {
    static const QStringList names = {QStringLiteral("At their places"), QStringLiteral("Scattered in the bed"),
                                      QStringLiteral("Not shown")};
    return names;
}

// Several stored formats share an entry: 3 and 4 both read as entry 2, "Not shown", and everything
// except 2, 3 and 4 reads as entry 0.
int AccessoryDisplayIndex(int format) {
    if (format == 2)
        return 1;
    return format == 3 || format == 4 ? 2 : 0;
}

// Gives one format per entry, so it is not a full inverse: a stored 4 reads as entry 2, and entry
// 2 comes back as 3.
int AccessoryDisplayFormat(int index) {
    return index == 1 ? 2 : index == 2 ? 3 : 0;
}

CDBPropPageLayerCommon::CDBPropPageLayerCommon(QWidget* parent) : CLayerPageBase(commonTemplate(), parent) {
    m_arrMandatoryIDs = {IdName};
}

// Closes the row only if the page owns it. In RunLayerSheet this page owns the row that the other
// pages merely point to.
CDBPropPageLayerCommon::~CDBPropPageLayerCommon() {
    if (m_pOwnedRow && m_pOwnedRow->IsOpen())
        m_pOwnedRow->Close();
}

void CDBPropPageLayerCommon::BuildFilter() {
    SetRowFilter(m_strProjectId, m_strLayerId);
}

bool CDBPropPageLayerCommon::onInitDialog() {
    // RunLayerSheet supplies a row; a page used on its own creates one and keeps it until it is
    // destroyed.
    if (!m_pLayerSet) {
        m_pOwnedRow = std::make_unique<CLayerRow>();
        m_pLayerSet = m_pOwnedRow.get();
    }
    CLogTrackSet* track = Track();
    // The track's connection comes first and the document's stands in when there is none, the same
    // order as in RunLayerSheet.
    CDynaDatabase* db = track ? track->GetDatabase() : nullptr;
    if (!db && Doc())
        db = Doc()->m_pDatabase;
    // A row that already has a connection may carry state set by its owner, so only a new row is
    // connected and cleared.
    if (!m_pLayerSet->GetDatabase()) {
        m_pLayerSet->setConnection(db);
        m_pLayerSet->ClearFields();
    }
    // The filter has to be in place before the base's start-up, during which the row is opened.
    BuildFilter();
    CLayerPageBase::onInitDialog();
    // These lists are filled after the base has already loaded the controls once, so the second
    // updateData(false) below is needed to select the stored type and colour.
    FillLayerTypeCombo(db, *this, IdType, ReadNameIdRows<CLayerTypeSet>);
    FillColorTypeCombo(db, *this, IdFgColor, ReadNameIdRows<CColorTypeSet>);
    resetContent(IdAccessories);
    for (const QString& name : AccessoryDisplayNames())
        addString(IdAccessories, name);
    // The flag members are derived from the row, so they are read after it is open and before
    // updateData copies them to the boxes.
    ReadDisplayFlags();
    ShowOptionsOfType();
    updateData(false);
    // An empty value is shown as off instead of as the third state. This comes after updateData,
    // which would overwrite it.
    if (m_pLayerSet->m_SCALE_CHANGES.isEmpty())
        setCheck(IdScaleChanges, 0);
    limitText(IdName, 30);
    return true;
}

// Unpacks two options from BITMASK. Bit 2 is inverted: set means not vertical. Bit 32 set means
// the full logarithmic scale. A value of 34 (32 + 2) gives vertical off and full scale on, and an
// unset field, read as 0, gives vertical on and full scale off.
void CDBPropPageLayerCommon::ReadDisplayFlags() {
    const auto bits = static_cast<unsigned>(m_pLayerSet->m_BITMASK.GetValue(0));
    m_bVertical = (bits & 2u) ? 0 : 1;
    m_bFullLog = (bits & 32u) ? 1 : 0;
    m_nAccessories = AccessoryDisplayIndex(int(m_pLayerSet->m_DISPLAY_FORMAT.GetValue(0)));
}

// Hides the options that the layer's type does not use. It needs the opened row, since the type is
// read from there.
void CDBPropPageLayerCommon::ShowOptionsOfType() {
    const LayerOptionSet pages = LayerOptionsFor(int(m_pLayerSet->m_OBJ_TYPE.GetValue(0)));
    for (int id : {int(IdBackup), int(IdScaleLine), int(IdScaleChanges), int(IdFullLog)})
        showItem(id, pages.curveOptions);
    showItem(IdAccessories, pages.accessories);
    showItem(IdAccessoriesLabel, pages.accessories);
}

// Runs in both directions: loading copies the row to the controls and saving copies the controls
// to the row. The two BITMASK options pass through members here, and SetBit writes them to the row
// when their box is clicked.
void CDBPropPageLayerCommon::doDataExchange(kv::DataExchange& dx) {
    if (!m_pLayerSet)
        return;
    CLogLayerSet& s = *m_pLayerSet;
    DDX_FieldTextField(&dx, IdName, s.m_ID, &s);
    // A name is required for a real row but not in query mode, where an empty box is allowed.
    DDV_MandatoryField(&dx, s.m_ID, &s, !m_bQueryMode);
    DDX_FieldCBItemDataNA(&dx, IdType, s.m_OBJ_TYPE, &s);
    DDX_FieldCBItemDataNA(&dx, IdFgColor, s.m_FG_COLOR, &s);
    DDX_FieldTextField(&dx, IdUwi, s.m_UWI, &s);
    DDX_FieldNumberText(&dx, IdDepthOffset, s.m_DEPTH_OFFSET, &s);
    checkYN(dx, IdShow, s.m_DISPLAY, &s);
    checkYN(dx, IdScaleDisplay, s.m_X_SCALE_DISPLAY, &s);
    dx.check(IdVertical, m_bVertical);
    checkYN(dx, IdBackup, s.m_BACKUP_SCALE, &s);
    checkYN(dx, IdScaleLine, s.m_DISPLAY_SCALE_LINE, &s);
    checkYN(dx, IdScaleChanges, s.m_SCALE_CHANGES, &s);
    dx.check(IdFullLog, m_bFullLog);
    checkYN(dx, IdYGrid, s.m_Y_GRID_DISPLAY, &s);
    checkYN(dx, IdXGrid, s.m_X_GRID_DISPLAY, &s);
    DDX_FieldNumberText(&dx, IdEvery, s.m_SCALE_INTERVAL, &s);
    DDX_FieldNumberText(&dx, IdStart, s.m_SCALE_START, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
    // DISPLAY_FORMAT is shared: the layer organizer keeps a grid's place in it and the formations
    // page a name format. It is therefore exchanged here only for types that have accessories.
    if (LayerOptionsFor(int(s.m_OBJ_TYPE.GetValue(0))).accessories) {
        dx.comboIndex(IdAccessories, m_nAccessories);
        if (dx.saving()) {
            const int format = AccessoryDisplayFormat(m_nAccessories);
            // An unchanged choice keeps the stored value (1 and 4 read as 0 and 3).
            if (AccessoryDisplayIndex(int(s.m_DISPLAY_FORMAT.GetValue(0))) != m_nAccessories ||
                s.IsFieldNull(&s.m_DISPLAY_FORMAT)) {
                // A null field counts as changed as well: it reads as entry 0, and saving that
                // entry stores a real 0 in place of null.
                s.m_DISPLAY_FORMAT.SetValue(format);
                s.SetFieldNull(&s.m_DISPLAY_FORMAT, false);
            }
        }
    }
}

// Clears the off bits, then sets the on bits, and leaves the rest of the mask alone, which matters
// because the formations page keeps its flags in the same field. SetBit(1, 2) turns 34 into 33: 34
// without 2 is 32, and 32 with 1 is 33.
void CDBPropPageLayerCommon::SetBit(unsigned on, unsigned off) {
    auto bits = static_cast<unsigned>(m_pLayerSet->m_BITMASK.GetValue(0));
    bits = (bits & ~off) | on;
    m_pLayerSet->m_BITMASK.SetValue(bits);
    // The null flag is separate from the value; without this a mask that was null before could
    // still count as null.
    m_pLayerSet->SetFieldNull(&m_pLayerSet->m_BITMASK, false);
}

void CDBPropPageLayerCommon::OnChooseWell() {
    if (m_bQueryMode || !m_pLayerSet)
        return;
    QString chosen;
    const int result = RunLayerPickList(this, LayerPick::Well, m_pLayerSet->GetDatabase(), QString(), chosen);
    CLogLayerSet& s = *m_pLayerSet;
    if (result == kv::IdOk) {
        // Choosing the same well again must not reach the lines below, which drop the layer's
        // curve and data set.
        if (chosen == s.m_UWI)
            return;
        setText(&s, s.m_UWI, chosen);
    } else if (result == kClearField) {
        setText(&s, s.m_UWI, QString());
    } else {
        return;
    }
    // Writes the one box directly; a full updateData(false) would also reload the other controls
    // from the row and lose text typed but not yet taken over.
    setItemText(IdUwi, s.m_UWI);
    // The curve and data set belong to the old well.
    setText(&s, s.m_KV_DIGITAL_CURVE_ID, QString());
    s.m_DATASET.SetText(QString());
    s.SetFieldNull(&s.m_DATASET, true);
}

bool CDBPropPageLayerCommon::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdScaleDisplay:
            // Takes the new state into the row at once, together with whatever else has been typed
            // on the page.
            updateData(true);
            return true;
        case IdVertical:
            // The order matters: updateData(true) fetches the clicked box into m_bVertical, SetBit
            // turns it into bits, and updateData(false) shows the row again. Bits 1 and 2 are kept
            // opposite, one for each orientation.
            updateData(true);
            if (m_bVertical)
                SetBit(1, 2);
            else
                SetBit(2, 1);
            updateData(false);
            return true;
        case IdFullLog:
            updateData(true);
            // One bit stands for this option, so it goes in as the on argument or the off argument
            // and 0 fills the other.
            SetBit(m_bFullLog ? 32 : 0, m_bFullLog ? 0 : 32);
            updateData(false);
            return true;
        case IdUwiButton:
            OnChooseWell();
            return true;
        default:
            break;
        }
        if (id == ID_FILE_SAVE) {
            OnRecordSave();
            return true;
        }
    }
    return CLayerPageBase::onCommand(id, code);
}

// ---------------------------------------------------------------------------
// Curves page

namespace {

// The curve box is read-only, so its ID comes from the pick list or from clearing it there.
kv::DialogTemplate curvesTemplate() {
    using D = CDBPropPageLayerCurves;
    return pageTemplate(D::IDD, "Curve Definitions",
                        {{D::IdCurveButton, Ctl::PushButton, "Curve List Button...", 4, 26, 80, 12},
                         {D::IdCurve, Ctl::Edit, "", 90, 26, 120, 12, cs::ReadOnly},
                         {D::IdEditCurve, Ctl::PushButton, "Edit Curve Attributes", 4, 42, 100, 12},
                         {-1, Ctl::Static, "Width:", 4, 62, 50, 8},
                         {D::IdWidth, Ctl::Edit, "", 60, 60, 40, 12},
                         {-1, Ctl::Static, "Pattern:", 4, 78, 50, 8},
                         {D::IdPattern, Ctl::ComboBox, "", 60, 76, 100, 80, cs::DropList},
                         {-1, Ctl::Static, "Style:", 4, 94, 50, 8},
                         {D::IdStyle, Ctl::ComboBox, "", 60, 92, 100, 80, cs::DropList},
                         {-1, Ctl::Static, "Color:", 4, 110, 50, 8},
                         {D::IdColor, Ctl::ComboBox, "", 60, 108, 100, 80, cs::DropList},
                         {-1, Ctl::Static, "Point Indicator:", 4, 126, 55, 8},
                         {D::IdPoint, Ctl::ComboBox, "", 60, 124, 100, 100, cs::DropList}});
}

} // namespace

CDBPropPageLayerCurves::CDBPropPageLayerCurves(QWidget* parent) : CLayerPageBase(curvesTemplate(), parent) {}

bool CDBPropPageLayerCurves::onInitDialog() {
    // These lists are filled before the base's start-up, because loading the controls selects an
    // entry by its text and needs the entries to be present.
    fill(*this, IdPattern, {"Box", "Box2", "PtoP", "PtoP2", "Track Fill", "Histogram", "Points only"});
    fill(*this, IdStyle, {"", "Solid", "Dash", "Dot", "DashDot", "DashDotDot"});
    resetContent(IdPoint);
    for (const char* item : kPointItems)
        addString(IdPoint, QString::fromLatin1(item));
    CLayerPageBase::onInitDialog();
    if (!m_pLayerSet)
        return true;
    // The point indicator is not part of doDataExchange. Its code is translated to a list position
    // here, and back to a code in onCommand when the selection changes.
    m_nPointIndicator = PointIndicatorIndex(m_pLayerSet->m_POINT_INDICATOR);
    setCurSel(IdPoint, m_nPointIndicator);
    FillColorTypeCombo(m_pLayerSet->GetDatabase(), *this, IdColor, ReadNameIdRows<CColorTypeSet>);
    // The colour list was empty during the first load, so the controls are loaded again to select
    // the stored colour.
    updateData(false);
    return true;
}

// Starts a new layer with a solid PtoP line of width 2 and colour number 8.
bool CDBPropPageLayerCurves::OnAddNew() {
    CLogLayerSet& s = *m_pLayerSet;
    s.m_LINE_WIDTH.SetValue(2);
    s.m_LINE_PATTERN = QStringLiteral("PtoP");
    s.m_LINE_STYLE = QStringLiteral("Solid");
    s.m_LINE_COLOR.SetValue(8);
    // The four fields have different types, so their addresses are passed as plain pointers; the
    // address is how the recordset recognises a field. Clearing the null flags makes the defaults
    // count as values.
    for (const void* f : {static_cast<const void*>(&s.m_LINE_WIDTH), static_cast<const void*>(&s.m_LINE_PATTERN),
                          static_cast<const void*>(&s.m_LINE_STYLE), static_cast<const void*>(&s.m_LINE_COLOR)})
        s.SetFieldNull(f, false);
    return true;
}

void CDBPropPageLayerCurves::doDataExchange(kv::DataExchange& dx) {
    if (!m_pLayerSet)
        return;
    CLogLayerSet& s = *m_pLayerSet;
    DDX_FieldTextField(&dx, IdCurve, s.m_KV_DIGITAL_CURVE_ID, &s);
    DDX_FieldNumberText(&dx, IdWidth, s.m_LINE_WIDTH, &s);
    // The shortening below is harmless to this lookup: "Track", "Histo" and "Point" each begin
    // exactly one entry. "PtoP" also begins "PtoP2", but there the exact entry is preferred.
    exchangeTextList(dx, IdPattern, s.m_LINE_PATTERN, &s);
    exchangeTextList(dx, IdStyle, s.m_LINE_STYLE, &s);
    DDX_FieldCBItemDataNA(&dx, IdColor, s.m_LINE_COLOR, &s);
    // The columns hold 5 and 10 characters: "Track Fill" is kept as "Track".
    s.m_LINE_PATTERN = s.m_LINE_PATTERN.left(5);
    // The longest entry, "DashDotDot", has exactly 10 characters, so no style in the list is cut.
    s.m_LINE_STYLE = s.m_LINE_STYLE.left(10);
}

void CDBPropPageLayerCurves::OnChooseCurve() {
    if (m_bQueryMode || !m_pLayerSet)
        return;
    QString chosen;
    // The list is limited to the curves of the well found by WellUwi, so a layer with a well of
    // its own gets that well's curves when no document is open.
    const int result = RunLayerPickList(this, LayerPick::Curve, m_pLayerSet->GetDatabase(), WellUwi(), chosen);
    CLogLayerSet& s = *m_pLayerSet;
    if (result == kv::IdOk)
        setText(&s, s.m_KV_DIGITAL_CURVE_ID, chosen);
    else if (result == kClearField)
        setText(&s, s.m_KV_DIGITAL_CURVE_ID, QString());
    else
        return;
    // Shows just the new ID and leaves the other boxes, with their unsaved text, untouched.
    setItemText(IdCurve, s.m_KV_DIGITAL_CURVE_ID);
}

void CDBPropPageLayerCurves::OnEditCurve() {
    if (m_bQueryMode || !m_pLayerSet)
        return;
    // A layer still being added is saved before the curve dialog opens, and a failed save ends the
    // action here.
    if (m_nEditState == StateAdding && !SaveRecord(true))
        return;
    const QString uwi = WellUwi();
    if (uwi.isEmpty())
        return;
    kv::DialogArgs args;
    args.parent = this;
    args.db = m_pLayerSet->GetDatabase();
    args.uwi = uwi;
    args.key = m_pLayerSet->m_KV_DIGITAL_CURVE_ID;
    kv::OpenRegisteredDialog(kv::dialogs::kCurves, args);
    // The curve dialog reports through args.out whether something was stored. If it left nothing
    // or another type, the pointer is null and the document is not refreshed.
    const bool* saved = std::any_cast<bool>(&args.out);
    if (saved && *saved && Doc()) {
        Doc()->RefreshData(128);
        Doc()->RedrawAllViews();
    }
}

bool CDBPropPageLayerCurves::onCommand(int id, kv::Notify code) {
    if (id == IdPoint && code == kv::Notify::SelChange) {
        // The code goes to the row at once, because doDataExchange does not carry this list. An
        // index without a code is stored as NONE.
        m_nPointIndicator = curSel(IdPoint);
        if (m_pLayerSet) {
            m_pLayerSet->m_POINT_INDICATOR = PointIndicatorCode(m_nPointIndicator);
            m_pLayerSet->SetFieldNull(&m_pLayerSet->m_POINT_INDICATOR, false);
        }
        return true;
    }
    if (code == kv::Notify::Clicked) {
        if (id == IdCurveButton) {
            OnChooseCurve();
            return true;
        }
        if (id == IdEditCurve) {
            OnEditCurve();
            return true;
        }
        if (id == ID_FILE_SAVE) {
            OnRecordSave();
            return true;
        }
    }
    return CLayerPageBase::onCommand(id, code);
}

// ---------------------------------------------------------------------------
// Scales page

namespace {

// The verbal lists write to the same two scale fields as the Left and Right boxes; they offer
// names for the numbers and have no columns of their own.
kv::DialogTemplate scalesTemplate() {
    using D = CDBPropPageLayerScales;
    return pageTemplate(D::IDD, "Layer Scales",
                        {{-1, Ctl::Static, "Left:", 4, 26, 30, 8},
                         {D::IdLeft, Ctl::Edit, "", 36, 24, 50, 12},
                         {-1, Ctl::Static, "Right:", 94, 26, 30, 8},
                         {D::IdRight, Ctl::Edit, "", 126, 24, 50, 12},
                         {-1, Ctl::GroupBox, "Verbal Settings", 4, 40, 270, 44},
                         {D::IdGrainLeft, Ctl::ComboBox, "", 10, 50, 110, 120, cs::DropList},
                         {-1, Ctl::Static, "to", 124, 52, 10, 8},
                         {D::IdGrainRight, Ctl::ComboBox, "", 138, 50, 110, 120, cs::DropList},
                         {D::IdCarbLeft, Ctl::ComboBox, "", 10, 66, 110, 120, cs::DropList},
                         {-1, Ctl::Static, "to", 124, 68, 10, 8},
                         {D::IdCarbRight, Ctl::ComboBox, "", 138, 66, 110, 120, cs::DropList},
                         {-1, Ctl::Static, "From:", 4, 92, 30, 8},
                         {D::IdQualityFrom, Ctl::Edit, "", 36, 90, 50, 12},
                         {-1, Ctl::Static, "To:", 94, 92, 30, 8},
                         {D::IdQualityTo, Ctl::Edit, "", 126, 90, 50, 12},
                         {-1, Ctl::Static, "Style:", 4, 110, 30, 8},
                         {D::IdYStyle, Ctl::ComboBox, "", 36, 108, 60, 60, cs::DropList},
                         {D::IdXStyle, Ctl::ComboBox, "", 100, 108, 60, 60, cs::DropList | cs::Hidden},
                         {-1, Ctl::Static, "Type:", 4, 126, 30, 8},
                         {D::IdXType, Ctl::ComboBox, "", 36, 124, 60, 60, cs::DropList | cs::Sort},
                         {-1, Ctl::Static, "Units:", 104, 126, 30, 8},
                         {D::IdUnits, Ctl::Edit, "", 136, 124, 60, 12},
                         {-1, Ctl::Static, "Major", 4, 142, 30, 8},
                         {D::IdMajor, Ctl::Edit, "", 36, 140, 30, 12},
                         {-1, Ctl::Static, "Minor", 70, 142, 30, 8},
                         {D::IdMinor, Ctl::Edit, "", 100, 140, 30, 12},
                         {-1, Ctl::Static, "Increment", 134, 142, 36, 8},
                         {D::IdInc, Ctl::Edit, "", 172, 140, 30, 12},
                         {-1, Ctl::Static, "Log. Cycles:", 4, 158, 40, 8},
                         {D::IdLogCycles, Ctl::Edit, "", 48, 156, 30, 12}});
}

// For these types the left and right scales are grain sizes, so the page lets the user pick them
// by name.
bool usesGrainSize(int type) {
    return type == 13 || type == 50;
}

// For these types the scales are carbonate class numbers from 0 to 10. No type is in both groups,
// so at most one pair of verbal lists is enabled.
bool usesCarbonate(int type) {
    return type == 39 || type == 51;
}

// The grid controls, on the scales page and on the grids page alike (their
// control IDs are the same).
using Grid = CDBPropPageLayerScales;

// The data-axis style has a blank entry, which stores null; the depth-axis style has none. The
// entries are matched by text, so the sorting of the type list does no harm.
void fillGridLists(kv::Dialog& dlg) {
    fill(dlg, Grid::IdYStyle, {"Full", "Ruler"});
    fill(dlg, Grid::IdXStyle, {"", "Full", "Ruler"});
    fill(dlg, Grid::IdXType, {"Linear", "Logarithmic", "ln"});
}

// Keeps the grid fields in one place for both pages. A page must have the controls with these IDs
// in its template.
void exchangeGrids(kv::DataExchange& dx, CLogLayerSet& s) {
    exchangeTextList(dx, Grid::IdYStyle, s.m_Y_GRID_STYLE, &s);
    exchangeTextList(dx, Grid::IdXStyle, s.m_X_GRID_STYLE, &s);
    exchangeTextList(dx, Grid::IdXType, s.m_X_GRID_TYPE, &s);
    DDX_FieldTextField(&dx, Grid::IdUnits, s.m_X_GRID_SCALE_UNITS, &s);
    DDX_FieldNumberText(&dx, Grid::IdMajor, s.m_X_MAJOR_CYCLE, &s);
    DDX_FieldNumberText(&dx, Grid::IdMinor, s.m_X_MINOR_CYCLE, &s);
    DDX_FieldNumberText(&dx, Grid::IdInc, s.m_X_INC_CYCLE, &s);
    DDX_FieldNumberText(&dx, Grid::IdLogCycles, s.m_X_GRID_CYCLE, &s);
}

kv::DialogTemplate gridsTemplate() {
    using D = CDBPropPageLayerGridsAndScales;
    return pageTemplate(D::IDD, "Grids and Scales",
                        {{-1, Ctl::GroupBox, "Depth-Axis Grid", 4, 22, 270, 30},
                         {-1, Ctl::Static, "Style:", 10, 36, 30, 8},
                         {D::IdYStyle, Ctl::ComboBox, "", 42, 34, 60, 60, cs::DropList},
                         {-1, Ctl::GroupBox, "Data-Axis Grid", 4, 56, 270, 84},
                         {-1, Ctl::Static, "Style:", 10, 70, 30, 8},
                         {D::IdXStyle, Ctl::ComboBox, "", 42, 68, 60, 60, cs::DropList},
                         {-1, Ctl::Static, "Type:", 110, 70, 30, 8},
                         {D::IdXType, Ctl::ComboBox, "", 142, 68, 70, 60, cs::DropList | cs::Sort},
                         {-1, Ctl::Static, "Units:", 10, 86, 30, 8},
                         {D::IdUnits, Ctl::Edit, "", 42, 84, 60, 12},
                         {-1, Ctl::Static, "Log. Cycles:", 110, 86, 40, 8},
                         {D::IdLogCycles, Ctl::Edit, "", 152, 84, 30, 12},
                         {-1, Ctl::GroupBox, "Linear Cycles", 10, 102, 258, 32},
                         {-1, Ctl::Static, "Major", 16, 118, 26, 8},
                         {D::IdMajor, Ctl::Edit, "", 44, 116, 30, 12},
                         {-1, Ctl::Static, "Minor", 82, 118, 26, 8},
                         {D::IdMinor, Ctl::Edit, "", 110, 116, 30, 12},
                         {-1, Ctl::Static, "Increment", 148, 118, 36, 8},
                         {D::IdInc, Ctl::Edit, "", 186, 116, 30, 12}});
}

} // namespace

CDBPropPageLayerScales::CDBPropPageLayerScales(QWidget* parent) : CLayerPageBase(scalesTemplate(), parent) {}

// The names run from fine to coarse, and OnGrainSizeChange counts the steps between two positions,
// so the order matters. Some entries end in a blank, which is why lookups compare beginnings and
// trim the text.
const QStringList& CDBPropPageLayerScales::GrainSizeNames() {
    static const QStringList names = {"",
                                      "Lower Clay",
                                      "Upper Clay",
                                      "Very Fine Silt",
                                      "Fine Silt",
                                      "Medium Silt",
                                      "Coarse Silt",
                                      "Very Fine Sand",
                                      "Fine Sand",
                                      "Medium Sand",
                                      "Coarse Sand",
                                      "Very Coarse Sand",
                                      "Granules ",
                                      "Fine Pebbles ",
                                      "Medium Pebbles ",
                                      "Coarse Pebbles ",
                                      "Very Coarse Pebbles ",
                                      "Lower Cobbles",
                                      "Upper Cobbles",
                                      "Lower Boulders",
                                      "Upper Boulders"};
    return names;
}

// Entry k stands for class k - 1: "Clay" at 1 is class 0 and "Boundstone" at 11 is class 10. The
// blank at 0 stands for no class.
const QStringList& CDBPropPageLayerScales::CarbonateNames() {
    static const QStringList names = {"",           "Clay",      "Mudstone", "Wackestone",  "Packstone", "Grainstone",
                                      "Floatstone", "Rudstone",  "Bafflestone", "Framestone", "Bindstone", "Boundstone"};
    return names;
}

void CDBPropPageLayerScales::BuildFilter() {
    SetRowFilter(m_strProjectId, m_strLayerId);
}

bool CDBPropPageLayerScales::onInitDialog() {
    if (!m_pLayerSet)
        return CLayerPageBase::onInitDialog();
    // The lists and the filter come before the base's start-up, which opens the row and loads the
    // controls from it.
    fillGridLists(*this);
    BuildFilter();
    CLayerPageBase::onInitDialog();
    // The type is known only once the row is open, so the verbal lists are chosen after the base's
    // start-up. Lists that do not fit the type stay empty and disabled.
    const int type = int(m_pLayerSet->m_OBJ_TYPE.GetValue(0));
    if (usesGrainSize(type)) {
        FillGrainSizeLists();
    } else {
        enableItem(IdGrainLeft, false);
        enableItem(IdGrainRight, false);
    }
    if (usesCarbonate(type)) {
        FillCarbonateLists();
    } else {
        enableItem(IdCarbLeft, false);
        enableItem(IdCarbRight, false);
    }
    // Shown defaults: stored with the user's next change of the layer.
    if (m_pLayerSet->m_X_GRID_LEFT_SCALE2.IsNull())
        ShowDefault(IdQualityFrom, QStringLiteral("0"));
    if (m_pLayerSet->m_X_GRID_RIGHT_SCALE2.IsNull())
        ShowDefault(IdQualityTo, QStringLiteral("1"));
    return true;
}

// The verbal lists are missing here on purpose of their design as a second view: their change
// handlers write the scale fields, which these boxes then show.
void CDBPropPageLayerScales::doDataExchange(kv::DataExchange& dx) {
    if (!m_pLayerSet)
        return;
    CLogLayerSet& s = *m_pLayerSet;
    DDX_FieldNumberText(&dx, IdLeft, s.m_X_GRID_LEFT_SCALE, &s);
    DDX_FieldNumberText(&dx, IdRight, s.m_X_GRID_RIGHT_SCALE, &s);
    DDX_FieldNumberText(&dx, IdQualityFrom, s.m_X_GRID_LEFT_SCALE2, &s);
    DDX_FieldNumberText(&dx, IdQualityTo, s.m_X_GRID_RIGHT_SCALE2, &s);
    exchangeGrids(dx, s);
}

void CDBPropPageLayerScales::FillGrainSizeLists() {
    // Takes the boxes into the row first, so the names below are chosen for the values on screen.
    updateData(true);
    for (int id : {IdGrainLeft, IdGrainRight}) {
        resetContent(id);
        for (const QString& name : GrainSizeNames())
            addString(id, name);
    }
    const QString scale = s_grainSizeScale.isEmpty() ? QStringLiteral("canstrat") : s_grainSizeScale;
    const CNumberText* sides[2] = {&m_pLayerSet->m_X_GRID_LEFT_SCALE, &m_pLayerSet->m_X_GRID_RIGHT_SCALE};
    const int ids[2] = {IdGrainLeft, IdGrainRight};
    for (int i = 0; i < 2; ++i) {
        // The size is turned into a name on the current scale and then spelled out, since the list
        // holds the long forms.
        QString name = GrainSizeNameFromSize(sides[i]->GetValue(0), scale, QStringLiteral("grain"));
        GrainSizeToLongForm(name);
        int found = -1;
        // An empty name would match any entry as a beginning, so it is left unselected. The search
        // starts at 1 to pass over the blank entry and stops at the first match.
        if (!name.isEmpty())
            for (int k = 1; k < count(ids[i]) && found < 0; ++k)
                if (stringAt(ids[i], k).startsWith(name, Qt::CaseInsensitive))
                    found = k;
        setCurSel(ids[i], found);
    }
}

void CDBPropPageLayerScales::FillCarbonateLists() {
    for (int id : {IdCarbLeft, IdCarbRight}) {
        resetContent(id);
        for (const QString& name : CarbonateNames())
            addString(id, name);
    }
    const CNumberText* sides[2] = {&m_pLayerSet->m_X_GRID_LEFT_SCALE, &m_pLayerSet->m_X_GRID_RIGHT_SCALE};
    const int ids[2] = {IdCarbLeft, IdCarbRight};
    for (int i = 0; i < 2; ++i) {
        // A null side reads as -1 and thus falls outside the range tested below.
        const int cls = int(sides[i]->GetValue(-1));
        // Classes 0 to 10 move up by one to pass over the blank entry, so class 3 selects entry 4,
        // "Packstone". Null and values outside the range select nothing.
        setCurSel(ids[i], sides[i]->IsNull() || cls < 0 || cls > 10 ? -1 : cls + 1);
    }
}

// Turns the two chosen names into scale values and a cycle count. updateData(true) runs first so
// that text typed in other boxes is in the row before updateData(false) reloads them.
void CDBPropPageLayerScales::OnGrainSizeChange() {
    if (!updateData(true))
        return;
    // Both ends are needed for a cycle count, so nothing changes while one list is without a
    // selection. The blank entry counts as a selection here.
    const int left = curSel(IdGrainLeft), right = curSel(IdGrainRight);
    if (left < 0 || right < 0)
        return;
    // A side gets the upper limit of the chosen size class. A blank choice leaves that side's
    // scale as it was.
    auto upperBound = [](QString name, CNumberText& side) {
        if (name.trimmed().isEmpty())
            return;
        name = name.trimmed();
        GrainSizeToForm(name, false);
        // Starting at -1 makes an unknown name recognisable: if the range lookup fills nothing in,
        // the side keeps its value.
        double lower = -1, upper = -1;
        GrainSizeRangeFromName(name, QStringLiteral("canstrat"), lower, upper);
        if (upper >= 0)
            side.SetValue(upper);
    };
    upperBound(stringAt(IdGrainLeft, left), m_pLayerSet->m_X_GRID_LEFT_SCALE);
    upperBound(stringAt(IdGrainRight, right), m_pLayerSet->m_X_GRID_RIGHT_SCALE);
    // One cycle per size class between the ends: "Fine Silt" at 4 and "Medium Sand" at 9 give 5.
    // The absolute value allows a scale that runs from coarse to fine, and equal ends give 1 so
    // that the count does not become 0.
    m_pLayerSet->m_X_GRID_CYCLE.SetValue(left == right ? 1 : std::abs(right - left));
    updateData(false);
}

void CDBPropPageLayerScales::OnCarbonateChange() {
    if (!updateData(true))
        return;
    const int left = curSel(IdCarbLeft), right = curSel(IdCarbRight);
    if (left < 0 || right < 0)
        return;
    // Undoes the shift made in FillCarbonateLists. The blank entry at 0 would become -1, which is
    // not a class, so it leaves the scale unchanged.
    if (left > 0)
        m_pLayerSet->m_X_GRID_LEFT_SCALE.SetValue(left - 1);
    if (right > 0)
        m_pLayerSet->m_X_GRID_RIGHT_SCALE.SetValue(right - 1);
    // From "Clay" at 1 to "Boundstone" at 11 the scales become 0 and 10 and the count 10; equal
    // ends give 1.
    m_pLayerSet->m_X_GRID_CYCLE.SetValue(left == right ? 1 : std::abs(right - left));
    updateData(false);
}

bool CDBPropPageLayerScales::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::SelChange) {
        if (id == IdGrainLeft || id == IdGrainRight) {
            OnGrainSizeChange();
            return true;
        }
        if (id == IdCarbLeft || id == IdCarbRight) {
            OnCarbonateChange();
            return true;
        }
    }
    if (code == kv::Notify::Clicked && id == ID_FILE_SAVE) {
        OnRecordSave();
        return true;
    }
    return CLayerPageBase::onCommand(id, code);
}

// ---------------------------------------------------------------------------
// Grids and scales page: the grid controls alone, over the same row.

CDBPropPageLayerGridsAndScales::CDBPropPageLayerGridsAndScales(QWidget* parent)
    : CLayerPageBase(gridsTemplate(), parent) {}

CDBPropPageLayerGridsAndScales::~CDBPropPageLayerGridsAndScales() = default;

void CDBPropPageLayerGridsAndScales::BuildFilter() {
    SetRowFilter(m_strProjectId, m_strLayerId);
}

bool CDBPropPageLayerGridsAndScales::onInitDialog() {
    // Given no row, the page reads its own on the track's connection.
    if (!m_pLayerSet) {
        CLogTrackSet* track = Track();
        m_pOwnedRow = std::make_unique<CLayerRow>();
        m_pOwnedRow->setConnection(track ? track->GetDatabase() : nullptr);
        m_pOwnedRow->ClearFields();
        m_pLayerSet = m_pOwnedRow.get();
    }
    // As on the scales page, the list entries must exist before the base loads the controls.
    fillGridLists(*this);
    BuildFilter();
    return CLayerPageBase::onInitDialog();
}

void CDBPropPageLayerGridsAndScales::doDataExchange(kv::DataExchange& dx) {
    if (m_pLayerSet)
        exchangeGrids(dx, *m_pLayerSet);
}

// ---------------------------------------------------------------------------
// Data group IDs page

namespace {

kv::DialogTemplate groupsTemplate() {
    using D = CDBPropPageLayerGroupIDs;
    std::vector<kv::ControlEntry> c;
    // One line per group: button, caption, edit box and style of the edit box. Style 0 allows
    // typing, while read-only and disabled boxes are filled through their button.
    const std::tuple<int, const char*, int, unsigned> rows[] = {
        {D::IdAnnotationButton, "Annotation Group...", D::IdAnnotation, 0u},
        {D::IdSurveyButton, "Directional Survey...", D::IdSurvey, cs::Disabled},
        {D::IdLithButton, "Detailed Lithology Group...", D::IdLith, 0u},
        {D::IdGenericButton, "Generic Category...", D::IdGeneric, 0u},
        {D::IdGraphicsButton, "Graphics...", D::IdGraphics, 0u},
        {D::IdDipButton, "Dip Meter Group...", D::IdDip, cs::ReadOnly},
        {D::IdMdtButton, "MDT Run No. ...", D::IdMdt, cs::ReadOnly},
        {D::IdVisualButton, "Visual Range (Energy)", D::IdVisual, cs::ReadOnly},
        {D::IdSymbolsButton, "Generic Symbols", D::IdSymbols, cs::ReadOnly}};
    // Rows are 16 units apart, so nine rows run from 26 to 154 and stay within the page's height
    // of 230.
    int y = 26;
    for (const auto& [button, text, edit, style] : rows) {
        c.push_back({button, Ctl::PushButton, text, 4, y, 100, 12});
        c.push_back({edit, Ctl::Edit, "", 110, y, 140, 12, style});
        y += 16;
    }
    return pageTemplate(D::IDD, "Data Group IDs", std::move(c));
}

} // namespace

CDBPropPageLayerGroupIDs::CDBPropPageLayerGroupIDs(QWidget* parent) : CLayerPageBase(groupsTemplate(), parent) {}

bool CDBPropPageLayerGroupIDs::onInitDialog() {
    return CLayerPageBase::onInitDialog();
}

// Text typed into the editable boxes reaches the row here. The button handlers write row and box
// themselves, so both already agree when this runs.
void CDBPropPageLayerGroupIDs::doDataExchange(kv::DataExchange& dx) {
    if (!m_pLayerSet)
        return;
    CLogLayerSet& s = *m_pLayerSet;
    DDX_FieldTextField(&dx, IdAnnotation, s.m_ANNOTATION_GROUP_ID, &s);
    DDX_FieldTextField(&dx, IdSurvey, s.m_DIR_SURVEY_ID, &s);
    DDX_FieldTextField(&dx, IdLith, s.m_LITH_LOG_ID, &s);
    DDX_FieldTextField(&dx, IdGeneric, s.m_LITHO_FACIES_ID, &s);
    DDX_FieldTextField(&dx, IdGraphics, s.m_GRAPHICS_ID, &s);
    DDX_FieldTextField(&dx, IdDip, s.m_DIP_ID, &s);
    DDX_FieldNumberText(&dx, IdMdt, s.m_MDT_RUN_NO, &s);
    DDX_FieldTextField(&dx, IdVisual, s.m_VISUAL_GROUP_ID, &s);
    DDX_FieldTextField(&dx, IdSymbols, s.m_GENERIC_SYMBOL_ID, &s);
}

void CDBPropPageLayerGroupIDs::OnPickList(int button) {
    if (m_bQueryMode || !m_pLayerSet)
        return;
    CLogLayerSet& s = *m_pLayerSet;
    // Serves three buttons with one routine: the button decides the list, the field that takes the
    // choice and the box that shows it. The lithology list is the fallback, so a further button
    // would need its own branch in each of the three selections.
    const LayerPick kind = button == IdAnnotationButton ? LayerPick::Annotation
                           : button == IdSurveyButton   ? LayerPick::Survey
                                                        : LayerPick::DetLithology;
    QString* field = kind == LayerPick::Annotation ? &s.m_ANNOTATION_GROUP_ID
                     : kind == LayerPick::Survey   ? &s.m_DIR_SURVEY_ID
                                                   : &s.m_LITH_LOG_ID;
    const int edit = kind == LayerPick::Annotation ? IdAnnotation : kind == LayerPick::Survey ? IdSurvey : IdLith;
    QString chosen;
    const int result = RunLayerPickList(this, kind, s.GetDatabase(), WellUwi(), chosen);
    // OK stores the chosen ID, the clear result empties the field, and anything else leaves row
    // and box unchanged.
    if (result == kv::IdOk)
        setText(&s, *field, chosen);
    else if (result == kClearField)
        setText(&s, *field, QString());
    else
        return;
    setItemText(edit, *field);
}

void CDBPropPageLayerGroupIDs::OnRegistered(int button) {
    if (m_bQueryMode || !m_pLayerSet)
        return;
    CLogLayerSet& s = *m_pLayerSet;
    // These dialogs are opened by their registry name, so the choice comes back in args.out and
    // not through a typed member.
    kv::DialogArgs args;
    args.parent = this;
    args.db = Doc() ? Doc()->m_pDatabase : s.GetDatabase();
    args.uwi = WellUwi();
    args.context = Doc();
    QString name;
    if (button == IdGenericButton) {
        name = kv::dialogs::kGenericGroup;
        args.key = s.m_ID;
    } else if (button == IdGraphicsButton) {
        name = kv::dialogs::kGraphicsGroups;
    } else if (button == IdDipButton) {
        name = kv::dialogs::kDipMeterGroup;
    } else {
        name = kv::dialogs::kSymbolCategorySelect;
    }
    const int result = kv::OpenRegisteredDialog(name, args);
    // Null when the dialog left no text, which the branches below treat like no choice even after
    // OK.
    const QString* chosen = std::any_cast<QString>(&args.out);
    // Graphics and dip groups are written to the database at once by their store methods; the
    // other two choices change the row and wait for the page to be saved.
    if (button == IdGraphicsButton) {
        if (result == kv::IdOk && chosen)
            StoreGraphicsGroup(*chosen);
        return;
    }
    if (button == IdDipButton) {
        if (result == kv::IdOk && chosen)
            StoreDipGroup(*chosen);
        return;
    }
    QString* field = button == IdGenericButton ? &s.m_LITHO_FACIES_ID : &s.m_GENERIC_SYMBOL_ID;
    const int edit = button == IdGenericButton ? IdGeneric : IdSymbols;
    if (result == kv::IdOk && chosen)
        setText(&s, *field, *chosen);
    else if (result == kClearField && button == IdGenericButton)
        setText(&s, *field, QString());
    else
        return;
    // The boxes are filled by code, so the page is marked as changed explicitly.
    m_bChanged = true;
    setItemText(edit, *field);
}

void CDBPropPageLayerGroupIDs::OnCommonGroup(bool mdt) {
    if (m_bQueryMode || !m_pLayerSet)
        return;
    CLogLayerSet& s = *m_pLayerSet;
    CDynaDatabase* db = Doc() ? Doc()->m_pDatabase : s.GetDatabase();
    // The dialog keeps a plain pointer to the chosen set, so both sets are declared before it and
    // live longer.
    CMdtRunSet runs(db);
    CVisualRangeGroupSet groups(db);
    CCommonGroupDlg dlg(nullptr);
    dlg.m_strTitle = mdt ? QStringLiteral("MDT Runs") : QStringLiteral("Visual Ranges");
    dlg.m_pDoc = Doc();
    dlg.m_pRecordset = mdt ? static_cast<CExtRecordset*>(&runs) : static_cast<CExtRecordset*>(&groups);
    if (dlg.doModal() != kv::IdOk)
        return;
    if (mdt) {
        // A run number must be numeric. Blank text is accepted and clears the field, while text
        // that cannot be parsed ends the action with the old number kept.
        double run = 0;
        if (!dlg.m_strChosen.trimmed().isEmpty() && !ParseDoubleText(dlg.m_strChosen.trimmed(), run))
            return;
        s.m_MDT_RUN_NO.SetText(dlg.m_strChosen.trimmed());
        s.SetFieldNull(&s.m_MDT_RUN_NO, dlg.m_strChosen.trimmed().isEmpty());
        setItemText(IdMdt, s.m_MDT_RUN_NO.GetText());
    } else {
        setText(&s, s.m_VISUAL_GROUP_ID, dlg.m_strChosen);
        setItemText(IdVisual, s.m_VISUAL_GROUP_ID);
    }
    m_bChanged = true;
}

// Writes the database first and changes the row and the box only after that has succeeded, so a
// failed write leaves the old group on the page. Returns false after showing the driver's text or
// when there is no connection.
bool CDBPropPageLayerGroupIDs::StoreGraphicsGroup(const QString& group) {
    CLogLayerSet& s = *m_pLayerSet;
    if (!s.GetDatabase())
        return false;
    try {
        // The false argument selects GRAPHICS_ID; in that case WriteLayerGroup updates the layer
        // row alone and does not use the well.
        WriteLayerGroup(*s.GetDatabase(), s, keyId(*m_pLayerSet), false, group, WellUwi());
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
        return false;
    }
    if (Doc())
        Doc()->RefreshData(0x200000);
    // The row in memory is brought into line with what was just written, or a later save of the
    // page could put the old group back.
    setText(&s, s.m_GRAPHICS_ID, group);
    setItemText(IdGraphics, group);
    return true;
}

// Works like StoreGraphicsGroup, but selects DIP_ID, and WriteLayerGroup also creates the well's
// dip group row when it does not exist yet.
bool CDBPropPageLayerGroupIDs::StoreDipGroup(const QString& group) {
    CLogLayerSet& s = *m_pLayerSet;
    if (!s.GetDatabase())
        return false;
    try {
        WriteLayerGroup(*s.GetDatabase(), s, keyId(*m_pLayerSet), true, group, WellUwi());
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
        return false;
    }
    if (Doc())
        Doc()->RefreshData(0x10000080);
    setText(&s, s.m_DIP_ID, group);
    setItemText(IdDip, group);
    return true;
}

bool CDBPropPageLayerGroupIDs::onCommand(int id, kv::Notify code) {
    // The buttons fall into three families: lookup tables, registered dialogs, and the common
    // group dialog, whose flag tells MDT runs from visual ranges.
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdAnnotationButton:
        case IdSurveyButton:
        case IdLithButton: OnPickList(id); return true;
        case IdGenericButton:
        case IdGraphicsButton:
        case IdDipButton:
        case IdSymbolsButton: OnRegistered(id); return true;
        case IdMdtButton: OnCommonGroup(true); return true;
        case IdVisualButton: OnCommonGroup(false); return true;
        default: break;
        }
        if (id == ID_FILE_SAVE) {
            OnRecordSave();
            return true;
        }
    }
    return CLayerPageBase::onCommand(id, code);
}

// ---------------------------------------------------------------------------
// Formations page

namespace {

using F = CDBPropPageLayerFormations;
// Box, bit, and whether the box on means the bit clear.
const std::tuple<int, unsigned, bool> kFormationBits[8] = {
    {F::IdGroup, 0x80, false}, {F::IdFormation, 0x40, false}, {F::IdMember, 0x100, false},
    {F::IdFormationTop, 0x400, true}, {F::IdEra, 0x800, false}, {F::IdPeriod, 0x1000, false},
    {F::IdStage, 0x2000, false}, {F::IdAgeTop, 0x4000, true}};

// The eight check boxes match kFormationBits by control ID, so a box added here needs an entry
// there and a place in m_flags.
kv::DialogTemplate formationsTemplate() {
    return pageTemplate(F::IDD, "Formation and Age Display",
                        {{-1, Ctl::GroupBox, "Formation Display", 4, 24, 130, 70},
                         {F::IdGroup, Ctl::CheckBox, "Group", 10, 36, 100, 10},
                         {F::IdFormation, Ctl::CheckBox, "Formation", 10, 48, 100, 10},
                         {F::IdMember, Ctl::CheckBox, "Member", 10, 60, 100, 10},
                         {F::IdFormationTop, Ctl::CheckBox, "Display at top", 10, 76, 100, 10},
                         {-1, Ctl::GroupBox, "Age Display", 140, 24, 130, 70},
                         {F::IdEra, Ctl::CheckBox, "Era", 146, 36, 100, 10},
                         {F::IdPeriod, Ctl::CheckBox, "Period", 146, 48, 100, 10},
                         {F::IdStage, Ctl::CheckBox, "Stage", 146, 60, 100, 10},
                         {F::IdAgeTop, Ctl::CheckBox, "Display at top", 146, 76, 100, 10},
                         {-1, Ctl::Static, "Format:", 4, 104, 30, 8},
                         {F::IdFormat, Ctl::Edit, "", 40, 102, 30, 12},
                         {-1, Ctl::Static, "Formation Short Name Display on Layer Format 1", 80, 100, 190, 8},
                         {-1, Ctl::Static, "Formation Long Name Display on Layer Format 2", 80, 110, 190, 8}});
}

} // namespace

CDBPropPageLayerFormations::CDBPropPageLayerFormations(QWidget* parent)
    : CLayerPageBase(formationsTemplate(), parent) {}

bool CDBPropPageLayerFormations::onInitDialog() {
    CLayerPageBase::onInitDialog();
    // The flags can be read only after the base has opened the row, and the controls are then
    // loaded once more to show them.
    ReadDisplayFlags();
    updateData(false);
    return true;
}

// Fills m_flags from BITMASK in the order of kFormationBits. The two "Display at top" boxes are
// inverted: with 0x440 the formation box is on, and bit 0x400 turns its top box off. A mask of 0
// leaves the six name boxes off and both top boxes on.
void CDBPropPageLayerFormations::ReadDisplayFlags() {
    if (!m_pLayerSet)
        return;
    const auto bits = static_cast<unsigned>(m_pLayerSet->m_BITMASK.GetValue(0));
    for (int i = 0; i < 8; ++i) {
        const auto& [box, bit, inverted] = kFormationBits[i];
        (void)box;
        const bool set = (bits & bit) != 0;
        m_flags[i] = inverted ? !set : set;
    }
}

void CDBPropPageLayerFormations::doDataExchange(kv::DataExchange& dx) {
    if (!m_pLayerSet)
        return;
    // This moves the boxes to and from m_flags only; BITMASK itself is changed in onCommand when a
    // box is clicked.
    for (int i = 0; i < 8; ++i)
        dx.check(std::get<0>(kFormationBits[i]), m_flags[i]);
    DDX_FieldNumberText(&dx, IdFormat, m_pLayerSet->m_DISPLAY_FORMAT, m_pLayerSet);
}

bool CDBPropPageLayerFormations::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && m_pLayerSet) {
        for (int i = 0; i < 8; ++i) {
            const auto& [box, bit, inverted] = kFormationBits[i];
            if (box != id)
                continue;
            // Brings the clicked box's new state into m_flags, from which the bit is worked out
            // next.
            updateData(true);
            // The mask is read again from the row for each click, because the common page changes
            // other bits of the same field. Just the clicked box's bit is altered.
            auto bits = static_cast<unsigned>(m_pLayerSet->m_BITMASK.GetValue(0));
            // Applies the inversion of ReadDisplayFlags the other way round: ticking the age
            // "Display at top" box clears 0x4000, and clearing the box sets it.
            const bool set = inverted ? !m_flags[i] : m_flags[i];
            bits = set ? (bits | bit) : (bits & ~bit);
            m_pLayerSet->m_BITMASK.SetValue(bits);
            m_pLayerSet->SetFieldNull(&m_pLayerSet->m_BITMASK, false);
            updateData(false);
            return true;
        }
        if (id == ID_FILE_SAVE) {
            OnRecordSave();
            return true;
        }
    }
    return CLayerPageBase::onCommand(id, code);
}

// ---------------------------------------------------------------------------
// Dip meter page

namespace {

using DP = CDBPropPageLayerDips;

kv::DialogTemplate dipsTemplate() {
    // The degree sign is given as the Latin-1 code B0. The character after the escape must not be
    // a hexadecimal digit, or it would be read as part of the code; here a blank, a colon or the
    // end of the text follows.
    return pageTemplate(DP::IDD, "Dip Meter Definitions",
                        {{-1, Ctl::Static, "0\xb0 - 180\xb0:", 4, 28, 50, 8},
                         {DP::IdSwatch1, Ctl::Static, "", 60, 26, 40, 12, cs::Border},
                         {DP::IdColor1, Ctl::PushButton, "...", 104, 26, 20, 12},
                         {-1, Ctl::Static, "180\xb0 - 360\xb0", 4, 44, 50, 8},
                         {DP::IdSwatch2, Ctl::Static, "", 60, 42, 40, 12, cs::Border},
                         {DP::IdColor2, Ctl::PushButton, "...", 104, 42, 20, 12},
                         {-1, Ctl::Static, "Dip LineColor:", 4, 62, 50, 8},
                         {DP::IdLineColor, Ctl::ComboBox, "", 60, 60, 100, 80, cs::DropList},
                         {DP::Id3D, Ctl::CheckBox, "3D Look", 4, 80, 80, 10},
                         {DP::IdQuality, Ctl::CheckBox, "Quality by Size", 4, 94, 80, 10}});
}

// The display settings are kept per layer and dip group: REF_ID holds the group, so a layer that
// changes its group finds other settings.
QString displayFilter(const CLogLayerSet& s) {
    return lc::OneLayerFilter(s.m_PRJ_ID, s.m_LOG_CONFIG_ID, s.m_TRACK_ID, s.m_ID) + QStringLiteral(" AND REF_ID = ") +
           kv::sqlQuote(s.m_DIP_ID);
}

} // namespace

CDBPropPageLayerDips::CDBPropPageLayerDips(QWidget* parent) : CLayerPageBase(dipsTemplate(), parent) {}

bool CDBPropPageLayerDips::onInitDialog() {
    CLayerPageBase::onInitDialog();
    // Marks that the settings have been loaded, which onOK needs to know before it writes them.
    m_bShown = true;
    // Comes after the base's start-up, since the filter uses the key and dip group of the opened
    // row, and before updateData, which shows the two flags.
    LoadDipDisplay();
    if (m_pLayerSet)
        FillColorTypeCombo(m_pLayerSet->GetDatabase(), *this, IdLineColor, ReadNameIdRows<CColorTypeSet>);
    updateData(false);
    return true;
}

// Reads the colours and flags into members. If there is no row for this layer and group, or the
// read fails, the members keep the values they had.
void CDBPropPageLayerDips::LoadDipDisplay() {
    if (!m_pLayerSet || !m_pLayerSet->GetDatabase())
        return;
    CLayerDisplaySet set(m_pLayerSet->GetDatabase());
    try {
        set.m_filter = displayFilter(*m_pLayerSet);
        if (set.Open(CDynaRecordset::snapshot) && !set.IsEOF()) {
            m_color1 = kv::ColorRef(set.m_NUM1.GetValue(0));
            m_color2 = kv::ColorRef(set.m_NUM2.GetValue(0));
            // The flags are lower-case "y" and "n", as SaveDipDisplay writes them, unlike the
            // upper-case Y/N columns of the layer row.
            m_b3D = set.m_TXT1 == QLatin1String("y");
            m_bQualityBySize = set.m_TXT2 == QLatin1String("y");
        }
    } catch (const kv::DbError&) {
    }
    if (set.IsOpen())
        set.Close();
}

void CDBPropPageLayerDips::doDataExchange(kv::DataExchange& dx) {
    if (!m_pLayerSet)
        return;
    // The two dip colours have no exchange here; they change when the colour chooser in onCommand
    // is accepted.
    DDX_FieldCBItemDataNA(&dx, IdLineColor, m_pLayerSet->m_LINE_COLOR, m_pLayerSet);
    dx.check(Id3D, m_b3D);
    dx.check(IdQuality, m_bQualityBySize);
}

// Saves two things: the display settings in KV_LAYER_DISPLAY and then the layer row itself. The
// settings need a key and a dip group, which displayFilter takes from the row in memory.
bool CDBPropPageLayerDips::SaveDipDisplay() {
    if (!m_pLayerSet || !m_pLayerSet->GetDatabase())
        return false;
    CLogLayerSet& s = *m_pLayerSet;
    CDynaDatabase& db = *s.GetDatabase();
    // Takes over the check boxes and the line colour before the statements are put together.
    updateData(true);
    bool written = false;
    try {
        lc::InTransaction(db, [&] {
            const QString flags = QStringLiteral(", TXT1 = ") + kv::sqlQuote(m_b3D ? "y" : "n") +
                                  QStringLiteral(", TXT2 = ") + kv::sqlQuote(m_bQualityBySize ? "y" : "n");
            const QString colors = QStringLiteral("NUM1 = ") + QString::number(m_color1) + QStringLiteral(", NUM2 = ") +
                                   QString::number(m_color2);
            // Looks for an existing row to choose between insert and update. Lookup and write
            // share a transaction, and both use displayFilter, so the row found is the row
            // updated.
            const auto rows = db.selectTexts(QStringLiteral("SELECT ID FROM KV_LAYER_DISPLAY WHERE ") + displayFilter(s));
            if (rows.empty())
                db.execute(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, REF_ID, "
                                          "OBJ_TYPE, NUM1, NUM2, TXT1, TXT2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {s.m_PRJ_ID, s.m_LOG_CONFIG_ID, s.m_TRACK_ID, s.m_ID, s.m_DIP_ID, s.m_OBJ_TYPE.GetText(),
                            double(m_color1), double(m_color2), QString(m_b3D ? "y" : "n"),
                            QString(m_bQualityBySize ? "y" : "n")});
            else
                db.ExecuteSQL(QStringLiteral("UPDATE KV_LAYER_DISPLAY SET ") + colors + flags + QStringLiteral(" WHERE ") +
                              displayFilter(s));
        });
        // Reached only if the transaction ended without an error, so the flag tells the two
        // outcomes apart after the catch.
        written = true;
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
    }
    // The layer row as the base's Save stores it; success only when both landed.
    const bool saved = SaveRecord(false);
    // The settings and the layer row are stored by separate steps, and the second runs even if the
    // first failed. The success message therefore depends on both.
    if (written && saved) {
        TaskModalMessageBox(nullptr, QStringLiteral("Record saved successfully."), QStringLiteral("Database Message"),
                            kv::mb::Ok | kv::mb::IconInformation);
        return true;
    }
    return false;
}

void CDBPropPageLayerDips::onOK() {
    // A page that was not opened has not loaded its settings; saving then would put the members'
    // initial values over the stored ones.
    if (m_bShown)
        SaveDipDisplay();
}

bool CDBPropPageLayerDips::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        if (id == IdColor1 || id == IdColor2) {
            kv::ColorRef& color = id == IdColor1 ? m_color1 : m_color2;
            // The chooser works on a copy, so cancelling it leaves the current colour as it was.
            kv::ColorRef chosen = color;
            if (kv::ui().chooseColor(chosen, QString())) {
                color = chosen;
                const int swatch = id == IdColor1 ? IdSwatch1 : IdSwatch2;
                setItemText(swatch, QStringLiteral("Color"));
                setFocusTo(swatch);
            }
            return true;
        }
        if (id == Id3D || id == IdQuality) {
            // The two flags are taken into their members at once; they reach the database with
            // SaveDipDisplay.
            updateData(true);
            return true;
        }
        if (id == ID_FILE_SAVE) {
            // The save button goes through SaveDipDisplay instead of the plain record save, so the
            // display settings are stored along with the layer row.
            SaveDipDisplay();
            return true;
        }
    }
    return CLayerPageBase::onCommand(id, code);
}

// ---------------------------------------------------------------------------
// The sheet

CLayerSheet::CLayerSheet(const QString& layerId, QWidget* parent, int startPage)
    : CDBPropertySheet(QStringLiteral("Active Layer Configuration   [ ") + layerId + QStringLiteral(" ]"), parent,
                       startPage) {}

// Sets up one shared row, gives it to six pages and runs the sheet modally. The track needs only
// its three key fields and, if it has one, its connection; the document may be null. Returns true
// when the sheet ended with OK.
bool RunLayerSheet(QWidget* parent, CLogTrackSet& track, const QString& layerId, CKelvaneDoc* doc, int startPage,
                   const QString& logUwi) {
    CDynaDatabase* db = track.GetDatabase() ? track.GetDatabase() : (doc ? doc->m_pDatabase : nullptr);
    const QString filter = lc::OneLayerFilter(track.m_PRJ_ID, track.m_LOG_CONFIG_ID, track.m_ID, layerId);
    // Every kind of layer has the same six pages.
    const int start = startPage >= 0 && startPage < 6 ? startPage : 0;
    CLayerSheet sheet(layerId, parent, start);
    sheet.m_pDoc = doc;
    sheet.m_pTrackSet = &track;
    sheet.m_strLogUwi = logUwi;
    sheet.m_common.m_strProjectId = track.m_PRJ_ID;
    sheet.m_common.m_strLayerId = layerId;
    // The common page owns the row and the other five borrow it. Sheet and row end together when
    // this function returns, and an edit made on one page is seen by the others.
    sheet.m_common.m_pOwnedRow = std::make_unique<CLayerRow>();
    CLayerRow* row = sheet.m_common.m_pOwnedRow.get();
    sheet.m_common.m_pLayerSet = row;
    // Whichever page shows first opens the row: it is ready before any does.
    row->setConnection(db);
    row->ClearFields();
    row->m_filter = filter;
    // Called by the row's Update, inside its transaction, when the key has changed, so the layer
    // and its children are renamed together. The lambda holds a plain pointer to the row that owns
    // it, which is valid for as long as the lambda itself.
    row->onRename = [row](CDynaDatabase& d, const QString& oldId, const QString& newId) {
        lc::RenameLayerChildren(d, row->m_PRJ_ID, row->m_LOG_CONFIG_ID, row->m_TRACK_ID, oldId, newId);
    };
    // The common and scales pages build their filter again during start-up and need these keys to
    // arrive at the same layer.
    sheet.m_scales.m_strProjectId = track.m_PRJ_ID;
    sheet.m_scales.m_strLayerId = layerId;
    // The order is that of the tabs and gives startPage its meaning: 0 is the common page and 5
    // the dip page.
    CLayerPageBase* const pages[6] = {&sheet.m_common, &sheet.m_curves,     &sheet.m_scales,
                                      &sheet.m_groups, &sheet.m_formations, &sheet.m_dips};
    for (CLayerPageBase* page : pages) {
        page->m_pLayerSet = row;
        sheet.addPage(page);
    }
    sheet.AddSheetFlags(kv::psh::NoApplyNow);
    // The sheet is modal, so track, document and row stay valid for the pages while it is open.
    const bool saved = sheet.doModal() == kv::IdOk;
    // The sheet stores whether the layer is shown: an earlier pick of it in
    // the track's list gives way to that at the next rebuild.
    if (saved && doc)
        ForgetLayerPick(doc, track.m_PRJ_ID, track.m_LOG_CONFIG_ID, track.m_ID, layerId);
    return saved;
}
