#pragma once
// The curve average tool: one statistic (average, median or mode) of a
// curve's non-null samples over a depth interval, the samples bracketing the
// interval included, and the modeless dialog that shows it.
#include "common/number_text.h"
#include "platform/dialog.h"

#include <QPointer>

class CCurveView;
class CKelvaneDoc;
class CXYBinary;

namespace kv::curves {

inline constexpr int kCurveAverageToolKind = 37;

struct AverageResult {
    bool computed = false;
    double value = 0.0;
    int modeCount = 0; // the mode's count (method 2)
    int samples = 0;   // non-null samples used
};

// method 0 average, 1 median (by value), 2 mode (integer classes counted over
// the interval; a tie keeps the class met first, the result is the class).
AverageResult ComputeCurveStatistic(const CXYBinary& samples, double nullValue, double top, double base,
                                    int method);

} // namespace kv::curves

// "Calculate Curve Average" (template 10276), modeless.
class CCurveAverageDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10276,
        IdCurve = 11047,
        IdResult = 11048,
        IdTop = 11051,
        IdBase = 11050,
        IdAverage = 11052,
        IdMedian = 11053,
        IdMode = 11054,
        IdModeCount = 11055,
        IdCalculate = 11040,
        IdClear = 10854,
    };
    explicit CCurveAverageDlg(QWidget* parent = nullptr);
    ~CCurveAverageDlg() override;

    // The curve layer it works on, by key: the log's panes may be built
    // again while it is open (View() finds the layer's view as it stands).
    QString m_strTrackId;
    QString m_strLayerId;
    CKelvaneDoc* m_pDoc = nullptr;
    CCurveView* View() const;
    // Follows a rebuild of the panes: the layer's new view, or null when the
    // layer is gone (the tool then closes).
    CCurveView* Rebind();
    QString m_strTitle;
    QString m_strCurveId;
    CNumberText m_Result{0.0, 5};
    CNumberText m_TopDepth{0.0, 2};
    CNumberText m_BottomDepth{0.0, 2};
    int m_nMethod = 0;

    void SetTitle(const QString& title);
    void SetCurveId(const QString& id);
    void SetResults(const CNumberText& result, const CNumberText& top, const CNumberText& base);
    void SetModeCount(int n);
    void OnCalculate();
    void OnClear();

    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void onCancel() override { onOK(); }
    void onDestroy() override;
};
