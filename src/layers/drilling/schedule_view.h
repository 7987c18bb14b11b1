#pragma once
// Drilling dates at the depths the bit reached them: in style 1 a line across
// the track with the date beside it, in the other styles the date alone.
#include "logview/layer_view.h"

class CDrillingScheduleBuffer;
class CDrillingScheduleData;
class CWellCache;

class CDrillingScheduleView : public CLayerView {
public:
    CDrillingScheduleView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;

    // The layer's drawing style: DISPLAY_FORMAT, 1 when empty.
    int Style() const;
    // Where the last paint wrote each date (tests read it).
    struct DrawnDate {
        QString text;
        QPoint at;
        bool line;
    };
    std::vector<DrawnDate> m_drawn;
    const QString& Uwi() const { return m_strUwi; }

private:
    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CDrillingScheduleBuffer* m_pBuffer = nullptr;
};
