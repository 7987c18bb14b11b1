/*
 * Calculates the mean, median or mode of a curve over a depth interval and offers it in a modeless
 * tool window. ComputeCurveStatistic does the arithmetic on a sample buffer and knows nothing of
 * the window. The dialog reads the depths and the method, finds the curve's view through the
 * document and calls its CalculateAverage; figures are put into the window through SetResults and
 * SetModeCount. The document points to the open tool, and that link is undone when the window is
 * destroyed.
 */
#include "layers/curves/curve_average.h"

#include "app/kelvane_doc.h"
#include "common/field_exchange.h"
#include "common/xy_binary.h"
#include "data/curve_buffers.h"
#include "layers/curves/curve_view.h"
#include "logview/pane_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::curves {

// `computed` becomes true once a first sample is found, so it can be true with `samples` at 0, for
// instance when the interval holds nothing but null values. `value` is not assigned then, nor for
// a method other than 0, 1 or 2.
AverageResult ComputeCurveStatistic(const CXYBinary& xy, double nullValue, double top, double base, int method) {
    AverageResult r;
    // Rounding through float lets a limit compare equal to a depth that was rounded the same way:
    // 1234.1 becomes 1234.0999755859375.
    top = double(float(top));
    base = double(float(base));
    int first = xy.FindX(top, "<=");
    if (first < 0)
        first = xy.FindX(top, ">=");
    if (first < 0)
        return r;
    int last = xy.FindX(base, ">=");
    if (last < 0)
        last = xy.FindX(base, "<=");
    // With no end found in either direction, the interval shrinks to the one sample at `first`.
    if (last < 0)
        last = first;
    r.computed = true;
    std::vector<double> values;
    // If `last` lies before `first`, the loop does not run and the result has no samples.
    for (int i = first; i <= last; ++i) {
        const double v = xy.GetY(i);
        if (v != nullValue)
            values.push_back(v);
    }
    r.samples = int(values.size());
    if (values.empty())
        return r;
    if (method == 0) {
        double sum = 0;
        for (double v : values)
            sum += v;
        r.value = sum / double(values.size());
    } else if (method == 1) {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // For an even count this is the upper of the two middle values, not their mean: 1, 2, 3, 4
        // gives index 2 and so 3.
        r.value = sorted[sorted.size() / 2];
    } else if (method == 2) {
        // Each integer class counted over the whole interval; the first class met wins a tie.
        std::vector<std::pair<double, int>> classes; // in order of first appearance
        for (double v : values) {
            // Truncation goes towards zero, so -0.5 and 0.5 share class 0. The samples 3.2, 5.1,
            // 5.9, 3.7 give classes 3 and 5 with two each; 3 came first, so the value is 3 and the
            // count 2.
            const double c = std::trunc(v);
            auto it = std::find_if(classes.begin(), classes.end(), [c](const auto& p) { return p.first == c; });
            if (it == classes.end())
                classes.emplace_back(c, 1);
            else
                ++it->second;
        }
        const auto best = std::max_element(classes.begin(), classes.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        r.value = best->first;
        r.modeCount = best->second;
    }
    return r;
}

} // namespace kv::curves

namespace {
kv::DialogTemplate averageTemplate() {
    using kv::Ctl;
    using D = CCurveAverageDlg;
    return {D::IDD,
            QStringLiteral("Calculate Curve Average"),
            170,
            120,
            {
                {-1, Ctl::Static, QStringLiteral("Curve Average"), 7, 6, 80, 8},
                {D::IdCurve, Ctl::Static, QString(), 7, 16, 150, 8},
                {D::IdResult, Ctl::Edit, QString(), 7, 28, 80, 12, kv::cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Top Depth"), 7, 46, 50, 8},
                {D::IdTop, Ctl::Edit, QString(), 60, 44, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Base Depth"), 7, 62, 50, 8},
                {D::IdBase, Ctl::Edit, QString(), 60, 60, 50, 12},
                {D::IdAverage, Ctl::RadioButton, QStringLiteral("Average"), 115, 28, 50, 10, kv::cs::Group},
                {D::IdMedian, Ctl::RadioButton, QStringLiteral("Median"), 115, 40, 50, 10},
                {D::IdMode, Ctl::RadioButton, QStringLiteral("Mode"), 115, 52, 50, 10},
                {D::IdModeCount, Ctl::Static, QString(), 115, 64, 50, 8, kv::cs::Disabled | kv::cs::Group},
                {D::IdCalculate, Ctl::PushButton, QStringLiteral("Calculate"), 7, 98, 45, 14},
                {D::IdClear, Ctl::PushButton, QStringLiteral("Clear"), 60, 98, 45, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("&Exit"), 115, 98, 45, 14, kv::cs::Default},
            }};
}
} // namespace

CCurveAverageDlg::CCurveAverageDlg(QWidget* parent) : Dialog(averageTemplate(), parent) {
    m_strTitle = QStringLiteral("Curve Average");
}

CCurveAverageDlg::~CCurveAverageDlg() = default;

void CCurveAverageDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdCurve, m_strCurveId);
    DDX_NumberText(&dx, IdResult, m_Result);
    DDX_NumberText(&dx, IdTop, m_TopDepth);
    DDX_NumberText(&dx, IdBase, m_BottomDepth);
    dx.radio(IdAverage, m_nMethod);
    for (CNumberText* n : {&m_Result, &m_TopDepth, &m_BottomDepth})
        n->Parse();
}

void CCurveAverageDlg::SetTitle(const QString& title) {
    m_strTitle = title;
    setWindowTitle(title);
}

// Refreshes the exchanged fields from the members, so depths typed but not yet read back are
// replaced. Rebind avoids this.
void CCurveAverageDlg::SetCurveId(const QString& id) {
    m_strCurveId = id;
    updateData(false);
}

void CCurveAverageDlg::SetResults(const CNumberText& result, const CNumberText& top, const CNumberText& base) {
    m_Result = result;
    m_TopDepth = top;
    m_BottomDepth = base;
    updateData(false);
}

void CCurveAverageDlg::SetModeCount(int n) {
    setItemText(IdModeCount, QStringLiteral("%1 times").arg(n));
}

void CCurveAverageDlg::OnCalculate() {
    if (!updateData(true))
        return;
    // A zero at either end stops the calculation without a message, so an interval cannot start at
    // depth 0.
    const double top = m_TopDepth.GetValue(0), base = m_BottomDepth.GetValue(0);
    if (top != 0 && base != 0)
        if (CCurveView* view = View())
            view->CalculateAverage(top, base, m_nMethod);
}

// The view is looked up by its IDs on each call and not kept, so no pointer to a closed view is
// held. The result is null if none is found or if it is not a curve view.
CCurveView* CCurveAverageDlg::View() const {
    return dynamic_cast<CCurveView*>(kv::logview::FindLayerView(m_pDoc, m_strTrackId, m_strLayerId));
}

CCurveView* CCurveAverageDlg::Rebind() {
    CCurveView* view = View();
    if (view) {
        // The curve's name alone: what the user typed in the depths stays.
        m_strCurveId = view->m_pCurveBuffer ? view->m_pCurveBuffer->m_strCurveId : view->CurveName();
        setItemText(IdCurve, m_strCurveId);
    }
    return view;
}

void CCurveAverageDlg::OnClear() {
    for (CNumberText* n : {&m_Result, &m_TopDepth, &m_BottomDepth})
        n->SetText(QString());
    updateData(false);
    // The texts are blanked directly as well, so the fields end up empty however DDX_NumberText
    // shows an empty number.
    for (int id : {int(IdResult), int(IdTop), int(IdBase)})
        setItemText(id, QString());
}

bool CCurveAverageDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdCalculate:
            OnCalculate();
            return true;
        case IdClear:
            OnClear();
            return true;
        case IdAverage:
        case IdMedian:
        case IdMode:
            // Reads the chosen method into m_nMethod at once; otherwise a later updateData(false)
            // would put the old button back.
            updateData(true);
            return true;
        default:
            break;
        }
    }
    return Dialog::onCommand(id, code);
}

void CCurveAverageDlg::onOK() {
    destroyWindow();
    // deleteLater waits for the event loop, so the object outlives the handler still running on
    // it.
    deleteLater();
}

void CCurveAverageDlg::onDestroy() {
    // The document forgets the tool only while it still names this one.
    if (m_pDoc && m_pDoc->m_pModelessDialog == this) {
        // Pointer, kind and owner view are reset together, so the document does not keep the kind
        // or owner of a window that is gone.
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    Dialog::onDestroy();
}
