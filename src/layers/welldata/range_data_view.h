#pragma once
// Ranged data: one value per depth interval of a data group, drawn as a bar
// from the zero side of the layer's value scale or, in outline mode, as a step
// line through the values; scale labels repeat down the track. The context
// menu imports, rescales, regroups, switches outline, sets the line width and
// deletes rows of the layer's well.
#include "logview/layer_view.h"

#include <QDialog>
#include <QVariant>

#include <functional>

class CRangeData;
class CRangeDataBuffer;
class CWellCache;
class QComboBox;
class QLineEdit;

// "Ranged Scale": the two ends of the value scale and its units.
class CRangedDataScaleDlg : public QDialog {
public:
    explicit CRangedDataScaleDlg(QWidget* parent = nullptr);
    void Load(const QString& caption, double left, double right, const QString& units);
    // Reads the edits; false (with a message) when an end is not a number.
    bool Read();
    double m_dLeft = 0, m_dRight = 0;
    QString m_strUnits;
    QString m_strCaption;
    QLineEdit* m_pLeft = nullptr;
    QLineEdit* m_pRight = nullptr;
    QComboBox* m_pUnits = nullptr;

protected:
    void accept() override;
};

class CRangeDataView : public CLayerView {
public:
    CRangeDataView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    double GetValueAt(int pos) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool ShowContextMenu(int flags, int x, int y) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int, int, int) override { return false; }
    bool ShowLayerHelp() override;

    // Asks for the scale ends and units; false on Cancel. Tests install their own.
    using ScaleAsker = std::function<bool(const QString& caption, double& left, double& right, QString& units)>;
    static ScaleAsker SetScaleAsker(ScaleAsker asker);
    // The data-group chooser and the line-width chooser of their own families;
    // without one installed the status bar says it is missing.
    using GroupChooser = std::function<bool(const QString& caption, const QString& uwi, QString& group)>;
    using WidthChooser = std::function<bool(int& width)>;
    static GroupChooser SetGroupChooser(GroupChooser chooser);
    static WidthChooser SetWidthChooser(WidthChooser chooser);

    // Writes the scale; refuses equal ends and ends <= 0 on a logarithmic scale.
    bool SaveScale(double left, double right, const QString& units);
    bool ToggleOutline();
    bool SetLineWidth(int width);
    bool ChangeDataGroup(const QString& group);
    // Deletes (after asking) every row of the group, or the first row that
    // covers `depth`; one transaction each. False when nothing was deleted.
    bool DeleteAll();
    bool DeleteAt(double depth);
    // Whether a scale can be drawn: both ends set, different, positive on log scales.
    bool ScaleUsable() const;

    const QString& Uwi() const { return m_strUwi; }
    CRangeDataBuffer* Buffer() const { return m_pBuffer; }
    // The depth-axis pixels of the repeated scale labels of the last paint.
    std::vector<int> m_scaleLabelRows;
    double m_dMenuDepth = 0;
    // See CMDTView: reloads on window changes and writes of the table only.
    bool m_bReloadEveryPaint = false;
    int m_nSeenWrites = 0;

private:
    void DrawRange(kv::DC& dc, const CRangeData& row, double left, double right);
    void DrawRepeatedScaleLabels(kv::DC& dc);
    bool AskScale();
    bool WriteLayer(const QString& assignments, const QVariantList& params);

    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CRangeDataBuffer* m_pBuffer = nullptr;
    bool m_bOutline = false;
};
