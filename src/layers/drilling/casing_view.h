#pragma once
// Casing strings as shoe marks at their landed depths with a three-line label
// (type, size, depth). How each string shows is kept in its own row and set
// from the menu or by dragging the label while the casing dialog is open.
// Strings are found by landed depth over all of the well's strings, so a
// tubing landed above the production shoe is drawn and hit like any other.
#include "logview/layer_view.h"

#include <functional>
#include <memory>
#include <optional>

class CCasingBuffer;
class CCasingData;
class CExtRectTrackerBits;
class CWellCache;

class CCasingView : public CLayerView {
public:
    CCasingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CCasingView() override;
    // A shoe at full size on paper: its length along the hole and its width across.
    static constexpr double kShoeLengthInches = 0.2;
    static constexpr double kShoeWidthInches = 0.1;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool ShowLayerHelp() override;

    void DrawCasing(kv::DC& dc, CCasingData& row);
    void DrawCasingText(kv::DC& dc, CCasingData& row);
    static QString AbbreviateType(const QString& type);
    void LoadDisplayOptions(int index);
    // The first string landed at or below the point's depth; -1 when none.
    int FindCasingAtPoint(QPoint point) const;
    // Writes the display options of string `index` (-1: the one under the
    // last right click); a depth above 0 also places the label there.
    bool SaveCasingDisplay(const kv::Rect& rect, int index, double depth);
    // The depth of a dragged label rectangle.
    double DragDepth(const kv::Rect& rect) const;

    // Display options of the string being drawn or edited.
    int m_nTextAlign = 3;
    bool m_bAbbreviate = true, m_bShowLeft = true, m_bShowRight = true, m_bShowText = true;
    int m_nScale = 100;
    int m_nFirstDrawn = -1, m_nLastDrawn = -1;
    // Answers the "Casing View Scale" dialog (tests replace it).
    std::function<bool(int* scale)> m_scaleChooser;

    const QString& Uwi() const { return m_strUwi; }
    CCasingBuffer* Buffer() const { return m_pBuffer; }

private:
    // A string as stored: its number and landed depth. The menu and a drag
    // hold the string by it, never by its place in the rows.
    struct StringKey {
        double id = 0.0, landed = 0.0;
    };
    std::optional<StringKey> KeyOf(int index) const;
    // The string's index in the rows as they stand now; -1 when gone.
    int FindString(const StringKey& key) const;
    // As FindString, telling the user when the held string is gone; -1 also
    // when no string is held.
    int FindHeldString(const std::optional<StringKey>& key) const;

    std::optional<StringKey> m_menuKey;
    std::optional<StringKey> m_dragKey;
    bool DialogOpen() const;
    void SyncDialog();
    void FinishDrag(bool changed);

    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CCasingBuffer* m_pBuffer = nullptr;
    std::unique_ptr<CExtRectTrackerBits> m_pTracker;
};
