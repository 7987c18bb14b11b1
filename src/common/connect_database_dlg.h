#pragma once
// The Connect Database dialog: the user picks one of the program's data
// sources (those whose "name (driver)" entry holds the product word), types a
// user ID and a password, and connects. On success the dialog ends with
// kConnected and hands its connection to the caller.
//
// Passwords: a data source that authenticates needs one; the embedded
// database (the SQLite3 driver) has none to check and connects without. User
// and password reach the driver only as arguments of the connection's Open:
// never put into a connect string, never written to the settings file.
#include "platform/dialog.h"

#include <QString>

#include <memory>

class CDataSource;
class CDynaDatabase;

class CConnectDatabaseDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 104,
        IDC_DATABASES = 1007,
        IDC_USER_ID = 1010,
        IDC_PASSWORD = 1011,
        IDC_CONNECT = 1000,
        IDC_CHANGE_PASSWORD = 3,
        IDC_QUICK_LOAD = 10502,
        IDC_BACKUP = 10503,
    };
    // The dialog's result after a successful connection.
    static constexpr int kConnected = 1000;

    explicit CConnectDatabaseDlg(QWidget* parent = nullptr);
    ~CConnectDatabaseDlg() override;

    QString m_strSelected; // the chosen entry "name (driver)"
    QString m_strDialect;  // "MICROSOFT JET", "ORACLE" or "SYBASE", set on Connect
    QString m_strPassword;
    QString m_strUserId = QStringLiteral("korvelan"); // or the last one connected
    bool m_bQuickLoad = false;
    bool m_bBackup = true; // read and shown; nothing else uses it
    QString m_strDataSourceName;
    // Set by the caller: check box 10502 then takes part in the exchange.
    bool m_bShowQuickLoad = false;

    // The open connection after kConnected (nullptr before); the caller takes it.
    CDynaDatabase* GetConnection() const { return m_db.get(); }
    std::unique_ptr<CDynaDatabase> TakeConnection();

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // Button 1000.
    void OnConnect();

protected:
    // Makes the connection object that OnConnect opens.
    virtual std::unique_ptr<CDynaDatabase> CreateDatabase();

private:
    std::unique_ptr<CDataSource> m_dataSource;
    std::unique_ptr<CDynaDatabase> m_db;
};
