#pragma once
// The "% Lithology Builder": the rows of one sample (a depth interval of the
// well's description texts, each row a rock with its percentage) collected in
// a list, edited line by line and written in one Save: one transaction and
// one undo group. Also the sort order of rocks across the track.
#include "common/number_text.h"
#include "platform/dialog.h"

#include <QString>
#include <QStringList>

#include <memory>

class CDBDictionary;
class CKelvaneDoc;
class CPctLithologyBuffer;
class DictionaryChoices;

// One line of the row list: "heading [<symbol>]\t040\taction".
struct PctLithLine {
    QString heading, symbol, action;
    int percent = 0;
    QString text() const;
    static PctLithLine Parse(const QString& line);
};

// The builder window: the document's tool of kind 16 while it is open. The
// logic members work on their own (the layer and tests drive them); when the
// window runs, the buttons read the controls first and show the result after.
class CPctLithBuilderDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10436,
        kToolKind = 16,
        IdSave = 10432,
        IdDel = 10433,
        IdAutoInc = 1303,
        IdStep = 10623,
        IdTop = 1136,
        IdBase = 5052,
        IdInterval = 10438,
        IdRockType = 10634,
        IdNoSample = 10621,
        IdPercent = 1442,
        IdAdd = 10631,
        IdUpdate = 10632,
        IdDelete = 10633,
        IdList = 10620,
        IdTotal = 10624,
        IdConfirmDelete = 10625,
        IdRemaining = 10626,
        IdSetWindowPosition = 1266,
    };
    explicit CPctLithBuilderDlg(QWidget* parent = nullptr);
    ~CPctLithBuilderDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CPctLithologyBuffer* m_pSampleBuffer = nullptr;
    // The rock list's choices and symbols, and the well of its well-specific symbols.
    const CDBDictionary* m_pDictionary = nullptr;
    QString m_strUwi;
    double m_dStep = 5.0, m_dTop = 0.0, m_dBase = 0.0;
    bool m_bNoSample = false;
    int m_nTotal = 0, m_nRemaining = 100;
    bool m_bConfirmDelete = true; // a click toggles it; nothing reads it
    QString m_strInterval;
    CNumberText m_ntLoadedTop{0.0, 2, 0.0}, m_ntLoadedBase{0.0, 2, 0.0};
    CNumberText m_ntPercent{0.0, 0, 0.0};
    QString m_strRockType;
    QStringList m_lines;
    int m_nSelected = -1;
    // Set by the layer that opens the window: closing it deletes the builder.
    bool m_bAutoDelete = false;

    void ClearFields();
    // 1 when a sample holds the depth (its lines loaded), else -1 (cleared).
    int LoadSampleAt(CPctLithologyBuffer* buffer, double depth);
    void SetSampleInterval(double top, double base);
    void OnAdd();
    void OnUpdate();
    // Asks first; an "add" line goes, any other is marked "delete".
    void OnDelete();
    // The selected line's rock and percentage into the fields.
    void OnSelectLine(int index);
    void UpdateTotals();
    bool ValidateSample();
    // Writes the list; false when refused or when a write failed (nothing then kept).
    bool OnSave();
    // Marks every line for deletion (one question each) and saves.
    bool OnDel();
    bool DeleteSampleAt(double depth);
    void OnAutoInc();
    void ToggleConfirmDelete() { m_bConfirmDelete = !m_bConfirmDelete; }

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;
    QWidget* createControl(const kv::ControlEntry& entry) override;

private:
    static QString RockOf(const QString& rockType);
    // While the window runs: the controls into the members (false when a
    // field is refused), and the members into the controls.
    bool ReadFields();
    void ShowFields();
    // A step that is not a number is 0.
    void ReadStep();
    // The lines of the sample at these depths as stored now (action "none"), sorted.
    QStringList StoredLines(double top, double base) const;
    // False when another user changed the loaded sample since it was read
    // and the user keeps their change (the sample is then read again).
    bool ConfirmSampleAsRead();
    QStringList m_readLines; // the loaded sample's lines as read, sorted
    // The selected line's rock as the line holds it, the text the rock list
    // showed for it (a rock the list lacks gets an entry of its own, named in
    // m_strAddedRock): Update keeps the line's rock while the list shows it.
    QString m_strLineRock, m_strShownRock, m_strAddedRock;
    // Clears the document's tool record while it still names this builder.
    void ForgetTool();
    std::unique_ptr<DictionaryChoices> m_choices;
    bool m_bPlaced = false; // the window took its stored position
};

// "% Lithology Sort Order": the order of rocks across the percent lithology
// track. "Move", then the rock, then the rock it goes before.
class CPctLithSortOrderDlg : public kv::Dialog {
public:
    enum : int { IDD = 10437, IdList = 10620, IdMove = 1504 };
    explicit CPctLithSortOrderDlg(QStringList* sortList, QWidget* parent = nullptr);
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void FillList();
    QStringList m_items;    // the list's lines ("ls []")
    QString m_strMoveText = QStringLiteral("Move");
    int m_nMoveIndex = -1;
    void OnMove();
    void OnSelChange(int index);
    void OnOK();

    // Registers the dialog by name for the options' favourites page.
    static void Install();

private:
    QStringList* m_pSortList;
};
