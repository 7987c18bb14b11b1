#pragma once
// The formation tops layer (groups, formations, members) and its twin, the
// geological age layer (eras, periods, stages): up to three columns of
// stratigraphic units of the layer's well, each a box with its fitted name and
// a wavy line at unconformable boundaries. The units are rebuilt when the
// layer is refreshed, its options change or the well's formation tops reload,
// never on a plain repaint.
#include "layers/drilling/strat_units.h"
#include "logview/layer_view.h"

class CFormationBuffer;
class CWellCache;

// What tells the two layers apart.
struct StratLevels {
    kv::drilling::Hierarchy hierarchy;
    unsigned bits[3];      // show bits of levels 1..3
    unsigned centredBit;   // names centred when set
    const char* menu[3];
    const char* titles[3];
    const char* helpTopic;
    bool arialHorizontal;  // the age layer writes horizontal names in Arial
};

class CStratUnitView : public CLayerView {
public:
    CStratUnitView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const StratLevels& levels);
    ~CStratUnitView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;
    double GetValueAt(int) override { return 0.0; }
    // Tools 0 and 0x10000 only.
    static bool CanUseTool(int tool) { return tool == 0 || tool == 0x10000; }

    void ReloadUnits();
    void ReadOptions();
    // Rebuilds the three sequences from the database; a read error is shown
    // once after the paint and leaves the sequences empty.
    void BuildUnitSequences();
    void ClearUnits();

    const UnitSequence& Level(int i) const { return m_units[i]; }
    bool Shown(int i) const { return m_bShow[i]; }
    int Levels() const { return m_nLevels; }
    bool LabelAtTop() const { return m_bLabelAtTop; }
    const QString& WellUwi() const { return m_strWellUwi; }
    int Builds() const { return m_nBuilds; }
    // Where the last paint drew each unit's name (tests read it).
    struct DrawnLabel {
        int level;
        QString text;
        QPoint at;
    };
    const std::vector<DrawnLabel>& DrawnLabels() const { return m_drawn; }
    const std::vector<DrawnLabel>& Titles() const { return m_titles; }

protected:
    void DrawLevels(kv::DC& dc);
    void DrawLevelList(kv::DC& dc, int level);
    void DrawUnitVertical(kv::DC& dc, const CExtFormationBuffer& unit, int level);
    void DrawUnitHorizontal(kv::DC& dc, const CExtFormationBuffer& unit, int level);
    void DrawDividersVertical(kv::DC& dc);
    void DrawDividersHorizontal(kv::DC& dc);
    void DrawWaveAcross(kv::DC& dc, int x0, int x1, int y, const kv::Pen& pen);
    void DrawWaveAlong(kv::DC& dc, int y0, int y1, int x, const kv::Pen& pen);
    void DrawTitles(kv::DC& dc, int* rows, bool print);

    StratLevels m_levels;
    UnitSequence m_units[3];
    bool m_bShow[3] = {false, false, false};
    int m_nLevels = 0;
    bool m_bLabelAtTop = true;
    QString m_strWellUwi;
    CWellCache* m_pWellCache = nullptr;
    CFormationBuffer* m_pFormationBuffer = nullptr;
    bool m_bHasBuffer = false;
    bool m_bLastUnit = false;
    bool m_bHasRows = false;
    int m_nBuiltSerial = -1;
    int m_nBuilds = 0;
    std::vector<DrawnLabel> m_drawn, m_titles;

private:
    // Where a unit lies along the depth axis and where its fitted name starts.
    struct UnitPlace {
        int pTop = 0, pBase = 0, p = 0;
        QString text;
    };
    UnitPlace PlaceUnit(kv::DC& dc, const CExtFormationBuffer& unit, int margin) const;
    // Placement of a level across the track.
    void LevelSpan(int level, int* from, int* size) const;
    QString FitLabel(kv::DC& dc, const CExtFormationBuffer& unit, bool thin, int span, int margin, int* width) const;
    kv::Font UnitFont(kv::DC& dc, bool vertical, kv::ColorRef* color) const;
};

class CExtFormationView : public CStratUnitView {
public:
    CExtFormationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    static const StratLevels kLevels;
};

class CAgeView : public CStratUnitView {
public:
    CAgeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    static QString GetPeriodSymbol(const QString& period) { return kv::drilling::PeriodSymbol(period); }
    static const StratLevels kLevels;
};
