#pragma once
// "Layers Organizer": orders, shows and hides the layers of one track pane,
// chooses the active layer and places the active layer's value grid. OK
// writes KV_LOG_LAYER and KV_LOG_TRACK in one transaction and only then
// reorders the pane's list; a failed write leaves both as they were.
#include "platform/dialog.h"

#include <memory>
#include <vector>

class CDynaDatabase;
class CLayerView;

class CLayerOrderDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 166,
        IdList = 1644,
        IdActive = 1645,
        IdShowAll = 1646,
        IdHideAll = 1647,
        IdShowHide = 1648,
        IdMove = 1504,
    };

    explicit CLayerOrderDlg(QWidget* parent = nullptr);

    std::vector<std::unique_ptr<CLayerView>>* m_pLayers = nullptr; // the pane's list; not owned
    CLayerView* m_pActiveLayer = nullptr;                           // in and out
    CDynaDatabase* m_pDatabase = nullptr;
    int m_nMoveFrom = -1;
    bool m_bModified = false;

    static const QString kMovableGrid;
    static const QString kUnmovableGrid;
    // Object types whose value grid may stand among the layers.
    static bool HasMovableGrid(int objType);

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    void FillList();
    void OnActive();
    void OnShowHide();
    void SetAllDisplay(QChar flag);
    void OnMove();
    void OnSelect(int index);

private:
    CLayerView* viewAt(int index) const;
    int gridLine() const;
    void removeGridLine();
    void insertGridLine();
    bool isGrid(int index) const;
    QString lineOf(CLayerView* view) const;
};
