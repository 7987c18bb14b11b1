#pragma once
// The "Generic Groups" fill entry of one group of one well: adds, resizes,
// selects and deletes fill intervals, keeping the group free of overlaps by
// cutting, splitting, trimming or deleting neighbours. Every user action is
// one transaction and one undo group; nothing is written before the user has
// agreed to the deletions it implies. The oil-stain and slide/rotate entry
// dialogs derive from it and fill their own values through the hooks. The
// layer opens it as the document's modeless dialog; its controls mirror the
// members, which the layer and the derived dialogs also set directly.
#include "common/number_text.h"
#include "platform/dc.h"
#include "platform/dialog.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class CBmpChoiceCbx;
class CFillTypeBuffer;
class CGenericBuffer;
class CGenericData;
class CGenericSet;
class CKelvaneDoc;
class CLayerView;
class CLithIntervalBuffer;
class CLithIntervalData;
class CDynaDatabase;
struct LithSubRow;
namespace kv::fills {
class UndoBatch;
class FillTypeList;
// A fill kept with a bed as a row of the generic table, and back.
void RowFromBedFill(const LithSubRow& f, CGenericData& g);
void BedFillFromRow(const CGenericData& g, LithSubRow& f);
}

class CGenericDataDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10223,
        IdFills = 10939,
        IdLabel = 10401,
        IdDisplayText = 10528,
        IdDisplayFill = 10529,
        IdDisplayLong = 10530,
        IdOpaqueText = 10531,
        IdVertAlign = 10636,
        IdHorzAlign = 10637,
        IdOrientation = 10638,
        IdTop = 1546,
        IdBase = 1547,
        IdIntervalEntry = 10986,
        IdSnapToNearest = 10987,
        IdNumData = 11178,
        IdRight = 11071,
        IdLeft = 11069,
        IdAddEditFill = 10936,
        IdSave = 10418,
    };
    // The "Generic Groups" window.
    explicit CGenericDataDlg(QWidget* parent = nullptr);
    // Derived entry dialogs bring their own table of controls.
    CGenericDataDlg(kv::DialogTemplate tmpl, QWidget* parent);
    ~CGenericDataDlg() override;

    // ---- set by the opening layer ------------------------------------------------
    CKelvaneDoc* m_pDoc = nullptr;
    CLayerView* m_pView = nullptr;
    QString m_strUwi, m_strGroupId, m_strLayerId, m_strLithLogId;
    CGenericBuffer* m_pGenericBuffer = nullptr;
    CFillTypeBuffer* m_pFillTypeBuffer = nullptr;
    bool m_bBedRestricted = false;
    // Bed-restricted mode: the beds of the layer's lithology log hold the
    // group's fills; the dialog works on its own buffer rebuilt from them.
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    int m_nBedIndex = -1;

    // ---- the controls' values ------------------------------------------------------
    QString m_strFillId; // the chosen fill (its ID proper)
    bool m_bDisplayText = true, m_bDisplayFill = true, m_bDisplayLong = true, m_bOpaqueText = true;
    QString m_strVertAlign = QStringLiteral("center"), m_strHorzAlign = QStringLiteral("center");
    QString m_strOrientation = QStringLiteral("h");
    CNumberText m_ntTop{0.0, 2, 0.0}, m_ntBase{0.0, 2, 0.0}, m_ntNumData{0.0, 2, 0.0};
    bool m_bIntervalEntry = false, m_bSnapToNearest = false;
    int m_nSide = -1;
    int m_nFillIndex = -1; // the chooser's selection

    // ---- state ------------------------------------------------------------------------
    int m_nSelected = -1;
    double m_dSelTop = 0.0, m_dSelBase = 0.0; // the picked fill's depths
    void RememberSelection();
    bool m_bLoaded = false;
    CNumberText m_ntOrigTop{0.0, 2, 0.0}, m_ntOrigBase{0.0, 2, 0.0};
    bool m_bTopChanged = false, m_bBaseChanged = false;
    bool m_bSaving = false;
    bool m_bFillChanged = false; // another fill was picked since the last save
    // The loaded fill's rectangle on the layer, for its highlight and edge drag.
    kv::Rect m_rcSelection;
    const CLithIntervalData* m_pBed = nullptr; // the bed found by FindRestrictingBed
    QPoint m_ptPos;                            // the window's corner when it went
    QString m_strLabel = QStringLiteral("None Selected");
    std::unique_ptr<CGenericSet> m_pSet;

    // ---- hooks of the derived dialogs (slot order kept) ----------------------------
    virtual void OnPrepareFillRow(CGenericData& row) { (void)row; }
    virtual void OnLoadFillRow(CGenericData& row) { (void)row; }
    virtual CGenericSet* OnGetRecordset() { return m_pSet.get(); }
    virtual CGenericSet* OnGetNavRecordset() { return m_pSet.get(); }
    // The recordset's filter: the well and the group as bound-safe terms.
    virtual void BuildFilter();
    virtual void SetSortOrder();
    virtual bool PrepareNewRecord();
    // Nothing in the program calls it; derived dialogs may.
    virtual void OnUnusedHook() {}

    // ---- the window ------------------------------------------------------------------
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    // Escape or the close box: the window goes and the layer leaves its edit mode.
    void onCancel() override;
    void onDestroy() override;
    bool onHelpInfo() override;
    QWidget* createControl(const kv::ControlEntry& entry) override;
    // Moves the members into the controls while the window runs.
    void RefreshControls();
    CBmpChoiceCbx* FillChooser() const;
    // Fills the chooser from the fill-type buffer; false when it holds no rows.
    bool LoadFillChooser();
    // The chooser's item for a fill ID ("[" + ID + "]" in its text), -1 when none.
    int FindChooserItem(const QString& fillId) const;
    // "Gen Cat Display Values" + group: the text settings and display flags.
    void LoadDisplayDefaults();
    void SaveDisplayDefaults() const;

    // ---- lookups ------------------------------------------------------------------------
    // The first row of the group matching op ("<=", "<", ">=", ">", "=") at depth.
    int FindFillIndex(double depth, const QString& op) const;
    // The row holding the depth compared at 2 decimals ("<="), -1 when none.
    int FindFillIndexAt(double depth, const QString& op = QStringLiteral("<=")) const;
    CGenericData* FindFillAround(double depth, const QString& op) const;
    CGenericData* FindFillInside(double top, double base) const;
    int CountFillsWithin(double lo, double hi) const;
    CGenericData* GetFill(int i) const;
    // The picked fill, found again by its depths: the buffer may have been
    // read again since the pick (a scroll), and its row number then names another.
    CGenericData* GetSelectedFill() const;

    // ---- actions (one transaction and one undo group each) ---------------------
    // Adds the chosen fill over top .. base after making room; false when the
    // user declined, nothing was chosen or a write failed.
    bool AddInterval(double top, double base);
    // Deletes the fill holding the depth; false when none.
    bool DeleteFillAt(double depth);
    // Loads the fill holding the depth into the controls.
    bool SelectFillAt(double depth);
    void LoadInterval(const CGenericData* row);
    // Moves one edge of the loaded fill to top .. base after making room.
    bool ResizeSelected(double top, double base);
    // The Save button: both edits changed is refused; otherwise a resize or an update.
    bool Save();
    // The save step behind Save once the edge flags are set.
    bool CheckTopBaseChange();
    // Save pressed: the controls into the members, then Save.
    bool OnSave();

    // ---- the layer's gestures ------------------------------------------------------
    // Adds the chosen fill over the document's selection (the controls read first).
    bool AddFromSelection(int mode);
    // Loads the fill under a pixel of the layer.
    bool SetInterval(int x, int y);
    // select: loads the fill under the pixel; otherwise deletes it.
    bool SelectOrDeleteAtPoint(bool select, int x, int y);
    // Moves the dragged edge (m_bTopChanged / m_bBaseChanged) of the loaded fill
    // to the drag end held in the document's selection base.
    bool ResizeSelectedByDrag();
    const CLithIntervalData* GetSelectedBed() const { return m_pBed; }

    // ---- bed-restricted mode -----------------------------------------------------
    // Takes the layer's lithology buffer and builds the dialog's buffer from it.
    void SetBedBuffer(CLithIntervalBuffer* lith);
    void RebuildBedBuffer();
    // Takes the beds of the opening layer when none were given.
    void EnsureBedBuffer();
    // The bed holding top .. base, remembered in m_nBedIndex; false when none.
    bool FindRestrictingBed(double top, double base);
    // The same for the document's selection.
    bool FindRestrictingBed();

    // ---- the layer's context menu ---------------------------------------------------
    // 2..5 toggle the display flags, 6..8 and 9..11 the alignments, 12 the
    // orientation (each saves a loaded fill), 13 the fill type builder.
    void ApplyLayerCommand(int code);
    // Chooses fill type i; a loaded fill is saved with it.
    bool ChooseFill(int i);
    // The fill type builder on the chosen fill; the fill types are reloaded after it.
    void OnAddEditFill();

    // Labels of the undo actions by group.
    QString ActionName() const;
    QString GroupActionName(const QString& fillId) const;
    QString ResizeLabel() const;
    // The question before rows are deleted; true when there are none or on Yes.
    bool ConfirmDeletions(int n) const;

protected:
    // Whether the template's fill list (IdFills) is the chooser that draws
    // each fill type's sample; derived entries with the same list say so.
    virtual bool UsesFillChooser() const { return templateId() == IDD; }
    // The neighbour changes and deletions that make room for top .. base, all
    // after one question when rows would be deleted; false when declined.
    bool MakeRoomForInterval(double top, double base);
    bool MakeRoomForResize(double top, double base, const CGenericData& loaded);
    bool Commit(CGenericData* oldRow, CGenericData* newRow, const QString& label);
    bool RunAction(const std::function<bool()>& work);
    void FillNewRow(CGenericData& row, double top, double base) const;
    // The toolface code of the hidden edit and the side radios.
    QString ToolfaceCode() const;
    // The loaded fill rewritten from the controls over top .. base.
    bool UpdateLoaded(const CGenericData& loaded, double top, double base, bool resized);
    std::unique_ptr<kv::fills::UndoBatch> m_undo;

private:
    void Init();
    // The only fill of a system group when none is chosen; false when none.
    bool ChooseSystemFill();
    CDynaDatabase* Database() const;
    bool CommitToBed(CGenericData* oldRow, CGenericData* newRow, const QString& label);
    std::unique_ptr<CGenericBuffer> m_pBedFills;
    std::unique_ptr<kv::fills::FillTypeList> m_pFillList;
};
