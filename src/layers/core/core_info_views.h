#pragma once
// Two companions of the core photo layer without pictures: the lost core
// layer paints in red what no picture covers; the core information layer
// draws each core as a grey box with its sections coloured by type.
#include "logview/layer_view.h"

#include <utility>
#include <vector>

class CCoreAnalysisBuffer;
class CCoreAnalysisGroupBuffer;
class CDynaDatabase;
class CWellCache;

namespace kv::core {
// Lost core of the well: stretches of its cores (of every photo group) that
// no drawn section of any group covers, in depth order, each once. A gap of
// one core (group, core ID and photo) that a section of another covers is
// not lost. The lost core layer paints it and "Add Lost Core to Lithology"
// writes it, whichever group a layer shows. Database errors keep what was found
// (the layer draws it); `readError`, when given, receives the error's text
// (empty when every row was read), so that a writer can refuse a part.
// `gaps`, when given, receives every core's gaps between its sections before
// the other sections are taken out of them.
std::vector<std::pair<double, double>>
ComputeLostCore(CDynaDatabase* db, const QString& uwi,
                std::vector<std::pair<double, double>>* gaps = nullptr,
                QString* readError = nullptr);
// The gaps in depth order, each stretch once: gaps that repeat or overlap
// (two photos of one core) are one.
std::vector<std::pair<double, double>> MergedGaps(std::vector<std::pair<double, double>> gaps);
} // namespace kv::core

class CCoreAnalysisLCView : public CLayerView {
public:
    static constexpr int kType = 81;
    CCoreAnalysisLCView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC&, int, int*) override {}
    void DrawPrintHeading(kv::DC&, int, int*) override {}

    std::vector<std::pair<double, double>> m_lostCore; // top, base

private:
    void ReadLostCore();
    QString m_strUwi;
    CCoreAnalysisBuffer* m_pCoreBuffer = nullptr;
    int m_nLostSerial = 0; // the core buffer's load the gaps were read after
};

class CCoreAnalysisInformationView : public CLayerView {
public:
    static constexpr int kType = 72;
    CCoreAnalysisInformationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    // The sleeve labels, once every layer of the track has drawn: the photo
    // drawn over the sleeve boxes does not cut them.
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void ChangeGroup();

    kv::ColorRef m_clrCore = kv::RGB(150, 150, 255);
    kv::ColorRef m_clrRubble = kv::RGB(150, 255, 150);
    kv::ColorRef m_clrPreserved = kv::RGB(255, 150, 150);
    double m_dPrevCoreBase = -1;
    // Texts written by the last paint (tests read them), and where.
    QStringList m_labels;
    std::vector<std::pair<QPoint, QString>> m_labelPoints;

private:
    int PixelOf(double md) const;
    QString m_strUwi;
    CCoreAnalysisGroupBuffer* m_pGroupBuffer = nullptr;
    bool m_bAsking = false;
};
