/*
 * Lays out two record dialogs in code and runs them: one over the logging jobs of a well, one over
 * the trips of a single job. Each opens through StartRecords, which clears the set except for its
 * start value and then calls the filter and sort order defined here. From then on doDataExchange
 * carries values between the edits and the set, and onCommand handles the list buttons and the
 * depth edits before the base class gets the rest. OnTrips leads from the first dialog to the
 * second and hands over the UWI, JOB_ID, units and depth conversion, so a job must be stored
 * before its trips can be opened.
 */
#include "forms/wireline_dlgs.h"

#include "common/field_exchange.h"
#include "common/number_parse.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"

#include <cstdio>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

// Puts a 10 unit high label at y and the edit directly below it at y + 10. With y = 40 and the
// default height the edit covers 50 to 62, which leaves 4 units before the next row at 66. A label
// needs its own id only when its text is changed later, as with the density caption.
void AddField(std::vector<kv::ControlEntry>& c, int id, const char* label, int x, int y, int w, int labelId = -1,
              unsigned style = 0, int h = 12) {
    c.push_back({labelId, Ctl::Static, QString::fromUtf8(label), x, y, w, 10});
    c.push_back({id, Ctl::Edit, {}, x, y + 10, w, h, style});
}

kv::DialogTemplate jobTemplate() {
    using D = CWirelineLoggingDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdJobList, Ctl::PushButton, QStringLiteral("Job #..."), 4, 24, 50, 12});
    c.push_back({D::IdJob, Ctl::Edit, {}, 58, 24, 80, 12});
    c.push_back({D::IdTrips, Ctl::PushButton, QStringLiteral("Trips"), 250, 24, 50, 12});
    AddField(c, D::IdDate, "Logging Date:", 4, 40, 90);
    AddField(c, D::IdCompany, "Logging Company:", 100, 40, 100);
    AddField(c, D::IdEngineer, "Logging Engineer:", 204, 40, 100);
    AddField(c, D::IdWitness, "Witness:", 4, 66, 100);
    AddField(c, D::IdDistrict, "District:", 108, 66, 100);
    AddField(c, D::IdUnit, "Unit #:", 212, 66, 60);
    AddField(c, D::IdBitSize, "Bit Size:", 4, 92, 60);
    // Stands beside the edit, not above it: the edit ends at x = 4 + 60 = 64 and starts at y = 92
    // + 10 = 102, so the caption goes to 66, 104. The text here is replaced in onInitDialog
    // according to the units.
    c.push_back({D::IdBitCaption, Ctl::Static, QStringLiteral("mm"), 66, 104, 16, 10});
    AddField(c, D::IdCasingSize, "Casing Size:", 86, 92, 60);
    c.push_back({D::IdCasingCaption, Ctl::Static, QStringLiteral("mm"), 148, 104, 16, 10});
    AddField(c, D::IdLostTime, "Lost Time: (hrs)", 168, 92, 60);
    AddField(c, D::IdDownTime, "Logger Down Time: (hrs)", 4, 118, 80);
    AddField(c, D::IdJobTime, "Job Time: (hrs)", 90, 118, 60);
    AddField(c, D::IdDrillerTd, "Driller Total Depth:", 4, 144, 80);
    AddField(c, D::IdDrillerTdTvd, "TVD:", 90, 144, 60);
    AddField(c, D::IdDrillerCasing, "Driller Casing Depth:", 4, 170, 80);
    AddField(c, D::IdDrillerCasingTvd, "TVD:", 90, 170, 60);
    AddField(c, D::IdLoggerCasing, "Logger Casing Depth:", 4, 196, 80);
    AddField(c, D::IdLoggerCasingTvd, "TVD:", 90, 196, 60);
    AddField(c, D::IdStrap, "Strap Depth:", 160, 144, 60);
    AddField(c, D::IdDeviation, "Max. Deviation: (o)", 160, 170, 60);
    // Three states, because the column may hold N, Y or nothing; doDataExchange names a text for
    // each of them.
    c.push_back({D::IdMechAssist, Ctl::CheckBox, QStringLiteral("Mechanical Assistance"), 160, 200, 140, 10,
                 cs::TriState});
    c.push_back({D::IdPressureControl, Ctl::CheckBox, QStringLiteral("Pressure Control Equipment Used"), 160, 212,
                 140, 10, cs::TriState});
    AddField(c, D::IdRemark, "Remarks:", 4, 222, 300, -1, cs::Multiline, 30);
    return {D::IDD, QStringLiteral("Wireline Logging"), 308, 270, std::move(c)};
}

kv::DialogTemplate tripTemplate() {
    using D = CWirelineTripDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdRunList, Ctl::PushButton, QStringLiteral("Run #..."), 4, 24, 50, 12});
    c.push_back({D::IdRun, Ctl::Edit, {}, 58, 24, 50, 12});
    AddField(c, D::IdTripDate, "Trip Date:", 4, 40, 90);
    AddField(c, D::IdOnBottom, "On Bottom Date:", 100, 40, 90);
    AddField(c, D::IdFluid, "Drilling Fluid:", 196, 40, 100);
    // The caption has an id because onInitDialog renames it to "Weight:" for imperial units.
    AddField(c, D::IdDensity, "Density:", 4, 66, 60, D::IdDensityCaption);
    AddField(c, D::IdViscosity, "Viscosity:", 68, 66, 60);
    AddField(c, D::IdPh, "pH:", 132, 66, 60);
    AddField(c, D::IdFluidLoss, "Fluid Loss:", 196, 66, 60);
    AddField(c, D::IdRm, "Rm", 4, 92, 50);
    AddField(c, D::IdRmTemp, "@ Measured Temp.", 58, 92, 60);
    AddField(c, D::IdRmf, "RmF", 122, 92, 50);
    AddField(c, D::IdRmfTemp, "@ Measured Temp.", 176, 92, 60);
    AddField(c, D::IdRmc, "RmC", 4, 118, 50);
    AddField(c, D::IdRmcTemp, "@ Measured Temp.", 58, 118, 60);
    AddField(c, D::IdRmBh, "Rm", 122, 118, 50);
    AddField(c, D::IdRmBhTemp, "@ Bottom HoleTemp.", 176, 118, 60);
    AddField(c, D::IdRmfSource, "RmF Source:", 4, 144, 80);
    AddField(c, D::IdRmcSource, "RmC Source:", 88, 144, 80);
    AddField(c, D::IdMaxDepth, "Max. Depth:", 4, 170, 60);
    AddField(c, D::IdMaxTvd, "Max. TVD:", 68, 170, 60);
    AddField(c, D::IdMaxTemp, "Max. Temp.:", 132, 170, 60);
    AddField(c, D::IdTools, "Logging Tools: (Tool Type; Intervals; Remarks)", 4, 196, 300, -1, cs::Multiline, 30);
    AddField(c, D::IdHole, "Hole Conditions:", 4, 240, 300, -1, cs::Multiline, 24);
    AddField(c, D::IdRemark, "Remarks:", 4, 278, 300, -1, cs::Multiline, 24);
    return {D::IDD, QStringLiteral("Wireline Trip"), 308, 316, std::move(c)};
}

// The comparison is exact and case-sensitive: "m" or an empty text counts as imperial.
bool Metric(const QString& units) { return units == QLatin1String("M"); }

} // namespace

void FillTvdFromDepth(kv::Dialog& dlg, int depthId, int tvdId, const DepthConversion& mdToTvd, const QString& uwi) {
    double md = 0;
    // Without a conversion, or when the text does not start with a number, the TVD edit is left
    // alone. The scan stops at the first character that does not fit, so "1500 m" is read as 1500.
    if (!mdToTvd || std::sscanf(dlg.itemText(depthId).toLatin1().constData(), "%lf", &md) != 1)
        return;
    // A result of 0 or below means there is no usable TVD and must not overwrite the edit. A
    // result of 1480.257 is shown as "1480.26".
    const double tvd = mdToTvd(uwi, md);
    if (tvd > 0)
        dlg.setItemText(tvdId, QString::asprintf("%.2f", tvd));
}

// ---- jobs -----------------------------------------------------------------------

CWirelineLoggingDlg::CWirelineLoggingDlg(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent)
    : CParentRecordDialog(jobTemplate(), db, uwi, parent, {QStringLiteral("KV_WELL_LOG_TRIP")},
                          {QStringLiteral("UWI"), QStringLiteral("JOB_ID")}),
      m_strUnits(units) {
    // The base class was given the child key columns in the order UWI, JOB_ID; ChildKey returns
    // its values in the same order, so change both together.
    m_arrMandatoryIDs = {IdJob};
    // The runners are replaceable members, so the dialog's logic can be driven without opening a
    // modal window. By default they show the real lookup and the real trip dialog.
    m_runLookup = [this](CRecordComboBox& box, const QString& caption) { return RunLookupTable(box, this, caption); };
    m_runTrips = [](CWirelineTripDlg& dlg) { dlg.doModal(); };
}

void CWirelineLoggingDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    // The start value is a lower bound, not an exact match. Together with the sort by JOB_ID, a
    // start value of "J2" opens on J2 and goes on to J3, while J1 is left out. Without one, the
    // filter takes in all jobs of the well.
    if (!m_pSet->m_JOB_ID.isEmpty())
        f.Start(QStringLiteral(" AND JOB_ID >= "), m_pSet->m_JOB_ID);
    ApplyFilter(f);
}

void CWirelineLoggingDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("JOB_ID"); }

bool CWirelineLoggingDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    // The null mark is cleared explicitly so that the UWI counts as a value of the new row. The
    // job number is left to the user, and the mandatory check covers it.
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    return true;
}

void CWirelineLoggingDlg::doDataExchange(kv::DataExchange& dx) {
    CWirelineLoggingSet& s = *m_pSet;
    DDX_FieldTextField(&dx, IdJob, s.m_JOB_ID, &s);
    // Comes after the transfer because it checks the member that the transfer fills. In query mode
    // the job number may stay blank, since the edits then hold search values and not a row to be
    // stored.
    DDV_MandatoryField(&dx, s.m_JOB_ID, &s, !m_bQueryMode);
    DDX_FieldDateTime(&dx, IdDate, s.m_LOGGING_DATE, &s);
    DDX_FieldTextField(&dx, IdCompany, s.m_LOGGING_COMPANY, &s);
    DDX_FieldTextField(&dx, IdEngineer, s.m_LOGGING_ENGINEER, &s);
    DDX_FieldTextField(&dx, IdWitness, s.m_WITNESS, &s);
    DDX_FieldTextField(&dx, IdDistrict, s.m_DISTRICT, &s);
    DDX_FieldTextField(&dx, IdUnit, s.m_UNIT_NO, &s);
    // Pairs each edit with its column so that one loop transfers them all. A new number column
    // needs an entry here as well as a control in jobTemplate.
    const std::pair<int, CNumberText CWirelineLoggingSet::*> numbers[] = {
        {IdBitSize, &CWirelineLoggingSet::m_BIT_SIZE},
        {IdCasingSize, &CWirelineLoggingSet::m_DRILLER_CASING_SIZE},
        {IdLostTime, &CWirelineLoggingSet::m_LOST_TIME},
        {IdDownTime, &CWirelineLoggingSet::m_LOGGER_DOWN_TIME},
        {IdJobTime, &CWirelineLoggingSet::m_JOB_TIME},
        {IdDrillerTd, &CWirelineLoggingSet::m_DRILLER_TOTAL_DEPTH},
        {IdDrillerTdTvd, &CWirelineLoggingSet::m_DRILLER_TOTAL_TVD},
        {IdDrillerCasing, &CWirelineLoggingSet::m_DRILLER_CASING_DEPTH},
        {IdDrillerCasingTvd, &CWirelineLoggingSet::m_DRILLER_CASING_TVD},
        {IdLoggerCasing, &CWirelineLoggingSet::m_LOGGER_CASING_DEPTH},
        {IdLoggerCasingTvd, &CWirelineLoggingSet::m_LOGGER_CASING_TVD},
        {IdStrap, &CWirelineLoggingSet::m_STEEL_LINE_DEPTH},
        {IdDeviation, &CWirelineLoggingSet::m_MAX_DEVIATION},
    };
    for (const auto& [id, member] : numbers)
        DDX_FieldNumberText(&dx, id, s.*member, &s);
    // The texts N, Y and empty belong to the states of the box, so an unanswered question stays
    // distinct from a "no".
    DDX_FieldCheckText(&dx, IdMechAssist, s.m_MECH_ASSIST_IND, &s, QStringLiteral("N"), QStringLiteral("Y"), QString());
    DDX_FieldCheckText(&dx, IdPressureControl, s.m_PRES_CTL_EQUIP_USED_IND, &s, QStringLiteral("N"),
                       QStringLiteral("Y"), QString());
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
}

bool CWirelineLoggingDlg::onInitDialog() {
    // Must come first: it sets the connection, the filter and the sort order and runs the base
    // class start, on which the steps below build.
    StartRecords(&CWirelineLoggingSet::m_JOB_ID);
    limitText(IdJob, 20);
    for (int id : {IdCompany, IdEngineer, IdWitness, IdDistrict})
        limitText(id, 30);
    limitText(IdUnit, 10);
    const QString size = Metric(m_strUnits) ? QStringLiteral("mm") : QStringLiteral("in");
    setItemText(IdBitCaption, size);
    setItemText(IdCasingCaption, size);
    // Shows the current row in the edits once limits and captions are in place.
    updateData(false);
    return true;
}

bool CWirelineLoggingDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::EditChange) {
        // Each depth edit has its own TVD edit. No TVD id appears as a depth id, so filling a TVD
        // cannot start another conversion through this table.
        const std::pair<int, int> pairs[] = {
            {IdDrillerTd, IdDrillerTdTvd}, {IdDrillerCasing, IdDrillerCasingTvd}, {IdLoggerCasing, IdLoggerCasingTvd}};
        for (const auto& [depth, tvd] : pairs)
            if (id == depth) {
                FillTvdFromDepth(*this, depth, tvd, m_mdToTvd, m_strUwi);
                return true;
            }
    }
    if (code == kv::Notify::Clicked && id == IdJobList) {
        OnJobList();
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdTrips) {
        OnTrips();
        return true;
    }
    return CParentRecordDialog::onCommand(id, code);
}

void CWirelineLoggingDlg::OnJobList() {
    // In query mode the edits hold search values, so the list stays shut and leaves them as they
    // are.
    if (m_bQueryMode)
        return;
    CRecWirelineLogBox box;
    // The lookup works on the dialog's own connection and is restricted to the same well, so it
    // offers jobs that this dialog can show.
    box.m_set.setConnection(m_pSet->GetDatabase());
    box.m_strUWI = m_strUwi;
    if (m_runLookup(box, QStringLiteral("Wireline Log List")) != kv::IdOk)
        return;
    // The picked number goes in under the id of the job edit, whose column is also the start value
    // that BuildFilter reads.
    QueryPickedRow(*this, {{IdJob, box.m_set.m_JOB_ID}});
}

void CWirelineLoggingDlg::OnTrips() {
    if (m_bQueryMode)
        return;
    // Trips carry the JOB_ID of their job, so a job still being added is saved first. The state is
    // tested again after the save: if the dialog or the set is still adding, there is no stored
    // job to hang trips on and the dialog does not open.
    if (m_nEditState == StateAdding || m_pSet->IsAdding()) {
        if (!SaveRecord() || m_nEditState == StateAdding || m_pSet->IsAdding())
            return;
    }
    // Without a current row there is no JOB_ID to pass on.
    if (m_pSet->IsBOF() || m_pSet->IsEOF())
        return;
    CWirelineTripDlg trips(m_pSet->GetDatabase(), m_pSet->m_UWI, m_pSet->m_JOB_ID, m_strUnits, this);
    // The constructor does not take the conversion, so it has to be set before the dialog runs;
    // without it the trip's Max. TVD would not be filled from Max. Depth.
    trips.m_mdToTvd = m_mdToTvd;
    m_runTrips(trips);
}

// ---- trips ----------------------------------------------------------------------

CWirelineTripDlg::CWirelineTripDlg(CDynaDatabase* db, const QString& uwi, const QString& jobId, const QString& units,
                                   QWidget* parent)
    : CWellRecordDialog(tripTemplate(), db, uwi, parent), m_strJobId(jobId), m_strUnits(units) {
    m_arrMandatoryIDs = {IdRun};
    m_runLookup = [this](CRecordComboBox& box, const QString& caption) { return RunLookupTable(box, this, caption); };
}

void CWirelineTripDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    f.Text(QStringLiteral(" AND JOB_ID = "), m_strJobId);
    // Unlike the job dialog, a start value here selects exactly that run. A null run number adds
    // no condition and gives all trips of the job, while one that cannot be put into the filter
    // goes to RefuseQuery.
    if (!m_pSet->m_RUN_NO.IsNull() && !f.Number(QStringLiteral(" AND RUN_NO = "), m_pSet->m_RUN_NO, QStringLiteral("Run #")))
        RefuseQuery();
    ApplyFilter(f);
}

void CWirelineTripDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("RUN_NO"); }

// Sets both parent keys, where the base version sets only the UWI. Without the JOB_ID the new trip
// would not match this dialog's own filter.
bool CWirelineTripDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_JOB_ID = m_strJobId;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    m_pSet->SetFieldNull(&m_pSet->m_JOB_ID, false);
    return true;
}

void CWirelineTripDlg::doDataExchange(kv::DataExchange& dx) {
    CWirelineTripSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdRun, s.m_RUN_NO, &s);
    // Checks the text of the number, as the job dialog does for its text key, and is likewise off
    // in query mode.
    DDV_MandatoryField(&dx, s.m_RUN_NO.m_strText, &s, !m_bQueryMode);
    DDX_FieldDateTime(&dx, IdTripDate, s.m_TRIP_DATE, &s);
    DDX_FieldDateTime(&dx, IdOnBottom, s.m_ON_BOTTOM_DATE, &s);
    DDX_FieldTextField(&dx, IdFluid, s.m_DRILLING_FLUID, &s);
    // Two edits are labelled "Rm": IdRm goes with the measured temperature, IdRmBh with the bottom
    // hole temperature. The members share one type, so a mixed-up pair compiles and stores values
    // in the wrong column.
    const std::pair<int, CNumberText CWirelineTripSet::*> numbers[] = {
        {IdDensity, &CWirelineTripSet::m_DENSITY},     {IdViscosity, &CWirelineTripSet::m_VISCOSITY},
        {IdPh, &CWirelineTripSet::m_PH},               {IdFluidLoss, &CWirelineTripSet::m_FLUID_LOSS},
        {IdRm, &CWirelineTripSet::m_RM},               {IdRmTemp, &CWirelineTripSet::m_RM_MEASURED_TEMP},
        {IdRmf, &CWirelineTripSet::m_RMF},             {IdRmfTemp, &CWirelineTripSet::m_RMF_MEASURED_TEMP},
        {IdRmc, &CWirelineTripSet::m_RMC},             {IdRmcTemp, &CWirelineTripSet::m_RMC_MEASURED_TEMP},
        {IdRmBh, &CWirelineTripSet::m_RM_BH},          {IdRmBhTemp, &CWirelineTripSet::m_RM_BH_TEMP},
        {IdMaxDepth, &CWirelineTripSet::m_MAX_DEPTH},  {IdMaxTvd, &CWirelineTripSet::m_MAX_TVD},
        {IdMaxTemp, &CWirelineTripSet::m_MAX_TEMP},
    };
    for (const auto& [id, member] : numbers)
        DDX_FieldNumberText(&dx, id, s.*member, &s);
    DDX_FieldTextField(&dx, IdRmfSource, s.m_RMF_SOURCE, &s);
    DDX_FieldTextField(&dx, IdRmcSource, s.m_RMC_SOURCE, &s);
    DDX_FieldTextField(&dx, IdTools, s.m_LOGGING_TOOLS, &s);
    DDX_FieldTextField(&dx, IdHole, s.m_HOLE_CONDITION_REMARK, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
}

bool CWirelineTripDlg::onInitDialog() {
    StartRecords(&CWirelineTripSet::m_RUN_NO);
    // Names the parent job, which has no edit of its own in this dialog: job "J2" gives "Wireline
    // Trips [Job #J2]".
    setWindowTitle(QStringLiteral("Wireline Trips [Job #") + m_strJobId + u']');
    limitText(IdFluid, 30);
    limitText(IdRmfSource, 20);
    limitText(IdRmcSource, 20);
    setItemText(IdDensityCaption, Metric(m_strUnits) ? QStringLiteral("Density:") : QStringLiteral("Weight:"));
    updateData(false);
    return true;
}

bool CWirelineTripDlg::onCommand(int id, kv::Notify code) {
    // Max. Depth is the one depth of a trip with a TVD beside it, so no table of pairs is needed.
    if (code == kv::Notify::EditChange && id == IdMaxDepth) {
        FillTvdFromDepth(*this, IdMaxDepth, IdMaxTvd, m_mdToTvd, m_strUwi);
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdRunList) {
        OnRunList();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

void CWirelineTripDlg::OnRunList() {
    if (m_bQueryMode)
        return;
    CRecWirelineLogTripBox box;
    box.m_set.setConnection(m_pSet->GetDatabase());
    box.m_strUWI = m_strUwi;
    // Narrows the list to this job, since run numbers may repeat from one job to another.
    box.m_strJobID = m_strJobId;
    if (m_runLookup(box, QStringLiteral("Wireline Log Trip List")) != kv::IdOk)
        return;
    // The run number is passed as text because it is meant for an edit.
    QueryPickedRow(*this, {{IdRun, box.m_set.m_RUN_NO.GetText()}});
}
