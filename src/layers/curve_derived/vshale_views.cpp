/*
 * Runs three log layers that compute a shale-volume curve, store it in the database and draw it as
 * an ordinary curve. Settings live in columns of the layer row, whose grid-scale columns hold the
 * two end values and, for the gamma-ray layer, the method name. An edit goes to the database
 * first, then to the row in memory, then through a compute method into StoreOutputCurve, which
 * writes the curve, reloads the well cache and binds the new buffers. The shared base does the
 * storing and binding. Refreshing binds an output curve that already exists instead of computing
 * it again.
 */
#include "layers/curve_derived/vshale_views.h"

#include "layers/curve_derived/vshale_dialogs.h"
#include "layers/curve_derived/vshale_math.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/xy_binary.h"
#include "data/curve_buffers.h"
#include "layers/curves/curve_scale.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {

const QString kSystemInformation = QStringLiteral("System Information");
// The methods occupy kFirstMethod to kFirstMethod + 4, that is 412 to 416, so a new command must
// stay out of that range.
constexpr int kEndMenu = 201, kSelectSource = 410, kGammaOptions = 411, kFirstMethod = 412,
              kOptions = 611;
// Each name serves as menu text, as the value stored in X_GRID_SCALE_UNITS and, in lower case, as
// the key GammaVShale compares with. A name changed only here would make GammaVShale return the
// gamma ray unconverted. The order fixes the command IDs, "Steiber" being 415, and the menu loop
// and the range test in OnCommand count on five entries.
const char* const kMethods[] = {"Index", "Tertiary", "Older", "Steiber", "Clavier"};

// Settings are kept to two decimals: 75.126 becomes 7512.6, rounds to 7513 and is stored as 75.13.
double Round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

void ShowDbError(const DbError& e) {
    ui().messageBox(e.text(), kSystemInformation, mb::Ok | mb::IconError);
}

} // namespace

// ---- shared ----------------------------------------------------------------------------

bool CVShaleLayerBase::UpdateLayerColumns(const QStringList& columns, const QVariantList& values) {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    QStringList sets;
    // Column names become part of the statement, while values are bound. Two columns give
    // "X_GRID_LEFT_SCALE = ?, X_GRID_RIGHT_SCALE = ?".
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    QVariantList params = values;
    // The four key values go in last because their placeholders stand in the WHERE clause, after
    // those of the SET list.
    params << m_pLayer->m_PRJ_ID << m_pLayer->m_LOG_CONFIG_ID << m_pLayer->m_TRACK_ID
           << m_pLayer->m_ID;
    const QString sql =
        QStringLiteral("UPDATE KV_LOG_LAYER SET %1 WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND "
                       "TRACK_ID = ? AND ID = ?")
            .arg(sets.join(QStringLiteral(", ")));
    const auto error = RunInTransaction(*db, [&] { db->execute(sql, params); });
    if (error) {
        ShowDbError(*error);
        return false;
    }
    return true;
}

// False means not found, but also no open database, an empty ID or a failed query; only the failed
// query shows a message.
bool CVShaleLayerBase::CurveExists(const QString& id) {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen() || id.isEmpty())
        return false;
    try {
        return !db->selectTexts(
                      QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = ? AND ID = ?"),
                      {CurveWell(), id})
                    .empty();
    } catch (const DbError& e) {
        ShowDbError(e);
        return false;
    }
}

// Fetches a curve through the well cache, after checking that the database still has it. Callers
// must go by the result: for a curve without samples both outputs have been assigned although the
// method returns false.
bool CVShaleLayerBase::ReadCurve(const QString& id, CXYBinary* samples, double* nullValue) {
    if (id.isEmpty() || !m_pWellCache || !CurveExists(id))
        return false;
    CKVCurveBuffer* buffer = m_pWellCache->GetKVCurveBuffer(id);
    if (!buffer || buffer->GetCount() <= 0)
        return false;
    const CDigitalCurveDataData* row = buffer->RowAt(0);
    *samples = row->m_Samples;
    *nullValue = row->m_dNullValue;
    return samples->GetCount() > 0;
}

// Compares the output name with both input columns, so it also serves the gamma-ray layer, which
// works from the first column alone. An output "VSH" matches an input "vsh", and an input not
// chosen yet never matches. With tell set the user learns why nothing was computed.
bool CVShaleLayerBase::OutputIsAnInput(bool tell) const {
    const QString out = OutputId();
    for (const QString* in : {&m_pLayer->m_KV_DIGITAL_CURVE_ID, &m_pLayer->m_PPDM_DIGITAL_CURVE_ID}) {
        // Curve IDs compare without regard to case, as the database does.
        if (in->isEmpty() || in->compare(out, Qt::CaseInsensitive) != 0)
            continue;
        if (tell)
            ui().messageBox(QStringLiteral("The V-shale curve %1 would be written over its own input curve %2: "
                                           "nothing was computed. Choose another source curve, or give the "
                                           "layer another name.")
                                .arg(out, *in),
                            kSystemInformation, mb::Ok | mb::IconError);
        return true;
    }
    return false;
}

// Creates or overwrites the layer's output curve and leaves the view bound to it. The compute
// methods come here with their results and RefreshOutput with an empty curve. After a failure the
// binding is left as it was.
bool CVShaleLayerBase::StoreOutputCurve(const CXYBinary& samples, double nullValue,
                                        const QString& depthUnits) {
    // Never over a curve the layer reads.
    if (OutputIsAnInput(true))
        return false;
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    const QString uwi = CurveWell(), id = OutputId();
    // A curve without samples is stored with a null DIGITS, not with an empty block of bytes.
    const QVariant digits = samples.GetCount() > 0 ? QVariant(samples.GetBytes()) : QVariant();
    const auto error = RunInTransaction(*db, [&] {
        // The existence test runs inside the transaction, together with the insert or update that
        // depends on it. CurveExists is not used here because it shows its own message and turns
        // an error into false, which would then lead to an insert.
        const bool exists =
            !db->selectTexts(
                   QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = ? AND ID = ?"),
                   {uwi, id})
                 .empty();
        if (exists)
            db->execute(
                QStringLiteral(
                    "UPDATE KV_DIGITAL_CURVE SET UNITS = '%', DEPTH_UNITS = ?, REMARK = 'N/A', "
                    "NULL_VALUE = ?, DIGITS = ? WHERE UWI = ? AND ID = ?"),
                {depthUnits, nullValue, digits, uwi, id});
        else
            db->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, "
                                       "REMARK, NULL_VALUE, "
                                       "DIGITS) VALUES (?, ?, '%', ?, 'N/A', ?, ?)"),
                        {uwi, id, depthUnits, nullValue, digits});
        // The scale row is only added when there is none, so a scale that was changed later
        // survives each new computation. A new curve starts with 0 on the left and 100 on the
        // right.
        if (db->selectTexts(
                  QStringLiteral(
                      "SELECT CURVE_ID FROM KV_DIGITAL_CURVE_SCALE WHERE UWI = ? AND CURVE_ID = ?"),
                  {uwi, id})
                .empty())
            db->execute(
                QStringLiteral(
                    "INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, "
                    "BACKUP_SCALE_TYPE, LEFT_SCALE, RIGHT_SCALE) VALUES (?, ?, 0, 0, ?, 0, 100)"),
                {uwi, id, QString::fromLatin1(kv::curves::kStraightShift)});
    });
    if (error) {
        ShowDbError(*error);
        return false;
    }
    // The reload must come before BindOutput, which takes its buffers from the cache and would
    // otherwise pick up the state from before the write.
    if (m_pWellCache)
        m_pWellCache->ReloadCurve(uwi, id, false);
    BindOutput();
    return true;
}

// Points the view at the cached buffers of the output curve and its scale. Without a cache both
// pointers become null and the layer counts as having no data. The null value and the scale labels
// change only when a row is there to supply them.
void CVShaleLayerBase::BindOutput() {
    m_pCurveBuffer = m_pWellCache ? m_pWellCache->GetKVCurveBuffer(OutputId()) : nullptr;
    m_pScaleBuffer = m_pWellCache ? m_pWellCache->GetCurveScaleBuffer(OutputId()) : nullptr;
    m_bDataAvailable = m_pCurveBuffer && m_pCurveBuffer->GetCount() > 0;
    if (m_bDataAvailable)
        m_dNullValue = m_pCurveBuffer->RowAt(0)->m_dNullValue;
    if (m_pScaleBuffer && m_pScaleBuffer->GetCount() > 0) {
        m_dLabelLeft = m_pScaleBuffer->RowAt(0)->m_dLeftScale;
        m_dLabelRight = m_pScaleBuffer->RowAt(0)->m_dRightScale;
    }
}

// Last step of a refresh, after the output is bound. The units are set first because the label is
// built from them, giving "(%)".
void CVShaleLayerBase::FinishRefresh() {
    m_strCurveUnits = QStringLiteral("%");
    m_strDepthUnitLabel = QLatin1Char('(') + GetDepthUnitText() + QLatin1Char(')');
    m_strCurveUnitLabel = QLatin1Char('(') + m_strCurveUnits + QLatin1Char(')');
    ParsePointIndicator();
    ReadTrackFillColors();
    ReadDisplaySettings();
}

void CVShaleLayerBase::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({});
    menu.push_back({kOptions, QStringLiteral("Vshale Options")});
    menu.push_back({});
    CCurveView::AddContextMenuItems(menu);
}

// The end-menu command is answered here and goes no further. CVShaleView has its own handler,
// which passes unknown commands straight to CCurveView and not through this one.
bool CVShaleLayerBase::OnCommand(int id, long long extra) {
    if (id == kEndMenu)
        return true;
    if (id == kOptions) {
        EditOptions();
        return true;
    }
    return CCurveView::OnCommand(id, extra);
}

// ---- gamma ray ------------------------------------------------------------------------

CVShaleView::CVShaleView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CVShaleLayerBase(pane, doc, layerRow) {
    m_bMenuEnabled = true;
    // Inside a constructor the call reaches this class's own RefreshLayer, even if a derived class
    // overrides it.
    RefreshLayer();
}

bool CVShaleView::ShowLayerHelp() {
    return m_pPane &&
           m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ak"));
}

// Copies the row's settings into the members that ComputeVShaleCurve works from, so it must run
// again after each change to the row. Two null end columns give 0 and 0, a range without width,
// for which GammaVShale uses index 0.
void CVShaleView::ReadSettings() {
    m_strMethod = m_pLayer->m_X_GRID_SCALE_UNITS;
    m_dGrClean =
        m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() ? 0.0 : m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    m_dGrShale =
        m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull() ? 0.0 : m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
}

void CVShaleView::RefreshLayer() {
    CCurveView::RefreshLayer(); // the base refresh only, for this type
    // These members are reset before the first early return, so a layer that stops there shows no
    // data and does not keep what an earlier refresh had bound.
    m_bDataAvailable = false;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(CurveWell()) : nullptr;
    m_dNullValue = -999.25;
    if (!Database() || !m_pWellCache)
        return;
    // A layer without its gamma-ray curve draws nothing until the user
    // chooses one ("Select Gamma Ray Source"): a refresh opens no window.
    if (m_pLayer->m_KV_DIGITAL_CURVE_ID.isEmpty())
        return;
    ReadSettings();
    // An output curve already in the database is bound as it is. The computation runs only when
    // the output is absent and the gamma-ray curve can be found, and it binds its result through
    // StoreOutputCurve. With neither curve the layer still gets its labels and display settings.
    if (CurveExists(OutputId())) {
        BindOutput();
    } else if (CurveExists(m_pLayer->m_KV_DIGITAL_CURVE_ID)) {
        if (!ComputeVShaleCurve())
            return;
    }
    FinishRefresh();
}

// The end values come from the layer row at each call, but the method comes from m_strMethod. A
// change of method therefore has to reach the member too, as SetMethod and ReadSettings see to.
double CVShaleView::TransformValue(double value) const {
    const double clean =
        m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() ? 0.0 : m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    const double shale =
        m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull() ? 0.0 : m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    return vshale::GammaVShale(value, clean, shale, m_strMethod, m_dNullValue);
}

// Reads the gamma-ray curve, converts it and stores the result under the output name. The output
// keeps the source's null value, since GammaVShaleCurve passes null samples through unchanged.
bool CVShaleView::ComputeVShaleCurve() {
    // StoreOutputCurve makes the same test, but making it here saves reading and converting a
    // curve that could not be stored.
    if (OutputIsAnInput(true))
        return false;
    CXYBinary gr;
    double null = -999.25;
    if (!ReadCurve(m_pLayer->m_KV_DIGITAL_CURVE_ID, &gr, &null))
        return false;
    m_dNullValue = null;
    ReadSettings();
    const CXYBinary out =
        vshale::GammaVShaleCurve(gr, m_dGrClean, m_dGrShale, m_strMethod, null, m_bOutputPercent);
    const QString units = m_pDoc ? m_pDoc->m_units : QString();
    // "Metric" and "m" in any case count as metric; other texts, and a view without a document,
    // give feet.
    const bool metric = units.compare(QLatin1String("Metric"), Qt::CaseInsensitive) == 0 ||
                        units.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0;
    return StoreOutputCurve(out, null, metric ? QStringLiteral("m") : QStringLiteral("ft"));
}

// Changes only the row in memory. The caller still has to write the column, through
// SetUpGammaRaySource for a first source or ApplyGammaRaySource for a later one.
bool CVShaleView::SelectGammaRaySource() {
    const QString c =
        vshale::PickCurve(nullptr, Database(), CurveWell(),
                          QStringLiteral("Curve List selection for V Shale calculations"), OutputId());
    if (c.isEmpty())
        return false;
    m_pLayer->m_KV_DIGITAL_CURVE_ID = c;
    return true;
}

// Completes the first choice of a source: writes the curve with the starting settings 0, 150 and
// "Index", then offers the options. It expects SelectGammaRaySource to have put the new curve into
// the row.
bool CVShaleView::SetUpGammaRaySource() {
    if (!UpdateLayerColumns(
            {QStringLiteral("KV_DIGITAL_CURVE_ID"), QStringLiteral("X_GRID_LEFT_SCALE"),
             QStringLiteral("X_GRID_RIGHT_SCALE"), QStringLiteral("X_GRID_SCALE_UNITS")},
            {m_pLayer->m_KV_DIGITAL_CURVE_ID, 0.0, 150.0, QStringLiteral("Index")})) {
        // Clearing the name puts the layer back to having no source, so the next choice counts as
        // the first again and comes through here.
        m_pLayer->m_KV_DIGITAL_CURVE_ID.clear();
        return false;
    }
    m_pLayer->m_X_GRID_LEFT_SCALE.SetValue(0);
    m_pLayer->m_X_GRID_RIGHT_SCALE.SetValue(150);
    m_pLayer->m_X_GRID_SCALE_UNITS = QStringLiteral("Index");
    ReadSettings();
    // Accepted options are computed inside EditOptions. When it returns false, as after Cancel,
    // the curve is computed from the settings the row holds by then, so cancelling still leaves a
    // curve drawn with 0, 150 and "Index".
    if (!EditOptions())
        ComputeVShaleCurve();
    FinishRefresh();
    return true;
}

// For a later change of source: end values and method stay as they are, and no dialog opens.
bool CVShaleView::ApplyGammaRaySource() {
    if (!UpdateLayerColumns({QStringLiteral("KV_DIGITAL_CURVE_ID")},
                            {m_pLayer->m_KV_DIGITAL_CURVE_ID}))
        return false;
    return ComputeVShaleCurve();
}

// Stores the method without computing. The caller runs ComputeVShaleCurve after a true result.
bool CVShaleView::SetMethod(const QString& method) {
    if (!UpdateLayerColumns({QStringLiteral("X_GRID_SCALE_UNITS")}, {method}))
        return false;
    m_pLayer->m_X_GRID_SCALE_UNITS = method;
    m_strMethod = method;
    return true;
}

// Opens the options with the row's values, then stores, applies and computes. The result is true
// only when the new curve was stored; Cancel and a failed step both give false.
bool CVShaleView::EditOptions() {
    CVShaleOptionsDlg dlg;
    dlg.m_dGrClean =
        m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() ? 0.0 : m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    // A null shale end opens as 150, the same value SetUpGammaRaySource starts with, so the dialog
    // does not begin with two equal ends that its OK would reject.
    dlg.m_dGrShale = m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull()
                         ? 150.0
                         : m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    dlg.m_bOutputPercent = m_bOutputPercent ? 1 : 0;
    if (dlg.doModal() != IdOk)
        return false;
    // The switch is held in the view; the column update below does not carry it.
    m_bOutputPercent = dlg.m_bOutputPercent != 0;
    const double clean = Round2(dlg.m_dGrClean), shale = Round2(dlg.m_dGrShale);
    if (!UpdateLayerColumns(
            {QStringLiteral("X_GRID_LEFT_SCALE"), QStringLiteral("X_GRID_RIGHT_SCALE")},
            {clean, shale}))
        return false;
    m_pLayer->m_X_GRID_LEFT_SCALE.SetValue(clean);
    m_pLayer->m_X_GRID_RIGHT_SCALE.SetValue(shale);
    ReadSettings();
    const bool ok = ComputeVShaleCurve();
    docx::RedrawAllViews(m_pDoc);
    return ok;
}

void CVShaleView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({});
    menu.push_back({kSelectSource, QStringLiteral("Select Gamma Ray Source")});
    menu.push_back({kGammaOptions, QStringLiteral("Vshale Options")});
    LayerMenuItem methods{0, QStringLiteral("Calculation Method")};
    // An empty method is ticked as "Index", in line with GammaVShale, which computes it that way.
    const QString current = m_strMethod.isEmpty() ? QStringLiteral("Index") : m_strMethod;
    for (int i = 0; i < 5; ++i)
        methods.children.push_back(
            {kFirstMethod + i, QString::fromLatin1(kMethods[i]),
             current.compare(QLatin1String(kMethods[i]), Qt::CaseInsensitive) == 0});
    menu.push_back(methods);
    menu.push_back({});
    CCurveView::AddContextMenuItems(menu);
}

bool CVShaleView::OnCommand(int id, long long extra) {
    if (id == kEndMenu)
        return true;
    if (id == kSelectSource) {
        // The first source sets the layer up with its options.
        const bool first = m_pLayer->m_KV_DIGITAL_CURVE_ID.isEmpty();
        if (SelectGammaRaySource())
            first ? SetUpGammaRaySource() : ApplyGammaRaySource();
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    if (id == kGammaOptions) {
        EditOptions();
        return true;
    }
    // The distance from kFirstMethod is the index into kMethods: 414 gives 2, "Older".
    if (id >= kFirstMethod && id < kFirstMethod + 5) {
        if (SetMethod(QString::fromLatin1(kMethods[id - kFirstMethod])))
            ComputeVShaleCurve();
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    return CCurveView::OnCommand(id, extra);
}

// ---- density and neutron porosity -----------------------------------------------------

CVShalePorosityView::CVShalePorosityView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CVShaleLayerBase(pane, doc, layerRow) {
    m_bMenuEnabled = true;
    RefreshLayer();
}

bool CVShalePorosityView::ShowLayerHelp() {
    return m_pPane &&
           m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#al"));
}

namespace {
// The refresh the porosity and minimum layers share: the output curve bound
// (created empty with its scale row when missing); false when the refresh ends.
bool RefreshOutput(CVShaleLayerBase& v) {
    v.m_bDataAvailable = false;
    v.m_pWellCache = v.m_pDoc ? v.m_pDoc->GetWellCache(v.CurveWell()) : nullptr;
    v.m_dNullValue = -999.25;
    if (!v.m_pWellCache)
        return false;
    // The output is missing, so an empty curve is stored under its name. StoreOutputCurve also
    // binds it, which is why BindOutput is called only in the other branch. Nothing is computed on
    // either path.
    if (!v.CurveExists(v.OutputId())) {
        if (!v.StoreOutputCurve(CXYBinary(), -999.25,
                                docx::IsMetric(v.m_pDoc) ? QStringLiteral("m")
                                                         : QStringLiteral("ft")))
            return false;
        // A new layer without its first input stops here, without asking.
        if (!v.CurveExists(v.m_pLayer->m_KV_DIGITAL_CURVE_ID)) {
            v.FinishRefresh();
            return false;
        }
    } else {
        v.BindOutput();
    }
    v.FinishRefresh();
    return true;
}
} // namespace

// The base refresh runs first; RefreshOutput then replaces its data state with that of the output
// curve. The result of RefreshOutput is not needed, as nothing follows it.
void CVShalePorosityView::RefreshLayer() {
    CCurveView::RefreshLayer();
    // Inputs not chosen yet are chosen through "Vshale Options": a refresh
    // opens no window.
    if (Database())
        RefreshOutput(*this);
}

// The first curve column holds the density curve and the second the neutron curve, the order in
// which EditOptions stores them. Unchosen inputs end the method silently, while an output that is
// also an input is reported.
bool CVShalePorosityView::ComputeVShalePorosity() {
    const QString density = m_pLayer->m_KV_DIGITAL_CURVE_ID,
                  neutron = m_pLayer->m_PPDM_DIGITAL_CURVE_ID;
    if (density.isEmpty() || neutron.isEmpty() || OutputIsAnInput(true))
        return false;
    CXYBinary d, n;
    vshale::PorosityInputs in;
    // Each curve brings its own null value, which replaces the kNull default in the inputs and may
    // differ between the two.
    if (!ReadCurve(density, &d, &in.densityNull) || !ReadCurve(neutron, &n, &in.neutronNull)) {
        ui().messageBox(QStringLiteral("Error accessing curve data"), kSystemInformation,
                        mb::Ok | mb::IconError);
        return false;
    }
    // The left column carries the density shale value and the right one the neutron shale value,
    // both as fractions.
    in.densityShale = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    in.neutronShale = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    in.densityFractional = m_bDensityFractional;
    in.neutronFractional = m_bNeutronFractional;
    in.percent = m_bOutputPercent;
    const CXYBinary out = vshale::PorosityVShaleCurve(d, n, in);
    // The result is stored with kNull, the gap mark PorosityVShaleCurve writes, and not with the
    // null value of either source.
    return StoreOutputCurve(out, vshale::kNull,
                            docx::IsMetric(m_pDoc) ? QStringLiteral("m") : QStringLiteral("ft"));
}

bool CVShalePorosityView::EditOptions() {
    CVshalePorosityDlg dlg;
    // Database, well and output name are needed by the pick buttons; the output name keeps the
    // layer's own curve from being offered as a source.
    dlg.m_pDatabase = Database();
    dlg.m_strUWI = CurveWell();
    dlg.m_strOutputCurve = OutputId();
    dlg.m_bOutputPercent = m_bOutputPercent;
    dlg.m_bNeutronFractional = m_bNeutronFractional;
    dlg.m_bDensityFractional = m_bDensityFractional;
    // A null column leaves the dialog's own starting value, 0.0 for density or 0.3 for neutron.
    if (!m_pLayer->m_X_GRID_LEFT_SCALE.IsNull())
        dlg.m_dDensityPorShale = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    if (!m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull())
        dlg.m_dNeutronShale = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    dlg.m_strDensityCurve = m_pLayer->m_KV_DIGITAL_CURVE_ID;
    dlg.m_strNeutronCurve = m_pLayer->m_PPDM_DIGITAL_CURVE_ID;
    if (dlg.doModal() != IdOk)
        return false;
    m_bOutputPercent = dlg.m_bOutputPercent != 0;
    m_bNeutronFractional = dlg.m_bNeutronFractional != 0;
    m_bDensityFractional = dlg.m_bDensityFractional != 0;
    const double phiD = Round2(dlg.m_dDensityPorShale), phiN = Round2(dlg.m_dNeutronShale);
    // Shale values and curve names go out in one statement, so the stored row never holds new
    // names with old shale values. The row in memory follows only after success.
    if (!UpdateLayerColumns(
            {QStringLiteral("X_GRID_LEFT_SCALE"), QStringLiteral("X_GRID_RIGHT_SCALE"),
             QStringLiteral("KV_DIGITAL_CURVE_ID"), QStringLiteral("PPDM_DIGITAL_CURVE_ID")},
            {phiD, phiN, dlg.m_strDensityCurve, dlg.m_strNeutronCurve}))
        return false;
    m_pLayer->m_X_GRID_LEFT_SCALE.SetValue(phiD);
    m_pLayer->m_X_GRID_RIGHT_SCALE.SetValue(phiN);
    m_pLayer->m_KV_DIGITAL_CURVE_ID = dlg.m_strDensityCurve;
    m_pLayer->m_PPDM_DIGITAL_CURVE_ID = dlg.m_strNeutronCurve;
    const bool ok = ComputeVShalePorosity();
    docx::RedrawAllViews(m_pDoc);
    return ok;
}


// ---- minimum ----------------------------------------------------------------------------

CVshaleMinimumView::CVshaleMinimumView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CVShaleLayerBase(pane, doc, layerRow) {
    m_bMenuEnabled = true;
    RefreshLayer();
}

bool CVshaleMinimumView::ShowLayerHelp() {
    return m_pPane &&
           m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#am"));
}

void CVshaleMinimumView::RefreshLayer() {
    CCurveView::RefreshLayer();
    // Inputs not chosen yet are chosen through "Vshale Options": a refresh
    // opens no window.
    if (Database())
        RefreshOutput(*this);
}

// The first curve column holds the gamma-ray shale volume and the second the porosity one. Both
// must already be shale-volume curves in the same unit, since MergeMinimum compares their numbers
// as they stand.
bool CVshaleMinimumView::ComputeVShaleMinimum() {
    const QString gamma = m_pLayer->m_KV_DIGITAL_CURVE_ID,
                  porosity = m_pLayer->m_PPDM_DIGITAL_CURVE_ID;
    if (gamma.isEmpty() || porosity.isEmpty() || OutputIsAnInput(true))
        return false;
    CXYBinary g, p;
    double gNull = vshale::kNull, pNull = vshale::kNull;
    QStringList missing;
    // Both reads are tried before anything is reported, so one message can name both curves,
    // separated by a comma.
    if (!ReadCurve(gamma, &g, &gNull))
        missing << gamma;
    if (!ReadCurve(porosity, &p, &pNull))
        missing << porosity;
    if (!missing.isEmpty()) {
        ui().messageBox(
            QStringLiteral("No samples for the V-shale curve %1: the minimum was not computed.")
                .arg(missing.join(QStringLiteral(", "))),
            kSystemInformation, mb::Ok | mb::IconInformation);
        return false;
    }
    const CXYBinary out = vshale::MergeMinimum(g, p, gNull, pNull);
    return StoreOutputCurve(out, vshale::kNull,
                            docx::IsMetric(m_pDoc) ? QStringLiteral("m") : QStringLiteral("ft"));
}

// The curve names are the only settings of this layer, so the update writes just these two
// columns. The minimum is computed only after the new names are in the row, because
// ComputeVShaleMinimum reads them from there.
bool CVshaleMinimumView::EditOptions() {
    CVShaleMinimumDlg dlg;
    dlg.m_pDatabase = Database();
    dlg.m_strUWI = CurveWell();
    dlg.m_strOutputCurve = OutputId();
    dlg.m_strGammaVShale = m_pLayer->m_KV_DIGITAL_CURVE_ID;
    dlg.m_strPorosityVShale = m_pLayer->m_PPDM_DIGITAL_CURVE_ID;
    if (dlg.doModal() != IdOk)
        return false;
    if (!UpdateLayerColumns(
            {QStringLiteral("KV_DIGITAL_CURVE_ID"), QStringLiteral("PPDM_DIGITAL_CURVE_ID")},
            {dlg.m_strGammaVShale, dlg.m_strPorosityVShale}))
        return false;
    m_pLayer->m_KV_DIGITAL_CURVE_ID = dlg.m_strGammaVShale;
    m_pLayer->m_PPDM_DIGITAL_CURVE_ID = dlg.m_strPorosityVShale;
    const bool ok = ComputeVShaleMinimum();
    docx::RedrawAllViews(m_pDoc);
    return ok;
}

