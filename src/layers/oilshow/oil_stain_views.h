#pragma once
// Oil stains: fills of the reserved group "SYSTEM_RESERVED2" drawn by the
// generic-category layers, free-standing (type 38) or held by the beds of the
// layer's lithology log (type 57), each with a one-letter caption and a mix
// note, and their entry dialogs. The free-standing layer also moves the
// well's rows of the older stain table into the group.
#include "layers/fills/generic_category_view.h"
#include "layers/fills/generic_data_dlg.h"

#include <QString>

class CDynaDatabase;

namespace kv::oilshow {
inline const QString kStainGroup = QStringLiteral("SYSTEM_RESERVED2");
// The fill of an older stain row by the lowest byte of its colour's whole part.
QString StainFillId(double color);
// Moves the well's KV_OIL_STAINS rows into the group, one transaction per
// row (inserted and deleted together). Stops at the first error, whose text
// goes to `error`; returns the rows converted.
int ConvertOldStains(CDynaDatabase& db, const QString& uwi, QString* error);
// Deletes the zero-thickness bed fills of one group of a well, in one
// transaction; returns the rows deleted. Throws kv::DbError (rolled back).
int DeleteEmptyBedFills(CDynaDatabase& db, const QString& uwi, const QString& group,
                        const std::vector<CGenericData>& fills);
// Caption of a stain fill: the first character of TEXT1, upper-cased.
QString StainCaption(const CFillTypeData& fill);
// Black on the pale fills ("BG", "BN", "LT BRN"), white elsewhere.
bool StainCaptionIsBlack(const CFillTypeData& fill);
} // namespace kv::oilshow

class COilStainsExtDlg : public CGenericDataDlg {
public:
    enum : int { IDD = 10471, IdMix = 10873 };
    // The window of template 10471: the group's fills, Top and Base, the Mix,
    // the display and entry switches and Save.
    explicit COilStainsExtDlg(QWidget* parent = nullptr);

    QString m_strMix; // at most 255 characters
    bool m_bClosed = false;

    // Chooses the group's "Black" fill; false (with the message) when there is none.
    virtual bool InitDialog();
    virtual QString Caption() const { return QStringLiteral("Oil Stains"); }
    virtual int DialogKind() const { return 36; }
    void SetMixText(const QString& text);
    void OnPrepareFillRow(CGenericData& row) override;
    void OnLoadFillRow(CGenericData& row) override;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    // Escape or the close box: nothing is saved; the document forgets the dialog.
    void onCancel() override;

protected:
    bool UsesFillChooser() const override { return true; }
};

class COilStainsExtBRDlg : public COilStainsExtDlg {
public:
    using COilStainsExtDlg::COilStainsExtDlg;
    QString Caption() const override { return QStringLiteral("Oil Stains (BR)"); }
    int DialogKind() const override { return 23; }
};

// Caption drawing shared by both layers.
class COilStainCaption {
public:
    static void Draw(CLayerView& view, CKelvaneDoc* doc, kv::DC& dc, CFillTypeData* fill, const kv::Rect* rect);
};

class COilStainViewExt : public CGenericCategoryView {
public:
    COilStainViewExt(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    void RefreshLayer() override;
    bool ShowLayerHelp() override;
    bool IsEditToolActive() const override;
    void DrawFill(kv::DC& dc, CGenericData* row, const kv::Rect* dataRect, kv::Rect* fillRect) override;
    void DrawAlignedText(kv::DC& dc, CFillTypeData* fill, const kv::Rect* rect, CGenericData* row) override;
    void OpenFillDialog(QString uwi, QString groupId, CNumberText depth) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    COilStainsExtDlg* StainDialog() const;

private:
    bool m_bConstructed = false;
    void ConvertOldTable();
};

class COilStainViewExtBR : public CGenericCategoryViewBR {
public:
    COilStainViewExtBR(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    void RefreshLayer() override;
    bool ShowLayerHelp() override;
    bool IsEditToolActive() const override;
    void DrawAlignedText(kv::DC& dc, CFillTypeData* fill, const kv::Rect* rect, CGenericData* row) override;
    void OpenFillDialog(QString uwi, QString groupId, CNumberText depth) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    COilStainsExtDlg* StainDialog() const;
};
