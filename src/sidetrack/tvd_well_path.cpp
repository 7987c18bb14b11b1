/*
 * Computes a true vertical depth curve from the points of a directional survey and stores it in an
 * existing digital curve. The constructor takes database, well and KB elevation from the active
 * log document; the caller chooses survey and curve before Build. HasSeveralSurveys and
 * CheckSurveyPoints answer questions about the surveys beforehand and write nothing to the
 * database. Build collects all samples in memory first, so a refusal by the user leaves the stored
 * curve as it was.
 */
#include "sidetrack/tvd_well_path.h"

#include "app/kelvane_doc.h"
#include "common/dyna_database.h"
#include "common/well_read_door.h"
#include "common/xy_binary.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "schema/well_sets.h"

namespace {

const QString kEmptyTvdQuestion = QStringLiteral("At least one TVD data point is empty,\t\t\t\t\t\ncalculate TVD well path anyway?");

} // namespace

CTvdWellPathBuilder::CTvdWellPathBuilder() {
    // Without an active log document no database is taken over, and the methods below return early
    // when the pointer is null.
    if (CKelvaneDoc* doc = GetActiveLogDoc()) {
        m_pDoc = doc;
        m_pDatabase = doc->GetDatabase();
        m_strUwi = doc->GetPrimaryUwi();
        if (doc->m_pWellSet) {
            m_strKbElevation = doc->m_pWellSet->m_KB_ELEV.GetText();
            m_dKbElevation = doc->m_pWellSet->m_KB_ELEV.GetValue(0.0);
        }
    }
}

bool CTvdWellPathBuilder::Build(double startDepth) {
    if (!m_pDatabase)
        return false;
    CDynaDatabase& db = *m_pDatabase;
    try {
        const auto curve = db.selectTexts(QStringLiteral("SELECT NULL_VALUE FROM KV_DIGITAL_CURVE WHERE UWI = ? AND ID = ?"),
                                          {m_strUwi, m_strCurveId});
        const double nullValue = curve.empty() ? 0.0 : curve.front().value(0).toDouble();
        const auto points = kv::SelectWellTexts(
            &db, m_strUwi,
            QStringLiteral("SELECT MEASURED_DEPTH, TV_DEPTH, MISRUN FROM KV_DIRECTIONAL_SURVEY_POINT "
                           "WHERE UWI = ? AND DIR_SURVEY_ID = ? ORDER BY MEASURED_DEPTH ASC"),
            {m_strUwi, m_strSurveyId});
        CXYBinary samples;
        bool acceptEmpty = false;
        for (const QStringList& p : points) {
            const bool empty = p.value(1).isEmpty();
            const bool misrun = p.value(2).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            // The question comes up at most once: a yes covers the remaining empty points, and a
            // no ends the build. Points marked as misrun do not raise it.
            if (empty && !acceptEmpty && !misrun) {
                if (kv::ui().messageBox(kEmptyTvdQuestion, QString(), kv::mb::YesNo | kv::mb::IconError) != kv::IdYes)
                    return false;
                acceptEmpty = true;
            }
            double value = empty ? nullValue : p.value(1).toDouble();
            // With the KB at 850, a measured TVD of 1200 becomes -350: sub-sea values are
            // elevations, negative under sea level.
            if (m_bSubSea)
                value = m_dKbElevation - value;
            const double md = p.value(0).toDouble();
            if (md >= startDepth && !samples.Insert(md, value)) {
                kv::ui().messageBox(QStringLiteral("Failed to add/update digit."), QString(), kv::mb::Ok | kv::mb::IconError);
                return false;
            }
        }
        if (curve.empty())
            return true; // no curve row: nothing to write
        // An unset dialect counts as Jet.
        const QString dialect = db.m_dialect.isEmpty() ? QString::fromLatin1(kDialectJet) : db.m_dialect;
        if (dialect == QLatin1String(kDialectJet) || dialect == QLatin1String(kDialectOracle) ||
            dialect == QLatin1String(kDialectSybase)) {
            CDigitalCurveSet set(&db);
            set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi) + QStringLiteral(" AND ID = ") +
                           kv::sqlQuote(m_strCurveId);
            if (!set.StoreDigits(dialect, samples))
                return false;
        }
        return true;
    } catch (const kv::DbError& e) {
        // Checks for any transaction open on the database, whoever began it, and rolls it back
        // before the message box waits for the user. A failing rollback is ignored so that the
        // first error is the one shown.
        if (db.inTransaction()) {
            try {
                db.rollback();
            } catch (const kv::DbError&) {
            }
        }
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
}

bool CTvdWellPathBuilder::HasSeveralSurveys() {
    if (!m_pDatabase)
        return false;
    try {
        const auto rows = m_pDatabase->selectTexts(
            QStringLiteral("SELECT ID FROM KV_DIRECTIONAL_SURVEY WHERE UWI = ? ORDER BY SURVEY_DATE"), {m_strUwi});
        // Comparing neighbours is enough, although the rows are sorted by date and not by ID: if
        // no neighbours differ, all IDs are the same. Rows A, A, B give true at the third.
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].value(0) != rows[i - 1].value(0))
                return true;
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // Set only when the query worked and found no second ID. A false without this flag newly set
    // means there was no database or an error, so callers can tell the cases apart.
    m_bSingleSurvey = true;
    return false;
}

// Returns 0 when the chosen survey has points, 2 when it has none, and 1 when there is no database
// or the query failed; only the failed query shows a message.
int CTvdWellPathBuilder::CheckSurveyPoints() {
    if (!m_pDatabase)
        return 1;
    try {
        const auto rows = m_pDatabase->selectTexts(
            QStringLiteral("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? AND DIR_SURVEY_ID = ?"),
            {m_strUwi, m_strSurveyId});
        return !rows.empty() && rows.front().value(0).toLongLong() > 0 ? 0 : 2;
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        return 1;
    }
}
