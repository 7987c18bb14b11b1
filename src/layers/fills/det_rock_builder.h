#pragma once
// The detailed rock type builder: selects beds of a detailed-lithology group
// under a point (cycling through beds lying in each other), and saves or
// deletes the bed drawn on the layer with its rock type and stacking
// sequence. The layer draws its grid and first stroke from its settings.
#include "common/number_text.h"

#include <QString>

class CDetAccessoryBuffer;
class CDetLithologyBuffer;
class CDetLithologyData;
class CKelvaneDoc;

class CDetRockTypeBuilderDlg {
public:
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
    int m_nSelectedBed = -1;
    bool m_bScaleChanged = false;
    // The hidden "Set Window Position" box and "fake" button: kept, without behaviour.
    bool m_bSetWindowPosition = false;
    void OnFake() {}

    // The increment lists and their items.
    static const char* const kMdIncrements[6];
    static const char* const kTvdIncrements[6];
    // The increments of the lists' indexes in the settings ("MD INC", "TVD INC").
    void LoadIncrements();
    void SaveIncrements() const;

    QString Caption() const;
    int SelectBedAt(CDetLithologyBuffer* buffer, double depth, double value);
    bool IsPointInCurrentBed(double depth, double value) const;
    bool SetCorner(double md, double tvd, int corner);
    void SortCorners();
    void ResetBed();
    bool FinishBed();
    bool DeleteBedAt(double depth, double value);
    CDetLithologyData* GetCurrentBed() const;
    void SelectRockType(const QString& favourite);
    // Save: a new bed from the corners, or the selected bed's rock and sequence.
    bool OnSave();
    bool OnDelete();
};
