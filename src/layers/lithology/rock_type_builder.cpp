/*
 * Runs the tool window that picks, types, saves, resizes and deletes the beds of one interval
 * buffer, as rocks or, in facies mode, as fills of a facies group. Picking a bed copies it into
 * m_pHeld and its values into the fields; m_savedEntry notes what the fields then show, and a
 * later difference counts as unsaved typing. OnSave reads the fields through Exchange, compares
 * the typed depths with the held ones and goes on to an update, a resize or an add, and Commit
 * hands the result to the buffer with m_pHeld as the state it was based on. After a write, an undo
 * or a fresh read the held copy has to be renewed from the buffer, or the next save is checked
 * against an old bed. Whatever would replace or close typed work asks the user first.
 */
#include "layers/lithology/rock_type_builder.h"
#include "platform/help.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/deferred_reloads.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/field_exchange.h"
#include "common/fill_type_args.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "forms/record_boxes.h"
#include "forms/symbol_choice.h"
#include "forms/well_dlg.h"
#include "layers/lithology/interbedding_dlg.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/lithology/lithology_view.h"
#include "logview/dictionary_choices.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/lithology_sets.h"
#include "symbols/symbol.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QMoveEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <map>

using namespace kv;
namespace docx = kv::logview::docx;

namespace kv::lithology {

namespace {
// The tolerance absorbs floating-point noise and nothing more: saved depths are rounded to 0.01,
// so 1000.00 and 1000.01 stay different beds.
bool sameDepth(double a, double b) {
    return std::fabs(a - b) <= 5e-11;
}
QString lower(const QString& s) {
    return s.toLower();
}
} // namespace

// Turns a stored component into the text of a list entry, the reverse of ParseRockText. A modifier
// follows "cht", "cgl" and "sh"; "sh" without a modifier and "clyst" take their second word from a
// colour row instead. A shale with no modifier and a colour row "gy" over the bed gives "sh m gy".
QString ComponentRockText(const LithComponent& c, double top, double base) {
    const QString code = lower(c.m_strMajorRockType);
    if (code == QLatin1String("cht") || code == QLatin1String("cgl"))
        return code + QLatin1Char(' ') + c.m_strRockModifier;
    if (code == QLatin1String("sh") && !c.m_strRockModifier.isEmpty())
        return code + QLatin1Char(' ') + c.m_strRockModifier;
    if (code == QLatin1String("sh") || code == QLatin1String("clyst")) {
        const bool shale = code == QLatin1String("sh");
        // Without a colour over the bed the rock is shown as stored: a
        // colour taken for granted here would be stored by an unchanged Save.
        QString colour;
        // A colour row counts when it spans the same top and base as the bed. Rows over a part of
        // the bed are passed over, so a bed with partial colours alone shows its bare code.
        for (const LithSubRow& r : c.m_RockColors)
            if (sameDepth(r.subTop(), top) && sameDepth(r.subBase(), base)) {
                colour = r.col("COLOR");
                break;
            }
        if (colour.isEmpty())
            return code;
        // The same stored colour reads differently by rock: "cold" becomes "sh grn" for shale,
        // while "grn" becomes "clyst cold" for the other. Other colours are shown as stored.
        if (shale && colour == QLatin1String("gy"))
            colour = QStringLiteral("m gy");
        else if (shale && colour == QLatin1String("cold"))
            colour = QStringLiteral("grn");
        else if (!shale && colour == QLatin1String("grn"))
            colour = QStringLiteral("cold");
        return code + QLatin1Char(' ') + colour;
    }
    return code;
}

// Splits an entry into the parts that are stored. "sh m gy [Some name]" is cut before the bracket
// to "sh m gy", and then gives the code "sh" with "m gy" as both modifier and colour.
void ParseRockText(const QString& text, QString* code, QString* modifier, QString* colour) {
    QString c = text;
    const qsizetype bracket = c.indexOf(QLatin1Char('['));
    // The extra 1 drops the blank in front of the bracket; the lower limit of 0 covers a text that
    // begins with the bracket, which leaves an empty code.
    if (bracket >= 0)
        c = c.left(std::max<qsizetype>(0, bracket - 1));
    c = c.toLower();
    modifier->clear();
    colour->clear();
    const qsizetype blank = c.indexOf(QLatin1Char(' '));
    // Only these four codes are split at the first blank. Another text with a blank stays whole as
    // the code, so "ss gy" is stored as the code "ss gy" with no modifier and no colour.
    if (blank >= 0) {
        const QString head = c.left(blank), rest = c.mid(blank + 1);
        if (head == QLatin1String("cht") || head == QLatin1String("cgl")) {
            *modifier = rest;
            c = head;
        } else if (head == QLatin1String("sh") || head == QLatin1String("clyst")) {
            *modifier = rest;
            *colour = rest;
            c = head;
        }
    }
    *code = c;
}

// Cuts at the first " [", so "ss [Sandstone]" gives "ss". Unlike ParseRockText it keeps the case,
// since the result is for showing. FillIdOfEntry reads the other half, from the last bracket.
QString EntryShortForm(const QString& entry) {
    const qsizetype i = entry.indexOf(QStringLiteral(" ["));
    return i < 0 ? entry : entry.left(i);
}

// Collects the rock symbols of the dictionary as "short [long]" entries. The keys end in " rock"
// and may begin with a well's identifier: for the well W1, the keys "ss rock" and "w1 ss rock"
// both give the short form "ss".
QStringList RockListEntries(const QString& uwi) {
    QStringList out;
    const CDBDictionary* dict = docx::Dictionary();
    if (!dict)
        return out;
    const QString suffix = QStringLiteral(" rock");
    const QString well = uwi.toLower() + QLatin1Char(' ');
    for (const auto& [key, symbol] : dict->m_symbols) {
        if (!key.endsWith(suffix) || !symbol)
            continue;
        QString shortForm = key.left(key.size() - suffix.size());
        // The prefix of this well is taken off. A remaining key with a blank may be a two-word
        // code such as "sh gy" or the key of another well; the symbol's own short form tells them
        // apart, because it equals the whole text in the first case.
        if (!uwi.isEmpty() && shortForm.startsWith(well))
            shortForm = shortForm.mid(well.size());
        else if (shortForm.contains(QLatin1Char(' ')) && !symbol->m_strShortForm.isEmpty() &&
                 lower(symbol->m_strShortForm) != shortForm && !symbol->m_bGlobal)
            continue; // another well's own symbol
        const QString entry = symbol->m_strLongForm.isEmpty()
                                  ? shortForm
                                  : shortForm + QStringLiteral(" [") + symbol->m_strLongForm + QLatin1Char(']');
        // A well's own symbol and the general one can come out as the same text, which is listed
        // once. If their long forms differ, both entries stay.
        if (!out.contains(entry))
            out << entry;
    }
    // Plain "ss" before its coloured variants, so that typing a code finds it.
    kv::SortChoicesByCode(out);
    return out;
}

QStringList BaseContactNames() {
    const CDBDictionary* dict = docx::Dictionary();
    return dict ? dict->m_beddingContacts : QStringList();
}

// Lists the choices of one category, compared without regard to case, in the dictionary's order.
// Without a dictionary the list is empty.
QStringList ChoiceEntries(const QString& category) {
    QStringList out;
    const CDBDictionary* dict = docx::Dictionary();
    if (!dict)
        return out;
    for (int i = 0; i < dict->m_choices.GetCount(); ++i) {
        const CChoiceData* c = dict->m_choices.RowAt(i);
        if (!c || c->m_strCategory.compare(category, Qt::CaseInsensitive) != 0)
            continue;
        out << (c->m_strLongForm.isEmpty() ? c->m_strShortForm
                                           : c->m_strShortForm + QStringLiteral(" [") + c->m_strLongForm + QLatin1Char(']'));
    }
    return out;
}

} // namespace kv::lithology

using namespace kv::lithology;

namespace {

// One template serves both modes. The controls marked Hidden are those of the facies mode, which
// SwitchToFacies shows while it hides the lithology ones, so each id names an existing control in
// either mode and the field exchange can run over them all.
kv::DialogTemplate builderTemplate() {
    using D = CRockTypeBuilderDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    return {D::IDD,
            QStringLiteral("Rock Type Builder"),
            230,
            250,
            {
                {D::IdRange, Ctl::Static, QStringLiteral("1000.00 to 1100.00"), 7, 6, 216, 8, cs::AlignCenter},
                {D::IdTop, Ctl::Edit, QString(), 7, 18, 60, 12},
                {-1, Ctl::Static, QStringLiteral("to"), 72, 20, 10, 8},
                {D::IdBase, Ctl::Edit, QString(), 85, 18, 60, 12},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 150, 17, 35, 14, cs::Default},
                {D::IdDel, Ctl::PushButton, QStringLiteral("Del"), 188, 17, 35, 14},
                {D::IdRockLabel, Ctl::Static, QStringLiteral("Rock Type"), 7, 36, 80, 8},
                {D::IdRockType, Ctl::ComboBox, QString(), 7, 46, 216, 120, cs::DropList},
                {D::IdIntervals, Ctl::PushButton, QStringLiteral("Intervals..."), 7, 64, 52, 14},
                {D::IdInterbeds, Ctl::PushButton, QStringLiteral("Interbeds"), 63, 64, 52, 14},
                {D::IdAccessory, Ctl::PushButton, QStringLiteral("Accessory"), 119, 64, 52, 14},
                {D::IdQualityLabel, Ctl::Static, QStringLiteral("Sample Quality:"), 7, 84, 80, 8},
                {D::IdQuality, Ctl::ComboBox, QString(), 90, 82, 133, 80, cs::DropList},
                {D::IdNoDataLabel, Ctl::Static, QStringLiteral("No Data Description:"), 7, 100, 80, 8},
                {D::IdNoData, Ctl::ComboBox, QString(), 90, 98, 133, 80},
                {D::IdContactLabel, Ctl::Static, QStringLiteral("Base Contact:"), 7, 116, 80, 8},
                {D::IdContact, Ctl::ComboBox, QString(), 90, 114, 133, 120, cs::DropList},
                {D::IdConfirmDelete, Ctl::CheckBox, QStringLiteral("Confirm Delete"), 7, 134, 80, 10},
                {D::IdSnap, Ctl::CheckBox, QStringLiteral("Snap to Lithology"), 90, 134, 90, 10},
                {D::IdToolbox, Ctl::PushButton, QStringLiteral("Toolbox"), 7, 150, 52, 14},
                {D::IdEditFavorites, Ctl::PushButton, QStringLiteral("Edit Favorites"), 63, 150, 60, 14},
                {D::IdClearFields, Ctl::PushButton, QStringLiteral("Clear Fields"), 127, 150, 52, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 183, 150, 40, 14},
                {D::IdDisplayText, Ctl::CheckBox, QStringLiteral("Display Text"), 7, 170, 70, 10, cs::Hidden},
                {D::IdDisplayFill, Ctl::CheckBox, QStringLiteral("Display Fill"), 80, 170, 70, 10, cs::Hidden},
                {D::IdDisplayLong, Ctl::CheckBox, QStringLiteral("Display Long"), 7, 182, 70, 10, cs::Hidden},
                {D::IdOpaqueText, Ctl::CheckBox, QStringLiteral("Opaque Text"), 80, 182, 70, 10, cs::Hidden},
                {D::IdTextGroup, Ctl::GroupBox, QStringLiteral("Text Options"), 4, 194, 222, 52, cs::Hidden},
                {D::IdVertLabel, Ctl::Static, QStringLiteral("Vertical Alignment:"), 8, 206, 70, 8, cs::Hidden},
                {D::IdVertAlign, Ctl::ComboBox, QString(), 80, 204, 60, 60, cs::DropList | cs::Hidden},
                {D::IdHorzLabel, Ctl::Static, QStringLiteral("Horizontal Alignment:"), 8, 220, 70, 8, cs::Hidden},
                {D::IdHorzAlign, Ctl::ComboBox, QString(), 80, 218, 60, 60, cs::DropList | cs::Hidden},
                {D::IdOrientLabel, Ctl::Static, QStringLiteral("Orientation:"), 8, 234, 70, 8, cs::Hidden},
                {D::IdOrientation, Ctl::ComboBox, QString(), 80, 232, 60, 60, cs::DropList | cs::Hidden},
                {D::IdAddEditFill, Ctl::PushButton, QStringLiteral("Add / Edit Fill"), 150, 204, 70, 14, cs::Hidden},
            }};
}

// The empty first entry stands for no quality and must stay first: the field exchange and the
// handler of the no-data list select it by its index 0.
const char* const kQualities[] = {"", "Poor", "Questionable", "Rubble"};
const char* const kFaciesQualities[] = {"", "Ore", "Non Ore", "N/A"};
const char* const kNoData[] = {"", "No Sample", "Lost Core", "Over Burden", "Missing", "Preserved"};


// "IB" in the no-data description is a mark for an interbedded interval, not a description. Such a
// bed still needs a rock, and the no-data field is disabled for it.
bool isIB(const QString& s) {
    return s.compare(QLatin1String("IB"), Qt::CaseInsensitive) == 0;
}

// Opens a tool of another part of the program by name; false (and the
// registry's "not available" message) when that part is not installed.
bool openNamedTool(const QString& name, kv::DialogArgs& args) {
    // The result tells whether the tool is registered, not what the user did in it. What the tool
    // hands back is in args.out.
    const bool installed = kv::IsDialogRegistered(name);
    kv::OpenRegisteredDialog(name, args);
    return installed;
}

} // namespace

// A top of 0 with a base of -1 is the mark for "no bed held". The object itself exists from here
// on, so the methods can set or read its depths without testing for null.
CRockTypeBuilderDlg::CRockTypeBuilderDlg(QWidget* parent) : Dialog(builderTemplate(), parent) {
    m_pHeld = std::make_unique<CLithIntervalData>();
    m_pHeld->m_dTopDepth = 0.0;
    m_pHeld->m_dBaseDepth = -1.0;
}

CRockTypeBuilderDlg::~CRockTypeBuilderDlg() {
    // The list's pictures point into what goes before the controls do.
    if (auto* rocks = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType))) {
        // The members are destroyed before the base class deletes the child controls, so the list
        // must let go of the two wrappers here, while both still exist.
        rocks->m_pChoiceBuffer = nullptr;
        rocks->m_pFillBuffer = nullptr;
    }
}

// The rock list is made as a picture list, the other controls by the base class. The methods that
// need the pictures find it again with a dynamic_cast.
QWidget* CRockTypeBuilderDlg::createControl(const kv::ControlEntry& entry) {
    if (entry.id == IdRockType)
        return new CBmpChoiceCbx(entry, this);
    return Dialog::createControl(entry);
}

// An index of -1 appends, as FillRockList does; ShowStoredRock passes a sorted position. A list
// that is no picture list gets the plain text.
void CRockTypeBuilderDlg::InsertRockEntry(int index, const QString& entry) {
    if (auto* rocks = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType)))
        rocks->InsertBitmapItem(index, entry, nullptr);
    else
        insertString(IdRockType, index, entry);
}

// m_strMode has to be set before onInitDialog runs, since the controls shown, the quality list and
// the rock list are chosen by this answer there.
bool CRockTypeBuilderDlg::IsFacies() const {
    return m_strMode.compare(QLatin1String("Facies"), Qt::CaseInsensitive) == 0;
}

// The empty mark (0 to -1) fails this test because its base lies above its top. A bed of no
// thickness, with top equal to base, still counts as held.
bool CRockTypeBuilderDlg::HasHeldInterval() const {
    return m_pHeld && m_pHeld->m_dTopDepth <= m_pHeld->m_dBaseDepth + 5e-11;
}

namespace {
// By document serial: the address of a closed log may be a new log's.
std::map<unsigned long long, RockBuilderEntry>& keptEntries() {
    // Entries of closed documents are dropped on each access, so the map does not grow with the
    // logs opened during a session. That also means an iterator into the map must not be kept
    // across another call.
    static std::map<unsigned long long, RockBuilderEntry> entries;
    std::erase_if(entries, [](const auto& e) { return !kv::Document::isOpenSerial(e.first); });
    return entries;
}
} // namespace

void kv::lithology::KeepRockBuilderEntry(const kv::Document* doc, const RockBuilderEntry& entry) {
    // There is one entry for each document; a later one replaces it.
    if (doc)
        keptEntries()[doc->serial()] = entry;
}

// Hands the kept entry out once: it is removed as it is returned, so a builder opened later starts
// fresh unless something was kept again.
std::optional<RockBuilderEntry> kv::lithology::TakeRockBuilderEntry(const kv::Document* doc) {
    auto& entries = keptEntries();
    const auto it = doc ? entries.find(doc->serial()) : entries.end();
    if (it == entries.end())
        return std::nullopt;
    RockBuilderEntry e = it->second;
    entries.erase(it);
    return e;
}

// Takes a snapshot of what the fields show, not of the members, which may lag behind typing until
// the next exchange. The depths are trimmed, so added blanks are no change. It carries its own
// copy of the held bed, which RestoreEntry can compare with the stored one later.
RockBuilderEntry CRockTypeBuilderDlg::CurrentEntry() const {
    RockBuilderEntry e;
    e.top = itemText(IdTop).trimmed();
    e.base = itemText(IdBase).trimmed();
    e.rockType = itemText(IdRockType);
    e.noData = itemText(IdNoData);
    e.quality = itemText(IdQuality);
    e.contact = itemText(IdContact);
    e.held = HasHeldInterval();
    if (e.held) {
        e.heldTop = m_pHeld->m_dTopDepth;
        auto read = std::make_shared<CLithIntervalData>();
        read->CopyFrom(*m_pHeld);
        e.heldAsRead = std::move(read);
    }
    e.typed = !e.SameFields(m_savedEntry);
    return e;
}

// Decides whether leaving the bed would lose work. A changed no-data description is enough by
// itself; other fields count once both depths are filled. Choosing a rock with the depths empty is
// therefore not unsaved work, while typing 1000 and 1010 is.
bool CRockTypeBuilderDlg::HasUnsavedEntry() const {
    // A top and a base typed are a bed begun, with or without its rock yet.
    // A no-data description typed is the user's text, depths or not.
    const RockBuilderEntry e = CurrentEntry();
    if (e.noData != m_savedEntry.noData)
        return true;
    if (e.top.isEmpty() || e.base.isEmpty())
        return false;
    return !e.SameFields(m_savedEntry);
}

// Brings back what another tool displaced. The bed is selected first, because that overwrites the
// fields and sets m_savedEntry to the bed as stored; the kept texts go in afterwards, so that
// typed ones still differ from it and count as unsaved.
void CRockTypeBuilderDlg::RestoreEntry(const RockBuilderEntry& e) {
    // The held interval again when the user had picked one; else none.
    if (!e.held || !m_pLithBuffer || SelectIntervalAtDepth(m_pLithBuffer, e.heldTop, false) < 0) {
        ClearSelection();
    } else if (e.heldAsRead &&
               CLithIntervalBuffer::BedFingerprint(*e.heldAsRead) != CLithIntervalBuffer::BedFingerprint(*m_pHeld)) {
        // Changed by someone else meanwhile. Fields left as picked show the
        // bed as stored now; typed ones stay, and Save asks before it writes
        // them over the change.
        if (!e.typed)
            return;
        // The older copy is held again on purpose. Commit passes m_pHeld to the buffer as the bed
        // this builder read, so the buffer can see that the stored one has changed since.
        m_pHeld.reset((new CLithIntervalData())->CopyFrom(*e.heldAsRead));
    }
    m_strRockType = e.rockType;
    m_strNoDataDesc = e.noData;
    m_strSampleQuality = e.quality;
    m_strBaseContact = e.contact;
    updateData(false);
    // The depths follow the exchange, which would otherwise leave the numbers of the selected bed
    // in the two fields instead of the kept texts.
    setItemText(IdTop, e.top);
    setItemText(IdBase, e.base);
    if (!e.rockType.isEmpty())
        setItemText(IdRockType, e.rockType);
    // Fields the user had saved (or picked) come back as saved: Exit does not
    // offer them again.
    if (!e.typed)
        m_savedEntry = CurrentEntry();
}

QString CRockTypeBuilderDlg::DepthUnit() const {
    return m_strUnits.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 ? QStringLiteral("m")
                                                                             : QStringLiteral("ft");
}

QString CRockTypeBuilderDlg::SelectedRockEntry() const {
    const int sel = curSel(IdRockType);
    return sel < 0 ? QString() : stringAt(IdRockType, sel);
}

// ---- opening ------------------------------------------------------------------------------

bool CRockTypeBuilderDlg::onInitDialog() {
    // A typed bed holds back what would close the builder on its own, and is
    // offered for saving when the program closes it.
    kv::HoldReloadsWhile(
        this, [this] { return HasUnsavedEntry(); },
        [this](bool mayKeep) {
            // Cancel is offered when the caller can leave the builder open. A Yes whose save fails
            // comes back as IdCancel, so the reload is held back in that case too.
            const int answer = AskToSaveTypedBed(mayKeep ? mb::YesNoCancel : mb::YesNo);
            // Dropped: the close that follows asks nothing more.
            if (answer == IdNo)
                m_savedEntry = CurrentEntry();
            return answer != IdCancel;
        });
    // Without a document the builder works in metres. The unit also sets the greatest bed
    // thickness the exchange accepts.
    m_strUnits = m_pDoc ? (docx::IsMetric(m_pDoc) ? QStringLiteral("M") : QStringLiteral("I")) : QStringLiteral("M");
    const QString section = QStringLiteral("Dialog positions");
    int x = profile().readInt(section, QStringLiteral("RckBdrX"), 10);
    int y = profile().readInt(section, QStringLiteral("RckBdrY"), 10);
    // Keeps at least 300 pixels between the window's corner and the far edges of the screen. On a
    // desk 1280 wide a stored x of 1500 becomes 980; a result of 0 or less, as on a very small
    // screen, becomes 10.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        x = std::min(x, desk.width() - 300);
        y = std::min(y, desk.height() - 300);
    }
    move(x <= 0 ? 10 : x, y <= 0 ? 10 : y);
    // The corner is noted as well as applied, since onDestroy writes m_ptKept back even if the
    // window was not moved.
    m_ptKept = QPoint(x <= 0 ? 10 : x, y <= 0 ? 10 : y);
    m_bSnapTo = profile().readInt(QStringLiteral("CRockTypeBuilderDlg"), QStringLiteral("SnapTo"), 0) != 0;
    FillChoiceLists(QString(), QString());
    for (const char* n : kNoData)
        addString(IdNoData, QString::fromLatin1(n));
    for (const char* v : {"center", "top", "bottom"})
        addString(IdVertAlign, QString::fromLatin1(v));
    for (const char* h : {"center", "left", "right"})
        addString(IdHorzAlign, QString::fromLatin1(h));
    for (const char* o : {"v", "h"})
        addString(IdOrientation, QString::fromLatin1(o));
    if (IsFacies())
        SwitchToFacies();
    FillRockList();
    kv::InstallTypeAhead(qobject_cast<QComboBox*>(item(IdRockType)));
    BuildContactList();
    if (!IsFacies() && kv::IsDialogRegistered(kv::dialogs::kToolbox))
        onCommand(IdToolbox, kv::Notify::Clicked); // the Toolbox opens with the builder
    // Base contacts are offered on vertical logs, and when there is no document to ask. The flag
    // is kept because several handlers switch the contact list off and on again later.
    m_bContactsAllowed = !m_pDoc || docx::IsVertical(m_pDoc);
    enableItem(IdContact, m_bContactsAllowed);
    enableItem(IdNoData, !isIB(m_strNoDataDesc));
    enableItem(IdInterbeds, true);
    // The display options must be in the members before the exchange below, which puts them into
    // the controls.
    LoadDisplayOptions();
    updateData(false);
    // The exchange has just written the numbers of m_dTop and m_dBase into the fields. They are
    // emptied again, as no bed is picked yet.
    setItemText(IdTop, QString());
    setItemText(IdBase, QString());
    setItemText(IdRange, QString());
    // The baseline is taken last, when the fields have their opening values; taken earlier, the
    // new window could count as holding typed work.
    m_savedEntry = CurrentEntry();
    return true;
}

// Turns the window into the facies builder by hiding the lithology controls and showing the text
// options. The rock list is shared by both modes and has its label changed here; FillRockList
// fills it afterwards.
void CRockTypeBuilderDlg::SwitchToFacies() {
    setWindowTitle(QStringLiteral("Facies Builder"));
    for (int id : {int(IdInterbeds), int(IdAccessory), int(IdNoDataLabel), int(IdNoData), int(IdContactLabel),
                   int(IdContact), int(IdClearFields), int(IdQualityLabel), int(IdQuality), int(IdToolbox),
                   int(IdEditFavorites)})
        showItem(id, false);
    setItemText(IdSnap, QStringLiteral("Snap to Facies"));
    setItemText(IdRockLabel, QStringLiteral("Facies"));
    FillChoiceLists(QString(), QString());
    for (int id : {int(IdDisplayText), int(IdDisplayFill), int(IdDisplayLong), int(IdOpaqueText), int(IdTextGroup),
                   int(IdVertLabel), int(IdVertAlign), int(IdHorzLabel), int(IdHorzAlign), int(IdOrientLabel),
                   int(IdOrientation), int(IdAddEditFill)})
        showItem(id, true);
}

// Refills the rock list for the current mode: the dictionary's rocks, or the fill types of the
// facies group. It drops the selection, so callers with a bed on show have to select the entry
// again, as FollowFillEdit does.
void CRockTypeBuilderDlg::FillRockList() {
    resetContent(IdRockType);
    // Each entry drawn with its picture: the rock's library symbol (the
    // well's own first, as "Well Specific" says), or in facies mode the
    // fill's colours and hatch.
    auto* rocks = dynamic_cast<CBmpChoiceCbx*>(item(IdRockType));
    const QString uwi = m_pDoc ? m_pDoc->GetUwi() : QString();
    if (rocks) {
        const CDBDictionary* dict = docx::Dictionary();
        // This frees the wrapper the list pointed to, so the list must get the new pointer before
        // it is asked to draw. The entries were cleared above.
        m_pChoices = dict ? std::make_unique<DictionaryChoices>(*dict) : nullptr;
        // The wrapper for fills is kept from call to call; just its buffer is set anew, since
        // m_pFillTypeBuffer may have changed or may be null.
        if (!m_pFillChoices)
            m_pFillChoices = std::make_unique<FillTypeChoices>();
        m_pFillChoices->buffer = m_pFillTypeBuffer;
        rocks->m_strCategory = QStringLiteral("rock");
        rocks->m_strQualifier = QStringLiteral("rock");
        rocks->m_strUWI = uwi;
        rocks->m_pChoiceBuffer = m_pChoices.get();
        rocks->m_bFillTypes = IsFacies();
        rocks->m_pFillBuffer = m_pFillChoices.get();
        rocks->m_strFillGroup = m_strFaciesGroup;
    }
    if (!IsFacies()) {
        for (const QString& e : RockListEntries(uwi))
            InsertRockEntry(-1, e);
        return;
    }
    if (!m_pFillTypeBuffer)
        return;
    // The buffer can hold the fills of several groups; those of m_strFaciesGroup are listed.
    for (int i = 0; i < m_pFillTypeBuffer->GetCount(); ++i) {
        const CFillTypeData* f = m_pFillTypeBuffer->RowAt(i);
        if (!f || f->m_strGroupId.compare(m_strFaciesGroup, Qt::CaseInsensitive) != 0)
            continue;
        InsertRockEntry(-1, FaciesEntry(*f));
    }
}

// Here the id stands in the brackets, the reverse of a rock entry: a fill "Shoreface" with the id
// "SF" gives "Shoreface [SF]", and FillIdOfEntry reads "SF" back. Without a long name the entry is
// empty, and FaciesFillOfSelection turns an empty entry down.
QString CRockTypeBuilderDlg::FaciesEntry(const CFillTypeData& fill) {
    return fill.m_strLongName.isEmpty() ? QString()
                                        : fill.m_strLongName + QStringLiteral(" [") + fill.m_strFillId + QLatin1Char(']');
}

// Must run before updateData(false), which selects the entry that matches m_strRockType and can
// find it only if it is in the list.
void CRockTypeBuilderDlg::ShowStoredRock() {
    // A stored rock the list lacks is offered as it is: the bed shows and an
    // unchanged Save keeps its own code, not the nearest entry.
    if (IsFacies() || m_strRockType.isEmpty())
        return;
    QStringList entries;
    for (int i = 0; i < count(IdRockType); ++i)
        entries << stringAt(IdRockType, i);
    if (kv::FindChoice(entries, m_strRockType) >= 0)
        return;
    const QString code = m_strRockType.trimmed();
    const QString longForm = RockDescription(code, QString());
    const QString entry = longForm.isEmpty() ? code : code + QStringLiteral(" [") + longForm + QLatin1Char(']');
    entries << entry;
    // The copy is sorted by the same rule as RockListEntries, so the position of the new entry in
    // it is also its place in the list control.
    kv::SortChoicesByCode(entries);
    InsertRockEntry(int(entries.indexOf(entry)), entry);
}

// Rebuilds the two lists for the bed about to be shown. A stored value the standard entries lack
// is added at the end and goes again with the next bed, because each call starts from the standard
// entries.
void CRockTypeBuilderDlg::FillChoiceLists(const QString& quality, const QString& contact) {
    auto fill = [this](int id, QStringList entries, const QString& stored) {
        // Exactly as stored: "poor" is not "Poor", and a Save writes what is shown.
        if (!stored.isEmpty() && !entries.contains(stored))
            entries << stored;
        resetContent(id);
        for (const QString& e : entries)
            addString(id, e);
    };
    QStringList qualities;
    for (const char* q : IsFacies() ? kFaciesQualities : kQualities)
        qualities << QString::fromLatin1(q);
    fill(IdQuality, qualities, quality);
    fill(IdContact, QStringList{QString()} + BaseContactNames(), contact);
}

// A rock and a no-data description normally exclude each other. This finds the exception: the held
// bed is stored with both, and the description on show is still exactly the stored one. The
// exchange and the rock handlers then leave both in place. Once the description is edited the
// exception ends.
bool CRockTypeBuilderDlg::HeldStoresRockAndNoData(const QString& noData) const {
    if (!HasHeldInterval() || noData.isEmpty() || isIB(noData) || noData != m_pHeld->m_strNoDataDesc)
        return false;
    for (const LithComponent& c : m_pHeld->m_Components)
        if (c.m_strBeddingType == QLatin1String("whole bed") && !c.m_strMajorRockType.isEmpty())
            return true;
    return false;
}

// Notes the contacts of each component in the buffer by depth, so that NewWholeComponent can take
// over those of the adjoining beds. The list is a copy and has to be rebuilt after a write, which
// RefreshAfterWrite does.
void CRockTypeBuilderDlg::BuildContactList() {
    m_arrContacts.clear();
    if (!m_pLithBuffer)
        return;
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i)
        for (const LithComponent& c : m_pLithBuffer->GetAt(i)->m_Components)
            m_arrContacts.push_back({c.m_strTopDepth.GetValue(0), c.m_strBaseDepth.GetValue(0),
                                     c.m_strTopBeddingContact, c.m_strBaseBeddingContact});
}

// The settings are kept by facies group, with the group's id as part of the section name. Without
// stored values the text is centred, the orientation is "v" and the four switches are on.
void CRockTypeBuilderDlg::LoadDisplayOptions() {
    const QString section = QStringLiteral("Gen Cat Display Values") + m_strFaciesGroup;
    m_strHorzAlign = profile().readString(section, QStringLiteral("HZ align"), QStringLiteral("center"));
    m_strOrientation = profile().readString(section, QStringLiteral("text orientation"), QStringLiteral("v"));
    m_strVertAlign = profile().readString(section, QStringLiteral("VT align"), QStringLiteral("center"));
    m_bDisplayFill = profile().readInt(section, QStringLiteral("Show Fill"), 1) != 0;
    m_bDisplayLong = profile().readInt(section, QStringLiteral("Show Long"), 1) != 0;
    m_bDisplayText = profile().readInt(section, QStringLiteral("Show Text"), 1) != 0;
    m_bOpaqueText = profile().readInt(section, QStringLiteral("Opaque"), 1) != 0;
}

// Writes the same section and keys that LoadDisplayOptions reads; a key changed in one of them has
// to change in the other.
void CRockTypeBuilderDlg::SaveDisplayOptions() const {
    const QString section = QStringLiteral("Gen Cat Display Values") + m_strFaciesGroup;
    profile().writeString(section, QStringLiteral("HZ align"), m_strHorzAlign);
    profile().writeString(section, QStringLiteral("text orientation"), m_strOrientation);
    profile().writeString(section, QStringLiteral("VT align"), m_strVertAlign);
    profile().writeInt(section, QStringLiteral("Show Fill"), m_bDisplayFill ? 1 : 0);
    profile().writeInt(section, QStringLiteral("Show Long"), m_bDisplayLong ? 1 : 0);
    profile().writeInt(section, QStringLiteral("Show Text"), m_bDisplayText ? 1 : 0);
    profile().writeInt(section, QStringLiteral("Opaque"), m_bOpaqueText ? 1 : 0);
}

// ---- field exchange --------------------------------------------------------------------------

void CRockTypeBuilderDlg::doDataExchange(kv::DataExchange& dx) {
    // Empty depths (after a save, say) are no bed yet: said so, not "Enter a number.".
    if (dx.saving() &&
        (itemText(IdTop).trimmed().isEmpty() || itemText(IdBase).trimmed().isEmpty())) {
        // The first empty field of the two is the one pointed at: the top if it is empty, else the
        // base.
        dx.prepareEditControl(itemText(IdTop).trimmed().isEmpty() ? IdTop : IdBase);
        dx.message(QStringLiteral(
            "No bed to save: enter its top and base depths, or drag over it on the log."));
        dx.fail();
    }
    dx.text(IdTop, m_dTop);
    dx.text(IdBase, m_dBase);
    // The check boxes are exchanged as ints, so the two flags pass through local copies, which
    // serve for loading and saving alike.
    int confirm = m_bConfirmDelete ? 1 : 0, snap = m_bSnapTo ? 1 : 0;
    dx.check(IdConfirmDelete, confirm);
    dx.check(IdSnap, snap);
    m_bConfirmDelete = confirm != 0;
    m_bSnapTo = snap != 0;
    dx.comboText(IdRockType, m_strRockType);
    // A stored value is selected as it is spelt (the lists hold it so).
    const auto selectExact = [this](int id, const QString& value) {
        for (int i = 0; i < count(id); ++i)
            if (stringAt(id, i) == value) {
                setCurSel(id, i);
                return;
            }
    };
    // An empty quality is shown by selecting the empty entry at index 0. The contact list further
    // down shows an empty value with no selection at all.
    if (dx.saving() || !m_strSampleQuality.isEmpty())
        dx.comboTextExact(IdQuality, m_strSampleQuality);
    else
        setCurSel(IdQuality, 0);
    if (!dx.saving() && !m_strSampleQuality.isEmpty())
        selectExact(IdQuality, m_strSampleQuality);
    // "IB" is not among the entries of the no-data list, so on loading it is set as plain text; on
    // saving the field is read in the usual way.
    if (!isIB(m_strNoDataDesc) || dx.saving())
        dx.comboText(IdNoData, m_strNoDataDesc);
    else
        setItemText(IdNoData, m_strNoDataDesc);
    if (dx.saving() || !m_strBaseContact.isEmpty())
        dx.comboTextExact(IdContact, m_strBaseContact);
    else
        setCurSel(IdContact, -1);
    if (!dx.saving() && !m_strBaseContact.isEmpty())
        selectExact(IdContact, m_strBaseContact);
    int fill = m_bDisplayFill, text = m_bDisplayText, lng = m_bDisplayLong, opaque = m_bOpaqueText;
    dx.check(IdDisplayFill, fill);
    dx.check(IdDisplayText, text);
    dx.check(IdDisplayLong, lng);
    dx.check(IdOpaqueText, opaque);
    m_bDisplayFill = fill, m_bDisplayText = text, m_bDisplayLong = lng, m_bOpaqueText = opaque;
    dx.comboTextExact(IdVertAlign, m_strVertAlign);
    dx.comboTextExact(IdHorzAlign, m_strHorzAlign);
    dx.comboTextExact(IdOrientation, m_strOrientation);
    // Loading ends here. What follows checks the values just read and applies to saving alone.
    if (!dx.saving()) {
        enableItem(IdNoData, !isIB(m_strNoDataDesc));
        return;
    }
    if (isIB(m_strNoDataDesc) && itemText(IdNoData).isEmpty())
        m_strNoDataDesc = QStringLiteral("IB");
    // Written as a negated "greater than", the test also refuses a value that is not a number.
    // DoubleEqual adds the case of two depths that differ by rounding noise.
    if (!(m_dBase > m_dTop) || DoubleEqual(m_dBase, m_dTop)) {
        dx.prepareEditControl(IdBase);
        dx.message(QStringLiteral(
                       "Not saved: the base %1 must lie below the top %2. Enter a deeper base, or "
                       "drag over the bed on the log.")
                       .arg(FormatFixed(m_dBase, 2), FormatFixed(m_dTop, 2)));
        dx.fail();
    }
    const bool metric = m_strUnits.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    // Limits the thickness to 0.009 up to 100 in metres, or 300 in feet: 1000 to 1101 m is
    // refused. The lower limit sits just under 0.01, the step saved depths are rounded to, so a
    // bed of one step passes. After that a bed needs either a rock or a no-data description, where
    // "IB" counts as needing a rock.
    DDV_FieldLengthRange(&dx, IdBase, m_dTop, m_dBase, 0.009, metric ? 100.0 : 300.0, true);
    // A bed stored with a rock and a no-data description both (by another
    // program) is saved so, whatever else changed.
    if (HeldStoresRockAndNoData(m_strNoDataDesc))
        ;
    else if (!m_strNoDataDesc.isEmpty() && !isIB(m_strNoDataDesc))
        DDV_EmptyTextCtrl(&dx, IdRockType, m_strRockType, true);
    else
        DDV_MandatoryTextCtrl(&dx, IdRockType, m_strRockType, true);
    enableItem(IdNoData, !isIB(m_strNoDataDesc));
}

bool CRockTypeBuilderDlg::Exchange() {
    // Validation messages of the builder go to the status bar.
    const kv::AppMessageRoutine previous = InstallAppMessageBox();
    // The message routine is swapped for this one call and must be put back whatever the result,
    // as it is shared by the whole program.
    const bool ok = updateData(true);
    kv::setAppMessageRoutine(previous);
    return ok;
}

// ---- selection --------------------------------------------------------------------------------

int CRockTypeBuilderDlg::RowAtDepth(CLithIntervalBuffer* buffer, double depth) {
    // The lookup proposes a row and the bounds test confirms it, so a depth in a gap between beds
    // gives -1. Both ends belong to the bed, which makes a shared boundary ambiguous: callers that
    // know both depths of the bed pass its middle instead.
    if (!buffer)
        return -1;
    const int row = buffer->FindByDepth(depth, QStringLiteral("<="), 1);
    const CLithIntervalData* found = row >= 0 ? buffer->GetAt(row) : nullptr;
    return found && depth >= found->m_dTopDepth && depth <= found->m_dBaseDepth ? row : -1;
}

// The picking to use for clicks and lists: it asks about typed work before SelectIntervalAtDepth
// overwrites the fields. It returns the row, -1 when no bed was taken up, or kKeptTyping when the
// user chose to stay.
int CRockTypeBuilderDlg::PickIntervalAtDepth(CLithIntervalBuffer* buffer, double depth) {
    if (HasUnsavedEntry()) {
        const int row = RowAtDepth(buffer, depth);
        const CLithIntervalData* bed = row >= 0 ? buffer->GetAt(row) : nullptr;
        // This phrase completes the question in the message box, as in "Save it before the Rock
        // Type Builder shows the bed ...?". It is built beforehand, while the row found is still
        // current.
        const QString before =
            bed ? QStringLiteral("shows the bed ") +
                      CLithIntervalBuffer::BedDepthsText(bed->m_dTopDepth, bed->m_dBaseDepth)
                : QStringLiteral("empties its depths");
        if (!MayLeaveTypedBed(before))
            return kKeptTyping;
    }
    // The bed is looked up again instead of using the row from above, because a save made while
    // answering the question can have changed the buffer's rows.
    return SelectIntervalAtDepth(buffer, depth, false);
}

// Takes up the bed at a depth. Without `keep` it becomes the held bed and fills the fields. With
// `keep` the members take its values, but the fields stay and a bed held before is put back at the
// end; if none was held, the new one remains held. Returns the row or -1.
int CRockTypeBuilderDlg::SelectIntervalAtDepth(CLithIntervalBuffer* buffer, double depth, bool keep) {
    m_pFaciesRow = nullptr;
    if (!buffer)
        return -1;
    const int row = RowAtDepth(buffer, depth);
    const CLithIntervalData* found = row >= 0 ? buffer->GetAt(row) : nullptr;
    // A facies bed is shown by its fill: one whose fill type is gone cannot
    // be, and is not taken up.
    const auto fillFound = [&](const CLithIntervalData& iv) {
        // Runs before m_pHeld or the members change, so a bed that is turned down leaves no
        // half-loaded state. A facies component needs a fill row, and its key, group and fill id
        // in lower case, must exist among the fill types.
        for (const LithComponent& c : iv.m_Components) {
            if (c.m_strBeddingType.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0 &&
                m_pFillTypeBuffer) {
                if (c.m_GenericFills.empty())
                    return false;
                const QString key =
                    (m_strFaciesGroup + QLatin1Char(' ') + c.m_GenericFills.front().col("FILL_ID"))
                        .toLower();
                if (m_pFillTypeBuffer->FindByKey(key, QStringLiteral("="), 0) < 0)
                    return false;
            } else if (c.m_strBeddingType == QLatin1String("whole bed")) {
                break;
            }
        }
        return true;
    };
    if (!found || !fillFound(*found)) {
        // A click where there is no bed (or none the builder can show) holds
        // none: what is typed next is a new bed, and no bed is resized by it.
        if (!keep) {
            setItemText(IdTop, QString());
            setItemText(IdBase, QString());
            ClearSelection();
            m_nHeldIndex = -1;
        }
        return -1;
    }
    std::unique_ptr<CLithIntervalData> remembered;
    if (keep)
        remembered.reset((new CLithIntervalData())->CopyFrom(*m_pHeld));
    // The builder works on its own copy, so the buffer can read its rows again without pulling the
    // held bed away.
    m_pHeld.reset((new CLithIntervalData())->CopyFrom(*found));
    // A blank status means unchanged. The saves copy m_pHeld and mark what they alter, so a status
    // left over from the buffer would pass for a change of the user's.
    m_pHeld->SetStatus(' ');
    for (LithComponent& c : m_pHeld->m_Components)
        c.m_cStatus = ' ';
    // This copy outlives ClearSelection. SaveAdd takes the interbed data, grain sizes and textures
    // for a new "IB" bed from it.
    m_pLastLoaded.reset((new CLithIntervalData())->CopyFrom(*m_pHeld));
    m_dTop = found->m_dTopDepth;
    m_dBase = found->m_dBaseDepth;
    m_strNoDataDesc = found->m_strNoDataDesc;
    m_strSampleQuality = found->m_strSampleQual;
    m_strRockType.clear();
    m_strRockCode.clear();
    m_strModifier.clear();
    m_strColor.clear();
    m_strBaseContact.clear();
    // A bed that shows a no-data description has no base contact to choose, so the list is
    // disabled; "IB" does not count as a description here.
    if (m_pDoc && docx::IsVertical(m_pDoc) && !keep && m_bContactsAllowed)
        enableItem(IdContact, m_strNoDataDesc.isEmpty() || isIB(m_strNoDataDesc));
    for (const LithComponent& c : m_pHeld->m_Components) {
        if (c.m_strBeddingType.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0 && m_pFillTypeBuffer) {
            if (c.m_GenericFills.empty())
                return -1;
            // Points into m_pHeld, so it holds good as long as that copy is not replaced. Each new
            // selection starts by setting it to null.
            m_pFaciesRow = &c.m_GenericFills.front();
            const QString key = (m_strFaciesGroup + QLatin1Char(' ') + m_pFaciesRow->col("FILL_ID")).toLower();
            const int f = m_pFillTypeBuffer->FindByKey(key, QStringLiteral("="), 0);
            if (f < 0)
                return -1;
            m_strRockType = FaciesEntry(*m_pFillTypeBuffer->RowAt(f));
            // A facies bed keeps its quality in the component's rock modifier, so the interval's
            // sample quality read above is replaced.
            m_strSampleQuality = c.m_strRockModifier;
            auto yes = [&](const char* col) {
                return m_pFaciesRow->col(col).compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
            };
            m_bDisplayFill = yes("DISPLAY_FILL");
            m_bDisplayText = yes("DISPLAY_TEXT");
            m_bDisplayLong = yes("DISPLAY_LONGFORM");
            m_bOpaqueText = yes("DISPLAY_TEXT_OPAQUE");
            m_strHorzAlign = m_pFaciesRow->col("TEXT_HORZ_ALIGNMENT");
            m_strOrientation = m_pFaciesRow->col("TEXT_ORIENTATION");
            m_strVertAlign = m_pFaciesRow->col("TEXT_VERT_ALIGNMENT");
        } else if (c.m_strBeddingType == QLatin1String("whole bed")) {
            m_strBaseContact = c.m_strBaseBeddingContact;
            m_strRockType = ComponentRockText(c, m_dTop, m_dBase);
            break;
        }
    }
    const QString description = RockDescription(m_strRockType, m_pHeld->m_strNoDataDesc);
    if (!description.isEmpty())
        kv::ui().statusText(description);
    if (keep) {
        if (remembered && remembered->m_dBaseDepth != -1.0)
            m_pHeld = std::move(remembered);
    } else {
        setItemText(IdRange, QString());
        // The order matters: the old selection goes, a stored rock the list lacks is added, the
        // quality and contact lists get the stored values, and only then does the exchange select
        // all of them. The baseline is taken after that, so a bed just picked has no unsaved
        // typing.
        setCurSel(IdRockType, -1);
        ShowStoredRock();
        FillChoiceLists(m_strSampleQuality, m_strBaseContact);
        updateData(false);
        setItemText(IdRange, FormatFixed(m_dTop, 2) + QStringLiteral(" to ") + FormatFixed(m_dBase, 2));
        m_savedEntry = CurrentEntry();
    }
    m_nHeldIndex = row;
    return row;
}

// Looks the rock up under its general key first, "ss rock" for "ss", and then under the key that
// begins with the well's identifier. When neither exists, or the rock text is empty, the no-data
// description is returned in its place.
QString CRockTypeBuilderDlg::RockDescription(const QString& rockText, const QString& noData) const {
    const CDBDictionary* dict = docx::Dictionary();
    if (dict && !rockText.isEmpty()) {
        const QString key = (rockText + QStringLiteral(" rock")).toLower();
        auto it = dict->m_symbols.find(key);
        if (it == dict->m_symbols.end() && m_pDoc)
            it = dict->m_symbols.find((m_pDoc->GetUwi() + QLatin1Char(' ') + key).toLower());
        if (it != dict->m_symbols.end() && it->second)
            return it->second->m_strLongForm;
    }
    return noData;
}

// Serves the status bar while the pointer moves over the log: it reads the bed at the depth but
// changes neither the held bed nor the fields, so typing is not disturbed.
void CRockTypeBuilderDlg::ShowRockDescriptionAtDepth(CLithIntervalBuffer* buffer, double depth) {
    if (!buffer)
        return;
    const int row = buffer->FindByDepth(depth, QStringLiteral("<="), 1);
    const CLithIntervalData* iv = row >= 0 ? buffer->GetAt(row) : nullptr;
    if (!iv || depth < iv->m_dTopDepth || depth > iv->m_dBaseDepth)
        return;
    QString text;
    if (!iv->m_Components.empty() && iv->m_Components.front().m_strBeddingType == QLatin1String("whole bed"))
        text = ComponentRockText(iv->m_Components.front(), iv->m_dTopDepth, iv->m_dBaseDepth);
    const QString d = RockDescription(text, m_pHeld ? m_pHeld->m_strNoDataDesc : QString());
    if (!d.isEmpty())
        kv::ui().statusText(d);
}

// Puts a depth from the log into the top field. With `keep` the held bed is being resized and the
// label goes on showing its stored depths; without it the depth begins a new bed, so the held one
// is let go and the next save adds instead of resizing.
void CRockTypeBuilderDlg::SetTopText(double depth, bool keep) {
    setItemText(IdTop, FormatFixed(depth, 2));
    if (keep && HasHeldInterval())
        setItemText(IdRange, FormatFixed(m_pHeld->m_dTopDepth, 2) + QStringLiteral(" to ") +
                                 FormatFixed(m_pHeld->m_dBaseDepth, 2));
    else if (!keep)
        ClearSelection();
}

// The counterpart of SetTopText for the base, with the same meaning of `keep`.
void CRockTypeBuilderDlg::SetBaseText(double depth, bool keep) {
    setItemText(IdBase, FormatFixed(depth, 2));
    if (keep && HasHeldInterval())
        setItemText(IdRange, FormatFixed(m_pHeld->m_dTopDepth, 2) + QStringLiteral(" to ") +
                                 FormatFixed(m_pHeld->m_dBaseDepth, 2));
    else if (!keep)
        ClearSelection();
}

// Lets the held bed go by setting the empty mark and clearing the label. The typed fields stay,
// and that is what turns the next OnSave into an add.
void CRockTypeBuilderDlg::ClearSelection() {
    m_pHeld->m_dTopDepth = 0.0;
    m_pHeld->m_dBaseDepth = -1.0;
    setItemText(IdRange, QString());
}

void CRockTypeBuilderDlg::SelectRockType(const QString& entry) {
    // A text in front of a colon is dropped, so "x:ss" selects "ss".
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    m_strRockType = colon < 0 ? entry : entry.mid(colon + 1);
    // Choosing a rock clears the no-data description, except for an interbedded bed and for one
    // stored with both.
    const bool keepNoData = isIB(m_strNoDataDesc) || HeldStoresRockAndNoData(itemText(IdNoData));
    if (!keepNoData)
        m_strNoDataDesc.clear();
    else if (!isIB(m_strNoDataDesc))
        m_strNoDataDesc = itemText(IdNoData);
    // The list selects the entry of that code, not one that extends it; the
    // other fields keep what they show.
    const QString top = itemText(IdTop), base = itemText(IdBase);
    // The exchange below writes the members into the controls. Quality and contact are therefore
    // read back first and the depth texts put back after it, or typed values would be replaced by
    // older ones.
    m_strSampleQuality = itemText(IdQuality);
    m_strBaseContact = itemText(IdContact);
    ShowStoredRock();
    updateData(false);
    setItemText(IdTop, top);
    setItemText(IdBase, base);
    if (!keepNoData)
        setItemText(IdNoData, QString());
}

void CRockTypeBuilderDlg::SelectBaseContactAndSave(const QString& contact) {
    // The list's own search result is compared once more, so a contact spelt in another way is not
    // taken. A contact that is not in the list clears the selection and saves nothing.
    const int i = findStringExact(IdContact, -1, contact);
    const bool found = i >= 0 && stringAt(IdContact, i) == contact;
    setCurSel(IdContact, found ? i : -1);
    if (found)
        OnSave();
}

// Codes 2 to 12 change one display setting, show it and save the bed at once. Code 13 opens the
// fill builder and returns without saving, and other codes do nothing.
void CRockTypeBuilderDlg::ApplyDisplayOption(int code) {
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
    case 12: m_strOrientation = m_strOrientation == QLatin1String("v") ? QStringLiteral("h") : QStringLiteral("v"); break;
    case 13: {
        // The fills are edited there, renamed with every bed that holds them:
        // the builder then shows its bed as stored now, keeps what was typed,
        // and saves nothing by itself.
        const bool typed = HasUnsavedEntry();
        // Taken before the tool opens, because filling the list again further down drops the
        // selection, and FollowFillEdit needs to know what was chosen.
        const RockBuilderEntry before = CurrentEntry();
        kv::DialogArgs args;
        args.db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
        args.key = m_strFaciesGroup;
        args.context = m_pDoc;
        // It opens on the fill of the chosen entry, when one is chosen.
        kv::fills::FillTypeBuilderArgs in;
        if (IsFacies())
            in.type = QStringLiteral("Facies");
        in.fillId = FillIdOfEntry(SelectedRockEntry());
        // The tool gets the long name from the fill type; if the type is not found, the part of
        // the entry before the bracket stands in for it.
        if (!in.fillId.isEmpty()) {
            const CFillTypeData* fill = nullptr;
            if (m_pFillTypeBuffer) {
                const int f = m_pFillTypeBuffer->FindByKey(
                    (m_strFaciesGroup + QLatin1Char(' ') + in.fillId).toLower(),
                    QStringLiteral("="), 0);
                fill = f >= 0 ? m_pFillTypeBuffer->RowAt(f) : nullptr;
            }
            in.longName = fill ? fill->m_strLongName : EntryShortForm(SelectedRockEntry());
        }
        args.in = in;
        if (!openNamedTool(kv::dialogs::kFillTypeBuilder, args))
            return;
        using Renames = std::vector<std::pair<QString, QString>>;
        // Asking through a pointer gives null when the tool left nothing of this type, for example
        // after a cancel, and an empty list of renames is used then.
        const Renames* renamed = std::any_cast<Renames>(&args.out);
        if (m_pDoc)
            docx::RefreshData(m_pDoc, (1 << 27) | 1);
        // The data is refreshed before this, so the list is built from the edited fills, and
        // FollowFillEdit can then search the new list.
        FillRockList();
        FollowFillEdit(before, typed, renamed ? *renamed : Renames{});
        return;
    }
    default: return;
    }
    // The depths are saved as texts around the exchange, which would otherwise put the numbers
    // last read in place of what is typed; OnSave reads these fields next.
    const QString top = itemText(IdTop), base = itemText(IdBase);
    updateData(false);
    setItemText(IdTop, top);
    setItemText(IdBase, base);
    OnSave();
}

// Brings the fields back after the fills were edited. An untyped held bed is simply shown again
// from the buffer. With typing, or with no bed held, the former texts are put back and the entry
// is found again in the new list.
void CRockTypeBuilderDlg::FollowFillEdit(const RockBuilderEntry& before, bool typed,
                                         const std::vector<std::pair<QString, QString>>& renamed) {
    if (before.held && !typed) {
        // The held bed as stored now, its fill under the name it has now.
        ShowKeptBed();
        if (HasHeldInterval())
            return;
    }
    // With typing in the fields just the held copy is renewed, so the next save is compared with
    // the bed under its new fill and not with the one read before the edit.
    if (before.held)
        TakeUpHeldAfterRead();
    // What the fields showed; a facies by its fill id, followed through the
    // renames, never by a long name another fill may share or that changed.
    setItemText(IdTop, before.top);
    setItemText(IdBase, before.base);
    int entry = -1;
    if (IsFacies()) {
        // The renames are applied in order, so a chain is followed: with A to B and then B to C, a
        // bed of A ends at C.
        QString fillId = FillIdOfEntry(before.rockType);
        for (const auto& [from, to] : renamed)
            if (!fillId.isEmpty() && fillId == from)
                fillId = to;
        for (int i = 0; i < count(IdRockType) && entry < 0 && !fillId.isEmpty(); ++i)
            if (FillIdOfEntry(stringAt(IdRockType, i)) == fillId)
                entry = i;
    } else if (!before.rockType.isEmpty()) {
        QStringList entries;
        for (int i = 0; i < count(IdRockType); ++i)
            entries << stringAt(IdRockType, i);
        entry = kv::FindChoice(entries, before.rockType);
    }
    // An entry that is not found leaves -1, which clears the selection instead of choosing a
    // similar one.
    setCurSel(IdRockType, entry);
    if (!typed)
        m_savedEntry = CurrentEntry();
}

// ---- saving ---------------------------------------------------------------------------------------

void CRockTypeBuilderDlg::SaveFromView() {
    // The save asked for by the log turns down negative depths with a message of its own. A text
    // that is no number passes here and is left to the exchange in OnSave.
    const QString top = itemText(IdTop), base = itemText(IdBase);
    bool okTop = false, okBase = false;
    const double t = top.toDouble(&okTop), b = base.toDouble(&okBase);
    if ((okTop && t < 0) || (okBase && b < 0)) {
        AppMessageBox(QStringLiteral("Cannont add lithology above 0"), kv::mb::Ok);
        return;
    }
    OnSave();
}

void CRockTypeBuilderDlg::ParseRockType() {
    ParseRockText(m_strRockType, &m_strRockCode, &m_strModifier, &m_strColor);
}

// Searches for the last bracket, since a long name may contain one itself: "Bar [upper] [B1]"
// gives "B1". An entry without a bracket gives an empty id.
QString CRockTypeBuilderDlg::FillIdOfEntry(const QString& entry) {
    const qsizetype open = entry.lastIndexOf(QStringLiteral(" ["));
    if (open < 0)
        return QString();
    const QString rest = entry.mid(open + 2);
    return rest.left(rest.indexOf(QLatin1Char(']')));
}

// False means that no fill is chosen, and the saves stop on it. The caller's string is left as it
// was in that case.
bool CRockTypeBuilderDlg::FaciesFillOfSelection(QString* fillId) const {
    const QString entry = SelectedRockEntry();
    if (entry.isEmpty() || !entry.contains(QStringLiteral(" [")))
        return false;
    *fillId = FillIdOfEntry(entry);
    return true;
}

// Looks for the colour row that spans rowTop to rowBase and changes it, even to an empty colour.
// If there is none and a colour was chosen, a new row over newTop to newBase goes in front. Rows
// over parts of the bed are left alone, so colours given to sections survive a change of the bed's
// rock.
void CRockTypeBuilderDlg::SetWholeBedColour(LithComponent& whole, double rowTop, double rowBase, double newTop,
                                            double newBase) const {
    for (LithSubRow& r : whole.m_RockColors)
        if (sameDepth(r.subTop(), rowTop) && sameDepth(r.subBase(), rowBase)) {
            if (r.col("COLOR") != m_strColor) {
                r.col("COLOR") = m_strColor;
                r.m_cStatus = 'u';
            }
            return;
        }
    if (!m_strColor.isEmpty())
        whole.m_RockColors.insert(whole.m_RockColors.begin(), NewColourRow(newTop, newBase));
}

// The row is marked 'a' as new, and its depths are rounded to two decimals like those of the bed,
// 1000.126 to 1000.13, so that sameDepth finds it again later.
LithSubRow CRockTypeBuilderDlg::NewColourRow(double top, double base) const {
    LithSubRow r(LithTable::RockColor);
    r.col("MAJOR_ROCK_TYPE") = m_strRockCode;
    r.setSubTop(std::round(top * 100) / 100);
    r.setSubBase(std::round(base * 100) / 100);
    r.col("COLOR") = m_strColor;
    r.m_cStatus = 'a';
    return r;
}

// Appends the component that covers the whole bed, with the rock parsed from the entry. In facies
// mode it fails when no fill is chosen, and then the interval has not been touched, because the
// component is added last.
bool CRockTypeBuilderDlg::NewWholeComponent(CLithIntervalData& interval, double top, double base) {
    LithComponent c;
    c.m_strMajorRockType = m_strRockCode;
    c.m_strRockModifier = m_strModifier;
    c.m_strBeddingType = QStringLiteral("whole bed");
    c.m_strTopDepth = CNumberText(top, 2);
    c.m_strBaseDepth = CNumberText(base, 2);
    c.m_strSeqNo = CNumberText(0.0, 0);
    c.m_strMajorRockTypePct = CNumberText(100.0, 0);
    c.m_strDipAngle = CNumberText(0.0, 2);
    const bool metric = m_strUnits.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    c.m_strTvdExtentTop = CNumberText(metric ? -300.0 : -1000.0, 2);
    c.m_strTvdExtentBase = CNumberText(metric ? 300.0 : 1000.0, 2);
    QString baseContact = m_strBaseContact, topContact;
    // A bed that starts where this one ends decides the shared contact. For a new bed 1000 to
    // 1010, a stored one from 1010 with the top contact "sharp" makes the base contact "sharp",
    // even if another was chosen in the list.
    for (const BedContactRecord& r : m_arrContacts)
        if (r.top == c.m_strBaseDepth.GetValue(0) && !r.topContact.isEmpty()) {
            baseContact = r.topContact;
            break;
        }
    // In the same way the top contact comes from a bed that ends at this top. With none there it
    // stays empty.
    for (const BedContactRecord& r : m_arrContacts)
        if (r.base == c.m_strTopDepth.GetValue(0) && !r.baseContact.isEmpty()) {
            topContact = r.baseContact;
            break;
        }
    c.m_strTopBeddingContact = topContact;
    c.m_strBaseBeddingContact = baseContact;
    c.m_cStatus = 'a';
    if (IsFacies()) {
        QString fillId;
        if (!FaciesFillOfSelection(&fillId))
            return false;
        // A facies component stores the fill id as its rock type and the quality as its modifier.
        // The look of the bed, with its alignments and display switches, goes into a fill row of
        // its own.
        c.m_strMajorRockType = fillId;
        c.m_strBeddingType = QStringLiteral("facies");
        c.m_strRockModifier = m_strSampleQuality;
        LithSubRow g(LithTable::GenericFill);
        g.col("UWI") = m_pDoc ? m_pDoc->GetUwi() : QString();
        g.col("GROUP_ID") = m_strFaciesGroup;
        g.col("FILL_ID") = fillId;
        g.setSubTop(c.m_strTopDepth.GetValue(0));
        g.setSubBase(c.m_strBaseDepth.GetValue(0));
        g.col("TEXT_VERT_ALIGNMENT") = m_strVertAlign;
        g.col("TEXT_HORZ_ALIGNMENT") = m_strHorzAlign;
        g.col("TEXT_ORIENTATION") = m_strOrientation;
        auto yn = [](bool b) { return b ? QStringLiteral("y") : QStringLiteral("n"); };
        g.col("DISPLAY_FILL") = yn(m_bDisplayFill);
        g.col("DISPLAY_TEXT") = yn(m_bDisplayText);
        g.col("DISPLAY_LONGFORM") = yn(m_bDisplayLong);
        g.col("DISPLAY_TEXT_OPAQUE") = yn(m_bOpaqueText);
        g.col("SYSTEM_INFO") = QStringLiteral("Facies");
        g.m_cStatus = 'a';
        c.m_GenericFills.push_back(g);
    }
    interval.m_Components.push_back(std::move(c));
    return true;
}

bool CRockTypeBuilderDlg::OnSave() {
    // A well the login may not change: Save is off and the builder's last
    // line says why; a save the log asks for (a click on it) writes nothing.
    if (kv::IsReadOnlyWindow(this))
        return false;
    if (!m_pLithBuffer || !Exchange())
        return false;
    // Has to run before the facies branch, which replaces m_strRockType with the fill id. The code
    // parsed from the entry then shows the saves that something was chosen, while fillId is what
    // they store.
    ParseRockType();
    QString fillId;
    if (IsFacies()) {
        if (!FaciesFillOfSelection(&fillId))
            return false;
        m_strRockType = fillId;
    }
    // Rounding comes before the comparison, so a typed 1000.004 is 1000.00 and still matches the
    // held top; the save is then an update and not a resize.
    const double top = std::round(m_dTop * 100) / 100, base = std::round(m_dBase * 100) / 100;
    const bool held = HasHeldInterval();
    // The choice of the save: both depths equal to the held ones update the bed, other depths with
    // a bed held resize it, and with none held a new bed is added.
    if (held && sameDepth(top, m_pHeld->m_dTopDepth) && sameDepth(base, m_pHeld->m_dBaseDepth))
        return SaveUpdate(top, base, fillId);
    if (held)
        return SaveResize(top, base, fillId);
    return SaveAdd(top, base);
}

// The held interval with its new rock, quality, description and contact.
bool CRockTypeBuilderDlg::SaveUpdate(double top, double base, const QString& fillId) {
    // The changes go into a copy. m_pHeld must stay as it was read, both for the comparison below
    // and as the base for the check in Commit.
    auto after = std::unique_ptr<CLithIntervalData>((new CLithIntervalData())->CopyFrom(*m_pHeld));
    after->m_strSampleQual = m_strSampleQuality;
    after->m_strNoDataDesc = m_strNoDataDesc;
    after->m_cStatus = 'u';
    // Three cases follow: no whole-bed component yet, so one is made if a rock was chosen; an
    // emptied rock, which marks the component 'd'; or both present, where just the parts that
    // differ are changed and marked 'u'.
    LithComponent* whole = m_pLithBuffer->GetWholeBedComponent(after.get());
    if (!whole) {
        if (!m_strRockCode.isEmpty() && !NewWholeComponent(*after, top, base))
            return false;
        if (!m_strColor.isEmpty() && !after->m_Components.empty())
            after->m_Components.back().m_RockColors.push_back(NewColourRow(top, base));
    } else if (m_strRockCode.isEmpty()) {
        whole->m_cStatus = 'd';
    } else {
        const QString code = IsFacies() ? fillId : m_strRockCode;
        if (code != whole->m_strMajorRockType || m_strModifier != whole->m_strRockModifier) {
            whole->m_strMajorRockType = code;
            whole->m_strRockModifier = m_strModifier;
            whole->m_cStatus = 'u';
        }
        if (m_strBaseContact != whole->m_strBaseBeddingContact) {
            whole->m_strBaseBeddingContact = m_strBaseContact;
            whole->m_cStatus = 'u';
        }
        SetWholeBedColour(*whole, after->m_dTopDepth, after->m_dBaseDepth, top, base);
    }
    // Asked for again, because the component may have been added a moment ago, when the first
    // answer was null.
    whole = m_pLithBuffer->GetWholeBedComponent(after.get());
    // The interbed record repeats the main rock as code and modifier in one text, "sh m gy" for
    // example, and has to follow a change of the bed's rock.
    if (isIB(after->m_strNoDataDesc) && whole)
        after->m_Interbed.m_strMainLithology =
            whole->m_strMajorRockType + (m_strModifier.isEmpty() ? QString() : QLatin1Char(' ') + m_strModifier);
    if (IsFacies() && whole) {
        // A component can carry fill rows of other kinds; those marked "Facies" are rewritten and
        // the rest are left as stored.
        for (LithSubRow& g : whole->m_GenericFills) {
            if (g.col("SYSTEM_INFO").compare(QLatin1String("Facies"), Qt::CaseInsensitive) != 0)
                continue;
            g.setSubTop(top);
            g.setSubBase(base);
            SetDisplayFlags(g);
            g.col("FILL_ID") = fillId;
            g.col("GROUP_ID") = m_strFaciesGroup;
            g.col("TEXT_VERT_ALIGNMENT") = m_strVertAlign;
            g.col("TEXT_HORZ_ALIGNMENT") = m_strHorzAlign;
            g.col("TEXT_ORIENTATION") = m_strOrientation;
            g.col("UWI") = m_pDoc ? m_pDoc->GetUwi() : QString();
            g.col("SYSTEM_INFO") = QStringLiteral("Facies");
            g.m_cStatus = 'u';
            whole->m_strRockModifier = m_strSampleQuality;
            whole->m_strBeddingType = QStringLiteral("facies");
            whole->m_cStatus = 'u';
        }
    }
    // Nothing differs from the bed as read: nothing is written (not even
    // the values the lists or the fields could not show).
    if (CLithIntervalBuffer::FullBedPrint(*after) == CLithIntervalBuffer::FullBedPrint(*m_pHeld)) {
        // Nothing was written, but the fields agree with the stored bed, so they become the
        // baseline and a later Exit does not ask about them.
        m_savedEntry = CurrentEntry();
        kv::TypingTaken(this);
        return true;
    }
    if (!Commit(HeldRowInBuffer(), std::move(after), QStringLiteral("Update Rock"), false))
        return false;
    // The saved bed stays shown, as stored now.
    ShowBedAt(top, base);
    return true;
}

void CRockTypeBuilderDlg::SetDisplayFlags(LithSubRow& fill) const {
    auto yn = [](bool b) { return b ? QStringLiteral("y") : QStringLiteral("n"); };
    fill.col("DISPLAY_FILL") = yn(m_bDisplayFill);
    fill.col("DISPLAY_TEXT") = yn(m_bDisplayText);
    fill.col("DISPLAY_LONGFORM") = yn(m_bDisplayLong);
    fill.col("DISPLAY_TEXT_OPAQUE") = yn(m_bOpaqueText);
}

// The held interval moved to new depths (the buffer allows one edge at a time).
bool CRockTypeBuilderDlg::SaveResize(double top, double base, const QString& fillId) {
    // Depths that differ from the held ones move that bed and do not add a second one, which is
    // easy to do by accident. Hence the question names both ranges and has No as its default; any
    // answer but Yes leaves the bed and the typing alone.
    const QString question = QStringLiteral("Do you really want to RESIZE interval from \n\n\t%1 - %2 to \n\t%3 - %4?")
                                 .arg(FormatFixed(m_pHeld->m_dTopDepth, 2), FormatFixed(m_pHeld->m_dBaseDepth, 2),
                                      FormatFixed(top, 2), FormatFixed(base, 2));
    if (TaskModalMessageBox(this, question, QStringLiteral("System Verification"),
                            mb::YesNoCancel | mb::IconQuestion | mb::DefButton2) != IdYes) {
        kv::ui().statusText(
            QStringLiteral(
                "Nothing was saved: the bed %1 keeps its depths. What you typed is kept.")
                .arg(CLithIntervalBuffer::BedDepthsText(m_pHeld->m_dTopDepth,
                                                        m_pHeld->m_dBaseDepth)));
        return false;
    }
    // The copy gets the new depths while m_pHeld keeps the old ones, which are still needed to
    // find the row in the buffer and to match the colour row below.
    auto after = std::unique_ptr<CLithIntervalData>((new CLithIntervalData())->CopyFrom(*m_pHeld));
    after->m_dTopDepth = top;
    after->m_dBaseDepth = base;
    after->m_cStatus = 'u';
    if (LithComponent* whole = m_pLithBuffer->GetWholeBedComponent(after.get())) {
        // The component is marked 'r', not 'u', and its own depth texts are not changed here.
        whole->m_cStatus = 'r';
        if (whole->m_strBaseBeddingContact != m_strBaseContact)
            whole->m_strBaseBeddingContact = m_strBaseContact;
        // An empty rock leaves the stored one in place. SaveUpdate differs: there an emptied rock
        // marks the component for deletion.
        if (!IsFacies() && whole->m_strMajorRockType != m_strRockCode && !m_strRockCode.isEmpty())
            whole->m_strMajorRockType = m_strRockCode;
        // The rock text typed with the new depths is saved whole, as without
        // a resize: its modifier and the whole bed's colour too.
        if (!IsFacies() && !m_strRockCode.isEmpty()) {
            whole->m_strRockModifier = m_strModifier;
            // Over the held extent: the resize carries whole-bed rows to the new one.
            SetWholeBedColour(*whole, m_pHeld->m_dTopDepth, m_pHeld->m_dBaseDepth, m_pHeld->m_dTopDepth,
                              m_pHeld->m_dBaseDepth);
        }
        if (IsFacies()) {
            for (LithSubRow& g : whole->m_GenericFills) {
                if (g.col("GROUP_ID") == m_strFaciesGroup) {
                    g.col("FILL_ID") = fillId;
                    SetDisplayFlags(g);
                    whole->m_strBeddingType = QStringLiteral("facies");
                    whole->m_strMajorRockType = fillId;
                } else {
                    m_strRockType = g.col("FILL_ID");
                }
                // The fill rows of the component, of whatever group, take the bed's new depths.
                g.setSubTop(top);
                g.setSubBase(base);
            }
            whole->m_strRockModifier = m_strSampleQuality;
        }
    } else {
        // A bed without a whole-bed component gets one over the new depths, as in SaveUpdate. A
        // false return here comes before Commit, so nothing has been written.
        if (!m_strRockCode.isEmpty() && !NewWholeComponent(*after, top, base))
            return false;
        if (!m_strColor.isEmpty() && !after->m_Components.empty())
            after->m_Components.back().m_RockColors.push_back(NewColourRow(top, base));
    }
    after->m_strSampleQual = m_strSampleQuality;
    after->m_strNoDataDesc = m_strNoDataDesc;
    if (!Commit(HeldRowInBuffer(), std::move(after), QStringLiteral("Resize Rock"), false))
        return false;
    // The bed stays shown at its new depths, as stored now.
    ShowBedAt(top, base);
    return true;
}

// A new interval of the chosen rock over top .. base.
bool CRockTypeBuilderDlg::SaveAdd(double top, double base) {
    auto after = std::make_unique<CLithIntervalData>();
    after->m_dTopDepth = top;
    after->m_dBaseDepth = base;
    after->m_strSampleQual = m_strSampleQuality;
    std::vector<LithSubRow> grains, textures;
    // A new interbedded bed starts as a copy of the interbedding last loaded, with the new depths,
    // since the builder has no fields for it.
    if (isIB(m_strNoDataDesc) && m_pLastLoaded) {
        after->m_Interbed = m_pLastLoaded->m_Interbed;
        after->m_Interbed.m_strTopDepth.SetValue(top);
        after->m_Interbed.m_strBaseDepth.SetValue(base);
        after->m_Interbed.m_cStatus = 'a';
        if (!m_pLastLoaded->m_Components.empty()) {
            const LithComponent& first = m_pLastLoaded->m_Components.front();
            // Copies the first row that spans the whole source component and fits it to the new
            // bed. For a source 1000 to 1010 the row 1000 to 1010 is taken, while one over 1000 to
            // 1004 is not, as it has no place in a bed of other depths.
            auto copyWhole = [&](const std::vector<LithSubRow>& rows, std::vector<LithSubRow>* out) {
                for (const LithSubRow& r : rows)
                    if (r.subTop() == first.m_strTopDepth.GetValue(0) && r.subBase() == first.m_strBaseDepth.GetValue(0)) {
                        LithSubRow c = r;
                        c.setSubTop(top);
                        c.setSubBase(base);
                        c.m_cStatus = 'a';
                        out->push_back(c);
                        return;
                    }
            };
            copyWhole(first.m_GrainSizes, &grains);
            copyWhole(first.m_CarbTextures, &textures);
        }
    }
    after->m_strNoDataDesc = m_strNoDataDesc;
    after->m_cStatus = 'a';
    // A no-data bed has no rock code and gets no component; the copied grain sizes and textures
    // are then left out as well.
    if (!m_strRockCode.isEmpty()) {
        if (!NewWholeComponent(*after, top, base))
            return false;
        LithComponent& c = after->m_Components.back();
        c.m_GrainSizes.insert(c.m_GrainSizes.end(), grains.begin(), grains.end());
        c.m_CarbTextures.insert(c.m_CarbTextures.end(), textures.begin(), textures.end());
    }
    if (!m_strColor.isEmpty() && !after->m_Components.empty())
        after->m_Components.back().m_RockColors.push_back(NewColourRow(top, base));
    // Set before the commit, so that this add starts an undo step of its own.
    m_pLithBuffer->m_bNewUndoGroup = true;
    if (!Commit(nullptr, std::move(after), QStringLiteral("Add Rock"), false))
        return false;
    // After an add no bed is held, while an update or a resize goes on showing the bed just saved.
    // OnInterbeds relies on the typed top for that reason.
    ClearSelection();
    return true;
}

// The buffer's own row of the held interval (the held copy when the buffer lost it).
CLithIntervalData* CRockTypeBuilderDlg::HeldRowInBuffer() const {
    // Finds the row by the old top, since the typed depths may already differ. The pointer belongs
    // to the buffer or to m_pHeld, so the caller must not delete it.
    const int i = m_pLithBuffer->FindByDepth(m_pHeld->m_dTopDepth, QStringLiteral("="), 1);
    return i >= 0 && i < m_pLithBuffer->GetCount() ? m_pLithBuffer->GetAt(i) : m_pHeld.get();
}

// The one way the three saves reach the buffer. `before` is null for an add. `after` stays owned
// here until the buffer has accepted it, so a failed commit frees it.
bool CRockTypeBuilderDlg::Commit(CLithIntervalData* before, std::unique_ptr<CLithIntervalData> after,
                                 const QString& label, bool refreshAll) {
    QString message;
    if (m_pDoc)
        m_pDoc->Host().WaitCursor(true);
    // The serial tells afterwards whether the buffer read its rows again during the commit, in
    // which case the held copy may be out of date even though nothing was saved.
    const int reads = m_pLithBuffer->m_nLoadSerial;
    // Checked against the bed as this builder read it: the log may have read
    // a colleague's change since, which the fields do not show.
    m_bWriting = true;
    // m_bWriting is set around this call because a question shown during it can move the focus,
    // and the activation that follows would make FollowStoredBed replace the held bed in the
    // middle of the save.
    const bool ok = m_pLithBuffer->CommitChange(before, after.get(), &message, label, false,
                                                HasHeldInterval() ? m_pHeld.get() : nullptr);
    m_bWriting = false;
    if (m_pDoc)
        m_pDoc->Host().WaitCursor(false);
    if (!ok) {
        // What the buffer has shown already is not said twice.
        if (message != m_pLithBuffer->ShownError())
            TaskModalMessageBox(this, message, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        // Two ways to recover after a failure. If the user kept the other change, the fields show
        // that bed. If the rows were merely read again, the typing stays and just the held copy is
        // renewed.
        if (m_pLithBuffer->m_bKeptTheirs)
            ShowKeptBed();
        else if (m_pLithBuffer->m_nLoadSerial != reads)
            TakeUpHeldAfterRead();
        return false;
    }
    // The buffer holds the written interval from now on.
    after.release();
    // Runs after the release above, when the buffer owns the new row. The mask -1 has all bits set
    // and refreshes everything; 1 is the narrower refresh that the saves ask for.
    RefreshAfterWrite(refreshAll ? -1 : 1);
    // What was typed is stored, whether Save or the log asked for it.
    m_savedEntry = CurrentEntry();
    kv::TypingTaken(this);
    return true;
}

// Renews the held copy from the buffer without touching the typed fields. It searches for a bed
// with both depths equal; one that was moved or deleted is not found, and the builder then holds
// none, so the typing would be stored as a new bed.
void CRockTypeBuilderDlg::TakeUpHeldAfterRead() {
    if (!HasHeldInterval() || !m_pLithBuffer)
        return;
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* bed = m_pLithBuffer->GetAt(i);
        if (sameDepth(bed->m_dTopDepth, m_pHeld->m_dTopDepth) && sameDepth(bed->m_dBaseDepth, m_pHeld->m_dBaseDepth)) {
            m_pHeld.reset((new CLithIntervalData())->CopyFrom(*bed));
            m_pHeld->SetStatus(' ');
            for (LithComponent& c : m_pHeld->m_Components)
                c.m_cStatus = ' ';
            return;
        }
    }
    ClearSelection();
    kv::ui().statusText(QStringLiteral("What you typed is kept: Save stores it as a new bed."));
}

void CRockTypeBuilderDlg::ShowKeptBed() {
    // The user kept another user's change: the fields show the bed as stored
    // now, so that the next Save starts from it, not from what was typed.
    if (!HasHeldInterval() || !m_pLithBuffer)
        return;
    // The middle of the bed is used for the lookup: for 1000 to 1010 that is 1005, which cannot be
    // mistaken for the neighbour sharing a boundary.
    const double top = m_pHeld->m_dTopDepth, base = m_pHeld->m_dBaseDepth;
    if (SelectIntervalAtDepth(m_pLithBuffer, (top + base) / 2, false) < 0) {
        TakeUpHeldAfterRead();
        return;
    }
    // The depths are written once more with two decimals, and the baseline is taken after that, so
    // the format of the numbers does not pass for typing.
    setItemText(IdTop, FormatFixed(m_dTop, 2));
    setItemText(IdBase, FormatFixed(m_dBase, 2));
    m_savedEntry = CurrentEntry();
}

// Shows the bed stored over these depths. If there is none the fields are cleared and the result
// is false, from which FollowStoredBed knows that the bed is gone.
bool CRockTypeBuilderDlg::ShowBedAt(double top, double base) {
    if (!m_pLithBuffer || SelectIntervalAtDepth(m_pLithBuffer, (top + base) / 2, false) < 0) {
        OnClearFields();
        return false;
    }
    setItemText(IdTop, FormatFixed(m_dTop, 2));
    setItemText(IdBase, FormatFixed(m_dBase, 2));
    m_savedEntry = CurrentEntry();
    return true;
}

// Brings an untouched bed up to date with what the log has read. It stays out of the way during a
// write, with no bed held, and as long as there is unsaved typing, which it would overwrite.
void CRockTypeBuilderDlg::FollowStoredBed() {
    if (m_bWriting || !m_pLithBuffer || !HasHeldInterval() || HasUnsavedEntry())
        return;
    const double top = m_pHeld->m_dTopDepth, base = m_pHeld->m_dBaseDepth;
    const int row = RowAtDepth(m_pLithBuffer, (top + base) / 2);
    const CLithIntervalData* now = row >= 0 ? m_pLithBuffer->GetAt(row) : nullptr;
    // A bed equal to the held one in depths and content is not shown again, so activating the
    // window does not reset its fields for nothing.
    if (now && sameDepth(now->m_dTopDepth, top) && sameDepth(now->m_dBaseDepth, base) &&
        CLithIntervalBuffer::FullBedPrint(*now) == CLithIntervalBuffer::FullBedPrint(*m_pHeld))
        return;
    if (!ShowBedAt(top, base))
        kv::ui().statusText(QStringLiteral("The bed %1 is no longer stored: another user deleted it.")
                                .arg(CLithIntervalBuffer::BedDepthsText(top, base)));
}

void CRockTypeBuilderDlg::changeEvent(QEvent* e) {
    Dialog::changeEvent(e);
    // Brought to the front: it shows what the log read meanwhile.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_bClosed)
        FollowStoredBed();
}

void CRockTypeBuilderDlg::RefreshAfterWrite(int mask) {
    if (!m_pDoc || !m_pLithBuffer)
        return;
    // A changed range of 0 to 0 means the buffer reports no change, and the log is not drawn
    // again.
    if (DoubleEqual(m_pLithBuffer->m_dChangedTop, 0.0) && DoubleEqual(m_pLithBuffer->m_dChangedBase, 0.0))
        return;
    docx::RefreshData(m_pDoc, mask);
    // The contacts of the bed just written are needed when the next bed is added against it.
    BuildContactList();
}

// Deletes the held bed, not whatever lies at the typed depths. The fields must therefore still
// show the held depths: with 1000 to 1010 held and 1012 typed as the base, nothing is deleted and
// the user is asked to click a bed.
bool CRockTypeBuilderDlg::OnDelete() {
    if (kv::IsReadOnlyWindow(this) || !m_pLithBuffer)
        return false;
    // Empty depths are tested before the exchange and get the message box. Other input errors were
    // already reported by Exchange, so the function just returns.
    if (itemText(IdTop).trimmed().isEmpty() || itemText(IdBase).trimmed().isEmpty() ||
        !Exchange()) {
        if (itemText(IdTop).trimmed().isEmpty() || itemText(IdBase).trimmed().isEmpty())
            TaskModalMessageBox(this,
                                QStringLiteral("Click on lithology to select an interval first."),
                                QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    if (!HasHeldInterval() || !sameDepth(std::round(m_dTop * 100) / 100, m_pHeld->m_dTopDepth) ||
        !sameDepth(std::round(m_dBase * 100) / 100, m_pHeld->m_dBaseDepth)) {
        TaskModalMessageBox(this, QStringLiteral("Click on lithology to select an interval first."),
                            QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    if (m_bConfirmDelete &&
        TaskModalMessageBox(this,
                            QStringLiteral("Do you really want to DELETE \n\n\t%1 to %2?")
                                .arg(FormatFixed(m_dTop, 2), FormatFixed(m_dBase, 2)),
                            QStringLiteral("Confirmation"), mb::YesNo | mb::IconQuestion | mb::DefButton2) != IdYes)
        return false;
    // For a deletion the buffer gets a marked copy as `before` and no `after`. The copy stays
    // owned here, and m_pHeld goes along unmarked as the bed this builder read.
    auto before = std::unique_ptr<CLithIntervalData>((new CLithIntervalData())->CopyFrom(*m_pHeld));
    before->m_cStatus = 'd';
    QString message;
    if (m_pDoc)
        m_pDoc->Host().WaitCursor(true);
    const int reads = m_pLithBuffer->m_nLoadSerial;
    m_bWriting = true;
    const bool deleted = m_pLithBuffer->CommitChange(before.get(), nullptr, &message, QStringLiteral("Delete Rock"),
                                                     false, m_pHeld.get());
    m_bWriting = false;
    if (m_pDoc)
        m_pDoc->Host().WaitCursor(false);
    // Recovers as Commit does: the other user's bed is shown if it was kept, or the held copy is
    // renewed if the rows were read again.
    if (!deleted) {
        if (message != m_pLithBuffer->ShownError())
            TaskModalMessageBox(this, message, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        if (m_pLithBuffer->m_bKeptTheirs)
            ShowKeptBed();
        else if (m_pLithBuffer->m_nLoadSerial != reads)
            TakeUpHeldAfterRead();
        return false;
    }
    ClearSelection();
    setItemText(IdTop, QString());
    setItemText(IdBase, QString());
    RefreshAfterWrite(-1);
    // The emptied depths become the baseline, so the rock or quality still on show does not count
    // as typed work.
    m_savedEntry = CurrentEntry();
    return true;
}

// After an undo or redo typed work stays and just the held copy is renewed; without typing the
// fields show the bed as it is stored now.
void CRockTypeBuilderDlg::FollowUndo() {
    if (HasUnsavedEntry())
        TakeUpHeldAfterRead();
    else
        ShowKeptBed();
}

void CRockTypeBuilderDlg::DeleteAtCurrentDepth(std::optional<double> depth) {
    if (!m_pDoc)
        return;
    // Picking comes first because OnDelete needs a held bed whose depths the fields show. It also
    // asks about typed work, and if the user stays with that, nothing is deleted.
    if (PickIntervalAtDepth(m_pLithBuffer, depth.value_or(docx::CursorDepth(m_pDoc))) >= 0)
        OnDelete();
}

// ---- the other buttons ------------------------------------------------------------------------------

void CRockTypeBuilderDlg::OnInterbeds() {
    if (!m_pDoc)
        return;
    const bool faciesLog = m_pDoc->IsFaciesLog();
    if (faciesLog && !m_pFaciesLogBuffer)
        return;
    // The facies-log buffer holds the visible window before a bed is looked up in it.
    if (faciesLog) {
        // The visible range comes from the view when there is one, else from the document.
        const double top = m_pView ? m_pView->m_dMdTop : docx::TopDepth(m_pDoc);
        const double base = m_pView ? m_pView->m_dMdBottom : docx::BottomDepth(m_pDoc);
        m_pFaciesLogBuffer->LoadWindow(top, base, false, false);
    }
    int index = -1, faciesIndex = -1;
    // While this builder is the document's tool a bed must be found before the dialog opens. In
    // the other case it opens with no bed, both indexes staying at -1.
    if (m_pDoc->m_pModelessDialog == this) {
        // The dialog opens on the held bed; a bed typed is asked about first,
        // and once saved it is the bed the dialog opens on. Refused, the
        // builder stays as it was, typing and all.
        const bool held = HasHeldInterval();
        double top = m_pHeld->m_dTopDepth;
        // Answering the question sets a new baseline. The old one is kept so that typing counts as
        // unsaved again if no bed turns up and the builder stays open.
        const RockBuilderEntry asSaved = m_savedEntry;
        bool saved = false;
        if (!MayLeaveTypedBed(QStringLiteral("closes"), &saved))
            return;
        // A bed just added is not held, so its top is taken from the exchanged number, rounded in
        // the same way as OnSave rounds it.
        if (saved)
            top = std::round(m_dTop * 100) / 100;
        if (saved || held) {
            // One hundredth is added to step inside the bed: 1000.00 is also the base of the bed
            // above, while 1000.01 belongs to this one.
            if (faciesLog)
                faciesIndex = RowAtDepth(m_pFaciesLogBuffer, top + 0.01);
            index = RowAtDepth(m_pLithBuffer, top);
        }
        if ((faciesLog ? faciesIndex : index) < 0) {
            if (!saved)
                m_savedEntry = asSaved; // what is typed stays typing: nothing was handed over
            TaskModalMessageBox(this, QStringLiteral("No currently selected Interval."), QStringLiteral("System Message"),
                                mb::Ok | mb::IconError);
            return;
        }
    }
    // The new dialog takes over the document, view and buffers while this builder still has them.
    // The interbed buffer is known to lithology views alone, so it is set when the cast succeeds.
    auto* dlg = new CInterbeddingDlg(parentWidget());
    dlg->m_pDoc = m_pDoc;
    dlg->m_pView = m_pView;
    dlg->m_pLithBuffer = m_pLithBuffer;
    if (auto* lith = dynamic_cast<CLithologyView*>(m_pView))
        dlg->m_pInterbedBuffer = lith->m_pInterbedBuffer;
    dlg->m_nHeldIndex = index;
    dlg->m_bFaciesLog = faciesLog;
    dlg->m_pFaciesLogBuffer = m_pFaciesLogBuffer;
    dlg->m_nFaciesIndex = faciesIndex;
    m_bLeaving = true;
    CKelvaneDoc* doc = m_pDoc;
    CLayerView* view = m_pView;
    // The new tool takes the slot before this one goes.
    doc->m_pModelessDialog = nullptr;
    // With the document's slot emptied first, onDestroy sees that this is no longer the document's
    // tool and leaves the kind and the owner view alone. deleteLater lets this method finish
    // before the object goes.
    destroyWindow();
    deleteLater();
    dlg->create();
    dlg->show();
    doc->SetModelessDialog(dlg, kInterbeddingKind, view);
    // Undo and Redo keep the dialog and what is typed in it; it follows the bed.
    doc->m_modelessUndoHook = [dlg = QPointer<CInterbeddingDlg>(dlg)] {
        if (dlg)
            dlg->FollowUndo();
    };
}

void CRockTypeBuilderDlg::OnIntervals() {
    // Lets the user choose a bed from a table of the stored ones. The chosen row gives its top
    // depth, and PickIntervalAtDepth takes the bed up, after its question about typed work.
    CRecLithRockTypeBox box;
    box.m_set.setConnection(m_pDoc ? m_pDoc->GetDatabase() : nullptr);
    box.m_strUWI = m_pDoc ? m_pDoc->GetUwi() : QString();
    box.m_strLithLogID = IsFacies() ? QStringLiteral("Facies") : QStringLiteral("GEOLOGIST");
    if (RunLookupTable(box, this, IsFacies() ? QStringLiteral("Facies List") : QStringLiteral("Lithology List")) != kv::IdOk)
        return;
    PickIntervalAtDepth(m_pLithBuffer, box.m_set.m_TOP_DEPTH.GetValue(0));
}

void CRockTypeBuilderDlg::OpenAccessoryBuilder() {
    kv::DialogArgs args;
    args.db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    args.uwi = m_pDoc ? m_pDoc->GetUwi() : QString();
    args.context = m_pDoc;
    args.in = m_pLithBuffer;
    // Without a maker the registry says so and this builder stays.
    if (!kv::IsDialogRegistered(kv::dialogs::kRockAccessoryBuilder)) {
        kv::OpenRegisteredDialog(kv::dialogs::kRockAccessoryBuilder, args);
        return;
    }
    // What is typed here goes with this builder: asked about first, as a
    // move to another bed is (Yes saves, No lets it go, Cancel keeps the
    // builder and its typing).
    if (HasUnsavedEntry()) {
        const bool held = HasHeldInterval();
        // Noted before the question, since a save or a refused change can replace or release the
        // held bed.
        const double heldTop = held ? m_pHeld->m_dTopDepth : 0.0;
        bool saved = false;
        if (!MayLeaveTypedBed(QStringLiteral("hands over to the Rock Accessory Builder"), &saved))
            return;
        // Answered: the fields show the bed as stored now (the one saved, or
        // the one held before the typing), never the typing let go.
        const double top = saved ? std::round(m_dTop * 100) / 100 : heldTop;
        // A bed saved from the typing is selected by its rounded top, otherwise the one held
        // before. If there was neither, or it cannot be found, the fields are cleared, so that the
        // entry kept further down holds no typing.
        if (!(saved || held) || SelectIntervalAtDepth(m_pLithBuffer, top, false) < 0)
            OnClearFields();
        m_savedEntry = CurrentEntry();
        kv::TypingTaken(this);
    }
    // The other tools make way while this builder still stands: kept, they
    // leave it open as it was.
    if (m_pDoc && !m_pDoc->MakeWayForTool(this))
        return;
    m_bLeaving = true;
    m_arrContacts.clear();
    CKelvaneDoc* doc = m_pDoc;
    CLayerView* view = m_pView;
    // The bed held comes back with the builder (the accessory builder's
    // "Rock Type"); no typing is kept aside: it was answered above.
    if (doc)
        KeepRockBuilderEntry(doc, CurrentEntry());
    // The slot is released before the window is destroyed and the accessory builder opened after
    // that, so onDestroy does not clear the data of the tool that follows.
    if (doc)
        doc->m_pModelessDialog = nullptr;
    destroyWindow();
    deleteLater();
    kv::OpenRegisteredDialog(kv::dialogs::kRockAccessoryBuilder, args);
    // The accessory builder acts for this builder's layer (its "Rock Type" comes back to it).
    if (doc && doc->m_modelessKind == kAccessoryBuilderKind)
        doc->m_pModelessOwnerView = view;
}

void CRockTypeBuilderDlg::OnClearFields() {
    // Cleared fields hold no bed: the next save adds one.
    ClearSelection();
    m_strRockType.clear();
    m_strSampleQuality.clear();
    m_strNoDataDesc.clear();
    m_strBaseContact.clear();
    m_dTop = m_dBase = 0.0;
    // The exchange writes the zero depths as numbers, so the two fields are emptied after it. The
    // new baseline comes last and makes the cleared window count as having no typing.
    updateData(false);
    setItemText(IdTop, QString());
    setItemText(IdBase, QString());
    setCurSel(IdRockType, -1);
    setItemText(IdNoData, QString());
    m_savedEntry = CurrentEntry();
}

bool CRockTypeBuilderDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdSave: OnSave(); return true;
        case IdDel: OnDelete(); return true;
        case IdInterbeds: OnInterbeds(); return true;
        case IdAccessory: OpenAccessoryBuilder(); return true;
        case IdIntervals: OnIntervals(); return true;
        case IdClearFields: OnClearFields(); return true;
        // The check boxes are read at once, so the members are right without waiting for an
        // exchange.
        case IdSnap: m_bSnapTo = checkState(IdSnap) != 0; return true;
        case IdConfirmDelete: m_bConfirmDelete = checkState(IdConfirmDelete) != 0; return true;
        case IdToolbox: {
            if (IsFacies())
                return true;
            kv::DialogArgs args;
            args.key = QStringLiteral("rock");
            args.context = m_pDoc;
            args.parent = this;
            // The callback holds this builder's address. The Toolbox is made a child of the
            // builder, which ties its life to the builder's.
            args.in = std::function<void(const QString&)>([this](const QString& e) { SelectRockType(e); });
            openNamedTool(kv::dialogs::kToolbox, args);
            return true;
        }
        case IdEditFavorites:
            CloseToolbox();
            if (CKelvaneApp* app = CKelvaneApp::instance())
                app->ShowSystemOptionsPage(3);
            return true;
        case IdAddEditFill: ApplyDisplayOption(13); return true;
        default: break;
        }
    }
    if (code == kv::Notify::SelChange || code == kv::Notify::EditChange) {
        switch (id) {
        case IdNoData:
            // A field that was emptied is passed over, which also covers the rock handler below
            // clearing it. Otherwise clearing the description would in turn clear the rock just
            // chosen.
            if (code == kv::Notify::SelChange || !itemText(IdNoData).isEmpty()) {
                const int sel = curSel(IdNoData);
                // A choice is read from the list by its index, typing from the text of the field.
                // Either way the description replaces the rock, the quality and the contact.
                m_strNoDataDesc = sel >= 0 && code == kv::Notify::SelChange ? stringAt(IdNoData, sel) : itemText(IdNoData);
                m_strSampleQuality.clear();
                setCurSel(IdQuality, 0);
                setCurSel(IdRockType, -1);
                setCurSel(IdContact, -1);
                enableItem(IdContact, false);
            }
            return true;
        case IdRockType:
            // The opposite direction: a rock replaces the description and makes the contact list
            // usable again. "IB" and a bed stored with both are left as they are.
            if (!isIB(m_strNoDataDesc) && !HeldStoresRockAndNoData(itemText(IdNoData))) {
                m_strNoDataDesc.clear();
                setItemText(IdNoData, QString());
                setCurSel(IdNoData, -1);
            }
            enableItem(IdContact, m_bContactsAllowed);
            return true;
        case IdContact:
            m_strBaseContact = curSel(IdContact) >= 0 ? stringAt(IdContact, curSel(IdContact)) : QString();
            return true;
        case IdVertAlign:
            m_strVertAlign = itemText(IdVertAlign);
            return true;
        case IdTop:
        case IdBase:
            // Other depths typed for a picked bed move it on Save: the label says so.
            if (code == kv::Notify::EditChange && HasHeldInterval()) {
                const QString held =
                    FormatFixed(m_pHeld->m_dTopDepth, 2) + QStringLiteral(" to ") + FormatFixed(m_pHeld->m_dBaseDepth, 2);
                bool okTop = false, okBase = false;
                const double t = itemText(IdTop).trimmed().toDouble(&okTop);
                const double b = itemText(IdBase).trimmed().toDouble(&okBase);
                // The same rounding as in OnSave is used, so the label foretells what Save will
                // do: 1010.004 against a held 1010.00 is no move. A depth that cannot be read as a
                // number counts as not moved.
                const bool moved = (okTop && !sameDepth(std::round(t * 100) / 100, m_pHeld->m_dTopDepth)) ||
                                   (okBase && !sameDepth(std::round(b * 100) / 100, m_pHeld->m_dBaseDepth));
                setItemText(IdRange, moved ? held + QStringLiteral(": Save resizes it") : held);
            }
            return true;
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}

bool CRockTypeBuilderDlg::onHelpInfo() {
    const QString topic = IsFacies() ? QStringLiteral("Chapter Eight-Lithology Layers.htm#ggggg")
                                     : QStringLiteral("Chapter Eight-Lithology Layers.htm#ah");
    kv::showHelp(topic);
    return true;
}

// Asks what to do with typed work and carries out a Yes. The result is IdYes when it was saved,
// IdNo when it may be dropped and IdCancel when it stays. `before` completes the sentence and says
// what the builder is about to do.
int CRockTypeBuilderDlg::AskToSaveTypedBed(unsigned buttons, const QString& before) {
    const QString builder = IsFacies() ? QStringLiteral("Facies Builder") : QStringLiteral("Rock Type Builder");
    if (itemText(IdTop).trimmed().isEmpty() || itemText(IdBase).trimmed().isEmpty()) {
        // Typing with no bed's depths: nothing a Save could store.
        const QString text =
            QStringLiteral("What you typed in the %1 (No Data Description \"%2\") is not saved: it has no "
                           "top and base depths.")
                .arg(builder, itemText(IdNoData).left(60));
        // Without a Cancel button the user cannot keep the builder open, so there is nothing to
        // choose: the message tells of the loss and the typing counts as dropped.
        if ((buttons & mb::ButtonMask) != mb::YesNoCancel) {
            TaskModalMessageBox(this, text + QStringLiteral(" It is dropped."), windowTitle(),
                                mb::Ok | mb::IconInformation);
            return IdNo;
        }
        // This question asks whether to drop, not whether to save, so its Yes is returned as IdNo
        // and any other answer as IdCancel.
        return TaskModalMessageBox(this,
                                   text + QStringLiteral("\n\nDrop it, so that the %1 %2? No keeps it; enter the "
                                                         "depths and Save.")
                                              .arg(builder, before),
                                   windowTitle(), mb::YesNo | mb::IconQuestion | mb::DefButton2) == IdYes
                   ? IdNo
                   : IdCancel;
    }
    // The bed is named by its rock, or by its no-data description when no rock is chosen.
    const QString rock = itemText(IdRockType).trimmed().isEmpty() ? itemText(IdNoData).trimmed()
                                                                  : EntryShortForm(itemText(IdRockType).trimmed());
    auto depth = [this](int id) {
        bool ok = false;
        const double d = itemText(id).trimmed().toDouble(&ok);
        return ok ? FormatFixed(d, 2) : itemText(id).trimmed();
    };
    const int answer = TaskModalMessageBox(
        this,
        QStringLiteral("The bed %1 – %2%3 you typed is not saved.\n\nSave it before the %4 %5?")
            .arg(depth(IdTop), depth(IdBase),
                 rock.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(rock),
                 IsFacies() ? QStringLiteral("Facies Builder")
                            : QStringLiteral("Rock Type Builder"),
                 before),
        windowTitle(), buttons | mb::IconQuestion);
    // A save that is refused, through an input error or in the buffer, turns into IdCancel, so
    // that the caller does not go on and lose the typing.
    if (answer == IdYes && !OnSave())
        return IdCancel;
    return answer;
}

// The question to ask before the fields are replaced. True means the caller may go on; `saved`
// then tells whether the typing was stored or dropped. Without unsaved work it returns true at
// once, with `saved` false.
bool CRockTypeBuilderDlg::MayLeaveTypedBed(const QString& before, bool* saved) {
    if (saved)
        *saved = false;
    if (!HasUnsavedEntry())
        return true;
    // On a read-only well there is no save to offer, so the choice is between letting the typing
    // go and staying, with staying as the default.
    if (kv::IsReadOnlyWindow(this)) {
        // Typing that cannot be saved is let go only when the user says so.
        const QString what =
            IsFacies() ? QStringLiteral("Facies Builder") : QStringLiteral("Rock Type Builder");
        if (TaskModalMessageBox(
                this,
                QStringLiteral("What you typed in the %1 cannot be saved (its last line says "
                               "why).\n\nLet it go, so that the %1 %2?")
                    .arg(what, before),
                windowTitle(), mb::YesNo | mb::IconQuestion | mb::DefButton2) != IdYes)
            return false;
    } else {
        const int answer = AskToSaveTypedBed(mb::YesNoCancel, before);
        if (answer == IdCancel)
            return false;
        if (saved)
            *saved = answer == IdYes;
    }
    // Saved or dropped: what the fields show next is no typing of the user's.
    m_savedEntry = CurrentEntry();
    kv::TypingTaken(this);
    return true;
}

void CRockTypeBuilderDlg::onCancel() {
    // Exit, Escape or the close box: a typed bed is not dropped unasked. On a
    // well the login may not change it is not offered for saving.
    if (!property(CKelvaneDoc::kForcedCloseProperty).toBool() && HasUnsavedEntry()) {
        // Both branches end in the same answer, whether the user wants to keep the builder open. A
        // forced close skips the question altogether.
        const bool kept = kv::IsReadOnlyWindow(this) ? !kv::OfferToSaveWork(this, true)
                                                     : AskToSaveTypedBed(mb::YesNoCancel) == IdCancel;
        if (kept)
            return;
    }
    // The window goes at once and the object later from the event loop, so the code that led here
    // can still return through it.
    destroyWindow();
    deleteLater();
}

void CRockTypeBuilderDlg::CloseToolbox() {
    // The Toolbox is a tool window parented to its builder.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->windowFlags().testFlag(Qt::Tool) && w->objectName() == QLatin1String("Toolbox"))
            delete w;
}

void CRockTypeBuilderDlg::moveEvent(QMoveEvent* e) {
    Dialog::moveEvent(e);
    // The corner is followed during moves because the window may no longer exist when onDestroy
    // wants to store it.
    m_ptKept = KeptFramePosition(this, e->pos());
}

void CRockTypeBuilderDlg::onDestroy() {
    // Gone from its log: what it pointed into may go before it does.
    m_bClosed = true;
    // The document's slot is cleared only if this builder still occupies it. A tool that has taken
    // over emptied or refilled the slot before, and its data must survive.
    if (m_pDoc && m_pDoc->m_pModelessDialog == this && m_pDoc->m_modelessKind == kRockTypeBuilderKind) {
        if (!m_bLeaving)
            SaveDisplayOptions();
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    m_arrContacts.clear();
    // The position is read from the window while it still exists; otherwise the one noted by the
    // last move is stored.
    if (testAttribute(Qt::WA_WState_Created))
        m_ptKept = KeptFramePosition(this, geometry().topLeft());
    // These are the sections and keys that onInitDialog reads, so the next builder opens at the
    // same place with the same snap setting.
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("RckBdrX"), m_ptKept.x());
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("RckBdrY"), m_ptKept.y());
    profile().writeInt(QStringLiteral("CRockTypeBuilderDlg"), QStringLiteral("SnapTo"), m_bSnapTo ? 1 : 0);
    Dialog::onDestroy();
}
