#pragma once
// The core point test layer: tests taken at one depth, each a line across the
// layer with its depth and test type above it and, on the screen, a marker
// square at its left end through which clicks find it. With its tool open a
// double click adds a test at the cursor depth.
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QPoint>

#include <vector>

class CCorePointTestDlg;
class CCoreTestBuffer;
class CCoreTestData;
class CWellCache;

class CCorePointTestView : public CLayerView {
public:
    static constexpr int kType = 76;
    static constexpr int kToolKind = 48;
    static constexpr int kShiftKey = 4;
    enum : int { IdRenumber = 211, IdDelete = 212 };

    CCorePointTestView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CCorePointTestView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    // The depth and type of each test, written once every layer of the track
    // has drawn and clear of the labels written before: a plug's value or a
    // photo at that depth does not cover them, nor they it.
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    CCorePointTestDlg* Tool() const;
    void OpenTool(int x, int y);
    bool AddPointTest(int x, int y);
    bool DeletePointTestAt(int x, int y);
    void DeletePointTestsInBand(int x, int y);
    // The index of the test whose marker square holds the point (left and top
    // edges in, right and bottom out); -1 when none or without the tool.
    int FindPointTestAt(int x, int y);
    // The test whose line lies nearest a pixel row, within a marker's height; -1 when none.
    int TestOnRow(int y) const;
    bool RenumberTests();
    // The label's depth: the stored text on a metric log, feet and inches otherwise.
    static QString DepthLabel(const QString& storedText, double depth, bool metric);

    CCoreTestBuffer* m_pBuffer = nullptr;
    bool m_bHasData = false;
    double m_dHighest = 1.0;
    CRectTrackerBase m_bandTracker;
    QPoint m_ptLast;
    std::vector<kv::Rect> m_drawnLabels; // of the last paint (tests read them)

private:
    void DrawPointTest(kv::DC& dc, const CCoreTestData& test);
    void DrawPointTestLabel(kv::DC& dc, const CCoreTestData& test);

    QString m_strUwi;
    CWellCache* m_pWellCache = nullptr;
};
