/*
 * Edits the layer rows of one log track in a record form whose controls are exchanged with the
 * fields of m_set. The caller sets m_pTrackSet before the form opens: it supplies the connection,
 * the filter and the key of new rows. Text fields and the type combo travel through
 * doDataExchange, while the point, scale and bit controls are written into the record by onCommand
 * as soon as they change. A rename or delete carries the layer's child rows along, under the ID
 * remembered in m_strStoredId when the record was loaded. Dip and graphics groups are the
 * exception to saving with the record: StoreGroup writes them at once.
 */
#include "logconfig/log_layer_dlg.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/field_exchange.h"
#include "common/grain_size.h"
#include "common/message_box.h"
#include "forms/query_filter.h"
#include "logconfig/layer_sheet.h"
#include "logconfig/log_config_store.h"
#include "logconfig/log_track_dlg.h"
#include "platform/db_error.h"
#include "schema/dictionary_sets.h"

namespace lc = kv::logconfig;
using kv::Ctl;
namespace cs = kv::cs;

namespace {

using D = CLogLayerDlg;
// Picker result that empties the field, as against IdOk, which stores the choice. Other results
// leave the field as it was.
constexpr int kClearField = 5001;

// Box, bit, and whether the box on means the bit clear. 10864 is handled apart.
const std::tuple<int, unsigned, bool> kBitBoxes[] = {
    {D::IdBit4, 4, false},       {D::IdBit8, 8, false},       {D::IdBit32, 32, false},
    {D::IdBit64, 64, false},     {D::IdBit128, 128, false},   {D::IdBit256, 256, false},
    {D::IdNotBit1024, 1024, true}, {D::IdBit2048, 2048, false}, {D::IdBit4096, 4096, false},
    {D::IdBit8192, 8192, false}, {D::IdNotBit16384, 16384, true}, {D::IdBit512, 512, false}};

// Lays the form out with a running y, so a row added to a table pushes down whatever follows it.
// The exception is the Edit Curve button, which has a fixed place.
kv::DialogTemplate makeTemplate() {
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, "Name:", 4, 26, 40, 8});
    c.push_back({D::IdName, Ctl::Edit, "", 48, 24, 120, 12});
    c.push_back({-1, Ctl::Static, "Data Type:", 176, 26, 40, 8});
    c.push_back({D::IdType, Ctl::ComboBox, "", 218, 24, 110, 100, cs::DropList});
    const std::tuple<int, const char*, int> rows[] = {
        {D::IdAnnotationButton, "Annotation Group...", D::IdAnnotation}, {D::IdCurveButton, "Curve...", D::IdCurve},
        {D::IdSurveyButton, "Directional Survey...", D::IdSurvey},       {D::IdLithButton, "Det. Lithology...", D::IdLith},
        {D::IdWellButton, "API...", D::IdUwi},                           {D::IdDipButton, "Dip Meter Group...", D::IdDip},
        {D::IdGraphicsButton, "Graphics...", D::IdGraphics},             {D::IdGenericButton, "Generic Category...", D::IdGeneric}};
    int y = 42;
    for (const auto& [button, text, edit] : rows) {
        c.push_back({button, Ctl::PushButton, text, 4, y, 80, 12});
        c.push_back({edit, Ctl::Edit, "", 88, y, 120, 12, cs::ReadOnly});
        y += 15;
    }
    // Sits beside the Curve row, the second in the table: 42 + 15 = 57. Reordering the rows means
    // changing this number too.
    c.push_back({D::IdEditCurve, Ctl::PushButton, "Edit Curve Attributes", 212, 57, 100, 12});
    c.push_back({-1, Ctl::Static, "Point Indicator:", 4, y + 2, 60, 8});
    c.push_back({D::IdPoint, Ctl::ComboBox, "", 68, y, 100, 100, cs::DropList});
    y += 16;
    c.push_back({D::IdGrainLeft, Ctl::ComboBox, "", 4, y, 100, 120, cs::DropList});
    c.push_back({D::IdGrainRight, Ctl::ComboBox, "", 108, y, 100, 120, cs::DropList});
    y += 16;
    c.push_back({D::IdCarbLeft, Ctl::ComboBox, "", 4, y, 100, 120, cs::DropList});
    c.push_back({D::IdCarbRight, Ctl::ComboBox, "", 108, y, 100, 120, cs::DropList});
    y += 18;
    const std::pair<int, const char*> boxes[] = {
        {D::IdNameVertical, "Vertical Name"}, {D::IdBit4, "Bit 4"},        {D::IdBit8, "Bit 8"},
        {D::IdBit32, "Full Log Scale"},       {D::IdBit64, "Formation"},   {D::IdBit128, "Group"},
        {D::IdBit256, "Member"},              {D::IdNotBit1024, "Formations at top"},
        {D::IdBit2048, "Era"},                {D::IdBit4096, "Period"},    {D::IdBit8192, "Stage"},
        {D::IdNotBit16384, "Ages at top"},    {D::IdBit512, "Bit 512"}};
    // Four boxes fit a line: x runs 4, 86, 168, 250, and the next value, 332, passes 250 and
    // wraps. The thirteen boxes thus take four lines, and y ends on the last one, so y + 20 leaves
    // room below it for the form's edge.
    int x = 4;
    for (const auto& [id, text] : boxes) {
        c.push_back({id, Ctl::CheckBox, text, x, y, 80, 10});
        x += 82;
        if (x > 250) {
            x = 4;
            y += 12;
        }
    }
    return {D::IDD, QStringLiteral("Layer Configuration"), 336, y + 20, std::move(c)};
}

// Keeps a field and its null mark in step: empty text is stored as null. The recordset finds the
// field by its address, so `field` must be a member of `rs` and not a copy.
void setText(CDynaRecordset* rs, QString& field, const QString& value) {
    field = value;
    rs->SetFieldNull(&field, value.isEmpty());
}

} // namespace

// The rename hook reads the parent keys from m_set when it runs, not now, because no record is
// loaded yet at construction.
CLogLayerDlg::CLogLayerDlg(QWidget* parent) : CRecordDialog(makeTemplate(), parent) {
    m_arrMandatoryIDs = {IdName};
    m_set.onRename = [this](CDynaDatabase& db, const QString& oldId, const QString& newId) {
        lc::RenameLayerChildren(db, m_set.m_PRJ_ID, m_set.m_LOG_CONFIG_ID, m_set.m_TRACK_ID, oldId, newId);
    };
}

// Covers a form that goes away while a delete begun in CanDelete has not been committed by
// OnRecordDeleted.
CLogLayerDlg::~CLogLayerDlg() {
    pendingDelete_.Abandon();
}

// Returns the mask with one box applied and the other bits kept. The vertical name box drives two
// opposite bits: on sets 1 and clears 2, off does the reverse, so from 0 it gives 1 or 2. For an
// inverted box, on means clear: IdNotBit1024 switched on turns 1028 into 4. An ID that is no bit
// box returns the mask unchanged.
unsigned CLogLayerDlg::ApplyBitBox(int id, bool on, unsigned bits) {
    if (id == IdNameVertical)
        return on ? ((bits | 1u) & ~2u) : ((bits & ~1u) | 2u);
    for (const auto& [box, bit, inverted] : kBitBoxes)
        if (box == id)
            return (on != inverted) ? (bits | bit) : (bits & ~bit);
    return bits;
}

// The reverse of ApplyBitBox, used to show a loaded mask. The vertical name box looks at bit 1
// alone, so masks 0 and 2 both show it off. Inverted boxes show on while their bit is clear, so a
// mask of 0 has "Formations at top" and "Ages at top" on.
bool CLogLayerDlg::BitBoxState(int id, unsigned bits) {
    if (id == IdNameVertical)
        return (bits & 1u) != 0;
    for (const auto& [box, bit, inverted] : kBitBoxes)
        if (box == id)
            return ((bits & bit) != 0) != inverted;
    return false;
}

// The layer's own well wins; the log's well is used only when the layer names none.
QString CLogLayerDlg::wellUwi() const {
    return m_set.m_UWI.isEmpty() ? m_strUWI : m_set.m_UWI;
}

// Limits the form to the track's layers, and to one of them if the caller asked for it. The asked
// ID is emptied before the filter is applied, so the next call covers the whole track again.
void CLogLayerDlg::BuildFilter() {
    CQueryFilter f;
    if (m_pTrackSet)
        f.Raw(lc::LayerFilter(m_pTrackSet->m_PRJ_ID, m_pTrackSet->m_LOG_CONFIG_ID, m_pTrackSet->m_ID));
    if (!m_strLayerId.isEmpty())
        f.Text(QStringLiteral(" AND ID = "), m_strLayerId);
    m_strLayerId.clear();
    ApplyFilter(f);
}

void CLogLayerDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("SEQ_NO");
}

// Fills the key columns that no control on the form edits. Without a track set they stay as they
// are.
bool CLogLayerDlg::PrepareNewRecord() {
    if (m_pTrackSet) {
        m_set.m_PRJ_ID = m_pTrackSet->m_PRJ_ID;
        m_set.m_LOG_CONFIG_ID = m_pTrackSet->m_LOG_CONFIG_ID;
        m_set.m_TRACK_ID = m_pTrackSet->m_ID;
    }
    return true;
}

// Gives a new layer its starting look. The values go straight into the record's fields, so the
// controls show them only after the next load exchange.
bool CLogLayerDlg::OnAddNew() {
    CLogLayerSet& s = m_set;
    s.m_SEQ_NO.SetValue(1);
    s.m_FG_COLOR.SetValue(8);
    s.m_BG_COLOR.SetValue(7);
    s.m_DISPLAY = s.m_X_GRID_DISPLAY = s.m_Y_GRID_DISPLAY = s.m_X_SCALE_DISPLAY = QStringLiteral("Y");
    s.m_Y_GRID_STYLE = QStringLiteral("Full");
    s.m_Y_SCALE_DIRECTION = QStringLiteral("TtoB");
    s.m_Y_GRID_ALIGNMENT = QStringLiteral("T");
    s.m_X_GRID_TYPE = QStringLiteral("Linear");
    s.m_X_GRID_STYLE = QStringLiteral("Full");
    s.m_X_SCALE_DIRECTION = QStringLiteral("LtoR");
    s.m_X_GRID_ALIGNMENT = QStringLiteral("L");
    s.m_X_INC_CYCLE.SetValue(10);
    s.m_X_MINOR_CYCLE.SetValue(4);
    s.m_X_MAJOR_CYCLE.SetValue(2);
    s.m_LINE_PATTERN = QStringLiteral("PtoP");
    s.m_LINE_WIDTH.SetValue(2);
    s.m_LINE_STYLE = QStringLiteral("Solid");
    s.m_LINE_COLOR.SetValue(8);
    // Assigning a text field does not touch the null mark the recordset keeps for it, so the marks
    // are cleared here by address. The list matches the defaults above one for one; a default
    // added there needs its address here. The void pointers let text and number fields share one
    // list.
    for (const void* f :
         {static_cast<const void*>(&s.m_SEQ_NO), static_cast<const void*>(&s.m_FG_COLOR),
          static_cast<const void*>(&s.m_BG_COLOR), static_cast<const void*>(&s.m_DISPLAY),
          static_cast<const void*>(&s.m_X_GRID_DISPLAY), static_cast<const void*>(&s.m_Y_GRID_DISPLAY),
          static_cast<const void*>(&s.m_X_SCALE_DISPLAY), static_cast<const void*>(&s.m_Y_GRID_STYLE),
          static_cast<const void*>(&s.m_Y_SCALE_DIRECTION), static_cast<const void*>(&s.m_Y_GRID_ALIGNMENT),
          static_cast<const void*>(&s.m_X_GRID_TYPE), static_cast<const void*>(&s.m_X_GRID_STYLE),
          static_cast<const void*>(&s.m_X_SCALE_DIRECTION), static_cast<const void*>(&s.m_X_GRID_ALIGNMENT),
          static_cast<const void*>(&s.m_X_INC_CYCLE), static_cast<const void*>(&s.m_X_MINOR_CYCLE),
          static_cast<const void*>(&s.m_X_MAJOR_CYCLE), static_cast<const void*>(&s.m_LINE_PATTERN),
          static_cast<const void*>(&s.m_LINE_WIDTH), static_cast<const void*>(&s.m_LINE_STYLE),
          static_cast<const void*>(&s.m_LINE_COLOR)})
        s.SetFieldNull(f, false);
    return true;
}

// Remembers the ID the row has in the database, since m_ID changes as soon as the user's edit is
// exchanged.
bool CLogLayerDlg::OnRecordLoaded() {
    m_set.m_strStoredId = m_set.m_ID;
    onTypeChanged();
    return true;
}

// Deletes the child rows before the layer itself goes. They are looked up by the stored ID,
// because m_ID may hold a new name not yet saved; m_ID serves only when no stored ID is known. The
// lambda holds `id` by reference, so it is valid only during this call.
bool CLogLayerDlg::CanDelete() {
    const QString id = m_set.m_strStoredId.isEmpty() ? m_set.m_ID : m_set.m_strStoredId;
    return pendingDelete_.Begin(m_set.GetDatabase(), [&](CDynaDatabase& db) {
        lc::DeleteLayerChildren(db, m_set.m_PRJ_ID, m_set.m_LOG_CONFIG_ID, m_set.m_TRACK_ID, id);
    });
}

// The row is gone by now, so the child deletions begun in CanDelete can be made final with it.
bool CLogLayerDlg::OnRecordDeleted() {
    pendingDelete_.Commit();
    return true;
}

void CLogLayerDlg::doDataExchange(kv::DataExchange& dx) {
    CLogLayerSet& s = m_set;
    DDX_FieldTextField(&dx, IdName, s.m_ID, &s);
    DDV_MandatoryField(&dx, s.m_ID, &s, !m_bQueryMode);
    DDX_FieldCBItemDataNA(&dx, IdType, s.m_OBJ_TYPE, &s);
    DDX_FieldTextField(&dx, IdAnnotation, s.m_ANNOTATION_GROUP_ID, &s);
    DDX_FieldTextField(&dx, IdCurve, s.m_KV_DIGITAL_CURVE_ID, &s);
    DDX_FieldTextField(&dx, IdSurvey, s.m_DIR_SURVEY_ID, &s);
    DDX_FieldTextField(&dx, IdLith, s.m_LITH_LOG_ID, &s);
    DDX_FieldTextField(&dx, IdUwi, s.m_UWI, &s);
    DDX_FieldTextField(&dx, IdDip, s.m_DIP_ID, &s);
    DDX_FieldTextField(&dx, IdGraphics, s.m_GRAPHICS_ID, &s);
    DDX_FieldTextField(&dx, IdGeneric, s.m_LITHO_FACIES_ID, &s);
    // Load only: changes to these controls reach the record through onCommand, so nothing is read
    // back from them on a save.
    if (dx.loading()) {
        setCurSel(IdPoint, PointIndicatorIndex(s.m_POINT_INDICATOR));
        const auto bits = static_cast<unsigned>(s.m_BITMASK.GetValue(0));
        setCheck(IdNameVertical, BitBoxState(IdNameVertical, bits));
        for (const auto& [box, bit, inverted] : kBitBoxes)
            if (box != IdBit512) // not loaded from the record
                setCheck(box, BitBoxState(box, bits));
    }
}

// Goes by the type's displayed name, not its stored code, so rewording an entry in the type list
// can switch these combos off. With no type selected the name is empty and all four are disabled.
void CLogLayerDlg::onTypeChanged() {
    const int sel = curSel(IdType);
    const QString name = sel >= 0 ? stringAt(IdType, sel) : QString();
    const bool grain = name.contains(QLatin1String("Grain Size")) || name.contains(QLatin1String("Grain Matrix"));
    const bool carbonate = name.contains(QLatin1String("Carbonate"));
    enableItem(IdGrainLeft, grain);
    enableItem(IdGrainRight, grain);
    enableItem(IdCarbLeft, carbonate);
    enableItem(IdCarbRight, carbonate);
}

// Prepares the connection and the lists before the record is shown, because a combo can select
// only an entry it already holds. Without a track set the connection is null.
bool CLogLayerDlg::onInitDialog() {
    CDynaDatabase* db = m_pTrackSet ? m_pTrackSet->GetDatabase() : nullptr;
    m_set.setConnection(db);
    m_set.ClearFields();
    setItemText(IdWellButton, m_strUnits == QLatin1String("M") ? QStringLiteral("UWI...") : QStringLiteral("API..."));
    resetContent(IdPoint);
    // The position in this list is the key to the code: onCommand turns the selected index back
    // into a code with PointIndicatorCode, so the entries must stay in index order.
    for (int i = 0; i < 15; ++i)
        addString(IdPoint, PointIndicatorCode(i));
    for (int id : {IdGrainLeft, IdGrainRight}) {
        resetContent(id);
        for (const QString& n : CDBPropPageLayerScales::GrainSizeNames())
            addString(id, n);
    }
    for (int id : {IdCarbLeft, IdCarbRight}) {
        resetContent(id);
        for (const QString& n : CDBPropPageLayerScales::CarbonateNames())
            addString(id, n);
    }
    FillLayerTypeCombo(db, *this, IdType, ReadNameIdRows<CLayerTypeSet>);
    BuildFilter();
    SetSortOrder();
    m_nOpenMode = 6;
    CRecordDialog::onInitDialog();
    // The type combo has to be loaded first, because onTypeChanged reads its selection.
    updateData(false);
    onTypeChanged();
    return true;
}

// Writes the group to the layer's row at once, addressed by the stored ID so that an unsaved new
// name does not miss it. The field and the edit box follow only after the write succeeds; on a
// database error the message is shown and both keep their old value.
bool CLogLayerDlg::StoreGroup(bool dip, const QString& group) {
    if (!m_set.GetDatabase())
        return false;
    try {
        WriteLayerGroup(*m_set.GetDatabase(), m_set, m_set.m_strStoredId.isEmpty() ? m_set.m_ID : m_set.m_strStoredId,
                        dip, group, wellUwi());
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
        return false;
    }
    setText(&m_set, dip ? m_set.m_DIP_ID : m_set.m_GRAPHICS_ID, group);
    setItemText(dip ? IdDip : IdGraphics, group);
    return true;
}

// Handles selection changes first, then clicks; what is not dealt with here goes to the base
// class.
bool CLogLayerDlg::onCommand(int id, kv::Notify code) {
    CLogLayerSet& s = m_set;
    if (code == kv::Notify::SelChange) {
        if (id == IdPoint) {
            setText(&s, s.m_POINT_INDICATOR, PointIndicatorCode(curSel(IdPoint)));
            return true;
        }
        if (id == IdType) {
            onTypeChanged();
            return true;
        }
        if (id == IdCarbLeft || id == IdCarbRight) {
            const int left = curSel(IdCarbLeft), right = curSel(IdCarbRight);
            // Waits until both ends are chosen. Scales are the list index less one, and the cycle
            // is the distance between them: indexes 2 and 6 give scales 1 and 5 with cycle 4. The
            // order of the ends does not matter to the cycle, and equal ends give 1 rather than 0.
            if (left >= 0 && right >= 0) {
                s.m_X_GRID_LEFT_SCALE.SetValue(left - 1);
                s.m_X_GRID_RIGHT_SCALE.SetValue(right - 1);
                s.m_X_GRID_CYCLE.SetValue(std::max(1, std::abs(right - left)));
            }
            return true;
        }
        if (id == IdGrainLeft || id == IdGrainRight) {
            // Works out both ends whichever list changed. The first entry and blank names are
            // skipped, leaving that end's scale alone.
            for (int list : {IdGrainLeft, IdGrainRight}) {
                const int sel = curSel(list);
                QString name = sel > 0 ? stringAt(list, sel).trimmed() : QString();
                if (name.isEmpty())
                    continue;
                GrainSizeToForm(name, false);
                // Starting at -1 marks "no range found": the scale is written only if the lookup
                // has put zero or more into `upper`. Both ends take the upper bound.
                double lower = -1, upper = -1;
                GrainSizeRangeFromName(name, QStringLiteral("canstrat"), lower, upper);
                if (upper >= 0)
                    (list == IdGrainLeft ? s.m_X_GRID_LEFT_SCALE : s.m_X_GRID_RIGHT_SCALE).SetValue(upper);
            }
            return true;
        }
    }
    if (code != kv::Notify::Clicked)
        return CRecordDialog::onCommand(id, code);
    // Handled apart because this box moves two bits and so has no row in kBitBoxes.
    if (id == IdNameVertical) {
        s.m_BITMASK.SetValue(ApplyBitBox(id, checkState(id) == 1, static_cast<unsigned>(s.m_BITMASK.GetValue(0))));
        return true;
    }
    for (const auto& [box, bit, inverted] : kBitBoxes)
        if (box == id) {
            s.m_BITMASK.SetValue(ApplyBitBox(id, checkState(id) == 1, static_cast<unsigned>(s.m_BITMASK.GetValue(0))));
            return true;
        }
    const std::pair<int, LayerPick> picks[] = {{IdAnnotationButton, LayerPick::Annotation},
                                               {IdCurveButton, LayerPick::Curve},
                                               {IdSurveyButton, LayerPick::Survey},
                                               {IdLithButton, LayerPick::DetLithology},
                                               {IdWellButton, LayerPick::Well}};
    for (const auto& [button, kind] : picks) {
        if (button != id)
            continue;
        QString chosen;
        const int result = RunLayerPickList(this, kind, s.GetDatabase(), wellUwi(), chosen);
        // Lithology is the fallback branch, so a new kind added to `picks` needs its own branch
        // here or its choice would land in m_LITH_LOG_ID.
        QString& field = kind == LayerPick::Annotation ? s.m_ANNOTATION_GROUP_ID
                         : kind == LayerPick::Curve    ? s.m_KV_DIGITAL_CURVE_ID
                         : kind == LayerPick::Survey   ? s.m_DIR_SURVEY_ID
                         : kind == LayerPick::Well     ? s.m_UWI
                                                       : s.m_LITH_LOG_ID;
        if (result == kv::IdOk)
            setText(&s, field, chosen);
        else if (result == kClearField)
            setText(&s, field, QString());
        else
            return true;
        updateData(false);
        return true;
    }
    if (id == IdDipButton || id == IdGraphicsButton || id == IdGenericButton) {
        kv::DialogArgs args;
        args.parent = this;
        args.db = s.GetDatabase();
        args.uwi = wellUwi();
        args.context = m_pDoc;
        args.key = s.m_ID;
        const QString name = id == IdDipButton        ? kv::dialogs::kDipMeterGroup
                             : id == IdGraphicsButton ? kv::dialogs::kGraphicsGroups
                                                      : kv::dialogs::kGenericGroup;
        const int result = kv::OpenRegisteredDialog(name, args);
        // The pointer form of any_cast gives null, not an exception, when the dialog left no text
        // behind, so `chosen` must be tested before use.
        const QString* chosen = std::any_cast<QString>(&args.out);
        // The generic category only changes the record in memory and is saved with it; the dip and
        // graphics groups go to the database through StoreGroup. Only the generic branch acts on
        // kClearField.
        if (id == IdGenericButton) {
            if (result == kv::IdOk && chosen)
                setText(&s, s.m_LITHO_FACIES_ID, *chosen);
            else if (result == kClearField)
                setText(&s, s.m_LITHO_FACIES_ID, QString());
            updateData(false);
        } else if (result == kv::IdOk && chosen) {
            StoreGroup(id == IdDipButton, *chosen);
        }
        return true;
    }
    if (id == IdEditCurve) {
        kv::DialogArgs args;
        args.parent = this;
        args.db = s.GetDatabase();
        args.uwi = wellUwi();
        args.key = s.m_KV_DIGITAL_CURVE_ID;
        kv::OpenRegisteredDialog(kv::dialogs::kCurves, args);
        return true;
    }
    if (id == ID_FILE_SAVE) {
        SaveAndOfferExit(*this);
        return true;
    }
    // Once the base class returns, a delete that went through has been committed by
    // OnRecordDeleted; Abandon deals with one that was begun but did not get that far.
    if (id == ID_RECORD_DELETE) {
        CRecordDialog::onCommand(id, code);
        pendingDelete_.Abandon();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}
