/*
 * Runs a four-page property sheet that edits one bit record of a well. The first page owns the
 * record set and does the querying, adding and sorting. The other three borrow its pointer and
 * edit the same current row, so a bit must be stored before they can save anything. The page
 * templates are built in code from field tables, and the secondary pages loop over those tables
 * again to move values between controls and record. Free functions turn nozzle sizes into a flow
 * area and read the written forms of IADC codes and gauge grades.
 */
#include "forms/bit_record_sheet.h"

#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/record_dialog.h"
#include "forms/well_dlg.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>
#include <vector>

using kv::Ctl;
namespace cs = kv::cs;

// Sums pi times radius squared times count over four nozzles. Three metric nozzles of size 12 have
// radius 6, so each gives 113.09734 and the sum is 339.29202. The same entry in imperial has
// radius 12/64 = 0.1875, so each gives 0.11045 and the sum is 0.33135.
double TotalFlowArea(const QString sizes[4], const QString counts[4], bool metric) {
    constexpr double kPi = 3.1415927410125732;
    // The factor turns a size into a radius in the unit of the result: half a millimetre, or 1/64
    // inch, which is half of 1/32.
    const double k = metric ? 0.5 : 0.015625;
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        const double size = kv::parseNumber(sizes[i]).value_or(0.0);
        // Text that is no number has become 0 and is skipped here with zero and negative sizes.
        // The negated form also drops a NaN.
        if (!(size > 0))
            continue;
        // Each nozzle's area is rounded to five decimals before it is multiplied by the count, so
        // the rounding difference grows with the count.
        const double area = std::round(kPi * (size * k) * (size * k) * 100000.0) / 100000.0;
        double count = kv::parseNumber(counts[i]).value_or(0.0);
        // A size without a usable count still stands for one nozzle.
        if (!(count > 0))
            count = 1;
        sum += count * area;
    }
    return sum;
}

// Splits a code into its letters and three digits, ignoring blanks, hyphens, slashes and dots.
// "517G" gives G, 5, 1, 7; "m4-3-2" gives M, 4, 3, 2. "51G7" fails because a digit follows a
// letter that came after digits, and "51" fails for want of a third digit.
std::optional<IadcCode> ParseIadcCode(const QString& text) {
    QString digits, lead, trail;
    bool afterDigits = false;
    for (const QChar c : text.trimmed().toUpper()) {
        if (c.isDigit()) {
            if (!trail.isEmpty())
                return std::nullopt; // letters between the digits
            digits += c;
            afterDigits = true;
        } else if (c.isLetter()) {
            (afterDigits ? trail : lead) += c;
        } else if (c != u'-' && c != u' ' && c != u'/' && c != u'.') {
            return std::nullopt;
        }
    }
    // Three digits, letters before them or after them but not both.
    if (digits.size() != 3 || (!lead.isEmpty() && !trail.isEmpty()) || lead.size() + trail.size() > 3)
        return std::nullopt;
    // At most one of lead and trail holds text by now, so joining them loses only the side the
    // letters stood on: "G517" and "517G" give the same result.
    return IadcCode{lead + trail, digits.mid(0, 1), digits.mid(1, 1), digits.mid(2, 1)};
}

// Gives sixteenths of an inch, or nothing when the text is not a grade. "1 1/16" gives 17 and
// "1/8" gives 2, while "1/32" is refused because it is no whole number of sixteenths. A plain "2"
// is refused too and is left to the caller to treat as a number.
std::optional<int> ParseGaugeGrade(const QString& text) {
    QString t = text.trimmed().toUpper();
    // This must come before the unit is cut off below, or a bare "IN" would lose its two letters
    // and become empty.
    if (t == u"I" || t == u"IG" || t == u"IN")
        return 0;
    if (t.endsWith(u'"'))
        t.chop(1);
    else if (t.endsWith(QLatin1String("IN")))
        t.chop(2);
    t = t.trimmed();
    // "1/16", "1 1/16": whole inches and a fraction, in sixteenths.
    static const QRegularExpression fraction(QStringLiteral("^(?:(\\d+)\\s+)?(\\d+)\\s*/\\s*(\\d+)$"));
    const QRegularExpressionMatch m = fraction.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int whole = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
    // toInt returns 0 for a number too large for an int, so such a denominator is caught by the
    // next test. That test looks at den first, which keeps the remainder from dividing by zero.
    const int num = m.captured(2).toInt(), den = m.captured(3).toInt();
    if (den <= 0 || den > 64 || whole > 10 || (num * 16) % den != 0)
        return std::nullopt;
    // For "1 1/8" this is 16 + 16 / 8 = 18. The remainder test above makes the division exact.
    return whole * 16 + num * 16 / den;
}

// The fraction is not reduced and whole inches are not split off: 2 gives "2/16" and 17 gives
// "17/16". ParseGaugeGrade reads both back to the same number.
QString FormatGaugeGrade(int sixteenths) {
    return sixteenths == 0 ? QStringLiteral("I") : QStringLiteral("%1/16").arg(sixteenths);
}

// A null pointer or a widget of another class fails the cast, and the call then does nothing.
void RequeryBitSheet(QWidget* sheet, const QString& depthIn) {
    if (auto* s = dynamic_cast<CDBPropertySheet*>(sheet))
        s->ApplyToActivePage(depthIn);
}

namespace {

// A label and an edit (or other control) laid out in rows of two columns.
struct Layout {
    // The list begins with the shared record buttons, so the fields added later follow them.
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    // Counts cells, not lines: an even value is the left column and an odd one the right.
    int row = 0;
    void field(int id, const QString& label, int labelId = -1, Ctl kind = Ctl::Edit, unsigned style = 0) {
        if (style & cs::Multiline) {
            // A box of several lines takes a row of its own, two lines high
            // and both columns wide: one line high, its text lies out of view.
            row += row % 2;
            // The row was first rounded up to an even cell, so the box starts at the left edge
            // even when the previous field ended in the left column.
            const int y = 24 + (row / 2) * 16;
            c.push_back({labelId, Ctl::Static, label, 4, y + 2, 80, 10});
            c.push_back({id, kind, {}, 88, y, 206, 28, style});
            // Four cells are two lines of 16 units, which covers the box's height of 28.
            row += 4;
            return;
        }
        // Cell 5, for example, lands at x = 154 and y = 24 + 2 * 16 = 56.
        const int x = (row % 2) * 150 + 4, y = 24 + (row / 2) * 16;
        c.push_back({labelId, Ctl::Static, label, x, y + 2, 80, 10});
        c.push_back({id, kind, {}, x + 84, y, 60, kind == Ctl::ComboBox ? 80 : 12, style});
        ++row;
    }
    // An empty cell, so that the next field starts the other column.
    void skip() { ++row; }
    // Rounds an odd cell count up to a full line: 5 cells take 3 lines, so h = 24 + 48 + 8 = 80.
    // The controls are moved out, so a Layout can be finished only once.
    kv::DialogTemplate done(int idd, const char* caption) {
        const int h = 24 + ((row + 1) / 2) * 16 + 8;
        return {idd, QString::fromUtf8(caption), 304, h, std::move(c)};
    }
};

// The first letter of an entry is what the record stores, and loading looks the entry up by that
// letter. A new entry therefore needs a first letter that no other one has.
const char* const kAlignments[] = {"Don't Show", "left", "bottom", "center", "right", "top"};

kv::DialogTemplate recordsTemplate() {
    using P = CDBPropPageBitRecords;
    Layout l;
    l.c.push_back({P::IdBitList, Ctl::PushButton, QStringLiteral("Bit#..."), 4, 290, 40, 12});
    l.field(P::IdBitNo, QStringLiteral("Bit#"));
    l.field(P::IdSeq, QStringLiteral("Seq#"));
    l.field(P::IdMake, QStringLiteral("Make"));
    l.field(P::IdType, QStringLiteral("Type"));
    l.field(P::IdSize, QStringLiteral("Size"));
    l.field(P::IdSerial, QStringLiteral("Serial#"));
    l.field(P::IdDepthIn, QStringLiteral("Depth In:"));
    l.field(P::IdDepthOut, QStringLiteral("Depth Out:"));
    l.field(P::IdDrilled, QStringLiteral("Drilled:"), -1, Ctl::Edit, cs::ReadOnly);
    l.field(P::IdIadcChar, QStringLiteral("IADC Feature / Material"));
    l.field(P::IdIadcSeries, QStringLiteral("Series / Density"));
    l.field(P::IdIadcType, QStringLiteral("Type"));
    l.field(P::IdIadcNum, QStringLiteral("Bearing / Profile"));
    // Each number of nozzles beside the size it counts, the flow area under
    // the sizes it sums.
    l.skip();
    // The ids are reached by adding i, so the four count, size and caption ids must each be
    // consecutive.
    for (int i = 0; i < 4; ++i) {
        l.field(P::IdNozzleCount1 + i, QStringLiteral("Number of Nozzles:"));
        l.field(P::IdNozzleSize1 + i, QStringLiteral("* Nozzle Size:"), P::IdNozzleCaption1 + i);
    }
    // The nozzles end on a full line. Skipping the left cell puts the flow area in the right
    // column, where the sizes are.
    l.skip();
    l.field(P::IdTfa, QStringLiteral("Total Flow Area (mm²)"), P::IdTfaCaption);
    l.field(P::IdHours, QStringLiteral("Rotating Hours"));
    l.field(P::IdRate, QStringLiteral("Average Drill Rate"));
    l.field(P::IdInDisplay, QStringLiteral("Display Depth In"));
    l.field(P::IdInAlign, QStringLiteral("In Align"), -1, Ctl::ComboBox, cs::DropList);
    l.field(P::IdOutDisplay, QStringLiteral("Display Depth Out"));
    l.field(P::IdOutAlign, QStringLiteral("Out Align"), -1, Ctl::ComboBox, cs::DropList);
    l.field(P::IdTotalHours, QStringLiteral("Total Rotating Hours"));
    // These two positions have no visible box. Hidden edits let them pass through the same data
    // exchange as the other fields.
    l.c.push_back({P::IdPosXIn, Ctl::Edit, {}, 0, 0, 10, 10, cs::Hidden});
    l.c.push_back({P::IdPosXOut, Ctl::Edit, {}, 0, 0, 10, 10, cs::Hidden});
    return l.done(P::IDD, "Bit Records");
}

// The number fields of a secondary page: control, metric and imperial captions.
struct NumberField {
    int id;
    // A positive id lets SetUnitLabels rewrite the caption. Rows with -1 keep the metric text set
    // by the template, so both of their captions must read the same.
    int captionId;
    const char* metric;
    const char* imperial;
    // A pointer to member, so that one loop can reach each row's field through s.*f.member.
    CNumberText CBitRecordSet::*member;
};

// The table order is the order on the page, two entries to a line, which puts each minimum beside
// its maximum. Ids need to be unique only within a page: 1724 to 1727 are used again in
// kPumpNumbers.
const NumberField kDrillFields[] = {
    {1694, 10653, "F.O.B. (daN):", "F.O.B. (lbs):", &CBitRecordSet::m_FOB_MIN},
    {1695, -1, "max", "max", &CBitRecordSet::m_FOB_MAX},
    {1696, -1, "R.P.M.:", "R.P.M.:", &CBitRecordSet::m_RPM_MIN},
    {1697, -1, "max", "max", &CBitRecordSet::m_RPM_MAX},
    {1698, 10654, "S.P.P. (kPa):", "S.P.P. (psi):", &CBitRecordSet::m_SPP_MIN},
    {1699, -1, "max", "max", &CBitRecordSet::m_SPP_MAX},
    {1700, 10655, "Mud Den (kg/m³):", "Mud Den (lbs/gal):", &CBitRecordSet::m_MUD_DENSITY_MIN},
    {1701, -1, "max", "max", &CBitRecordSet::m_MUD_DENSITY_MAX},
    {1702, 10656, "Funnel Vis (sec/l):", "Funnel Vis (sec/qt):", &CBitRecordSet::m_FUNNEL_VISCOSITY_MIN},
    {1703, -1, "max", "max", &CBitRecordSet::m_FUNNEL_VISCOSITY_MAX},
    {1704, -1, "Drift Angle (°):", "Drift Angle (°):", &CBitRecordSet::m_DRIFT_ANGLE_MIN},
    {1705, -1, "max", "max", &CBitRecordSet::m_DRIFT_ANGLE_MAX},
    {1726, -1, "DC", "DC", &CBitRecordSet::m_ANNULAR_VELOCITY_DC},
    {1724, -1, "HWDP", "HWDP", &CBitRecordSet::m_ANNULAR_VELOCITY_HWDP},
    {1725, -1, "DP", "DP", &CBitRecordSet::m_ANNULAR_VELOCITY_DP},
    {1727, -1, "Depth", "Depth", &CBitRecordSet::m_BOTTOMS_UP_DEPTH},
    {1728, -1, "Theoretical", "Theoretical", &CBitRecordSet::m_BOTTOMS_UP_THEORETICAL},
    {1729, -1, "Actual", "Actual", &CBitRecordSet::m_BOTTOMS_UP_ACTUAL},
};

// Pump 1 and pump 2 alternate, so they fall into the left and right columns. This holds as long as
// an even number of cells comes before them; pumpTemplate places six.
const NumberField kPumpNumbers[] = {
    {1711, 10657, "P Rod Diam (mm):", "P Rod Diam (in):", &CBitRecordSet::m_PUMP1_PISTON_ROD_DIAM},
    {1710, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_PISTON_ROD_DIAM},
    {1714, 10658, "Liner Size Surf. (mm):", "Liner Size Surf. (in):", &CBitRecordSet::m_PUMP1_LINER_SIZE},
    {1715, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_LINER_SIZE},
    {1724, 10661, "Liner Size Int. (mm):", "Liner Size Int. (in):", &CBitRecordSet::m_PUMP1_INT_LINER_SIZE},
    {1725, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_INT_LINER_SIZE},
    {1726, 10662, "Liner Size Main (mm):", "Liner Size Main (in):", &CBitRecordSet::m_PUMP1_MAIN_LINER_SIZE},
    {1727, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_MAIN_LINER_SIZE},
    {1716, 10659, "Stroke Len (mm):", "Stroke Len (in):", &CBitRecordSet::m_PUMP1_STOKE_LENGTH},
    {1717, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_STOKE_LENGTH},
    {1718, -1, "S.P.M.:", "S.P.M.:", &CBitRecordSet::m_PUMP1_SPM},
    {1719, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_SPM},
    {1720, -1, "Efficiency (%):", "Efficiency (%):", &CBitRecordSet::m_PUMP1_EFFICIENCY},
    {1721, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_EFFICIENCY},
    {1722, 10660, "Output (l/min):", "Output (l/min):", &CBitRecordSet::m_PUMP1_OUTPUT},
    {1723, -1, "#2", "#2", &CBitRecordSet::m_PUMP2_OUTPUT},
};

// The labels here are read as Latin-1, unlike the UTF-8 captions of NumberField, so a character
// outside ASCII would come out wrong.
struct TextField {
    int id;
    const char* label;
    QString CBitRecordSet::*member;
};

const TextField kPumpTexts[] = {
    {1706, "Model:", &CBitRecordSet::m_PUMP1_MODEL}, {1707, "#2", &CBitRecordSet::m_PUMP2_MODEL},
    {1708, "Size:", &CBitRecordSet::m_PUMP1_SIZE},   {1709, "#2", &CBitRecordSet::m_PUMP2_SIZE},
};

const TextField kGradeTexts[] = {
    {1730, "Teeth", &CBitRecordSet::m_TBG_TEETH},
    {1731, "Bearing", &CBitRecordSet::m_TBG_BEARING},
    {1733, "Inner:", &CBitRecordSet::m_IADC_INNER_ROWS},
    {1734, "Outer:", &CBitRecordSet::m_IADC_OUTER_ROWS},
    {1737, "Cone#:", &CBitRecordSet::m_IADC_SHOW_CONE_NO},
    {1738, "Non-Sealed Bearings:", &CBitRecordSet::m_IADC_NONSEALED_BEARING},
    {1739, "Sealed Bearings:", &CBitRecordSet::m_IADC_SEALED_BEARING},
    {1743, "Remarks:", &CBitRecordSet::m_BIT_COND_REMARK},
};

// The empty first entry gives the drop-down list a way to choose no code. The same holds for the
// two lists that follow.
const char* const kDullChars[] = {"", "BC", "BT", "BU", "CC", "CD", "CI", "CR", "CT", "ER", "FC", "HC",
                                  "JD", "LC", "LN", "LT", "OC", "PB", "PN", "RG", "RO", "SD", "SS", "TR",
                                  "WO", "WT", "NO", "BF", "DL", "FC", "LM", "NR", "RR"};
const char* const kReasons[] = {"",   "BHA", "DMF", "DSF", "DST", "DTF", "CM", "CP", "DP", "FM", "HP",
                                "HR", "PP",  "PR",  "TD",  "TQ",  "TW",  "WC", "WOS", "LOG", "RIG", "DEV"};
const char* const kLocations[] = {"", "N", "M", "H", "A", "G", "S", "T", "B"};

// Has the same shape as TextField but is kept apart, because these rows become drop-down lists and
// are exchanged as combo box text.
struct ComboField {
    int id;
    const char* label;
    QString CBitRecordSet::*member;
};
const ComboField kGradeCombos[] = {
    {1735, "MDC:", &CBitRecordSet::m_IADC_MAJOR_DULL_CHAR},
    {1736, "Location:", &CBitRecordSet::m_IADC_LOCATION},
    {1740, "Other DC:", &CBitRecordSet::m_IADC_OTHER_DULL_CHAR},
    {1741, "Reason Pulled ( 1 ):", &CBitRecordSet::m_IADC_PULLED_REASON1},
    {1742, "Reason Pulled ( 2 ):", &CBitRecordSet::m_IADC_PULLED_REASON2},
};

// The size N is deduced from the array, so a row added to a table needs no count changed. Captions
// start as the metric ones and SetUnitLabels corrects them once the controls exist.
template <class T, size_t N>
void addNumbers(Layout& l, const T (&fields)[N]) {
    for (const T& f : fields)
        l.field(f.id, QString::fromUtf8(f.metric), f.captionId);
}

kv::DialogTemplate drillTemplate() {
    Layout l;
    addNumbers(l, kDrillFields);
    l.field(CDBPropPageDrillPipe::IdFormations, QStringLiteral("Formations Drilled"), -1, Ctl::Edit, cs::Multiline);
    return l.done(CDBPropPageDrillPipe::IDD, "Drilling Parameters");
}

kv::DialogTemplate pumpTemplate() {
    Layout l;
    for (const TextField& f : kPumpTexts)
        l.field(f.id, QString::fromLatin1(f.label));
    // Both type boxes share a line. They are left out of kPumpTexts because they are combo boxes.
    l.field(CDBPropPagePumps::IdType1, QStringLiteral("Type:"), -1, Ctl::ComboBox, cs::Sort);
    l.field(CDBPropPagePumps::IdType2, QStringLiteral("#2"), -1, Ctl::ComboBox, cs::Sort);
    addNumbers(l, kPumpNumbers);
    return l.done(CDBPropPagePumps::IDD, "Pump Data");
}

kv::DialogTemplate gradeTemplate() {
    Layout l;
    for (const TextField& f : kGradeTexts)
        l.field(f.id, QString::fromLatin1(f.label));
    // The page has no group boxes: each gauge says which grading it belongs to.
    l.field(1732, QStringLiteral("T/B/G Gage"));
    // Both gauges stand outside kGradeTexts because doDataExchange has to translate them between
    // the written grade and the stored number.
    l.field(1745, QStringLiteral("IADC Gage:"));
    for (const ComboField& f : kGradeCombos)
        l.field(f.id, QString::fromLatin1(f.label), -1, Ctl::ComboBox, cs::DropList | cs::Sort);
    return l.done(CDBPropPageBitGrade::IDD, "Bit Grading ");
}

} // namespace

// The set is borrowed, not owned, and must outlive the page. It may be null at this point: the Bit
// Records page fills it in later.
CBitSheetPage::CBitSheetPage(kv::DialogTemplate tmpl, CBitRecordSet* set, const QString& units)
    : CDBPropPageParent(std::move(tmpl)), m_pSet(set), m_strUnits(units) {}

bool CBitSecondaryPage::onInitDialog() {
    if (!m_pSet)
        return false;
    // The row is the Bit Records page's: shown as it stands, never reopened here.
    MapOpenMode();
    kv::PropertyPage::onInitDialog();
    // A row still being added passes this test, unlike HasStoredBit. TakeSharedRow puts the page
    // back to idle for such a row.
    if (m_pSet->IsOpen() && !m_pSet->IsBOF() && !m_pSet->IsEOF())
        m_nEditState = StateEditing;
    DisableRecordButtons();
    SetUnitLabels();
    return true;
}

// The shared row may have moved while another page was shown, so it is taken over again on each
// activation. When the page is being kept, this is left out, because taking the row would make its
// present values the new starting point for finding changes.
bool CBitSecondaryPage::onSetActive() {
    const bool r = CDBPropPageParent::onSetActive();
    if (!KeptOnPage())
        TakeSharedRow();
    DisableRecordButtons();
    return r;
}

bool CDBPropPageBitRecords::onSetActive() {
    const bool r = CBitSheetPage::onSetActive();
    // The other pages save their fields on this page's row: what they stored meanwhile is
    // no change of this page's (its own edits were settled when it was left).
    if (hasSnapshot_ && HasStoredBit() && !KeptOnPage()) {
        RememberRow();
        RememberLoaded();
        FollowStoredRow();
    }
    return r;
}

// The null and open tests come first because the later calls need an open set. A row being added
// does not count, since it is not in the table yet.
bool CBitSheetPage::HasStoredBit() const {
    return m_pSet && m_pSet->IsOpen() && !m_pSet->IsBOF() && !m_pSet->IsEOF() && !m_pSet->IsAdding();
}

void CBitSecondaryPage::TakeSharedRow() {
    // The row is edited on the Bit Records page's set: this page's own record of
    // it must start from the row as it stands, or its first Save sees nothing
    // changed and stores nothing.
    if (!HasStoredBit()) {
        // Without a stored bit there is nothing to compare against, and a snapshot of an earlier
        // bit must not be used for the next one.
        hasSnapshot_ = false;
        m_nEditState = StateIdle;
        return;
    }
    // Edit is called only when no edit is under way, so one already begun on the shared set goes
    // on. A row being added cannot get here: HasStoredBit has ruled it out.
    if (m_pSet->editMode() == kv::DbRecordset::EditMode::None)
        m_pSet->Edit();
    RememberRow();
    RememberLoaded();
    // The bit may be another than this page last saved (moved to, or made
    // with New, on the Bit Records page): what it stored is no other user's.
    FollowStoredRow();
    m_nEditState = StateEditing;
}

bool CBitSecondaryPage::onCommand(int id, kv::Notify code) {
    // Returning true below ends the command here, so the base class never tries to save a row that
    // is not stored.
    if (code == kv::Notify::Clicked && id == ID_FILE_SAVE && !HasStoredBit()) {
        TaskModalMessageBox(nullptr,
                            QStringLiteral("Save the bit on the Bit Records page first: this page's values are "
                                           "stored with that bit."),
                            QStringLiteral("Database Message"), kv::mb::Ok | kv::mb::IconWarning);
        DisableRecordButtons();
        return true;
    }
    if (code == kv::Notify::Clicked && id == ID_FILE_SAVE)
        DisableRecordButtons();
    const bool r = CDBPropPageParent::onCommand(id, code);
    // Repeated after the base has run, so that the page ends with its record buttons disabled
    // whatever the refresh or save did to them.
    if (code == kv::Notify::Clicked && (id == ID_RECORD_REFRESH || id == ID_FILE_SAVE))
        DisableRecordButtons();
    return r;
}

// ---- Bit Records ------------------------------------------------------------------

CDBPropPageBitRecords::CDBPropPageBitRecords(const QString& uwi, const QString& units, CDynaDatabase* db)
    : CBitSheetPage(recordsTemplate(), nullptr, units), m_set(std::make_unique<CBitRecordSet>(db)), m_strUwi(uwi) {
    // The base was given a null set because m_set is constructed only after it. The pointer must
    // be in place before the sheet builds the other pages, which copy it.
    m_pSet = m_set.get();
    m_arrMandatoryIDs = {IdBitNo};
    setHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#j"));
}

CDBPropPageBitRecords::~CDBPropPageBitRecords() {
    if (m_set->IsOpen())
        m_set->Close();
}

// The search values are taken from the record's own fields, so those must hold the key and not a
// loaded row when this runs. The well is a condition in each query; bit number and depth are added
// only when given. A depth of 1500 finds bits that went in at 1500 or deeper.
void CDBPropPageBitRecords::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_pSet->m_BIT_NO.isEmpty())
        f.Text(QStringLiteral(" AND BIT_NO = "), m_pSet->m_BIT_NO);
    // An empty depth adds no condition. One that Number cannot use makes the query be refused.
    if (!m_pSet->m_DEPTH_IN.IsNull() &&
        !f.Number(QStringLiteral(" AND DEPTH_IN >= "), m_pSet->m_DEPTH_IN, QStringLiteral("Depth In")))
        RefuseQuery();
    ApplyFilter(f);
}

// The bit number settles the order of bits that share a depth.
void CDBPropPageBitRecords::SetSortOrder() { m_pSet->m_sort = QStringLiteral("DEPTH_IN, BIT_NO"); }

bool CDBPropPageBitRecords::PrepareNewRecord() {
    // No control holds the well id, so data exchange would never fill it in.
    m_pSet->m_UWI = m_strUwi;
    return true;
}

bool CDBPropPageBitRecords::OnAddNew() {
    // The drilled length has no field in the exchange, so a new row would otherwise go on showing
    // the previous bit's value.
    setItemText(IdDrilled, QString());
    // "r" is the first letter of "right", which is the entry the loading code will select.
    m_pSet->m_IN_ALIGNMENT = QStringLiteral("r");
    m_pSet->m_OUT_ALIGNMENT = QStringLiteral("r");
    // Marks both defaults as real values, so that they do not count as null.
    m_pSet->SetFieldNull(&m_pSet->m_IN_ALIGNMENT, false);
    m_pSet->SetFieldNull(&m_pSet->m_OUT_ALIGNMENT, false);
    return true;
}

// The drilled length is not part of the exchange, so it has to be worked out again for each row
// that is loaded.
bool CDBPropPageBitRecords::OnRecordLoaded() {
    UpdateDrilledAndRate();
    return true;
}

// The key of this page is the depth in, which BuildFilter uses as a lower limit and not as an
// exact match.
void CDBPropPageBitRecords::SetQueryKey(const QString& value) { m_pSet->m_DEPTH_IN.SetText(value); }

bool CDBPropPageBitRecords::OnRecordSaved() {
    CBitSheetPage::OnRecordSaved();
    // The callback is optional, and calling an empty std::function would throw.
    if (onSaved)
        onSaved();
    return true;
}

void CDBPropPageBitRecords::OnBitList() {
    if (m_bQueryMode)
        return;
    CRecBitRecordBox box;
    box.m_set.setConnection(m_pSet->connection());
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Bit Record List")) != kv::IdOk)
        return;
    const QString bit = box.m_set.m_BIT_NO;
    // The lambda holds bit by reference, so bit must live until the call returns. BuildFilter
    // turns the number into an exact BIT_NO condition.
    QueryWithKey([&] { m_pSet->m_BIT_NO = bit; });
}

// Works from the text in the boxes, so it follows typing that is not yet in the record. Depths
// 1500 and 1750 with 50 hours give 250.00 drilled and a rate of 250 / 50 = 5.
void CDBPropPageBitRecords::UpdateDrilledAndRate() {
    const auto in = kv::parseNumber(itemText(IdDepthIn));
    const auto out = kv::parseNumber(itemText(IdDepthOut));
    const auto hours = kv::parseNumber(itemText(IdHours));
    // Both results are cleared first, so a missing depth leaves them blank and no old value stays
    // beside new input.
    setItemText(IdDrilled, QString());
    setItemText(IdRate, QString());
    if (!in || !out || itemText(IdDepthIn).trimmed().isEmpty() || itemText(IdDepthOut).trimmed().isEmpty())
        return;
    const double drilled = *out - *in;
    setItemText(IdDrilled, FormatFixed(drilled, 2));
    // Missing, zero or negative hours leave the rate blank, and this also avoids a division by
    // zero.
    if (hours && *hours > 0) {
        // The rate goes through the record field so that the box shows it in that field's own
        // format.
        m_pSet->m_AVE_DRILL_RATE.SetValue(drilled / *hours);
        setItemText(IdRate, m_pSet->m_AVE_DRILL_RATE.GetText());
    }
}

// Runs when a nozzle box is left, not when a row is loaded, so a stored flow area is shown as it
// is until someone passes through those boxes. A units text other than "M" is treated as imperial.
void CDBPropPageBitRecords::UpdateFlowArea() {
    QString sizes[4], counts[4];
    for (int i = 0; i < 4; ++i) {
        sizes[i] = itemText(IdNozzleSize1 + i);
        counts[i] = itemText(IdNozzleCount1 + i);
    }
    setItemText(IdTfa, FormatFixed(TotalFlowArea(sizes, counts, m_strUnits == QLatin1String("M")), 2));
}

// Runs in both directions: loading fills the controls from the row and saving reads them back. The
// order matters for the IADC boxes, because a code typed whole must be spread before the four
// exchanges read them.
void CDBPropPageBitRecords::doDataExchange(kv::DataExchange& dx) {
    CBitRecordSet& s = *m_pSet;
    DDX_FieldTextField(&dx, IdBitNo, s.m_BIT_NO, &s);
    // The bit number may stay empty in query mode, where a blank only means no condition.
    DDV_MandatoryField(&dx, s.m_BIT_NO, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdSeq, s.m_SEQ_NO, &s);
    DDX_FieldTextField(&dx, IdMake, s.m_MAKE, &s);
    DDX_FieldTextField(&dx, IdType, s.m_BIT_TYPE, &s);
    DDX_FieldNumberText(&dx, IdSize, s.m_BIT_SIZE, &s);
    DDX_FieldTextField(&dx, IdSerial, s.m_SERIAL_NO, &s);
    DDX_FieldNumberText(&dx, IdDepthIn, s.m_DEPTH_IN, &s);
    DDX_FieldNumberText(&dx, IdDepthOut, s.m_DEPTH_OUT, &s);
    if (dx.loading()) {
        // Notes and the remembered "No" belong to the row shown before, so a fresh load drops
        // them.
        ForgetStoredAs();
        m_iadcKept.clear();
    }
    if (dx.saving()) {
        // A code typed whole into one of the IADC boxes is spread over them,
        // and the save says where its parts are stored. Typing it would
        // replace in the other boxes is asked about first; kept, the code
        // stays as typed for the box's own check.
        const int boxes[] = {IdIadcSeries, IdIadcType, IdIadcNum, IdIadcChar};
        // The first box in this order with a newly typed whole code decides. Once a code is found,
        // each path leaves the loop, so one pass spreads one code at most.
        for (const int id : boxes) {
            const QString typed = itemText(id).trimmed();
            // A box as the row holds it (a code kept as typed) is no typing.
            if (typed == m_iadcLoaded[id].trimmed())
                continue;
            // A single digit, as the boxes normally hold, is not a whole code and is passed over.
            const std::optional<IadcCode> code = ParseIadcCode(typed);
            if (!code)
                continue;
            // A code without letters leaves the feature box alone: "517" typed into the series box
            // keeps a "G" already there. If it was typed into the feature box itself, that box
            // must be emptied, or the whole code would stay in it.
            const bool letters = !code->letters.isEmpty() || id == IdIadcChar;
            std::vector<std::pair<int, QString>> parts{
                {IdIadcSeries, code->series}, {IdIadcType, code->type}, {IdIadcNum, code->bearing}};
            if (letters)
                parts.emplace_back(IdIadcChar, code->letters);
            QStringList named, replaced;
            for (const auto& [box, value] : parts) {
                named << (box == IdIadcChar ? QStringLiteral("%1 \"%2\"") : QStringLiteral("%1 %2"))
                             .arg(fieldCaption(box), value);
                const QString held = itemText(box).trimmed();
                // Only real losses are listed: the box that was typed in, blank boxes and boxes
                // already holding the same value need no question.
                if (box != id && !held.isEmpty() && held != value)
                    replaced << QStringLiteral("%1 (\"%2\")").arg(fieldCaption(box), held);
            }
            // Joins the four boxes into one text to recognise an unchanged state. The line breaks
            // keep "1" and "23" apart from "12" and "3". If the user said No to this state, the
            // question is not put again until a load or the next Save command clears it.
            QString state;
            for (const int box : boxes)
                state += itemText(box) + QLatin1Char('\n');
            if (!replaced.isEmpty()) {
                if (state == m_iadcKept)
                    break;
                // The last name is split off to build a readable list such as "A, B and C"; with
                // one name, it stands alone.
                const QString last = replaced.takeLast();
                const QString question =
                    QStringLiteral(
                        "%1: \"%2\" is an IADC code. Put it into the IADC boxes as %3?\n\n"
                        "That replaces what is typed in %4.\n\n"
                        "Yes fills the boxes. No keeps what you typed.")
                        .arg(fieldCaption(id), typed, named.join(QStringLiteral(", ")),
                             replaced.isEmpty() ? last
                                                : replaced.join(QStringLiteral(", ")) +
                                                      QStringLiteral(" and ") + last);
                if (kv::ui().messageBox(question, QStringLiteral("IADC Code"),
                                        kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes) {
                    m_iadcKept = state;
                    break;
                }
            }
            // Only the boxes are filled here. The exchanges below carry the parts into the record.
            for (const auto& [box, value] : parts)
                setItemText(box, value);
            // The note hangs on the series box, whichever box the code was typed into.
            NoteStoredAs(IdIadcSeries,
                         QStringLiteral("%1: \"%2\" is the IADC code, stored as %3.")
                             .arg(fieldCaption(id), typed, named.join(QStringLiteral(", "))));
            break;
        }
    }
    DDX_FieldTextField(&dx, IdIadcChar, s.m_IADC_CHAR, &s);
    DDX_FieldNumberText(&dx, IdIadcSeries, s.m_IADC_SERIES, &s);
    DDX_FieldNumberText(&dx, IdIadcType, s.m_IADC_TYPE, &s);
    DDX_FieldNumberText(&dx, IdIadcNum, s.m_IADC_NUM, &s);
    // Taken after all four loads, so the next save can tell typing from text that was already
    // there.
    if (dx.loading())
        for (const int id : {IdIadcSeries, IdIadcType, IdIadcNum, IdIadcChar})
            m_iadcLoaded[id] = itemText(id);
    // Arrays of pointers let one loop pair field i with control id base + i; their order must
    // follow the ids.
    CNumberText* sizes[4] = {&s.m_NOZZLE1_SIZE, &s.m_NOZZLE2_SIZE, &s.m_NOZZLE3_SIZE, &s.m_NOZZLE4_SIZE};
    CNumberText* counts[4] = {&s.m_NOZZLE1_NUM, &s.m_NOZZLE2_NUM, &s.m_NOZZLE3_NUM, &s.m_NOZZLE4_NUM};
    for (int i = 0; i < 4; ++i) {
        DDX_FieldNumberText(&dx, IdNozzleSize1 + i, *sizes[i], &s);
        DDX_FieldNumberText(&dx, IdNozzleCount1 + i, *counts[i], &s, 2);
    }
    DDX_FieldNumberText(&dx, IdTfa, s.m_TFA, &s);
    DDX_FieldNumberText(&dx, IdHours, s.m_ROTATING_HOURS, &s);
    DDX_FieldNumberText(&dx, IdRate, s.m_AVE_DRILL_RATE, &s);
    DDX_FieldNumberText(&dx, IdInDisplay, s.m_IN_DISPLAY_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdOutDisplay, s.m_OUT_DISPLAY_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdTotalHours, s.m_TOTAL_ROTATING_HOURS, &s);
    DDX_FieldNumberText(&dx, IdPosXIn, s.m_POSX_IN, &s);
    DDX_FieldNumberText(&dx, IdPosXOut, s.m_POSX_OUT, &s);
    // The alignments are kept as the first letter of the chosen entry.
    for (auto [id, member] : {std::pair{int(IdInAlign), &s.m_IN_ALIGNMENT}, std::pair{int(IdOutAlign), &s.m_OUT_ALIGNMENT}}) {
        if (dx.loading()) {
            // Stays -1, meaning no selection, when the stored value is empty or matches no entry.
            // A stored "r" selects "right". The comparison heeds case, so "R" selects nothing, and
            // saving then leaves it as it is.
            int found = -1;
            for (int i = 0; i < count(id) && !member->isEmpty(); ++i)
                if (found < 0 && stringAt(id, i).startsWith(member->left(1)))
                    found = i;
            setCurSel(id, found);
        } else {
            const int sel = curSel(id);
            // None chosen, or the entry that stands for the stored value: it stays as stored.
            if (sel < 0 || (!member->isEmpty() && stringAt(id, sel).startsWith(member->left(1))))
                continue;
            const QString code = stringAt(id, sel).left(1);
            if (code != *member) {
                *member = code;
                s.SetFieldNull(member, code.isEmpty());
                // The value is set directly and not through an exchange function, so null state
                // and change mark have to be set by hand.
                s.SetFieldDirty(member, true);
            }
        }
    }
}

bool CDBPropPageBitRecords::onInitDialog() {
    // The entries must be in the boxes before a row is loaded, because loading selects the
    // alignment by searching them.
    for (int id : {int(IdInAlign), int(IdOutAlign)}) {
        resetContent(id);
        for (const char* a : kAlignments)
            addString(id, QString::fromLatin1(a));
    }
    // A start depth may have been set before the page opened. It is saved across ClearFields, so
    // the first filter uses only the well and, if given, that depth; a leftover bit number would
    // narrow it.
    const CNumberText start = m_pSet->m_DEPTH_IN;
    m_pSet->ClearFields();
    m_pSet->m_DEPTH_IN = start;
    BuildFilter();
    SetSortOrder();
    CDBPropPageParent::onInitDialog();
    // Captions can be set only after the base has run and the controls exist.
    setItemText(IdTfaCaption, m_strUnits == QLatin1String("M") ? QStringLiteral("Total Flow Area (mm²)")
                                                               : QStringLiteral("Total Flow Area (in²)"));
    // Sizes are millimetres in metric wells and 32nds of an inch otherwise, as the flow area
    // takes them.
    for (int k = 0; k < 4; ++k)
        setItemText(IdNozzleCaption1 + k, m_strUnits == QLatin1String("M") ? QStringLiteral("* Nozzle Size (mm):")
                                                                           : QStringLiteral("* Nozzle Size (/32 in):"));
    UpdateDrilledAndRate();
    return true;
}

bool CDBPropPageBitRecords::onCommand(int id, kv::Notify code) {
    // Each Save asks again about an IADC code kept as typed.
    if (code == kv::Notify::Clicked && id == ID_FILE_SAVE)
        m_iadcKept.clear();
    // The derived values are worked out when a box is left, not at each keystroke, so half-typed
    // numbers are not used.
    if (code == kv::Notify::KillFocus) {
        if (id == IdDepthIn || id == IdDepthOut || id == IdHours)
            UpdateDrilledAndRate();
        if ((id >= IdNozzleSize1 && id < IdNozzleSize1 + 4) || (id >= IdNozzleCount1 && id < IdNozzleCount1 + 4))
            UpdateFlowArea();
    }
    // The zero goes into the hidden position box and reaches the record with the next save. The
    // base class does not see this selection change.
    if (code == kv::Notify::SelChange && (id == IdInAlign || id == IdOutAlign)) {
        // A chosen alignment brings a dragged label back to its aligned place.
        setItemText(id == IdInAlign ? IdPosXIn : IdPosXOut, QStringLiteral("0"));
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdBitList) {
        OnBitList();
        return true;
    }
    // The base runs first, so after Add the calculation reads the new row's boxes and not those of
    // the old one.
    const bool handled = CDBPropPageParent::onCommand(id, code);
    if (code == kv::Notify::Clicked && id == ID_RECORD_ADD)
        UpdateDrilledAndRate();
    return handled;
}

// ---- Drilling Parameters ------------------------------------------------------------

CDBPropPageDrillPipe::CDBPropPageDrillPipe(CBitRecordSet* set, const QString& units)
    : CBitSecondaryPage(drillTemplate(), set, units) {
    setHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#zzzz"));
}

void CDBPropPageDrillPipe::doDataExchange(kv::DataExchange& dx) {
    CBitRecordSet& s = *m_pSet;
    // This is the table the template was built from, so a row added there gets both its control
    // and its exchange.
    for (const NumberField& f : kDrillFields)
        DDX_FieldNumberText(&dx, f.id, s.*f.member, &s);
    DDX_FieldTextField(&dx, IdFormations, s.m_FORMATION_DRILLED, &s);
}

// The template always carries metric captions, so this is what makes an imperial well show its own
// units. Rows with a caption id of -1 have no control to address and are skipped.
void CDBPropPageDrillPipe::SetUnitLabels() {
    for (const NumberField& f : kDrillFields)
        if (f.captionId > 0)
            setItemText(f.captionId, QString::fromUtf8(Metric() ? f.metric : f.imperial));
}

// ---- Pump Data ----------------------------------------------------------------------

CDBPropPagePumps::CDBPropPagePumps(CBitRecordSet* set, const QString& units)
    : CBitSecondaryPage(pumpTemplate(), set, units) {
    setHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#yyyy"));
}

void CDBPropPagePumps::doDataExchange(kv::DataExchange& dx) {
    CBitRecordSet& s = *m_pSet;
    // Loading happens for each row, so the entries are added only while a list is empty; otherwise
    // they would pile up.
    if (dx.loading())
        for (int id : {int(IdType1), int(IdType2)})
            if (count(id) == 0) {
                addString(id, QStringLiteral("duplex"));
                addString(id, QStringLiteral("triplex"));
            }
    for (const TextField& f : kPumpTexts)
        DDX_FieldTextField(&dx, f.id, s.*f.member, &s);
    DDX_FieldCBText(&dx, IdType1, s.m_PUMP1_TYPE, &s);
    DDX_FieldCBText(&dx, IdType2, s.m_PUMP2_TYPE, &s);
    for (const NumberField& f : kPumpNumbers)
        DDX_FieldNumberText(&dx, f.id, s.*f.member, &s);
}

void CDBPropPagePumps::SetUnitLabels() {
    for (const NumberField& f : kPumpNumbers)
        if (f.captionId > 0)
            setItemText(f.captionId, QString::fromUtf8(Metric() ? f.metric : f.imperial));
}

// ---- Bit Grading --------------------------------------------------------------------

CDBPropPageBitGrade::CDBPropPageBitGrade(CBitRecordSet* set, const QString& units)
    : CBitSecondaryPage(gradeTemplate(), set, units) {
    setHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#aaaaa"));
}

void CDBPropPageBitGrade::doDataExchange(kv::DataExchange& dx) {
    CBitRecordSet& s = *m_pSet;
    // One list stands for all five: they are filled together, so if 1735 has entries the others
    // have too. They must be filled before the combo exchange at the end looks for the stored
    // text.
    if (dx.loading() && count(1735) == 0) {
        for (int id : {1735, 1740})
            for (const char* t : kDullChars)
                addString(id, QString::fromLatin1(t));
        for (int id : {1741, 1742})
            for (const char* t : kReasons)
                addString(id, QString::fromLatin1(t));
        for (const char* t : kLocations)
            addString(1736, QString::fromLatin1(t));
    }
    for (const TextField& f : kGradeTexts)
        DDX_FieldTextField(&dx, f.id, s.*f.member, &s);
    // "I" and a fraction of an inch are the gauges as written on a grade:
    // stored as sixteenths of an inch out of gauge, shown back as written
    // ("I", "n/16"). A gauge typed in another form is said at the save.
    for (const auto& [id, member] : {std::pair{1732, &s.m_TBG_GAGE}, std::pair{1745, &s.m_IADC_GAGE}}) {
        if (dx.loading()) {
            // Loads the plain number first, then rewrites whole, non-negative values as a grade: 0
            // becomes "I" and 2 becomes "2/16". A negative or broken number stays as it is.
            DDX_FieldNumberText(&dx, id, *member, &s);
            if (const std::optional<double> v = kv::parseNumber(itemText(id)); v && *v >= 0 && *v == std::floor(*v))
                setItemText(id, FormatGaugeGrade(int(*v)));
            // Records the text after it was rewritten, because that is what a save finds in the
            // box when nobody has typed.
            m_gaugeLoaded[id] = itemText(id);
            continue;
        }
        const QString typed = itemText(id).trimmed();
        // Shown as the row holds it: the row keeps its value, nothing to say.
        if (typed == m_gaugeLoaded[id].trimmed()) {
            // Clears a note left by an earlier save, in case the user has typed the loaded text
            // back.
            NoteStoredAs(id, QString());
            continue;
        }
        const std::optional<int> sixteenths = ParseGaugeGrade(typed);
        if (!sixteenths) {
            // Text that is no grade goes through the normal number exchange. A whole number such
            // as 2 is stored as 2, and the note tells the user that it means 2/16.
            DDX_FieldNumberText(&dx, id, *member, &s);
            const std::optional<double> v = kv::parseNumber(typed);
            NoteStoredAs(id, v && *v >= 0 && *v == std::floor(*v) && FormatGaugeGrade(int(*v)) != typed
                                 ? QStringLiteral("%1: %2 is stored as %3 (sixteenths of an inch out of gauge).")
                                       .arg(fieldCaption(id), typed, FormatGaugeGrade(int(*v)))
                                 : QString());
            continue;
        }
        // The number goes to the row; the field keeps what was typed. The
        // column holds a number, so the save says which ("I" is 0).
        setItemText(id, QString::number(*sixteenths));
        // The exchange reads the control, so the box holds the number for a moment and then gets
        // the typed text back. For "1/8" the row receives 2, the box still shows "1/8" and the
        // note says 2/16 of an inch.
        DDX_FieldNumberText(&dx, id, *member, &s);
        setItemText(id, typed);
        NoteStoredAs(id, QStringLiteral("%1: \"%2\" is stored as %3 (%4).")
                             .arg(fieldCaption(id), typed, QString::number(*sixteenths),
                                  *sixteenths == 0 ? QStringLiteral("in gauge")
                                                   : QStringLiteral("%1 of an inch out of gauge")
                                                         .arg(FormatGaugeGrade(*sixteenths))));
    }
    for (const ComboField& f : kGradeCombos)
        DDX_FieldCBText(&dx, f.id, s.*f.member, &s);
}

// ---- the sheet ----------------------------------------------------------------------

CBitRecordSheet::CBitRecordSheet(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent)
    : CDBPropertySheet(QStringLiteral("Bit Records and Related Data"), parent), m_records(uwi, units, db),
      m_drill(m_records.m_pSet, units), m_pumps(m_records.m_pSet, units), m_grade(m_records.m_pSet, units) {
    // The other pages were built from m_records.m_pSet, so m_records must be declared before them
    // in the class. The sheet is given the addresses of its own members.
    addPage(&m_records);
    addPage(&m_drill);
    addPage(&m_pumps);
    addPage(&m_grade);
}
