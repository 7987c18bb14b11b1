/*
 * Edits the rock percentages of one depth interval as text lines that each carry a pending action,
 * and writes to the percent buffer only on save. Loading turns stored rows into lines marked none,
 * and the add, update and delete handlers then change just these lines and the totals. Saving
 * checks the lines, compares the database with the sample as it was read, commits the deletes,
 * updates and adds in one transaction and loads the sample again. A second, smaller dialog
 * reorders a list of rock types that belongs to its caller.
 */
#include "layers/fills/pct_lith_builder.h"

#include "app/kelvane_doc.h"
#include "app/system_options_sheet.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/grain_size.h"
#include "common/message_box.h"
#include "common/named_position.h"
#include "data/percent_buffer.h"
#include "forms/symbol_choice.h"
#include "layers/fills/undo_batch.h"
#include "logview/dictionary_choices.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/list_tab_stops.h"

#include <QListWidget>

#include <cmath>
#include <memory>

using namespace kv;

// Heading Sand, symbol ss, 40 percent and action none give "Sand [<ss>]", a tab, "040", a tab and
// "none". This text is the builder's working record as well as what the list shows, so Parse must
// be changed together with it.
QString PctLithLine::text() const {
    return QString::asprintf("%s [<%s>]\t%03d\t%s", heading.toUtf8().constData(), symbol.toUtf8().constData(),
                             percent, action.toUtf8().constData());
}

// Missing parts do not fail: without tabs the percentage is 0 and the action empty, and without
// "[<" the whole first column is the heading. The heading ends at the first "[<", so it must hold
// neither that mark nor a tab.
PctLithLine PctLithLine::Parse(const QString& line) {
    PctLithLine l;
    const int tab = line.indexOf(QLatin1Char('\t'));
    const QString first = tab < 0 ? line : line.left(tab);
    const QString rest = tab < 0 ? QString() : line.mid(tab + 1);
    const int tab2 = rest.indexOf(QLatin1Char('\t'));
    l.percent = (tab2 < 0 ? rest : rest.left(tab2)).trimmed().toInt();
    l.action = tab2 < 0 ? QString() : rest.mid(tab2 + 1).trimmed();
    const int open = first.indexOf(QLatin1String("[<"));
    const int close = first.indexOf(QLatin1String(">]"));
    l.heading = (open < 0 ? first : first.left(open)).trimmed();
    // In "Sand [<ss>]" the marks stand at 5 and 9, so 9 - 5 - 2 = 2 characters are taken from
    // position 7. Without a closing mark the length is -1, which takes the rest of the column.
    if (open >= 0)
        l.symbol = first.mid(open + 2, close < 0 ? -1 : close - open - 2).trimmed();
    return l;
}

namespace {
kv::DialogTemplate builderTemplate() {
    using D = CPctLithBuilderDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    return {D::IDD,
            QStringLiteral("% Lithology Builder"),
            234,
            196,
            {
                {-1, Ctl::Static, QStringLiteral("Interval:"), 7, 9, 30, 8},
                {D::IdTop, Ctl::Edit, QString(), 40, 7, 45, 12},
                {-1, Ctl::Static, QStringLiteral("to"), 89, 9, 10, 8},
                {D::IdBase, Ctl::Edit, QString(), 101, 7, 45, 12},
                {D::IdInterval, Ctl::Static, QStringLiteral("1000.00 to 1100.00"), 150, 9, 77, 8, cs::AlignCenter},
                {-1, Ctl::Static, QStringLiteral("Rock Type"), 7, 27, 40, 8},
                {D::IdRockType, Ctl::ComboBox, QString(), 50, 25, 177, 150, cs::DropList | cs::Sort},
                {D::IdNoSample, Ctl::CheckBox, QStringLiteral("No Sample"), 7, 44, 55, 10},
                {-1, Ctl::Static, QStringLiteral("%"), 66, 45, 10, 8},
                {D::IdPercent, Ctl::ComboBox, QString(), 78, 43, 40, 120},
                {D::IdAdd, Ctl::PushButton, QStringLiteral("Add"), 124, 42, 32, 14},
                {D::IdUpdate, Ctl::PushButton, QStringLiteral("Update"), 159, 42, 34, 14},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 196, 42, 31, 14},
                {-1, Ctl::Static, QStringLiteral("Rock Type [Symbol]"), 7, 62, 80, 8},
                {-1, Ctl::Static, QStringLiteral("%"), 97, 62, 15, 8},
                {-1, Ctl::Static, QStringLiteral("Action"), 117, 62, 40, 8},
                {D::IdList, Ctl::ListBox, QString(), 7, 72, 220, 76},
                {-1, Ctl::Static, QStringLiteral("Total:"), 7, 156, 25, 8},
                {D::IdTotal, Ctl::Edit, QString(), 35, 154, 30, 12, cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Remaining:"), 72, 156, 40, 8},
                {D::IdRemaining, Ctl::Edit, QString(), 114, 154, 30, 12, cs::ReadOnly},
                {D::IdConfirmDelete, Ctl::CheckBox, QStringLiteral("Confirm Delete"), 152, 156, 75, 10,
                 cs::Hidden | cs::Disabled},
                {D::IdSetWindowPosition, Ctl::CheckBox, QStringLiteral("Set Window Position"), 152, 144, 75, 10,
                 cs::Hidden},
                {D::IdAutoInc, Ctl::PushButton, QStringLiteral("Auto Inc"), 7, 174, 38, 14},
                {D::IdStep, Ctl::Edit, QString(), 48, 175, 30, 12},
                {D::IdSave, Ctl::PushButton, QStringLiteral("&Save"), 92, 174, 42, 14, cs::Default},
                {D::IdDel, Ctl::PushButton, QStringLiteral("Del"), 138, 174, 42, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 185, 174, 42, 14},
            }};
}

const QString kPositionX = QStringLiteral("PctLithX");
const QString kPositionY = QStringLiteral("PctLithY");
} // namespace

CPctLithBuilderDlg::CPctLithBuilderDlg(QWidget* parent) : Dialog(builderTemplate(), parent) {}

CPctLithBuilderDlg::~CPctLithBuilderDlg() {
    // The flag is set once onInitDialog has restored the position, so a builder whose window was
    // never opened does not overwrite the remembered place.
    if (m_bPlaced)
        SaveNamedPosition(this, kPositionX, kPositionY);
    ForgetTool();
    // The rock list points into the choices, which go before the controls.
    if (m_choices)
        if (auto* rocks = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType)))
            rocks->m_pChoiceBuffer = nullptr;
}

// Frees the document's modeless slot only while it still holds this builder under its own kind;
// otherwise closing this window would drop another tool's entry. That test also makes a second
// call harmless, as onDestroy and the destructor both call it.
void CPctLithBuilderDlg::ForgetTool() {
    if (m_pDoc && m_pDoc->m_modelessKind == kToolKind && m_pDoc->m_pModelessDialog == this) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
}

QWidget* CPctLithBuilderDlg::createControl(const kv::ControlEntry& entry) {
    // The other methods find the rock list by a dynamic_cast to this class and skip their work
    // when it fails, so the control has to be created as this type.
    if (entry.id == IdRockType)
        return new CBmpChoiceCbx(entry, this);
    return nullptr;
}

bool CPctLithBuilderDlg::onInitDialog() {
    // The Auto Inc step starts at 5 for a metric document and at 10 otherwise; without a document
    // it keeps the value it has.
    if (m_pDoc)
        m_dStep = logview::docx::IsMetric(m_pDoc) ? 5 : 10;
    resetContent(IdPercent);
    for (int p = 0; p <= 100; p += 5)
        addString(IdPercent, QString::number(p));
    if (auto* rocks = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType))) {
        // The combo box gets a bare pointer while the builder owns the choices, so they must live
        // as long as the list uses them. Without a dictionary the pointer is null.
        m_choices = m_pDictionary ? std::make_unique<DictionaryChoices>(*m_pDictionary) : nullptr;
        rocks->m_strCategory = QStringLiteral("rock");
        rocks->m_strQualifier = QStringLiteral("rock");
        rocks->m_strUWI = m_strUwi;
        rocks->m_pChoiceBuffer = m_choices.get();
        rocks->FillFromChoiceBuffer();
        rocks->setCurrentIndex(-1);
    }
    // The tab stops count from the list's left edge: the captions "%" and "Action" stand at 97 and
    // 117 and the list at 7, which gives 90 and 110 dialog units, turned into pixels here. Moving
    // a caption means changing these too.
    if (auto* list = qobject_cast<QListWidget*>(item(IdList)))
        kv::setListTabStops(list, {mapDialogRect(QRect(0, 0, 90, 0)).width(), mapDialogRect(QRect(0, 0, 110, 0)).width()});
    RestoreNamedPosition(this, kPositionX, kPositionY);
    m_bPlaced = true;
    Dialog::onInitDialog();
    return true;
}

// Runs in both directions: when saving it reads the controls and returns halfway, and otherwise it
// goes on to fill the rest from the members. The interval text, the lines and the totals are
// therefore never read back from the window.
void CPctLithBuilderDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdTop, m_dTop);
    dx.text(IdBase, m_dBase);
    int noSample = m_bNoSample ? 1 : 0;
    dx.check(IdNoSample, noSample);
    m_bNoSample = noSample == 1;
    DDX_CBNumberText(&dx, IdPercent, m_ntPercent);
    if (dx.saving()) {
        // No chosen rock gives an empty rock type, not the one chosen before.
        const int rock = curSel(IdRockType);
        m_strRockType = rock >= 0 ? stringAt(IdRockType, rock) : QString();
        m_nSelected = curSel(IdList);
        ReadStep();
        return;
    }
    setItemText(IdInterval, m_strInterval);
    CNumberText step(m_dStep, 2, 0.0);
    step.TrimZeros();
    setItemText(IdStep, step.GetText());
    auto* rocks = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType));
    // This branch runs while the chosen rock is still that of the selected line. It then notes the
    // text the list really shows, which may differ from the stored code, so that OnUpdate does not
    // take the difference for a new choice.
    if (rocks && !m_strLineRock.isEmpty() && m_strRockType == m_strLineRock) {
        // The selected line's rock as stored, also when the list lacks it.
        ShowStoredChoice(*rocks, m_strLineRock, m_strAddedRock);
        m_strShownRock = itemText(IdRockType);
    } else {
        // The rock of that code; none when no rock has it.
        selectChoice(IdRockType, m_strRockType);
    }
    // The list is refilled in the order of m_lines, and m_nSelected indexes both. Sorting the list
    // box would make the handlers change the wrong line.
    resetContent(IdList);
    for (const QString& line : m_lines)
        addString(IdList, line);
    // An index past the end, as can remain after lines were dropped, becomes no selection.
    setCurSel(IdList, m_nSelected < m_lines.size() ? m_nSelected : -1);
    setItemText(IdTotal, QString::number(m_nTotal));
    setItemText(IdRemaining, QString::number(m_nRemaining));
    setCheck(IdConfirmDelete, m_bConfirmDelete ? 1 : 0);
}

// Text that is not a number gives a step of 0. Auto Inc then produces an interval whose top equals
// its base, which OnSave refuses.
void CPctLithBuilderDlg::ReadStep() {
    double step = 0;
    m_dStep = ParseDoubleText(itemText(IdStep).trimmed(), step) ? step : 0.0;
}

bool CPctLithBuilderDlg::onCommand(int id, kv::Notify code) {
    using kv::Notify;
    if (id == IdStep && code == Notify::KillFocus) {
        ReadStep();
        return true;
    }
    if (id == IdList && code == Notify::SelChange) {
        OnSelectLine(curSel(IdList));
        return true;
    }
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdSave:
        OnSave();
        return true;
    case IdDel:
        OnDel();
        return true;
    case IdAutoInc:
        OnAutoInc();
        return true;
    case IdAdd:
        OnAdd();
        return true;
    case IdUpdate:
        OnUpdate();
        return true;
    case IdDelete:
        // OnDelete does not read the controls, because OnDel drives it with an index of its own;
        // the button therefore takes the selection from the list first.
        m_nSelected = curSel(IdList);
        OnDelete();
        return true;
    case IdConfirmDelete:
        ToggleConfirmDelete();
        return true;
    case IdSetWindowPosition:
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

void CPctLithBuilderDlg::onCancel() {
    // The window goes first. A builder that owns itself is then freed through deleteLater, which
    // waits for the event loop, so the handlers still running can return; otherwise the object
    // stays with its owner.
    destroyWindow();
    if (m_bAutoDelete)
        deleteLater();
}

void CPctLithBuilderDlg::onDestroy() {
    Dialog::onDestroy();
    if (m_bPlaced)
        SaveNamedPosition(this, kPositionX, kPositionY);
    // This has to come before m_pDoc is cleared below, since it reaches the slot through that
    // pointer.
    ForgetTool();
    // A builder that deletes itself later must not reach a document gone by then.
    if (m_bAutoDelete)
        m_pDoc = nullptr;
}

// Without a running window the members count as already read, so a caller can set them and save or
// delete with no dialog shown. False means that the exchange did not accept the controls'
// contents.
bool CPctLithBuilderDlg::ReadFields() {
    return !isStarted() || updateData(true);
}

void CPctLithBuilderDlg::ShowFields() {
    if (isStarted())
        updateData(false);
}

// Leaves an empty new sample with 100 percent remaining. The empty interval text is what marks it
// as new: ConfirmSampleAsRead and OnSave test it, because the loaded depths are not reset here.
// The step is kept for Auto Inc.
void CPctLithBuilderDlg::ClearFields() {
    m_bNoSample = false;
    m_dTop = m_dBase = 0;
    m_strInterval.clear();
    m_strRockType.clear();
    m_ntPercent.SetValue(0);
    m_nTotal = 0;
    m_nRemaining = 100;
    m_lines.clear();
    m_readLines.clear();
    m_nSelected = -1;
    m_strLineRock.clear();
    m_strShownRock.clear();
}

// Returns 1 when a sample holds the depth and -1 when none does. The fields are cleared first, so
// a miss leaves an empty builder and pending lines do not survive a load.
int CPctLithBuilderDlg::LoadSampleAt(CPctLithologyBuffer* buffer, double depth) {
    ClearFields();
    if (!buffer) {
        ShowFields();
        return -1;
    }
    buffer->LoadWindow(depth - 1, depth + 1, false, false);
    // The search may land on any of the sample's rocks, so the index goes back to the first row at
    // that depth; the loop below only runs forward and would miss the earlier rocks.
    int i = buffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (i >= 0)
        i = buffer->FirstIndexAtSameDepth(i);
    const CPctLithologyData* r = i >= 0 ? buffer->RowAt(i) : nullptr;
    // The row found can end above the depth. With samples at 1000 to 1010 and 1020 to 1030, depth
    // 1015 may find the first one, and 1015 > 1010 rejects it. Both ends count as inside.
    if (!r || depth < r->m_strTopDepth.GetValue(0) || depth > r->m_strBaseDepth.GetValue(0)) {
        ShowFields();
        return -1;
    }
    m_ntLoadedTop = r->m_strTopDepth;
    m_ntLoadedBase = r->m_strBaseDepth;
    m_dTop = r->m_strTopDepth.GetValue(0);
    m_dBase = r->m_strBaseDepth.GetValue(0);
    m_strInterval = FormatFixed(m_dTop, 2) + QStringLiteral(" to ") + FormatFixed(m_dBase, 2);
    // Collects rows until the top or base differs, which relies on the rows of one sample standing
    // next to each other in the buffer.
    for (; i < buffer->GetCount(); ++i) {
        const CPctLithologyData* s = buffer->RowAt(i);
        if (!s || !DoubleEqual(s->m_strTopDepth.GetValue(0), m_dTop) || !DoubleEqual(s->m_strBaseDepth.GetValue(0), m_dBase))
            break;
        PctLithLine l;
        l.heading = s->m_strHeading;
        JoinRockDescription(l.symbol, s->m_strPlRockType, s->m_strPlRockModifier, s->m_strPlRockColor);
        // The fraction is dropped, so 33.7 becomes 33. StoredLines converts in the same way, and
        // the two must agree for the comparison before a save.
        l.percent = int(s->m_strRockPct.GetValue(0));
        l.action = QStringLiteral("none");
        m_lines << l.text();
        m_nTotal += l.percent;
    }
    m_nRemaining = 100 - m_nTotal;
    // A sorted copy is kept for the comparison with StoredLines, which sorts too, so a different
    // row order does not count as a change. The visible lines keep the buffer's order.
    m_readLines = m_lines;
    m_readLines.sort();
    ShowFields();
    return 1;
}

// Reads the sample from the database itself, past the buffer, and builds its lines just as
// LoadSampleAt does. Any difference in format between the two would make an unchanged sample look
// changed at every save. Without a buffer or database the result is empty.
QStringList CPctLithBuilderDlg::StoredLines(double top, double base) const {
    QStringList out;
    CDynaDatabase* db = m_pSampleBuffer ? m_pSampleBuffer->GetDatabase() : nullptr;
    if (!db)
        return out;
    // The depths are compared for equality, so they are first rounded to two decimals: 1000.004 is
    // looked up as 1000.
    const auto rows = db->selectTexts(
        QStringLiteral("SELECT HEADING, PL_ROCK_TYPE, PL_ROCK_MODIFIER, PL_ROCK_COLOR, ROCK_PCT FROM "
                       "KV_GEOLOGY_DESC_TEXT WHERE UWI = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?"),
        {m_pSampleBuffer->m_strUWI, std::round(top * 100) / 100, std::round(base * 100) / 100});
    for (const QStringList& r : rows) {
        PctLithLine l;
        l.heading = r.value(0);
        JoinRockDescription(l.symbol, r.value(1), r.value(2), r.value(3));
        l.percent = int(r.value(4).toDouble());
        l.action = QStringLiteral("none");
        out << l.text();
    }
    out.sort();
    return out;
}

// True lets the save go on: the sample is new, is stored as it was read, or the user chose to
// overwrite it. False means the stored sample was kept and loaded again, which drops the pending
// lines.
bool CPctLithBuilderDlg::ConfirmSampleAsRead() {
    if (m_strInterval.isEmpty() || !m_pSampleBuffer)
        return true; // a new sample: nothing was read
    const double top = m_ntLoadedTop.GetValue(0), base = m_ntLoadedBase.GetValue(0);
    QStringList stored;
    try {
        stored = StoredLines(top, base);
    } catch (const kv::DbError&) {
        return true; // the write meets the same error and reports it
    }
    if (stored == m_readLines)
        return true;
    // Turns lines into text such as "Sand 60 %, Shale 40 %". For the user's own side the lines
    // marked delete are left out, so both sides show a final state.
    const auto summary = [](const QStringList& lines, bool skipDeleted) {
        QStringList out;
        for (const QString& s : lines) {
            const PctLithLine l = PctLithLine::Parse(s);
            if (!(skipDeleted && l.action == QLatin1String("delete")))
                out << QStringLiteral("%1 %2 %").arg(l.heading).arg(l.percent);
        }
        return out.isEmpty() ? QStringLiteral("no rock") : out.join(QStringLiteral(", "));
    };
    // The three texts go in through one arg call, which fills all places at once; with chained
    // calls a heading containing "%2" would be taken for a place to fill.
    const QString question =
        QStringLiteral("Another user has changed the sample %1 since you read it.\n\n"
                       "Stored now:\t%2\nYour change:\t%3\n\n"
                       "Yes writes your change over theirs. No keeps theirs and reads the sample again.")
            .arg(m_strInterval, summary(stored, false), summary(m_lines, true));
    // No is the default button, so pressing Enter without reading does not overwrite the other
    // user's sample.
    if (TaskModalMessageBox(this, question, QStringLiteral("System Verification"),
                            mb::YesNo | mb::IconQuestion | mb::DefButton2) == IdYes)
        return true;
    kv::fills::ForceReload(*m_pSampleBuffer);
    LoadSampleAt(m_pSampleBuffer, top);
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    return false;
}

// Starts a new sample at these depths. The interval text stays empty, so a later save neither
// compares it with stored rows nor treats it as a resize.
void CPctLithBuilderDlg::SetSampleInterval(double top, double base) {
    ClearFields();
    m_dTop = top;
    m_dBase = base;
    ShowFields();
    if (isStarted())
        setFocusTo(IdTop);
}

// Cuts a list entry before its bracket: "Sand [ss]" gives "Sand". Text without a bracket is only
// trimmed.
QString CPctLithBuilderDlg::RockOf(const QString& rockType) {
    const int b = rockType.indexOf(QLatin1Char('['));
    return (b < 0 ? rockType : rockType.left(b)).trimmed();
}

void CPctLithBuilderDlg::OnAdd() {
    if (!ReadFields())
        return;
    PctLithLine l;
    l.action = QStringLiteral("add");
    // No Sample takes the full 100 percent and has no symbol, so beside it any rock above 0
    // percent takes the total over the limit that ValidateSample sets.
    if (m_bNoSample) {
        l.heading = QStringLiteral("No Sample");
        l.percent = 100;
    } else {
        l.heading = l.symbol = RockOf(m_strRockType);
        l.percent = int(m_ntPercent.GetValue(0));
    }
    m_lines << l.text();
    // The new line becomes the selected one, so an Update that follows directly applies to it.
    m_nSelected = int(m_lines.size()) - 1;
    UpdateTotals();
    ShowFields();
}

// Changes the rock and percentage of the selected line but not its heading, even when another rock
// is chosen: OnSave finds the stored row by its heading and would miss it after a change.
void CPctLithBuilderDlg::OnUpdate() {
    if (!ReadFields() || m_nSelected < 0 || m_nSelected >= m_lines.size())
        return;
    PctLithLine l = PctLithLine::Parse(m_lines[m_nSelected]);
    // The line keeps its rock unless another was chosen; the chosen one is
    // then the line's, as the list shows it.
    if (m_strRockType != m_strShownRock) {
        l.symbol = RockOf(m_strRockType);
        m_strLineRock = l.symbol;
        m_strShownRock = m_strRockType;
    }
    l.percent = int(m_ntPercent.GetValue(0));
    // An added line has no stored row yet and must stay an add. Any other action becomes update,
    // so this also takes back a pending delete.
    l.action = l.action == QLatin1String("add") ? QStringLiteral("add") : QStringLiteral("update");
    m_lines[m_nSelected] = l.text();
    UpdateTotals();
    ShowFields();
}

void CPctLithBuilderDlg::OnSelectLine(int index) {
    m_nSelected = index;
    if (index < 0 || index >= m_lines.size())
        return;
    const PctLithLine l = PctLithLine::Parse(m_lines[index]);
    // All three are set alike so that the exchange takes its stored-rock branch and then notes the
    // text actually shown. OnUpdate compares against that to see whether the user chose another
    // rock.
    m_strRockType = m_strLineRock = m_strShownRock = l.symbol;
    m_ntPercent.SetValue(l.percent);
    ShowFields();
}

void CPctLithBuilderDlg::OnDelete() {
    if (m_nSelected < 0 || m_nSelected >= m_lines.size())
        return;
    if (TaskModalMessageBox(nullptr,
                            QStringLiteral("WARNING: Deleting % lithology will also remove the associated "
                                           "sample/core description.\n\nDo you really want to DELETE?"),
                            QStringLiteral("System Information"), mb::YesNo | mb::IconQuestion) != IdYes)
        return;
    PctLithLine l = PctLithLine::Parse(m_lines[m_nSelected]);
    // A line added since the load has no stored row, so it simply goes. A stored one stays in the
    // list marked delete, because OnSave needs it to find the row to remove.
    if (l.action == QLatin1String("add")) {
        m_lines.removeAt(m_nSelected);
        m_nSelected = -1;
    } else {
        l.action = QStringLiteral("delete");
        m_lines[m_nSelected] = l.text();
    }
    UpdateTotals();
    ShowFields();
}

// Lines marked delete no longer count. The remainder may go negative while editing: 60 and 55 give
// 115 and -15, which ValidateSample refuses at the save.
void CPctLithBuilderDlg::UpdateTotals() {
    m_nTotal = 0;
    for (const QString& s : m_lines) {
        const PctLithLine l = PctLithLine::Parse(s);
        if (l.action != QLatin1String("delete"))
            m_nTotal += l.percent;
    }
    m_nRemaining = 100 - m_nTotal;
}

bool CPctLithBuilderDlg::ValidateSample() {
    UpdateTotals();
    // Only more than 100 is refused; a sample that adds up to less can be saved.
    if (m_nTotal > 100) {
        TaskModalMessageBox(nullptr, QStringLiteral("Total Rock % must not exceed 100%"), QStringLiteral("System Message"),
                            mb::Ok | mb::IconError);
        return false;
    }
    for (int i = 0; i < m_lines.size(); ++i) {
        const PctLithLine a = PctLithLine::Parse(m_lines[i]);
        if (a.action == QLatin1String("delete"))
            continue;
        for (int k = i + 1; k < m_lines.size(); ++k) {
            const PctLithLine b = PctLithLine::Parse(m_lines[k]);
            // Headings are compared without regard to case, so "Sand" and "SAND" clash. Lines
            // marked delete are left out, which lets a rock be deleted and added again in one
            // save.
            if (b.action != QLatin1String("delete") && a.heading.toUpper() == b.heading.toUpper()) {
                TaskModalMessageBox(nullptr, QStringLiteral("Duplicate records not allowed."),
                                    QStringLiteral("System Message"), mb::Ok | mb::IconError);
                return false;
            }
        }
    }
    return true;
}

bool CPctLithBuilderDlg::OnSave() {
    if (!ReadFields() || !ValidateSample())
        return false;
    // Top and base must differ by more than the tolerance. Because the test is negated, it also
    // refuses a depth that is not a number.
    if (!(m_dBase - m_dTop > 5e-11)) {
        TaskModalMessageBox(nullptr, QStringLiteral("Top depth must be above Base depth!"), QStringLiteral("System Message"),
                            mb::Ok | mb::IconError);
        return false;
    }
    CPctLithologyBuffer* buf = m_pSampleBuffer;
    if (!buf || !buf->GetDatabase())
        return false;
    kv::fills::UndoBatch undo;
    auto row = [&](const PctLithLine& l, double top, double base, char status) {
        auto* r = new CPctLithologyData();
        r->m_strTopDepth.SetValue(top);
        r->m_strBaseDepth.SetValue(base);
        r->m_strHeading = l.heading;
        r->m_strRockPct.SetValue(l.percent);
        SplitRockDescription(l.symbol, r->m_strPlRockType, r->m_strPlRockModifier, r->m_strPlRockColor);
        r->m_cStatus = status;
        return r;
    };
    // The stored row of a line at the loaded interval (what undo brings back).
    auto stored = [&](const PctLithLine& l, double top, double base, char status) {
        for (int i = 0; i < buf->GetCount(); ++i) {
            const CPctLithologyData* r = buf->RowAt(i);
            if (r && DoubleEqual(r->m_strTopDepth.GetValue(0), top) && DoubleEqual(r->m_strBaseDepth.GetValue(0), base) &&
                r->m_strHeading == l.heading) {
                auto* copy = (new CPctLithologyData())->CopyFrom(*r);
                copy->m_cStatus = status;
                return copy;
            }
        }
        return row(l, top, base, status);
    };
    auto commit = [&](CPctLithologyData* oldRow, CPctLithologyData* newRow, const QString& label) {
        // The two holders free the rows when the commit throws. The old row is null for an add and
        // the new one for a delete.
        std::unique_ptr<CPctLithologyData> keepOld(oldRow), keepNew(newRow);
        undo.add(CPctLithologyBuffer::kUndoKind, label, buf, oldRow, newRow);
        QString error;
        // A refused row is turned into an exception, because that is what ends the transaction
        // body early and keeps the later rows from being written.
        if (!buf->CommitChange(oldRow, newRow, &error, label, true))
            throw kv::DbError(error.isEmpty() ? QStringLiteral("The row could not be written.") : error, QString());
        keepNew.release(); // the buffer keeps the written row
    };
    // Checked against the sample as this builder loaded it: the log may have
    // read a colleague's change since, which the lines do not show.
    if (!ConfirmSampleAsRead())
        return false;
    const double lt = m_ntLoadedTop.GetValue(0), lb = m_ntLoadedBase.GetValue(0);
    // Only a loaded sample can be resized. Loaded at 1000 to 1010 and saved with base 1012 it is a
    // resize; for a new sample the loaded depths may be left from an earlier one and must not
    // count.
    const bool resize = !m_strInterval.isEmpty() && (!DoubleEqual(lt, m_dTop) || !DoubleEqual(lb, m_dBase));
    // One transaction: a refused row leaves the sample as it was, never split
    // between two intervals.
    // A line's new state: its stored row (with the sample's descriptions) at
    // the saved interval, carrying the line's rock and percentage.
    auto updated = [&](const PctLithLine& l) {
        CPctLithologyData* r = stored(l, lt, lb, 'u');
        CPctLithologyData* fresh = row(l, m_dTop, m_dBase, 'u');
        r->m_strTopDepth = fresh->m_strTopDepth;
        r->m_strBaseDepth = fresh->m_strBaseDepth;
        r->m_strRockPct = fresh->m_strRockPct;
        // A rock as stored stays as stored (its case and qualifiers), unless the line's rock differs.
        QString storedRock;
        // The stored parts are joined the way LoadSampleAt joined them, so an untouched line
        // compares equal and its parts are not split anew from the text.
        JoinRockDescription(storedRock, r->m_strPlRockType, r->m_strPlRockModifier, r->m_strPlRockColor);
        if (storedRock != l.symbol) {
            r->m_strPlRockType = fresh->m_strPlRockType;
            r->m_strPlRockModifier = fresh->m_strPlRockModifier;
            r->m_strPlRockColor = fresh->m_strPlRockColor;
        }
        delete fresh;
        return r;
    };
    // One transaction: a refused row leaves the sample as it was, never split
    // between two intervals. A resize moves every stored row of the loaded
    // sample and applies the lines' actions at the new interval too.
    auto err = RunInTransaction(*buf->GetDatabase(), [&] {
        // Deletes come first, so that a rock deleted and added again under the same heading does
        // not meet its own old row.
        for (const QString& s : m_lines) {
            const PctLithLine l = PctLithLine::Parse(s);
            if (l.action == QLatin1String("delete"))
                commit(stored(l, lt, lb, 'd'), nullptr, QStringLiteral("Delete % Lith"));
        }
        for (const QString& s : m_lines) {
            const PctLithLine l = PctLithLine::Parse(s);
            // Without a resize, lines marked none are not written at all. With one they must move
            // too, or they would stay behind at the old interval.
            if (l.action == QLatin1String("update") || (resize && l.action != QLatin1String("add") &&
                                                          l.action != QLatin1String("delete")))
                commit(stored(l, lt, lb, 'u'), updated(l),
                       resize ? QStringLiteral("Resize % Lith") : QStringLiteral("Update % Lith"));
        }
        for (const QString& s : m_lines) {
            const PctLithLine l = PctLithLine::Parse(s);
            if (l.action == QLatin1String("add"))
                commit(nullptr, row(l, m_dTop, m_dBase, 'a'), QStringLiteral("Add % Lith"));
        }
    });
    if (err) {
        // Rows committed before the failure may already be in the buffer although the transaction
        // was undone, so it is read again. The undo batch is not flushed in this case.
        kv::fills::ForceReload(*buf);
        TaskModalMessageBox(nullptr, err->text(), QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
    } else {
        undo.flush(m_pDoc ? m_pDoc->GetUndoStack() : nullptr);
    }
    const double top = m_dTop;
    // Loading again sets the actions back to none and takes a new copy for the next comparison.
    // After a failure it also replaces the pending lines with what is stored.
    LoadSampleAt(buf, top);
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    return !err;
}

// Puts each line through OnDelete, which asks every time, and then saves. A line the user declines
// stays as it was, and the save still goes ahead with the others.
bool CPctLithBuilderDlg::OnDel() {
    m_nTotal = 0;
    m_nRemaining = 100;
    for (int i = 0; i < m_lines.size(); ++i) {
        m_nSelected = i;
        const int before = int(m_lines.size());
        OnDelete();
        // An added line is removed at once and the next one slides into its place, so the index
        // steps back. With an added and a stored line, index 0 is handled twice: first the added
        // line goes, then the stored one is marked.
        if (m_lines.size() < before)
            --i;
    }
    return OnSave();
}

// Works without a window, since the fields then count as read, but the questions still appear.
// False means that no sample holds the depth or that the save failed.
bool CPctLithBuilderDlg::DeleteSampleAt(double depth) {
    if (LoadSampleAt(m_pSampleBuffer, depth) < 0)
        return false;
    return OnDel();
}

void CPctLithBuilderDlg::OnAutoInc() {
    if (!ReadFields())
        return;
    const double b = m_dBase;
    // The next interval begins at the current base: 1000 to 1010 with a step of 10 gives 1010 to
    // 1020. The lines are cleared here, so a sample must be saved before moving on.
    SetSampleInterval(b, b + m_dStep);
}

// ---- sort order ------------------------------------------------------------------------

namespace {
kv::DialogTemplate sortOrderTemplate() {
    using D = CPctLithSortOrderDlg;
    using kv::Ctl;
    return {D::IDD,
            QStringLiteral("% Lithology Sort Order"),
            170,
            220,
            {
                {-1, Ctl::Static, QStringLiteral("Rock Type List"), 7, 7, 100, 8},
                {D::IdList, Ctl::ListBox, QString(), 7, 17, 100, 196},
                {D::IdMove, Ctl::PushButton, QStringLiteral("Move"), 113, 17, 50, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 113, 181, 50, 14, kv::cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 113, 199, 50, 14},
            }};
}
} // namespace

// The dialog works on its own copy of the items, so Cancel leaves the caller's list alone. That
// list must not be null and must outlive the dialog, because OnOK writes into it. Empty entries
// are not taken over.
CPctLithSortOrderDlg::CPctLithSortOrderDlg(QStringList* sortList, QWidget* parent)
    : Dialog(sortOrderTemplate(), parent), m_pSortList(sortList) {
    for (const QString& s : *sortList)
        if (!s.isEmpty())
            m_items << s + QStringLiteral(" []");
}

// The button's text is also the state: "Move Start" means that the next line clicked is the
// target. A second press before that calls the move off.
void CPctLithSortOrderDlg::OnMove() {
    m_strMoveText = m_strMoveText == QLatin1String("Move") ? QStringLiteral("Move Start") : QStringLiteral("Move");
}

// A move takes two clicks: the first notes the line and, once Move is pressed, the second names
// the target. If no line was noted when Move was pressed, the first click after it picks the line
// and the next one places it.
void CPctLithSortOrderDlg::OnSelChange(int index) {
    if (m_strMoveText == QLatin1String("Move Start") && m_nMoveIndex >= 0 && index >= 0 && index < m_items.size() &&
        index != m_nMoveIndex) {
        const QString item = m_items.takeAt(m_nMoveIndex);
        // Taking the item out shifts the later lines up by one, so a target below it needs one
        // less. In A, B, C, D, moving A onto D inserts at 2 and gives B, C, A, D: the item lands
        // just before the clicked line in either direction.
        const int at = index > m_nMoveIndex ? index - 1 : index;
        m_items.insert(at, item);
        m_strMoveText = QStringLiteral("Move");
        m_nMoveIndex = -1;
        return;
    }
    m_nMoveIndex = index;
}

bool CPctLithSortOrderDlg::onInitDialog() {
    Dialog::onInitDialog();
    FillList();
    return true;
}

void CPctLithSortOrderDlg::FillList() {
    resetContent(IdList);
    for (const QString& line : m_items)
        addString(IdList, line);
    setItemText(IdMove, m_strMoveText);
}

bool CPctLithSortOrderDlg::onCommand(int id, kv::Notify code) {
    if (id == IdMove && code == kv::Notify::Clicked) {
        OnMove();
        setItemText(IdMove, m_strMoveText);
        return true;
    }
    if (id == IdList && code == kv::Notify::SelChange) {
        // The state is noted before the call because OnSelChange resets the index to -1 when it
        // has moved an item. That change is the sign to refill the list and clear its selection.
        const bool moving = m_strMoveText == QLatin1String("Move Start") && m_nMoveIndex >= 0;
        OnSelChange(curSel(IdList));
        if (moving && m_nMoveIndex < 0) {
            FillList();
            setCurSel(IdList, -1);
        }
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CPctLithSortOrderDlg::onOK() {
    // The result is written back before the dialog ends, so the caller finds the new order as soon
    // as doModal returns.
    OnOK();
    endDialog(kv::IdOk);
}

void CPctLithSortOrderDlg::Install() {
    kv::RegisterDialogMaker(kv::dialogs::kPctLithSortOrder, [](kv::DialogArgs& a) {
        // The context arrives untyped, so the caller has to pass a pointer to a QStringList, which
        // is changed in place on OK. A null one gives the same result as Cancel.
        auto* list = static_cast<QStringList*>(a.context);
        if (!list)
            return int(kv::IdCancel);
        CPctLithSortOrderDlg dlg(list, a.parent);
        return dlg.doModal();
    });
}

void CPctLithSortOrderDlg::OnOK() {
    m_pSortList->clear();
    for (const QString& line : m_items) {
        // Takes off the " []" that the constructor added, so "Sand []" goes back as "Sand".
        const int cut = line.indexOf(QLatin1String(" ["));
        *m_pSortList << (cut < 0 ? line : line.left(cut));
    }
}
