#pragma once
// The shale-volume layers (object types 77, 78, 79): each computes a curve
// from curves of the well, stores it as the layer's output curve (the
// KV_DIGITAL_CURVE row named like the layer) and lets the curve layer draw it.
#include "layers/curves/curve_view.h"
#include "schema/log_sets.h"

class CVShaleLayerBase : public CCurveView {
public:
    using CCurveView::CCurveView;

    // Updates columns of the layer row in one transaction; false (reported) after an error.
    bool UpdateLayerColumns(const QStringList& columns, const QVariantList& values);
    // The samples and null value of a curve of the layer's well; false when it
    // has no record or no samples.
    bool ReadCurve(const QString& id, CXYBinary* samples, double* nullValue);
    bool CurveExists(const QString& id);
    // Writes the output curve (created with its default scale row when
    // missing) in one transaction and binds it; false (reported) after an error.
    bool StoreOutputCurve(const CXYBinary& samples, double nullValue, const QString& depthUnits);
    // Binds the output curve's buffers and takes its first scale row's values.
    void BindOutput();
    void FinishRefresh();
    QString OutputId() const { return m_pLayer->m_ID; }
    // The output curve would replace one of the layer's input curves (the
    // layer named like its source); with `tell` the user is told why nothing is computed.
    bool OutputIsAnInput(bool tell) const;

    // The options of the layer; the porosity and minimum layers' menu runs it.
    virtual bool EditOptions() = 0;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    bool OnLayerLButtonDown(int, int, int) override { return false; }
    bool OnLayerLButtonUp(int, int, int) override { return false; }
};

// Gamma ray to shale volume, by one of five relations.
class CVShaleView : public CVShaleLayerBase {
public:
    CVShaleView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);

    double m_dGrClean = 0.0, m_dGrShale = 150.0;
    QString m_strMethod = QStringLiteral("Index");
    bool m_bOutputPercent = true;

    void RefreshLayer() override;
    double TransformValue(double value) const override;
    bool ShowLayerHelp() override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    bool SelectGammaRaySource();
    bool ApplyGammaRaySource();
    // The first gamma-ray source chosen: the layer's defaults stored, its options asked.
    bool SetUpGammaRaySource();
    bool SetMethod(const QString& method);
    bool EditOptions() override;
    bool ComputeVShaleCurve();
    void ReadSettings();
};

// Density and neutron porosity to shale volume.
class CVShalePorosityView : public CVShaleLayerBase {
public:
    CVShalePorosityView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);

    bool m_bOutputPercent = true, m_bNeutronFractional = true, m_bDensityFractional = true;

    void RefreshLayer() override;
    bool ShowLayerHelp() override;
    bool EditOptions() override;
    // False with the message shown when an input curve is missing or empty.
    bool ComputeVShalePorosity();
};

// The depth-by-depth minimum of two shale-volume curves.
class CVshaleMinimumView : public CVShaleLayerBase {
public:
    CVshaleMinimumView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);

    void RefreshLayer() override;
    bool ShowLayerHelp() override;
    bool EditOptions() override;
    bool ComputeVShaleMinimum();
};
