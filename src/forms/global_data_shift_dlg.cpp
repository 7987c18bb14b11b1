/*
 * Lets the user pick data kinds and depths, then moves the stored rows of one well by running a
 * rule per selected list entry. A static table ties the kind's list text to its reload flags and
 * its rule, and is the source of the list, the lookup and the flags. Double clicks insert or
 * remove group entries below a kind, and ParseListItem turns the mixed list back into pairs of
 * kind and group. onOK drives the run: backup question, reading the controls, confirmation, a pass
 * through the list in order, summary. Results stay in m_nReloadFlags and m_movedRows for the
 * caller.
 */
#include "forms/global_data_shift_dlg.h"

#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "forms/data_shift_rules.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/annotation_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/well_sets.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>

namespace {

using kv::Ctl;
namespace cs = kv::cs;
using D = CGlobalDataShiftDlg;

const QString kVerification = QStringLiteral("System Verification");

// Ties the override cursor to a scope. Qt keeps these cursors on a stack, so the set and restore
// calls must stay paired; the destructor does this also when a rule throws.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// The two radio buttons must stay in this order, with the group mark on the first: m_nShiftMode is
// the position in the group, 0 for Top Depth and 1 for Interval. Cancel is the default button, not
// Start Shift. The sorted list, rather than the table below, decides the order of a run.
kv::DialogTemplate shiftTemplate() {
    return {D::IDD,
            QStringLiteral("Global Data Shift"),
            250,
            236,
            {
                {-1, Ctl::Static, "Well:", 7, 9, 40, 8},
                {D::IdWellName, Ctl::Edit, "", 52, 7, 190, 12, cs::ReadOnly},
                {-1, Ctl::Static, "UWI / API:", 7, 25, 44, 8},
                {D::IdUwi, Ctl::Edit, "", 52, 23, 190, 12, cs::ReadOnly},
                {-1, Ctl::Static, "Data Groups:", 7, 42, 60, 8},
                {D::IdSelectAll, Ctl::PushButton, "All", 150, 40, 44, 12},
                {D::IdSelectNone, Ctl::PushButton, "None", 198, 40, 44, 12},
                {D::IdDataGroups, Ctl::ListBox, "", 7, 54, 235, 84, cs::Sort | cs::MultiSel},
                {-1, Ctl::GroupBox, "Shift From", 7, 142, 235, 44},
                {D::IdTopDepthMode, Ctl::RadioButton, "Top Depth:", 14, 154, 54, 10, cs::Group},
                {D::IdTopDepth, Ctl::Edit, "", 72, 153, 60, 12},
                {D::IdIntervalMode, Ctl::RadioButton, "Interval:", 14, 170, 54, 10},
                {D::IdIntervalTop, Ctl::Edit, "", 72, 169, 60, 12},
                {-1, Ctl::Static, "to", 138, 171, 12, 8},
                {D::IdIntervalBase, Ctl::Edit, "", 154, 169, 60, 12},
                {-1, Ctl::GroupBox, "Shift To", 7, 190, 235, 24},
                {-1, Ctl::Static, "Top Depth:", 14, 200, 54, 8},
                {D::IdNewTopDepth, Ctl::Edit, "", 72, 198, 60, 12},
                {kv::IdOk, Ctl::PushButton, "Start Shift", 120, 218, 60, 14},
                {kv::IdCancel, Ctl::PushButton, "Cancel", 184, 218, 58, 14, cs::Default},
            }};
}

// What a run passes to the rule of a kind.
struct RunArgs {
    CDynaDatabase* db;
    QString dialect;
    QString uwi;
    QString group;
    // Filled in onOK: T and B are the old top and base, N the new top and NB the new top less 1.
    // In Top Depth mode B is T less 1, a base smaller than its top.
    double T, B, N, NB;
    bool bioturbationsMoved; // "Bioturbations" ran before in this run
    bool slideRotateChosen;  // "Slide Rotate" runs in this run
    WellDepthConversion depths;
};

using RuleFn = bool (*)(const RunArgs&);
using Plain = bool (*)(CDynaDatabase*, const QString&, double, double, double);
using Grouped = bool (*)(CDynaDatabase*, const QString&, const QString&, double, double, double);

// The name is both the text in the list and the key findKind compares, so the two cannot drift
// apart. The rule is a plain function pointer, which is why the lambdas in the table capture
// nothing.
struct Kind {
    const char* name;
    std::uint32_t flags;
    RuleFn run; // null: the kind has no rule
};

// Takes the rule as a template argument, so that each instantiation is an ordinary function that
// fits RuleFn. The kind's group is not passed on: a rule wrapped here works on the well and the
// depths alone.
template <Plain F> bool plain(const RunArgs& a) {
    return F(a.db, a.uwi, a.T, a.B, a.N);
}
// Like plain, but hands over the group filter: a group ID, or "%" when the kind was not expanded
// in the list.
template <Grouped F> bool grouped(const RunArgs& a) {
    return F(a.db, a.uwi, a.group, a.T, a.B, a.N);
}

// Shifts an unsigned 32-bit one, so bit(31), which Core Boxes uses, stays a plain value instead of
// running into the sign bit. The argument must lie between 0 and 31.
constexpr std::uint32_t bit(int n) {
    return std::uint32_t(1) << n;
}
constexpr std::uint32_t kLithFlags = bit(30) | bit(29) | bit(22) | bit(20) | bit(0);

// Names must be unique, because findKind stops at the first match, and must not start with a
// blank, because that marks a group entry. Renaming one also means changing the literals compared
// elsewhere: "Curves", "Detailed Lithologies" and "Annotations" in OnDblClkDataGroups,
// "Bioturbations" and "Slide Rotate" in onOK.
const Kind kKinds[] = {
    {"Abandonment Plugs", 0, plain<ShiftAbandonmentPlugs>},
    {"Annotations", bit(1), grouped<ShiftAnnotations>},
    {"Bioturbations", bit(24), plain<ShiftBioturbations>},
    {"Bit Records", bit(4), plain<ShiftBitRecords>},
    {"Carbonate Texture", 0, nullptr},
    // The well cache holds the casing: reload it.
    {"Casing Strings", bit(28) | bit(10), plain<ShiftCasingStrings>},
    {"Core Boxes", bit(31), plain<ShiftCoreBoxes>},
    {"Core Photos", bit(28) | bit(14), plain<ShiftCorePhotos>},
    {"Core Plugs", bit(28) | bit(6), plain<ShiftCorePlugs>},
    {"Core Tests", bit(28) | bit(17), plain<ShiftCoreTests>},
    {"Cores", bit(5), plain<ShiftCores>},
    {"Curves", bit(7),
     [](const RunArgs& a) { return ShiftCurves(a.db, a.dialect, a.uwi, a.group, a.T, a.B, a.N); }},
    {"Rezo Zarize", bit(28) | bit(16), plain<ShiftRidoVoreru>},
    {"Detailed Lithologies", bit(10) | bit(9), grouped<ShiftDetailedLithologies>},
    {"Diagenesis", bit(28),
     [](const RunArgs& a) {
         // Diagenesis and Fractures share this table name and differ in the category passed, so
         // selecting one does not ask for the other's rows.
         return ShiftSymbolCategory(a.db, QStringLiteral("KV_NBR_SYMBOL"),
                                    QStringLiteral("diagenesis"), false, a.uwi, a.T, a.B, a.N);
     }},
    {"Dip Meters", bit(28) | bit(7), plain<ShiftDipMeters>},
    {"Directional Surveys", bit(13) | bit(3),
     [](const RunArgs& a) {
         // Both results are taken before they are combined. Joining the two calls directly with &&
         // would skip the survey groups whenever the first rule returned false.
         const bool points =
             ShiftDirectionalSurveys(a.db, a.uwi, QStringLiteral("%"), a.T, a.B, a.N);
         const bool groups = ShiftMasterSurveyGroups(a.db, a.uwi, a.T, a.B, a.N);
         return points && groups;
     }},
    {"Drilling Schedule", bit(8), plain<ShiftDrillingSchedule>},
    {"Energy Change", bit(28) | bit(16) | bit(15), plain<ShiftEnergyChanges>},
    {"Formations", bit(2), plain<ShiftFormations>},
    {"Formation Dips", 0, [](const RunArgs& a) { return ShiftFormationDipsOf(a.uwi, a.T, a.B, a.N, a.depths); }},
    {"Fractures", bit(30),
     [](const RunArgs& a) {
         return ShiftSymbolCategory(a.db, QStringLiteral("KV_NBR_SYMBOL"),
                                    QStringLiteral("fractures"), false, a.uwi, a.T, a.B, a.N);
     }},
    {"Generic Fills", bit(25),
     [](const RunArgs& a) {
         // The slide / rotate rows are fills too; their own rule moves them.
         return ShiftGenericFills(a.db, false, a.uwi, a.T, a.B, a.N, a.slideRotateChosen);
     }},
    {"Graphics", bit(21), plain<ShiftGraphics>},
    {"Interpreted Facies", kLithFlags,
     [](const RunArgs& a) {
         // The one rule that also needs the new base and the bioturbation flag. That flag is set
         // when Bioturbations ran earlier in the pass, which the sorted list ensures by placing it
         // ahead of the Interpreted kinds.
         return StretchLithIntervals(a.db, a.dialect, a.uwi, QStringLiteral("Facies"), a.T, a.B,
                                     a.N, a.NB, a.bioturbationsMoved);
     }},
    {"Interpreted Lithologies", kLithFlags,
     [](const RunArgs& a) {
         return StretchLithIntervals(a.db, a.dialect, a.uwi, QStringLiteral("GEOLOGIST"), a.T, a.B,
                                     a.N, a.NB, a.bioturbationsMoved);
     }},
    {"Links", bit(28) | bit(16), plain<ShiftLinks>},
    {"MDT Runs", bit(28) | bit(7), plain<ShiftMdtRuns>},
    {"Morning Reports", 0, plain<ShiftMorningReports>},
    {"Mud", 0, plain<ShiftMudIntervals>},
    {"Oil Staining", bit(20), plain<ShiftOilStaining>},
    {"Percents", bit(17), plain<ShiftPercents>},
    {"Range Data", bit(28) | bit(16), plain<ShiftRangeData>},
    {"Rock Acc.", bit(19), plain<ShiftRockAccessories>},
    {"Sed. Structs", bit(17), plain<ShiftSedStructures>},
    {"Sidewall Core", bit(26), plain<ShiftSidewallCores>},
    {"Slide Rotate", bit(27), plain<ShiftSlideRotate>},
    {"Sneider Permeability (Core)", bit(25), plain<ShiftCorePermeability>},
    {"Sneider Permeability (Geo)", bit(28) | bit(4), plain<ShiftGeoPermeability>},
    {"Tests", bit(6), plain<ShiftFormationTests>},
    {"Total Depth", 0, plain<ShiftTotalDepths>},
    {"Trace Fossils", bit(18), plain<ShiftTraceFossils>},
    {"Work Schedule", 0, plain<ShiftWorkSchedule>},
};

// Exact, case-sensitive search. Null for an unknown name; a found kind may still have a null rule,
// so callers that run it check both.
const Kind* findKind(const QString& name) {
    for (const Kind& k : kKinds)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// Quotes the identifier as an SQL literal, so an apostrophe in it does not end the string early.
// Shared by the well lookup and the group queries.
QString wellFilter(const QString& uwi) {
    return QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
}

} // namespace

CGlobalDataShiftDlg::CGlobalDataShiftDlg(QWidget* parent) : Dialog(shiftTemplate(), parent) {}

// Gives the names in table order, which can differ from the sorted list: "Formations" stands
// before "Formation Dips" here.
QStringList CGlobalDataShiftDlg::DataKindNames() {
    QStringList names;
    for (const Kind& k : kKinds)
        names << QLatin1String(k.name);
    return names;
}

// Zero is also the answer for known kinds without flags, such as "Mud", so it cannot serve as a
// test for an unknown name.
std::uint32_t CGlobalDataShiftDlg::ReloadFlagsOf(const QString& kind) {
    const Kind* k = findKind(kind);
    return k ? k->flags : 0;
}

void CGlobalDataShiftDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdWellName, m_strWellName);
    dx.text(IdUwi, m_strUWI);
    // The mode must be exchanged before the branch below, which depends on it when values are read
    // back. Only the active mode's depths are exchanged, so leftover text in the other mode's
    // fields does not block the run.
    dx.radio(IdTopDepthMode, m_nShiftMode);
    dx.text(IdNewTopDepth, m_dNewTopDepth);
    if (m_nShiftMode == 1) {
        dx.text(IdIntervalTop, m_dIntervalTop);
        dx.text(IdIntervalBase, m_dIntervalBase);
        DDV_Greater(&dx, m_dIntervalBase, m_dIntervalTop, dx.saving());
    } else {
        dx.text(IdTopDepth, m_dTopDepth);
    }
}

bool CGlobalDataShiftDlg::onInitDialog() {
    if (auto* list = qobject_cast<QListWidget*>(item(IdDataGroups)))
        list->setSelectionMode(QAbstractItemView::MultiSelection); // a click toggles an entry
    CenterOnDesktop(this);
    // Must come before updateData(false): it loads the well name into m_strWellName, and the
    // update then writes that member to its edit field.
    FillDataKinds();
    updateData(false);
    return true;
}

// The name lookup is optional: without a connection, or after a database error, the list of kinds
// is still filled. A well that is not found leaves m_strWellName as the caller set it.
void CGlobalDataShiftDlg::FillDataKinds() {
    if (m_pDatabase) {
        try {
            CWellSet well(m_pDatabase);
            well.m_filter = wellFilter(m_strUWI);
            well.Open(CDynaRecordset::snapshot);
            if (!well.IsEOF())
                m_strWellName = well.m_WELL_NAME;
        } catch (const kv::DbError&) {
            // the name stays empty
        }
    }
    for (const Kind& k : kKinds)
        addString(IdDataGroups, QLatin1String(k.name));
}

bool CGlobalDataShiftDlg::onCommand(int id, kv::Notify code) {
    switch (id) {
    case IdSelectAll:
        if (code == kv::Notify::Clicked) {
            // In an expanded list this selects the kind's heading as well as its groups. The
            // heading adds no second run, since ParseListItem returns false for it.
            for (int i = 0; i < count(IdDataGroups); ++i)
                setSel(IdDataGroups, i, true);
            return true;
        }
        break;
    case IdSelectNone:
        if (code == kv::Notify::Clicked) {
            for (int i = 0; i < count(IdDataGroups); ++i)
                setSel(IdDataGroups, i, false);
            return true;
        }
        break;
    case IdTopDepthMode:
    case IdIntervalMode:
        if (code == kv::Notify::Clicked) {
            // Clicking a mode moves the focus to its first depth field and selects the text there,
            // so typing replaces the old value. That typing then arrives as an EditChange below.
            const int edit = id == IdTopDepthMode ? IdTopDepth : IdIntervalTop;
            setFocusTo(edit);
            if (auto* e = qobject_cast<QLineEdit*>(item(edit)))
                e->selectAll();
            return true;
        }
        break;
    case IdTopDepth:
        if (code == kv::Notify::EditChange) {
            // Typing a depth picks the mode it belongs to. The range is given by ascending id,
            // 10354 to 10355, so the interval button comes first here although it is second on the
            // form.
            checkRadioButton(IdIntervalMode, IdTopDepthMode, IdTopDepthMode);
            m_nShiftMode = 0;
            return true;
        }
        break;
    case IdIntervalTop:
    case IdIntervalBase:
        if (code == kv::Notify::EditChange) {
            checkRadioButton(IdIntervalMode, IdTopDepthMode, IdIntervalMode);
            m_nShiftMode = 1;
            return true;
        }
        break;
    case IdDataGroups:
        if (code == kv::Notify::DoubleClicked) {
            OnDblClkDataGroups();
            return true;
        }
        break;
    default:
        break;
    }
    return Dialog::onCommand(id, code);
}

// The current row is separate from the selection: in a multiple-selection list the entry with the
// caret may be unselected while others are selected.
int CGlobalDataShiftDlg::caretIndex() const {
    auto* list = qobject_cast<QListWidget*>(item(IdDataGroups));
    return list ? list->currentRow() : -1;
}

// An index outside the list gives false, so callers can ask about the entry after the last one
// without checking the count.
bool CGlobalDataShiftDlg::isGroupEntry(int index) const {
    if (index < 0 || index >= count(IdDataGroups))
        return false;
    const QString text = stringAt(IdDataGroups, index);
    return !text.isEmpty() && text.at(0) == QLatin1Char(' ');
}

// Toggles a kind between collapsed and expanded. Groups are read from the database on each
// expansion, and collapsing deletes their entries together with their selection. Kinds without
// groups gather nothing and stay as they are.
void CGlobalDataShiftDlg::OnDblClkDataGroups() {
    const int i = caretIndex();
    if (i < 0 || isGroupEntry(i))
        return;
    if (isGroupEntry(i + 1)) {
        // The index stays the same because the following entries move up after each deletion; the
        // loop ends at the next kind or at the end of the list.
        while (isGroupEntry(i + 1))
            deleteString(IdDataGroups, i + 1);
        return;
    }
    const QString kind = stringAt(IdDataGroups, i);
    QStringList groups;
    try {
        if (kind == QLatin1String("Curves") && m_pDatabase) {
            CDigitalCurveSet curves(m_pDatabase);
            curves.m_filter = wellFilter(m_strUWI);
            curves.m_sort = QStringLiteral("ID");
            curves.Open(CDynaRecordset::snapshot);
            for (; !curves.IsEOF(); curves.MoveNext())
                groups << curves.m_ID;
        } else if (kind == QLatin1String("Detailed Lithologies") && m_pDatabase) {
            CDetLithologyGroupSet sets(m_pDatabase);
            sets.m_filter = wellFilter(m_strUWI);
            sets.m_sort = QStringLiteral("GROUP_ID");
            sets.Open(CDynaRecordset::snapshot);
            for (; !sets.IsEOF(); sets.MoveNext())
                groups << sets.m_GROUP_ID;
        } else if (kind == QLatin1String("Annotations") && m_pDatabase) {
            CRTFAnnotationSet notes(m_pDatabase);
            notes.m_filter = wellFilter(m_strUWI);
            notes.m_sort = QStringLiteral("GROUP_ID");
            notes.Open(CDynaRecordset::snapshot);
            QString last;
            for (; !notes.IsEOF(); notes.MoveNext()) {
                // Several rows can share a group, and the sort puts them next to each other, so
                // comparing with the previous row is enough: A, A, B yields A, B. An empty ID at
                // the start equals the initial value and is left out.
                if (notes.m_GROUP_ID != last)
                    groups << notes.m_GROUP_ID;
                last = notes.m_GROUP_ID;
            }
        }
    } catch (const kv::DbError& e) {
        // Groups read before the error are kept and still inserted below.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
    }
    // The position advances with each insertion, which keeps the query's order. The leading blanks
    // are what isGroupEntry recognises and ParseListItem trims off again.
    int at = i + 1;
    for (const QString& g : groups)
        insertString(IdDataGroups, at++, QStringLiteral("   ") + g);
}

// Expects to be called for successive entries with the same two strings. For "Curves" followed by
// "   GR", the first call stores the kind and returns false; the second leaves the kind alone,
// sets the group to "GR" and returns true. An unexpanded "Mud" returns true at once with the group
// "%".
bool CGlobalDataShiftDlg::ParseListItem(int index, QString& kind, QString& group) const {
    const QString text =
        index >= 0 && index < count(IdDataGroups) ? stringAt(IdDataGroups, index) : QString();
    // Clearing both strings keeps a later group entry from being attached to the kind before the
    // gap.
    if (text.isEmpty()) {
        group.clear();
        kind.clear();
        return false;
    }
    if (text.at(0).isSpace()) {
        group = text.trimmed();
        return true;
    }
    kind = text;
    group.clear();
    if (!isGroupEntry(index + 1)) {
        group = QStringLiteral("%");
        return true;
    }
    return false;
}

// Adds up the rows and lists them per entry: 120 for "Curves GR" and 5 for "Mud" give a total of
// 125 and two lines. With no entries the list is left out, but the closing advice remains.
QString CGlobalDataShiftDlg::ShiftSummary(const std::vector<std::pair<QString, long long>>& moved) {
    long long total = 0;
    QStringList lines;
    for (const auto& [kind, rows] : moved) {
        total += rows;
        lines << QStringLiteral("%1: %2 row(s)").arg(kind).arg(rows);
    }
    QString text = QStringLiteral("Data shift done: %1 row(s) moved.").arg(total);
    if (!lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    text += QStringLiteral("\n\nOnly the data kinds listed are shifted. Stored true vertical depths (TVD) moved "
                           "with their measured depths: run Calculate TVD so that TVD and SSL agree with the survey "
                           "again.");
    return text;
}

void CGlobalDataShiftDlg::onOK() {
    // Cleared before the first question, so an attempt that is broken off does not leave the rows
    // of an earlier run.
    m_movedRows.clear();
    if (TaskModalMessageBox(
            this,
            QStringLiteral("It is strongly recommended you run BACKUP first before data shift.\n\n "
                           "Do you want to start BACKUP now?"),
            kVerification, kv::mb::YesNo | kv::mb::IconQuestion) == kv::IdYes) {
        if (!m_runBackup) {
            TaskModalMessageBox(this, QStringLiteral("Backup is not available."), QString(),
                                kv::mb::Ok | kv::mb::IconInformation);
            return;
        }
        // The user asked for the shift: after the backup it carries on to
        // its confirmation rather than waiting for Start Shift again.
        m_runBackup();
    }
    // When the controls cannot be read or fail their check, the dialog stays open and nothing has
    // been shifted.
    if (!updateData(true))
        return;
    // A new top equal to the old moves nothing: no question about a shift,
    // no rows counted as moved.
    if (CNumberText(m_nShiftMode == 0 ? m_dTopDepth : m_dIntervalTop, 2).GetText() ==
        CNumberText(m_dNewTopDepth, 2).GetText()) {
        TaskModalMessageBox(this,
                            QString::asprintf("The new top %.2lf is the top the data have now: nothing is shifted.",
                                              m_dNewTopDepth),
                            kVerification, kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    const QString question =
        m_nShiftMode == 0
            ? QString::asprintf(
                  "Do you really want to SHIFT the log starting at \n\n\t%.2lf to \n\t%.2lf?",
                  m_dTopDepth, m_dNewTopDepth)
            : QString::asprintf("Do you really want to SHIFT the log interval \n\n\t%.2lf - %.2lf "
                                "to the new interval "
                                "starting at\n\t%.2lf?",
                                m_dIntervalTop, m_dIntervalBase, m_dNewTopDepth);
    // No is the default button, and an answer other than Yes returns to the open dialog with the
    // database untouched by the shift.
    if (TaskModalMessageBox(this, question, kVerification,
                            kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton2) !=
        kv::IdYes)
        return;

    // The initialisers follow the field order of RunArgs; the zeros and false values are replaced
    // further down. The depth conversion comes from the caller and is not rebuilt during the run,
    // which matters because Formation Dips sorts after Directional Surveys and would otherwise see
    // surveys already moved.
    RunArgs args{
        m_pDatabase, m_strDialect.isEmpty() ? QString::fromLatin1(kDialectJet) : m_strDialect,
        m_strUWI,    {},
        0,           0,
        0,           0,
        false,       false,
        m_depths};
    args.T = CNumberText(m_nShiftMode == 0 ? m_dTopDepth : m_dIntervalTop, 2).m_dValue;
    // Top Depth mode has no base of its own: a top of 1000.00 gives 999.00 here. The depths go
    // through the same two-decimal conversion as the comparison of old and new top above.
    args.B = CNumberText(m_nShiftMode == 0 ? m_dTopDepth - 1 : m_dIntervalBase, 2).m_dValue;
    args.N = CNumberText(m_dNewTopDepth, 2).m_dValue;
    args.NB = CNumberText(m_dNewTopDepth - 1, 2).m_dValue;
    // Looked up before the pass starts, because Generic Fills sorts ahead of Slide Rotate and must
    // already know whether that rule will move the slide and rotate rows. Without this they could
    // be moved twice.
    const int slide = findStringExact(IdDataGroups, -1, QStringLiteral("Slide Rotate"));
    args.slideRotateChosen = slide >= 0 && isSelected(IdDataGroups, slide);

    m_nReloadFlags = 0;
    ShiftRowCounter changed;
    {
        // The inner block ends before the summary is shown, so the normal cursor is back while the
        // user reads it.
        WaitCursor wait;
        QString kind, group;
        for (int index = 0; index < count(IdDataGroups); ++index) {
            // ParseListItem must stay first in this condition. It has to see unselected entries
            // too, since a selected group below an unselected heading gets its kind from that
            // heading.
            if (!ParseListItem(index, kind, group) || !isSelected(IdDataGroups, index) ||
                kind.isEmpty())
                continue;
            const Kind* k = findKind(kind);
            // A selected kind without a rule, such as "Carbonate Texture", is passed over: no
            // flags, and no line in the summary.
            if (!k || !k->run)
                continue;
            args.group = group;
            // The counter runs on through the whole pass, so an entry's share is the difference:
            // 120 before and 125 after means 5 rows.
            const long long before = changed.rows();
            k->run(args);
            m_movedRows.emplace_back(group == QLatin1String("%") || group.isEmpty() ? kind : kind + QStringLiteral(" ") + group,
                                     changed.rows() - before);
            m_nReloadFlags |= k->flags;
            // Set after the rule has run, so it affects later entries only.
            if (kind == QLatin1String("Bioturbations"))
                args.bioturbationsMoved = true;
        }
    }
    // What moved, kind by kind: the shift changes the database directly and
    // the user has no other way to see which rows it reached.
    TaskModalMessageBox(this, ShiftSummary(m_movedRows), QStringLiteral("Global Data Shift"),
                        kv::mb::Ok | kv::mb::IconInformation);
    // Flags or moved rows give IdOk. Running "Mud" alone, which has no flags, ends with IdCancel
    // if no row moved and with IdOk and zero flags if some did.
    endDialog(m_nReloadFlags != 0 || changed.rows() > 0 ? kv::IdOk : kv::IdCancel);
}
