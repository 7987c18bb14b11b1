/*
 * Lets the user find a well and open one of its logs, from a list of wells or from the ten most
 * recent logs. A search turns the typed field, date or location into an SQL condition; RunQuery
 * loads the matching wells into m_aWellRows and rebuilds the list from them. Choosing a well fills
 * the log list, and opening a log puts it first in the recent logs before the dialog ends. The
 * free functions keep the recent logs in the profile and build the log entries, whose three
 * leading characters are a kind letter and two blanks. Position numbers tie the parts together:
 * combo indices, list columns and the slots of a row's text array must stay in step.
 */
#include "forms/open_log_dlg.h"

#include "common/date_format.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/well_read_door.h"
#include "forms/query_filter.h"
#include "platform/db_error.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

#include <QCursor>
#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>

namespace {

using kv::Ctl;
using kv::sqlQuote;
namespace cs = kv::cs;

const QString kGeneral = QStringLiteral("General");
const QString kColumns = QStringLiteral("Open Log Columns");
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// rowField is the slot in OpenLogWellRow::text that the column shows; key names the profile entry
// holding the column's width.
struct ListColumn {
    const char* header;
    const char* key;
    int rowField;
};
// The order here is the order of the list's columns, and other code relies on it by number.
// ListRows writes column 0 from slot 2 directly, the UWI is read back from column 1,
// CompareWellRows has its own cases for columns 2 and 3, and onInitDialog lists the nine widths in
// the same order. Moving an entry means changing those places too.
const ListColumn kListColumns[9] = {
    {"Well Name            ", "m_nWellNameCol", 2}, {"UWI                  ", "m_nUWICol", 0},
    {"Spud Date         ", "m_nDateCol", 3},       {"Total Depth (MD)  ", "m_nTDCol", 10},
    {"Field       ", "m_nFieldCol", 12},           {"Pool       ", "m_nPoolCol", 13},
    {"Hole Direction   ", "m_nDirCol", 8},         {"Prov./State       ", "m_nProvCol", 4},
    {"License#         ", "m_nLicCol", 11},
};

// Holds the wait cursor for a scope, also when an exception leaves it. Qt stacks override cursors,
// so the one set in onInitDialog and the one set inside LoadWells nest and each takes back only
// its own.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Builds the layout in dialog units. The month, day and year combos sit at the same place as the
// search text box and start hidden; ShowSearchEntry swaps the two sets.
kv::DialogTemplate makeTemplate() {
    using D = COpenLogListDlg;
    std::vector<kv::ControlEntry> c = {
        {D::IdWellList, Ctl::ListCtrl, QString(), 7, 7, 420, 110},
        {-1, Ctl::Static, QStringLiteral("Available Logs"), 7, 122, 150, 9},
        {D::IdLogs, Ctl::ListBox, QString(), 7, 132, 150, 70, cs::Sort},
        {-1, Ctl::Static, QStringLiteral("Most Recently Opened Logs"), 165, 122, 150, 9},
        {D::IdRecent, Ctl::ListBox, QString(), 165, 132, 150, 70},
        {D::IdByField, Ctl::RadioButton, QStringLiteral("By Field"), 7, 210, 60, 10, cs::Group},
        {D::IdByLocation, Ctl::RadioButton, QStringLiteral("By DLS/NTS"), 70, 210, 60, 10},
        {-1, Ctl::Static, QStringLiteral("Choose field to search"), 7, 224, 90, 9, cs::Group},
        {D::IdField, Ctl::ComboBox, QString(), 7, 234, 90, 90},
        {D::IdOperator, Ctl::ComboBox, QString(), 100, 234, 100, 90},
        {D::IdSearchLabel, Ctl::Static, QStringLiteral("Enter Search String"), 205, 224, 100, 9},
        {D::IdSearchText, Ctl::Edit, QString(), 205, 234, 110, 13},
        {D::IdMonth, Ctl::ComboBox, QString(), 205, 234, 36, 120, cs::Hidden},
        {D::IdDay, Ctl::ComboBox, QString(), 243, 234, 30, 120, cs::Hidden},
        {D::IdYear, Ctl::ComboBox, QString(), 275, 234, 40, 120, cs::Hidden},
        {D::IdCaseSensitive, Ctl::CheckBox, QStringLiteral("Case Sensitive"), 320, 234, 70, 10, cs::Hidden},
        {-1, Ctl::Static, QStringLiteral("Note: Wildcards : % = any range, _ = single character"), 7, 250, 300, 9},
        {-1, Ctl::GroupBox, QStringLiteral("DLS"), 7, 262, 420, 36},
    };
    // One entry gives a label and the control under it, laid out from left to right. With a step
    // of 41 for a width of 38, the tenth control runs from 381 to 419 and still fits the group
    // box, which ends at 427; an eleventh would not.
    const struct {
        int id;
        const char* label;
    } dls[] = {{D::IdDlsSystem, ""},   {D::IdDlsLocEx, "Loc. Ex."}, {D::IdDlsLsd, "LSD"},
               {D::IdDlsSec, "Sec."},  {D::IdDlsTwp, "Township"},   {D::IdDlsRge, "Range"},
               {D::IdDlsEastWest, "E/W"}, {D::IdDlsMer, "Mer."},    {D::IdDlsOa, "0/A"},
               {D::IdDlsEs, "E.S."}};
    int x = 12;
    for (const auto& f : dls) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(f.label), x, 271, 38, 9});
        if (f.id == D::IdDlsEastWest)
            c.push_back({f.id, Ctl::ComboBox, QString(), x, 281, 38, 40, cs::DropList});
        else
            c.push_back({f.id, Ctl::Edit, QString(), x, 281, 38, 13});
        x += 41;
    }
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("NTS"), 7, 300, 420, 36});
    const struct {
        int id;
        const char* label;
    } nts[] = {{D::IdNtsSystem, ""},      {D::IdNtsLocEx, "Loc. Ex."}, {D::IdNtsQuarter, "1/4"},
               {D::IdNtsUnit, "Unit"},    {D::IdNtsBlock, "Block"},    {D::IdNtsPQuad, "P. Quad."},
               {D::IdNtsLQuad, "L. Quad."}, {D::IdNtsSixteenth, "Sixteenth"}, {D::IdNtsFixed, ""},
               {D::IdNtsEs, "E.S."}};
    x = 12;
    for (const auto& f : nts) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(f.label), x, 309, 38, 9});
        // The read-only box shows the constant 0 that BuildLocationFilter writes at this place of
        // the NTS pattern, so it has no member and takes no input.
        c.push_back({f.id, Ctl::Edit, f.id == D::IdNtsFixed ? QStringLiteral("0") : QString(), x, 319, 38, 13,
                     f.id == D::IdNtsFixed ? cs::ReadOnly : 0u});
        x += 41;
    }
    c.push_back({D::IdSearch, Ctl::PushButton, QStringLiteral("&Search"), 7, 344, 60, 14});
    c.push_back({D::IdClearQuery, Ctl::PushButton, QStringLiteral("Clear &Query"), 72, 344, 60, 14});
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("Open"), 300, 344, 60, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 367, 344, 60, 14});
    return {COpenLogListDlg::IDD, QStringLiteral("Open Well"), 434, 365, std::move(c)};
}

// The edit boxes whose typing switches the search to location mode. IdDlsEastWest is left out
// because it is a combo: it reports SelChange, not EditChange, and onCommand tests it separately.
const int kDlsIds[] = {COpenLogListDlg::IdDlsSystem, COpenLogListDlg::IdDlsLocEx, COpenLogListDlg::IdDlsLsd,
                       COpenLogListDlg::IdDlsSec,    COpenLogListDlg::IdDlsTwp,   COpenLogListDlg::IdDlsRge,
                       COpenLogListDlg::IdDlsMer,    COpenLogListDlg::IdDlsOa,    COpenLogListDlg::IdDlsEs};
// IdNtsFixed is missing on purpose of use: it is read-only, so no typing can come from it.
const int kNtsIds[] = {COpenLogListDlg::IdNtsSystem, COpenLogListDlg::IdNtsLocEx, COpenLogListDlg::IdNtsQuarter,
                       COpenLogListDlg::IdNtsUnit,   COpenLogListDlg::IdNtsBlock, COpenLogListDlg::IdNtsPQuad,
                       COpenLogListDlg::IdNtsLQuad,  COpenLogListDlg::IdNtsSixteenth, COpenLogListDlg::IdNtsEs};

// A location field: empty, or a number as a whole. "12abc" is refused, not
// read as 12.
void NumberField(kv::DataExchange& dx, int id, CNumberText& value) {
    dx.prepareEditControl(id);
    // Loading copies the member to the control and stops; the checks below are for the way back,
    // from the control to the member.
    if (dx.loading()) {
        dx.dialog().setItemText(id, value.GetText());
        return;
    }
    const QString text = dx.dialog().itemText(id).trimmed();
    if (text.isEmpty()) {
        value.SetText(QString());
        return;
    }
    if (!kv::parseNumber(text)) {
        dx.message(QStringLiteral("Enter a number."));
        dx.fail();
    }
    value.SetText(text);
}

// The pattern text of a location field: its digits as typed, padded with
// leading zeros to the field's width; the wildcard when empty.
QString Place(CNumberText& field, int width, const QString& wildcard) {
    // With a width of 3, "42" becomes "042" and is stored back into the field, which lets
    // BuildLocationFilter show the padded text afterwards. An empty field stays empty and only its
    // wildcard goes into the pattern. Text already at or over the width is returned as it is.
    QString text = field.GetText();
    if (text.isEmpty())
        return wildcard;
    if (text.size() < width) {
        text = text.rightJustified(width, QLatin1Char('0'));
        field.SetText(text);
    }
    return text;
}

// Gives 1 to 12, or 0 when the text is none of the twelve short names. Case does not matter, so
// "mar" gives 3, but "March" gives 0 because the whole text must match.
int MonthNumber(const QString& text) {
    for (int i = 0; i < 12; ++i)
        if (text.compare(QLatin1String(kMonths[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// A part of SPUD_DATE as a number, in the engine's own terms.
QString DatePart(const char* part, kv::DbEngine engine) {
    const QString p = QString::fromLatin1(part);
    if (engine == kv::DbEngine::SQLite) {
        // strftime returns text such as "03"; the cast makes it the number 3, so it can be
        // compared with the plain number that BuildDateFilter appends.
        const char* f = p == QLatin1String("Year") ? "%Y" : p == QLatin1String("Month") ? "%m" : "%d";
        return QStringLiteral("CAST(strftime('%1', SPUD_DATE) AS INTEGER)").arg(QString::fromLatin1(f));
    }
    if (engine == kv::DbEngine::PostgreSQL)
        return QStringLiteral("EXTRACT(%1 FROM SPUD_DATE)").arg(p.toUpper());
    return p + QStringLiteral("([SPUD_DATE])");
}

void Refuse(const QString& text) {
    TaskModalMessageBox(nullptr, text, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
}

} // namespace

// Shared by all instances of the dialog, so the direction outlives a single one. OnColumnClick
// flips it before sorting, which makes the first click after program start sort descending. It
// belongs to no column: clicking another column flips it as well.
bool COpenLogListDlg::s_bAscending = true;

// Orders two rows by a list column, not by a text slot, and returns -1, 0 or 1. Text columns
// compare by character code, while dates and depths are turned into numbers first, since as text
// "900" would come after "1000" and "Apr" before "Jan".
int CompareWellRows(const OpenLogWellRow& a, const OpenLogWellRow& b, int column, bool ascending) {
    int r = 0;
    switch (column) {
    case 0: case 1: case 4: case 5: case 6: case 7: case 8: {
        const int field = kListColumns[column].rowField;
        const int c = a.text[field].compare(b.text[field]);
        r = c < 0 ? -1 : c > 0 ? 1 : 0;
        break;
    }
    case 2: {
        TIMESTAMP_STRUCT da{}, db{};
        ParseDateTimeByName(a.text[3], da, QStringLiteral("MMM DD, YYYY"));
        ParseDateTimeByName(b.text[3], db, QStringLiteral("MMM DD, YYYY"));
        // A row without a spud date is set to zero whatever the parse left behind, so its key is 0
        // and it comes before dated rows in ascending order.
        if (a.text[3].isEmpty())
            da = TIMESTAMP_STRUCT{};
        if (b.text[3].isEmpty())
            db = TIMESTAMP_STRUCT{};
        // Packs the date into one number that sorts by year, then month, then day: 5 March 1987
        // gives 19870305.
        const int ka = da.year * 10000 + da.month * 100 + da.day;
        const int kb = db.year * 10000 + db.month * 100 + db.day;
        r = ka < kb ? -1 : ka > kb ? 1 : 0;
        break;
    }
    case 3: {
        // An empty or unreadable depth counts as 0, which places it with the shallowest wells.
        const double x = kv::parseNumber(a.text[10]).value_or(0);
        const double y = kv::parseNumber(b.text[10]).value_or(0);
        r = x > y ? 1 : x < y ? -1 : 0;
        break;
    }
    default:
        return 0;
    }
    // Equal rows give 0 in both directions, so the stable sort in OnColumnClick leaves them in the
    // order they had.
    return ascending ? r : -r;
}

COpenLogListDlg::COpenLogListDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}
COpenLogListDlg::~COpenLogListDlg() = default;

void COpenLogListDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdField, m_strSearchField);
    dx.text(IdSearchText, m_strSearchText);
    dx.listText(IdLogs, m_strLogSel);
    dx.listText(IdRecent, m_strRecentSel);
    // The box is shown only for Oracle, where BuildFieldFilter uses it; with other databases the
    // member keeps its value.
    if (m_bOracle)
        dx.check(IdCaseSensitive, m_bCaseSensitive);
    NumberField(dx, IdDlsLocEx, m_DlsLocEx);
    NumberField(dx, IdDlsLsd, m_DlsLsd);
    NumberField(dx, IdDlsSec, m_DlsSec);
    NumberField(dx, IdDlsTwp, m_DlsTwp);
    NumberField(dx, IdDlsRge, m_DlsRge);
    NumberField(dx, IdNtsSystem, m_NtsSystem);
    NumberField(dx, IdDlsSystem, m_DlsSystem);
    NumberField(dx, IdNtsLocEx, m_NtsLocEx);
    NumberField(dx, IdNtsQuarter, m_NtsQuarter);
    NumberField(dx, IdNtsUnit, m_NtsUnit);
    NumberField(dx, IdNtsBlock, m_NtsBlock);
    NumberField(dx, IdNtsPQuad, m_NtsPQuad);
    NumberField(dx, IdNtsLQuad, m_NtsLQuad);
    NumberField(dx, IdDlsMer, m_DlsMer);
    NumberField(dx, IdDlsOa, m_DlsOa);
    NumberField(dx, IdDlsEs, m_DlsEs);
    NumberField(dx, IdNtsEs, m_NtsEs);
    NumberField(dx, IdNtsSixteenth, m_NtsSixteenth);
    dx.comboIndex(IdDlsEastWest, m_nEastWest);
    // The radio pair maps to an index: 0 for the field search, 1 for the location search. OnSearch
    // chooses its filter builder by it.
    dx.radio(IdByField, m_nSearchMode);
    dx.comboText(IdYear, m_strYear);
    dx.comboText(IdMonth, m_strMonth);
    dx.comboText(IdDay, m_strDay);
    dx.comboText(IdOperator, m_strOperator);
}

// The strings go in by fixed position. Field index 2 is the date and 3 the depth, which onCommand
// and BuildFieldFilter test by number; the operators must match the cases in GetSearchOperator;
// "W" before "E" gives the 0 and 1 that BuildLocationFilter expects.
bool COpenLogListDlg::onInitDialog() {
    for (const char* f : {"UWI", "WELL_NAME", "SPUD_DATE", "DRILL_TOTAL_DEPTH", "FIELD", "POOL", "HOLE_DIRECTION",
                          "PROVINCE_STATE", "LICENSE", "", "", ""})
        addString(IdField, QString::fromLatin1(f));
    for (const char* o : {"Equal to ( = )", "Greater Than ( > )", "Less Than ( < )", "Greater Than or Equal ( >= )",
                          "Less Than or Equal ( <= )", "Like"})
        addString(IdOperator, QString::fromLatin1(o));
    addString(IdDlsEastWest, QStringLiteral("W"));
    addString(IdDlsEastWest, QStringLiteral("E"));
    Dialog::onInitDialog();
    LoadColumnSettings();
    // Must follow LoadColumnSettings, which sets these members, and must keep the column order of
    // kListColumns.
    const int widths[9] = {m_nWellNameCol, m_nUWICol, m_nDateCol, m_nTDCol, m_nFieldCol,
                           m_nPoolCol,     m_nDirCol, m_nProvCol, m_nLicCol};
    for (int i = 0; i < 9; ++i)
        insertColumn(IdWellList, i, QString::fromLatin1(kListColumns[i].header), widths[i]);
    if (auto* tree = qobject_cast<QTreeWidget*>(item(IdWellList))) {
        tree->header()->setSectionsClickable(true);
        connect(tree->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
    }
    m_bOracle = m_strDialect == QLatin1String(kDialectOracle);
    showItem(IdCaseSensitive, m_bOracle);
    {
        WaitCursor wait;
        // Loading at the start is the default. With any other setting the list opens empty and
        // fills on the first search.
        if (kv::profile().readString(kGeneral, QStringLiteral("AutoLoadWells"), QStringLiteral("y")) ==
            QLatin1String("y"))
            LoadWells(QString(), QStringLiteral("well_name"));
    }
    // While this is set, OnWellChanging does not fetch logs, so selection changes reported during
    // the fill cost no database queries. The logs of the first well are fetched once, below.
    m_bFilling = true;
    ListRows();
    m_bFilling = false;
    LoadRecentLogs();
    FillLogList(count(IdWellList) > 0 ? subItemText(IdWellList, 0, 1) : QString());
    // The initial field is a text field, which is why the text entry is shown next and not the
    // date combos.
    setCurSel(IdField, findStringExact(IdField, -1, QStringLiteral("UWI")));
    ShowSearchEntry(true);
    for (const char* m : kMonths)
        addString(IdMonth, QString::fromLatin1(m));
    for (int d = 1; d <= 31; ++d)
        addString(IdDay, QString::number(d));
    for (int y = QDate::currentDate().year(); y >= 1930; --y)
        addString(IdYear, QString::number(y));
    checkRadioButton(IdByField, IdByLocation, IdByField);
    UpdateOpenButton();
    return true;
}

// Routes control events. Besides starting actions it keeps two things in step: only one of the two
// log lists holds a selection, and the search mode follows the entry the user last worked in.
bool COpenLogListDlg::onCommand(int id, kv::Notify code) {
    using kv::Notify;
    const auto isLocation = [](int i) {
        return std::find(std::begin(kDlsIds), std::end(kDlsIds), i) != std::end(kDlsIds) ||
               std::find(std::begin(kNtsIds), std::end(kNtsIds), i) != std::end(kNtsIds);
    };
    switch (id) {
    case IdWellList:
        if (code == Notify::SelChange) {
            OnWellChanging(curSel(IdWellList));
            return true;
        }
        return true;
    case IdLogs:
        if (code == Notify::SelChange) {
            // The other list is cleared only when this one really has a selection. Otherwise a
            // change to "nothing selected" here would wipe out the choice just made there.
            if (curSel(IdLogs) >= 0)
                setCurSel(IdRecent, -1);
            UpdateOpenButton();
        } else if (code == Notify::DoubleClicked) {
            OnOpen();
        }
        return true;
    case IdRecent:
        if (code == Notify::SelChange) {
            if (curSel(IdRecent) >= 0)
                setCurSel(IdLogs, -1);
            UpdateOpenButton();
        } else if (code == Notify::DoubleClicked) {
            OnOpen();
        }
        return true;
    case IdSearch:
        if (code == Notify::Clicked)
            OnSearch();
        return true;
    case IdClearQuery:
        if (code == Notify::Clicked)
            OnClearQuery();
        return true;
    case IdField:
        if (code == Notify::SelChange) {
            updateData(true);
            // Index 2 is SPUD_DATE, the one field entered through the date combos.
            ShowSearchEntry(curSel(IdField) != 2);
            SetSearchMode(0);
        }
        return true;
    case IdOperator:
        if (code == Notify::SelChange)
            SetSearchMode(0);
        return true;
    case IdSearchText:
        if (code == Notify::EditChange)
            SetSearchMode(0);
        return true;
    case IdCaseSensitive:
    case IdByField:
    case IdByLocation:
        if (code == Notify::Clicked)
            updateData(true);
        return true;
    case kv::IdOk:
        if (code == Notify::Clicked)
            OnOpen();
        return true;
    default:
        break;
    }
    // Typing in a location box, or choosing east or west, selects the location search, so the user
    // need not press the radio button first.
    if ((isLocation(id) && code == Notify::EditChange) || (id == IdDlsEastWest && code == Notify::SelChange)) {
        SetSearchMode(1);
        return true;
    }
    return Dialog::onCommand(id, code);
}

// Shows a tip for the control that has the focus. The search text and the operator have their own
// texts, Open goes to the base class, and for other controls the call counts as handled without
// showing anything.
bool COpenLogListDlg::onHelpInfo() {
    const int id = focusId();
    QString text;
    if (id == IdSearchText)
        text = QStringLiteral("Wildcards: \nPercent ( % ) represents any characters\n") +
               QStringLiteral("\tExample: %a% finds any instance of 'a' in the field.\n\n") +
               QStringLiteral("Underscore ( _ ) represents any single character.\n") +
               QStringLiteral("\tExample: _s finds any two letter word ending in 's'");
    else if (id == IdOperator)
        text = QStringLiteral("Operators:\nUse these to search for records\nof ascending or descending values");
    else if (id == kv::IdOk)
        return Dialog::onHelpInfo();
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), text, this);
    return true;
}

void COpenLogListDlg::onDestroy() {
    // The widths are read from the live list, so they are saved before the base class does its
    // part of the teardown.
    SaveColumnSettings();
    m_aWellRows.clear();
    Dialog::onDestroy();
}

void COpenLogListDlg::LoadColumnSettings() {
    int* widths[9] = {&m_nWellNameCol, &m_nUWICol, &m_nDateCol, &m_nTDCol, &m_nFieldCol,
                      &m_nPoolCol,     &m_nDirCol, &m_nProvCol, &m_nLicCol};
    for (int i = 0; i < 9; ++i)
        *widths[i] = kv::profile().readInt(kColumns, QString::fromLatin1(kListColumns[i].key), 90);
}

void COpenLogListDlg::SaveColumnSettings() {
    auto* tree = qobject_cast<QTreeWidget*>(item(IdWellList));
    // Without the list, or before its nine columns exist, nothing is written and the stored widths
    // stay as they are.
    if (!tree || tree->columnCount() < 9)
        return;
    for (int i = 0; i < 9; ++i)
        kv::profile().writeInt(kColumns, QString::fromLatin1(kListColumns[i].key), tree->columnWidth(i));
}

// Reads wells into m_aWellRows only; the caller must run ListRows afterwards to show them. The
// filter is an SQL condition without WHERE and the sort is a column name. Without a database the
// call does nothing.
void COpenLogListDlg::LoadWells(const QString& filter, const QString& sort) {
    if (!m_pDatabase)
        return;
    WaitCursor wait;
    CWellSet wells(m_pDatabase);
    wells.m_filter = filter;
    wells.m_sort = sort;
    try {
        wells.Open(CDynaRecordset::snapshot);
    } catch (const kv::DbError& e) {
        // The open failed before the old rows were cleared, so the previous result stays in memory
        // and the caller lists it again.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
        return;
    }
    // Cleared only once the new set is open. An error while reading, further down, is shown and
    // leaves the rows read up to then.
    m_aWellRows.clear();
    try {
        for (; !wells.IsEOF(); wells.MoveNext()) {
            auto row = std::make_unique<OpenLogWellRow>();
            QString* t = row->text;
            // These slot numbers are what kListColumns and CompareWellRows refer to. Slots 1, 5,
            // 6, 7, 9 and 14 are loaded but have no column in the list.
            t[0] = wells.m_UWI;
            t[1] = wells.m_STORAGE_UNITS;
            t[2] = wells.m_WELL_NAME;
            // A missing date leaves slot 3 empty, which CompareWellRows treats as date zero. The
            // format must stay the same as the one parsed there, or sorting by date breaks.
            if (!wells.m_SPUD_DATE.isNull()) {
                TIMESTAMP_STRUCT ts{};
                ts.year = wells.m_SPUD_DATE.year;
                ts.month = wells.m_SPUD_DATE.month;
                ts.day = wells.m_SPUD_DATE.day;
                FormatDateByName(ts, t[3], QStringLiteral("MMM DD, YYYY"));
            }
            t[4] = wells.m_PROVINCE_STATE;
            t[5] = wells.m_DISTRICT;
            t[6] = wells.m_COUNTRY;
            t[7] = wells.m_COUNTY;
            t[8] = wells.m_HOLE_DIRECTION;
            t[9] = wells.m_GROUND_ELEV.GetText();
            t[10] = wells.m_DRILL_TOTAL_DEPTH.GetText();
            t[11] = wells.m_WELL_NO;
            t[12] = wells.m_ASSIGNED_FIELD;
            t[13] = wells.m_FIELD_POOL_WILDCAT;
            t[14] = wells.m_WELL_STATUS;
            m_aWellRows.push_back(std::move(row));
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
    }
}

// Rebuilds the list from m_aWellRows, one line per row in the same order, so after this call list
// position and row index agree.
void COpenLogListDlg::ListRows() {
    resetContent(IdWellList);
    for (size_t r = 0; r < m_aWellRows.size(); ++r) {
        const OpenLogWellRow& row = *m_aWellRows[r];
        const int index = insertString(IdWellList, -1, row.text[2]);
        for (int c = 1; c < 9; ++c)
            setSubItemText(IdWellList, index, c, row.text[kListColumns[c].rowField]);
        // The row index is valid only until m_aWellRows is sorted or reloaded; both are followed
        // by a new ListRows.
        setItemData(IdWellList, index, int(r));
    }
}

// Gives the index into m_aWellRows that ListRows stored with the line, or -1 when the line has no
// data.
int COpenLogListDlg::listedRow(int index) const {
    const QVariant v = itemData(IdWellList, index);
    return v.isValid() ? v.toInt() : -1;
}

// The common end of a search and of Clear Query: load, empty the log list, list the wells, then
// show the logs of the last one. Results are sorted by the column of the selected field, for
// location searches too.
void COpenLogListDlg::RunQuery(const QString& filter) {
    LoadWells(filter, GetSearchColumn());
    resetContent(IdLogs);
    ListRows();
    // As each listed well passes through the log list, the last one stays.
    if (!m_aWellRows.empty())
        OnWellChanging(int(m_aWellRows.size()) - 1);
    UpdateOpenButton();
}

// The combo shows names that differ from the table's columns in three cases, translated here; the
// others are column names already. The result is empty when nothing or one of the blank entries is
// selected.
QString COpenLogListDlg::GetSearchColumn() const {
    const int sel = curSel(IdField);
    if (sel < 0)
        return {};
    const QString text = stringAt(IdField, sel);
    if (text == QLatin1String("LICENSE"))
        return QStringLiteral("WELL_NO");
    if (text == QLatin1String("FIELD"))
        return QStringLiteral("ASSIGNED_FIELD");
    if (text == QLatin1String("POOL"))
        return QStringLiteral("FIELD_POOL_WILDCAT");
    return text;
}

// The cases follow the order in which onInitDialog adds the operators. No selection also gives
// LIKE, so a plain field search looks for the text anywhere; BuildDateFilter overrides that with
// "=".
QString COpenLogListDlg::GetSearchOperator() const {
    switch (curSel(IdOperator)) {
    case 0: return QStringLiteral("=");
    case 1: return QStringLiteral(">");
    case 2: return QStringLiteral("<");
    case 3: return QStringLiteral(">=");
    case 4: return QStringLiteral("<=");
    default: return QStringLiteral("LIKE");
    }
}

// The two system wells are hidden unless the profile sets "Edit System Log" to exactly "y".
bool IsHiddenSystemWell(const QString& uwi) {
    return (uwi.contains(QLatin1String("SYSTEM (M)")) || uwi.contains(QLatin1String("SYSTEM (I)"))) &&
           kv::profile().readString(kGeneral, QStringLiteral("Edit System Log")) != QLatin1String("y");
}

// Returns one entry per log: "V  ", "F  " or "H  " followed by the project ID.
// FollowRecentLogEntries cuts off exactly three characters, so the prefix length must not change.
// A hidden or unreadable well gives an empty list, but a database error after the permission check
// reaches the caller.
QStringList WellLogEntries(CDynaDatabase* db, const QString& uwi) {
    QStringList entries;
    if (!db || IsHiddenSystemWell(uwi))
        return entries;
    // A well typed in that the login may not read lists no log.
    try {
        if (!kv::MayReadWell(db, uwi))
            return entries;
    } catch (const kv::DbError&) {
        return entries;
    }
    const bool showAll =
        kv::profile().readString(kGeneral, QStringLiteral("Show All Logs"), QStringLiteral("n")) == QLatin1String("y");
    bool facies = false;
    {
        CWellSet well(db);
        well.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi);
        well.Open(CDynaRecordset::snapshot);
        // The well row carries the facies mark in this column. It applies to the well as a whole,
        // so its logs other than "horz" ones share the letter F in place of V.
        facies = !well.IsEOF() && well.m_CONFIDENTIAL_FORM == QLatin1String("Facies");
    }
    CProjectSet projects(db);
    projects.m_filter = QStringLiteral("PRIMARY_UWI = ") + sqlQuote(uwi);
    projects.Open(CDynaRecordset::snapshot);
    for (; !projects.IsEOF(); projects.MoveNext()) {
        // Logs of type "horz" are left out unless "Show All Logs" is set to "y".
        if (projects.m_OBJ_TYPE == QLatin1String("horz")) {
            if (showAll)
                entries << QStringLiteral("H  ") + projects.m_ID;
        } else {
            entries << (facies ? QStringLiteral("F  ") : QStringLiteral("V  ")) + projects.m_ID;
        }
    }
    return entries;
}

// Reads the slots MRU1 to MRU10 and skips empty ones, so the position in the result can be lower
// than the slot number: with only MRU1 and MRU3 filled, the second entry comes from MRU3. The log
// chosen last is read only when the caller passes a pointer.
QStringList RecentLogEntries(QString* last) {
    QStringList entries;
    for (int n = 1; n <= 10; ++n) {
        const QString entry = kv::profile().readString(kGeneral, QStringLiteral("MRU%1").arg(n));
        if (!entry.isEmpty())
            entries << entry;
    }
    if (last)
        *last = kv::profile().readString(kGeneral, QStringLiteral("Last MRU"));
    return entries;
}

// Writes at most ten entries, starting at MRU1. Slots beyond a shorter list are not touched, so a
// caller that shortens the list must empty them itself, as FollowRecentLogEntries does.
void SaveRecentLogEntries(const QStringList& entries, const QString& chosen) {
    for (int i = 0; i < std::min(int(entries.size()), 10); ++i)
        kv::profile().writeString(kGeneral, QStringLiteral("MRU%1").arg(i + 1), entries.at(i));
    kv::profile().writeString(kGeneral, QStringLiteral("Last MRU"), chosen.isNull() ? QString("") : chosen);
}

// Call after a log is renamed or deleted; an empty newId means deleted. The kind prefix of an
// entry is kept: with oldId "A1" and newId "B2", "V  A1" becomes "V  B2".
void FollowRecentLogEntries(const QString& oldId, const QString& newId) {
    QString last;
    QStringList recent = RecentLogEntries(&last);
    // The count before anything is removed tells which slots to empty. With five entries and one
    // deleted, four remain, so MRU5 is emptied and MRU1 to MRU4 are rewritten.
    const int held = int(recent.size());
    bool followed = false;
    // A deleted log (no new name) leaves the list and is chosen no more.
    const auto follow = [&](QString& entry) {
        if (entry.size() > 3 && entry.mid(3) == oldId) {
            entry = newId.isEmpty() ? QString() : entry.left(3) + newId;
            followed = true;
        }
    };
    for (QString& entry : recent)
        follow(entry);
    follow(last);
    // When neither the list nor the last choice names the log, the profile is not written at all.
    if (!followed)
        return;
    recent.removeAll(QString());
    // The places the list no longer fills are emptied, not left naming the log.
    for (int n = int(recent.size()) + 1; n <= std::min(held, 10); ++n)
        kv::profile().writeString(kGeneral, QStringLiteral("MRU%1").arg(n), QString(""));
    SaveRecentLogEntries(recent, last);
}

// Returns false only for a hidden system well. A well that cannot be read, or has no logs, still
// gives true with an empty list, so the result does not say whether anything was listed.
bool FillWellLogList(kv::Dialog& dlg, int listId, CDynaDatabase* db, const QString& uwi) {
    dlg.resetContent(listId);
    if (IsHiddenSystemWell(uwi))
        return false;
    try {
        for (const QString& entry : WellLogEntries(db, uwi))
            dlg.addString(listId, entry);
    } catch (const kv::DbError&) {
        // The logs listed so far stay.
    }
    return true;
}

void COpenLogListDlg::FillLogList(const QString& uwi) {
    // m_strUWI follows only when the list was filled for this well; for a hidden system well or
    // without a database it keeps the earlier UWI.
    if (m_pDatabase && FillWellLogList(*this, IdLogs, m_pDatabase, uwi))
        m_strUWI = uwi;
}

// Takes a position in the well list, not a row index, though the two agree right after ListRows,
// which is what RunQuery relies on.
void COpenLogListDlg::OnWellChanging(int index) {
    if (index < 0 || index >= count(IdWellList))
        return;
    const QString uwi = subItemText(IdWellList, index, 1);
    if (!m_bFilling)
        FillLogList(uwi);
    // The well's first log is preselected, so Open can be used at once. If the well has no logs, a
    // selection in the recent list is left alone.
    setCurSel(IdLogs, count(IdLogs) > 0 ? 0 : -1);
    if (curSel(IdLogs) >= 0)
        setCurSel(IdRecent, -1);
    UpdateOpenButton();
}

void COpenLogListDlg::OnColumnClick(int column) {
    s_bAscending = !s_bAscending;
    const bool ascending = s_bAscending;
    std::stable_sort(m_aWellRows.begin(), m_aWellRows.end(),
                     [column, ascending](const std::unique_ptr<OpenLogWellRow>& a,
                                         const std::unique_ptr<OpenLogWellRow>& b) {
                         return CompareWellRows(*a, *b, column, ascending) < 0;
                     });
    // Read before ListRows empties the list. The row moves with the sort, so the selected well is
    // found again by its UWI and not by its position.
    const QString uwi = curSel(IdWellList) >= 0 ? subItemText(IdWellList, curSel(IdWellList), 1) : QString();
    m_bFilling = true;
    ListRows();
    m_bFilling = false;
    if (!uwi.isEmpty())
        for (int i = 0; i < count(IdWellList); ++i)
            if (subItemText(IdWellList, i, 1) == uwi) {
                setCurSel(IdWellList, i);
                break;
            }
}

// Takes over the controls first, then lets one builder make the condition. A builder that returns
// false stops the search, and the current list stays. The year box is visible only while SPUD_DATE
// is the chosen field, so it serves as the test for a date search.
void COpenLogListDlg::OnSearch() {
    if (!updateData(true))
        return;
    QString filter;
    bool run = false;
    if (isItemShown(IdYear))
        run = BuildDateFilter(filter);
    else if (m_nSearchMode == 0)
        run = BuildFieldFilter(m_strSearchText, filter);
    else if (m_nSearchMode == 1)
        run = BuildLocationFilter(filter);
    if (run)
        RunQuery(filter);
}

bool COpenLogListDlg::BuildFieldFilter(const QString& typed, QString& filter) {
    // Nothing typed lists every well, whatever operator the last search left.
    if (typed.trimmed().isEmpty() && curSel(IdField) != 3) {
        // Oracle treats an empty string as NULL, so a comparison with '' would match no row there;
        // no condition is used instead.
        filter = m_bOracle ? QString() : QStringLiteral("UWI <> ''");
        return true;
    }
    QString value = typed;
    // Ignoring case on Oracle takes both sides: the typed value is upper-cased here and the column
    // is wrapped in upper() below.
    const bool upper = m_bOracle && !m_bCaseSensitive;
    if (upper)
        value = value.toUpper();
    const bool wildcard = value.contains(QLatin1Char('%')) || value.contains(QLatin1Char('_'));
    const int field = curSel(IdField);
    if (field < 0)
        return false;
    QString column = GetSearchColumn();
    if (column.isEmpty())
        return false;
    if (upper)
        column = QStringLiteral("upper(") + column + QStringLiteral(") ");
    // Operator and wildcards are made to agree. Like with "smith" searches for "%smith%", so the
    // text may stand anywhere; any other operator with a value such as "100%" turns into LIKE,
    // since "=" would take the percent sign literally.
    QString op = GetSearchOperator();
    if (op == QLatin1String("LIKE") && !wildcard)
        value = QLatin1Char('%') + value + QLatin1Char('%');
    else if (op != QLatin1String("LIKE") && wildcard)
        op = QStringLiteral("LIKE");
    CQueryFilter q;
    q.Raw(column + QLatin1Char(' ') + op + QLatin1Char(' '));
    if (field == 3) {
        // A depth compares as a number; a pattern cannot be one.
        if (!q.Number(QString(), value, QStringLiteral("Total Depth")))
            return false;
    } else if (field != 2) {
        q.Text(QString(), value);
    }
    filter = q.Sql();
    return true;
}

bool COpenLogListDlg::BuildDateFilter(QString& filter) {
    QString op = GetSearchOperator();
    // Without a chosen operator GetSearchOperator answers LIKE, which is no use for a date, so
    // equality is taken.
    if (m_strOperator.isEmpty())
        op = QStringLiteral("=");
    // The combos take typed text too: only whole numbers and month names go on.
    int year = 0, day = 0, month = 0;
    const QString yearText = m_strYear.trimmed(), dayText = m_strDay.trimmed(), monthText = m_strMonth.trimmed();
    bool okYear = true, okDay = true;
    if (!yearText.isEmpty())
        year = yearText.toInt(&okYear);
    if (!dayText.isEmpty())
        day = dayText.toInt(&okDay);
    if (!okYear || year < 0 || year > 9999) {
        Refuse(QStringLiteral("The year must be a number."));
        return false;
    }
    if (!okDay || day < 0 || day > 31) {
        Refuse(QStringLiteral("The day must be a number from 1 to 31."));
        return false;
    }
    if (!monthText.isEmpty()) {
        month = MonthNumber(monthText);
        if (month == 0) {
            Refuse(QStringLiteral("Choose a month from the list."));
            return false;
        }
    }
    const bool range = op.contains(QLatin1Char('<')) || op.contains(QLatin1Char('>'));
    const kv::DbEngine engine = m_pDatabase ? m_pDatabase->engine() : kv::DbEngine::Other;
    // Equality compares year, month and day separately, so any of them can be left blank. March
    // 1987 gives one term for the year = 1987 and one for the month = 3, joined by AND, and
    // matches any day of that month. With all three blank the filter is empty.
    if (!range && op != QLatin1String("LIKE") && !m_bOracle) {
        QStringList terms;
        if (!yearText.isEmpty())
            terms << DatePart("Year", engine) + QLatin1Char(' ') + op + QString::number(year);
        if (month > 0)
            terms << DatePart("Month", engine) + QLatin1Char(' ') + op + QString::number(month);
        if (!dayText.isEmpty())
            terms << DatePart("Day", engine) + QLatin1Char(' ') + op + QString::number(day);
        filter = terms.join(QStringLiteral(" AND "));
        return true;
    }
    // A comparison needs a full date, so a missing year is filled in: 1900 for the greater
    // operators, the current year for the less ones. For other operators there is no useful
    // default and the search does not run.
    if (yearText.isEmpty()) {
        if (op.contains(QLatin1Char('>')))
            year = 1900;
        else if (op.contains(QLatin1Char('<')))
            year = QDate::currentDate().year();
        else
            return false;
    }
    // A missing month counts as January, and a missing day as the first in the dates built below.
    const QString monthName = month > 0 ? QString::fromLatin1(kMonths[month - 1]) : QStringLiteral("Jan");
    if (m_bOracle) {
        // The column is cut to the finest part that was entered, so whole periods are compared.
        // "Greater than" with March 1987 and no day cuts dates to the month and compares with
        // 1-Mar-1987: 20 March becomes 1 March and is left out, while April onwards matches.
        const QString unit = dayText.isEmpty() ? (month > 0 ? QStringLiteral("MONTH") : QStringLiteral("YYYY"))
                                               : QStringLiteral("DDD");
        const QString date = (dayText.isEmpty() ? QStringLiteral("1") : QString::number(day)) + QLatin1Char('-') +
                             monthName + QLatin1Char('-') + QString::number(year);
        filter = QStringLiteral("trunc(SPUD_DATE, ") + sqlQuote(unit) + QStringLiteral(")") + op +
                 QStringLiteral("to_date(") + sqlQuote(date) + QStringLiteral(", 'DD-MON-YYYY')");
        return true;
    }
    const QString date = monthName + QLatin1Char(' ') +
                         (dayText.isEmpty() ? QStringLiteral("1, ") : QString::number(day) + QStringLiteral(",  ")) +
                         QString::number(year);
    // The time lets "<=" take in the whole last day: for 5 March 1987 the upper bound is Mar 5 at
    // 23:59:59, and for ">=" the lower bound is midnight at the start of the day.
    const QString time = op.contains(QLatin1Char('>'))   ? QStringLiteral(" 00:00:00")
                         : op.contains(QLatin1Char('<')) ? QStringLiteral(" 23:59:59")
                                                         : QString();
    filter = QStringLiteral("SPUD_DATE ") + op + QLatin1Char('#') + date + time + QLatin1Char('#');
    return true;
}

// Searches the UWI by position. Each blank part is filled with as many "_" as it has characters,
// so the parts after it keep their places and both patterns are 16 characters long when no entry
// exceeds its width.
bool COpenLogListDlg::BuildLocationFilter(QString& filter) {
    // One filled field is enough to add the DLS term. The east/west combo counts as filled from
    // index 0 on, as -1 means no choice.
    const bool dls = !m_DlsSystem.IsNull() || !m_DlsLocEx.IsNull() || !m_DlsLsd.IsNull() || !m_DlsSec.IsNull() ||
                     !m_DlsTwp.IsNull() || !m_DlsRge.IsNull() || !m_DlsMer.IsNull() || !m_DlsOa.IsNull() ||
                     !m_DlsEs.IsNull() || m_nEastWest >= 0;
    const bool nts = !m_NtsSystem.IsNull() || !m_NtsLocEx.IsNull() || !m_NtsQuarter.IsNull() ||
                     !m_NtsUnit.IsNull() || !m_NtsBlock.IsNull() || !m_NtsPQuad.IsNull() || !m_NtsLQuad.IsNull() ||
                     !m_NtsSixteenth.IsNull() || !m_NtsEs.IsNull();
    const QString one = QStringLiteral("_"), two = QStringLiteral("__"), three = QStringLiteral("___");
    QStringList terms;
    if (dls) {
        // Worked example: township 45, range 3, W and meridian 5, with the rest blank, give "1",
        // six "_", "04503W5" and two "_".
        const QString ew = m_nEastWest == 0 ? QStringLiteral("W") : m_nEastWest == 1 ? QStringLiteral("E") : one;
        const QString pattern = QStringLiteral("1") + Place(m_DlsLocEx, 2, two) + Place(m_DlsLsd, 2, two) +
                                Place(m_DlsSec, 2, two) + Place(m_DlsTwp, 3, three) + Place(m_DlsRge, 2, two) + ew +
                                Place(m_DlsMer, 1, one) + Place(m_DlsOa, 1, one) + Place(m_DlsEs, 1, one);
        terms << QStringLiteral("UWI LIKE ") + sqlQuote(pattern);
    }
    if (nts) {
        const QString pattern = QStringLiteral("2") + Place(m_NtsLocEx, 2, two) + Place(m_NtsQuarter, 1, one) +
                                Place(m_NtsUnit, 3, three) + Place(m_NtsBlock, 1, one) +
                                Place(m_NtsPQuad, 3, three) + Place(m_NtsLQuad, 1, one) +
                                Place(m_NtsSixteenth, 2, two) + QStringLiteral("0") + Place(m_NtsEs, 1, one);
        terms << QStringLiteral("UWI LIKE ") + sqlQuote(pattern);
    }
    // The padded fields show what was searched for.
    const std::pair<int, CNumberText*> shown[] = {
        {IdDlsLocEx, &m_DlsLocEx}, {IdDlsLsd, &m_DlsLsd},         {IdDlsSec, &m_DlsSec},
        {IdDlsTwp, &m_DlsTwp},     {IdDlsRge, &m_DlsRge},         {IdNtsLocEx, &m_NtsLocEx},
        {IdNtsUnit, &m_NtsUnit},   {IdNtsPQuad, &m_NtsPQuad},     {IdNtsSixteenth, &m_NtsSixteenth}};
    // Lists only the fields wider than one character, since Place cannot pad the others. Text that
    // already agrees is not written again.
    for (const auto& [id, field] : shown)
        if (itemText(id).trimmed() != field->GetText())
            setItemText(id, field->GetText());
    // With both groups filled, a well matching either pattern is found; with neither, the filter
    // is empty.
    filter = terms.join(QStringLiteral(" OR "));
    return true;
}

void COpenLogListDlg::OnClearQuery() {
    m_strSearchText.clear();
    m_strSearchField.clear();
    RunQuery(m_bOracle ? QString() : QStringLiteral("UWI <> ''"));
}

// Shows either the text box or the three date combos, never both, as they share one place.
// OnSearch reads this visibility to recognise a date search.
void COpenLogListDlg::ShowSearchEntry(bool text) {
    showItem(IdSearchText, text);
    for (int id : {IdMonth, IdDay, IdYear})
        showItem(id, !text);
    setItemText(IdSearchLabel, text ? QStringLiteral("Enter Search String") : QStringLiteral("Enter Date"));
}

// Moves only the radio buttons; m_nSearchMode follows at the next updateData(true), which OnSearch
// calls before reading it.
void COpenLogListDlg::SetSearchMode(int location) {
    checkRadioButton(IdByField, IdByLocation, location ? IdByLocation : IdByField);
}

void COpenLogListDlg::UpdateOpenButton() {
    // Open needs a log: an empty entry would go into the recent logs.
    enableItem(kv::IdOk, curSel(IdLogs) >= 0 || curSel(IdRecent) >= 0);
}

// Ends the dialog with IdOk only when a log is chosen; with bad input or no choice it stays open.
// A selection in the recent list goes before one in the log list.
void COpenLogListDlg::OnOpen() {
    if (!updateData(true))
        return;
    const QString entry = m_strRecentSel.isEmpty() ? m_strLogSel : m_strRecentSel;
    if (entry.isEmpty())
        return;
    // The entry's old place is removed before it is inserted at the top, so a log opened again
    // moves up and is not listed twice.
    const int old = findStringExact(IdRecent, -1, entry);
    if (old >= 0)
        deleteString(IdRecent, old);
    insertString(IdRecent, 0, entry);
    // SaveRecentLogs stores the selected entry as the last choice, so the selection must be set
    // before it runs.
    setCurSel(IdRecent, 0);
    SaveRecentLogs();
    endDialog(kv::IdOk);
}

// Fills the list from the profile and selects the log chosen last. If the list no longer holds
// that log, it is put back at the top and selected.
void COpenLogListDlg::LoadRecentLogs() {
    QString last;
    for (const QString& entry : RecentLogEntries(&last))
        addString(IdRecent, entry);
    if (last.isEmpty())
        return;
    const int found = findString(IdRecent, -1, last);
    if (found >= 0) {
        setCurSel(IdRecent, found);
    } else {
        insertString(IdRecent, 0, last);
        setCurSel(IdRecent, 0);
    }
}

// Stores the list from top to bottom, so the top entry becomes MRU1. Anything past the tenth is
// dropped by SaveRecentLogEntries.
void COpenLogListDlg::SaveRecentLogs() {
    QStringList entries;
    for (int i = 0; i < count(IdRecent); ++i)
        entries << stringAt(IdRecent, i);
    const int sel = curSel(IdRecent);
    SaveRecentLogEntries(entries, sel >= 0 ? stringAt(IdRecent, sel) : QString(""));
}
