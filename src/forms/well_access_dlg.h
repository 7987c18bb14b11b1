#pragma once
// Grant Access and Revoke Access: maintain KV_ACCESS_CONTROL_LIST, the rows
// that let a grantee (a user ID in capitals, or PUBLIC) see a well (its UWI).
//
//   CGrantAccessDlg dlg;           // no parent
//   dlg.m_pDatabase = db;          // the application's connection
//   dlg.m_strGranter = userId;     // the connection's user ID
//   dlg.doModal();
//
// On PostgreSQL only the owner of the access-control table (or a role that is
// a member of it, or a superuser) may change the list; others are refused
// before anything is written. An SQLite database has no users: there the list
// is advisory and anyone may change it.
#include "platform/db_connection.h"
#include "platform/dialog.h"
#include "schema/access_sets.h" // AccessAuthority, QueryAccessAuthority

class CDynaDatabase;

// A well entry of the lists: "WELL_NAME [UWI]"; the UWI is read back between
// the last "[" and the last "]".
QString WellEntryText(const QString& wellName, const QString& uwi);
QString UwiOfWellEntry(const QString& entry);

class CGrantAccessDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10432,
        IdGrantees = 10581,
        IdWells = 10578,
        IdGranter = 10577,
        IdNewGrantee = 10580,
        IdNewWell = 10585,
        IdWellsAll = 10584,
        IdWellsNone = 5050,
        IdGranteesAll = 5051,
        IdGranteesNone = 5052,
        IdGrant = 10583,
        IdPrev = 10587,
        IdNext = 10586,
    };
    explicit CGrantAccessDlg(QWidget* parent = nullptr);

    QString m_strGranter;
    QString m_strNewGrantee;
    QString m_strNewWell;
    CDynaDatabase* m_pDatabase = nullptr;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnGrantAccess();
};

class CRevokeAccessDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10433,
        IdGrantees = 10582,
        IdGranteeWells = 10579,
        IdWellGrantees = 10592,
        IdGranter = 10577,
        IdWellName = 10590,
        IdUwi = 10591,
        IdWellsAll = 5055,
        IdWellsNone = 5056,
        IdWellGranteesAll = 5057,
        IdWellGranteesNone = 5058,
        IdRevokeGranteeView = 5053,
        IdPickWell = 10593,
        IdRevokeWellView = 5054,
        IdPrev = 10588,
        IdNext = 10589,
    };
    explicit CRevokeAccessDlg(QWidget* parent = nullptr);

    QString m_strGranter;
    QString m_strUWI;
    CDynaDatabase* m_pDatabase = nullptr;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;

    void OnPickWell();
    // The well of the well view, as the pick list would set it.
    void SetWell(const QString& wellName, const QString& uwi);
    void OnRevokeGranteeView();
    void OnRevokeWellView();
};
