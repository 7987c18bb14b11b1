#pragma once
// The detailed rock type builder: the modeless tool window (document tool
// kind 14) that selects beds of a detailed-lithology group under a point
// (cycling through beds lying in each other), and saves or deletes the bed
// drawn on the layer with its rock type and stacking sequence. The layer draws
// its grid and first stroke from its settings.
#include "common/number_text.h"
#include "platform/dialog.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class ChoiceDictionary;
class CDetAccessoryBuffer;
class CDetLithologyBuffer;
class CDetLithologyData;
class CDetLithologyView;
class CKelvaneDoc;

class CDetRockTypeBuilderDlg : public kv::Dialog {
public:
    static constexpr int kKind = 14;
    enum : int {
        IDD = 10136,
        IdSave = 10432,
        IdDel = 10433,
        IdToolbox = 10611,
        IdSelection = 10434,
        IdAcc = 10435,
        IdScale = 1529,
        IdShowGrid = 10518,
        IdSnapToGrid = 10521,
        IdConfirmDelete = 10471,
        IdPosition = 10520,
        IdRockType = 10549,
        IdMdInc = 10517,
        IdTvdInc = 10519,
        IdStackingSeq = 10522,
        IdSetWindowPosition = 10542,
        IdFake = 5047,
    };
    explicit CDetRockTypeBuilderDlg(QWidget* parent = nullptr);
    ~CDetRockTypeBuilderDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strUwi, m_strGroupId;
    CDetLithologyBuffer* m_pBedBuffer = nullptr;
    CDetAccessoryBuffer* m_pAccessoryBuffer = nullptr;
    QString m_strRockType, m_strRockCode, m_strModifier, m_strColor;
    bool m_bConfirmDelete = true;
    QString m_strPosition = QStringLiteral("None");
    int m_nShowGrid = 2;
    bool m_bSnapToGrid = true;
    int m_nStackingSeq = -1;
    CNumberText m_ntMdInc{1.0, 2, 0.0}, m_ntTvdInc{1.0, 2, 0.0};
    double m_dMd[4] = {0, 0, 0, 0}, m_dTvd[4] = {0, 0, 0, 0};
    int m_nStrokes = 0;
    bool m_bBedSelected = false;
    // The selected bed as read: the buffer's rows go at each read, so the
    // builder finds it again by its corners (its key) at each use.
    std::unique_ptr<CDetLithologyData> m_selectedBed;
    bool m_bScaleChanged = false;
    // The hidden "Set Window Position" box and "fake" button: kept, without behaviour.
    bool m_bSetWindowPosition = false;
    void OnFake() {}
    // The favourites Toolbox while open (a child of this window).
    QPointer<QWidget> m_pToolbox;

    // The increment lists and their items.
    static const char* const kMdIncrements[6];
    static const char* const kTvdIncrements[6];
    // The increments of the lists' indexes in the settings ("MD INC", "TVD INC").
    void LoadIncrements();
    void SaveIncrements() const;
    // The corner shared by every builder: read on opening, moved along,
    // written when a builder goes.
    static QPoint SharedPosition();

    QString Caption() const;
    int SelectBedAt(CDetLithologyBuffer* buffer, double depth, double value);
    bool IsPointInCurrentBed(double depth, double value) const;
    bool SetCorner(double md, double tvd, int corner);
    void SortCorners();
    void ResetBed();
    bool FinishBed();
    bool DeleteBedAt(double depth, double value);
    // The selected bed's row in the buffer now (-1: none, or not loaded).
    int SelectedIndex() const;
    CDetLithologyData* GetCurrentBed() const;
    // A Toolbox pick "category:short form": the rock list selects the first entry beginning with it.
    void SelectRockType(const QString& favourite);
    // Save: a new bed from the corners, or the selected bed's rock and sequence.
    bool OnSave();
    bool OnDelete();
    // "Selection...": a bed picked from the group's list becomes the current one.
    bool OnSelection();
    // "Acc": the rock accessory builder takes this builder's place.
    void OpenAccessoryBuilder();
    // "Scale": the scale dialog of the group; true when a row was saved there.
    bool OnScale();
    // "Toolbox": opens the favourites Toolbox, or closes the open one.
    void ToggleToolbox();
    void CloseToolbox();
    // The detailed lithology layer that opened the builder (null when it is not the document's tool).
    CDetLithologyView* ToolView() const;

    bool onInitDialog() override;
    QWidget* createControl(const kv::ControlEntry& entry) override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    // False when another user changed the selected bed since it was read and
    // the user keeps their change (the bed is then read again); on Yes,
    // `theirs` takes the bed's values as stored (what undo gives back).
    bool ConfirmBedAsRead(bool deleting, CDetLithologyData& theirs);
    // The selected bed's rock as stored and the text the rock list showed
    // for it (a rock the list lacks gets an entry of its own, named in
    // m_strAddedRock): Save keeps the stored rock while the list shows it.
    QString m_strBedRock, m_strShownRock, m_strAddedRock;
    void ShowBedRock(const QString& stored);
    bool RockKept() const { return m_bBedSelected && m_strRockType == m_strShownRock; }
    bool m_bInitialised = false;
    std::unique_ptr<ChoiceDictionary> m_pChoices; // the rock list's entries and symbols
    // Reads the controls when the window runs; false when a check failed.
    bool readFields();
    void writeFields();
    void repaintPane();
    void repaintChangedBand();
    void fillRockList();
};

namespace kv::fills {
// Opens the builder for a detailed lithology layer as the document's tool
// (kind 14), closing the document's open tool first.
CDetRockTypeBuilderDlg* ShowDetRockTypeBuilder(CKelvaneDoc* doc, CDetLithologyView* view, const QString& uwi,
                                               const QString& group, CDetLithologyBuffer* beds,
                                               CDetAccessoryBuffer* accessories);
// Registers the builder by name (kv::dialogs::kDetailedRockTypeBuilder).
void InstallDetRockTypeBuilder();
} // namespace kv::fills
