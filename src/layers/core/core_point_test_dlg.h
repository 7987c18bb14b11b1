#pragma once
// "Core Point Test": the modeless tool of the core point test layer, one
// depth field for the current test.
#include "platform/dialog.h"

#include <memory>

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
    // A copy of the test shown: the buffer's rows are replaced whenever it reads
    // again (a paint may), so the dialog keeps none of them; the copy finds its
    // stored row by its key when written.
    std::unique_ptr<CCoreTestData> m_current;
    double m_dDepth = 0.0;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    // The last test at or above the depth, made current (null when none).
    const CCoreTestData* SelectPointTestAt(double depth);
    void ShowPointTest(const CCoreTestData* test);
    // No test current: Save adds one at the Depth field.
    void ForgetCurrent();
    // After a renumbering the test shown is held under its new number (found
    // by its depth), so that Save updates it; what is typed stays.
    void FindCurrentAgain();
    void New();
    bool Save();
    // Deletes the test shown (none shown: nothing).
    bool Delete();
};
