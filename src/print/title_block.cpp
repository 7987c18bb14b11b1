#include "print/title_block.h"

#include "common/dyna_recordset.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/core_image_sets.h"
#include "schema/well_sets.h"

namespace {
QString dateLong(const kv::DbTimestamp& ts) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (ts.isNull() || ts.month < 1 || ts.month > 12)
        return {};
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(months[ts.month - 1]))
        .arg(ts.day, 2, 10, QLatin1Char('0'))
        .arg(ts.year, 4, 10, QLatin1Char('0'));
}
} // namespace

void PrepareTitleTexts(CDynaDatabase* db, const QString& uwi, const QString& units, bool boreHole,
                       CLogPrintOptions& o) {
    o.m_strCoreTitleBlock.clear();
    if (!db)
        return;
    const QString unit = units.isEmpty() ? QStringLiteral("m") : units.toLower();
    const QString u = QStringLiteral(" (") + unit + u')';
    const QString filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
    CCoreHeaderSet core(db);
    CWellSet well(db);
    core.setConnection(db);
    well.setConnection(db);
    core.m_filter = filter;
    well.m_filter = filter;
    try {
        core.Open(CDynaRecordset::snapshot);
        well.Open(CDynaRecordset::snapshot);
        if (well.IsOpen() && !well.IsEOF()) {
            o.m_strTitleWellName = QStringLiteral("Well Name: ") + well.m_WELL_NAME;
            o.m_strTitleLocation = QStringLiteral("Location: ") + well.m_SHORT_NAME;
            o.m_strCoreTitleBlock = QStringLiteral("UWI: ") + well.m_UWI;
            o.m_strTitleKb = QStringLiteral("KB: ") + well.m_KB_ELEV.m_strText + u;
            o.m_strTitleGround = QStringLiteral("Ground / Collar: ") + well.m_GROUND_ELEV.m_strText + u;
            o.m_strTitleRig = QStringLiteral("Rig#: ") + well.m_AGENT + u' ' + well.m_RIG_NO.m_strText;
            o.m_strTitleLicence = QStringLiteral("Lic.#: ") + well.m_WELL_NO;
            o.m_strTitleCasing = QStringLiteral("Casing: ") + well.m_CASING_FLANGE_ELEV.m_strText + u;
            o.m_strTitleHoleId = QStringLiteral("Hole ID: ") + well.m_HOLE_ID;
            o.m_strTitleUtmEast = QStringLiteral("UTM East: ") + well.m_UTM_EAST.m_strText;
            o.m_strTitleUtmNorth = QStringLiteral("UTM North: ") + well.m_UTM_NORTH.m_strText;
        }
        if (well.IsOpen())
            well.Close();
        if (core.IsOpen() && !core.IsEOF()) {
            const QString slabbed = core.m_SLABBED.toUpper().isEmpty() ? QStringLiteral("N") : core.m_SLABBED.toUpper();
            o.m_strTitleInterval = (boreHole ? QStringLiteral("Logged Interval: ") : QStringLiteral("Cored Interval: ")) +
                                   core.m_TOP_DEPTH.m_strText + u + QStringLiteral(" to ") +
                                   core.m_BASE_DEPTH.m_strText + u;
            o.m_strTitleSlabbed = boreHole ? QString()
                                           : QStringLiteral("Slabbed: ") +
                                                 (slabbed == u"Y" ? QStringLiteral("Yes") : QStringLiteral("No"));
            o.m_strTitleQuality = (boreHole ? QStringLiteral("Sample Quality: ") : QStringLiteral("Core Quality: ")) +
                                  core.m_QA;
            o.m_strTitleLoggedBy = QStringLiteral("Logged by: ") + core.m_LOGGED_BY;
            o.m_strTitleDate = QStringLiteral("Date: ") + dateLong(core.m_CORE_DATE);
            o.m_strTitleDepthCorrection = QStringLiteral("Depth Correction: ") + core.m_ON_DEPTH_REMARK;
            o.m_strCoreTitleRemark = QStringLiteral("Remark:  \r\n") + core.m_REMARKS;
            o.m_strTitleTotalRecovery = QStringLiteral("% Total Recovery: ") + core.m_TOTAL_CORE_RECOV.m_strText;
            o.m_strTitleCalcRecovery = QStringLiteral("% Calc. Recovery: ") + core.m_CALC_CORE_RECOV.m_strText;
            o.m_strTitleCasingDepth = QStringLiteral("Csg Depth (MD): ") + core.m_CASING_DEPTH.m_strText + u;
            o.m_strTitleLease = QStringLiteral("Lease#: ") + core.m_WELL_LEASE;
            o.m_strTitleLab = QStringLiteral("Lab.: ") + core.m_LABORATORY;
            o.m_strTitleTotalDepth = QStringLiteral("Total Depth (MD): ") + core.m_BASE_DEPTH.m_strText + u;
            o.m_strTitleCorePoint = QStringLiteral("Core Point (MD): ") + core.m_TOP_DEPTH.m_strText + u;
        }
        if (core.IsOpen())
            core.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok);
    }
}
