/*
 * Runs the dialog that edits the fill types of one group, one database row at a time. The row
 * lives in m_pSet; doDataExchange carries values between it and the controls, and the sample
 * picture is redrawn from the controls and the two current colours. Change flags set in onCommand
 * tell OnSave whether a stored name was edited, in which case the new short name is also carried
 * to the rows that use the fill. The maker registered at the end must set the group, type and
 * names before the dialog runs, because onInitDialog builds its filter from them, and it hands the
 * list of renames back to the opener.
 */
#include "layers/fills/fill_type_builder_dlg.h"
#include "common/well_write_guard.h"
#include "platform/help.h"

#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "forms/query_filter.h"
#include "layers/fills/fill_groups.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/percent_builder.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "schema/generic_sets.h"

#include <QLabel>
#include <QPixmap>

#include <any>

using kv::Ctl;
namespace cs = kv::cs;
namespace docx = kv::logview::docx;

namespace {
const QString kSystemMessage = QStringLiteral("System Message");

kv::DialogTemplate builderTemplate() {
    using D = CFillTypeBuilderDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, QStringLiteral("Description"), 7, 24, 80, 8});
    c.push_back({D::IdDescription, Ctl::ComboBox, QString(), 7, 34, 140, 120});
    c.push_back({-1, Ctl::Static, QStringLiteral("Short Name"), 152, 24, 50, 8});
    c.push_back({D::IdShortName, Ctl::Edit, QString(), 152, 34, 48, 12});
    c.push_back({D::IdBackColor, Ctl::PushButton, QStringLiteral("Back Color"), 7, 54, 60, 14});
    c.push_back({D::IdForeColor, Ctl::PushButton, QStringLiteral("Fore Color"), 72, 54, 60, 14});
    c.push_back({D::IdSample, Ctl::Picture, QString(), 7, 74, 142, 29, cs::Border});
    c.push_back({D::IdGradient, Ctl::CheckBox, QStringLiteral("Gradient"), 155, 80, 45, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Pattern:"), 7, 110, 30, 8});
    c.push_back({D::IdPattern, Ctl::ComboBox, QString(), 40, 108, 160, 100, cs::DropList});
    const unsigned h = cs::Hidden;
    // The facies controls start hidden; onInitDialog shows them once the type of the group is
    // known.
    c.push_back({D::IdSamplingLabel, Ctl::Static, QStringLiteral("Sampling Interval"), 7, 128, 70, 8, h});
    c.push_back({D::IdSampling, Ctl::ComboBox, QString(), 7, 138, 70, 60, cs::DropList | h});
    c.push_back({D::IdSampleLabel, Ctl::Static, QStringLiteral("Sample Size"), 85, 128, 50, 8, h});
    c.push_back({D::IdSample2, Ctl::Edit, QString(), 85, 138, 40, 12, h});
    c.push_back({D::IdSampleMinLabel, Ctl::Static, QStringLiteral("Sample Min"), 7, 156, 50, 8, h});
    c.push_back({D::IdSampleMin, Ctl::Edit, QString(), 7, 166, 40, 12, h});
    c.push_back({D::IdSampleMaxLabel, Ctl::Static, QStringLiteral("Sample Max"), 55, 156, 50, 8, h});
    c.push_back({D::IdSampleMax, Ctl::Edit, QString(), 55, 166, 40, 12, h});
    c.push_back({D::IdLostCoreLabel, Ctl::Static, QStringLiteral("Lost Core Max"), 103, 156, 50, 8, h});
    c.push_back({D::IdLostCore, Ctl::Edit, QString(), 103, 166, 40, 12, h});
    c.push_back({D::IdCodeLabel, Ctl::Static, QStringLiteral("Sample Code"), 151, 156, 50, 8, h});
    c.push_back({D::IdCode, Ctl::Edit, QString(), 151, 166, 48, 12, h});
    c.push_back({D::IdSizeNote, Ctl::Static, QStringLiteral("* All Sizes are CM"), 7, 186, 120, 8, h});
    // These hidden boxes hold the colour channels as text. OnChooseColor writes them and the
    // ordinary number exchange moves them into the row, so they are needed although the user never
    // sees them.
    for (int id : {int(D::IdBgRed), int(D::IdBgGreen), int(D::IdBgBlue), int(D::IdFgRed), int(D::IdFgGreen),
                   int(D::IdFgBlue)})
        c.push_back({id, Ctl::Edit, QString(), 0, 0, 10, 10, h});
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 0, 0, 10, 10, h});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 0, 0, 10, 10, h});
    return {D::IDD, QStringLiteral("Fill Type Builder"), 207, 237, std::move(c)};
}

kv::ColorRef ColourOf(const CNumberText& r, const CNumberText& g, const CNumberText& b) {
    return kv::fills::ChannelColour(r.GetValue(0), g.GetValue(0), b.GetValue(0));
}
} // namespace

CFillTypeBuilderDlg::CFillTypeBuilderDlg(QWidget* parent)
    : CRecordDialog(builderTemplate(), parent), m_pSet(std::make_unique<CFillTypesSet>()) {
    m_arrMandatoryIDs = {IdShortName, IdFgRed, IdDescription};
    m_arrQueryIDs = {IdDescription};
}

CFillTypeBuilderDlg::~CFillTypeBuilderDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
}

CExtRecordset* CFillTypeBuilderDlg::OnGetRecordset() {
    return m_pSet.get();
}
// Editing and navigation share one recordset, so a move replaces the very fields the controls are
// exchanged with. The dialog keeps ownership of it.
CExtRecordset* CFillTypeBuilderDlg::OnGetNavRecordset() {
    return m_pSet.get();
}

void CFillTypeBuilderDlg::BuildFilter() {
    // Every value quoted: groups, names and IDs come from stored rows and typing.
    m_pSet->m_filter = kv::fills::FillTypeFilter(m_strGroupId, m_pSet->m_LONG_NAME, m_pSet->m_FILL_ID);
}

void CFillTypeBuilderDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("LONG_NAME");
}

// No control shows the group, so a new row has to get it here. A short name proposed by the opener
// is filled in as well.
bool CFillTypeBuilderDlg::PrepareNewRecord() {
    m_pSet->m_GROUP_ID = m_strGroupId;
    m_pSet->SetFieldNull(&m_pSet->m_GROUP_ID, false);
    if (!m_strNewFillId.isEmpty())
        m_pSet->m_FILL_ID = m_strNewFillId;
    return true;
}

// This is how a save reports success: OnSave clears m_bRowSaved, calls OnRecordSave and then reads
// the flag again.
bool CFillTypeBuilderDlg::OnRecordSaved() {
    // The fill-ID update names the row just saved, before any move.
    m_strSavedFillId = m_pSet->m_FILL_ID;
    m_bRowSaved = true;
    FillDescriptionList();
    return true;
}

// The answer is final once onInitDialog has looked up a type the opener left out; before that an
// empty type counts as not facies.
bool CFillTypeBuilderDlg::IsFacies() const {
    return m_strType.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0;
}

void CFillTypeBuilderDlg::TakeColoursFromRow() {
    const CFillTypesSet& s = *m_pSet;
    m_crBack = ColourOf(s.m_BG_COLOR_RED, s.m_BG_COLOR_GREEN, s.m_BG_COLOR_BLUE);
    m_crFore = ColourOf(s.m_FG_COLOR_RED, s.m_FG_COLOR_GREEN, s.m_FG_COLOR_BLUE);
}

bool CFillTypeBuilderDlg::onInitDialog() {
    m_pSet->setConnection(m_pDatabase);
    // An opener that names no type edits the group as it is stored: its
    // rows keep their TYPE, and a facies group shows its facies fields.
    if (m_strType.isEmpty() && m_pDatabase && !m_strGroupId.isEmpty()) {
        try {
            const auto types = m_pDatabase->selectTexts(
                QStringLiteral("SELECT TYPE FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = ? AND TYPE IS NOT NULL AND "
                               "TYPE <> '' ORDER BY TYPE"),
                {m_strGroupId});
            // With several types stored in the group, the first in sort order counts for the whole
            // dialog.
            if (!types.empty())
                m_strType = types.front().value(0);
        } catch (const kv::DbError&) {
            // Opened as a group of no type, as before.
        }
    }
    // A facies fill is its bed's own: stored without the free-standing
    // ending, and a rename reaches it so.
    if (IsFacies())
        m_bBedRestricted = true;
    // The items keep the order of PatternItems, because PatternIndex and PatternName translate
    // between hatch names and list positions. They must be there before the first exchange selects
    // one.
    for (const QString& item : CPercentBuilderDlg::PatternItems())
        addString(IdPattern, item);
    for (const char* s : {"NA", "Dense", "Light"})
        addString(IdSampling, QString::fromLatin1(s));
    setWindowTitle(QStringLiteral("Fills for '") + m_strGroupId + QLatin1Char('\''));
    if (IsFacies()) {
        for (int id : {IdSamplingLabel, IdSampling, IdSampleLabel, IdSample2, IdSampleMinLabel, IdSampleMin,
                       IdSampleMaxLabel, IdSampleMax, IdLostCoreLabel, IdLostCore, IdCodeLabel, IdCode, IdSizeNote})
            showItem(id);
        // Just the note changes with the unit; the sizes themselves are not converted here.
        if (!docx::IsMetric(m_pDoc))
            setItemText(IdSizeNote, QStringLiteral("*All Sizes are in Inches"));
    }
    // Filter and sort order go in before the base class starts up, and the end-of-set test below
    // relies on the set it leaves behind.
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    if (!m_pSet->IsEOF()) {
        TakeColoursFromRow();
        m_bGradient = m_pSet->m_GRADIENT == QLatin1String("y");
    }
    updateData(false);
    // Comes after the exchange so that the change flags start out cleared, and a first save
    // without edits triggers no rename.
    ShowStoredPattern();
    FillDescriptionList();
    setFocusTo(IdDescription);
    // False because the focus has just been placed by hand, as in MFC.
    return false;
}

// One function serves both directions: loading copies the row to the controls, otherwise the
// controls go to the row. The mandatory checks are off in query mode, where the fields hold search
// values and may stay empty.
void CFillTypeBuilderDlg::doDataExchange(kv::DataExchange& dx) {
    CFillTypesSet& s = *m_pSet;
    const bool check = !m_bQueryMode;
    if (dx.loading())
        TakeColoursFromRow();
    DDX_FieldCBText(&dx, IdDescription, s.m_LONG_NAME, &s);
    DDV_MandatoryField(&dx, s.m_LONG_NAME, &s, check);
    DDX_FieldTextField(&dx, IdShortName, s.m_FILL_ID, &s);
    DDV_MandatoryField(&dx, s.m_FILL_ID, &s, check);
    DDX_FieldNumberText(&dx, IdBgRed, s.m_BG_COLOR_RED, &s);
    DDX_FieldNumberText(&dx, IdBgGreen, s.m_BG_COLOR_GREEN, &s);
    DDX_FieldNumberText(&dx, IdBgBlue, s.m_BG_COLOR_BLUE, &s);
    DDX_FieldNumberText(&dx, IdFgRed, s.m_FG_COLOR_RED, &s);
    DDX_FieldNumberText(&dx, IdFgGreen, s.m_FG_COLOR_GREEN, &s);
    DDX_FieldNumberText(&dx, IdFgBlue, s.m_FG_COLOR_BLUE, &s);
    if (dx.loading()) {
        setCheck(IdGradient, s.m_GRADIENT == QLatin1String("y") ? 1 : 0);
        if (m_strPattern.isEmpty())
            setCurSel(IdPattern, CPercentBuilderDlg::PatternIndex(s.m_PATTERN));
    } else if (!m_bQueryMode) {
        const QString gradient = checkState(IdGradient) == 1 ? QStringLiteral("y") : QStringLiteral("n");
        // Written when it differs, so an equal value leaves the field alone. A row whose GRADIENT
        // is still empty gets "n" when the box is clear.
        if (gradient != s.m_GRADIENT) {
            s.m_GRADIENT = gradient;
            s.SetFieldNull(&s.m_GRADIENT, false);
        }
        m_bGradient = gradient == QLatin1String("y");
        // The empty item empties PATTERN; a chosen one stores its hatch name.
        if (m_strPattern.isEmpty() || m_bPatternChanged)
            StorePatternChoice();
    }
    // For other groups these controls stay hidden and unfilled, so exchanging them could overwrite
    // stored values with blanks.
    if (IsFacies()) {
        DDX_FieldCBText(&dx, IdSampling, s.m_TEXT1, &s);
        DDX_FieldNumberText(&dx, IdSample2, s.m_SAMPLE, &s);
        DDX_FieldNumberText(&dx, IdSampleMin, s.m_SAMPLE_MIN, &s);
        DDX_FieldNumberText(&dx, IdSampleMax, s.m_SAMPLE_MAX, &s);
        DDX_FieldNumberText(&dx, IdLostCore, s.m_LC_MAX, &s);
        DDX_FieldTextField(&dx, IdCode, s.m_FACIES_CODE, &s);
    }
    // Remembers the short name as loaded. The saving direction overwrites s.m_FILL_ID with the
    // typed one, and OnSave needs the old ID to find the rows to rename.
    if (dx.loading())
        m_strFillId = s.m_FILL_ID;
    // A pattern rules out a gradient, so the box can be used while the list has no selection (-1)
    // or stands on its empty item (0).
    enableItem(IdGradient, curSel(IdPattern) <= 0);
    RepaintSample();
}

// Returns whether the row changed. The empty choice is stored as null, not as an empty text.
bool CFillTypeBuilderDlg::StorePatternChoice() {
    const QString name = CPercentBuilderDlg::PatternName(curSel(IdPattern));
    if (name == m_pSet->m_PATTERN)
        return false;
    m_pSet->m_PATTERN = name;
    m_pSet->SetFieldNull(&m_pSet->m_PATTERN, name.isEmpty());
    return true;
}

// Puts the window back to what the row holds and drops the change flags. Calling it while a typed
// name is still unsaved would make OnSave skip the rename, so it belongs after a move, a look-up
// or a discard.
void CFillTypeBuilderDlg::ShowStoredPattern() {
    setCurSel(IdPattern, CPercentBuilderDlg::PatternIndex(m_pSet->m_PATTERN));
    m_strPattern.clear();
    m_bLongNameChanged = m_bFillIdChanged = m_bPatternChanged = false;
    enableItem(IdGradient, curSel(IdPattern) <= 0);
    RepaintSample();
}

void CFillTypeBuilderDlg::FillDescriptionList() {
    const QString current = itemText(IdDescription);
    resetContent(IdDescription);
    // The document's own database goes first; the one given by the opener is used when there is no
    // document or it has none.
    CDynaDatabase* db = m_pDoc && docx::Database(m_pDoc) ? docx::Database(m_pDoc) : m_pDatabase;
    if (!db)
        return;
    try {
        for (const QStringList& r :
             db->selectTexts(QStringLiteral("SELECT LONG_NAME FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = ?"), {m_strGroupId}))
            if (!r.value(0).isEmpty())
                addString(IdDescription, r.value(0));
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QStringLiteral("DB ERROR"), kv::mb::Ok | kv::mb::IconError);
    }
    // The reset above emptied the box. A name that is in the list is selected again; otherwise, as
    // with a name not saved yet, the text read at the start is put back.
    const int at = findStringExact(IdDescription, -1, m_pSet->m_LONG_NAME);
    if (at >= 0)
        setCurSel(IdDescription, at);
    else
        setItemText(IdDescription, current);
}

// Draws what the controls show, so unsaved choices are visible too. A pattern wins over the
// gradient, and the gradient over the plain back colour. The image is made at 96 dpi, where
// PatternTileSize gives 8 and the hatch appears unscaled.
QImage CFillTypeBuilderDlg::SamplePicture() const {
    QImage img = kv::makeImage(142, 29, 96);
    kv::DC dc(&img);
    const kv::Rect r(0, 0, 142, 29);
    const QString pattern = CPercentBuilderDlg::PatternName(curSel(IdPattern));
    if (!pattern.isEmpty())
        kv::fills::PaintHatch(dc, r, pattern, m_crFore, m_crBack);
    else if (checkState(IdGradient) == 1)
        kv::fills::PaintGradient(dc, r, m_crBack);
    else
        dc.fillSolidRect(r, m_crBack);
    return img;
}

void CFillTypeBuilderDlg::RepaintSample() {
    if (auto* label = qobject_cast<QLabel*>(item(IdSample)))
        label->setPixmap(QPixmap::fromImage(SamplePicture()));
}

void CFillTypeBuilderDlg::OnChooseColor(bool back) {
    kv::ColorRef& colour = back ? m_crBack : m_crFore;
    // The chooser works on a copy, so leaving it without a choice keeps the current colour.
    kv::ColorRef chosen = colour;
    if (!kv::ui().chooseColor(chosen, back ? QStringLiteral("Back Color") : QStringLiteral("Fore Color")))
        return;
    colour = chosen;
    setItemText(back ? IdBgRed : IdFgRed, QString::number(kv::GetRValue(chosen)));
    setItemText(back ? IdBgGreen : IdFgGreen, QString::number(kv::GetGValue(chosen)));
    setItemText(back ? IdBgBlue : IdFgBlue, QString::number(kv::GetBValue(chosen)));
    // Moves the channel texts just written into the row; the picked RGB(255, 128, 0) arrives there
    // as 255, 128 and 0. The repaint below follows whether or not the exchange succeeds.
    updateData(true);
    RepaintSample();
}

// Goes from checks to questions to writing: the exchange, the comma tests and the filling of gaps
// come first, then the question about other wells, then the row, and last the rows that carry the
// old ID. A return before OnRecordSave writes nothing to the database, though the recordset fields
// already hold the typed values.
bool CFillTypeBuilderDlg::OnSave() {
    // Copied at once, because a loading exchange during the save would replace m_strFillId with
    // the new name.
    const QString oldFillId = m_strFillId;
    if (!updateData(true))
        return false;
    auto refuse = [](const QString& text) {
        kv::ui().messageBox(text, kSystemMessage, kv::mb::Ok | kv::mb::IconInformation | kv::mb::TaskModal);
        return false;
    };
    if (m_pSet->m_LONG_NAME.contains(QLatin1Char(',')))
        return refuse(QStringLiteral("Fill ID cannot contain commas (,)"));
    if (m_pSet->m_FILL_ID.contains(QLatin1Char(',')))
        return refuse(QStringLiteral("Short Form Name cannot contain commas (,)"));
    CFillTypesSet& s = *m_pSet;
    // An empty channel is stored as 0 and not as null, so a fill saved without picking a colour is
    // black.
    for (CNumberText* c : {&s.m_BG_COLOR_RED, &s.m_BG_COLOR_GREEN, &s.m_BG_COLOR_BLUE, &s.m_FG_COLOR_RED,
                           &s.m_FG_COLOR_GREEN, &s.m_FG_COLOR_BLUE})
        if (c->GetText().isEmpty()) {
            c->SetText(QStringLiteral("0"));
            s.SetFieldNull(c, false);
        }
    // The row takes the type of the dialog, compared exactly, and an empty type is stored as null.
    if (s.m_TYPE != m_strType) {
        s.m_TYPE = m_strType;
        s.SetFieldNull(&s.m_TYPE, m_strType.isEmpty());
    }
    m_bRowSaved = false;
    // Copied before the save, because OnRecordSaved refills the description list and rewrites its
    // text while the save is running.
    const bool longNameChanged = m_bLongNameChanged, fillIdChanged = m_bFillIdChanged;
    // A new short name goes into the beds of every well: asked before the
    // fill's own row changes, so that a refusal leaves both as they were.
    if (fillIdChanged && !oldFillId.isEmpty() && oldFillId != m_pSet->m_FILL_ID &&
        !MayWriteWell(m_pDoc && docx::Database(m_pDoc) ? docx::Database(m_pDoc) : m_pDatabase,
                      WellWriteQuestion{.why = QStringLiteral("The fill %1 is not renamed").arg(oldFillId),
                                        .everyWell = true}))
        return false;
    OnRecordSave();
    // A changed long name alone also gets here, with both IDs equal. Just a real change of ID is
    // noted in m_renamed, and since that line follows the update, a database error leaves the pair
    // out.
    if (m_bRowSaved && (longNameChanged || fillIdChanged)) {
        CDynaDatabase* db = m_pDoc && docx::Database(m_pDoc) ? docx::Database(m_pDoc) : m_pDatabase;
        try {
            if (db && !oldFillId.isEmpty())
                kv::fills::RenameStoredFillId(*db, m_strGroupId, oldFillId, m_strSavedFillId, m_bBedRestricted);
            if (!oldFillId.isEmpty() && oldFillId != m_strSavedFillId)
                m_renamed.emplace_back(oldFillId, m_strSavedFillId);
        } catch (const kv::DbError& e) {
            kv::ui().messageBox(e.text(), QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError);
        }
    }
    if (m_bRowSaved) {
        m_bLongNameChanged = m_bFillIdChanged = false;
        // The saved name is the starting point of the next rename: SAND to SND and then SND to SD
        // leaves two pairs, which the opener can follow in order.
        m_strFillId = m_pSet->m_FILL_ID;
    }
    if (m_pDoc)
        docx::RedrawAllViews(m_pDoc);
    return m_bRowSaved;
}

void CFillTypeBuilderDlg::OnDelete() {
    updateData(true);
    const int answer = kv::ui().messageBox(
        QStringLiteral("WARNING: This could affect other logs that may use this fill! \n") +
            QStringLiteral("We recomend you ensure this fill is not used in other well before you delete this record\n\n") +
            QStringLiteral("Note:\tTo restore a deleted fill, you must remake one with the same long name and short name. ") +
            QStringLiteral("You may wish to record these for the record you are about to delete.\n\n") +
            QStringLiteral("Are you sure you want to continue to DELETE this record?"),
        QStringLiteral("Database Data Warning"), kv::mb::YesNoCancel | kv::mb::IconError | kv::mb::TaskModal);
    // No and Cancel both keep the record.
    if (answer != kv::IdYes)
        return;
    OnRecordDelete();
    // The deleted row is gone from the set, so the pattern, the flags and the list are brought in
    // line with the row now on view.
    ShowStoredPattern();
    FillDescriptionList();
    setFocusTo(IdDescription);
}

void CFillTypeBuilderDlg::OnNew() {
    OnRecordAdd();
    // Cleared after the add, because PrepareNewRecord reads it. The proposed name thus serves one
    // new record and later ones start without it.
    m_strNewFillId.clear();
    CFillTypesSet& s = *m_pSet;
    for (CNumberText* c : {&s.m_BG_COLOR_RED, &s.m_BG_COLOR_GREEN, &s.m_BG_COLOR_BLUE, &s.m_FG_COLOR_RED,
                           &s.m_FG_COLOR_GREEN, &s.m_FG_COLOR_BLUE})
        c->SetText(QStringLiteral("0"));
    updateData(false);
    // Has to follow updateData, whose loading direction selects a pattern from the row.
    setCurSel(IdPattern, -1);
    RepaintSample();
}

// Picking a name from the list is a look-up and not a rename. With "Sand" on view and "Shale"
// picked, the box first goes back to "Sand", so that unsaved edits are saved under the right name,
// and then "Shale" is searched for.
void CFillTypeBuilderDlg::OnDescriptionChosen() {
    if (m_bQueryMode)
        return;
    const int sel = curSel(IdDescription);
    const QString chosen = sel >= 0 ? stringAt(IdDescription, sel) : QString();
    // The record's own fields are judged, and saved, with the description
    // they held before the pick: as typed, else as shown with the row.
    if (const QString before = m_bLongNameChanged ? m_strTypedDescription : m_pSet->m_LONG_NAME;
        itemText(IdDescription) != before)
        setItemText(IdDescription, before);
    // Kept because a save can refill the box; Cancel or a refused save puts this text back.
    const QString shown = itemText(IdDescription);
    if (IsRecordModified()) {
        const int answer = kv::ui().messageBox(QStringLiteral("Record has changed. Do you want to save first?"),
                                               kSystemMessage, kv::mb::YesNoCancel);
        // Yes saves what the window shows; a refused save has said why and
        // keeps the record on view, as Cancel does.
        if (answer == kv::IdCancel || (answer == kv::IdYes && !OnSave())) {
            setItemText(IdDescription, shown);
            return;
        }
        if (answer == kv::IdYes && (chosen.isEmpty() || chosen == m_pSet->m_LONG_NAME)) {
            // The entry chosen is the record just saved: it stays on view.
            FillDescriptionList();
            return;
        }
        if (answer == kv::IdNo) {
            // The typing is let go here, so that the look-up for the pick
            // asks nothing more about it.
            kv::FormLoad load(this);
            DropPending();
            updateData(false);
            ShowStoredPattern();
        }
    }
    if (chosen.isEmpty() || m_nMode == 2)
        return;
    if (!ToggleQueryMode(false))
        return;
    // The description is the query field of this dialog, so the name is entered between the two
    // toggles: the first opens the query and the second runs it.
    setItemText(IdDescription, chosen);
    ToggleQueryMode(true);
    ShowStoredPattern();
    FillDescriptionList();
}

bool CFillTypeBuilderDlg::onCommand(int id, kv::Notify code) {
    using kv::Notify;
    // Typing in query mode is a search text and must not count as a rename.
    if (id == IdDescription && code == Notify::EditChange && !m_bQueryMode) {
        m_strPattern.clear();
        m_bLongNameChanged = true;
        // Saved apart from the box, since a later pick from the list replaces its text before
        // OnDescriptionChosen can read it.
        m_strTypedDescription = itemText(IdDescription);
        RepaintSample();
        return true;
    }
    if (id == IdDescription && code == Notify::SelChange) {
        OnDescriptionChosen();
        return true;
    }
    if (id == IdShortName && code == Notify::EditChange) {
        // Marks a possible rename; OnSave still compares the IDs, so typing the old name again
        // asks nothing.
        m_bFillIdChanged = true;
        return true;
    }
    if (id == IdPattern && code == Notify::SelChange) {
        // Set before the exchange, which looks at this flag when it decides whether to store the
        // pattern.
        m_bPatternChanged = true;
        updateData(true);
        return true;
    }
    if (id == IdSampling && code == Notify::SelChange) {
        updateData(true);
        return true;
    }
    if (code != Notify::Clicked)
        return CRecordDialog::onCommand(id, code);
    switch (id) {
    case IdBackColor:
    case IdForeColor:
        OnChooseColor(id == IdBackColor);
        return true;
    case IdGradient:
        m_bGradient = checkState(IdGradient) == 1;
        // The click changes the sample at once; the row receives the value at the next saving
        // exchange.
        m_bPatternChanged = true;
        RepaintSample();
        return true;
    case ID_FILE_SAVE:
        OnSave();
        return true;
    case ID_RECORD_DELETE:
        OnDelete();
        return true;
    case ID_RECORD_ADD:
        OnNew();
        return true;
    case ID_RECORD_QUERY:
        CRecordDialog::onCommand(id, code);
        ShowStoredPattern();
        return true;
    case ID_RECORD_FIRST:
    case ID_RECORD_PREV:
    case ID_RECORD_NEXT:
    case ID_RECORD_LAST:
    case ID_RECORD_REFRESH: {
        // Must run before the base class moves, while the set still stands on the row the pattern
        // was chosen for.
        if (m_bPatternChanged && curSel(IdPattern) > 0)
            StorePatternChoice();
        CRecordDialog::onCommand(id, code);
        m_strPattern.clear();
        // Past the last record there is no row to take colours from, so the sample turns black.
        if (id == ID_RECORD_NEXT && m_pSet->IsEOF())
            m_crBack = m_crFore = kv::kBlack;
        ShowStoredPattern();
        return true;
    }
    default:
        return CRecordDialog::onCommand(id, code);
    }
}

bool CFillTypeBuilderDlg::onHelpInfo() {
    kv::showHelp(IsFacies() ? QStringLiteral("::/Chapter Eight-Lithology Layers.htm#ffff>Velmora Help")
                            : QStringLiteral("::/Chapter Eight-Lithology Layers.htm#ao>Velmora Help"));
    return true;
}

namespace kv::fills {

void InstallFillTypeBuilder() {
    RegisterDialogMaker(dialogs::kFillTypeBuilder, [](DialogArgs& a) {
        CFillTypeBuilderDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        // The cast is unchecked, so context has to hold a CKelvaneDoc pointer.
        dlg.m_pDoc = static_cast<CKelvaneDoc*>(a.context);
        dlg.m_strGroupId = a.key;
        dlg.m_pSet->m_GROUP_ID = a.key;
        // The opener passes either the type alone or the full arguments. The pointer form of
        // any_cast yields null for another type instead of throwing, so with neither the type
        // stays empty and onInitDialog looks it up from the group.
        if (const auto* type = std::any_cast<QString>(&a.in)) {
            dlg.m_strType = *type;
        } else if (const auto* b = std::any_cast<FillTypeBuilderArgs>(&a.in)) {
            dlg.m_strType = b->type;
            dlg.m_pSet->m_LONG_NAME = b->longName;
            dlg.m_pSet->m_FILL_ID = b->fillId;
            dlg.m_strNewFillId = b->newFillId;
            dlg.m_bBedRestricted = b->bedRestricted;
        }
        // Everything above has to be set by now, since onInitDialog runs inside this call.
        dlg.doModal();
        // The fills renamed, old id to new, in order: the caller's choice follows its fill.
        a.out = dlg.m_renamed;
        // Rows may have changed whatever way the builder was left.
        return int(IdOk);
    });
}

} // namespace kv::fills
