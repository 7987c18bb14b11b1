#pragma once
// The "Interbedding" tool: describes an interbedded interval (main and
// secondary lithology, their grain-size and texture ranges, the secondary's
// share at top and base, bedding class, sequences, inclined beds) over the
// interbed form, saved through the interval buffer with undo; DEL removes the
// interval's interbed row of its own log in one transaction.
#include "layers/lithology/interbed_form.h"
#include "platform/dialog.h"

#include <memory>

class CKelvaneDoc;
class CLayerView;
class CLithIntervalBuffer;
class CLithIntervalData;
class CLithInterbedBuffer;

class CInterbeddingDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10249,
        IdMain = 10997,
        IdMainGrainFrom = 10999,
        IdMainGrainTo = 11000,
        IdGrainCoarsening = 10995,
        IdGrainFining = 10996,
        IdMainTextureFrom = 11004,
        IdMainTextureTo = 11005,
        IdTextureCoarsening = 11003,
        IdTextureFining = 11006,
        IdSecondary = 10998,
        IdSecGrainFrom = 11001,
        IdSecGrainTo = 11002,
        IdSecTextureFrom = 11007,
        IdSecTextureTo = 11008,
        IdTopPercent = 10993,
        IdBasePercent = 10994,
        IdBedding = 1532,
        IdInclined = 11009,
        IdSave = 3,
        IdDel = 4,
        IdRockType = 10436,
        IdAccessory = 10435,
    };
    explicit CInterbeddingDlg(QWidget* parent = nullptr);

    CKelvaneDoc* m_pDoc = nullptr;
    CLayerView* m_pView = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    CLithInterbedBuffer* m_pInterbedBuffer = nullptr;
    CLithIntervalBuffer* m_pFaciesLogBuffer = nullptr;
    int m_nFaciesIndex = -1;
    int m_nHeldIndex = -1;
    bool m_bFaciesLog = false;
    kv::lithology::InterbedForm m_form;

    // False (the dialog ends) when the interval is not there.
    bool LoadInterval();
    // After Edit > Undo or Redo, the dialog kept open: what the typing is
    // saved over is the bed as the undo left it, no other user's change.
    void FollowUndo();
    bool OnSave();
    // True when a row was deleted (the dialog then closes).
    bool OnDel();
    // Rock Type and Accessory hand the slot over; typing here is asked about
    // first (Yes saves, No drops, Cancel keeps the dialog).
    void OnRockType();
    void OnAccessory();

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;

private:
    bool SaveOne(CLithIntervalBuffer& buffer, int index);
    // The row of the bed the dialog was opened on, found by its depths (the
    // log may have read its beds again since); -1 when it is no longer
    // stored, after saying so.
    int FindHeld(CLithIntervalBuffer* buffer, bool facies);
    // The depths of the beds the dialog shows, taken at opening.
    double m_dHeldTop = 0, m_dHeldBase = -1;
    double m_dFaciesTop = 0, m_dFaciesBase = -1;
    // The two beds as the fields were read from them: a save asks before it
    // writes over what another user changed since.
    std::shared_ptr<CLithIntervalData> m_lithAsRead, m_faciesAsRead;
    void TakeAsRead();
    bool MayHandOver();
    void Close();
    void FillGrainLists(const QString& scale, bool crystalline);
};
