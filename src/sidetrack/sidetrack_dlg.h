#pragma once
// "Side track": a new UWI, name and depth for a sidetrack of the open log's
// well; "Create Sidetrack" makes the well and its log (sidetrack_copy.h) and
// the dialog stays open for another.
#include "platform/dialog.h"

#include <functional>
#include <memory>

class CDynaDatabase;
namespace kv {
class ProgressSink;
}

class CSidetrackDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10230,
        IdParentUwi = 10949,
        IdNewUwi = 10950,
        IdDepth = 10951,
        IdCreate = 10952,
        IdNewName = 10954,
        IdStatus = 1594,
    };
    explicit CSidetrackDlg(QWidget* parent = nullptr);

    // Set by the opener.
    QString m_strOpenLogId;
    QString m_strParentUwi;
    QString m_strParentName;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUserId;
    QString m_strHomeDir; // as stored in the settings
    // The fields.
    QString m_strNewUwi;
    QString m_strDepth; // 2 decimals; empty at start
    QString m_strNewName;
    // Taken before copying starts.
    QString m_strSavedParentUwi;
    QString m_strSavedNewUwi;
    // Made for each creation; by default the progress dialog, which can cancel.
    std::function<std::unique_ptr<kv::ProgressSink>(QWidget* parent)> m_makeProgress;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;

    // Handler of "Create Sidetrack"; true when the sidetrack was made.
    bool OnCreateSidetrack();
};
