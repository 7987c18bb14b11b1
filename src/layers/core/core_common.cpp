#include "layers/core/core_common.h"

#include "app/kelvane_doc.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_group_dlg.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/core_image_sets.h"
#include "schema/log_sets.h"

#include <QTimer>

#include <cmath>

namespace kv::core {

namespace {
const QString kGeneral = QStringLiteral("General");

void ShowDbError(const kv::DbError& e) {
    kv::ui().messageBox(e.text(), QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
}
} // namespace

QString LayerWellUwi(const CLogLayerSet& layer, const CKelvaneDoc* doc) {
    if (!layer.m_UWI.isEmpty())
        return layer.m_UWI;
    return doc ? logview::docx::PrimaryUwi(doc) : QString();
}

bool IsSystemLog(const CKelvaneDoc* doc) {
    return doc &&
           logview::docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}

bool IsSpacerSection(const CoreAnalysisSection* s) {
    return CCoreAnalysisData::IsExcludedSection(s);
}

int DeviceQ(const DC& dc) {
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
}

ColorRef StoredColor(const CNumberText& value, ColorRef fallback) {
    if (value.IsNull())
        return fallback;
    return ColorRef(std::llround(value.GetValue(0.0)) & 0xFFFFFF);
}

double RecoveredLength(const CCoreAnalysisData& core) {
    double sum = 0.0;
    for (const CoreAnalysisSection* s : core.m_sections)
        if (s && !IsSpacerSection(s))
            sum += s->m_strBaseDepth.GetValue(0.0) - s->m_strTopDepth.GetValue(0.0);
    return sum;
}

double MissingCoreLength(const CCoreAnalysisData& core) {
    const double length = core.m_strBaseDepth.GetValue(0.0) - core.m_strTopDepth.GetValue(0.0);
    const double missing = length - RecoveredLength(core);
    return std::fabs(missing) < 1e-9 ? 0.0 : missing;
}

int Orientation(const CoreAnalysisSection& s) {
    return int(std::trunc(s.m_strOrient.GetValue(0.0)));
}

int SourceWidth(const CoreAnalysisSection& s) {
    return int(std::trunc(s.m_strPicRight.GetValue(0.0))) - int(std::trunc(s.m_strPicLeft.GetValue(0.0)));
}

int SourceHeight(const CoreAnalysisSection& s) {
    return int(std::trunc(s.m_strPicBottom.GetValue(0.0))) - int(std::trunc(s.m_strPicTop.GetValue(0.0)));
}

int SectionPictureLength(const CoreAnalysisSection& s) {
    const int o = Orientation(s);
    return (o == 90 || o == 270) ? SourceWidth(s) : SourceHeight(s);
}

bool ScaledCore() {
    return profile().readInt(kGeneral, QStringLiteral("Scaled Core"), 1) != 0;
}
bool RemoveLostCore() {
    return profile().readInt(kGeneral, QStringLiteral("Remove Lost Core"), 0) != 0;
}
bool WorkingTops() {
    return profile().readInt(kGeneral, QStringLiteral("Working Tops of Core"), 1) != 0;
}

bool RecordLayerGroup(CDynaDatabase* db, CLogLayerSet& layer, const QString& uwi, const QString& group) {
    if (!db)
        return false;
    try {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET CORE_ANALYSIS_GROUP_ID = ? WHERE PRJ_ID = ? AND "
                                   "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                    {group, layer.m_PRJ_ID, layer.m_LOG_CONFIG_ID, layer.m_TRACK_ID, layer.m_ID});
        CCoreAnalysisGroupSet groups(db);
        groups.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND ID = ") + sqlQuote(group);
        groups.Open(CDynaRecordset::dynaset);
        if (groups.IsEOF()) {
            groups.AddNew();
            groups.m_UWI = uwi;
            groups.m_ID = group;
            groups.Update();
        }
        groups.Close();
    } catch (const kv::DbError& e) {
        ShowDbError(e);
        return false;
    }
    layer.m_CORE_ANALYSIS_GROUP_ID = group;
    return true;
}

bool ChooseLayerGroup(CDynaDatabase* db, CLogLayerSet& layer, const QString& uwi, const QString& current) {
    CCoreAnalysisLayerIDDlg dlg;
    dlg.m_strGroupId = current;
    if (db) {
        try {
            CCoreAnalysisGroupSet groups(db);
            groups.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi);
            groups.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
            for (; !groups.IsEOF(); groups.MoveNext())
                dlg.m_groups << groups.m_ID;
            groups.Close();
        } catch (const kv::DbError&) {
            // The list stays partial; a typed ID is still accepted.
        }
    }
    if (dlg.doModal() != kv::IdOk || dlg.m_strGroupId.trimmed().isEmpty())
        return false;
    return RecordLayerGroup(db, layer, uwi, dlg.m_strGroupId.trimmed());
}

QString FaciesLayerId(CDynaDatabase* db, const QString& logId) {
    if (!db)
        return {};
    try {
        CLogLayerSet layers(db);
        layers.m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(logId) + QStringLiteral(" AND OBJ_TYPE = 73");
        layers.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        const QString id = layers.IsEOF() ? QString() : layers.m_LITHO_FACIES_ID;
        layers.Close();
        return id;
    } catch (const kv::DbError&) {
        return {};
    }
}

bool IsMagnifyTrackShown(CDynaDatabase* db, const QString& logId, const QString& groupId) {
    if (!db)
        return false;
    try {
        CLogLayerSet layers(db);
        layers.m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(logId) +
                          QStringLiteral(" AND OBJ_TYPE = 80 AND CORE_ANALYSIS_GROUP_ID = ") + sqlQuote(groupId);
        layers.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        if (layers.IsEOF())
            return false;
        CLogTrackSet tracks(db);
        tracks.m_filter =
            QStringLiteral("PRJ_ID = ") + sqlQuote(logId) + QStringLiteral(" AND ID = ") + sqlQuote(layers.m_TRACK_ID);
        tracks.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        return !tracks.IsEOF() && tracks.m_DISPLAY.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
    } catch (const kv::DbError&) {
        return false;
    }
}

bool StoreTrackWidth(CDynaDatabase* db, const CLogLayerSet& layer, double inches, QString* error) {
    if (!db)
        return false;
    try {
        db->execute(QStringLiteral("UPDATE KV_LOG_TRACK SET WIDTH = ") + sqlFixed(inches, 2) +
                    QStringLiteral(" WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND ID = ?"),
                    {layer.m_PRJ_ID, layer.m_LOG_CONFIG_ID, layer.m_TRACK_ID});
        return true;
    } catch (const kv::DbError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

void RelayoutLater(CKelvaneDoc* doc, QObject* context) {
    if (!doc || !context)
        return;
    // The pane that asked lives no longer than its document.
    QTimer::singleShot(0, context, [doc] { doc->RecalcLogLayout(); });
}

} // namespace kv::core
