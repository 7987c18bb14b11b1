#pragma once
// The cores cut in a well: a box over each cored interval whose upper part,
// in proportion to the recovered length, is filled with the core's colour and
// labelled with the core number and, when the profile says so, the recovery.
#include "logview/layer_view.h"

class CWellCache;
class CWellCoreBuffer;
class CWellCoreData;

class CWellCoreView : public CLayerView {
public:
    CWellCoreView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;
    void ReloadWindowData();
    // Opens the core form on the layer's well without a start depth.
    void OpenWellCoreDialog();

    // "Core Rec. %" of the profile: whether labels show the recovery.
    static bool ShowsRecovery();
    static void SetShowsRecovery(bool on);
    // The label of a core: its ID and, when shown, " (<percent>%)".
    static QString LabelText(const QString& id, double top, double base, double recovered, bool percent);

    const QString& Uwi() const { return m_strUwi; }

    // Where the last paint wrote the core labels (turned, on the screen).
    std::vector<kv::Rect> m_labelBoxes;

private:
    // The box of a core in the layer; false for a core that is not drawn.
    bool CoreBox(const CWellCoreData* core, kv::Rect* box) const;

    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CWellCoreBuffer* m_pBuffer = nullptr;
};
