/*
 * Binds a curve layer to its data and maps samples to points of the track. RefreshLayer reads the
 * curve record, takes the curve and scale buffers from the well cache, then loads cored intervals,
 * labels and display settings. Drawing afterwards rests on m_nScaleRow, which FindRowAtDepth moves
 * and the value mappings read, while the cursor read-out looks up its own row. MakeWalk packs
 * samples, scale rows, axis and depth callbacks into a CurveWalk. The buffers belong to the cache,
 * so this class only drops its pointers to them.
 */
#include "layers/curves/curve_view.h"
#include "data/display_buffers.h"

#include "layers/curves/curve_text.h"

#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "common/well_read_door.h"
#include "common/xy_binary.h"
#include "data/curve_buffers.h"
#include "data/welldata_buffers.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::curves;
using namespace kv::logview;

namespace {
const QString kGeneral = QStringLiteral("General");
} // namespace

// ---- construction and binding ---------------------------------------------------

CCurveView::CCurveView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CLayerView(pane, doc, layerRow) {
    // Set before RefreshLayer because ReadDisplaySettings replaces it only when the layer has a
    // display row; without one this default stays.
    m_bScaleTextVertical = !IsVertical();
    m_bDoubleHeadingLine = true; // name, then line and scale values
    // Inside a constructor this runs CCurveView's own version, even when the object being built is
    // a derived layer.
    RefreshLayer();
}

CCurveView::~CCurveView() {
    ReleaseCurve();
}

void CCurveView::ReleaseCurve() {
    m_pCurveBuffer = nullptr;
    m_pScaleBuffer = nullptr;
    m_arrTrackFillColors.fill(0);
}

QString CCurveView::CurveName() const {
    const int t = ObjectType();
    if (t == 77 || t == 78 || t == 79)
        return m_pLayer->m_ID;
    return m_pLayer->m_KV_DIGITAL_CURVE_ID.isEmpty() ? m_pLayer->m_ID : m_pLayer->m_KV_DIGITAL_CURVE_ID;
}

QString CCurveView::CurveWell() const {
    return m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
}

bool CCurveView::IsTemplateLog() const {
    return IsTemplateLogId(docx::ProjectId(m_pDoc));
}

// The column name is spliced into the statement, since a placeholder can stand only for a value;
// pass a fixed column name. False means there was no open database. A database error is rolled
// back and then thrown on, so callers have to be ready for DbError.
bool CCurveView::UpdateLayerValue(const QString& column, const QVariant& value) {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    const QString sql = QStringLiteral("UPDATE KV_LOG_LAYER SET %1 = ? WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? "
                                       "AND TRACK_ID = ? AND ID = ?")
                            .arg(column);
    try {
        db->beginTransaction();
        db->execute(sql, {value, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID,
                          m_pLayer->m_ID});
        db->commit();
        return true;
    } catch (const DbError&) {
        // Starting the transaction can itself throw, so there may be nothing to roll back.
        if (db->inTransaction())
            db->rollback();
        throw;
    }
}

// The order matters: old pointers are dropped first, the well cache is fetched before the buffers
// are asked for, and the layer's curve ID is filled in before CheckWellPathCurve compares it.
void CCurveView::RefreshLayer() {
    CLayerView::RefreshLayer();
    ReleaseCurve();
    const int type = ObjectType();
    // These types stop with the pointers released; the members set further down keep the values
    // they had.
    if (type == 28 || type == 77 || type == 78 || type == 79)
        return;
    m_bDataAvailable = true;
    m_heldScale.reset();
    m_cores.clear();
    const QString uwi = CurveWell();
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(uwi) : nullptr;
    m_dNullValue = -999.25;
    CDynaDatabase* db = Database();

    // A layer without a curve shows the curve of its own name: read so, not
    // written into the team's layout by an opening.
    if (m_pLayer->m_KV_DIGITAL_CURVE_ID.isEmpty())
        m_pLayer->m_KV_DIGITAL_CURVE_ID = m_pLayer->m_ID;
    const QString name = m_pLayer->m_KV_DIGITAL_CURVE_ID.isEmpty() ? m_pLayer->m_ID
                                                                    : m_pLayer->m_KV_DIGITAL_CURVE_ID;
    // The curve record (names compare without regard to case on both engines).
    // The core plug layer has none: its record is its scale, in the units the
    // layer names.
    const bool scaleOnly = type == 60;
    std::vector<QStringList> rows;
    // Fills rows as ID, units and null value, whichever table is read. It uses db unchecked, so it
    // may be called only after the test for an open database. It runs a second time when
    // CreateCurveRecord has added the record.
    auto readRecord = [&]() {
        if (scaleOnly) {
            rows = db->selectTexts(QStringLiteral("SELECT CURVE_ID FROM KV_DIGITAL_CURVE_SCALE "
                                                  "WHERE UWI = ? AND CURVE_ID = ?"),
                                   {uwi, name});
            // The scale table supplies no units or null value here: units come from the layer, and
            // the empty third text makes NumberOr fall back to -999.25 below.
            for (QStringList& r : rows)
                r = QStringList{r.value(0), m_pLayer->m_X_GRID_SCALE_UNITS, QString()};
            return;
        }
        rows = db->selectTexts(QStringLiteral("SELECT ID, UNITS, NULL_VALUE FROM KV_DIGITAL_CURVE "
                                              "WHERE UWI = ? AND ID = ?"),
                               {uwi, name});
    };
    m_bCurveMissing = false;
    try {
        if (!db || !db->isOpen() || uwi.isEmpty()) {
            m_bDataAvailable = false;
        } else {
            readRecord();
            if (rows.empty()) {
                if (CreateCurveRecord())
                    readRecord();
                else if (scaleOnly && m_heldScale)
                    rows = {QStringList{name, m_pLayer->m_X_GRID_SCALE_UNITS, QString()}};
                if (rows.empty()) {
                    m_bDataAvailable = false;
                    m_bCurveMissing = !IsTemplateLog();
                }
            }
            m_strDbms = db->dbmsName().toUpper();
        }
    } catch (const DbError&) {
        // A database error makes the data unavailable but leaves m_bCurveMissing false: the curve
        // was not shown to be absent.
        m_bDataAvailable = false;
    }
    if (!rows.empty()) {
        const QStringList& r = rows.front();
        m_strCurveUnits = r.value(1);
        m_dNullValue = NumberOr(r.value(2), -999.25);
        if (m_pWellCache) {
            m_pCurveBuffer = m_pWellCache->GetKVCurveBuffer(name);
            // A record alone is not enough: the layer counts as having data only when the cache
            // also delivers a curve buffer. The scale buffer is requested only after that.
            m_bDataAvailable = m_pCurveBuffer != nullptr;
            if (m_pCurveBuffer)
                m_pScaleBuffer = m_pWellCache->GetCurveScaleBuffer(name);
        } else {
            m_bDataAvailable = false;
        }
    }
    CheckWellPathCurve();
    try {
        if (db && db->isOpen() && !uwi.isEmpty())
            for (const QStringList& r : SelectWellTexts(
                     db, uwi,
                     QStringLiteral(
                         "SELECT TOP_DEPTH, BASE_DEPTH FROM KV_WELL_CORE WHERE UWI = ? AND "
                         "TOP_DEPTH IS NOT NULL AND BASE_DEPTH IS NOT NULL"),
                     {uwi}))
                m_cores.emplace_back(r.value(0).toDouble(), r.value(1).toDouble());
    } catch (const DbError&) {
        // Without cores CoreData returns false, so after a failed query the line gets no breaks
        // between cores.
        m_cores.clear();
    }
    // The labels start with the topmost row's ends, or with the held scale. With neither, the
    // earlier label values remain.
    if (m_pScaleBuffer && m_pScaleBuffer->GetCount() > 0) {
        m_dLabelLeft = m_pScaleBuffer->RowAt(0)->m_dLeftScale;
        m_dLabelRight = m_pScaleBuffer->RowAt(0)->m_dRightScale;
    } else if (m_heldScale) {
        m_dLabelLeft = m_heldScale->left;
        m_dLabelRight = m_heldScale->right;
    }
    m_strDepthUnitLabel = QLatin1Char('(') + GetDepthUnitText() + QLatin1Char(')');
    m_strCurveUnitLabel = QLatin1Char('(') + m_strCurveUnits + QLatin1Char(')');
    ParsePointIndicator();
    ReadTrackFillColors();
    m_bOffscaleNumeric = GetProfileString(kGeneral, QStringLiteral("Offscale Numeric"), QStringLiteral("y")) ==
                         QLatin1String("y");
    // The key joins the log's primary well and the layer ID, so the digits setting is remembered
    // per well and layer, and is off until set.
    m_bShowDigits = GetProfileString(kGeneral, QStringLiteral("Display Digits ") + docx::PrimaryUwi(m_pDoc) +
                                                   m_pLayer->m_ID,
                                     QStringLiteral("n")) == QLatin1String("y");
    ReadDisplaySettings();
}

// Can be called again without a full refresh, as it reloads the display row itself. Without a
// display row the scale line is shown at width 3, in black in colour mode 2 and otherwise in the
// layer's line colour; the text orientation is left alone.
void CCurveView::ReadDisplaySettings() {
    ReloadLayerBuffer(m_pWellCache);
    const bool haveDisplay = m_pDisplayRow != nullptr;
    if (haveDisplay) {
        m_bScaleTextVertical =
            m_pDisplayRow->m_strTxt1.compare(QLatin1String("v"), Qt::CaseInsensitive) == 0;
        m_crScaleLine = ColorRef(std::uint32_t(m_pDisplayRow->m_strNum1.GetValue(0.0)));
        // A null width means 3; it is tested before the value is read.
        m_nScaleLineWidth =
            int(m_pDisplayRow->m_strNum2.IsNull() ? 3.0 : m_pDisplayRow->m_strNum2.GetValue(3.0));
        m_bShowScaleLine = IsYesText(m_pLayer->m_DISPLAY_SCALE_LINE);
    }
    if (!haveDisplay) {
        m_crScaleLine = docx::ColorMode(m_pDoc) == 2 ? kBlack : docx::ColorOf(int(m_pLayer->m_LINE_COLOR.GetValue(0)));
        m_nScaleLineWidth = 3;
        m_bShowScaleLine = true;
    }
}

void CCurveView::CheckWellPathCurve() {
    // Noted before any early return, so a test that ends without a match still counts as having
    // answered the document's request.
    if (m_pDoc)
        m_nWellPathTestSeen = m_pDoc->m_wellPathTestRequest;
    m_bWellPathCurve = false;
    m_pSurveyBuffer = nullptr;
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen() || !m_pWellCache)
        return;
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT WELL_PATH_CURVE_ID FROM KV_MASTER_DIR_SURVEY_GROUP WHERE UWI = ?"),
            {docx::PrimaryUwi(m_pDoc)});
        // The comparison respects case, and the survey group is looked up for the log's primary
        // well, not for the layer's own well.
        if (rows.empty() || rows.front().value(0).isEmpty() || rows.front().value(0) != m_pLayer->m_KV_DIGITAL_CURVE_ID)
            return;
    } catch (const DbError&) {
        return;
    }
    m_bWellPathCurve = true;
    QString group = QStringLiteral("SYSTEM");
    m_pSurveyBuffer = m_pWellCache->GetSurveyPointBuffer(group);
    // Survey points are taken from group "SYSTEM" first; when that has none, group "1" is tried,
    // and its buffer may be null or empty as well.
    if (!m_pSurveyBuffer || m_pSurveyBuffer->GetCount() <= 0) {
        group = QStringLiteral("1");
        m_pSurveyBuffer = m_pWellCache->GetSurveyPointBuffer(group);
    }
}

// Works only for a layer that names its own well, and not for one whose well contains "SYSTEM". An
// existing but empty scale buffer opens the scale editor; a null buffer does not.
void CCurveView::BindCurve() {
    if (m_pLayer->m_UWI.isEmpty() || m_pLayer->m_UWI.contains(QLatin1String("SYSTEM")) || !m_pWellCache)
        return;
    m_pScaleBuffer = m_pWellCache->GetCurveScaleBuffer(CurveName());
    if (m_pScaleBuffer && m_pScaleBuffer->GetCount() <= 0)
        EditCurveScales();
}

void CCurveView::SetHeadingIndex(int* counter) {
    m_nHeadingIndex = *counter;
    ++*counter;
}

void CCurveView::SetTextOrientation() {
    CLayerView::SetTextOrientation();
    m_nTextEscapement = m_nTextOrientation = IsVertical() ? 0 : 2700;
}

bool CCurveView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Ten - Curves.htm"));
}

// ---- scales and mapping -----------------------------------------------------------

std::vector<CurveScaleRow> CCurveView::ScaleRows() const {
    // Builds a new copy at each call, so a loop over samples should fetch the rows once. The held
    // scale is used only while the buffer has no rows. m_nScaleRow indexes this list, so every
    // user checks it against the current size, because the buffer may have changed since it was
    // set.
    std::vector<CurveScaleRow> rows;
    if (!m_pScaleBuffer || m_pScaleBuffer->GetCount() <= 0) {
        if (m_heldScale) {
            rows.push_back(*m_heldScale);
            PrepareScaleRows(rows);
        }
        return rows;
    }
    const int n = m_pScaleBuffer->GetCount();
    rows.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const CDigitalCurveScaleData* r = m_pScaleBuffer->RowAt(i);
        // Brace initialisation goes by position: top, bottom, backup, left, right. Reordering the
        // fields of CurveScaleRow would silently swap values here.
        rows.push_back({r->m_dTopDepth, r->m_dBottomDepth, r->m_strBackupScaleType, r->m_dLeftScale,
                        r->m_dRightScale});
    }
    PrepareScaleRows(rows);
    return rows;
}

// Built anew each time, because the grid settings, the orientation and the layer's size can change
// between calls. An empty grid type is linear but has zonesActive off; only the exact text
// "Linear" sets both.
ValueAxis CCurveView::ValueAxisNow() const {
    ValueAxis a;
    const QString& t = m_pLayer->m_X_GRID_TYPE;
    a.linear = t.isEmpty() || t == QLatin1String("Linear");
    a.zonesActive = t == QLatin1String("Linear");
    a.hasCycles = !m_pLayer->m_X_GRID_CYCLE.IsNull();
    a.cycles = m_pLayer->m_X_GRID_CYCLE.GetValue(0);
    a.vertical = IsVertical();
    a.width = LayerSize();
    return a;
}

// Maps on the row last chosen by FindRowAtDepth, not on one looked up for the value, and gives 0
// while no valid row is set. m_bDrawingBackup forces the wrapped scale even for a value inside the
// range.
int CCurveView::ValueToX(double value, bool clamp) {
    const auto rows = ScaleRows();
    if (m_nScaleRow < 0 || m_nScaleRow >= int(rows.size()))
        return 0;
    return curves::ValueToX(ValueAxisNow(), rows[size_t(m_nScaleRow)], value, clamp, m_dNullValue,
                            m_bDrawingBackup);
}

// Uses the row at the cursor's depth and leaves m_nScaleRow alone, so moving the mouse does not
// disturb a drawing. m_ntReadout changes only on success; after false it still holds the previous
// value.
bool CCurveView::PixelToValue(int offset) {
    const auto rows = ScaleRows();
    double cursor = docx::CursorDepth(m_pDoc);
    cursor = ConvertDepth(cursor, 0);
    const int r = FindScaleRow(rows, cursor);
    if (r < 0)
        return false;
    double v = 0;
    if (!curves::PixelToValue(ValueAxisNow(), rows[size_t(r)], offset, &v))
        return false;
    m_ntReadout.SetValue(v);
    return true;
}

QString CCurveView::GetValueText(int pos) {
    if (docx::CursorDepthText(m_pDoc).isEmpty() || !PixelToValue(pos))
        return {};
    return m_ntReadout.GetText();
}

void CCurveView::ShowValueInStatusBar(int pos) {
    const QString t = GetValueText(pos);
    docx::SetStatusText2(m_pDoc, t);
}

// False has two meanings, no row at this depth or the same row as before; in both cases
// m_nScaleRow keeps its value.
bool CCurveView::FindRowAtDepth(double depth) {
    if (!m_pScaleBuffer)
        return false;
    const int r = FindScaleRow(ScaleRows(), depth);
    if (r < 0 || r == m_nScaleRow)
        return false;
    m_nScaleRow = r;
    return true;
}

int CCurveView::GetBackupZone(double value) const {
    const auto rows = ScaleRows();
    if (m_nScaleRow < 0 || m_nScaleRow >= int(rows.size()))
        return 0;
    return BackupZone(rows[size_t(m_nScaleRow)], value);
}

WrappedScale CCurveView::GetWrappedScale(double value) const {
    const auto rows = ScaleRows();
    if (m_nScaleRow < 0 || m_nScaleRow >= int(rows.size()))
        return {};
    return curves::GetWrappedScale(rows[size_t(m_nScaleRow)], value, m_dNullValue);
}

// Without a valid row there is no cutoff to apply, so the value passes.
bool CCurveView::IsInsideCutoff(double value) const {
    const auto rows = ScaleRows();
    if (m_nScaleRow < 0 || m_nScaleRow >= int(rows.size()))
        return true;
    return curves::IsInsideCutoff(rows[size_t(m_nScaleRow)], value);
}

// Judged by the row at the top of the window, with a negative top raised to 0. No row counts as
// ascending; equal ends do not.
bool CCurveView::IsScaleAscending() const {
    const auto rows = ScaleRows();
    const int r = FindScaleRow(rows, std::max(0.0, m_dMdTop));
    if (r < 0)
        return true;
    return rows[size_t(r)].right > rows[size_t(r)].left;
}

void CCurveView::RecomputeScaleChanges() {
    m_bScaleChanges = false;
    if (!m_pScaleBuffer)
        return;
    // The buffer may still be that of another curve; its rows would say nothing about this layer.
    if (m_pScaleBuffer->m_strCurveId.compare(m_pLayer->m_KV_DIGITAL_CURVE_ID, Qt::CaseInsensitive) != 0)
        return;
    // One row starting at 0 covers the whole well, so only a row that starts deeper marks a
    // change: tops 0 and 1000 set the flag, a single top 0 does not.
    for (const CurveScaleRow& r : ScaleRows())
        if (r.top > 0) {
            m_bScaleChanges = true;
            return;
        }
}

void CCurveView::UpdateScaleState() {
    // Cleared first, so every early return below leaves the grid without a shift.
    m_nLogGridShift = 0;
    const auto rows = ScaleRows();
    if (rows.empty() || m_pLayer->m_X_GRID_CYCLE.IsNull() || m_pLayer->m_X_GRID_CYCLE.GetValue(0) < 1)
        return;
    if (m_pLayer->m_X_GRID_TYPE.compare(QLatin1String("Logarithmic"), Qt::CaseInsensitive) > 0)
        return;
    const int r = FindScaleRow(rows, ConvertDepth(docx::CursorDepth(m_pDoc), 0));
    if (r < 0)
        return;
    m_nLogGridShift = LogGridOffset(rows[size_t(r)].left, rows[size_t(r)].right,
                                    m_pLayer->m_X_GRID_CYCLE.GetValue(0), LayerSize());
}

bool CCurveView::CheckGridCycle() {
    if (m_pLayer->m_X_GRID_CYCLE.IsNull() || m_pLayer->m_X_GRID_CYCLE.GetValue(0) < 1) {
        ui().messageBox(QStringLiteral("Grind Cycle Empty or Too Small - ") + m_pLayer->m_X_GRID_CYCLE.GetText(),
                        QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    const auto rows = ScaleRows();
    if (m_nScaleRow < 0 || m_nScaleRow >= int(rows.size())) {
        ui().messageBox(QStringLiteral("Scale missing"), QStringLiteral("System Message"),
                        mb::Ok | mb::IconInformation);
        return false;
    }
    return true;
}

int CCurveView::SamplePixel(double md) {
    QString tooFar;
    // Called for every sample walked: measured depths need no conversion.
    const int mode = docx::DepthMode(m_pDoc);
    const double view = mode == DepthMode::kMd ? md : ToDisplayDepth(md, m_pDoc && m_pDoc->m_tvdCutOff ? 1 : 0);
    const int p = DepthToPixel(view, &tooFar);
    // Only the first overflow text is kept, so a long run of samples does not replace it.
    if (!tooFar.isEmpty() && m_strOverflowText.isEmpty())
        m_strOverflowText = tooFar;
    return p;
}

// True when every sample with a value lies in some cored interval and there is at least one such
// sample. With cores 1000 to 1010 and 1050 to 1060, a value at 1030 makes it false, while a null
// value there is skipped. The 1e-6 margin keeps samples on a core's edge inside despite rounding.
bool CCurveView::CoreData(const CXYBinary& xy) const {
    if (m_cores.empty())
        return false;
    int inside = 0;
    for (int i = 0; i < xy.GetCount(); ++i) {
        if (xy.GetY(i) == m_dNullValue)
            continue;
        const double md = xy.GetX(i);
        if (std::none_of(m_cores.begin(), m_cores.end(), [md](const auto& c) {
                return c.first - 1e-6 <= md && md <= c.second + 1e-6;
            }))
            return false;
        ++inside;
    }
    return inside > 0;
}

// Both samples have to lie in the same core to be joined: with those cores 1005 and 1006 stay
// connected, while 1009 and 1051 break, though each is cored. Taking the smaller and larger depth
// makes the order of the samples irrelevant.
bool CCurveView::BreaksBetweenCores(const CXYBinary& xy, int i, bool coreData) const {
    if (!coreData || i < 1 || i >= xy.GetCount())
        return false;
    const double a = xy.GetX(i - 1), b = xy.GetX(i);
    return std::none_of(m_cores.begin(), m_cores.end(), [a, b](const auto& c) {
        return c.first - 1e-6 <= std::min(a, b) && std::max(a, b) <= c.second + 1e-6;
    });
}

CurveWalk CCurveView::MakeWalk(const std::vector<CurveScaleRow>& rows) {
    CurveWalk w;
    w.samples = (m_pCurveBuffer && m_pCurveBuffer->GetCount() > 0) ? &m_pCurveBuffer->RowAt(0)->m_Samples : nullptr;
    w.first = m_nFirstSample;
    w.last = m_nLastSample;
    w.nullValue = m_dNullValue;
    // Only the address is stored, so the caller's rows must outlive the walk. The callbacks below
    // likewise hold this view and the samples by pointer.
    w.rows = &rows;
    w.axis = ValueAxisNow();
    w.tintEnabled = GetProfileString(kGeneral, QStringLiteral("DISABLE FILL"), QStringLiteral("n")) != QLatin1String("y");
    w.backupLabels = IsSetText(m_pLayer->m_BACKUP_SCALE);
    w.depthPixel = [this](double md) { return SamplePixel(md); };
    // CoreData passes over all samples, so it is asked once here and its answer is handed on as
    // true. For other curves breakBefore stays unset.
    if (w.samples && CoreData(*w.samples)) {
        const CXYBinary* xy = w.samples;
        w.breakBefore = [this, xy](int i) { return BreaksBetweenCores(*xy, i, true); };
    }
    const int mode = docx::DepthMode(m_pDoc);
    // Only a vertical log shown in something other than measured depth gets this check, which lets
    // the walk ask whether a depth can be converted at all. The well ID is captured by value
    // because the local is gone when the walk runs.
    if (IsVertical() && mode != DepthMode::kMd && m_pDoc) {
        const QString uwi = GetLayerWellId();
        w.displayable = [this, uwi](double md) { return m_pDoc->IsDepthConvertible(uwi, md); };
    }
    return w;
}

// Walk points hold the offset across the track in x and the depth pixel in y. With the layer's
// edge at 100, (30, 500) becomes (130, 500) in a vertical log and (500, 130) in a horizontal one.
QPoint CCurveView::ToLayer(QPoint p) const {
    return IsVertical() ? QPoint(m_rcLayer.left + p.x(), p.y()) : QPoint(p.y(), m_rcLayer.top + p.x());
}
