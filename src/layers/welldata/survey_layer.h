#pragma once
// The directional survey layer (type 24): each station of one survey group as
// a two-line label (inclination and azimuth; TVD and SSL) with a tick at the
// track's edge and, in horizontal logs, a compass needle of the azimuth.
// Labels are aligned from the context menu and dragged (Ctrl, with the station
// dialog open); placements are stored per station.
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <memory>
#include <optional>

class CWellCache;
class CDirSurveyPointBuffer;
class CDirSurveyPointData;

class CDirSurveyView : public CLayerView {
public:
    enum : int {
        kType = 24,
        IdAlignLeft = 211,
        IdAlignRight = 212,
        IdCenter = 213,
        IdAlignLeftAll = 214,
        IdAlignRightAll = 215,
        IdCenterAll = 216,
        IdShowTvd = 217,
        IdShowSsl = 218,
        kStationDialogKind = 39,
    };
    CDirSurveyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);
    ~CDirSurveyView() override;

    CWellCache* m_pWellCache = nullptr;
    QString m_strLayerUwi;
    QString m_strSurveyId;
    CDirSurveyPointBuffer* m_pPointBuffer = nullptr;
    QString m_strSymbolNotation = QStringLiteral("Quadrant");
    int m_bShowSsl = 1;
    int m_bShowTvd = 1;
    int m_nTextHeight = 0;
    bool m_bDataFound = false;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool ShowContextMenu(int flags, int x, int y) override;
    bool OnCommand(int id, long long extra = 0) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void ReloadAndRepaint();

    int HitTestLabel(QPoint point) const;
    void SaveAlignment(const QString& code, bool all);
    // Starts dragging the label under the point; the pane's mouse events move
    // it and the release stores it (FinishTrack).
    void TrackLabel(QPoint point);
    void FinishTrack(bool changed);
    // Stores a dragged label; false (error shown, station reloaded) on a database error.
    bool SaveLabelPosition(CDirSurveyPointData& row, double displayDepth, const QString& code);
    void OpenPointDialog(const QString& uwi, const QString& surveyId, double md);
    void DrawStation(kv::DC& dc, CDirSurveyPointData& row);
    // The label's first line: inclination, and the azimuth in the notation of
    // m_strSymbolNotation.
    QString StationLine1(const CDirSurveyPointData& row) const;

    // The label box of a dragged rectangle by the thirds rule: the code and POSX in inches.
    static void DropPlacement(bool vertical, const kv::Rect& layer, const kv::Rect& dropped, double pixelsPerInch,
                              QString& code, double& posX);
    // The needle's end offset (dx, dy upwards) for an azimuth and a needle length.
    static bool NeedleOffset(double azimuth, int length, int& dx, int& dy);

    // The station's index in the rows as they stand now (by its measured
    // depth, the key); -1 when it is not there.
    int FindStation(double md) const;

private:
    // The station held from the press or the right click to the release or
    // the command, as its measured depth: a reload in between (a colleague's
    // station read) moves the rows and repaints the labels.
    std::optional<double> StationKeyAt(QPoint point) const;
    // Tells the user that the held station is gone; nothing is changed.
    void SayStationGone(double md) const;
    std::unique_ptr<CExtRectTrackerBits> m_pTracker;
    std::optional<double> m_trackKey;
    std::optional<double> m_menuKey;
};

void InstallDirSurveyLayer();
