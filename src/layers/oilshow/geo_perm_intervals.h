#pragma once
// Geological permeability intervals: each KV_GEO_PERMEABILITY row a box
// across the layer from its top to its base, labelled with its type, and
// the modeless entry dialog that adds intervals by a click or a drag,
// trimming, splitting or replacing the one a new interval overlaps. No layer
// object type builds the view yet.
#include "logview/layer_view.h"

#include <QDialog>
#include <QString>

class CGeoPermeabilityBuffer;
class CGeoPermeabilityData;
class CWellCache;
class QComboBox;
class QCloseEvent;
class QKeyEvent;

class CGeoPermeabilityDlg;

class CGeoPermeabilityView : public CLayerView {
public:
    static constexpr int kTool = 27;
    CGeoPermeabilityView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    QString m_strUwi;
    CWellCache* m_pWellCache = nullptr;
    CGeoPermeabilityBuffer* m_pBuffer = nullptr;
    bool m_bBound = false;
    int m_nFirstVisible = -1, m_nLastVisible = -1;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    bool IsAffectedByUpdate(int hint) const override { return hint == 0 || (hint & 0x200000); }
    bool IsEditToolActive() const;
    CGeoPermeabilityDlg* Dialog() const;
    CGeoPermeabilityDlg* OpenDialog();
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
};

class CGeoPermeabilityDlg : public QDialog {
public:
    CGeoPermeabilityDlg(CKelvaneDoc* doc, CGeoPermeabilityBuffer* buffer, const kv::Rect* layerRect, int* first,
                        int* last, QWidget* parent = nullptr);
    ~CGeoPermeabilityDlg() override;

    int m_bNewUndoGroup = 1;
    CGeoPermeabilityBuffer* m_pBuffer = nullptr;
    const kv::Rect* m_pLayerRect = nullptr;
    QComboBox* m_pTypeList = nullptr;
    QString m_strType;
    int* m_pFirstVisible = nullptr;
    int* m_pLastVisible = nullptr;
    double m_dPendingTop = 0.0, m_dPendingBase = 0.0;
    CKelvaneDoc* m_pDoc = nullptr;

    void InitDialog();
    void SetPendingInterval(double thickness);
    // The type chosen, empty when none.
    QString GetSelectedType();
    bool AddInterval();
    bool ResolveOverlaps();
    bool DeleteIntervalAt(QPoint point, int row = -1);
    void SelectType(const QString& text);
    void RedrawChangedBand();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool updateEdge(int row, double depth, bool base);
    bool addSplitRemainder(const CGeoPermeabilityData& copy, double top, double base);
    bool commit(CGeoPermeabilityData* oldRow, CGeoPermeabilityData* newRow, const QString& label,
                const QString& caption);
};
