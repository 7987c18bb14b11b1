/*
 * Runs the form that edits a well's sample or core descriptions and can put each newly saved one
 * on the log as an annotation. Boxes, recordset fields and option members meet in doDataExchange.
 * OnSave drives a save: the base class calls back to ValidateRecord, which keeps the written row
 * in m_savedRow, then to OnRecordSaved, and only then is the annotation made. The depths last
 * saved feed the next new record. Separate state (m_bLongTyped, m_longSource, m_bFillingLong)
 * tells long forms the user typed from those translated through the dictionary.
 */
#include "descriptions/geology_desc_text_dlg.h"
#include "platform/help.h"

#include "descriptions/description_pick.h"

#include "annotations/db_dictionary.h"
#include "annotations/description_rtf.h"
#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "data/annotation_write_back.h"
#include "common/field_exchange.h"
#include "common/grain_size.h"
#include "common/message_box.h"
#include "common/number_parse.h"
#include "common/named_position.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/geology_desc_sets.h"
#include "symbols/menu_picture.h"
#include "platform/sql_text.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QIcon>

#include <utility>
#include <QPixmap>

#include <cmath>

using namespace kv;
using namespace kv::logview;
namespace ds = kv::descriptions;

namespace {

const QString kRock = QStringLiteral("rock");

DialogTemplate DescTemplate() {
    using D = CGeologyDescTextDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    // A label sits two units lower than the box it names, to line up with its text. It gets an id
    // only where the code must reach it later, as with the two percent signs hidden for a core.
    auto label = [&](const char* text, int x, int y, int w = 44, int id = -1) {
        c.push_back({id, Ctl::Static, QString::fromLatin1(text), x, y + 2, w, 10});
    };
    // The table's order is the tab order: the fields of a record first, as
    // they are typed, then the tools beside them.
    label("Top:", 4, 24);
    c.push_back({D::IdTop, Ctl::Edit, {}, 50, 24, 50, 12});
    label("Base:", 110, 24);
    c.push_back({D::IdBase, Ctl::Edit, {}, 156, 24, 50, 12});
    c.push_back({D::IdHeading, Ctl::Edit, {}, 50, 41, 156, 12});
    c.push_back({D::IdPercent, Ctl::Edit, {}, 214, 41, 24, 12});
    label("%", 240, 41, 8, D::IdPctLabel1);
    c.push_back({D::IdText, Ctl::Edit, {}, 4, 58, 430, 44, cs::Multiline});
    label("Long form:", 4, 106);
    c.push_back({D::IdLongHeading, Ctl::Edit, {}, 50, 106, 156, 12});
    c.push_back({D::IdLongText, Ctl::Edit, {}, 4, 122, 430, 44, cs::Multiline});
    c.push_back({D::IdAutoNext, Ctl::PushButton, QStringLiteral("Auto Next"), 214, 23, 44, 14});
    c.push_back({D::IdAutoNextBox, Ctl::Edit, {}, 262, 24, 40, 12});
    c.push_back({D::IdAutoInc, Ctl::PushButton, QStringLiteral("Auto Inc"), 306, 23, 40, 14});
    c.push_back({D::IdIncrement, Ctl::Edit, {}, 350, 24, 30, 12});
    c.push_back({D::IdAscending, Ctl::CheckBox, QStringLiteral("Ascending"), 384, 25, 50, 10});
    c.push_back({D::IdInterval, Ctl::PushButton, QStringLiteral("Interval..."), 4, 40, 44, 14});
    c.push_back({D::IdPctLithology, Ctl::PushButton, QStringLiteral("% Lithology:"), 254, 40, 48, 14});
    // The list is sorted, so a rock's index here is not its index in the dictionary; the code
    // finds rocks by their text.
    c.push_back({D::IdRockCombo, Ctl::ComboBox, {}, 306, 41, 128, 100, cs::DropList | cs::Sort});
    c.push_back({D::IdRemaining, Ctl::CheckBox, QStringLiteral("% Remaining:"), 214, 108, 60, 10});
    c.push_back({D::IdRemainingBox, Ctl::Edit, {}, 276, 106, 30, 12, cs::ReadOnly});
    label("%", 308, 106, 8, D::IdPctLabel2);
    c.push_back({D::IdToLong, Ctl::PushButton, QStringLiteral("To Long Desc"), 4, 170, 60, 14});
    c.push_back({D::IdToShort, Ctl::PushButton, QStringLiteral("To Short Desc"), 68, 170, 60, 14});
    c.push_back({D::IdDictionary, Ctl::PushButton, QStringLiteral("Dictionary"), 132, 170, 60, 14});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Transfer Options"), 4, 188, 430, 56});
    c.push_back({D::IdAutoTransfer, Ctl::CheckBox, QStringLiteral("Automatic Description transfer"), 10, 200, 130, 10});
    c.push_back({D::IdTransferPct, Ctl::CheckBox, QStringLiteral("Transfer %"), 146, 200, 60, 10});
    c.push_back({D::IdTransferRange, Ctl::CheckBox, QStringLiteral("Transfer Depth Range"), 210, 200, 90, 10});
    c.push_back({D::IdTopOnly, Ctl::CheckBox, QStringLiteral("Top Depth Only"), 306, 200, 70, 10});
    c.push_back({D::IdShortForm, Ctl::CheckBox, QStringLiteral("Transfer Short Form"), 10, 214, 90, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Transfer to Annotation Group:"), 10, 230, 110, 10});
    // Unlike the rock list this one is not DropList, and its value is exchanged as text, so it can
    // hold a group that is not in the list.
    c.push_back({D::IdGroupCombo, Ctl::ComboBox, {}, 124, 228, 120, 80, cs::Sort});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 384, 248, 50, 14});
    return {D::IDD, QStringLiteral("Sample Description"), 440, 268, c};
}

} // namespace

CGeologyDescTextDlg::CGeologyDescTextDlg(QWidget* parent)
    : CRecordDialog(DescTemplate(), parent), m_pSet(new CGeologyDescTextSet) {}

CGeologyDescTextDlg::~CGeologyDescTextDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

CExtRecordset* CGeologyDescTextDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CGeologyDescTextDlg::OnGetNavRecordset() { return m_pSet; }

void CGeologyDescTextDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    // OnAddNew stores an empty type for a sample, not a null one; rows with a null type count as
    // samples too.
    f.Raw(m_bCore ? QStringLiteral(" AND DESC_TYPE = 'C'") : QStringLiteral(" AND (DESC_TYPE IS NULL OR DESC_TYPE = '')"));
    // Only in query mode do the set's fields hold search terms. Outside it they hold a record, and
    // adding them would narrow the list to rows like that one.
    if (m_bQueryMode && !ds::AppendTypedDescription(f, *m_pSet))
        RefuseQuery();
    ApplyFilter(f);
}

// Depth comes first because onInitDialog moves to the last record and takes its depths as the
// starting point for the next one. Within a depth the largest percentage leads.
void CGeologyDescTextDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH, ROCK_PCT DESC, HEADING"); }

bool CGeologyDescTextDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    // The null flag is kept apart from the value and must be cleared too, or the field would still
    // count as null.
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    return true;
}

// Starts a new record on the depths last saved, so that several rocks of one interval can be
// entered in a row, with the percentage still free shown for that interval. The counter lets
// onCommand tell a New that really began from one that was refused.
bool CGeologyDescTextDlg::OnAddNew() {
    ++m_nAddsBegun;
    CGeologyDescTextSet& s = *m_pSet;
    s.m_TOP_DEPTH = m_LastTop;
    s.SetFieldNull(&s.m_TOP_DEPTH, m_LastTop.IsNull());
    s.m_BASE_DEPTH = m_LastBase;
    s.SetFieldNull(&s.m_BASE_DEPTH, m_LastBase.IsNull());
    s.m_DESC_TYPE = m_bCore ? QStringLiteral("C") : QString();
    s.SetFieldNull(&s.m_DESC_TYPE, false);
    m_strPlottedRock.clear();
    setCurSel(IdRockCombo, -1);
    UpdateRemainingPercent(m_LastTop, m_LastBase);
    return true;
}

bool CGeologyDescTextDlg::ValidateRecord() {
    // A long form the user typed is what is stored.
    FillLongForms(LongFill::Changed);
    // Comes after the long forms are filled, so that the exchange carries the filled text into the
    // set.
    if (!updateData(true))
        return false;
    // The form's own rule, kept by every save: a top never lies below its base.
    const CNumberText& top = m_pSet->m_TOP_DEPTH;
    const CNumberText& base = m_pSet->m_BASE_DEPTH;
    // Equal depths pass: 900 to 900 is accepted, 910 to 900 is refused. Missing depths are left to
    // the mandatory checks of the exchange.
    if (!top.IsNull() && !base.IsNull() && top.GetValue(0.0) > base.GetValue(0.0)) {
        TaskModalMessageBox(this,
                            DataErrorText(QStringLiteral("Top: the top %1 lies below the base %2.")
                                              .arg(top.GetText(), base.GetText()),
                                          QStringLiteral("Make correction to the offending field(s) first before "
                                                         "attempting to save again.")),
                            QStringLiteral("Data Error"), mb::Ok | mb::IconError);
        FocusAndSelect(IdTop);
        return false;
    }
    // The row as it is written: after an insert the set shows the previous row again.
    m_savedRow = ds::DescriptionOf(*m_pSet);
    return true;
}

// Proposes where the neighbouring interval starts. For a record from 900 to 910 that is 910 when
// ascending, the next top, and 900 when descending, the next base.
void CGeologyDescTextDlg::FillAutoNext() {
    setItemText(IdAutoNextBox, (m_bAscending ? m_pSet->m_BASE_DEPTH : m_pSet->m_TOP_DEPTH).GetText());
}

// After an insert the set shows an earlier row, so the proposal is taken from the remembered
// depths instead.
void CGeologyDescTextDlg::FillAutoNextFromSaved() {
    setItemText(IdAutoNextBox, (m_bAscending ? m_LastBase : m_LastTop).GetText());
}

bool CGeologyDescTextDlg::OnRecordLoaded() {
    UpdateRemainingPercent();
    FillAutoNext();
    JoinRockDescription(m_strPlottedRock, m_pSet->m_PL_ROCK_TYPE, m_pSet->m_PL_ROCK_MODIFIER,
                        m_pSet->m_PL_ROCK_COLOR);
    // Cleared first, so that a rock missing from the list leaves nothing selected rather than the
    // previous record's rock.
    setCurSel(IdRockCombo, -1);
    const int i = findStringExact(IdRockCombo, -1, m_strPlottedRock);
    if (i >= 0)
        setCurSel(IdRockCombo, i);
    return true;
}

// Works from m_savedRow, which ValidateRecord filled just before the write. m_bJustSaved reports
// the success to OnSave, and m_bSavedAny makes onCancel reload the log's data.
bool CGeologyDescTextDlg::OnRecordSaved() {
    m_LastTop = m_savedRow.top;
    m_LastBase = m_savedRow.base;
    m_bSavedAny = true;
    m_bJustSaved = true;
    UpdateRemainingPercent(m_LastTop, m_LastBase);
    FillAutoNextFromSaved();
    return true;
}

// Deletes the record together with the annotation its transfer made. The description is copied and
// its annotation looked up before the row goes, since the set's fields cannot be relied on after
// the delete. One transaction spans both deletes.
void CGeologyDescTextDlg::DeleteRecord(CExtRecordset* rs) {
    CDynaDatabase* db = m_pSet->GetDatabase();
    if (!db) {
        CRecordDialog::DeleteRecord(rs);
        return;
    }
    const ds::Description d = ds::DescriptionOf(*m_pSet);
    const QString uwi = m_pSet->m_UWI.isEmpty() ? m_strUwi : m_pSet->m_UWI;
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(uwi) : nullptr;
    // Only the box this description's transfer made: another description of
    // the same words keeps its own.
    const QString line = ds::FormLine(d, Options(), docx::IsMetric(m_pDoc), m_bCore);
    const std::optional<DbError> failed = RunInTransaction(*db, [&] {
        std::optional<ds::PlacedBox> box;
        if (!m_strGroup.isEmpty() && !d.top.IsNull())
            box = ds::TransferredBox(*db, uwi, m_strGroup, line, d.top.GetValue(0.0));
        rs->Delete();
        if (!box)
            return;
        // Through the log's buffer, so that the log drops the box and its
        // undo steps know the delete as this user's.
        if (CRTFAnnoBuffer* buffer = cache ? cache->GetRtfAnnotationBuffer(box->group) : nullptr) {
            // CommitChange leaves the old row to its caller, so a local object will do.
            CRTFAnnoData gone;
            gone.m_strUWI = uwi;
            gone.m_strGroupId = box->group;
            gone.m_nId = box->id;
            gone.m_cStatus = CBufferDataObject::kDeleted;
            QString error;
            // A refused annotation delete is thrown, which makes the transaction fail as a whole
            // instead of deleting the record alone.
            if (!buffer->CommitChange(&gone, nullptr, &error, QStringLiteral("Delete Annotation")))
                throw DbError(error, QString());
        } else {
            db->execute(QStringLiteral("DELETE FROM KV_RTF_ANNOTATION WHERE UWI = ? AND GROUP_ID = ? AND ID = ?"),
                        {uwi, box->group, box->id});
        }
    });
    if (failed) {
        // The buffer may already have dropped the annotation from its cache when the transaction
        // failed, so the log is read again before the error goes on to the caller.
        if (m_pDoc)
            m_pDoc->RefreshData(2); // the log shows what is stored
        throw *failed;
    }
}

bool CGeologyDescTextDlg::OnRecordDeleted() {
    if (CKelvaneDoc* doc = m_pDoc)
        doc->RedrawAllViews();
    return true;
}

void CGeologyDescTextDlg::doDataExchange(DataExchange& dx) {
    CGeologyDescTextSet& s = *m_pSet;
    // A row shown: its long forms are as stored, not typed.
    const bool showing = dx.loading();
    // Filling the long boxes raises the same EditChange as typing. While this flag is set
    // onCommand does not mark them as typed. The old value is kept so that a load inside another
    // fill does not end that fill's protection.
    const bool wasFilling = std::exchange(m_bFillingLong, m_bFillingLong || showing);
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    // Mandatory only outside query mode, where a blank field simply means no condition.
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdHeading, s.m_HEADING, &s);
    DDV_MandatoryField(&dx, s.m_HEADING, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdPercent, s.m_ROCK_PCT, &s);
    DDX_FieldTextField(&dx, IdText, s.m_TEXT, &s);
    DDX_FieldTextField(&dx, IdLongHeading, s.m_LONG_HEADING, &s);
    DDX_FieldTextField(&dx, IdLongText, s.m_LONG_TEXT, &s);
    dx.check(IdAscending, m_bAscending);
    dx.check(IdAutoTransfer, m_bAutoTransfer);
    dx.check(IdTransferPct, m_bTransferPct);
    dx.check(IdTransferRange, m_bTransferRange);
    dx.check(IdTopOnly, m_bTopOnly);
    dx.check(IdShortForm, m_bShortForm);
    dx.comboText(IdGroupCombo, m_strGroup);
    m_bFillingLong = wasFilling;
    // The loaded short texts become the known sources, so FillLongForms(Changed) leaves a stored
    // long form alone until the short text beside it differs.
    if (showing) {
        m_bLongTyped[0] = m_bLongTyped[1] = false;
        m_longSource[0] = s.m_HEADING;
        m_longSource[1] = s.m_TEXT;
    }
}

void CGeologyDescTextDlg::ShowRockPictures(CDBDictionary& dict) {
    // A rock with a library symbol shows it beside its text; the others keep
    // their text alone, so the choice is never narrowed.
    auto* combo = qobject_cast<QComboBox*>(item(IdRockCombo));
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        // Symbols are keyed by the lower-case rock name with " rock" added, so "SS" is looked up
        // as "ss rock".
        QString key = (combo->itemText(i) + QLatin1Char(' ') + kRock).toLower();
        // A reference leads to the symbol another key owns; a key without one stands for itself.
        key = dict.m_symbolRefs.value(key, key).toLower();
        const auto symbol = dict.m_symbols.find(key);
        if (symbol == dict.m_symbols.end() || !symbol->second)
            continue;
        const QImage picture = kv::SymbolMenuPicture(*symbol->second, 240);
        if (!picture.isNull())
            combo->setItemIcon(i, QIcon(QPixmap::fromImage(picture)));
    }
}

// Prepares the filter and sort before the base class starts the form, since they decide which
// records it opens. Options, groups and the final updateData(false) follow in that order: the
// group list may replace an empty saved group, and the exchange then shows the result.
bool CGeologyDescTextDlg::onInitDialog() {
    // Any kind but "sample" is treated as core, "all" included.
    m_bCore = m_strKind != QLatin1String("sample");
    if (m_strUwi.isEmpty())
        m_strUwi = docx::PrimaryUwi(m_pDoc);
    m_pSet->setConnection(m_pDoc ? m_pDoc->GetDatabase() : nullptr);
    setWindowTitle(m_bCore ? QStringLiteral("Core Description") : QStringLiteral("Sample Description"));
    m_arrQueryIDs = {IdTop, IdHeading};
    m_arrMandatoryIDs = {IdTop, IdBase, IdHeading};
    m_dIncrement = docx::Units(m_pDoc) == QLatin1String("M") ? 5.0 : 10.0;
    m_pSet->ClearFields();
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // Being at both ends at once means an empty set. Otherwise the last record supplies the depths
    // that the first New starts from.
    if (m_pSet->IsOpen() && !(m_pSet->IsBOF() && m_pSet->IsEOF())) {
        OnMove(ID_RECORD_LAST);
        m_LastTop = m_pSet->m_TOP_DEPTH;
        m_LastBase = m_pSet->m_BASE_DEPTH;
        FillAutoNext();
    }
    limitText(IdHeading, 50);
    // This box is not part of the data exchange, so it is set by hand; the UpdateRemainingPercent
    // call below needs it checked to show a number.
    setCheck(IdRemaining, 1);
    setItemText(IdIncrement, CNumberText(m_dIncrement, 2).GetText());
    RestoreNamedPosition(this, QStringLiteral("GTextX"), QStringLiteral("GTextY"));
    if (CDBDictionary* d = docx::Dictionary()) {
        for (int i = 0; i < d->m_choices.GetCount(); ++i) {
            const auto* r = static_cast<const CChoiceData*>(d->m_choices.GetAt(i));
            // Categories match in any case, and a short form already in the list is not added
            // again.
            if (r->m_strCategory.compare(kRock, Qt::CaseInsensitive) == 0 &&
                findStringExact(IdRockCombo, -1, r->m_strShortForm) < 0)
                addString(IdRockCombo, r->m_strShortForm);
        }
        ShowRockPictures(*d);
    }
    // Cores are described without percentages. The hidden boxes still take part in the exchange,
    // so the stored "Transfer %" choice, which samples share, is written back unchanged on
    // closing.
    if (m_bCore)
        for (int id : {int(IdPctLithology), int(IdRockCombo), int(IdRemaining), int(IdRemainingBox), int(IdPercent),
                       int(IdPctLabel1), int(IdPctLabel2), int(IdTransferPct), int(IdAutoInc), int(IdIncrement)})
            showItem(id, false);
    const ds::TransferOptions o = ds::ReadFormOptions(m_bCore);
    m_bAutoTransfer = o.autoTransfer;
    m_bTransferPct = o.percent;
    m_bTransferRange = o.interval;
    m_bTopOnly = o.topOnly;
    m_bShortForm = o.shortForm;
    m_strGroup = o.group;
    FillAnnotationGroups();
    updateData(false);
    UpdateRemainingPercent();
    setFocusTo(IdHeading);
    return false;
}

// Reads the members, not the boxes, so it is as fresh as the last updateData(true); this is why
// onCommand runs an exchange after a click on an option box.
ds::TransferOptions CGeologyDescTextDlg::Options() const {
    ds::TransferOptions o;
    o.autoTransfer = m_bAutoTransfer;
    o.percent = m_bTransferPct;
    o.interval = m_bTransferRange;
    o.topOnly = m_bTopOnly;
    o.shortForm = m_bShortForm;
    o.group = m_strGroup;
    return o;
}

ds::Description CGeologyDescTextDlg::CurrentDescription() const {
    // The long forms as typed, not as the row last read them.
    ds::Description d = ds::DescriptionOf(*m_pSet);
    d.longHeading = itemText(IdLongHeading);
    d.longText = itemText(IdLongText);
    return d;
}

QString CGeologyDescTextDlg::BuildTransferLine(const ds::Description& d) const {
    if (!m_bAutoTransfer)
        return {};
    return ds::FormLine(d, Options(), docx::IsMetric(m_pDoc), m_bCore);
}

// Builds the line, wraps it as rich text and adds it at the first free depth. The depth can lie
// below the description's top, which is why DeleteRecord searches for the annotation instead of
// looking at the top alone. A missing top, log or buffer returns false without a message.
bool CGeologyDescTextDlg::TransferDescription(const ds::Description& d, const QString& uwi, const QString& group) {
    if (d.top.IsNull() || !m_pDoc)
        return false;
    CWellCache* cache = m_pDoc->GetWellCache(uwi);
    CRTFAnnoBuffer* buffer = cache ? cache->GetRtfAnnotationBuffer(group) : nullptr;
    if (!buffer)
        return false;
    const QString rtf = annotations::DescriptionRtf(BuildTransferLine(d), docx::DescriptionFont(m_pDoc),
                                                    annotations::HeadingScope::EveryLine);
    const double depth = ds::FreeRtfDepth(m_pDoc->GetDatabase(), uwi, group, d.top.GetValue(0.0));
    QString error;
    const bool added =
        ds::AddRtfAnnotation(buffer, uwi, group, depth, rtf, ds::UnmeasuredBox(docx::IsVertical(m_pDoc), m_bCore), &error);
    if (!added && !error.isEmpty())
        TaskModalMessageBox(this, error, QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    m_pDoc->RefreshData(2);
    m_pDoc->RedrawAllViews();
    return added;
}

// The plain-text counterpart of TransferDescription. AddTextAnnotation shows its own error, so a
// failure gets no second message here. For a core the scale is offered only once the annotation is
// in.
bool CGeologyDescTextDlg::TransferToTextAnnotation(const ds::Description& d, const QString& uwi,
                                                   const QString& group) {
    if (d.top.IsNull() || !m_pDoc)
        return false;
    const bool vertical = docx::IsVertical(m_pDoc);
    const bool added = ds::AddTextAnnotation(m_pDoc->GetDatabase(), uwi, group, d.top.GetValue(0.0),
                                             BuildTransferLine(d), vertical, vertical ? 0.01 : 0.5, m_bCore, 10);
    if (added && m_bCore)
        ds::OfferCoreScale(m_pDoc, false);
    m_pDoc->RefreshData(2);
    m_pDoc->RedrawAllViews();
    return added;
}

void CGeologyDescTextDlg::OnSave() {
    // A refused field is named in a box, as every save of a record form does.
    QString reason;
    if (!ExchangeKeepingReason(*this, &reason)) {
        TaskModalMessageBox(this,
                            DataErrorText(reason, QStringLiteral("Make correction to the offending field(s) first "
                                                                 "before attempting to save again.")),
                            QStringLiteral("Data Error"), mb::Ok | mb::IconError);
        if (qobject_cast<QLineEdit*>(item(failedControl())))
            FocusAndSelect(failedControl());
        return;
    }
    if (m_bAutoTransfer && m_strGroup.isEmpty()) {
        TaskModalMessageBox(this, QStringLiteral("Please choose an Annotation Group to transfer to"), QString(), mb::Ok);
        return;
    }
    // Both values are fixed before the save, so that whatever the save does to the form cannot
    // change whether or where this description is placed.
    const bool transfer = m_bAutoTransfer != 0;
    const QString group = m_strGroup;
    // Asked now, before the save and its shortcut options: once the form waits
    // for the next record, no box may open and take the typing.
    const bool toCoreScale = transfer && m_bCore && ds::AskCoreScale(m_pDoc, false);
    // The description goes on the log only once its row is written, as written.
    m_bJustSaved = false;
    OnRecordSave();
    // Only OnRecordSaved sets the flag, so after a refused save it is still false and nothing goes
    // on the log.
    const bool saved = m_bJustSaved;
    if (CKelvaneDoc* doc = m_pDoc) {
        doc->RedrawAllViews();
        // The scale changes only if the row was saved, its annotation was added and the user
        // agreed beforehand. m_pDoc is tested again because the transfer has refreshed and redrawn
        // the log in between.
        if (saved && transfer && TransferDescription(m_savedRow, m_strUwi, group) && toCoreScale && m_pDoc)
            doc->SetLogScale(120);
    } else if (saved && m_pDoc.Lost()) {
        TaskModalMessageBox(this,
                            transfer ? QStringLiteral("The record is saved. The log this form was opened on is "
                                                      "closed, so the description is not put on a log.")
                                     : QStringLiteral("The record is saved. The log this form was opened on is "
                                                      "closed."),
                            QString(), mb::Ok | mb::IconInformation);
    }
    // A form that has ended, or that stays on the saved record, gets no proposal for a next one.
    if (isEnded() || m_bStayAfterSave)
        return;
    if (saved)
        FillAutoNextFromSaved();
    // A refused save keeps what was typed, the top included.
    if (m_bCore && m_nEditState == StateAdding && (saved || ShowsNewAsBegun()))
        StartAtAutoNext();
}

// Puts the proposed depth into the new record and selects the other depth for typing. After 900 to
// 910, ascending gives a top of 910 with the base selected; descending gives a base of 900 with
// the top selected. Text that is not a number changes nothing.
void CGeologyDescTextDlg::StartAtAutoNext() {
    const QString text = itemText(IdAutoNextBox).trimmed();
    if (!parseNumber(text))
        return;
    CNumberText& target = m_bAscending ? m_pSet->m_TOP_DEPTH : m_pSet->m_BASE_DEPTH;
    target.SetText(text);
    m_pSet->SetFieldNull(&target, false);
    setItemText(m_bAscending ? IdTop : IdBase, target.GetText());
    FocusAndSelect(m_bAscending ? IdBase : IdTop);
    RememberShown(); // proposed by the program: not typing
}

void CGeologyDescTextDlg::FocusAndSelect(int id) {
    // What is typed replaces a filled field, as on entering it by Tab.
    setFocusTo(id);
    if (auto* e = qobject_cast<QLineEdit*>(item(id)))
        e->selectAll();
}

// Does on request what StartAtAutoNext does by itself, with two differences: the typed fields are
// exchanged first, and a refused one stops it; and RememberShown is not called, so the new depth
// counts as the user's own change.
void CGeologyDescTextDlg::OnAutoNext() {
    if (!updateData(true))
        return;
    const std::optional<double> next = parseNumber(itemText(IdAutoNextBox).trimmed());
    if (!next)
        return;
    CNumberText& target = m_bAscending ? m_pSet->m_TOP_DEPTH : m_pSet->m_BASE_DEPTH;
    target.SetText(itemText(IdAutoNextBox).trimmed());
    m_pSet->SetFieldNull(&target, false);
    setItemText(IdTop, m_pSet->m_TOP_DEPTH.GetText());
    setItemText(IdBase, m_pSet->m_BASE_DEPTH.GetText());
    FocusAndSelect(m_bAscending ? IdBase : IdTop);
}

// Moves the whole interval by the step. With 10, a record from 900 to 910 becomes 910 to 920 when
// ascending and 890 to 900 when descending. An empty depth stays empty, and the step is remembered
// only if it is a number.
void CGeologyDescTextDlg::OnAutoInc() {
    if (!updateData(true))
        return;
    const std::optional<double> step = parseNumber(itemText(IdIncrement).left(50).trimmed());
    if (!step)
        return;
    m_dIncrement = *step;
    const double by = m_bAscending ? *step : -*step;
    for (CNumberText* n : {&m_pSet->m_TOP_DEPTH, &m_pSet->m_BASE_DEPTH})
        if (!n->IsNull())
            *n = CNumberText(n->GetValue(0.0) + by, 2);
    setItemText(IdTop, m_pSet->m_TOP_DEPTH.GetText());
    setItemText(IdBase, m_pSet->m_BASE_DEPTH.GetText());
    setFocusTo(IdHeading);
}

void CGeologyDescTextDlg::ToLongDesc() { FillLongForms(LongFill::Force); }

// Translates the short heading and text into their long forms. Force replaces both; Untyped spares
// what the user typed; Changed also spares a long form whose short text is still the one it was
// made from. An empty long form is filled in every mode. The boxes are read, not the set, because
// typing reaches the set only with an exchange.
void CGeologyDescTextDlg::FillLongForms(LongFill how) {
    const CDBDictionary* d = docx::Dictionary();
    if (!d)
        return;
    const int shortIds[2] = {IdHeading, IdText};
    const int longIds[2] = {IdLongHeading, IdLongText};
    for (int i = 0; i < 2; ++i) {
        const QString source = itemText(shortIds[i]);
        // An empty long form is always filled.
        const bool typed = m_bLongTyped[i] && !itemText(longIds[i]).isEmpty();
        if (how != LongFill::Force &&
            (typed || (how == LongFill::Changed && source == m_longSource[i] && !itemText(longIds[i]).isEmpty())))
            continue;
        // Keeps onCommand from taking the EditChange of this assignment for typing. The source is
        // then noted, so the next Changed pass skips this pair until its short text differs.
        const bool was = std::exchange(m_bFillingLong, true);
        setItemText(longIds[i], d->m_geology.Translate(source, true));
        m_bFillingLong = was;
        m_longSource[i] = source;
        m_bLongTyped[i] = false;
    }
}

// Each long box is read before IdText is set. Setting that box can raise EditChange, on which
// onCommand translates again and may replace long forms that were not typed.
void CGeologyDescTextDlg::ToShortDesc() {
    const CDBDictionary* d = docx::Dictionary();
    if (!d)
        return;
    setItemText(IdHeading, d->m_geology.Translate(itemText(IdLongHeading), false));
    setItemText(IdText, d->m_geology.Translate(itemText(IdLongText), false));
}

void CGeologyDescTextDlg::OnDictionary() {
    DialogArgs args;
    args.parent = this;
    args.db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    OpenRegisteredDialog(dialogs::kGeologyDictionary, args);
    // The pointer form of any_cast gives null instead of throwing when the dialog left no bool.
    // After a saved dictionary the untyped long forms are translated anew.
    if (const bool* saved = std::any_cast<bool>(&args.out); saved && *saved)
        FillLongForms(LongFill::Untyped);
}

void CGeologyDescTextDlg::OnInterval() {
    const QString title = m_bCore ? QStringLiteral("Core Description List") : QStringLiteral("Sample Description List");
    const ds::PickedDescription row = ds::PickDescription(this, m_pSet->GetDatabase(), m_strUwi, m_strKind, title);
    if (row.result == IdOk)
        ds::QueryDescription(*this, *m_pSet, row);
}

void CGeologyDescTextDlg::OnPercentLithology() {
    if (!updateData(true))
        return;
    const int i = findString(IdRockCombo, -1, m_pSet->m_HEADING);
    if (i < 0)
        return;
    // The choice is made by the program, so OnRockChosen is called directly rather than left to a
    // SelChange notification.
    setCurSel(IdRockCombo, i);
    OnRockChosen();
}

// Splits the chosen rock into its type, modifier and colour columns, which OnRecordLoaded joins
// again to find the list entry. These columns have no box of their own, so they are set here after
// the exchange; an empty part is stored as null.
void CGeologyDescTextDlg::OnRockChosen() {
    if (!updateData(true))
        return;
    const int i = curSel(IdRockCombo);
    if (i < 0)
        return;
    m_strPlottedRock = stringAt(IdRockCombo, i);
    CGeologyDescTextSet& s = *m_pSet;
    SplitRockDescription(m_strPlottedRock, s.m_PL_ROCK_TYPE, s.m_PL_ROCK_MODIFIER, s.m_PL_ROCK_COLOR);
    for (QString* f : {&s.m_PL_ROCK_TYPE, &s.m_PL_ROCK_MODIFIER, &s.m_PL_ROCK_COLOR})
        s.SetFieldNull(f, f->isEmpty());
}

void CGeologyDescTextDlg::UpdateRemainingPercent() {
    UpdateRemainingPercent(m_pSet->m_TOP_DEPTH, m_pSet->m_BASE_DEPTH);
}

// Shows what is left of 100 percent for records of the well with exactly these depths: 40 and 35
// stored give 25, and a sum above 100 gives a negative number. The depths are passed in because
// after a save the set no longer shows the saved interval.
void CGeologyDescTextDlg::UpdateRemainingPercent(const CNumberText& top, const CNumberText& base) {
    if (!checkState(IdRemaining)) {
        setItemText(IdRemainingBox, {});
        return;
    }
    int remaining = 100;
    CDynaDatabase* db = m_pSet->GetDatabase();
    if (db && !top.IsNull() && !base.IsNull()) {
        try {
            const std::vector<QStringList> r = db->selectTexts(
                QStringLiteral("SELECT SUM(ROCK_PCT) FROM KV_GEOLOGY_DESC_TEXT WHERE UWI = ? AND TOP_DEPTH = ? "
                               "AND BASE_DEPTH = ?"),
                {m_strUwi, top.GetValue(0.0), base.GetValue(0.0)});
            // With no rows the sum is null and does not parse, so 100 stays. Fractions are cut
            // from the sum: 40.6 leaves 60.
            if (const std::optional<double> sum = parseNumber(r.empty() ? QString() : r.front().value(0)))
                remaining = 100 - int(std::trunc(*sum));
        } catch (const DbError& e) {
            TaskModalMessageBox(this, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        }
    }
    setItemText(IdRemainingBox, QString::number(remaining));
}

// Lists the groups of the log's annotation layers and picks one if none was saved. The rows come
// in track and layer order, so the first match wins in both searches. If the query fails the error
// is shown, and the choice still falls back to what was found so far or to the fixed name.
void CGeologyDescTextDlg::FillAnnotationGroups() {
    CDynaDatabase* db = m_pSet->GetDatabase();
    // Without a saved group the texts go to a group the log shows: that of an
    // annotation layer on a shown track, else of any annotation layer.
    QString shownGroup, anyGroup;
    try {
        if (db)
            for (const QStringList& r : db->selectTexts(
                     QStringLiteral("SELECT L.ANNOTATION_GROUP_ID, L.DISPLAY, T.DISPLAY FROM KV_LOG_LAYER L "
                                    "LEFT JOIN KV_LOG_TRACK T ON T.PRJ_ID = L.PRJ_ID AND "
                                    "T.LOG_CONFIG_ID = L.LOG_CONFIG_ID AND T.ID = L.TRACK_ID "
                                    "WHERE L.PRJ_ID = ? AND (L.OBJ_TYPE = 3 OR L.OBJ_TYPE = 11) "
                                    "ORDER BY T.SEQ_NO, L.SEQ_NO"),
                     {docx::ProjectId(m_pDoc)}))
                if (!r.value(0).isEmpty()) {
                    addString(IdGroupCombo, r.value(0));
                    if (anyGroup.isEmpty())
                        anyGroup = r.value(0);
                    // A layer counts as shown unless it says "N", but its track must say "Y". A
                    // layer without a track has no track value, so it can supply anyGroup but not
                    // shownGroup.
                    if (shownGroup.isEmpty() && r.value(1).compare(QLatin1String("N"), Qt::CaseInsensitive) != 0 &&
                        r.value(2).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
                        shownGroup = r.value(0);
                }
    } catch (const DbError& e) {
        TaskModalMessageBox(this, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
    if (m_strGroup.isEmpty())
        m_strGroup = !shownGroup.isEmpty() ? shownGroup
                     : !anyGroup.isEmpty() ? anyGroup
                                           : QStringLiteral("lithtext1");
    const int i = findStringExact(IdGroupCombo, -1, m_strGroup);
    if (i >= 0)
        setCurSel(IdGroupCombo, i);
}

// Handles the form's own notifications first and leaves the rest to the base class. Order matters:
// focus and edit cases come before the test for Clicked, since the switch below it sees clicks
// only.
bool CGeologyDescTextDlg::onCommand(int id, Notify code) {
    // New proposes the depths as Start New Record does: the top where the
    // shown record ends, the base selected for typing.
    if (id == ID_RECORD_ADD && code == Notify::Clicked) {
        // Only a record New began: a save it refused leaves the typing as typed.
        const int begun = m_nAddsBegun;
        const bool handled = CRecordDialog::onCommand(id, code);
        if (m_bCore && m_nEditState == StateAdding && !isEnded() && m_nAddsBegun != begun)
            StartAtAutoNext();
        return handled;
    }
    // A depth the program put there is selected when the user clicks into it,
    // so that what is typed replaces it.
    if ((id == IdTop || id == IdBase) && code == Notify::SetFocus && m_nEditState == StateAdding && !m_bQueryMode) {
        // Qt clears the modified mark when text is set by code, so an unmodified box holds a
        // proposed depth. Selecting waits for the event loop, because the click that gave the
        // focus would still place the caret and undo it. QPointer guards against the box being
        // gone by then.
        if (QPointer<QLineEdit> line = qobject_cast<QLineEdit*>(item(id)); line && !line->isModified())
            QTimer::singleShot(0, line, [line] {
                if (line && line->hasFocus() && !line->isModified())
                    line->selectAll();
            });
    }
    if (id == IdText && code == Notify::EditChange) {
        // Heading edits do not pass here. Since FillLongForms treats both pairs, the heading's
        // long form catches up at the next edit of the text, or at the latest in ValidateRecord.
        if (isStarted() && !m_bQueryMode)
            FillLongForms(LongFill::Changed);
        return true;
    }
    if ((id == IdLongHeading || id == IdLongText) && code == Notify::EditChange) {
        // Marks the long form as the user's, which protects it from every fill except a forced
        // one, as long as it is not empty.
        if (!m_bFillingLong)
            m_bLongTyped[id == IdLongHeading ? 0 : 1] = true;
        return CRecordDialog::onCommand(id, code);
    }
    // A long form the program filled in is selected when the caret comes to
    // it, so that what the user types replaces it instead of merging with it.
    if ((id == IdLongHeading || id == IdLongText) && code == Notify::SetFocus &&
        !m_bLongTyped[id == IdLongHeading ? 0 : 1]) {
        if (auto* box = qobject_cast<QPlainTextEdit*>(item(id)))
            box->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(item(id)))
            line->selectAll();
    }
    if (id == IdRockCombo && code == Notify::SelChange) {
        OnRockChosen();
        return true;
    }
    if (code != Notify::Clicked)
        return CRecordDialog::onCommand(id, code);
    switch (id) {
    case ID_FILE_SAVE:
        OnSave();
        return true;
    case IdAutoNext:
        OnAutoNext();
        return true;
    case IdAutoInc:
        OnAutoInc();
        return true;
    case IdToLong:
        // A new database has no abbreviations yet: say so rather than do nothing.
        if (const CDBDictionary* d = docx::Dictionary(); d && d->m_geology.GetCount() == 0) {
            TaskModalMessageBox(this,
                                QStringLiteral("The geology dictionary is empty, so there is no long form to give. "
                                               "Add abbreviations and their long forms with \"Dictionary\" first."),
                                QStringLiteral("To Long Desc"), mb::Ok | mb::IconInformation);
            return true;
        }
        ToLongDesc();
        return true;
    case IdToShort:
        ToShortDesc();
        return true;
    case IdDictionary:
        OnDictionary();
        return true;
    case IdInterval:
        OnInterval();
        return true;
    case IdPctLithology:
        OnPercentLithology();
        return true;
    case IdRemaining:
        UpdateRemainingPercent();
        return true;
    case IdTransferPct:
    case IdShortForm:
    case IdAscending:
    case IdAutoTransfer:
        updateData(true);
        return true;
    case IdTransferRange:
    case IdTopOnly:
        // The range and the top alone exclude each other: checking one clears the other, while
        // both may be off. The other box is cleared before the exchange, so the members never
        // receive both as on.
        if (checkState(id))
            setCheck(id == IdTransferRange ? IdTopOnly : IdTransferRange, 0);
        updateData(true);
        return true;
    default:
        return CRecordDialog::onCommand(id, code);
    }
}

void CGeologyDescTextDlg::onCancel() {
    // Without a save in this session there is nothing for the log to reload.
    if (CKelvaneDoc* doc = m_pDoc; m_bSavedAny && doc) {
        // The percent lithology drawn from the descriptions is rebuilt by the reload.
        doc->updateAllViews(nullptr);
        doc->RefreshData(4096);
    }
    CRecordDialog::onCancel();
    // The base class may refuse to close, so a modeless window is destroyed only once the form has
    // really ended.
    if (m_bModeless && isEnded())
        destroyWindow();
}

void CGeologyDescTextDlg::onDestroy() {
    SaveNamedPosition(this, QStringLiteral("GTextX"), QStringLiteral("GTextY"));
    // The options are read from their own boxes: the form's whole exchange
    // would judge the record's fields, which the user chose to leave.
    ds::TransferOptions o;
    o.autoTransfer = checkState(IdAutoTransfer) == 1;
    o.percent = checkState(IdTransferPct) == 1;
    o.interval = checkState(IdTransferRange) == 1;
    o.topOnly = checkState(IdTopOnly) == 1;
    o.shortForm = checkState(IdShortForm) == 1;
    o.group = itemText(IdGroupCombo);
    ds::WriteFormOptions(o, m_bCore);
    CRecordDialog::onDestroy();
    // Called last, since nothing here touches the form after its owner has been told that it is
    // gone.
    if (onGone)
        onGone();
}

bool CGeologyDescTextDlg::onHelpInfo() {
    kv::showHelp(m_bCore ? QStringLiteral("::/Chapter Four-Report Menu.htm#u>Velmora Help")
                         : QStringLiteral("::/Chapter Four-Report Menu.htm#a>Velmora Help"));
    return true;
}
