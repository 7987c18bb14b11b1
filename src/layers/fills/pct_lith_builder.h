#pragma once
// The "% Lithology Builder": the rows of one sample (a depth interval of the
// well's description texts, each row a rock with its percentage) collected in
// a list, edited line by line and written in one Save: one transaction and
// one undo group. Also the sort order of rocks across the track.
#include "common/number_text.h"
#include "platform/dialog.h"

#include <QString>
#include <QStringList>

class CKelvaneDoc;
class CPctLithologyBuffer;

// One line of the row list: "heading [<symbol>]\t040\taction".
struct PctLithLine {
    QString heading, symbol, action;
    int percent = 0;
    QString text() const;
    static PctLithLine Parse(const QString& line);
};

class CPctLithBuilderDlg {
public:
    CKelvaneDoc* m_pDoc = nullptr;
    CPctLithologyBuffer* m_pSampleBuffer = nullptr;
    double m_dStep = 5.0, m_dTop = 0.0, m_dBase = 0.0;
    bool m_bNoSample = false;
    int m_nTotal = 0, m_nRemaining = 100;
    bool m_bConfirmDelete = true; // shown nowhere, read by nothing; kept for its dialog box
    QString m_strInterval;
    CNumberText m_ntLoadedTop{0.0, 2, 0.0}, m_ntLoadedBase{0.0, 2, 0.0};
    CNumberText m_ntPercent{0.0, 0, 0.0};
    QString m_strRockType;
    QStringList m_lines;
    int m_nSelected = -1;

    void ClearFields();
    // 1 when a sample holds the depth (its lines loaded), else -1 (cleared).
    int LoadSampleAt(CPctLithologyBuffer* buffer, double depth);
    void SetSampleInterval(double top, double base);
    void OnAdd();
    void OnUpdate();
    // Asks first; an "add" line goes, any other is marked "delete".
    void OnDelete();
    void UpdateTotals();
    bool ValidateSample();
    // Writes the list; false when refused or when a write failed (nothing then kept).
    bool OnSave();
    // Marks every line for deletion (one question each) and saves.
    bool OnDel();
    bool DeleteSampleAt(double depth);
    void OnAutoInc();
    void ToggleConfirmDelete() { m_bConfirmDelete = !m_bConfirmDelete; }

private:
    static QString RockOf(const QString& rockType);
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
