#pragma once
// The core interval test layer: the layer's interval tests as numbered bars,
// free (their own depths) or locked to Rido-Stark samples (from the first
// sample's top to the last one's base). With its tool open the user adds,
// selects, deletes, fills from the samples and renumbers them; "LockDS"
// chooses which kind the clicks work on.
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QPoint>

class CCoreIntervalTestDlg;
class CCoreTestBuffer;
class CCoreTestData;
class CRidoStarkData;
class CRidoStarkDataBuffer;
class CWellCache;

class CCoreIntervalTestView : public CLayerView {
public:
    static constexpr int kType = 74;
    static constexpr int kToolKind = 49;
    static constexpr int kShiftKey = 4;
    enum : int { IdLock = 211, IdDelete = 212, IdFill = 213, IdRenumber = 214 };

    CCoreIntervalTestView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CCoreIntervalTestView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    // The tests' numbers, clear of the labels beside them (a plug's value).
    void DrawLayerLabels(kv::DC& dc) override;
    // The numbers' rectangles of the last paint (tests read them).
    std::vector<kv::Rect> m_labelBoxes;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerMouseMove(int, int, int) override {}
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    CCoreIntervalTestDlg* Tool() const;
    void OpenTool(int x, int y);
    void AddTest(int x, int y);
    void AddLockedTest(int x, int y);
    void DeleteTestAtMenuPoint();
    void DeleteTestsInBand(int x, int y);
    bool FillRidoStarkIntervals();
    bool RenumberIntervals();
    // After a write of the whole set: the tool's test found again.
    void FindToolTestAgain();
    // The first sample (buffer order) holding the depth, or null; its index in `index`.
    const CRidoStarkData* RidoStarkDepthAt(double depth, int* index = nullptr) const;
    // A Rido-Stark sample as stored: its ID and depths.
    struct SampleKey {
        QString id;
        double top = 0.0, base = 0.0;
    };
    // The sample stored under the key as the buffer holds it now, or null; its index in `index`.
    const CRidoStarkData* FindSample(const SampleKey& key, int* index = nullptr) const;
    // The depths a test is drawn over; false when a locked test's sample is missing.
    bool TestDepths(const CCoreTestData& test, double* top, double* base) const;

    const QString& Uwi() const { return m_strUwi; }
    CCoreTestBuffer* Buffer() const { return m_pBuffer; }
    CRidoStarkDataBuffer* RidoStarkBuffer() const;

    CCoreTestBuffer* m_pBuffer = nullptr;
    bool m_bHasData = false;
    double m_dHighest = 1.0; // the highest TEST_ID drawn
    CKVRectTracker m_tracker;
    CRectTrackerBase m_bandTracker;
    QPoint m_ptLast;

private:
    void DrawTest(kv::DC& dc, const CCoreTestData& test);
    bool WriteNewTest(CCoreTestData* test);

    QString m_strUwi;
    CWellCache* m_pWellCache = nullptr;
};
