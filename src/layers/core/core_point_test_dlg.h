#pragma once
// "Core Point Test": the modeless tool of the core point test layer, one
// depth field for the current test.
#include "platform/dialog.h"

class CCoreTestBuffer;
class CCoreTestData;
class CKelvaneDoc;

class CCorePointTestDlg : public kv::Dialog {
public:
    enum : int { IDD = 10347, IdDepth = 5005, IdSave = 5015, IdDelete = 5014, IdNew = 1013 };
    explicit CCorePointTestDlg(QWidget* parent = nullptr);

    CCoreTestBuffer* m_pBuffer = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strLayerId; // TEST_TYPE of new tests
    QString m_strUwi;     // the layer's well
    CCoreTestData* m_pCurrent = nullptr;
    double m_dDepth = 0.0;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    // The last test at or above the depth, made current (null when none).
    CCoreTestData* SelectPointTestAt(double depth);
    void ShowPointTest(CCoreTestData* test);
    void New();
    bool Save();
    bool Delete();
};
