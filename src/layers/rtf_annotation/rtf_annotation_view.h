#pragma once
// The rich-text annotation layer (object type 3): boxes of RTF text placed at
// depths of one annotation group, with optional frames and leader lines,
// edited in place by a rich-edit control over the pane.
//
// Across-track positions (TEXT_X, the leader's x) are inches from the pane's
// left edge for drawing, hit testing, creating, aligning and fitting alike.
// Writes that painting finds necessary (plain rows converted, unsized rows
// sized) run once right after the paint, never inside it.
#include "logview/layer_view.h"

#include <QString>

#include <memory>
#include <optional>

class CAnnoRichEditCtrl;
class CRTFAnnoBuffer;
class CRTFAnnoData;
class CWellCache;

class CExtRichEditView : public CLayerView {
public:
    CExtRichEditView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);
    ~CExtRichEditView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    bool IsRichTextLayer() const override { return true; }

    // Editing in place.
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    // While the description transfer dialog is the log's modeless dialog, a
    // click places its descriptions at the cursor depth.
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void OnDragRect(int flags, int left, int top, int right, int bottom) override;
    void OnTrackRect(int flags, int sx, int sy, int px, int py, int ax, int ay, int cx, int cy) override;
    // While a band is dragged: its depths marked across the layer, and the band taken as the box.
    void UpdateHoverInfo() override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    // Escape ends the open box as a click beside it does.
    void OnLayerKeyDown(int key, int repeat, int flags) override;
    // An untouched open box whose row is gone (an undo took it) closes.
    void OnRowsReadAgain(int mask) override;

    // Commands.
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    // Check marks of the annotation tool-bar commands (45001-45015) and,
    // while editing, of the formatting commands.
    bool GetCommandCheck(int id) override;
    bool HandlesUpdateCommand(int id) override;
    // The tool bar's combos (display scale, line style, thickness): their text
    // and whether it is one of their items.
    bool ApplyDisplayScale(const QString& text);
    void ApplyLineStyle(const QString& text);
    void ApplyLineThickness(const QString& text);
    QString DisplayScaleItem() const; // the combo item the edited row selects

    // The main frame's "Line Toolbar" and "RTF Toolbar": shown with their
    // combos filled from the edited row while an editor is open, hidden when
    // editing ends. Nothing without a main frame.
    void ShowAnnotationBars();
    void HideAnnotationBars();

    // Writes found while painting; runs by itself after the paint.
    void RunPendingWrites();
    bool HasPendingWrites() const { return m_bPendingConvert || !m_pendingSizes.empty(); }

    // End editing, storing the editor's text and geometry when `save`. With
    // `keepUnsaved` a store that failed keeps the box open (false).
    bool EndEditing(bool save, bool keepUnsaved = false);
    // Before the log or the program closes: what was typed in the open box is
    // offered (Yes, No, with `mayKeep` Cancel); false when the user keeps it.
    bool OfferTypingBeforeClose(bool mayKeep);
    // Whether the open box holds typing not stored.
    bool EditorTyped() const;
    CAnnoRichEditCtrl* Editor() const { return m_pEditor.get(); }
    CRTFAnnoBuffer* Buffer() const { return m_bBound ? m_pBuffer : nullptr; }

    // Range commands (0 to 0: every row of the group).
    void SetDisplayScaleRange(const QString& scale, double from, double to);
    void AlignRange(int type, double from, double to);
    void FontRange(const kv::RichCharFormat& format, double from, double to);
    void ResizeToTrack(double from, double to);
    // Aligns the edited box (1 left, 2 centre, 3 right).
    void AlignEdited(int type);
    // Toggles a flag column of the edited row ("BOX_DISPLAY", ...).
    void ToggleEdited(const char* column);
    // Deletes the edited row / its leader line (the editor's menu).
    void DeleteEdited();
    void DeleteEditedLine();

    // Plain rows of the group to RTF (the conversion of plain annotations).
    void ConvertPlainRows();
    // The RTF of a plain row: its heading part up to the first ":" and the rest
    // in their formats.
    static QString PlainRowToRtf(const CRTFAnnoData& row);

    // Routines nothing in the program calls: a three-stroke zigzag mark, a
    // line of small red squares, a device font for a character format and the
    // last row at or above a depth pixel.
    void DrawZigzag(kv::DC& dc, QPoint a, QPoint b) const;
    void DrawSquaresLine(kv::DC& dc, QPoint a, QPoint b) const;
    static kv::Font FontForFormat(const kv::DC& dc, const kv::RichCharFormat& format);
    int FindLastRowAtPixel(int pixel) const;

    QString m_strGroup;
    QString m_strUwi;
    kv::Rect m_rcBox;    // the box drawn or edited last (device)
    kv::Rect m_rcRubber; // the rubber band of a drag
    QPoint m_ptDragStart, m_ptDragCurrent, m_ptDragLast;

private:
    // Whether this login's database rights let it store the paint's writes
    // (asked once per view).
    bool MayStoreRows();
    std::optional<bool> m_mayStoreRows;
    // A row's box; the one the editor covers is left to the editor on the
    // screen and printed with the editor's words.
    bool DrawBox(kv::DC& dc, CRTFAnnoData& row, bool printing);
    bool DrawRowBox(kv::DC& dc, CRTFAnnoData& row, bool printing);
    // A plain row as its conversion stores it: the RTF and the box it gets.
    std::unique_ptr<CRTFAnnoData> ConvertedRow(const CRTFAnnoData& stored) const;
    // Notes a box hidden at this scale (shown at 1:`scale` and larger) by a
    // grey line at its depth, unless one was written on the line `lastMark`;
    // returns the line of the last note.
    int MarkHiddenBox(kv::DC& dc, const CRTFAnnoData& row, int scale, int lastMark);
    // A box shown only at larger scales than the log's: drawn as a note, and
    // a click at its place goes to what is drawn there.
    bool HiddenAtScale(const CRTFAnnoData& row, int scale) const;
    void DrawLeader(kv::DC& dc, const CRTFAnnoData& row, bool printing);
    kv::Rect BoxRect(const kv::DC* dc, const CRTFAnnoData& row) const; // before the inset
    int DepthPixel(double md) const;
    double DepthAtPixel(int pixel, double step) const;
    double ScreenInchesX(int px) const;
    double ScreenInchesY(int px) const;
    int ScreenPixelsX(double inches) const;
    int ScreenPixelsY(double inches) const;
    CRTFAnnoData* EditedRow() const;
    // False (the user answered, the box read again) when someone else changed
    // the edited box's text since its editor opened and the user keeps theirs.
    bool ConfirmTextUnchanged(const CRTFAnnoData& row, const QString& mine);
    // The open box, made by this opening, goes with its steps (no undo or
    // redo brings it back) when it is still exactly as it was made: no
    // words, frame, line, move or other change. Every way a box closes
    // comes here; the row is already gone when an undo took it.
    void DropBoxAsMade();
    // Ends the open box as a click beside it does: stores what was typed,
    // or on a log the login may not change asks whether to let it go.
    // False when the box stays open.
    bool EndAsClickBeside();
    // A drag from `press` while a box is open draws its leader line when it
    // starts at the box; farther away it makes a new box.
    bool StartsAtOpenBox(QPoint press) const;
    // The edited row's place and size from the editor's frame.
    void PlaceFromEditor(CRTFAnnoData& row) const;
    class CMainFrame* Frame() const;
    QString BarComboText(int id) const; // the combo's chosen text, empty when none
    bool Commit(CRTFAnnoData* oldRow, CRTFAnnoData* newRow, const QString& label, bool noUndo = false,
                bool newGroup = true);
    void OpenEditor(CRTFAnnoData& row, const QRect& rect, bool loadText);
    bool MayTypeHere() const;
    // Typing in the open box on a log the login may not change (now).
    bool UnsavableTyping() const;
    void LoadWholeGroup();
    void SchedulePendingWrites();
    bool InRange(const CRTFAnnoData& row, double from, double to) const;

    CRTFAnnoBuffer* m_pBuffer = nullptr;
    CWellCache* m_pCache = nullptr;
    bool m_bBound = false;
    std::unique_ptr<CAnnoRichEditCtrl> m_pEditor;
    QString m_strOpenedText; // the edited box's text as it was when its editor opened
    QString m_strEditorOpenedRtf; // the editor's text right after it opened: anything else was typed
    bool m_bEnding = false;       // EndEditing runs
    bool m_bNewBox = false;       // the open box was made by this opening (dragged out)
    std::unique_ptr<CRTFAnnoData> m_pMadeRow; // the new box's row as it was made
    bool m_bPendingConvert = false;
    struct PendingSize {
        int id = 0;      // the row's ID
        QSizeF size;     // width and height in inches, as estimated in the paint
        int pixelsWide = 0; // the width the paint had, in screen pixels
        double x = 0;       // a horizontal log's box: its place across, in inches
    };
    // The size a box without one is stored with: the paint's estimate, at
    // least as high as its text laid out in its own fonts.
    QSizeF MeasuredSize(const PendingSize& pending, const QString& rtf) const;
    std::vector<PendingSize> m_pendingSizes;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// True while a rich-text annotation editor is open on the document.
bool IsRtfEditorOpen(const CKelvaneDoc* doc);
