/*
 * Builds and runs the record forms for formation tops, MDT runs and points, well tests and their
 * periods, cores and visual ranges. Each form extends CWellRecordDialog with its own filter, field
 * exchange and hooks around loading, saving and deleting. To jump to a record the code enters
 * query mode, puts the wanted key in place and leaves query mode, which runs BuildFilter. Runs and
 * tests have child rows keyed by them, so a CParentKeyGuard transaction spans the parent's write
 * and the children's. InstallWellDataDialogs ties the forms to their registry names.
 */
#include "layers/welldata/welldata_forms.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "annotations/db_dictionary.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/number_parse.h"
#include "common/table_serials.h"
#include "common/well_read_door.h"
#include "common/well_text.h"
#include "common/window_helpers.h"
#include "forms/choice_combo.h"
#include "forms/lookup_table.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "layers/welldata/parent_rows.h"
#include "layers/welldata/range_list_dlg.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

const QString kSystemMessage = QStringLiteral("System Message");

// Collects the controls of one form, starting with the record button bar, so these templates share
// the same buttons ahead of their own. done() moves the list out, so a builder yields one
// template.
struct TemplateBuilder {
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    void label(const char* text, int x, int y, int w, int id = -1) {
        c.push_back({id, Ctl::Static, QString::fromUtf8(text), x, y, w, 10});
    }
    // With a caption, the label takes y and the field sits 10 lower: "Age:" at 158 puts its field
    // at 168. A null text puts the field itself at y, for rows whose caption stands elsewhere.
    void edit(int id, const char* text, int x, int y, int w, unsigned style = 0, int h = 12) {
        if (text)
            label(text, x, y, w);
        c.push_back({id, Ctl::Edit, {}, x, text ? y + 10 : y, w, h, style});
    }
    void button(int id, const char* text, int x, int y, int w = 60) {
        c.push_back({id, Ctl::PushButton, QString::fromUtf8(text), x, y, w, 14});
    }
    void combo(int id, int x, int y, int w, unsigned style = 0) {
        c.push_back({id, Ctl::ComboBox, {}, x, y, w, 80, style});
    }
    // Adds the Exit button in the lower right corner, so callers give only the size: 290 by 392
    // puts it at (236, 374).
    kv::DialogTemplate done(int id, const char* caption, int w, int h) {
        c.push_back(
            {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), w - 54, h - 18, 50, 14});
        return {id, QString::fromUtf8(caption), w, h, std::move(c)};
    }
};

// Tells whether the document holds a surveyed cache for the well. The depth conversions below are
// made only after this test.
bool survey(CKelvaneDoc* doc, const QString& uwi) {
    return doc && doc->GetSurveyedWellCache(uwi);
}

// The TVD of the MD typed in `mdId`, with two decimals into `tvdId`; nothing
// without a survey or for a result of 0 or less.
void fillTvd(kv::Dialog& dlg, CKelvaneDoc* doc, const QString& uwi, int mdId, int tvdId) {
    const std::optional<double> md = kv::parseNumber(dlg.itemText(mdId));
    if (!md || !survey(doc, uwi))
        return;
    const double tvd = doc->MdToTvd(uwi, *md, 0);
    if (tvd > 0)
        dlg.setItemText(tvdId, QString::number(tvd, 'f', 2));
}

CNumberText numberOf(double v, int decimals) {
    return CNumberText(v, decimals);
}

// A typed number as a filter term; a text that is not a number refuses the query.
void numberTerm(CRecordProtocol& form, CQueryFilter& f, const QString& prefix,
                const CNumberText& value, const QString& name) {
    // An empty value means no restriction and adds no term. Only a value that is filled in and
    // that Number turns down refuses the query.
    if (!value.IsNull() && !f.Number(prefix, value, name))
        form.RefuseQuery();
}

} // namespace

// ---- transaction of a parent and its children --------------------------------------------------

bool CParentKeyGuard::Begin(CDynaDatabase* db) {
    // A transaction left over from an earlier attempt is rolled back before a new one starts. The
    // guard takes hold of the database only after BeginTrans succeeded, so a failed start leaves
    // nothing pending.
    Abandon();
    if (!db || !db->BeginTrans())
        return false;
    m_pDb = db;
    return true;
}

// Runs the child statements and commits them together with the parent's row written since Begin.
// The guard lets go of the database first, so a later Abandon cannot roll back what was committed
// here. With nothing pending the children do not run and the result is true. A database error in a
// child statement or in the commit rolls everything back, the parent's row included, and is shown.
bool CParentKeyGuard::Finish(const std::function<void()>& children) {
    CDynaDatabase* db = m_pDb;
    m_pDb = nullptr;
    if (!db)
        return true;
    try {
        children();
        db->CommitTrans();
        return true;
    } catch (const kv::DbError& e) {
        db->Rollback();
        kv::welldata::ReportDbError(e, QStringLiteral("DB ERROR"));
        return false;
    }
}

// Does nothing when no transaction is pending, so the run and test forms can call it after each
// command they pass to the base class. The pointer is cleared before the rollback, which makes a
// second call harmless.
void CParentKeyGuard::Abandon() {
    if (CDynaDatabase* db = m_pDb) {
        m_pDb = nullptr;
        db->Rollback();
    }
}

// ---- formation tops
// ------------------------------------------------------------------------------

namespace {

kv::DialogTemplate formationTemplate() {
    using D = CFormationDlg;
    TemplateBuilder b;
    b.label("Short", 50, 22, 40);
    b.label("Long", 100, 22, 120);
    const char* names[] = {"Group", "Formation", "Member"};
    const int shorts[] = {D::IdShortGroup, D::IdShortFormation, D::IdShortMember};
    const int longs[] = {D::IdGroup, D::IdFormation, D::IdMember};
    // One row each for group, formation and member, 14 apart at y = 34, 48 and 62, with the short
    // and the long name side by side under the two captions above.
    for (int i = 0; i < 3; ++i) {
        b.label(names[i], 4, 34 + 14 * i, 44);
        b.edit(shorts[i], nullptr, 50, 34 + 14 * i, 40);
        b.edit(longs[i], nullptr, 100, 34 + 14 * i, 120);
    }
    b.button(D::IdFormationList, "Formation...", 226, 48);
    b.label("Boundary Type:", 4, 80, 70);
    b.combo(D::IdBoundary, 4, 90, 100);
    b.label("Fault Type:", 110, 80, 70);
    b.combo(D::IdFault, 110, 90, 100);
    b.edit(D::IdSeqNo, "Seq#:", 216, 80, 40);
    b.edit(D::IdDisplayDepth, "Long Name Display Depth:", 4, 106, 100);
    b.edit(D::IdSubsea, "Subsea:", 110, 106, 60, cs::ReadOnly);
    b.label("Alignment:", 176, 106, 60);
    b.c.push_back({D::IdAlignment, Ctl::ComboBox, {}, 176, 116, 80, 80, cs::DropList});
    const char* ages[] = {"Era", "Period", "Series", "Stage"};
    const int ageIds[] = {D::IdEra, D::IdPeriod, D::IdSeries, D::IdStage};
    for (int i = 0; i < 4; ++i) {
        b.label(ages[i], 4 + 64 * i, 132, 60);
        b.combo(ageIds[i], 4 + 64 * i, 142, 60);
    }
    b.edit(D::IdAge, "Age:", 4, 158, 60);
    b.label("million years", 68, 170, 60);
    b.edit(D::IdPrognosis, "Prognosis:", 4, 184, 60);
    b.edit(D::IdSampleMd, "Sample: MD", 70, 184, 60);
    b.edit(D::IdSampleTvd, "TVD", 134, 184, 60);
    b.edit(D::IdLogMd, "Log: MD", 70, 210, 60);
    b.edit(D::IdLogTvd, "TVD", 134, 210, 60);
    b.edit(D::IdThickness, "Thickness MD:", 200, 184, 60);
    b.edit(D::IdTvdThickness, "TVD:", 200, 210, 60);
    b.button(D::IdCalcThickness, "Calculate Thickness", 200, 236, 70);
    b.label("Display", 4, 236, 40);
    b.c.push_back(
        {D::IdDisplayProg, Ctl::RadioButton, QStringLiteral("Prog."), 4, 246, 40, 10, cs::Group});
    b.c.push_back({D::IdDisplaySample, Ctl::RadioButton, QStringLiteral("Smpl."), 46, 246, 40, 10});
    b.c.push_back({D::IdDisplayLog, Ctl::RadioButton, QStringLiteral("Log"), 88, 246, 40, 10});
    // Hidden from the user: it carries POSX through the field exchange, so that choosing an
    // alignment can reset it. Its Group style also ends the radio group that begins at "Prog.".
    b.c.push_back({D::IdPosX, Ctl::Edit, {}, 130, 246, 20, 12, cs::Hidden | cs::Group});
    b.edit(D::IdEvaluation, "Evaluation:", 4, 262, 200, cs::Multiline, 30);
    b.button(D::IdLongEvaluation, "To Long Desc", 210, 272);
    b.button(D::IdSamples, "Samples", 210, 288);
    b.button(D::IdAnnotations, "Annotations", 210, 304);
    b.edit(D::IdConclusion, "Conclusion:", 4, 304, 200, cs::Multiline, 30);
    b.button(D::IdLongConclusion, "To Long Desc", 210, 320);
    b.edit(D::IdKb, "K.B.", 4, 346, 60, cs::ReadOnly);
    b.edit(D::IdGround, "Ground", 70, 346, 60, cs::ReadOnly);
    b.edit(D::IdFlange, "Casing Flange", 136, 346, 60, cs::ReadOnly);
    b.label("*Note: Hold CTRL to drag display position ", 4, 372, 200);
    return b.done(D::IDD, "Well Formation", 290, 392);
}

// Only the first letter of an entry is stored, so the entries must differ in it, as D, l, b, c, r
// and t do. A new entry beginning with one of these letters could not be told apart when the
// record is read back.
const char* const kAlignments[] = {"Don't Show", "left", "bottom", "center", "right", "top"};

} // namespace

CFormationDlg::CFormationDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                             QWidget* parent)
    : CWellRecordDialog(formationTemplate(), db, uwi, parent), m_pDoc(doc) {
    m_arrMandatoryIDs = {IdFormation};
}

// The criteria are read from the record set: whatever ID or sample depth stands there when the
// query runs becomes a term. A depth of 1500 finds the tops at 1500 and below it, and with the
// sort order on the same column the nearest one comes first.
void CFormationDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    numberTerm(*this, f, QStringLiteral(" AND ID = "), m_pSet->m_ID, QStringLiteral("ID"));
    numberTerm(*this, f, QStringLiteral(" AND SAMPLE_TOP_MD >= "), m_pSet->m_SAMPLE_TOP_MD,
               QStringLiteral("Sample MD"));
    ApplyFilter(f);
}

void CFormationDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("SAMPLE_TOP_MD");
}

// A new formation starts with the alignment "r". The depth the form was opened at goes to the
// first new record only; m_bStartTaken keeps later ones from starting at the same depth again.
bool CFormationDlg::OnAddNew() {
    m_pSet->m_ALIGNMENT = CNumberText(QStringLiteral("r"));
    m_pSet->SetFieldNull(&m_pSet->m_ALIGNMENT, false);
    if (!m_bStartTaken && !m_startDepth.IsNull()) {
        m_bStartTaken = true;
        m_pSet->m_SAMPLE_TOP_MD = m_startDepth;
        m_pSet->SetFieldNull(&m_pSet->m_SAMPLE_TOP_MD, false);
    }
    return true;
}

// The subsea depth is worked out from the fields rather than stored, so it has to follow each
// record that is loaded.
bool CFormationDlg::OnRecordLoaded() {
    UpdateSubsea();
    return true;
}

void CFormationDlg::doDataExchange(kv::DataExchange& dx) {
    CFormationSet& s = *m_pSet;
    DDX_FieldTextField(&dx, IdShortGroup, s.m_SHORT_GROUP, &s);
    DDX_FieldTextField(&dx, IdShortFormation, s.m_SHORT_FORMATION, &s);
    DDX_FieldTextField(&dx, IdShortMember, s.m_SHORT_MEMBER, &s);
    DDX_FieldTextField(&dx, IdGroup, s.m_FORMATION_GROUP, &s);
    DDX_FieldTextField(&dx, IdFormation, s.m_FORMATION, &s);
    // The mandatory check is off in query mode, where a mostly empty form is a valid search. The
    // other forms here pass the same condition.
    DDV_MandatoryField(&dx, s.m_FORMATION, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdMember, s.m_MEMBER, &s);
    DDX_ChoiceComboEx(&dx, IdBoundary, s.m_BOUNDARY_TYPE, &s);
    DDX_ChoiceComboEx(&dx, IdFault, s.m_FAULT_TYPE, &s);
    DDX_FieldNumberText(&dx, IdSeqNo, s.m_SEQ_NO, &s);
    DDX_FieldNumberText(&dx, IdDisplayDepth, s.m_DISPLAY_DEPTH, &s);
    // The alignment is kept as the first letter of its choice; a code another
    // program stored ("R", "right") is shown and kept as it is.
    DDX_FieldCBCode(&dx, IdAlignment, s.m_ALIGNMENT.m_strText, &s,
                    [](const QString& entry) { return entry.left(1); });
    DDX_ChoiceComboEx(&dx, IdEra, s.m_ERA, &s, 30);
    DDX_ChoiceComboEx(&dx, IdPeriod, s.m_PERIOD, &s, 30);
    DDX_ChoiceComboEx(&dx, IdSeries, s.m_SERIES, &s, 30);
    DDX_ChoiceComboEx(&dx, IdStage, s.m_STAGE, &s, 30);
    DDX_FieldNumberText(&dx, IdAge, s.m_AGE, &s);
    DDX_FieldNumberText(&dx, IdPrognosis, s.m_PROGNOSIS_TOP_TVD, &s);
    DDX_FieldNumberText(&dx, IdSampleMd, s.m_SAMPLE_TOP_MD, &s);
    DDX_FieldNumberText(&dx, IdSampleTvd, s.m_SAMPLE_TOP_TVD, &s);
    DDX_FieldNumberText(&dx, IdLogMd, s.m_LOG_TOP_MD, &s);
    DDX_FieldNumberText(&dx, IdLogTvd, s.m_LOG_TOP_TVD, &s);
    DDX_FieldNumberText(&dx, IdThickness, s.m_THICKNESS, &s);
    DDX_FieldNumberText(&dx, IdTvdThickness, s.m_TVD_THICKNESS, &s);
    if (dx.loading()) {
        // The types 0, 1 and 2 select Prog., Smpl. and Log by offset from IdDisplayProg, so the
        // three IDs must stay consecutive in that order. A stored value out of range shows the
        // nearest button, 5 showing Log. The save below compares with the same clamped value, so a
        // 5 the user leaves alone stays 5.
        m_nDisplayType = int(s.m_DISPLAY_TYPE.GetValue(0));
        checkRadioButton(IdDisplayProg, IdDisplayLog,
                         IdDisplayProg + std::clamp(m_nDisplayType, 0, 2));
    } else if (const int checked = checkedRadioButton(IdDisplayProg, IdDisplayLog);
               checked && !m_bQueryMode) {
        // Only a choice the user changed is written: a null type stays null.
        if (checked - IdDisplayProg != std::clamp(m_nDisplayType, 0, 2)) {
            m_nDisplayType = checked - IdDisplayProg;
            s.m_DISPLAY_TYPE = numberOf(m_nDisplayType, 0);
        }
    }
    DDX_FieldNumberText(&dx, IdPosX, s.m_POSX, &s);
    DDX_FieldTextField(&dx, IdEvaluation, s.m_EVALUATION, &s);
    DDX_FieldTextField(&dx, IdConclusion, s.m_CONCLUSION, &s);
}

// Refills a combo from the choice list of one category, in its SEQ_NO order. The field's text is
// taken before the list is emptied and put back at the end, also after a failed read, so that
// refilling does not change the record.
void CFormationDlg::FillChoices(int id, const QString& category) {
    const QString kept = itemText(id);
    resetContent(id);
    try {
        // Each entry shows its long form beside the short form that is stored.
        for (const QStringList& r : m_pDatabase->selectTexts(
                 QStringLiteral("SELECT SHORT_FORM, LONG_FORM FROM KV_CHOICE_LIST WHERE CATEGORY = ? "
                                "ORDER BY SEQ_NO, SHORT_FORM"),
                 {category}))
            addString(id, ChoiceItemText(r.value(0), r.value(1)));
    } catch (const kv::DbError&) {
        // A dictionary that cannot be read leaves the list empty; typing still works.
    }
    // What the field showed stays as it was (a text no entry holds whole,
    // its line ends and blanks too).
    if (auto* box = qobject_cast<QComboBox*>(item(id)))
        SelectChoiceByShortForm(box, kept);
    else
        setItemText(id, kept);
}

// The stages on offer depend on the period: its short form is the last part of the category name.
// That is why this runs again when the period field loses the focus, and not only when the form
// opens.
void CFormationDlg::FillStages() {
    FillChoices(IdStage, QStringLiteral("wform stage ") + ShortFormOf(itemText(IdPeriod)));
}

bool CFormationDlg::onInitDialog() {
    // The entries go in before StartRecords, so that the first record's alignment code already has
    // a list to be matched against.
    for (const char* a : kAlignments)
        addString(IdAlignment, QString::fromLatin1(a));
    // Copied before StartRecords, which works on the same record set and may replace the field.
    // OnAddNew later takes the start depth from this copy.
    m_startDepth = m_pSet->m_SAMPLE_TOP_MD;
    StartRecords(&CFormationSet::m_SAMPLE_TOP_MD);
    FillChoices(IdEra, QStringLiteral("wform era"));
    FillChoices(IdPeriod, QStringLiteral("wform period"));
    FillChoices(IdSeries, QStringLiteral("wform series"));
    FillChoices(IdBoundary, QStringLiteral("wform bndy"));
    FillChoices(IdFault, QStringLiteral("wform flt"));
    FillStages();
    // The well's elevations, read apart: the document's well set stays as it is.
    try {
        const auto r = kv::SelectWellTexts(m_pDatabase, m_strUwi,
            QStringLiteral("SELECT GROUND_ELEV, CASING_FLANGE_ELEV FROM KV_WELL WHERE UWI = ?"),
            {m_strUwi});
        if (!r.empty()) {
            m_strGround = r.front().value(0);
            // A flange elevation set before the form opened is kept; the ground elevation is
            // replaced by the table's whenever the well's row is found.
            if (m_strFlange.isEmpty())
                m_strFlange = r.front().value(1);
        }
    } catch (const kv::DbError& e) {
        // The form still opens after this error, with whatever elevations it has.
        kv::welldata::ReportDbError(e, QString());
    }
    setItemText(IdKb, m_strKb);
    setItemText(IdGround, m_strGround);
    setItemText(IdFlange, m_strFlange);
    // A new record starts at sequence 0 (an existing one is not changed by opening).
    if (m_pSet->m_SEQ_NO.IsNull() && m_nEditState == StateAdding)
        setItemText(IdSeqNo, QStringLiteral("0"));
    UpdateSubsea();
    return true;
}

// Subsea is the K.B. minus the depth of the chosen display type: a K.B. of 650.5 and a sample TVD
// of 1800 show -1149.50. Sample and log prefer the TVD and fall back to the MD when the TVD is no
// number; the prognosis has a single depth. Without a usable depth the field is emptied.
void CFormationDlg::UpdateSubsea() {
    // Without a K.B. there is no subsea depth to show.
    const std::optional<double> kb = kv::parseNumber(m_strKb);
    std::vector<int> ids;
    const int checked = checkedRadioButton(IdDisplayProg, IdDisplayLog);
    // While no button is checked, the type last read from a record decides.
    const int type = checked ? checked - IdDisplayProg : m_nDisplayType;
    if (type == 0)
        ids = {IdPrognosis};
    else if (type == 1)
        ids = {IdSampleTvd, IdSampleMd};
    else
        ids = {IdLogTvd, IdLogMd};
    std::optional<double> depth;
    for (int id : ids)
        if (!depth)
            depth = kv::parseNumber(itemText(id));
    setItemText(IdSubsea, kb && depth ? QString::number(*kb - *depth, 'f', 2) : QString());
}

void CFormationDlg::FillTvd(int mdId, int tvdId) {
    fillTvd(*this, m_pDoc, m_strUwi, mdId, tvdId);
    UpdateSubsea();
}

bool CFormationDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::EditChange) {
        if (id == IdSampleMd || id == IdLogMd) {
            // The TVD field's ID must be the MD field's ID plus one, for the sample pair and the
            // log pair alike. In query mode the typed depth is a search criterion, so no TVD is
            // filled in beside it.
            if (!m_bQueryMode)
                FillTvd(id, id + 1);
            return true;
        }
        if (id == IdPrognosis || id == IdSampleTvd || id == IdLogTvd) {
            UpdateSubsea();
            return true;
        }
    }
    // Done on leaving the field rather than at each keystroke, as each refill queries the database
    // with the finished period.
    if (code == kv::Notify::KillFocus && id == IdPeriod) {
        FillStages();
        return true;
    }
    if (code == kv::Notify::SelChange && id == IdAlignment) {
        // What is on the screen goes into the record first; otherwise the updateData(false) below
        // would overwrite unsaved typing with the record's old values. In between, POSX goes back
        // to 0 for the new alignment.
        updateData(true);
        m_pSet->m_POSX = numberOf(0, 0);
        m_pSet->m_POSX.SetText(QStringLiteral("0"));
        updateData(false);
        return true;
    }
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdDisplayProg:
        case IdDisplaySample:
        case IdDisplayLog:
            UpdateSubsea();
            return true;
        case IdCalcThickness:
            CalculateThickness();
            return true;
        case IdFormationList:
            OnFormationList();
            return true;
        case IdSamples:
            OnChooseLines(kv::dialogs::kTransferSampleDescriptions);
            return true;
        case IdAnnotations:
            OnChooseLines(kv::dialogs::kAnnotationTransfer);
            return true;
        case IdLongEvaluation:
            OnToLong(IdEvaluation);
            return true;
        case IdLongConclusion:
            OnToLong(IdConclusion);
            return true;
        default:
            break;
        }
    }
    return CWellRecordDialog::onCommand(id, code);
}

bool CFormationDlg::OnRecordSaved() {
    if (onSaved)
        onSaved();
    return true;
}

void CFormationDlg::onCancel() {
    // Closing drops unsaved edits without asking, as the form always did.
    if (!onGone) {
        CWellRecordDialog::onCancel();
        return;
    }
    // The window goes first and onGone last, because onGone frees the document's slot and
    // schedules this object for deletion.
    destroyWindow();
    onGone();
}

// Moves the open form to the first top at or below a depth. Entering query mode can be refused,
// and the form then stays on its record. The depth has to be set between the two toggles, since
// leaving query mode runs the query that reads it. A form already in query mode skips the first
// toggle.
void CFormationDlg::GoToFormationAtDepth(const QString& depth) {
    if (!m_bQueryMode && !ToggleQueryMode(true))
        return;
    m_pSet->m_SAMPLE_TOP_MD = CNumberText(depth);
    ToggleQueryMode(false);
}

// The thickness is the distance to the next deeper sample top: tops at 1500 and 1542.5 give 42.50.
// The query asks for strictly greater depths, so formations that share this top are passed over,
// and the deepest one gets a message instead. The results go into the fields only and are stored
// when the user saves.
void CFormationDlg::CalculateThickness() {
    if (kv::ui().messageBox(
            QStringLiteral("This will calculate formation thickness from the Sample Measured "
                           "Depth.\n\nDo you wish to continue?"),
            kSystemMessage, kv::mb::YesNo | kv::mb::IconInformation) != kv::IdYes)
        return;
    // The typing is read into the record first, so that the dirty test sees it. Unsaved changes
    // stop the calculation because one depth comes from this record and the other from the table.
    updateData(true);
    if (IsAnyFieldDirty()) {
        kv::ui().messageBox(QStringLiteral("Record is not saved. Please save first"),
                            QStringLiteral("Korvelan"), kv::mb::Ok);
        return;
    }
    CFormationSet& s = *m_pSet;
    if (s.m_SAMPLE_TOP_MD.IsNull()) {
        kv::ui().messageBox(QStringLiteral("There is no Sample Top M.D. for this formation."),
                            QString(), kv::mb::Ok);
        return;
    }
    // The next top is read from the table: it may lie below the log's window.
    try {
        const auto rows = kv::SelectWellTexts(m_pDatabase, m_strUwi,
            QStringLiteral("SELECT SAMPLE_TOP_MD, SAMPLE_TOP_TVD FROM KV_FORMATION WHERE UWI = ? "
                           "AND SAMPLE_TOP_MD > ? "
                           "ORDER BY SAMPLE_TOP_MD"),
            {m_strUwi, s.m_SAMPLE_TOP_MD.GetValue(0)});
        if (rows.empty()) {
            kv::ui().messageBox(QStringLiteral("This is the last record."), QString(), kv::mb::Ok);
            return;
        }
        const double nextMd = kv::parseNumber(rows.front().value(0)).value_or(0);
        const double nextTvd = kv::parseNumber(rows.front().value(1)).value_or(0);
        setItemText(IdThickness, QString::number(nextMd - s.m_SAMPLE_TOP_MD.GetValue(0), 'f', 2));
        setItemText(IdTvdThickness,
                    QString::number(nextTvd - s.m_SAMPLE_TOP_TVD.GetValue(0), 'f', 2));
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok);
    }
}

// Shared by the sample and annotation buttons. The chosen dialog hands back its lines in args.out;
// if that holds anything but a QStringList, the pointer form of any_cast gives null and the
// evaluation stays as it is. The lines are added after the present text, not in place of it.
void CFormationDlg::OnChooseLines(const QString& dialogName) {
    kv::DialogArgs args;
    args.parent = this;
    args.db = m_pSet->GetDatabase();
    args.uwi = m_strUwi;
    args.context = m_pDoc;
    if (kv::OpenRegisteredDialog(dialogName, args) != kv::IdOk)
        return;
    if (const QStringList* lines = std::any_cast<QStringList>(&args.out))
        setItemText(IdEvaluation, AppendLines(itemText(IdEvaluation), *lines));
}

// Replaces the field's text with its translation by the geology dictionary. Without a dictionary
// the text is left alone and the status line says why.
void CFormationDlg::OnToLong(int editId) {
    if (const CDBDictionary* d = kv::logview::docx::Dictionary())
        setItemText(editId, d->m_geology.Translate(itemText(editId), true));
    else
        kv::ui().statusText(QStringLiteral("The geology dictionary is not available."));
}

void CFormationDlg::OnFormationList() {
    if (m_bQueryMode)
        return;
    CRecFormationBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Formation List")) != kv::IdOk)
        return;
    // The pick is looked up by its ID, which BuildFilter turns into an exact term, unlike the
    // depth, which finds everything from there down.
    const CNumberText id = box.m_set.m_ID;
    if (!ToggleQueryMode(true))
        return;
    m_pSet->m_ID = id;
    ToggleQueryMode(false);
}

// ---- MDT runs ----------------------------------------------------------------------------------

namespace {

kv::DialogTemplate runTemplate() {
    using D = CMDTRunDlg;
    TemplateBuilder b;
    b.label("Run No.", 4, 24, 60);
    // The combo does the sorting, as RefreshLists reads the run numbers without an order.
    b.combo(D::IdRun, 4, 34, 60, cs::Sort);
    b.edit(D::IdCompany, "Service Company", 70, 24, 120);
    b.edit(D::IdRep, "Service Representative", 4, 50, 120);
    b.edit(D::IdTool, "Tool Type", 130, 50, 60);
    b.edit(D::IdDate, "Date", 4, 76, 80);
    b.edit(D::IdGeologist, "Geologist", 90, 76, 100);
    b.edit(D::IdRemarks, "Remarks", 4, 102, 186, cs::Multiline, 40);
    b.c.push_back({D::IdDisplay, Ctl::CheckBox, QStringLiteral("Display this run"), 4, 156, 80, 10,
                   cs::TriState});
    b.button(D::IdData, "Data...", 90, 154);
    return b.done(D::IDD, "MDT Runs", 200, 190);
}

kv::DialogTemplate pointTemplate() {
    using D = CMDTDataDlg;
    TemplateBuilder b;
    b.edit(D::IdSeqNo, "Seq. No.", 4, 24, 50);
    b.edit(D::IdMd, "MD", 60, 24, 60);
    b.edit(D::IdTvd, "TVD", 126, 24, 60);
    b.edit(D::IdSsl, "SSL", 192, 24, 60);
    b.edit(D::IdEfw, "EFW", 4, 50, 50);
    b.edit(D::IdDisplayDepth, "Display Depth", 60, 50, 60);
    b.label("Hydrostatic Pressure", 126, 50, 120);
    b.edit(D::IdHpBefore, "Before", 126, 60, 60);
    b.edit(D::IdHpAfter, "After", 192, 60, 60);
    b.edit(D::IdFormP, "Formation Pressure", 4, 86, 80);
    b.edit(D::IdTemp, "Temp", 90, 86, 50);
    b.edit(D::IdMobility, "Mobility", 146, 86, 50);
    b.edit(D::IdFormation, "Formation", 4, 112, 250);
    b.edit(D::IdComment, "Comment", 4, 138, 250, cs::Multiline, 30);
    b.button(D::IdList, "List", 4, 176);
    return b.done(D::IDD, "MDT Data", 262, 196);
}

} // namespace

CMDTRunDlg::CMDTRunDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CWellRecordDialog(runTemplate(), db, uwi, parent), m_pDoc(doc) {
    m_arrMandatoryIDs = {IdRun};
    m_firstRun.SetDecimals(0);
}

// m_firstRun serves one query: it wins over the run in the record set and is then cleared, so the
// next query goes by what the form holds again. OnRunChosen and the registered maker set it to
// open the form on a given run.
void CMDTRunDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    const CNumberText run = m_firstRun.IsNull() ? m_pSet->m_RUN_NO : m_firstRun;
    m_firstRun = CNumberText();
    numberTerm(*this, f, QStringLiteral(" AND RUN_NO  = "), run, QStringLiteral("Run No."));
    ApplyFilter(f);
}

// Keeps the run number as the table has it. Saving compares the edited number with this one to
// notice a rename and to find the points that still carry the old number.
bool CMDTRunDlg::OnRecordLoaded() {
    m_loadedRun = m_pSet->m_RUN_NO;
    return true;
}

bool CMDTRunDlg::ValidateRecord() {
    // A renamed run takes its points along, in the transaction of the row.
    const bool editing = m_nEditState != StateAdding && !m_pSet->IsAdding();
    // New records, and records whose run number is unchanged, need no transaction and are let
    // through.
    if (!editing || m_loadedRun.IsNull() || m_pSet->m_RUN_NO.GetValue(0) == m_loadedRun.GetValue(0))
        return true;
    const int points =
        kv::welldata::CountMdtPoints(*m_pDatabase, m_strUwi, m_loadedRun.GetValue(0));
    // A negative count is treated as a failed one: the save is refused, since a rename could
    // otherwise leave points behind under the old number.
    if (points < 0)
        return false;
    if (points > 0 &&
        kv::ui().messageBox(QStringLiteral("Run ") + m_loadedRun.GetText() +
                                QStringLiteral(" becomes run ") + m_pSet->m_RUN_NO.GetText() +
                                QStringLiteral(": its ") + QString::number(points) +
                                QStringLiteral(" points move with it.\n\nContinue?"),
                            kSystemMessage, kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
        return false;
    // Opened even when the run has no points, so each rename takes the same path: the row is
    // written, then OnRecordSaved moves the points and commits both.
    return m_guard.Begin(m_pDatabase);
}

bool CMDTRunDlg::OnRecordSaved() {
    if (m_guard.Pending()) {
        // Renaming run 2 to 5 sets RUN_NO to 5 on the well's points that carry 2. If that fails,
        // the method returns before m_loadedRun is updated, so it still names the run the
        // rolled-back table holds.
        const double from = m_loadedRun.GetValue(0), to = m_pSet->m_RUN_NO.GetValue(0);
        if (!m_guard.Finish([&] {
                m_pDatabase->execute(
                    QStringLiteral("UPDATE KV_MDT SET RUN_NO = ? WHERE UWI = ? AND RUN_NO = ?"),
                    {to, m_strUwi, from});
            }))
            return false;
    }
    kv::MarkTableWritten(QStringLiteral("KV_MDT"));
    m_loadedRun = m_pSet->m_RUN_NO;
    // The flag was set by typing in the run field. The list is read again only now, when the new
    // number is in the table and can be found there.
    if (m_bRefillRuns) {
        m_bRefillRuns = false;
        RefreshLists();
    }
    return true;
}

// Asks about the points that go with the run, then opens the transaction that OnRecordDeleted
// finishes. A failed count or a No ends here, before anything is opened.
bool CMDTRunDlg::CanDelete() {
    const double run = m_pSet->m_RUN_NO.GetValue(0);
    const int points = kv::welldata::CountMdtPoints(*m_pDatabase, m_strUwi, run);
    if (points < 0)
        return false;
    if (points > 0 &&
        kv::ui().messageBox(
            kv::welldata::DeleteParentQuestion(QStringLiteral("run ") + m_pSet->m_RUN_NO.GetText(),
                                               points, QStringLiteral("points")),
            QStringLiteral("Confirmation"), kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
        return false;
    if (!m_guard.Begin(m_pDatabase))
        return false;
    // OnRecordDeleted takes the run number from here, so it does not depend on where the record
    // set stands after the deletion.
    m_loadedRun = m_pSet->m_RUN_NO;
    return true;
}

bool CMDTRunDlg::OnRecordDeleted() {
    const double run = m_loadedRun.GetValue(0);
    m_guard.Finish([&] {
        m_pDatabase->execute(QStringLiteral("DELETE FROM KV_MDT WHERE UWI = ? AND RUN_NO = ?"),
                             {m_strUwi, run});
    });
    kv::MarkTableWritten(QStringLiteral("KV_MDT"));
    RefreshLists();
    return true;
}

void CMDTRunDlg::doDataExchange(kv::DataExchange& dx) {
    CMdtRunSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdRun, s.m_RUN_NO, &s);
    DDV_MandatoryField(&dx, s.m_RUN_NO.m_strText, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdCompany, s.m_SERVICE_COMPANY, &s);
    DDX_FieldTextField(&dx, IdRep, s.m_SERVICE_REP, &s);
    DDX_FieldTextField(&dx, IdTool, s.m_TOOL_TYPE, &s);
    DDX_FieldDate(&dx, IdDate, s.m_TEST_DATE, &s);
    DDX_FieldTextField(&dx, IdGeologist, s.m_GEOLOGIST, &s);
    DDX_FieldTextField(&dx, IdRemarks, s.m_COMMENT, &s);
    DDX_FieldCheckText(&dx, IdDisplay, s.m_DISPLAY, &s, QStringLiteral("n"), QStringLiteral("y"),
                       QString());
}

bool CMDTRunDlg::onInitDialog() {
    // The first record must be loaded before the list is filled, because RefreshLists ends by
    // selecting that record's run.
    StartRecords(&CMdtRunSet::m_RUN_NO);
    RefreshLists();
    return true;
}

// Each run number is parsed and written back without decimals, so "2.0" from the table becomes "2"
// and can match the record's own text exactly. Without a current record nothing is selected. A
// record whose run is not in the list brings up a message, and the -1 from the search then clears
// the selection.
void CMDTRunDlg::RefreshLists() {
    resetContent(IdRun);
    try {
        for (const QStringList& r : kv::SelectWellTexts(m_pDatabase, m_strUwi,
                 QStringLiteral("SELECT RUN_NO FROM KV_MDT_RUN WHERE UWI = ?"), {m_strUwi}))
            addString(IdRun, CNumberText(kv::parseNumber(r.value(0)).value_or(0), 0).GetText());
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QStringLiteral("DB ERROR"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    const QString run = m_pSet->m_RUN_NO.GetText();
    if (run.isEmpty() || !m_pSet->IsOpen() || m_pSet->IsEOF()) {
        setCurSel(IdRun, -1);
        return;
    }
    const int i = findStringExact(IdRun, -1, run);
    if (i < 0)
        kv::ui().messageBox(QStringLiteral("Error selecting ") + run, QStringLiteral("Systm ERROR"),
                            kv::mb::Ok);
    setCurSel(IdRun, i);
}

// Jumps to the run picked in the combo. The combo is also the RUN_NO field of the record, so the
// picked text is remembered and the old run put back before updateData reads the form; otherwise
// the pick would be taken for a rename of the current run. Then the save question comes, and only
// after that the query.
void CMDTRunDlg::OnRunChosen() {
    if (m_bQueryMode)
        return;
    const int chosen = curSel(IdRun);
    const QString text = chosen >= 0 ? stringAt(IdRun, chosen) : QString();
    // Put the combo back on the record's run before anything else.
    setCurSel(IdRun, findStringExact(IdRun, -1, m_loadedRun.GetText()));
    updateData(true);
    if (!SaveFirstBeforeAnother(IsAnyFieldDirty()))
        return;
    if (text.isEmpty())
        return;
    OnMove(0); // No: the typing goes, asked once
    if (!ToggleQueryMode(true))
        return;
    // Leaving query mode runs BuildFilter, which uses this run up. The list is refreshed
    // afterwards so that the combo shows the run that was found.
    m_firstRun = CNumberText(text);
    ToggleQueryMode(false);
    RefreshLists();
}

bool CMDTRunDlg::onCommand(int id, kv::Notify code) {
    if (id == IdRun && code == kv::Notify::SelChange) {
        OnRunChosen();
        return true;
    }
    // Typing, unlike picking from the list, may become a rename, so the list is marked to be read
    // again after the next save.
    if (id == IdRun && code == kv::Notify::EditChange) {
        m_bRefillRuns = true;
        return true;
    }
    if (id == IdData && code == kv::Notify::Clicked) {
        CMDTDataDlg points(m_pDoc, m_pDatabase, m_strUwi, this);
        // The points form stays with this run through its filter and its new records. It runs
        // modally, so the current run cannot change underneath it.
        points.m_runNo = m_pSet->m_RUN_NO;
        points.m_runNo.SetDecimals(0);
        points.doModal();
        return true;
    }
    const bool handled = CWellRecordDialog::onCommand(id, code);
    // A write that failed leaves nothing of its transaction behind.
    m_guard.Abandon();
    return handled;
}

// ---- MDT points ---------------------------------------------------------------------------------

CMDTDataDlg::CMDTDataDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CWellRecordDialog(pointTemplate(), db, uwi, parent), m_pDoc(doc) {
    m_arrMandatoryIDs = {IdSeqNo, IdMd};
    m_runNo.SetDecimals(0);
}

// The depth criterion is m_startDepth, not the MD field of the record. It is set for one query and
// cleared afterwards; left in place it would keep hiding the shallower points from later queries.
void CMDTDataDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    numberTerm(*this, f, QStringLiteral(" AND RUN_NO = "), m_runNo, QStringLiteral("Run No."));
    numberTerm(*this, f, QStringLiteral(" AND MEASURED_DEPTH >= "), m_startDepth,
               QStringLiteral("MD"));
    ApplyFilter(f);
}

// The points go by run, then by depth; the sequence number settles points at the same depth.
void CMDTDataDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("RUN_NO, MEASURED_DEPTH,SEQ_NO");
}

// The form has no field for the well or the run, so a new point gets both from the form itself.
bool CMDTDataDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_RUN_NO = m_runNo;
    return true;
}

bool CMDTDataDlg::OnRecordSaved() {
    // Records the write to the points table. The layers' own write counts depend on such marks to
    // notice that their rows are out of date.
    kv::MarkTableWritten(QStringLiteral("KV_MDT"));
    return true;
}

bool CMDTDataDlg::OnRecordDeleted() {
    kv::MarkTableWritten(QStringLiteral("KV_MDT"));
    return true;
}

void CMDTDataDlg::doDataExchange(kv::DataExchange& dx) {
    CMDTSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdSeqNo, s.m_SEQ_NO, &s);
    DDV_MandatoryField(&dx, s.m_SEQ_NO.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdMd, s.m_MEASURED_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_MEASURED_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdTvd, s.m_TVD_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdSsl, s.m_SSL_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdEfw, s.m_EFW_CC, &s);
    DDX_FieldNumberText(&dx, IdDisplayDepth, s.m_DISPLAY_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdHpBefore, s.m_HP_BEFORE, &s);
    DDX_FieldNumberText(&dx, IdHpAfter, s.m_HP_AFTER, &s);
    DDX_FieldNumberText(&dx, IdFormP, s.m_FORM_P, &s);
    DDX_FieldNumberText(&dx, IdTemp, s.m_TEMPERATURE, &s);
    DDX_FieldNumberText(&dx, IdMobility, s.m_MOB_MDCP, &s);
    DDX_FieldTextField(&dx, IdFormation, s.m_FORMATION, &s);
    DDX_FieldTextField(&dx, IdComment, s.m_COMMENT, &s);
}

bool CMDTDataDlg::onInitDialog() {
    StartRecords(&CMDTSet::m_MEASURED_DEPTH);
    // Opened without a run, the form settles on the run of the first point found. From then on its
    // queries, its list and its new points stay within that run.
    if (m_runNo.IsNull() && m_pSet->IsOpen() && !m_pSet->IsEOF())
        m_runNo = m_pSet->m_RUN_NO;
    setWindowTitle(QStringLiteral("MDT Data [Run #") + m_runNo.GetText() + QStringLiteral("]"));
    updateData(false);
    // The start depth was meant for the opening query only.
    m_startDepth = CNumberText();
    return true;
}

// Recalculates both depths each time the MD changes. Unlike fillTvd it writes any result, 0 and
// negative ones included, and it clears nothing when the MD is not a number.
void CMDTDataDlg::OnMdChanged() {
    const std::optional<double> md = kv::parseNumber(itemText(IdMd));
    // Without a survey the depths are not known: the fields keep what they hold.
    if (!md || !survey(m_pDoc, m_strUwi))
        return;
    setItemText(IdTvd, QString::number(m_pDoc->MdToTvd(m_strUwi, *md, 0), 'f', 2));
    setItemText(IdSsl, QString::number(m_pDoc->MdToSsl(m_strUwi, *md, 0), 'f', 2));
}

void CMDTDataDlg::OnList() {
    if (m_bQueryMode)
        return;
    m_startDepth = CNumberText();
    // The filter is built again without a start depth before the list opens.
    BuildFilter();
    CRecMDTBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    box.m_RunNo = m_runNo;
    if (RunLookupTable(box, this,
                       QStringLiteral("MDT Data List [ Run No. ") + m_runNo.GetText() +
                           QStringLiteral(" ]")) != kv::IdOk)
        return;
    const CNumberText depth = box.m_set.m_MEASURED_DEPTH;
    if (!ToggleQueryMode(true))
        return;
    // Picking the point at 1520 queries the run from 1520 down, so the form stands on the first
    // point at that depth and can move on to the deeper ones. The depth is cleared again once the
    // query has run.
    m_startDepth = depth;
    ToggleQueryMode(false);
    m_startDepth = CNumberText();
}

bool CMDTDataDlg::onCommand(int id, kv::Notify code) {
    if (id == IdMd && code == kv::Notify::EditChange) {
        if (!m_bQueryMode)
            OnMdChanged();
        return true;
    }
    if (id == IdList && code == kv::Notify::Clicked) {
        OnList();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

// ---- well tests ---------------------------------------------------------------------------------

namespace {

// The chosen text is stored as TEST_TYPE, and that is part of the key that ties periods to their
// test. Changing a spelling, even the blank at the end of one entry, would make new choices differ
// from the types already stored.
const char* const kTestTypes[] = {"Conventional Bottom Hole",
                                  "Conventional Cased Hole",
                                  "Conventional Straddle",
                                  "Inflate Bottom Hole ",
                                  "Inflate Straddle",
                                  "1 Point AOF",
                                  "2 Point AOF",
                                  "3 Point AOF",
                                  "4 Point AOF"};
const char* const kPeriodTypes[] = {
    "Initial Hydrostatic", "Flow 1", "Shut-in 1", "Flow 2", "Shut-in 2", "Flow 3",
    "Shut-in 3",           "Flow 4", "Shut-in 4", "Flow 5", "Shut-in 5", "Final Hydrostatic"};

kv::DialogTemplate testTemplate() {
    using D = CWellTestDlg;
    TemplateBuilder b;
    b.button(D::IdTestList, "Run #...", 4, 24, 50);
    b.edit(D::IdRun, nullptr, 58, 24, 40);
    b.edit(D::IdTestNo, "Test #:", 104, 20, 40);
    b.c.push_back(
        {D::IdMisrun, Ctl::CheckBox, QStringLiteral("Misrun"), 150, 32, 50, 10, cs::TriState});
    b.edit(D::IdDate, "Test Date", 204, 20, 70);
    // The caption has an ID of its own because the constructor lists it among the mandatory
    // controls in place of the combo.
    b.label("Test Type", 4, 46, 80, D::IdTypeCaption);
    b.combo(D::IdType, 4, 56, 130, cs::Sort);
    b.label("Interval", 4, 72, 60);
    b.edit(D::IdTop, "MD:", 4, 82, 60);
    b.edit(D::IdBase, "to", 70, 82, 60);
    b.edit(D::IdTopTvd, "TVD:", 136, 82, 60);
    b.edit(D::IdBaseTvd, "to", 202, 82, 60);
    b.edit(D::IdTotal, "Total Depth", 4, 108, 60);
    b.edit(D::IdTotalTvd, "TVD", 70, 108, 60);
    b.edit(D::IdTopFormation, "Top Formation:", 136, 108, 60);
    b.edit(D::IdBottomFormation, "Bottom Formation:", 202, 108, 60);
    b.edit(D::IdCompany, "Testing Company:", 4, 134, 120);
    b.edit(D::IdCompanyRep, "Representative:", 130, 134, 120);
    b.edit(D::IdChamber, "Closed Chamber Company:", 4, 160, 120);
    b.edit(D::IdChamberRep, "Representative:", 130, 160, 120);
    b.edit(D::IdTruck, "Truck #:", 4, 186, 60);
    b.edit(D::IdString, "String Equipments (String Type; Length; ID; Volume)", 70, 186, 200);
    // This ID lets onInitDialog replace the caption with one in the well's units.
    b.label("Gas / Liquid Cushions", 4, 212, 260, D::IdCushionCaption);
    b.edit(D::IdCushions, nullptr, 4, 222, 260);
    b.edit(D::IdChased, "Tool Chased Distance:", 4, 238, 80);
    b.edit(D::IdMudDrop, "Mud Level Drop:", 90, 238, 80);
    b.edit(D::IdTemp, "Bottom Hole Temperature:", 176, 238, 80);
    b.edit(D::IdHole, "Hole Condition:", 4, 264, 260);
    b.edit(D::IdMuds, "Drilling Fluid Properties:", 4, 290, 260);
    b.edit(D::IdFluid, "Fluid Recovery:", 4, 316, 260);
    b.edit(D::IdAnalysis, "Fluid / Gas Analysis:", 4, 342, 260);
    b.edit(D::IdRemark, "Remarks:", 4, 368, 260);
    b.button(D::IdPeriods, "Test Periods", 4, 396);
    return b.done(D::IDD, "Well Test", 280, 416);
}

kv::DialogTemplate periodTemplate() {
    using D = CTestPeriodDlg;
    TemplateBuilder b;
    b.button(D::IdPeriodList, "Period #...", 4, 24, 50);
    b.edit(D::IdPeriod, nullptr, 58, 24, 40);
    b.label("Period Type", 104, 14, 80);
    // Not sorted, unlike the test type: the entries keep the order in which kPeriodTypes lists
    // them, from the initial to the final hydrostatic.
    b.combo(D::IdType, 104, 24, 100);
    b.label("Pressure (kPa)", 4, 42, 120, D::IdPressureCaption);
    b.edit(D::IdStart, "Start:", 4, 52, 60);
    b.edit(D::IdEnd, "End:", 70, 52, 60);
    b.edit(D::IdDuration, "Duration (min)", 136, 52, 60);
    b.edit(D::IdFlowDesc, "Flow Description", 4, 78, 200);
    b.edit(D::IdChokeType, "Surface Choke Type", 4, 104, 80);
    b.label("Inside Diameter (mm)", 90, 104, 100, D::IdDiamCaption);
    b.edit(D::IdChokeDiam, nullptr, 90, 114, 60);
    b.label("Rate Units", 156, 104, 60);
    b.combo(D::IdRateUnits, 156, 114, 60, cs::Sort);
    b.label("Flow Rates", 4, 130, 200, D::IdRatesCaption);
    b.edit(D::IdRates, nullptr, 4, 140, 200);
    return b.done(D::IDD, "Well Test Periods", 220, 176);
}

// Only exactly "M" is metric; any other unit text gets the psi, feet and barrel captions.
bool isMetric(const QString& units) {
    return units == QLatin1String("M");
}

} // namespace

CWellTestDlg::CWellTestDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                           const QString& units, QWidget* parent)
    : CWellRecordDialog(testTemplate(), db, uwi, parent), m_pDoc(doc), m_strUnits(units) {
    m_arrMandatoryIDs = {IdRun, IdTestNo, IdTypeCaption, IdTop};
}

// Run and test number must match exactly, while the depth finds tests whose top is at or below it.
// Empty criteria add no term, so an untouched query finds all tests of the well.
void CWellTestDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    CWellTestSet& s = *m_pSet;
    numberTerm(*this, f, QStringLiteral(" AND RUN_NO = "), s.m_RUN_NO, QStringLiteral("Run #"));
    if (!s.m_TEST_NO.isEmpty())
        f.Text(QStringLiteral(" AND TEST_NO = "), s.m_TEST_NO);
    numberTerm(*this, f, QStringLiteral(" AND TOP_DEPTH >= "), s.m_TOP_DEPTH, QStringLiteral("MD"));
    ApplyFilter(f);
}

void CWellTestDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("RUN_NO, TEST_NO, TOP_DEPTH");
}

// A test is known to its periods by run, number and type together. The three are kept as loaded,
// so that a later save or deletion can still find the periods after the fields have changed.
// m_bLoaded says that they belong to a real record.
bool CWellTestDlg::OnRecordLoaded() {
    m_loadedRun = m_pSet->m_RUN_NO.GetValue(0);
    m_loadedTest = m_pSet->m_TEST_NO;
    m_loadedType = m_pSet->m_TEST_TYPE;
    m_bLoaded = true;
    return true;
}

bool CWellTestDlg::ValidateRecord() {
    const bool editing = m_nEditState != StateAdding && !m_pSet->IsAdding() && m_bLoaded;
    if (!editing)
        return true;
    const CWellTestSet& s = *m_pSet;
    // Changing any one of the three parts would part the test from its periods. Other edits, such
    // as depths or remarks, pass without a transaction.
    if (s.m_RUN_NO.GetValue(0) == m_loadedRun && s.m_TEST_NO == m_loadedTest &&
        s.m_TEST_TYPE == m_loadedType)
        return true;
    const int periods = kv::welldata::CountTestPeriods(*m_pDatabase, m_strUwi,
                                                       {m_loadedRun, m_loadedTest, m_loadedType});
    // As with the MDT runs, a count that failed refuses the save, and a No from the user does the
    // same before a transaction exists.
    if (periods < 0)
        return false;
    if (periods > 0 &&
        kv::ui().messageBox(QStringLiteral("The test's ") + QString::number(periods) +
                                QStringLiteral(" periods move with it.\n\nContinue?"),
                            kSystemMessage, kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
        return false;
    return m_guard.Begin(m_pDatabase);
}

bool CWellTestDlg::OnRecordSaved() {
    if (m_guard.Pending()) {
        const CWellTestSet& s = *m_pSet;
        if (!m_guard.Finish([&] {
                // The new key is taken from the record and the old one from the values kept at
                // loading. Changing test 1:2 to 1:3 moves the periods stored under 1:2 of the old
                // type.
                m_pDatabase->execute(
                    QStringLiteral("UPDATE KV_WELL_TEST_PERIOD SET RUN_NO = ?, TEST_NO = ?, "
                                   "TEST_TYPE = ? WHERE UWI = ? "
                                   "AND RUN_NO = ? AND TEST_NO = ? AND TEST_TYPE = ?"),
                    {s.m_RUN_NO.GetValue(0), s.m_TEST_NO, s.m_TEST_TYPE, m_strUwi, m_loadedRun,
                     m_loadedTest, m_loadedType});
            }))
            return false;
    }
    // The key just saved becomes the loaded one. Otherwise the next save would look for the
    // periods under a key that no longer exists.
    OnRecordLoaded();
    return true;
}

bool CWellTestDlg::CanDelete() {
    const CWellTestSet& s = *m_pSet;
    const kv::welldata::WellTestKey key{s.m_RUN_NO.GetValue(0), s.m_TEST_NO, s.m_TEST_TYPE};
    const int periods = kv::welldata::CountTestPeriods(*m_pDatabase, m_strUwi, key);
    if (periods < 0)
        return false;
    if (periods > 0 &&
        kv::ui().messageBox(
            kv::welldata::DeleteParentQuestion(QStringLiteral("test ") + s.m_RUN_NO.GetText() +
                                                   QLatin1Char(':') + s.m_TEST_NO,
                                               periods, QStringLiteral("periods")),
            QStringLiteral("Confirmation"), kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
        return false;
    // The key is kept before the row goes, because OnRecordDeleted selects the periods to delete
    // by these members.
    m_loadedRun = key.runNo;
    m_loadedTest = key.testNo;
    m_loadedType = key.testType;
    return m_guard.Begin(m_pDatabase);
}

bool CWellTestDlg::OnRecordDeleted() {
    m_guard.Finish([&] {
        m_pDatabase->execute(
            QStringLiteral("DELETE FROM KV_WELL_TEST_PERIOD WHERE UWI = ? AND RUN_NO = ? AND "
                           "TEST_NO = ? AND TEST_TYPE = ?"),
            {m_strUwi, m_loadedRun, m_loadedTest, m_loadedType});
    });
    // The kept key now names a deleted test, so it must not be compared with again until another
    // record has been loaded.
    m_bLoaded = false;
    return true;
}

void CWellTestDlg::doDataExchange(kv::DataExchange& dx) {
    CWellTestSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdRun, s.m_RUN_NO, &s);
    DDV_MandatoryField(&dx, s.m_RUN_NO.m_strText, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdTestNo, s.m_TEST_NO, &s);
    DDV_MandatoryField(&dx, s.m_TEST_NO, &s, !m_bQueryMode);
    DDX_FieldCheckText(&dx, IdMisrun, s.m_MISRUN_IND, &s, QStringLiteral("N"), QStringLiteral("Y"),
                       QString());
    DDX_FieldDate(&dx, IdDate, s.m_TEST_DATE, &s);
    DDX_FieldCBText(&dx, IdType, s.m_TEST_TYPE, &s);
    DDV_MandatoryField(&dx, s.m_TEST_TYPE, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdTopTvd, s.m_TOP_TVD, &s);
    DDX_FieldNumberText(&dx, IdBaseTvd, s.m_BASE_TVD, &s);
    DDX_FieldNumberText(&dx, IdTotal, s.m_TOTAL_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdTotalTvd, s.m_TOTAL_TVD, &s);
    DDX_FieldTextField(&dx, IdTopFormation, s.m_REPORT_TOP_FORMATION, &s);
    DDX_FieldTextField(&dx, IdBottomFormation, s.m_REPORT_BOTTOM_FORMATION, &s);
    DDX_FieldTextField(&dx, IdCompany, s.m_TESTING_COMPANY, &s);
    DDX_FieldTextField(&dx, IdCompanyRep, s.m_TESTING_COMPANY_REP, &s);
    DDX_FieldTextField(&dx, IdChamber, s.m_CLOSE_CHAMBER_COMPANY, &s);
    DDX_FieldTextField(&dx, IdChamberRep, s.m_CLOSE_CHAMBER_REP, &s);
    DDX_FieldTextField(&dx, IdTruck, s.m_TRUCK_NUMBER, &s);
    DDX_FieldTextField(&dx, IdString, s.m_STRING_EQUIPMENTS, &s);
    DDX_FieldTextField(&dx, IdCushions, s.m_CUSHIONS, &s);
    DDX_FieldNumberText(&dx, IdChased, s.m_TOOL_CHASED_DISTANCE, &s);
    DDX_FieldNumberText(&dx, IdMudDrop, s.m_MUD_DROP, &s);
    DDX_FieldNumberText(&dx, IdTemp, s.m_REPORT_TEMP, &s);
    DDX_FieldTextField(&dx, IdHole, s.m_HOLE_CONDITIONS, &s);
    DDX_FieldTextField(&dx, IdMuds, s.m_MUDS, &s);
    DDX_FieldTextField(&dx, IdFluid, s.m_FLUID_REC_REMARK, &s);
    DDX_FieldTextField(&dx, IdAnalysis, s.m_FLUID_REC_ANAL_REMARK, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_GENERAL_REMARK, &s);
}

bool CWellTestDlg::onInitDialog() {
    // Filled before StartRecords, so the first record's type already finds its entry.
    for (const char* t : kTestTypes)
        addString(IdType, QString::fromLatin1(t));
    StartRecords(&CWellTestSet::m_TOP_DEPTH);
    setItemText(
        IdCushionCaption,
        isMetric(m_strUnits)
            ? QString::fromUtf8(
                  "Gas / Liquid Cushions (Type; Gas Pres (kPa); Length (m); Vol (m³))")
            : QStringLiteral(
                  "Gas / Liquid Cushions (Type; Gas Pres (psi); Length (ft); Vol (barrels))"));
    updateData(false);
    return true;
}

void CWellTestDlg::FillTvd(int mdId, int tvdId) {
    fillTvd(*this, m_pDoc, m_strUwi, mdId, tvdId);
}

void CWellTestDlg::OnTestList() {
    if (m_bQueryMode)
        return;
    CRecWellTestBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Well Test List")) != kv::IdOk)
        return;
    // The query goes by run and test number alone, so tests that share both but differ in type are
    // all found.
    const CNumberText run = box.m_set.m_RUN_NO;
    const QString test = box.m_set.m_TEST_NO;
    if (!ToggleQueryMode(true))
        return;
    m_pSet->m_RUN_NO = run;
    m_pSet->m_TEST_NO = test;
    ToggleQueryMode(false);
}

// Periods carry the key of their test, so a new test is saved first and a failed save stops here.
// A test without a run or a test number has no key to give them.
void CWellTestDlg::OnPeriods() {
    if (m_bQueryMode)
        return;
    if (m_nEditState == StateAdding && !SaveRecord())
        return;
    const CWellTestSet& s = *m_pSet;
    if (s.m_RUN_NO.IsNull() || s.m_TEST_NO.isEmpty())
        return;
    CTestPeriodDlg periods(m_pDatabase, m_strUwi, s.m_RUN_NO.GetValue(0), s.m_TEST_NO,
                           s.m_TEST_TYPE, m_strUnits, this);
    // A runPeriods callback, when set, takes over the running of the form; otherwise it is run
    // modally here.
    if (runPeriods)
        runPeriods(periods);
    else
        periods.doModal();
}

bool CWellTestDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::EditChange && (id == IdTop || id == IdBase || id == IdTotal)) {
        // The same ID rule as in the formation form: the TVD field of the top, base and total
        // depth must have the ID that follows its MD field's.
        if (!m_bQueryMode)
            FillTvd(id, id + 1);
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdTestList) {
        OnTestList();
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdPeriods) {
        OnPeriods();
        return true;
    }
    const bool handled = CWellRecordDialog::onCommand(id, code);
    // A save or deletion that stopped before its hook called Finish still has its transaction
    // open; it is rolled back here, once the base class is done with the command.
    m_guard.Abandon();
    return handled;
}

CTestPeriodDlg::CTestPeriodDlg(CDynaDatabase* db, const QString& uwi, double runNo,
                               const QString& testNo, const QString& testType, const QString& units,
                               QWidget* parent)
    : CWellRecordDialog(periodTemplate(), db, uwi, parent), m_runNo(runNo), m_strTestNo(testNo),
      m_strTestType(testType), m_strUnits(units) {
    m_arrMandatoryIDs = {IdPeriod};
}

// The three key terms of the test are always present, which keeps the form inside one test
// whatever is typed. The period is a lower bound: 3 finds period 3 and the later ones.
void CTestPeriodDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    f.Number(QStringLiteral(" AND RUN_NO = "), kv::numberText(m_runNo), QStringLiteral("Run #"));
    f.Text(QStringLiteral(" AND TEST_NO = "), m_strTestNo);
    f.Text(QStringLiteral(" AND TEST_TYPE = "), m_strTestType);
    numberTerm(*this, f, QStringLiteral(" AND PERIOD_OBS_NO >= "), m_pSet->m_PERIOD_OBS_NO,
               QStringLiteral("Period #"));
    ApplyFilter(f);
}

bool CTestPeriodDlg::PrepareNewRecord() {
    CWellTestPeriodSet& s = *m_pSet;
    s.m_UWI = m_strUwi;
    s.m_RUN_NO = CNumberText(m_runNo, 0);
    // The text is replaced by the form kv::numberText gives, which BuildFilter also uses for the
    // run. A new period therefore matches its test's query even where writing without decimals
    // would have changed the number.
    s.m_RUN_NO.SetText(kv::numberText(m_runNo));
    s.m_TEST_NO = m_strTestNo;
    s.m_TEST_TYPE = m_strTestType;
    return true;
}

void CTestPeriodDlg::doDataExchange(kv::DataExchange& dx) {
    CWellTestPeriodSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdPeriod, s.m_PERIOD_OBS_NO, &s);
    DDV_MandatoryField(&dx, s.m_PERIOD_OBS_NO.m_strText, &s, !m_bQueryMode);
    DDX_FieldCBText(&dx, IdType, s.m_PERIOD_TYPE, &s);
    DDX_FieldNumberText(&dx, IdStart, s.m_START_PRESSURE, &s);
    DDX_FieldNumberText(&dx, IdEnd, s.m_END_PRESSURE, &s);
    DDX_FieldNumberText(&dx, IdDuration, s.m_DURATION, &s);
    DDX_FieldTextField(&dx, IdFlowDesc, s.m_FLOW_DESC, &s);
    DDX_FieldTextField(&dx, IdChokeType, s.m_SURFACE_CHOKE_TYPE, &s);
    DDX_FieldNumberText(&dx, IdChokeDiam, s.m_SURFACE_CHOKE_DIAM, &s);
    DDX_FieldCBText(&dx, IdRateUnits, s.m_FLOW_RATE_UNITS, &s);
    DDX_FieldTextField(&dx, IdRates, s.m_FLOW_RATES, &s);
}

bool CTestPeriodDlg::onInitDialog() {
    for (const char* t : kPeriodTypes)
        addString(IdType, QString::fromLatin1(t));
    for (const char* u : {"BOPD", "mmcf/day", "mcf/day", "m³/day", ""})
        addString(IdRateUnits, QString::fromUtf8(u));
    StartRecords(&CWellTestPeriodSet::m_PERIOD_OBS_NO);
    // The title shows the whole key, as run:test:type, because none of the three has a field on
    // this form.
    setWindowTitle(QStringLiteral("Test Periods [") + kv::numberText(m_runNo) + QLatin1Char(':') +
                   m_strTestNo + QLatin1Char(':') + m_strTestType + QLatin1Char(']'));
    const bool m = isMetric(m_strUnits);
    setItemText(IdPressureCaption,
                m ? QStringLiteral("Pressure (kPa)") : QStringLiteral("Pressure (psi)"));
    setItemText(IdDiamCaption, m ? QStringLiteral("Inside Diameter (mm)")
                                 : QStringLiteral("Inside Diameter (in)"));
    setItemText(IdRatesCaption,
                m ? QStringLiteral("Flow Rates: (Time from Start (min); Pressure (kPa); Rate)")
                  : QStringLiteral("Flow Rates: (Time from Start (min); Pressure (psi); Rate)"));
    updateData(false);
    return true;
}

void CTestPeriodDlg::OnPeriodList() {
    if (m_bQueryMode)
        return;
    CRecTestPeriodBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    box.m_RunNo = CNumberText(m_runNo, 0);
    box.m_strTestNo = m_strTestNo;
    box.m_strTestType = m_strTestType;
    if (RunLookupTable(box, this, QStringLiteral("Test Period List")) != kv::IdOk)
        return;
    // The picked number goes in through the form's own period field, not through the record set as
    // in the test and core lists.
    QueryPickedRow(*this, {{IdPeriod, box.m_set.m_PERIOD_OBS_NO.GetText()}});
}

bool CTestPeriodDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdPeriodList) {
        OnPeriodList();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

// ---- well cores
// -----------------------------------------------------------------------------------

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kCoreColor = QStringLiteral("Core Color");

kv::DialogTemplate coreTemplate() {
    using D = CWellCoreDlg;
    TemplateBuilder b;
    b.button(D::IdCoreList, "Core #...", 4, 24, 50);
    b.edit(D::IdId, nullptr, 58, 24, 60);
    b.edit(D::IdDate, "Coring Date:", 124, 14, 70);
    b.edit(D::IdTop, "Interval", 4, 40, 60);
    b.edit(D::IdBase, "to", 70, 40, 60);
    // Worked out from top and base and not part of the field exchange, so it is disabled for
    // typing and never stored.
    b.edit(D::IdLength, "Length", 136, 40, 60, cs::Disabled);
    b.edit(D::IdRecovered, "Recovered", 202, 40, 60);
    b.edit(D::IdDiameter, "Core Diameter", 4, 66, 60);
    b.edit(D::IdHoleSize, "Hole Size", 70, 66, 60);
    b.edit(D::IdFormation, "Formations Cored:", 4, 92, 200);
    b.edit(D::IdCompany, "Coring Company:", 4, 118, 120);
    b.edit(D::IdReps, "Service Reps:", 130, 118, 120);
    b.label("Bit Used", 4, 144, 60);
    b.edit(D::IdBitMake, "Make", 4, 154, 60);
    b.edit(D::IdBitType, "Type", 70, 154, 60);
    b.edit(D::IdBitSerial, "Serial #", 136, 154, 60);
    b.edit(D::IdBitSize, "Size", 202, 154, 60);
    b.edit(D::IdRemark, "Remarks:", 4, 180, 260, cs::Multiline, 30);
    b.c.push_back({D::IdColor, Ctl::PushButton, QStringLiteral("Color\nleft click to change"), 4,
                   218, 80, 24});
    b.button(D::IdCurve, "Curve...", 90, 218);
    b.c.push_back({D::IdCurveId, Ctl::Edit, {}, 154, 218, 80, 12, cs::Disabled});
    b.button(D::IdDescriptions, "Core Descriptions", 90, 236, 80);
    return b.done(D::IDD, "Well Core", 280, 270);
}

} // namespace

CWellCoreDlg::CWellCoreDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CWellRecordDialog(coreTemplate(), db, uwi, parent), m_pDoc(doc) {
    m_arrMandatoryIDs = {IdId, IdTop, IdBase, IdRecovered};
}

// The ID must match exactly and the top is a lower bound. The registered maker uses the bound to
// open the form at a start depth; the core list uses the ID.
void CWellCoreDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_pSet->m_ID.isEmpty())
        f.Text(QStringLiteral(" AND ID = "), m_pSet->m_ID);
    numberTerm(*this, f, QStringLiteral(" AND TOP_DEPTH >= "), m_pSet->m_TOP_DEPTH,
               QStringLiteral("Interval"));
    ApplyFilter(f);
}

bool CWellCoreDlg::OnAddNew() {
    // The field exchange does not touch the length, so without this the previous core's value
    // would stay on a new record.
    setItemText(IdLength, QString());
    return true;
}

// Length and colour button lie outside the field exchange and are brought up to date here for each
// core.
bool CWellCoreDlg::OnRecordLoaded() {
    UpdateLength();
    PaintSwatch();
    return true;
}

// The three colour parts are taken apart and written as the #rrggbb name a style sheet
// understands; the grey of 200, 200, 200 becomes #c8c8c8.
void CWellCoreDlg::PaintSwatch() {
    if (QWidget* w = item(IdColor)) {
        const kv::ColorRef c = SwatchColor();
        w->setStyleSheet(
            QStringLiteral("background-color: %1")
                .arg(QColor(kv::GetRValue(c), kv::GetGValue(c), kv::GetBValue(c)).name()));
    }
}

// A top of 1000 and a base of 1018.5 show 18.50. If either is not a number the length is emptied,
// so that it never belongs to other depths than those shown.
void CWellCoreDlg::UpdateLength() {
    const std::optional<double> top = kv::parseNumber(itemText(IdTop));
    const std::optional<double> base = kv::parseNumber(itemText(IdBase));
    setItemText(IdLength, top && base ? QString::number(*base - *top, 'f', 2) : QString());
}

void CWellCoreDlg::doDataExchange(kv::DataExchange& dx) {
    CWellCoreSet& s = *m_pSet;
    DDX_FieldTextField(&dx, IdId, s.m_ID, &s);
    DDV_MandatoryField(&dx, s.m_ID, &s, !m_bQueryMode);
    DDX_FieldDate(&dx, IdDate, s.m_CORING_DATE, &s);
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdRecovered, s.m_RECOVERED_AMOUNT, &s);
    DDV_MandatoryField(&dx, s.m_RECOVERED_AMOUNT.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdDiameter, s.m_DIAMETER, &s);
    DDX_FieldNumberText(&dx, IdHoleSize, s.m_HOLE_SIZE, &s);
    DDX_FieldTextField(&dx, IdFormation, s.m_FORMATION, &s);
    DDX_FieldTextField(&dx, IdCompany, s.m_CORING_COMPANY, &s);
    DDX_FieldTextField(&dx, IdReps, s.m_CORING_REPS, &s);
    DDX_FieldTextField(&dx, IdBitMake, s.m_BIT_MAKE, &s);
    DDX_FieldTextField(&dx, IdBitType, s.m_BIT_TYPE, &s);
    DDX_FieldTextField(&dx, IdBitSerial, s.m_BIT_SERIAL_NO, &s);
    DDX_FieldNumberText(&dx, IdBitSize, s.m_BIT_OUTSIDE_DIAM, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
    DDX_FieldTextField(&dx, IdCurveId, s.m_KV_DIGITAL_CURVE_ID, &s);
}

bool CWellCoreDlg::onInitDialog() {
    StartRecords(&CWellCoreSet::m_TOP_DEPTH);
    updateData(false);
    // The length is read from the fields, so it comes after updateData has filled them.
    UpdateLength();
    showItem(IdCurve, false);
    showItem(IdCurveId, false);
    return true;
}

// Follows the same rule as the core layer, the record's own colour first and then the profile's,
// so the button shows the fill the log draws.
kv::ColorRef CWellCoreDlg::SwatchColor() const {
    if (!m_pSet->m_FILL_RGB.IsNull())
        return kv::ColorRef(m_pSet->m_FILL_RGB.GetValue(0));
    return kv::welldata::DefaultCoreColor();
}

// The colour goes to two places. The record keeps it only when it is saved, but the profile has it
// at once, so it becomes the fill of all cores without a colour of their own even if this record
// is dropped.
void CWellCoreDlg::OnColor() {
    kv::ColorRef color = SwatchColor();
    if (!kv::ui().chooseColor(color, QStringLiteral("Color")))
        return;
    m_pSet->m_FILL_RGB = CNumberText(double(color), 0);
    kv::profile().writeInt(kGeneral, kCoreColor, int(color));
    PaintSwatch();
}

void CWellCoreDlg::OnCoreList() {
    if (m_bQueryMode)
        return;
    CRecWellCoreBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Well Core List")) != kv::IdOk)
        return;
    const QString id = box.m_set.m_ID;
    if (!ToggleQueryMode(true))
        return;
    m_pSet->m_ID = id;
    ToggleQueryMode(false);
}

// The list can end in three ways: its clear button empties the curve and marks the field null, OK
// takes the picked ID, and anything else leaves the record alone. The disabled field is then
// written by hand, since the user cannot type in it.
void CWellCoreDlg::OnCurve() {
    if (m_bQueryMode)
        return;
    CRecKVCurveBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    const int result = RunLookupTable(box, this, QStringLiteral("Curve List"));
    if (result == CLookupTable::IdClearField) {
        m_pSet->m_KV_DIGITAL_CURVE_ID.clear();
        m_pSet->SetFieldNull(&m_pSet->m_KV_DIGITAL_CURVE_ID, true);
    } else if (result == kv::IdOk) {
        m_pSet->m_KV_DIGITAL_CURVE_ID = box.m_set.m_ID;
    } else {
        return;
    }
    setItemText(IdCurveId, m_pSet->m_KV_DIGITAL_CURVE_ID);
}

void CWellCoreDlg::OnDescriptions() {
    // Read first, so that the dirty test below includes what is still only on the screen.
    updateData(true);
    // Where nothing can be saved the form's last line says why; what was
    // typed is let go, or kept on view.
    if (!MayWrite()) {
        if (!UnsavableTypingMayGo(QStringLiteral("Open the core descriptions")))
            return;
    } else if (IsAnyFieldDirty()) {
        kv::ui().messageBox(QStringLiteral("Please Save the Record First"), kSystemMessage,
                            kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    if (m_pDoc)
        m_pDoc->ShowCoreDescription(QStringLiteral("core"));
    // The form closes with a cancel result once the descriptions have been asked for; by now its
    // typing is either saved or let go.
    endDialog(kv::IdCancel);
}

bool CWellCoreDlg::onCommand(int id, kv::Notify code) {
    // The length is updated on leaving a depth field, not while a number is half typed.
    if (code == kv::Notify::KillFocus && (id == IdTop || id == IdBase)) {
        UpdateLength();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdColor:
            OnColor();
            return true;
        case IdCoreList:
            OnCoreList();
            return true;
        case IdCurve:
            OnCurve();
            return true;
        case IdDescriptions:
            OnDescriptions();
            return true;
        default:
            break;
        }
    }
    return CWellRecordDialog::onCommand(id, code);
}

// ---- visual ranges
// ----------------------------------------------------------------------------------

namespace {

const QString kPositions = QStringLiteral("Dialog positions");

kv::DialogTemplate visualTemplate() {
    using D = CVisualRangeDlg;
    TemplateBuilder b;
    b.edit(D::IdTop, "Top ", 4, 24, 60);
    b.edit(D::IdBase, "Base", 70, 24, 60);
    // Decreasing comes first on the form, but the calls that check the buttons pass IdIncreasing
    // as the start of the ID range, so the order of the IDs is the reverse of what is seen.
    b.c.push_back({D::IdDecreasing, Ctl::RadioButton, QStringLiteral("Decreasing"), 4, 52, 60, 10,
                   cs::Group});
    b.c.push_back(
        {D::IdIncreasing, Ctl::RadioButton, QStringLiteral("Increasing"), 70, 52, 60, 10});
    b.button(D::IdList, "List", 4, 68, 50);
    return b.done(D::IDD, "Visual Range", 200, 90);
}

} // namespace

CVisualRangeDlg::CVisualRangeDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                                 const QString& group, QWidget* parent)
    : CWellRecordDialog(visualTemplate(), db, uwi, parent), m_strGroup(group), m_pDoc(doc) {
    m_arrMandatoryIDs = {IdTop, IdBase};
}

// The position comes from m_pos and not from the window, which onCancel has already destroyed by
// the time a modeless form is deleted.
CVisualRangeDlg::~CVisualRangeDlg() {
    kv::profile().writeInt(kPositions, QStringLiteral("CVisualRangeDlgX"), m_pos.x());
    kv::profile().writeInt(kPositions, QStringLiteral("CVisualRangeDlgY"), m_pos.y());
}

// A depth finds the ranges that contain it, both ends included: 1520 matches a range from 1510 to
// 1530. That differs from the other forms, where a depth is a lower bound. Without a group the
// ranges of all groups are searched.
void CVisualRangeDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_strGroup.isEmpty())
        f.Text(QStringLiteral(" AND GROUP_ID = "), m_strGroup);
    const CNumberText& d = m_pSet->m_TOP_DEPTH;
    if (!d.IsNull() && (!f.Number(QStringLiteral(" AND TOP_DEPTH <= "), d, QStringLiteral("Top")) ||
                        !f.Number(QStringLiteral(" AND BASE_DEPTH >= "), d, QStringLiteral("Top"))))
        RefuseQuery();
    ApplyFilter(f);
}

// Well and group have no fields here, so a range typed in by hand gets them from the form and
// belongs to the group it was opened for.
bool CVisualRangeDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_GROUP_ID = m_strGroup;
    return true;
}

bool CVisualRangeDlg::OnRecordSaved() {
    // The mark comes before the redraw: the layer reloads its rows on writes to this table, so a
    // redraw without it could show the old range.
    kv::MarkTableWritten(QStringLiteral("KV_VISUAL_RANGE"));
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
    return true;
}

bool CVisualRangeDlg::ValidateRecord() {
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
    return true;
}

bool CVisualRangeDlg::OnRecordDeleted() {
    kv::MarkTableWritten(QStringLiteral("KV_VISUAL_RANGE"));
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
    return true;
}

void CVisualRangeDlg::doDataExchange(kv::DataExchange& dx) {
    CVisualRangeSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.m_strText, &s, !m_bQueryMode);
    if (dx.loading()) {
        // Anything above 0 shows as increasing; 0, a negative or a null shows as decreasing. The
        // shown value is kept for the comparison on saving.
        m_nShownDirection = s.m_DIR_TYPE.GetValue(0) > 0 ? 1 : 0;
        checkRadioButton(IdIncreasing, IdDecreasing,
                         m_nShownDirection ? int(IdIncreasing) : int(IdDecreasing));
    } else if (!m_bQueryMode &&
               (Direction() != m_nShownDirection || (s.m_DIR_TYPE.IsNull() && IsAdding()))) {
        // Reached when the user changed the direction or when a new record has none yet. A new
        // range thus always gets 0 or 1, while an existing null, shown as decreasing, stays null
        // as long as nobody touches the buttons.
        m_nShownDirection = Direction();
        s.m_DIR_TYPE = CNumberText(m_nShownDirection, 0);
    }
}

int CVisualRangeDlg::Direction() {
    return checkedRadioButton(IdIncreasing, IdDecreasing) == IdIncreasing ? 1 : 0;
}

bool CVisualRangeDlg::onInitDialog() {
    StartRecords(&CVisualRangeSet::m_TOP_DEPTH);
    int x = kv::profile().readInt(kPositions, QStringLiteral("CVisualRangeDlgX"), 10);
    int y = kv::profile().readInt(kPositions, QStringLiteral("CVisualRangeDlgY"), 10);
    // Kept on the desktop: a position stored on a larger screen is pulled back.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ClampToRect(screen->geometry(), x, y);
    // After the clamp a coordinate below 1 still becomes 10, so a stored 0 does not put the form
    // right against the edge.
    if (x < 1)
        x = 10;
    if (y < 1)
        y = 10;
    m_pos = QPoint(x, y);
    move(m_pos);
    return true;
}

// Moves the form to the range that contains the depth. As in the formation form, the depth is set
// between entering and leaving query mode, and a refused entry leaves the current range in place.
void CVisualRangeDlg::ShowRangeAt(const QString& depth) {
    if (!m_bQueryMode && !ToggleQueryMode(true))
        return;
    m_pSet->m_TOP_DEPTH = CNumberText(depth);
    ToggleQueryMode(false);
}

void CVisualRangeDlg::OnList() {
    if (m_bQueryMode)
        return;
    CVisualRangeBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    box.m_strGroupID = m_strGroup;
    if (RunLookupTable(box, this, QStringLiteral("Visual Range List")) != kv::IdOk)
        return;
    // The top of the picked range lies within that range, so the query finds it. A neighbour that
    // ends at the same depth matches as well.
    ShowRangeAt(box.m_set.m_TOP_DEPTH.GetText());
}

bool CVisualRangeDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdList) {
        OnList();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

void CVisualRangeDlg::onCancel() {
    if (!onGone) {
        CWellRecordDialog::onCancel();
        return;
    }
    // Taken while the window still exists; the destructor writes it to the profile later.
    m_pos = QWidget::pos();
    destroyWindow();
    onGone();
}

// ---- registration
// ------------------------------------------------------------------------------------

namespace {

// Callers may pass the start depth as a QString or as a CNumberText. Anything else, an empty `in`
// included, counts as no start depth.
QString startText(const kv::DialogArgs& a) {
    if (const auto* t = std::any_cast<QString>(&a.in))
        return *t;
    if (const auto* n = std::any_cast<CNumberText>(&a.in))
        return n->GetText();
    return QString();
}

// The cast is unchecked: whoever opens one of these forms must put a CKelvaneDoc or null into
// `context`.
CKelvaneDoc* docOf(const kv::DialogArgs& a) {
    return static_cast<CKelvaneDoc*>(a.context);
}

QString unitsOf(const kv::DialogArgs& a) {
    return docOf(a) ? docOf(a)->m_units : QStringLiteral("M");
}

// A modeless form held in the document's slot of `kind`; it leaves the slot
// when it goes.
template <class Dlg>
void holdModeless(CKelvaneDoc* doc, Dlg* dlg, int kind, std::function<void()> gone) {
    // The slot is cleared only if this form still holds it under the same kind; another form may
    // have taken it meanwhile and must not be thrown out. `gone` runs inside that test, so it can
    // use the document without checking it for null. The form itself is deleted in either case,
    // and later, because this runs from within its own onCancel.
    dlg->onGone = [doc, dlg, kind, gone] {
        if (doc && doc->m_pModelessDialog == dlg && doc->m_modelessKind == kind) {
            doc->m_pModelessDialog = nullptr;
            doc->m_modelessKind = 0;
            doc->m_pModelessOwnerView = nullptr;
            if (gone)
                gone();
        }
        dlg->deleteLater();
    };
    dlg->create();
    dlg->show();
    if (doc)
        doc->SetModelessDialog(dlg, kind, doc->m_pCurrentLayerView);
}

} // namespace

// Registers a maker for each form under its name. What `key` means depends on the form: the K.B.
// elevation for formations, the run for both MDT forms and the group for visual ranges. The
// formation and visual range makers return at once with the form still open, while the others
// return when their form closes.
void InstallWellDataDialogs() {
    using namespace kv::dialogs;
    kv::RegisterDialogMaker(kFormation, [](kv::DialogArgs& a) {
        CKelvaneDoc* doc = docOf(a);
        // Only one modeless form fits the document's slot. If the present one does not make way,
        // nothing is created and the caller sees a cancel.
        if (doc && !doc->MakeWayForTool())
            return int(kv::IdCancel);
        auto* dlg = new CFormationDlg(doc, a.db, a.uwi, a.parent);
        // Set before create(), since onInitDialog takes its start depth from this field.
        dlg->m_pSet->m_SAMPLE_TOP_MD = CNumberText(startText(a));
        dlg->m_strKb = a.key;
        // A K.B. handed in by the caller comes first; otherwise the one in the well's cache is
        // used, if there is a cache. Without either the subsea field stays empty.
        if (dlg->m_strKb.isEmpty() && doc)
            if (CWellCache* cache = doc->FindWellCache(a.uwi))
                dlg->m_strKb = cache->m_kbElevation.GetText();
        // The form's own well: a correlated well's layer shows its saved tops too.
        const QString uwi = a.uwi.isEmpty() && doc ? doc->GetUwi() : a.uwi;
        // Each save reloads the tops, but only while this form is the one in the document's slot.
        // Closing it reloads them once more.
        dlg->onSaved = [doc, dlg, uwi] {
            if (doc && doc->m_pModelessDialog == dlg)
                doc->ReloadFormations(uwi);
        };
        holdModeless(doc, dlg, 38, [doc, uwi] { doc->ReloadFormations(uwi); });
        // std::any gives back only the exact type stored, so the form is stored as a QWidget
        // pointer and callers have to ask for that.
        a.out = static_cast<QWidget*>(dlg);
        return int(kv::IdOk);
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kMdtRun, [](kv::DialogArgs& a) {
        CMDTRunDlg dlg(docOf(a), a.db, a.uwi, a.parent);
        if (!a.key.isEmpty())
            dlg.m_firstRun = CNumberText(a.key);
        const int r = dlg.doModal();
        // The run the form stood on when it closed goes back to the caller, whatever button ended
        // it.
        a.out = dlg.m_pSet->m_RUN_NO.GetText();
        return r;
    }, kv::RecordFormUse{kv::DialogContext::OpenLog, {QStringLiteral("1")}});
    kv::RegisterDialogMaker(kMdtData, [](kv::DialogArgs& a) {
        CMDTDataDlg dlg(docOf(a), a.db, a.uwi, a.parent);
        dlg.m_runNo = CNumberText(a.key);
        dlg.m_startDepth = CNumberText(startText(a));
        // The depth goes to both places: the filter reads m_startDepth, and StartRecords is given
        // the MEASURED_DEPTH field.
        dlg.m_pSet->m_MEASURED_DEPTH = dlg.m_startDepth;
        return dlg.doModal();
    }, kv::RecordFormUse{kv::DialogContext::OpenLog, {QStringLiteral("1")}});
    kv::RegisterDialogMaker(kWellTest, [](kv::DialogArgs& a) {
        CWellTestDlg dlg(docOf(a), a.db, a.uwi, unitsOf(a), a.parent);
        dlg.m_pSet->m_TOP_DEPTH = CNumberText(startText(a));
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kWellCore, [](kv::DialogArgs& a) {
        CWellCoreDlg dlg(docOf(a), a.db, a.uwi, a.parent);
        const QString start = startText(a);
        // Without a start depth the query runs from 0, which finds the cores from a top of 0 down.
        dlg.m_pSet->m_TOP_DEPTH = CNumberText(start.isEmpty() ? QStringLiteral("0") : start);
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kRangeDataList, [](kv::DialogArgs& a) {
        // The mode is an int in `in`; the pointer form of any_cast gives null for any other type,
        // and mode 1 is used then.
        const int* mode = std::any_cast<int>(&a.in);
        CRangeDataListDlg dlg(docOf(a), a.db, a.uwi, mode ? *mode : 1, a.key, a.parent);
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kVisualRange, [](kv::DialogArgs& a) {
        CKelvaneDoc* doc = docOf(a);
        if (doc && !doc->MakeWayForTool())
            return int(kv::IdCancel);
        auto* dlg = new CVisualRangeDlg(doc, a.db, a.uwi, a.key, a.parent);
        dlg->m_pSet->m_TOP_DEPTH = CNumberText(startText(a));
        // The kind passed here is the one the slot is compared with when the form goes. The redraw
        // after that lets the layers paint again without the form.
        holdModeless(doc, dlg, 41, [doc] { doc->RedrawAllViews(); });
        a.out = static_cast<QWidget*>(dlg);
        return int(kv::IdOk);
    }, kv::RecordFormUse{});
}
