#pragma once
// "Core Interval Test": the modeless tool of the core interval test layer.
// It shows the current test (depths for a free test, sample IDs for a locked
// one) and saves, adds and deletes tests through the layer's buffer.
#include "platform/dialog.h"

#include <memory>

class CCoreTestBuffer;
class CCoreTestData;
class CKelvaneDoc;
class CRidoStarkDataBuffer;

class CCoreIntervalTestDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10349,
        IdTop = 1546,
        IdBase = 1547,
        IdTopId = 1548,
        IdBaseId = 1549,
        IdSave = 5015,
        IdDelete = 5014,
        IdNew = 1013,
    };
    explicit CCoreIntervalTestDlg(QWidget* parent = nullptr);

    CCoreTestBuffer* m_pBuffer = nullptr;
    CRidoStarkDataBuffer* m_pRidoStark = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strLayerId; // TEST_TYPE of new tests
    QString m_strUwi;     // the layer's well
    // A copy of the test shown (the buffer's rows go whenever it reads again);
    // it finds its stored row by its key when written.
    std::unique_ptr<CCoreTestData> m_current;
    bool m_bNew = false;

    double m_dTop = 0.0, m_dBase = 0.0;
    QString m_strTopId, m_strBaseId;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    // The test at a depth of the kind "LockDS" chooses (with `anyKind`, of
    // the other kind where there is none of it), made current; null when none.
    CCoreTestData* SelectTestAt(double depth, bool anyKind = false);
    // The same test found without changing what the tool holds.
    CCoreTestData* TestAt(double depth, bool anyKind = false) const;
    CCoreTestData* FreeTestAt(double depth) const;
    CCoreTestData* LockedTestAt(double depth) const;
    // Typing not saved is offered (Yes saves, No drops it); false when the
    // user keeps it (Cancel).
    bool MayDropTyping();
    // A press or a menu of the layer at a depth: the test there (of either
    // kind) becomes current and shows, none empties the fields. Typing held
    // for another test is offered first; `asked` tells whether it was.
    enum class Pick { Kept, Test, Nothing };
    Pick SelectAtDepth(double depth, bool* asked = nullptr);
    void ShowTest(const CCoreTestData* test);
    // After a write of the whole set (Fill, Renumber) the rows are new: the
    // test at the place of the one shown becomes current and shows as stored
    // now, so that Save updates it; none there empties the fields. A new
    // test begun, or none held, stays as it is.
    void FindCurrentAgain();
    void EnableFieldsForKind();
    // The fields of a new test at a depth (top and base alike).
    void StartAt(double depth);
    void New();
    bool Save();
    // Deletes the stored row of this test (one undoable change).
    bool DeleteTest(const CCoreTestData* test);

private:
    void ClearFields();
};
