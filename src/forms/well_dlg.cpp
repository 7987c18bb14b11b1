/*
 * Shows and edits a well record, deletes the well with what it holds, and moves its rows when the
 * UWI changes. Values pass between controls and m_set in doDataExchange; ColumnControls repeats
 * those bindings and must stay in step with them. OnEdit keeps the stored UWI, which
 * ValidateRecord, OnBeforeUpdate and CWellDlgSet::Update compare with the current one to recognise
 * a move; OnRecordSaved then closes the open log. Work done elsewhere in the application is
 * reached through the functions in WellDialogServices. The coordinate helpers derive bottom-hole
 * and ICP positions from the open log's master survey.
 */
#include "forms/well_dlg.h"
#include "schema/replaced_rows.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/min_curvature.h"
#include "forms/long_lat_depth_dlg.h"
#include "forms/lookup_table.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/uwi_format_dlg.h"
#include "forms/well_abstract_dlg.h"
#include "common/well_read_door.h"
#include "common/well_write_guard.h"
#include "schema/access_sets.h"
#include "schema/uwi_tables.h"
#include "schema/well_access_policies.h"
#include "platform/sql_text.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

using kv::Ctl;
namespace cs = kv::cs;
using W = CWellDlg;

const QChar kDegree(0x00B0);

// Fields of the form: control, label (a push button for the UWI and the well
// name), kind and text limit (0: none).
enum class F { Text, Multi, List, EditList, Check, Date };
struct FieldDef {
    int id;
    const char* label;
    F kind;
    int labelId = -1;    // a label control the dialog changes
    // A button needs a real labelId as well, because onCommand tells the clicks apart by that ID.
    bool button = false; // the label is a push button with the label's ID
};

// The order here is the order on the form, filled down one column before the next starts.
// FieldLabel reads its texts from this table too, so a changed label also changes what
// InstallColumnLabels registers.
const FieldDef kFields[] = {
    {1041, "UWI:", F::Text, W::IdUwiButton, true},
    {1061, "Well Name...", F::Text, W::IdWellList, true},
    {1064, "Well Status:", F::Multi},
    {1062, "Btm. Location:", F::Text},
    {1069, "Surf. Location:", F::Text},
    {1063, "Operator:", F::Text},
    {1065, "Licensee:", F::Text},
    {10405, "License #:", F::Text, W::IdLicenseLabel},
    {1037, "Drilling Contractor:", F::Text},
    {1067, "Pool:", F::Text},
    {1068, "Field:", F::Text},
    {1070, "Province/State:", F::Text},
    {1071, "Country:", F::Text},
    {1072, "Storage Units:", F::List, W::IdStorageUnitsLabel},
    {1073, "Original Units:", F::List},
    {1074, "Elevation Reference:", F::Text},
    {1075, "Ground / Collar:", F::Text},
    {1077, "KB:", F::Text},
    {1076, "Casing Flange:", F::Text},
    {1083, "Surface Latitude", F::Text},
    {1085, "Surface Longitude", F::Text},
    {1087, "Surface N/S:", F::Text},
    {1088, "Surface E/W:", F::Text},
    {1084, "Bottom hole Latitude", F::Text},
    {1086, "Bottom hole Longitude", F::Text},
    {1094, "Bottom hole N/S:", F::Text},
    {1097, "Bottom hole E/W:", F::Text},
    {1080, "Hole Direction:", F::EditList},
    {1089, "Plugback", F::Text},
    {1090, "Sidetrack", F::Text},
    {1091, "Drillers T.D. (Tally) MD", F::Text},
    {1092, "Drillers T.D. (Tally) TVD", F::Text},
    {1100, "Water Depth Reference:", F::Text},
    {1101, "Water Depth:", F::Text},
    {1102, "Faulted", F::Check},
    {1079, "Deviated", F::Check},
    {1093, "Spud:", F::Date},
    {1096, "Rig Release:", F::Date},
    {1095, "T.D.:", F::Date},
    {1133, "Cut", F::Text},
    {5056, "Fill", F::Text},
    {1144, "KB to Ground", F::Text},
    {1145, "Drillers T.D. (Strap) MD", F::Text},
    {1140, "Drillers T.D. (Strap) TVD", F::Text},
    {1138, "Loggers T.D. MD", F::Text},
    {1139, "Loggers T.D. TVD", F::Text},
    {1078, "County:", F::Text, W::IdCountyLabel},
    {1098, "UTM Northing:", F::Text},
    {1099, "UTM Easting:", F::Text},
    {1066, "Hole ID:", F::Text},
    {1103, "ICP Latitude", F::Text},
    {1105, "ICP Longitude", F::Text},
    {1106, "ICP N/S:", F::Text},
    {1107, "ICP E/W:", F::Text},
    {1551, "Rig #:", F::Text},
};

// Text limits set when the dialog opens.
kv::DialogTemplate makeTemplate() {
    // The record buttons come first in the list and the fields are appended below them, starting
    // at y = 24.
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    // Three columns of label and field.
    const int colW = 190, labelW = 86, rowH = 15, top = 24;
    // Rounds up so that three columns hold the whole table: 55 fields give (55 + 2) / 3 = 19 rows,
    // filled 19, 19 and 17. A 58th field would make it 20 rows.
    const int perColumn = (int(std::size(kFields)) + 2) / 3;
    int i = 0;
    for (const FieldDef& f : kFields) {
        // Index 20 with 19 rows per column falls in column 1, row 1: x = 4 + 190 = 194 and y = 24
        // + 15 = 39.
        const int x = 4 + (i / perColumn) * colW;
        const int y = top + (i % perColumn) * rowH;
        ++i;
        const QString label = QString::fromLatin1(f.label);
        // A check box carries its own text, so it gets no separate label control; it is set at the
        // field position to line up with the edit boxes.
        if (f.kind == F::Check) {
            // Y or N: a third, grey state would be stored as an empty value.
            c.push_back({f.id, Ctl::CheckBox, label, x + labelW, y, 90, 12});
            continue;
        }
        if (f.button)
            c.push_back({f.labelId, Ctl::PushButton, label, x, y, labelW - 4, 12});
        else
            c.push_back({f.labelId, Ctl::Static, label, x, y + 2, labelW - 4, 8});
        switch (f.kind) {
        case F::List:
            c.push_back({f.id, Ctl::ComboBox, {}, x + labelW, y, 96, 60, cs::DropList});
            break;
        case F::EditList:
            c.push_back({f.id, Ctl::ComboBox, {}, x + labelW, y, 96, 60, cs::Sort});
            break;
        // Text, Multi and Date share the plain edit control here; the date format is handled by
        // the exchange in doDataExchange, not by the control.
        default:
            c.push_back({f.id, Ctl::Edit, {}, x + labelW, y, 96, 12});
            break;
        }
    }
    // The button row follows the tallest column, so it moves down by itself when fields are added:
    // 24 + 19 * 15 + 6 = 315. The dialog height is derived from the same value.
    const int by = top + perColumn * rowH + 6;
    const std::pair<int, const char*> buttons[] = {
        {W::IdCoordTool, "..."},           {W::IdIcpFromSurvey, "+/-"},
        {W::IdBaseFromSurvey, "+/-"},      {W::IdWorkSchedule, "Work Schedule"},
        {W::IdCurves, "Curves"},           {W::IdMudTypes, "Mud Types"},
        {W::IdDirSurveys, "Dir. Surveys"}, {W::IdDetLith, "Det. Lith."},
        {W::IdAbstract, "Abstract"},
    };
    int x = 4;
    for (const auto& [id, text] : buttons) {
        c.push_back({id, Ctl::PushButton, QString::fromLatin1(text), x, by, 60, 14});
        x += 63;
    }
    // This hidden button carries the Default flag so that none of the buttons placed above has to.
    // onCommand has no case for it, and a click on it goes on to CRecordDialog.
    c.push_back({W::IdHiddenDefault, Ctl::PushButton, QStringLiteral("Button1"), 0, 0, 10, 10,
                 cs::Hidden | cs::Default});
    return {CWellDlg::IDD, QStringLiteral("Well"), 3 * colW + 8, by + 22, std::move(c)};
}

// Passes no parent window, which lets the code outside the dialog's methods use it as well.
void info(const QString& text, const QString& caption, unsigned icon) {
    TaskModalMessageBox(nullptr, text, caption, kv::mb::Ok | icon);
}

// The leading number of a text, as "%lf" reads it; none when it has none.
std::optional<double> leadingNumber(const QString& text) {
    // Anchored at the start and open at the end, so a unit or a degree sign after the number is
    // ignored: "12.5 m" gives 12.5, ".5" is accepted and "abc" gives none. Static, to compile the
    // pattern once.
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return kv::parseNumber(m.captured(0));
}

// The first letter decides, in either case: "s" and "South" are south. Anything else, blank
// included, counts as north.
bool isSouth(const QString& ns) {
    return ns.trimmed().startsWith(u'S', Qt::CaseInsensitive);
}
// A blank or unknown text counts as west, so a longitude without a hemisphere is taken as negative
// in OffsetPosition.
bool isEast(const QString& ew) {
    return ew.trimmed().startsWith(u'E', Qt::CaseInsensitive);
}

} // namespace

// One instance for the whole process, returned by reference so that the application can fill in
// its functions. The dialog tests a function before calling it: an unset one leaves its button
// without effect, skips the open-log check in ConfirmDelete, or, for measuredDepth, makes the
// dialog ask for the depth itself.
WellDlgServices& WellDialogServices() {
    static WellDlgServices services;
    return services;
}

// The lookup dialog works on the caller's box through a pointer, so the box must live until this
// returns. After IdOk the caller reads the picked row from the box's own recordset, as OnWellList
// does.
int RunLookupTable(CRecordComboBox& box, QWidget* parent, const QString& caption) {
    CLookupTable dlg(parent);
    dlg.m_pBox = &box;
    dlg.m_strCaption = caption;
    return dlg.doModal();
}

// Looks a row up through the form's own query mode. The keys are written to the controls between
// the two toggles, as if the user had typed them; when the first toggle is refused, no control is
// touched.
void QueryPickedRow(CRecordDialog& dlg, const std::vector<std::pair<int, QString>>& keys) {
    if (!dlg.ToggleQueryMode(false))
        return;
    for (const auto& [id, text] : keys)
        dlg.setItemText(id, text);
    dlg.ToggleQueryMode(true);
}

// ---------------------------------------------------------------------------
// Coordinates

DmsAngle ParseCoordinateText(const QString& text) {
    // Reads both forms that FormatCoordinateText writes. With an apostrophe the text is split at
    // the degree sign and the apostrophe: 49°30'15.5 gives 49, 30 and 15.5. Without one, the
    // leading number is taken as decimal degrees: 49.5° gives 49.5 with minutes and seconds left
    // alone.
    DmsAngle a;
    // The search starts at index 1, so an apostrophe as the very first character does not make the
    // text a degrees-minutes-seconds one. OnCoordinateTool uses the same test.
    const qsizetype apostrophe = text.indexOf(u'\'', 1);
    if (apostrophe < 0) {
        a.degrees = leadingNumber(text).value_or(0);
        return a;
    }
    const qsizetype degree = text.indexOf(kDegree);
    // An apostrophe without a degree sign, or with nothing before the sign, cannot be split; the
    // angle is returned as constructed.
    if (degree <= 0)
        return a;
    a.degrees = leadingNumber(text.left(degree)).value_or(0);
    const QString rest = text.mid(degree + 1);
    const qsizetype mark = rest.indexOf(u'\'');
    if (mark > 0) {
        a.minutes = leadingNumber(rest.left(mark)).value_or(0);
        a.seconds = leadingNumber(rest.mid(mark + 1)).value_or(0);
    }
    return a;
}

// Expects zero or more, since floor would split -49.5 into -50 degrees and 30 minutes.
// OffsetPosition returns magnitudes with the hemisphere apart, which suits this.
QString FormatCoordinateText(double degrees, bool dms) {
    if (!dms)
        return QString::number(degrees, 'f', 8) + kDegree;
    // Degrees and minutes are cut to whole numbers and the remainder passes on: 49.5042 leaves
    // 0.5042 * 60 = 30.252 minutes, then 0.252 * 60 = 15.12 seconds, written as 49°30'15.120000.
    const double whole = std::floor(degrees);
    const double minutesAll = (degrees - whole) * 60.0;
    const double minutes = std::floor(minutesAll);
    const double seconds = (minutesAll - minutes) * 60.0;
    return QString::number(whole, 'f', 0) + kDegree + QString::number(minutes, 'f', 0) + u'\'' +
           QString::number(seconds, 'f', 6);
}

std::optional<SurveyStation> InterpolateSurvey(const std::vector<SurveyStation>& stations,
                                               double md) {
    // The last station at or above the depth, then down the path to the pair
    // that encloses it (the last station pairs with itself).
    int start = -1;
    // Expects stations in order of rising depth. With several at the same depth the last one wins,
    // so the pair searched below starts after the duplicates.
    for (int i = 0; i < int(stations.size()); ++i)
        if (stations[size_t(i)].md <= md)
            start = i;
    // The depth lies above the first station, or there are no stations: no position is made up for
    // it.
    if (start < 0)
        return std::nullopt;
    for (size_t i = size_t(start); i < stations.size(); ++i) {
        const SurveyStation& a = stations[i];
        const SurveyStation& b = i + 1 < stations.size() ? stations[i + 1] : stations[i];
        if (!(a.md <= md && md <= b.md))
            continue;
        // Equal depths would divide by zero below. This is also how the last station itself is
        // found: with stations at 0, 100 and 200, a depth of 200 pairs the last with itself and
        // returns it, while 250 matches no pair and gives none.
        if (b.md == a.md)
            return a;
        // On the minimum-curvature arc between the stations; what the stored
        // offsets add to the arc's is shared out along it, so both stations
        // stay as stored.
        const double f = (md - a.md) / (b.md - a.md);
        // The arc supplies offsets relative to the upper station, hence a.north and a.east are
        // added back in the result.
        const MinCurvatureArc arc = MakeMinCurvatureArc(a.md, a.inclination, a.azimuth, b.md, b.inclination, b.azimuth);
        const MinCurvaturePoint at = PointOnMinCurvatureArc(arc, md);
        // The arc's own end shows how far it misses the stored lower station. If the arc gains 10
        // north and the stored offsets gain 12, the missing 2 is spread by depth: halfway down, f
        // = 0.5 adds 1, and at the lower station the full 2 restores the stored value.
        const MinCurvaturePoint end = PointOnMinCurvatureArc(arc, b.md);
        return SurveyStation{md, a.north + at.north + f * (b.north - a.north - end.north),
                             a.east + at.east + f * (b.east - a.east - end.east), at.inclination, at.azimuth};
    }
    return std::nullopt;
}

GeoPosition OffsetPosition(const GeoPosition& surface, double northMetres, double eastMetres) {
    // Signed values: north and east positive.
    const double lat = isSouth(surface.ns) ? -surface.latitude : surface.latitude;
    // West is negated here, the opposite way round from south above: a longitude is positive when
    // its hemisphere says east.
    const double lon = isEast(surface.ew) ? surface.longitude : -surface.longitude;
    const double l = lat * std::numbers::pi / 180.0;
    // Metres per degree at the surface latitude. A degree of longitude shrinks towards the poles,
    // about 111,319 m at the equator and 55,800 m at 60 degrees, so east offsets cannot share the
    // latitude's factor. The surface latitude is used for the whole offset, which suits the short
    // reach of a well.
    const double perDegLat =
        111132.92 - 559.82 * std::cos(2 * l) + 1.175 * std::cos(4 * l) - 0.0023 * std::cos(6 * l);
    const double perDegLon =
        111412.84 * std::cos(l) - 93.5 * std::cos(3 * l) + 0.118 * std::cos(5 * l);
    const double newLat = lat + northMetres / perDegLat;
    const double newLon = lon + eastMetres / perDegLon;
    GeoPosition p;
    // The sign goes back into the hemisphere letter. From 0.001 N, a move of about 1,106 m south
    // is -0.01 degrees and ends at -0.009, returned as 0.009 with S.
    p.latitude = std::fabs(newLat);
    p.longitude = std::fabs(newLon);
    p.ns = newLat < 0 ? QStringLiteral("S") : QStringLiteral("N");
    p.ew = newLon < 0 ? QStringLiteral("W") : QStringLiteral("E");
    return p;
}

// ---------------------------------------------------------------------------
// The recordset

bool CWellDlgSet::Update() {
    // Cleared before anything can fail or return early, so that OnRecordSaved does not take the
    // move of an earlier save for one of this save.
    m_bMoved = false;
    m_strMovedFrom.clear();
    // An ordinary save: a new record, one without a remembered UWI, or one whose UWI is unchanged.
    if (!IsEditing() || m_strStoredUWI.isEmpty() || m_strStoredUWI == m_UWI)
        return CWellSet::Update();
    bool result = false;
    // The record's own update runs as a callback inside the move, so that MoveWellUwi decides when
    // the well's row is written in relation to the rows that follow it.
    MoveWellUwi(*GetDatabase(), m_strStoredUWI, m_UWI, ProfileHomeDirectory(),
                [&] { result = CWellSet::Update(); });
    // Reached only when the move has not thrown. After an exception the stored UWI is still the
    // old one, so the next attempt is again recognised as a move.
    m_bMoved = true;
    m_strMovedFrom = m_strStoredUWI;
    // From here the new UWI is the stored one; without this a second save would try to move the
    // rows again.
    m_strStoredUWI = m_UWI;
    return result;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {
QString WellTable();
} // namespace

CWellDlg::CWellDlg(QWidget* parent) : CRecordDialog(makeTemplate(), parent) {
    m_arrQueryIDs = {IdName};
    m_arrMandatoryIDs = {IdUwi, IdName, IdStorageUnitsLabel, IdStorageUnits};
}

CWellDlg::~CWellDlg() = default;

QString CWellDlg::RowName() {
    // While a UWI is being changed the database still knows the well by its stored UWI, so that
    // one names it. A new well has none and is named by the UWI in the record.
    return QStringLiteral("the well %1").arg(m_set.m_strStoredUWI.isEmpty() ? m_set.m_UWI : m_set.m_strStoredUWI);
}

void CWellDlg::BuildFilter() {
    // The name is a lower bound and the UWI an exact match. With both given, the condition reads
    // WELL_NAME >= name AND UWI = uwi; with neither, the filter stays empty.
    CQueryFilter f;
    if (!m_set.m_WELL_NAME.isEmpty())
        f.Start(QStringLiteral("WELL_NAME >= "), m_set.m_WELL_NAME);
    // The AND belongs to the second clause only when the name clause was written before it.
    if (!m_set.m_UWI.isEmpty())
        f.Start(f.IsEmpty() ? QStringLiteral("UWI = ") : QStringLiteral(" AND UWI = "), m_set.m_UWI);
    ApplyFilter(f);
}

void CWellDlg::SetSortOrder() {
    // The sort goes with the name filter: the first row is the first well at or after the given
    // name. The UWI gives wells of the same name a settled order.
    m_set.m_sort = QStringLiteral("WELL_NAME, UWI");
}

bool CWellDlg::OnAddNew() {
    // Units other than "M", a blank included, start the well as Imperial. ValidateRecord later
    // compares the storage units with the same two words.
    const QString units =
        m_strUnits == QLatin1String("M") ? QStringLiteral("Metric") : QStringLiteral("Imperial");
    m_set.m_STORAGE_UNITS = units;
    m_set.m_ORIGINAL_UNITS = units;
    m_set.m_PROVINCE_STATE = QStringLiteral("Alberta");
    m_set.m_COUNTRY = QStringLiteral("Canada");
    m_set.m_HOLE_DIRECTION = QStringLiteral("Vertical");
    // The members were set directly, so the null marks of their fields have to be taken off by
    // hand. A field is identified by the address of its member.
    for (const QString* f : {&m_set.m_STORAGE_UNITS, &m_set.m_ORIGINAL_UNITS,
                             &m_set.m_PROVINCE_STATE, &m_set.m_COUNTRY, &m_set.m_HOLE_DIRECTION})
        m_set.SetFieldNull(f, false);
    // A UWI left from the record edited before would make the save of the new well look like a
    // move.
    m_set.m_strStoredUWI.clear();
    return true;
}

bool CWellDlg::OnEdit() {
    // Must be taken before the form can change m_UWI: this copy is the only record of which rows
    // the database holds for the well.
    m_set.m_strStoredUWI = m_set.m_UWI;
    return true;
}

bool CWellDlg::CanDelete() {
    return MayWriteWell(m_set.GetDatabase(), m_set.m_UWI);
}

namespace {
// The table of the well's own row, told by a set of its class that is not
// open (describing an open set would rebind its fields).
QString WellTable() {
    static const QString table = CWellSet(nullptr).DescribeTable().name;
    return table;
}
} // namespace

namespace {
// The grantees of the well's entries of the access list.
QStringList WellGrantees(CDynaDatabase& db, const QString& uwi) {
    // A database may lack the access list; it then has no entries, and the SELECT would fail on
    // the missing table. Case is ignored because PostgreSQL folds unquoted names to lower case.
    if (!db.tableNames().contains(QStringLiteral("KV_ACCESS_CONTROL_LIST"), Qt::CaseInsensitive))
        return {};
    QStringList out;
    for (const QStringList& r : db.selectTexts(QStringLiteral("SELECT AC_GRANTEE_ID FROM KV_ACCESS_CONTROL_LIST "
                                                              "WHERE AC_OBJECT_ID = ? ORDER BY AC_GRANTEE_ID"),
                                               {uwi}))
        out << r.value(0).trimmed();
    return out;
}
} // namespace

namespace {
// Everything the well holds, its entries of the access list when this login
// may change the list, and then its own row by `deleteWell`: what Del
// deletes and what its question is measured on.
void DeleteWellWithAll(CDynaDatabase& db, const QString& uwi, const std::function<void()>& deleteWell) {
    // Holdings go first and the well's row last, so that nothing is left referring to a row
    // already gone. This function opens no transaction: DeleteRecord wraps it in one, and
    // ConfirmDelete runs it as a trial.
    DeleteWellHoldings(db, uwi, WellTable());
    // The authority is asked for only when there are entries. A login without it still deletes the
    // well and leaves the entries, which ConfirmDelete announces in its question.
    if (!WellGrantees(db, uwi).isEmpty() && QueryAccessAuthority(db).allowed)
        db.execute(QStringLiteral("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = ?"), {uwi});
    deleteWell();
}
} // namespace

bool CWellDlg::ConfirmDelete() {
    const QString uwi = m_set.m_UWI;
    // The refusals come before the question, and this one comes first because no permission or
    // closed log would change it.
    if (kv::IsSystemWell(uwi)) {
        info(QStringLiteral("The well %1 holds the log formats that File > New copies: it cannot be deleted.").arg(uwi),
             QStringLiteral("System Message"), kv::mb::IconError);
        return false;
    }
    // A login that may not change the well is refused first, with why (the
    // guard says it): closing its log would not help.
    const QString notDeleted = QStringLiteral("The well %1 is not deleted").arg(uwi);
    if (!MayWriteWell(m_set.GetDatabase(), WellWriteQuestion{.uwi = uwi, .why = notDeleted}))
        return false;
    // An open log would go on drawing and writing a well that is gone.
    if (const auto& openLogsOf = WellDialogServices().openLogsOf) {
        // Without an openLogsOf function the check is skipped and the question follows directly.
        if (const QStringList open = openLogsOf(uwi); !open.isEmpty()) {
            info(QStringLiteral("The well %1 is not deleted: its log %2 is open. Close it (File > Close), then "
                                "delete the well in Edit > Well... again.")
                     .arg(uwi, open.join(QStringLiteral(", "))),
                 QStringLiteral("System Message"), kv::mb::IconError);
            return false;
        }
    }
    CDynaDatabase& db = *m_set.GetDatabase();
    // A well made again under the UWI would be open to the grantees: their
    // entries go with the well when this login may change the list.
    const QStringList grantees = WellGrantees(db, uwi);
    // With no grantees the default authority is never read, since the test below looks at the
    // grantees first; this saves the query.
    const AccessAuthority authority = grantees.isEmpty() ? AccessAuthority{} : QueryAccessAuthority(db);
    QString staying;
    if (!grantees.isEmpty() && !authority.allowed)
        staying = QStringLiteral("The access list keeps the well's entries for %1: only the owner of the database "
                                 "schema (%2) may take them back, with File > Access Registration > Revoke Access. "
                                 "Until then a well made again under the UWI %3 is open to them.\n\n")
                      .arg(grantees.join(QStringLiteral(", ")), authority.owner, uwi);
    const kv::ReplaceWords words{
        .caption = QStringLiteral("Delete Well"),
        .opening = QStringLiteral("You are about to delete the well %1 (%2) and everything it holds:").arg(uwi, m_set.m_WELL_NAME),
        .removed = QStringLiteral("deleted"),
        .changed = QStringLiteral("changed"),
        .moved = QStringLiteral("moved"),
        .closing = staying + QStringLiteral("No keeps the well and everything it holds.\n\nIf you click Yes, you won't "
                                            "be able to undo this Delete operation.\nAre you sure you want to delete "
                                            "the well with all of it?"),
    };
    // Measured on a trial of the delete itself, so that whatever the
    // schema's cascades take is named too.
    return kv::AskBeforeWriting(
        db, kv::WellScope(db, uwi),
        [&] {
            // The trial deletes the well's row by a statement of its own, so the recordset is left
            // out of it. The real delete in DeleteRecord passes rs->Delete() instead, with the
            // same steps before it.
            DeleteWellWithAll(db, uwi, [&] {
                db.execute(QStringLiteral("DELETE FROM ") + kv::sqlName(WellTable(), db.engine()) +
                               QStringLiteral(" WHERE UWI = ?"),
                           {uwi});
            });
        },
        words);
}

void CWellDlg::DeleteRecord(CExtRecordset* rs) {
    CDynaDatabase& db = *m_set.GetDatabase();
    // Holdings, access entries and the well's row go together or not at all. RunInTransaction
    // hands back an error instead of throwing it, so it is thrown again here for the caller to
    // report.
    if (auto error = kv::RunInTransaction(db, [&] { DeleteWellWithAll(db, m_set.m_UWI, [&] { rs->Delete(); }); }))
        throw *error;
}

// A new UWI moves every row of the well: asked first, with what it moves
// and whatever else it would remove or change, measured on a trial of the
// move. No keeps the form's typing and saves nothing.
bool CWellDlg::OnBeforeUpdate() {
    const QString from = m_set.m_strStoredUWI, to = m_set.m_UWI;
    // New wells and saves that keep the UWI have nothing to move and go on without a question.
    if (!m_set.IsEditing() || from.isEmpty() || from == to)
        return true;
    // File > New finds the log formats under these UWIs, as the Del says.
    if (kv::IsSystemWell(from)) {
        info(QStringLiteral("The well %1 holds the log formats that File > New copies: its UWI cannot be changed.")
                 .arg(from),
             QStringLiteral("System Message"), kv::mb::IconError);
        return false;
    }
    CDynaDatabase& db = *m_set.GetDatabase();
    try {
        kv::ReplaceScope scope = kv::WellScope(db, from);
        // The scope covers both UWIs, because the move takes rows from one and may meet rows
        // already standing under the other. movedFrom and movedTo let the question list moved rows
        // apart from changed ones.
        scope.wells << to;
        scope.movedFrom = from;
        scope.movedTo = to;
        const kv::ReplaceWords words{
            .caption = QStringLiteral("Change UWI"),
            .opening = QStringLiteral("The well %1 (%2) takes the UWI %3. This changes the rows the database holds:")
                           .arg(from, m_set.m_WELL_NAME, to),
            .removed = QStringLiteral("deleted"),
            .changed = QStringLiteral("changed"),
            .moved = QStringLiteral("moved to the UWI ") + to,
            .closing = QStringLiteral("No keeps the well under the UWI %1 and saves nothing.\n\nChange the UWI?").arg(from),
        };
        // The trial moves database rows only and is given no home directory. The real move follows
        // in CWellDlgSet::Update, where MoveWellUwi gets the directory too.
        return kv::AskBeforeWriting(db, scope, [&] { MoveUwiRows(db, from, to); }, words);
    } catch (const kv::DbError& e) {
        // A database error during the trial counts as No: the message is shown and the save stops
        // before the real move.
        ShowDatabaseError(e.text());
        return false;
    }
}

bool CWellDlg::ValidateRecord() {
    // Access to a well can be taken back while the form is open: a change of
    // a stored well is written only while the user may still see it.
    if (m_set.IsEditing() && !MayWriteWell(m_set.GetDatabase(), m_set.m_strStoredUWI))
        return false;
    // A new well under the UWI of one the login may not see: told as any
    // UWI that cannot be used, without confirming the hidden well.
    if ((m_nEditState == StateAdding || m_set.IsAdding()) && m_set.GetDatabase() &&
        kv::WellStored(*m_set.GetDatabase(), m_set.m_UWI) && !kv::MayReadWell(m_set.GetDatabase(), m_set.m_UWI)) {
        info(kv::UnusableUwiText(QStringLiteral("Not saved")), QStringLiteral("System Message"), kv::mb::IconError);
        return false;
    }
    // The database units decide which storage units are accepted: "M" wants Metric and "I" wants
    // Imperial. For any other value expected stays empty and the comparison is skipped.
    const QString expected = m_strUnits == QLatin1String("M")   ? QStringLiteral("Metric")
                             : m_strUnits == QLatin1String("I") ? QStringLiteral("Imperial")
                                                                : QString();
    if (!expected.isEmpty() && m_set.m_STORAGE_UNITS != expected) {
        info(QStringLiteral("Storage Units does not match database units."),
             QStringLiteral("System Message"), kv::mb::IconError);
        return false;
    }
    // A new UWI renames the well's symbol folders under the home directory.
    if (m_set.IsEditing() && !m_set.m_strStoredUWI.isEmpty() &&
        m_set.m_strStoredUWI != m_set.m_UWI && ProfileHomeDirectory().isEmpty()) {
        info(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"),
             kv::mb::IconError);
        return false;
    }
    return true;
}

bool CWellDlg::OnRecordSaved() {
    if (!m_set.m_bMoved)
        return true;
    // Taken back at once, so the notice and the closing of the log happen once per move.
    m_set.m_bMoved = false;
    m_bUWIChanged = true;
    m_bUWIMoved = true;
    m_strMovedFrom = m_set.m_strMovedFrom;
    info(QStringLiteral("You have changed the UWI identifying your well.\n\n Any open logs will "
                        "now be closed. "),
         QStringLiteral("System Informaion"), kv::mb::IconInformation);
    // m_pLog is cleared before the document closes, so code that runs during or after the close,
    // such as OnMdChanged, OnSave or onDestroy, finds no log and does not touch one that is gone.
    if (m_pLog) {
        IWellDlgLog* log = m_pLog;
        m_pLog = nullptr;
        log->CloseDocument();
    }
    return true;
}

const std::vector<std::pair<const char*, int>>& CWellDlg::ColumnControls() {
    // As doDataExchange binds them.
    static const std::vector<std::pair<const char*, int>> columns = {
        {"UWI", 1041},
        {"WELL_NAME", 1061},
        {"WELL_STATUS", 1064},
        {"SHORT_NAME", 1062},
        {"SURFACE_LOCATION", 1069},
        {"OPERATOR", 1063},
        {"LICENSEE", 1065},
        {"WELL_NO", 10405},
        {"AGENT", 1037},
        {"FIELD_POOL_WILDCAT", 1067},
        {"ASSIGNED_FIELD", 1068},
        {"PROVINCE_STATE", 1070},
        {"COUNTRY", 1071},
        {"STORAGE_UNITS", 1072},
        {"ORIGINAL_UNITS", 1073},
        {"ELEVATION_REF", 1074},
        {"GROUND_ELEV", 1075},
        {"KB_ELEV", 1077},
        {"CASING_FLANGE_ELEV", 1076},
        {"SURFACE_LATITUDE", 1083},
        {"SURFACE_LONGITUDE", 1085},
        {"SURFACE_NS", 1087},
        {"SURFACE_EW", 1088},
        {"BASE_LATITUDE", 1084},
        {"BASE_LONGITUDE", 1086},
        {"BASE_NS", 1094},
        {"BASE_EW", 1097},
        {"HOLE_DIRECTION", 1080},
        {"PLUGBACK_DEPTH", 1089},
        {"WHIPSTOCK_DEPTH", 1090},
        {"DRILL_TOTAL_DEPTH", 1091},
        {"TVD_DEPTH", 1092},
        {"WATER_DEPTH_REF", 1100},
        {"WATER_DEPTH", 1101},
        {"FAULTED_IND", 1102},
        {"DEVIATION_IND", 1079},
        {"SPUD_DATE", 1093},
        {"RIG_RELEASE_DATE", 1096},
        {"FINAL_DRILL_DATE", 1095},
        {"CUT", 1133},
        {"FILL", 5056},
        {"KB_TO_GROUND", 1144},
        {"STEEL_LINE_DEPTH", 1145},
        {"STEEL_LINE_TVD", 1140},
        {"LOGGER_DEPTH", 1138},
        {"LOGGER_TVD", 1139},
        {"COUNTY", 1078},
        {"UTM_NORTH", 1098},
        {"UTM_EAST", 1099},
        {"HOLE_ID", 1066},
        {"ICP_LATITUDE", 1103},
        {"ICP_LONGITUDE", 1105},
        {"ICP_NS", 1106},
        {"ICP_EW", 1107},
        {"RIG_NO", 1551},
    };
    return columns;
}

void CWellDlg::InstallColumnLabels() {
    // Labels come from the fixed table, not from an open dialog. The "Permit #" text that
    // onInitDialog sets for wells that are not metric therefore does not reach them: WELL_NO is
    // registered as "License #".
    std::vector<std::pair<QString, QString>> labels;
    for (const auto& [column, id] : ColumnControls())
        labels.push_back({QString::fromLatin1(column), FieldLabel(id)});
    kv::RegisterColumnLabels(QStringLiteral("KV_WELL"), labels);
}

QString CWellDlg::FieldLabel(int id) {
    for (const FieldDef& f : kFields)
        if (f.id == id) {
            QString label = QString::fromLatin1(f.label).trimmed();
            // Removes the punctuation that serves the form only: "Operator:" becomes "Operator"
            // and "Well Name..." becomes "Well Name". An ID that is not in the table gives an
            // empty string.
            while (label.endsWith(u':') || label.endsWith(u'.'))
                label.chop(1);
            return label;
        }
    return QString();
}

void CWellDlg::UpdateExtraButtons() {
    setFocusTo(IdName);
}

void CWellDlg::doDataExchange(kv::DataExchange& dx) {
    // Marks the time in which the exchange fills the controls. Filling a measured-depth box can
    // raise EditChange, and OnMdChanged would then replace the stored TVD with a computed one. The
    // destructor restores the earlier value even after an exception, and a nested exchange cannot
    // end the mark of an outer one.
    struct Loading {
        bool& flag;
        bool was;
        Loading(bool& f, bool on) : flag(f), was(f) { flag = flag || on; }
        ~Loading() { flag = was; }
    } loading(loading_, dx.loading());
    CWellDlgSet& s = m_set;
    // In query mode the fields are search terms and may be blank, so the mandatory checks are
    // switched off.
    const bool check = !m_bQueryMode;
    auto text = [&](int id, QString& v) { DDX_FieldTextField(&dx, id, v, &s); };
    auto number = [&](int id, CNumberText& v) { DDX_FieldNumberText(&dx, id, v, &s); };
    // Three texts for the three states a check box can have: N, Y and empty. The form's boxes are
    // made with two states, so the user does not reach the empty one.
    auto check3 = [&](int id, QString& v) {
        DDX_FieldCheckText(&dx, id, v, &s, QStringLiteral("N"), QStringLiteral("Y"), QString());
    };
    auto date = [&](int id, kv::DbTimestamp& v) { DDX_FieldDateTime(&dx, id, v, &s); };

    text(1041, s.m_UWI);
    // The check is given no control ID, so it stays directly behind the exchange of the field it
    // belongs to; the same goes for the name and the storage units.
    DDV_MandatoryField(&dx, s.m_UWI, &s, check);
    text(1061, s.m_WELL_NAME);
    DDV_MandatoryField(&dx, s.m_WELL_NAME, &s, check);
    text(1064, s.m_WELL_STATUS);
    text(1062, s.m_SHORT_NAME);
    text(1069, s.m_SURFACE_LOCATION);
    text(1063, s.m_OPERATOR);
    text(1065, s.m_LICENSEE);
    text(10405, s.m_WELL_NO);
    text(1037, s.m_AGENT);
    text(1067, s.m_FIELD_POOL_WILDCAT);
    text(1068, s.m_ASSIGNED_FIELD);
    text(1070, s.m_PROVINCE_STATE);
    text(1071, s.m_COUNTRY);
    DDX_FieldCBText(&dx, 1072, s.m_STORAGE_UNITS, &s);
    DDV_MandatoryField(&dx, s.m_STORAGE_UNITS, &s, check);
    DDX_FieldCBText(&dx, 1073, s.m_ORIGINAL_UNITS, &s);
    text(1074, s.m_ELEVATION_REF);
    number(1075, s.m_GROUND_ELEV);
    number(1077, s.m_KB_ELEV);
    number(1076, s.m_CASING_FLANGE_ELEV);
    text(1083, s.m_SURFACE_LATITUDE);
    text(1085, s.m_SURFACE_LONGITUDE);
    text(1087, s.m_SURFACE_NS);
    text(1088, s.m_SURFACE_EW);
    text(1084, s.m_BASE_LATITUDE);
    text(1086, s.m_BASE_LONGITUDE);
    text(1094, s.m_BASE_NS);
    text(1097, s.m_BASE_EW);
    DDX_FieldCBText(&dx, 1080, s.m_HOLE_DIRECTION, &s);
    number(1089, s.m_PLUGBACK_DEPTH);
    number(1090, s.m_WHIPSTOCK_DEPTH);
    number(1091, s.m_DRILL_TOTAL_DEPTH);
    number(1092, s.m_TVD_DEPTH);
    text(1100, s.m_WATER_DEPTH_REF);
    number(1101, s.m_WATER_DEPTH);
    check3(1102, s.m_FAULTED_IND);
    check3(1079, s.m_DEVIATION_IND);
    date(1093, s.m_SPUD_DATE);
    date(1096, s.m_RIG_RELEASE_DATE);
    date(1095, s.m_FINAL_DRILL_DATE);
    number(1133, s.m_CUT);
    number(5056, s.m_FILL);
    number(1144, s.m_KB_TO_GROUND);
    number(1145, s.m_STEEL_LINE_DEPTH);
    number(1140, s.m_STEEL_LINE_TVD);
    number(1138, s.m_LOGGER_DEPTH);
    number(1139, s.m_LOGGER_TVD);
    text(1078, s.m_COUNTY);
    number(1098, s.m_UTM_NORTH);
    number(1099, s.m_UTM_EAST);
    text(1066, s.m_HOLE_ID);
    text(1103, s.m_ICP_LATITUDE);
    text(1105, s.m_ICP_LONGITUDE);
    text(1106, s.m_ICP_NS);
    text(1107, s.m_ICP_EW);
    number(1551, s.m_RIG_NO);
}

bool CWellDlg::onInitDialog() {
    // An open log brings its own connection. Without one the recordset keeps the connection it
    // already has.
    if (m_pLog)
        m_set.setConnection(m_pLog->GetDatabase());
    // The lists are filled before the record is shown, so that a stored value finds its entry. The
    // two words must match what OnAddNew writes and ValidateRecord compares.
    for (int id : {1072, 1073}) {
        resetContent(id);
        addString(id, QStringLiteral("Metric"));
        addString(id, QStringLiteral("Imperial"));
    }
    resetContent(IdHoleDirection);
    for (const char* d : {"Horizontal", "Vertical", "Deviated"})
        addString(IdHoleDirection, QString::fromLatin1(d));
    // Filter and sort order are set before the base class does its part, so that a name or UWI put
    // into m_set by the opener takes effect from the start.
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    const bool metric = m_strUnits == QLatin1String("M");
    // Label texts depend on the database units: "M" shows UWI and License #, anything else shows
    // API and Permit #. County can be entered only in the second case.
    setItemText(IdUwiButton, metric ? QStringLiteral("UWI") : QStringLiteral("API"));
    updateData(false);
    enableItem(IdCounty, !metric);
    enableItem(IdCountyLabel, !metric);
    if (!metric)
        setItemText(IdLicenseLabel, QStringLiteral("Permit #"));
    return false;
}

void CWellDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both are tested.
    // The event goes on to the base class in either case.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_bQueryMode)
        sendCommand(ID_RECORD_QUERY);
    CRecordDialog::keyPressEvent(event);
}

bool CWellDlg::SaveNewFirst() {
    // The dialogs opened for a well find their rows by its UWI, so a new well has to be stored
    // before they open. A well already stored is not saved here, and its pending changes stay in
    // the form.
    if (m_nEditState == StateAdding)
        return SaveRecord();
    return true;
}

bool CWellDlg::onCommand(int id, kv::Notify code) {
    // Typing in one of the three measured-depth boxes updates its TVD box. Changes in other boxes
    // go on to the base class.
    if (code == kv::Notify::EditChange &&
        (id == IdTallyMd || id == IdStrapMd || id == IdLoggerMd)) {
        OnMdChanged(id);
        return true;
    }
    if (code != kv::Notify::Clicked)
        return CRecordDialog::onCommand(id, code);
    WellDlgServices& services = WellDialogServices();
    CDynaDatabase* db = m_set.GetDatabase();
    switch (id) {
    case ID_FILE_SAVE:
        OnSave();
        return true;
    case IdUwiButton:
        OnUwiButton();
        return true;
    case IdWellList:
        OnWellList();
        return true;
    case IdCoordTool:
        OnCoordinateTool();
        return true;
    case IdIcpFromSurvey:
    case IdBaseFromSurvey:
        OnCoordinatesFromSurvey(id == IdBaseFromSurvey);
        return true;
    case IdWorkSchedule:
    case IdCurves:
    case IdMudTypes:
    case IdDirSurveys:
    case IdDetLith:
        // The click is used up either way: in query mode there is no current well, and after a
        // failed save the new well has no row for the other dialogs to work on.
        if (m_bQueryMode || !SaveNewFirst())
            return true;
        // A service that is not set ends here with nothing done. The UWI is read after
        // SaveNewFirst, so a new well is passed under the UWI it was saved with.
        if (id == IdWorkSchedule && services.workSchedule)
            services.workSchedule(m_set.m_UWI, db);
        else if (id == IdCurves && services.curves)
            m_bCurvesChanged = services.curves(m_set.m_UWI, db);
        else if (id == IdMudTypes && services.mudTypes)
            services.mudTypes(m_set.m_UWI, db);
        else if (id == IdDirSurveys && services.dirSurveys)
            services.dirSurveys(m_set.m_UWI, db, m_pLog);
        else if (id == IdDetLith && services.detLithology)
            services.detLithology(m_set.m_UWI, db);
        return true;
    case IdAbstract: {
        // The abstract works on the dialog's own recordset through a pointer, so it shows the
        // current record as it stands, without saving it first.
        CWellAbstractDlg dlg(this);
        dlg.m_pRecord = &m_set;
        dlg.doModal();
        return true;
    }
    default:
        return CRecordDialog::onCommand(id, code);
    }
}

void CWellDlg::OnSave() {
    if (!OnRecordSave())
        return;
    // After a UWI change the log is not refreshed: the move has closed it and OnRecordSaved has
    // cleared m_pLog. Otherwise the log takes over the saved KB elevation and redraws.
    if (m_pLog && !m_bUWIChanged) {
        m_pLog->SetStatusPaneText(QStringLiteral("KB: ") + m_set.m_KB_ELEV.GetText(), 3);
        m_pLog->RefreshData(-1);
    }
}

void CWellDlg::OnUwiButton() {
    if (m_bQueryMode)
        return;
    // Kept to tell a real change from a dialog confirmed with the same UWI.
    const QString before = m_set.m_UWI;
    CUWIFormatDlg dlg(this);
    dlg.m_strUWI = m_set.m_UWI;
    dlg.m_pDatabase = m_set.GetDatabase();
    dlg.m_strUnits = m_strUnits;
    if (dlg.doModal() == kv::IdOk) {
        m_set.m_UWI = dlg.m_strUWI;
        // The member is set past the field exchange, so its null mark is set to match, and the
        // control is updated next; otherwise the next read of the form would bring the old text
        // back.
        m_set.SetFieldNull(&m_set.m_UWI, m_set.m_UWI.isEmpty());
        setItemText(IdUwi, m_set.m_UWI);
    }
    // The well's rows follow the new UWI when the record is saved.
    if (m_set.m_UWI != before)
        m_bUWIChanged = true;
}

void CWellDlg::OnWellList() {
    if (m_bQueryMode)
        return;
    CRecWellBox box;
    // The list reads over the same connection as the form, so it offers wells from the same
    // database.
    box.m_set.setConnection(m_set.GetDatabase());
    if (RunLookupTable(box, this, QStringLiteral("Well List")) == kv::IdOk)
        QueryPickedRow(*this, {{IdUwi, box.m_set.m_UWI}, {IdName, box.m_set.m_WELL_NAME}});
}

void CWellDlg::OnCoordinateTool() {
    // Takes over what has been typed first; the closing updateData(false) would otherwise
    // overwrite it with older values.
    if (!updateData(true))
        return;
    WellDlgServices& services = WellDialogServices();
    if (!services.longLat)
        return;
    const QString lat = m_set.m_SURFACE_LATITUDE;
    // The format of the latitude decides for both coordinates: 49°30'15 opens the tool in degrees,
    // minutes and seconds, 49.5° in decimal degrees.
    const bool dms = lat.indexOf(u'\'', 1) > 0;
    const auto result = services.longLat(lat, m_set.m_SURFACE_LONGITUDE, dms);
    if (!result)
        return;
    m_set.m_SURFACE_LONGITUDE = result->longitude;
    m_set.m_SURFACE_LATITUDE = result->latitude;
    // An empty result is stored as null, not as an empty text.
    m_set.SetFieldNull(&m_set.m_SURFACE_LONGITUDE, result->longitude.isEmpty());
    m_set.SetFieldNull(&m_set.m_SURFACE_LATITUDE, result->latitude.isEmpty());
    updateData(false);
}

void CWellDlg::OnCoordinatesFromSurvey(bool bottomHole) {
    if (!updateData(true))
        return;
    GeoPosition surface;
    // The stored texts may be in either format. Latitude and longitude are magnitudes here, and
    // the hemisphere letters give them their sign in OffsetPosition.
    surface.latitude = ParseCoordinateText(m_set.m_SURFACE_LATITUDE).Decimal();
    surface.longitude = ParseCoordinateText(m_set.m_SURFACE_LONGITUDE).Decimal();
    surface.ns = m_set.m_SURFACE_NS;
    surface.ew = m_set.m_SURFACE_EW;
    WellDlgServices& services = WellDialogServices();
    std::optional<WellDlgServices::DepthChoice> depth;
    // The application may supply the depth; otherwise the dialog asks for it. Either way the
    // answer holds the measured depth and the format wanted for the result, and a cancelled
    // question leaves the fields as they were.
    if (services.measuredDepth) {
        depth = services.measuredDepth();
    } else {
        CLongLatDepthDlg ask(this);
        if (ask.doModal() == kv::IdOk)
            depth = WellDlgServices::DepthChoice{ask.m_dDepth, ask.m_bDms != 0};
    }
    if (!depth)
        return;
    const QString caption = QStringLiteral("System Message");
    if (!m_pLog) {
        info(QStringLiteral(
                 "Coordinates are computed from the master survey of an open log's well."),
             caption, kv::mb::IconInformation);
        return;
    }
    // None comes back for a depth above the first station or below the last; the path is not
    // extended past the survey.
    const std::optional<SurveyStation> at =
        InterpolateSurvey(m_pLog->MasterSurveyStations(), depth->md);
    if (!at) {
        info(QStringLiteral("The master survey of the well does not reach this depth."), caption,
             kv::mb::IconInformation);
        return;
    }
    // Offsets are stored in the well's depth units.
    const bool feet = m_set.m_STORAGE_UNITS.isEmpty()
                          ? m_strUnits == QLatin1String("I")
                          : m_set.m_STORAGE_UNITS == QLatin1String("Imperial");
    const double toMetres = feet ? 0.3048 : 1.0;
    const GeoPosition p = OffsetPosition(surface, at->north * toMetres, at->east * toMetres);
    const QString lat = FormatCoordinateText(p.latitude, depth->dms);
    const QString lon = FormatCoordinateText(p.longitude, depth->dms);
    // References to the members, not copies: the same code then fills either the bottom-hole or
    // the ICP fields, and SetFieldNull needs the member's own address to find the field.
    QString& latField = bottomHole ? m_set.m_BASE_LATITUDE : m_set.m_ICP_LATITUDE;
    QString& lonField = bottomHole ? m_set.m_BASE_LONGITUDE : m_set.m_ICP_LONGITUDE;
    QString& nsField = bottomHole ? m_set.m_BASE_NS : m_set.m_ICP_NS;
    QString& ewField = bottomHole ? m_set.m_BASE_EW : m_set.m_ICP_EW;
    latField = lat;
    lonField = lon;
    for (QString* f : {&latField, &lonField})
        m_set.SetFieldNull(f, false);
    // The hemisphere goes with the values when the surface gives one.
    if (!surface.ns.trimmed().isEmpty() || !nsField.trimmed().isEmpty()) {
        // The computed letter is written even over an existing one, because the offset can cross
        // the equator or the zero meridian. If the surface and the target are both blank, the
        // target stays blank.
        nsField = p.ns;
        m_set.SetFieldNull(&nsField, false);
    }
    if (!surface.ew.trimmed().isEmpty() || !ewField.trimmed().isEmpty()) {
        ewField = p.ew;
        m_set.SetFieldNull(&ewField, false);
    }
    updateData(false);
}

void CWellDlg::OnMdChanged(int mdId) {
    // While a record is being loaded its stored TVD must stand, and without a log there is no
    // survey to compute one from.
    if (loading_ || !m_pLog)
        return;
    // Runs at each change of the text, so half-typed input is normal; without a leading number the
    // TVD box keeps its value.
    const std::optional<double> md = leadingNumber(itemText(mdId));
    if (!md)
        return;
    const double tvd = m_pLog->MdToTvd(m_set.m_UWI, *md);
    // Zero or less is taken as no usable depth, and the TVD box is left alone.
    if (tvd <= 0)
        return;
    // Tally, strap and logger depths have a TVD box each. Those boxes are not among the IDs
    // onCommand watches, so writing one does not start another computation.
    const int tvdId = mdId == IdTallyMd ? IdTallyTvd : mdId == IdStrapMd ? IdStrapTvd : IdLoggerTvd;
    setItemText(tvdId, QString::number(tvd, 'f', 2));
}

void CWellDlg::onDestroy() {
    CRecordDialog::onDestroy();
    // Changes made in the curves dialog are drawn when this dialog closes, not while it is open.
    // After a UWI move m_pLog is null and the closed log is left alone.
    if (m_bCurvesChanged && m_pLog)
        m_pLog->RefreshData(-1);
    if (m_pLog)
        m_pLog->SetStatusPaneText(QStringLiteral("KB: ") + m_set.m_KB_ELEV.GetText(), 3);
}
