#pragma once
// The reserved fill groups shown as their own layers: slides of the steerable
// motor (group "SYSTEM_RESERVED", fill "S   []") with their tool face, and
// perforated intervals (group "SYSTEM_PERFORATION", fill "P   []"). Drawing,
// text and editing are the generic fill layer's; these fix the group and draw
// only their own fills. Also the slide entry form and the option forms of the
// slide import and export.
#include "layers/fills/generic_category_view.h"
#include "layers/fills/generic_data_dlg.h"
#include "platform/dialog.h"

#include <functional>
#include <optional>

class CSlideRotateViewExt : public CGenericCategoryView {
public:
    CSlideRotateViewExt(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    // Converts the well's old slide rows; the group stays bound as made.
    void RefreshLayer() override;
    void DrawFill(kv::DC& dc, CGenericData* row, const kv::Rect* dataRect,
                  kv::Rect* fillRect) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;
    bool IsEditToolActive() const;
    // While the slide entry is open the log edits through it: a click loads
    // the slide under it, a drag adds one (Ctrl: moves an edge of the loaded
    // one), the menu's "Delete" removes the slide under the mouse.
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    class CSlideRotateDlgExt* SlideEntry() const;

    // Fills drawn by the last paint (tests read them).
    std::vector<QString> m_drawnFills;
};

class CPerforatedIntervalView : public CGenericCategoryView {
public:
    CPerforatedIntervalView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override {}
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawFill(kv::DC& dc, CGenericData* row, const kv::Rect* dataRect,
                  kv::Rect* fillRect) override;

    std::vector<QString> m_drawnFills;

private:
    // Where the blocks end in the depth track, found once a paint.
    std::optional<int> m_fillRight;
};

// "Slide / Rotate": a slide interval with its tool face, saved through the
// generic fill entry of the reserved group.
class CSlideRotateDlgExt : public CGenericDataDlg {
public:
    enum : int {
        IDD = 10468,
        IdTop = 1546,
        IdBase = 1547,
        IdToolFace = 11178,
        IdRight = 11071,
        IdLeft = 11069,
        IdDisplayText = 10528,
        IdDisplayFill = 10529,
        IdSave = 10418,
        IdLabel = 10401,
        IdFill = 10939
    };
    explicit CSlideRotateDlgExt(QWidget* parent = nullptr);

    CNumberText m_ntToolFace;
    int m_nOrientation = 0; // 0 right, 1 left
    std::function<void()> onGone;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void OnPrepareFillRow(CGenericData& row) override;
    void OnLoadFillRow(CGenericData& row) override;
    // The edits into the entry and the generic save; false when refused.
    bool SaveSlide();
    // A slide over top .. base with the tool face of the edits.
    bool AddSlide(double top, double base);
    // Loads the slide holding the depth into the edits.
    bool SelectSlideAt(double depth);
};

// "Slide Import Options": numeric or verbal orientation, merged fields.
class CSlideImportOptionsDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10325,
        IdNumeric = 11181,
        IdVerbal = 11182,
        IdGroup = 1490,
        IdMerged = 11184
    };
    explicit CSlideImportOptionsDlg(QWidget* parent = nullptr);
    int m_nFormat = 1; // 0 numeric, 1 verbal
    bool m_bMerged = true;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
};

// "Slide Rotate Export Options": 0 verbal (angle and code), 1 signed angle.
class CSlideRotateExportOptionsDlg : public kv::Dialog {
public:
    enum : int { IDD = 10324, IdVerbal = 5134, IdNumeric = 5135 };
    explicit CSlideRotateExportOptionsDlg(QWidget* parent = nullptr);
    int m_nOption = 0;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
};

// A plain form on the abandonment-plug table layout; nothing constructs it.
class CSlideDialogExtended : public kv::Dialog {
public:
    explicit CSlideDialogExtended(QWidget* parent = nullptr);
};

// The layer makers of types 26 and 82 and the option forms' registry names.
void InstallSlideLayers();
