#pragma once
// "Rido Stark Intervals": the modeless tool of the Rido-Stark layer. It holds
// the current interval's fields and writes additions, changes and deletions
// through the well's Rido-Stark buffer, each as one undoable change.
#include "data/rido_stark_buffer.h"
#include "platform/dialog.h"

#include <memory>

class CKelvaneDoc;

class CRidoStarkDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10344,
        IdId = 11263,
        IdTop = 1546,
        IdBase = 1547,
        IdDescription = 1582,
        IdSnap = 11003,
        IdSave = 5015,
        IdDelete = 5014,
        IdNew = 1013,
    };
    explicit CRidoStarkDlg(QWidget* parent = nullptr);

    CKelvaneDoc* m_pDoc = nullptr;
    CRidoStarkDataBuffer* m_pBuffer = nullptr;
    QString m_strUwi; // the layer's well: new intervals belong to it
    double m_dClickDepth = 0.0;
    // The current interval as it was read: the buffer's rows go at every
    // paint, so the tool finds its row by key (well, ID, top, base) at each use.
    std::unique_ptr<CRidoStarkData> m_current;

    QString m_strId;
    double m_dTop = 0.0, m_dBase = 0.0;
    QString m_strDescription;
    int m_bSnap = 0;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    // Makes the interval holding the depth (its top above it, its base at or
    // below it) current and shows it; null when none (the fields stay).
    CRidoStarkData* FindIntervalAtDepth(double depth);
    // A press or a menu of the layer at a depth: the interval there becomes
    // current. Typing held for another interval (or for none) is offered
    // first (Yes saves, No drops); `asked` tells whether that question came.
    enum class Pick { Kept, Interval, Nothing };
    Pick SelectAtDepth(double depth, bool* asked = nullptr);
    // Typing not saved is offered (Yes saves, No drops it, the fields show
    // what was loaded again); false when the user keeps it (Cancel).
    bool MayDropTyping();
    // The buffer's row of the current interval now (-1: none, or not loaded).
    int CurrentIndex() const;
    bool HasCurrent() const { return m_current != nullptr; }
    void ForgetCurrent() { m_current.reset(); }
    // After a write of the whole set (Calculate, Renumber) the rows are new:
    // the interval at the place of the one shown becomes current and shows
    // as stored now, so that Save updates it; none there empties the fields.
    // Nothing held (New, nothing picked): the fields stay as they are.
    void FindCurrentAgain();
    // Takes a dragged top or base unless it falls inside another interval.
    void SetDepthFromLayer(double depth, bool top);
    bool Save();
    bool Add();
    // Deletes the current interval, when `ask`ed after a question naming it.
    void DeleteCurrent(bool ask = true);
    void New();
    void ShowFields();

private:
    bool Commit(CRidoStarkData* oldRow, CRidoStarkData* newRow, const QString& undo);
    bool DepthsRefused();
    void MakeCurrent(const CRidoStarkData& row);
    // The fields as the tool last filled them (a row, New, emptied): what
    // dropped typing gives back.
    void RememberLoaded();
    void ShowLoaded();
    struct Loaded {
        QString id, description;
        double top = 0.0, base = 0.0;
    } m_loaded;
    // The buffer's row at the depth as FindIntervalAtDepth finds it, or -1.
    int RowAtDepth(double depth);
    // Compares the stored interval with the one read; false when it is gone or
    // the user keeps a colleague's change (then shown). `what`: the action asked about.
    bool StoredAsRead(const QString& what);
    // "the Rido Stark interval <ID> (<top> – <base>)" of the current interval.
    QString CurrentName() const;
};
