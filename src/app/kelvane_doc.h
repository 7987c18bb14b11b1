#pragma once
// The document of one open log: the project, primary well, configuration and
// print-section rows, the per-log display state (orientation, units, scale,
// depth window, depth mode, snapping step), one well cache per well, the undo
// and redo lists and at most one modeless data-entry window. It converts
// depths to pixels and between depth modes for every layer, reloads and
// redraws after changes, and applies the selection bar's scale, accuracy and
// depth.
//
// Opening (the log frame calls these in this order):
//   1. construct (the application's connection, user and settings through the
//      host, see CKelvaneDocHost);
//   2. OpenLogRows(project row, access flag) -- copies the project row, loads
//      the first configuration row and runs ReadLog; false refuses the log;
//   3. the frame builds its panes; the panes call CalibrateScreen and
//      ComputeHeaderHeight with their device before painting; the frame calls
//      UpdateWindowBottom after sizing;
//   4. ActivateLog whenever the log's frame becomes the active child.
// Closing: the destructor stores the window top in LOG_DEPTH.
#include "annotations/desc_template.h"
#include "app/undo_redo.h"
#include "common/number_text.h"
#include "data/doc_services.h"
#include "platform/docview.h"

#include <QPoint>
#include <QPointer>

#include <memory>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>
#include <functional>
#include <vector>

class CDynaDatabase;
class CLayerView;
class CLogConfigSet;
class CProjectSet;
class CWellCache;
class CWellSectionSet;
class CWellSet;
class ISelectionBar;
class QObject;

namespace kv {
class DC;
class MainFrame;
class PaneRebuild;
} // namespace kv

class CKelvaneDoc;

// What the document needs of the application and its main frame. The shell
// installs one (SetKelvaneDocHost); without one the defaults below hold
// (no connection, ratio scales, look-ahead 100 / 1000, nothing to show).
class CKelvaneDocHost {
public:
    virtual ~CKelvaneDocHost() = default;
    virtual CDynaDatabase* Database() { return nullptr; }
    virtual QString UserId() { return {}; }
    virtual QString DataSourceText() { return {}; }
    virtual kv::MainFrame* MainFrame() { return nullptr; }
    // "Use Metric Style Scales": imperial logs show ratio scales.
    virtual bool UsesRatioScales() { return true; }
    // Look-ahead of the system options ("Data Lookahead" / "Imp Data Lookahead").
    virtual double Lookahead(bool metric) { return metric ? 100.0 : 1000.0; }
    // The application's copy of the header height.
    virtual void SetHeaderHeight(int pixels) { (void)pixels; }
    // The selection bar of the main frame, or null.
    virtual ISelectionBar* SelectionBar() { return nullptr; }
    // The main frame recalculates its layout (after a tool window went).
    virtual void RecalcFrameLayout() {}
    // Rebuilds the active log frame's splitter from the configuration and
    // repaints it; false when there is no active log child.
    // `by` is the command that asks (see pane_rebuilds.h). Without a log
    // frame, the windows bound to panes are let go all the same.
    virtual bool RebuildActiveLogLayout(CKelvaneDoc& doc, const kv::PaneRebuild& by);
    // The master survey group dialog for a well, modal; true when it changed survey data.
    virtual bool RunMasterSurveyGroupDialog(CKelvaneDoc& doc, const QString& uwi) {
        (void)doc;
        (void)uwi;
        return false;
    }
    // The "Go to Depth" dialog; false on Cancel.
    virtual bool AskGoToDepth(double& depth) { (void)depth; return false; }
    // The active document of the main frame's active child, or null.
    virtual CKelvaneDoc* ActiveDocument() { return nullptr; }
    // The well symbol catalogue of the log (after ActivateLog).
    virtual void LoadSymbolCatalog(CKelvaneDoc& doc) { (void)doc; }
    // Ends in-place editing of an annotation layer view that owns the modeless dialog.
    virtual void EndAnnotationEdit(CLayerView* view) { (void)view; }
    // Wait cursor on (true) or off around a refresh.
    virtual void WaitCursor(bool on) { (void)on; }
    // Every open log document.
    virtual std::vector<CKelvaneDoc*> LogDocuments() { return {}; }
};

// Installs the host (not owned) and returns the previous one; null restores the defaults.
CKelvaneDocHost* SetKelvaneDocHost(CKelvaneDocHost* host);
CKelvaneDocHost& KelvaneDocHost();

// The log document of the active log window, or null.
CKelvaneDoc* GetActiveLogDoc();
// The document GetActiveKelvaneDoc answers, when it is a log document; else null.
CKelvaneDoc* GetActiveKelvaneDocChecked();

// The update hint after a record form closed; the hint object is the form's
// registered name (QString). Layers bind what the new rows need, then all repaint.
constexpr long kRecordsEnteredHint = 0x7E000001;
// The update hint after the document read rows again; the hint object is the
// reload mask (int). Layers bind what the rows need, then all repaint.
constexpr long kRowsReadAgainHint = 0x7E000002;

// Depth modes.
namespace DepthMode {
constexpr int kMd = 2;
constexpr int kTvd = 3;
constexpr int kSsl = 4;
constexpr int kVs = 5;
constexpr int kOh = 6;
constexpr int kRsd = 7;
} // namespace DepthMode

class CKelvaneDoc : public kv::Document, public IKelvaneDoc, public IUndoStack, public CUndoOwner {
public:
    // The host's connection, user and data source; the profile's settings.
    CKelvaneDoc();
    // A document on a given host (tests, or a document without the application).
    explicit CKelvaneDoc(CKelvaneDocHost& host);
    ~CKelvaneDoc() override;

    // ---- Data model (in the order of the design) -------------------------
    bool m_tvdCutOff = false;
    CNumberText m_ohReferenceDepth;
    // The sheet is the modeless dialog while it is open; the pages are owned.
    // Guarded: a page the sheet took down with it reads as null.
    QPointer<QWidget> m_pBitRecordsSheet;
    QPointer<QWidget> m_pBitRecordsPage;
    QPointer<QWidget> m_pDrillPipePage;
    QPointer<QWidget> m_pPumpsPage;
    QPointer<QWidget> m_pBitGradePage;
    CNumberText m_snappedDepth; // 10 decimals
    bool m_hideSidewallCores = false;
    int m_wellPathInd = 1;
    // Raised when a well's well-path curve may have changed: each curve layer
    // repeats its well-path test at its next draw.
    int m_wellPathTestRequest = 0;
    void RequestWellPathTest() { ++m_wellPathTestRequest; }
    CLayerView* m_pCurrentLayerView = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_userId;
    QString m_dataSourceTail;
    QString m_dataSourceText;
    CProjectSet* m_pProjectSet = nullptr;         // owned
    CDescTemplate m_descTemplate;                 // loaded with the log's project
    CWellSet* m_pWellSet = nullptr;               // owned
    CLogConfigSet* m_pConfigSet = nullptr;        // owned
    CWellSectionSet* m_pWellSectionSet = nullptr; // owned
    int m_logScale = 0;
    double m_pixelsPerUnit = 0.0;
    unsigned m_nDataSerial = 0;
    double m_topDepth = 0.0;
    double m_bottomDepth = 0.0;
    double m_printTopDepth = 0.0;
    double m_printBaseDepth = 0.0;
    double m_accuracyStep = 0.0;
    kv::MainFrame* m_pMainFrame = nullptr;
    CNumberText m_cursorDepth; // 2 decimals (3 at 1:1 with a step of 0.001)
    QString m_lastScaleText;
    QString m_lastDepthText;
    int m_headerHeight = 0;
    QObject* m_pToolWindow = nullptr;    // owned
    QPointer<QWidget> m_pModelessDialog; // owned
    bool m_bRebuildAfterTools = false;   // a rebuild waits for the tool to close
    std::unique_ptr<QObject> m_pToolWatch; // watches it (app/kelvane_doc.cpp)
    int m_modelessKind = 0;              // 13 description transfer, 38 formation, 40 bit records
    CLayerView* m_pModelessOwnerView = nullptr;
    // Set by a tool that follows Undo and Redo instead of closing (the Core
    // Graphics tool re-selects its section); cleared with the tool slot.
    std::function<void()> m_modelessUndoHook;
    // Set by a tool that holds its layer's key instead of its view: after the
    // panes are built again it finds its layer's view by that key and returns
    // it (the new owner view), or null when the layer is gone (it then closes).
    // A tool without it closes at every rebuild. Cleared with the tool slot.
    std::function<CLayerView*()> m_modelessRebind;
    std::vector<CWellCache*> m_wellCaches; // owned
    bool m_largeScale = false;
    bool m_isVertical = true;
    bool m_hasAccess = false;
    // The curves whose Add Curve step this log has offered already (well and
    // curve name, upper case): the step comes once, not at every reload.
    QStringList m_addCurveOffered;
    QString m_units = QStringLiteral("M");
    bool m_showBeddingLines = true;
    bool m_showAccessories = true;
    double m_trackWidthSum = 0.0;
    int m_depthMode = DepthMode::kMd;
    bool m_interactionLock = false;
    CUndoRedo* m_pUndoRedo = nullptr; // owned, limit 1000
    bool m_showCrossHairs = false;

    // Working members of the panes, trackers and the annotation frame.
    CNumberText m_pressDepth; // 2 decimals
    CNumberText m_dragDepth;  // 2 decimals
    QString m_readOutText;
    QString m_readOutText2;
    bool m_annotationMode = false;
    // Where the left button went down and where the drag is now (pane pixels);
    // the drag point starts one pixel up and left of the press.
    QPoint m_pressPoint;
    QPoint m_dragPoint;
    CNumberText m_pressValue; // the active layer's value at the press, 5 decimals
    CNumberText m_dragValue;  // and at the drag end
    // The tracker flag: on while a rectangle tracker (or a curve edit) owns the
    // second read-out text, so the pane's hover read-out leaves it alone.
    bool m_statusHold = false;
    // A layer drew drag feedback that the pane must take away at the release.
    bool m_dragFeedback = false;
    // The edit tool of a layer: the tool object (the pane's command 10395
    // deletes it; a tool its layer deleted reads as none), its state number
    // (2, 3, 6, 24, 29, 41 change how the pane routes the mouse), the layer
    // that owns it and the tool's text for the drag read-out.
    QPointer<QObject> m_pEditTool;
    int m_editToolState = 0;
    CLayerView* m_pEditToolOwner = nullptr;
    QString m_toolText;
    // Set by a layer while the user drags something on it: the log does not
    // scroll under the drag, and the read-out box follows the drag anchors
    // (screen x positions) in a vertical log.
    bool m_layerDrag = false;
    int m_dragAnchor1 = 0;
    int m_dragAnchor2 = 0;
    // The curve layers' edit state: -1 idle; 0 and above show the depth line,
    // 1 (editing) in red.
    int m_curveEditState = -1;
    // The frame shows the depth read-out box while set.
    bool m_showReadout = true;
    // The panes draw nothing on the screen while set.
    bool m_redrawSuppressed = false;
    // Warnings gathered while drawing, shown once after the paint.
    QString m_pendingWarnings;
    bool m_warningsShown = false;
    // A print job marks the document as printing and gives it the job's
    // print method (0 default, 1 pixel matching, 2 metafile) and colour
    // option (0 automatic, 1 colour, 2 monochrome), which the layers read
    // while they draw for it; all three are 0 again after the job.
    bool m_bPrinting = false;
    int m_printMethod = 0;
    int m_colorOption = 0;
    // A reload asked for one well's lithology log: the layers of that well and
    // log load their buffer again at their next draw (bit 1 the record layers,
    // 0x800000 the rock-type layer; a layer clears the bit it took).
    QString m_reloadUwi, m_reloadLithLogId;
    int m_reloadFlags = 0;

    static constexpr int kUndoLimit = 1000;

    // ---- Opening and closing --------------------------------------------
    // Step 2 of opening: copies the project row, gives the recordsets the
    // connection, sets the access flag, loads the log's first configuration
    // row (SEQ_NO order) and, when there is one, ReadLog. A database error is
    // reported and gives false (the log is refused).
    bool OpenLogRows(CProjectSet& project, bool hasAccess);
    // Reads the log once the project and configuration rows are filled.
    // Throws kv::DbError.
    void ReadLog();
    // The well's header as stored now (cleared when the well can no longer be
    // read); the active log's status bar shows its KB. A database error keeps
    // what was read before.
    void ReadWellHeader();
    void SumTrackWidths();
    QString GetLogId() const;
    QString GetUwi() const override;
    QString GetProjectId() const override { return GetLogId(); }
    bool IsVerticalLog() const override { return m_isVertical; }
    // Every other open log that holds the well marks its beds for a reload at
    // its next draw and redraws.
    void LithologyWritten(const QString& uwi, const QString& lithLogId) override;
    // Marks the layers of a well's lithology log to load their buffer again
    // at their next draw (see m_reloadFlags). A mark for another well or log
    // still pending is served at once, so that none is lost.
    void MarkPendingReload(const QString& uwi, const QString& lithLogId, int bits);
    QString GetPrimaryUwi() const { return GetUwi(); }
    CDynaDatabase* GetDatabase() const { return m_pDatabase; }
    bool IsFaciesLog() const;
    CWellCache* FindWellCache(const QString& uwi) const;
    CWellCache* GetWellCache(const QString& uwi = {});
    CWellCache* GetSurveyedWellCache(const QString& uwi);
    // The open tool (and the bit records sheet) closes; typing it holds is
    // offered for saving first (Yes or No).
    void CloseModelessDialog();
    // Before a command of the user's closes the open tool: typing it holds is
    // offered for saving (Yes, No or Cancel); false when the user keeps the
    // tool, and the command then stops.
    bool MayCloseModelessDialog();
    // Another tool opens in the slot: the open one is asked about as above
    // (on a log the login may not change, whether to let its typing go) and
    // closed; false when the user keeps it, and the new tool does not open.
    // A tool that hands its place over (`handingOver`) asks first and closes
    // itself once the others made way; only the others are asked and closed
    // here, so that a refusal leaves it open as it was.
    bool MakeWayForTool(const QWidget* handingOver = nullptr);
    // The user closes the log: every window on it offers its typing with
    // Cancel; false when the user keeps the log (and the windows).
    bool MayCloseLog();
    // The log closes: a tool holding typing offers to save it first, as its
    // own Exit does (the close goes on whatever the answer).
    void onClosing() override;
    // Set on a tool the program closes (another tool opens, the log closes):
    // its close then asks the user nothing.
    static constexpr const char* kForcedCloseProperty = "kvForcedClose";
    void ReleaseEditObjects();
    // Registers the modeless data-entry dialog or tool (owned from now on) and
    // the layer view that opened it. The window becomes a child window of the
    // main window beside the track it edits; when it is hidden (Exit, Escape,
    // its close box) the slot is given back as ReleaseModelessDialog does.
    void SetModelessDialog(QWidget* dialog, int kind, CLayerView* owner);
    // The registered window goes: the slot is given back (when it holds the
    // window or was emptied by the window's own code), the layers leave their
    // edit mode, the views repaint and the window is deleted.
    void ReleaseModelessDialog(QWidget* dialog);
    // The last tool of the log closed: a rebuild that waited for it is asked for.
    void ToolsClosed();
    // Makes a tool window a child window of the main window beside the track it
    // edits, and gives its slot back (ReleaseModelessDialog) when it is hidden.
    void WatchToolWindow(QWidget* dialog);

    // ---- Depth window and pixels ----------------------------------------
    void CalibrateScreen(const kv::DC* dc);
    void ComputeHeaderHeight(const kv::DC* dc);
    void UpdateWindowBottom();
    // The depth below the shown window that m_bottomDepth adds (the depth of
    // 81 pixels): what the user sees ends that much above m_bottomDepth.
    double WindowExtraDepth() const { return m_pixelsPerUnit > 0.0 ? 5.0 / m_pixelsPerUnit * 16.25603 : 0.0; }
    // The depth at the bottom edge of the shown window.
    double VisibleBottomDepth() const;
    int GetDepthDirection() const { return (m_isVertical && m_depthMode == DepthMode::kSsl) ? -1 : 1; }
    // The pixel of a depth, clamped to the pixel range; `message` receives the
    // reason when it was clamped.
    int DepthToPixel(double depth, QString* message = nullptr) const;
    double DepthToPixelExact(double depth) const;
    double PixelToDepth(int pixel, double step);
    double PixelToDepthExact(double pixel) const;
    void UpdateCursorDepth(int pixel);
    double GetGridIntervals(double base, double& minorStep) const;
    double GetMajorGridInterval() const;
    bool SaveLogDepth(double depth);
    // The window top as stored in the log's configuration (MD, whole units as
    // written): a close stores the top only when the user moved it from there.
    QString m_storedLogDepth;
    bool HeaderShown() const;

    // ---- Depth modes ------------------------------------------------------
    int GetDepthMode() const { return m_depthMode; }
    double MdToViewDepth(const QString& uwi, double md, int flag);
    double ViewDepthToMd(const QString& uwi, double depth, int flag);
    double MdToTvd(const QString& uwi, double md, int flag);
    double MdToSsl(const QString& uwi, double md, int flag);
    double MdToRsd(const QString& uwi, double md, int flag);
    double MdToVs(const QString& uwi, double md, int flag);
    double MdToOh(const QString& uwi, double md, int flag);
    double TvdToMd(const QString& uwi, double tvd, int flag);
    double SslToMd(const QString& uwi, double ssl, int flag);
    double RsdToMd(const QString& uwi, double rsd, int flag);
    double VsToMd(const QString& uwi, double vs, int flag);
    double OhToMd(const QString& uwi, double oh, int flag);
    bool IsDepthConvertible(const QString& uwi, double md);
    bool SetDepthMode(int mode);

    // ---- Refresh, redraw, layout, undo ----------------------------------
    // Reloads the well caches by mask; with the KB bit the well header too.
    void RefreshData(int mask) override;
    // Counts the reads of the well's data (RefreshData): values derived from
    // the tables (the log's depth limits) are computed again when it moved.
    unsigned DataSerial() const { return m_nDataSerial; }
    void RedrawAllViews();
    // Log > Well... and Log > Log...: the well and project dialogs of this log.
    void EditWell();
    void RenameLog();
    // Options > Shift Data...: the global data shift of the log's well.
    void OnShiftData();
    // The active log frame's panes built again for the command `by` (its
    // frame's RebuildPanes).
    bool RecalcLogLayout(const kv::PaneRebuild& by);
    // A rebuild the program runs on its own (a reload that waited, a
    // colleague's layout): a tool the user holds open stays, and the panes
    // are built again once it closes.
    void RebuildLayoutKeepingTools();
    // Before the panes are built again (CSplitFrame::RebuildPanes alone calls
    // these): every window of the log holding typing offers it (with
    // `mayKeep` Cancel too: false then; the caller decides whether a rebuild
    // waits), then the tools close, unless they follow the panes by key;
    // nothing of the document points into the old panes after.
    // MayRebuildPanes asks only.
    bool MayRebuildPanes(bool mayKeep);
    bool LetGoOfPanes(bool mayKeep);
    // The user kept a window at a rebuild of a change already made: the
    // panes are built again once it lets them go.
    void RebuildOnceLetGo();
    // After: a tool that follows the panes finds its layer again by its key
    // (m_modelessRebind), or closes when the layer is gone.
    void BindToPanes();
    void OnUndo();
    void OnRedo();
    // Before an undo or redo: a text box open on the log is asked about its
    // typing as before a rebuild (the row under it may be what is replayed)
    // and closes. False when nothing is to be replayed now: the user kept
    // the box (Cancel), or the answer stored the typing, which is then the
    // newest change (told).
    bool MayReplay(bool undo);
    // After an undo or redo: the open tool follows it (its hook) or closes
    // (asking about typing; Cancel keeps it); the buffers reload.
    void AfterUndoRedo();

    // ---- Data-entry dialogs and log tools (doc_commands.cpp) ------------
    // Edit entries: the well and the depth or key of the row to show (menu
    // commands pass the primary UWI and an empty entry). The dialogs open by
    // name through the dialog registry (kv::dialogs).
    void EditAbandonmentPlug(const QString& uwi, const CNumberText& entry);
    void EditAnnotation(const QString& uwi, const CNumberText& entry);
    void EditCasing(const QString& uwi, const CNumberText& entry);
    void EditDirectionalSurvey(const QString& uwi, const CNumberText& entry, bool prognosis = false);
    void EditDrillingSchedule(const QString& uwi, const CNumberText& entry);
    void EditSidewallCoreRun(const QString& uwi, const CNumberText& entry);
    void EditWellCore(const QString& uwi, const CNumberText& entry);
    void EditCorePermeability(const QString& uwi, const CNumberText& entry);
    void EditWellTest(const QString& uwi, const CNumberText& entry);
    void EditWirelineLogging(const QString& uwi, const CNumberText& entry);
    void EditMdtRun(const QString& uwi, const CNumberText& entry);
    void EditFormation(const QString& uwi, const CNumberText& entry);
    void ShowBitRecordsSheet(const QString& uwi, const CNumberText& entry);
    void ShowDescriptionTransfer();
    void ShowCoreDescription(const QString& type);
    void ShowSurveyImport();
    void ToggleCrossHairs();
    void ToggleTvdCutOff();
    // Merges the primary well's symbols, references and choices into the dictionary.
    void LoadSymbolCatalog() { m_host.LoadSymbolCatalog(*this); }
    void ReloadBitRecords();
    void ReloadFormations(const QString& uwi);
    // Reloads a buffer (when there is one) for the window and updates the views.
    void ReloadBufferForWindow(class CBuffer* buffer);
    // Reads the lithology interval top .. base of one lithology log again and updates the views.
    bool ReloadLithInterval(const QString& uwi, const QString& lithLogId, double top, double base);
    // The major rock type of the bed at a depth: the whole bed's, else (a bed
    // of thin beds only) the first thin bed's; empty, with a status-bar
    // message, when neither exists.
    QString GetMajorRockTypeAt(const QString& uwi, const QString& lithLogId, double depth);

    // ---- Scale, accuracy, depth (selection bar and View menu) ------------
    void ActivateLog();
    // Fills the scale box's list in the scale style in force and shows the log's scale.
    void ShowScaleList();
    bool UsesRatioScales() const;
    void OnScaleComboSetFocus();
    void OnScaleComboSelChange();
    void OnScaleComboKillFocus();
    // Enter in the scale box: the typed scale applies; a refused one stays selected.
    void OnScaleComboEnter();
    void SetLogScale(int scale);
    void OnDepthComboSetFocus();
    void ApplyDepthCombo();
    // The depth typed in the bar: applied by Enter, and when the focus leaves
    // only if it changed since it came or was last applied (a click on the log
    // after a scroll keeps the scrolled window).
    void OnDepthComboKillFocus();
    void OnDepthComboEnter();
    void OnAccuracyComboSelChange();
    void SetAccuracy(double value, const QString& text = {});
    void ToggleHeader();
    void GoToDepth();

    // ---- IKelvaneDoc, IUndoStack, CUndoOwner -----------------------------
    IUndoStack* GetUndoStack() override { return this; }
    bool AddAction(int kind, const QString& label, CBuffer* buffer, CBufferDataObject* oldCopy,
                   CBufferDataObject* newCopy, bool newGroup) override;
    void RowRewritten(CBuffer* buffer, const CBufferDataObject* row) override;
    // Every undo and redo step of `row` of `buffer` goes (a row the program
    // took back as if it had never been made).
    void ForgetUndoOfRow(CBuffer* buffer, const CBufferDataObject& row);
    // Whether the newest step of the program is this document's adding of
    // `row` of `buffer`, with nothing recorded after it.
    bool NewestStepAddsRow(CBuffer* buffer, const CBufferDataObject& row) const;
    double UndoWindowTop() const override { return m_topDepth; }
    void RestoreUndoWindow(double windowTop) override;
    // An undo or redo of one user operation is one transaction on the log's connection.
    void BeginReplay() override;
    bool EndReplay(bool commit, QString& error) override;

    CKelvaneDocHost& Host() const { return m_host; }
    ISelectionBar* SelectionBar() const;

private:
    void Construct();
    void MapCommands();
    void MapDocumentCommands();
    // Opens a registered dialog for this log; `uwi` empty means the primary well.
    int OpenDialog(const QString& name, const QString& uwi = {}, const CNumberText* entry = nullptr,
                   const QString& key = {}, std::any* out = nullptr);
    // Applies a scale text of the scale box (ratio or inch text); false when refused.
    bool ApplyScaleText(const QString& text);
    bool ApplyDepthText(const QString& text);
    void UpdateConfig(const QString& column, const QString& value);
    void SelectDepthModeName();

    CKelvaneDocHost& m_host;
    bool m_ownsReplayTransaction = false;
};

// The view of the record-form template: draws nothing.
class CKelvaneView : public kv::View {
public:
    explicit CKelvaneView(QWidget* parent = nullptr);
    void onDraw(kv::DC& dc) override;
};
