#pragma once
// The facies layer (type 73): the lithology layer on the well's "Facies" log,
// whose "facies" components are drawn as the coloured, hatched or shaded
// boxes of a fill group (the layer's LITHO_FACIES_ID) with their texts.
#include "layers/lithology/lithology_view.h"

class CFillTypeBuffer;
class CFillTypeData;
class CGenericBuffer;
struct LithSubRow;

class CExtFaciesView : public CLithologyView {
public:
    CExtFaciesView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    CGenericBuffer* m_pGenericBuffer = nullptr;
    CFillTypeBuffer* m_pFillTypeBuffer = nullptr;
    const LithSubRow* m_pCurrentFill = nullptr;

    QString GetLayerKind() const override { return QStringLiteral("Facies"); }
    void RefreshLayer() override;
    bool OnCommand(int id, long long extra = 0) override;
    void DrawFaciesComponent(kv::DC& dc, const CLithIntervalData& interval, const LithComponent& c,
                             const kv::Rect& bed, const kv::Rect& visible) override;

    // "Change Group": a new fill group for the layer; false when cancelled or refused.
    bool ChangeGroup();
    bool HasFaciesFillTypes();
    void DrawFaciesFills(kv::DC& dc, const CLithIntervalData& interval);
    void DrawFaciesText(kv::DC& dc, const LithSubRow& fill, const CFillTypeData& type,
                        const kv::Rect& box);
    const CFillTypeData* FindFillType(const QString& fillId) const;

    // The shade of channel c at offset b of a box w wide.
    static int GradientChannel(int c, int b, int w);
    // The side of one hatch cell (the whole 8 x 8 pattern) in device pixels.
    static int HatchCell(int dpiX);
    // The text of a fill's box.
    static QString FillText(const LithSubRow& fill, const CFillTypeData& type, bool vertical);
    // A fill's box filled as DISPLAY_FILL "y" fills it: the hatch in the
    // foreground colour on the background, the shading, or the background.
    static void PaintFillSwatch(kv::DC& dc, const kv::Rect& box, const CFillTypeData& type);
    // The picture of a fill in a "Fills" menu: a 100 x 20 swatch and the fill ID after it.
    static QImage RenderFillMenuBitmap(const CFillTypeData& type);

private:
    // Stores the group in the layer row and makes sure the group exists; false after a refusal.
    bool StoreGroup(const QString& group);
    bool m_bGroupAsked = false;
};
