#pragma once
// The rock type builder (and, in facies mode, the facies builder): the
// modeless tool with which the geologist adds, resizes, re-types and deletes
// the intervals of a lithology log one at a time while the layer stays
// interactive. The layer turns the mouse into depths and calls the
// operations below; every change goes through the interval buffer's commit,
// which applies the bed rules and records the undo action.
#include "platform/dialog.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class CFillTypeBuffer;
class CFillTypeData;
class DictionaryChoices;
class FillTypeChoices;
class CKelvaneDoc;
class CLayerView;
class CLithIntervalBuffer;
class CLithIntervalData;
namespace kv {
class Document;
}
struct LithComponent;
struct LithSubRow;

namespace kv::lithology {

// Document tool kinds of the lithology tools.
inline constexpr int kRockTypeBuilderKind = 3;
inline constexpr int kAccessoryBuilderKind = 4;
inline constexpr int kInterbeddingKind = 34;
inline constexpr int kBeddingContactKind = 44;

// One contact of a cached component: its depths and the contact names at its top and base.
struct BedContactRecord {
    double top = 0.0, base = 0.0;
    QString topContact, baseContact;
};

// The rock text of a whole-bed component as the rock list shows it ("sh m gy"):
// the colour of a mudrock comes from its rock-colour row over top .. base.
QString ComponentRockText(const LithComponent& c, double top, double base);
// Splits a rock list text into code, modifier and colour ("sh m gy" gives
// "sh", "m gy", "m gy"; "cht x" gives "cht", "x", ""); the code is lower case.
void ParseRockText(const QString& text, QString* code, QString* modifier, QString* colour);

// What the user had in the rock type builder when the rock accessory builder
// took its place: the typed fields and the interval held, when one was picked.
// The builder that comes back through the accessory builder's "Rock Type"
// takes them up instead of picking the bed under the pointer's last depth
// (the pointer crossed the log on its way to the dialogs).
struct RockBuilderEntry {
    QString top, base, rockType, noData, quality, contact;
    bool held = false;
    double heldTop = 0.0;
    // The held bed as the builder read it: a colleague's change meanwhile is
    // then asked about at Save, not written over.
    std::shared_ptr<const CLithIntervalData> heldAsRead;
    bool typed = false; // the fields differ from what the pick or the last save left
    // The typed fields (not the held bed) are equal.
    bool SameFields(const RockBuilderEntry& o) const {
        return top == o.top && base == o.base && rockType == o.rockType && noData == o.noData &&
               quality == o.quality && contact == o.contact;
    }
};
// Kept per document while the accessory builder is open; taking forgets it.
// An entry is never handed to another document, nor kept past its own.
void KeepRockBuilderEntry(const kv::Document* doc, const RockBuilderEntry& entry);
std::optional<RockBuilderEntry> TakeRockBuilderEntry(const kv::Document* doc);
// The text of a list entry before " [" (its short form).
QString EntryShortForm(const QString& entry);
// The rock list entries of the dictionary: category "rock", general ones and
// the well's own, each "short [long]".
QStringList RockListEntries(const QString& uwi);
// The base contact names: the dictionary's contact list.
QStringList BaseContactNames();
// The choice-list entries of one category ("short [long]"), in the dictionary's order.
QStringList ChoiceEntries(const QString& category);

} // namespace kv::lithology

class CRockTypeBuilderDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10125,
        IdSave = 10432,
        IdDel = 10433,
        IdRange = 10438,
        IdTop = 1136,
        IdBase = 5052,
        IdRockLabel = 11250,
        IdRockType = 10549,
        IdIntervals = 10455,
        IdInterbeds = 10436,
        IdAccessory = 10435,
        IdQualityLabel = 11245,
        IdQuality = 1539,
        IdNoDataLabel = 11243,
        IdNoData = 1542,
        IdContactLabel = 11244,
        IdContact = 10637,
        IdConfirmDelete = 10471,
        IdSnap = 10984,
        IdToolbox = 10611,
        IdEditFavorites = 10971,
        IdClearFields = 10854,
        IdDisplayText = 10528,
        IdDisplayFill = 10529,
        IdDisplayLong = 10530,
        IdOpaqueText = 10531,
        IdTextGroup = 11246,
        IdVertLabel = 11247,
        IdVertAlign = 10636,
        IdHorzLabel = 11248,
        IdHorzAlign = 10638,
        IdOrientLabel = 11249,
        IdOrientation = 10639,
        IdAddEditFill = 10936,
    };

    explicit CRockTypeBuilderDlg(QWidget* parent = nullptr);
    ~CRockTypeBuilderDlg() override;

    // ---- set by the opener ---------------------------------------------------------
    CKelvaneDoc* m_pDoc = nullptr;
    CLayerView* m_pView = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    CLithIntervalBuffer* m_pFaciesLogBuffer = nullptr;
    QString m_strMode = QStringLiteral("Lithology");
    CFillTypeBuffer* m_pFillTypeBuffer = nullptr;
    QString m_strFaciesGroup;

    // ---- state ---------------------------------------------------------------------
    std::unique_ptr<CLithIntervalData> m_pHeld; // top 0, base -1: none held
    int m_nHeldIndex = -1;
    double m_dTop = 0.0, m_dBase = 0.0;
    QString m_strRockType, m_strSampleQuality, m_strNoDataDesc, m_strBaseContact;
    QString m_strRange;
    bool m_bConfirmDelete = true;
    bool m_bSnapTo = false;
    bool m_bContactsAllowed = true;
    QString m_strRockCode, m_strModifier, m_strColor;
    QString m_strUnits = QStringLiteral("M");
    QString m_strOrientation = QStringLiteral("v"), m_strVertAlign = QStringLiteral("center"),
            m_strHorzAlign = QStringLiteral("center");
    bool m_bDisplayFill = true, m_bDisplayText = true, m_bDisplayLong = true, m_bOpaqueText = true;
    std::vector<kv::lithology::BedContactRecord> m_arrContacts;
    const LithSubRow* m_pFaciesRow = nullptr;

    bool IsFacies() const;
    // ---- operations the layer calls -------------------------------------------------
    int SelectIntervalAtDepth(CLithIntervalBuffer* buffer, double depth, bool keep);
    void SetTopText(double depth, bool keep);
    void SetBaseText(double depth, bool keep);
    void SaveFromView();
    void SelectBaseContactAndSave(const QString& contact);
    void SelectRockType(const QString& entry);
    void ApplyDisplayOption(int code);
    // Edit > Undo or Redo read the lithology again: the builder stays open,
    // typing kept (its held bed taken up as stored now), else showing the
    // held bed as stored now.
    void FollowUndo();
    // The lithology was read again (a colleague's change, Refresh Data) or
    // the builder came to the front: a held bed left as picked is shown as
    // stored now; typing stays, and Save asks before it writes over a change.
    void FollowStoredBed();
    // The bed at the depth (the document's current depth without one) is
    // picked, as a click picks it, and deleted.
    void DeleteAtCurrentDepth(std::optional<double> depth = std::nullopt);
    void OpenAccessoryBuilder();
    void ShowRockDescriptionAtDepth(CLithIntervalBuffer* buffer, double depth);
    void ClearSelection();
    // Closes the favourites Toolbox this builder owns, when open.
    void CloseToolbox();
    bool HasHeldInterval() const;
    kv::lithology::RockBuilderEntry CurrentEntry() const;
    // A bed typed (depths and a rock or no-data description) and not saved:
    // the fields differ from what the last pick, save or clear left in them.
    bool HasUnsavedEntry() const;
    // The question of a typed, unsaved bed before the builder `before` ("closes",
    // "shows the bed ..."); Yes saves it. IdCancel when cancelled or the save
    // was refused.
    int AskToSaveTypedBed(unsigned buttons, const QString& before = QStringLiteral("closes"));
    // Before what the user does next takes the typing away (another bed shown,
    // the builder handed over): a typed bed not saved is asked about as a move
    // does. Yes saves it, No drops it; false when the user keeps it (Cancel, or
    // a save refused), and what was asked for then does not happen.
    // `saved` (when given) tells whether Yes stored it.
    bool MayLeaveTypedBed(const QString& before, bool* saved = nullptr);
    // A pick of the user's (a click, a right-click, a list): the bed at the
    // depth, after the question above; kKeptTyping when the user kept what
    // was typed, and nothing was picked.
    static constexpr int kKeptTyping = -2;
    int PickIntervalAtDepth(CLithIntervalBuffer* buffer, double depth);
    // The row of the bed that holds the depth (its base included), -1 when none.
    static int RowAtDepth(CLithIntervalBuffer* buffer, double depth);
    void RestoreEntry(const kv::lithology::RockBuilderEntry& entry);
    // The rock list's selected text ("" when none).
    QString SelectedRockEntry() const;
    // The depth unit the gap rule of the layer uses: "m" or "ft".
    QString DepthUnit() const;

    // ---- buttons ---------------------------------------------------------------------
    // Save: an update, a resize or an add by the held interval; false when
    // what the fields show could not be stored. A held bed left as stored is
    // not written again.
    bool OnSave();
    bool OnDelete();
    void OnInterbeds();
    void OnIntervals();
    void OnClearFields();

    // ---- dialog ----------------------------------------------------------------------
    void doDataExchange(kv::DataExchange& dx) override;
    // The rock list is an owner-drawn box of symbol pictures (fill samples in facies mode).
    QWidget* createControl(const kv::ControlEntry& entry) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;
    bool onHelpInfo() override;
    // The kept position follows every move, pulled inside the main window.
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    QPoint m_ptKept{10, 10};

    // The status-bar text of the rock description of the held interval.
    QString RockDescription(const QString& rockText, const QString& noData) const;

private:
    void FillRockList();
    // An entry of the rock list at `index` (the end for -1), pictured.
    void InsertRockEntry(int index, const QString& entry);
    std::unique_ptr<DictionaryChoices> m_pChoices;   // what the rock list's pictures come from
    std::unique_ptr<FillTypeChoices> m_pFillChoices; // the facies list's fills
    void SwitchToFacies();
    void BuildContactList();
    void LoadDisplayOptions();
    void SaveDisplayOptions() const;
    // Reads the controls; false (message shown) when a check failed.
    bool Exchange();
    void ParseRockType();
    bool FaciesFillOfSelection(QString* fillId) const;
    bool SaveUpdate(double top, double base, const QString& fillId);
    bool SaveResize(double top, double base, const QString& fillId);
    // The four display check boxes into a facies fill row.
    void SetDisplayFlags(LithSubRow& fill) const;
    bool SaveAdd(double top, double base);
    CLithIntervalData* HeldRowInBuffer() const;
    // A new whole-bed component for top .. base; false in facies mode without a selection.
    bool NewWholeComponent(CLithIntervalData& interval, double top, double base);
    LithSubRow NewColourRow(double top, double base) const;
    // The whole bed's colour row over rowTop-rowBase takes the typed colour; without one, a
    // typed colour gets a new row over newTop-newBase.
    void SetWholeBedColour(LithComponent& whole, double rowTop, double rowBase, double newTop, double newBase) const;
    bool Commit(CLithIntervalData* before, std::unique_ptr<CLithIntervalData> after, const QString& label,
                bool refreshAll);
    void RefreshAfterWrite(int mask);
    // After a refused save whose check read the lithology again: the held bed
    // is taken up as stored now (what was typed stays), or, gone, dropped so
    // that the next Save stores the typed bed as a new one.
    void TakeUpHeldAfterRead();
    // After the user kept another user's change: the held bed as stored now in the fields.
    void ShowKeptBed();
    // After Add / Edit Fill: the fills were edited (a rename reaches the beds
    // that hold them); the fields show what they showed before (`before`),
    // the held bed as stored now when nothing was typed.
    void FollowFillEdit(const kv::lithology::RockBuilderEntry& before, bool typed,
                        const std::vector<std::pair<QString, QString>>& renamed = {});
    // A facies list entry: the fill's long name and its id in brackets.
    static QString FaciesEntry(const CFillTypeData& fill);
    static QString FillIdOfEntry(const QString& entry);
    // Before the fields show a loaded bed: its rock in the list as stored.
    void ShowStoredRock();
    // Sample Quality and Base Contact lists: their fixed entries and, when the
    // bed stores another code or text, that value as it is stored.
    void FillChoiceLists(const QString& quality, const QString& contact);
    // The held bed as stored holds a rock and this no-data description both
    // (another program wrote them): a rock chosen keeps the description.
    bool HeldStoresRockAndNoData(const QString& noData) const;
    // Shows the bed at top .. base as stored now (its depths in the fields);
    // false, fields cleared, when there is none.
    bool ShowBedAt(double top, double base);
    bool m_bWriting = false; // a commit runs: a re-read does not touch the held bed
    bool m_bClosed = false;  // its window is destroyed (it is deleted later)
    std::unique_ptr<CLithIntervalData> m_pLastLoaded; // content of the last selection (interbed copy)
    kv::lithology::RockBuilderEntry m_savedEntry;      // the fields as the last pick, save or clear left them
    bool m_bLeaving = false; // another tool takes the slot: no display options written
};
