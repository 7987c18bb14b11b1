// Start-up through the real Connect dialog: the program's data source is
// chosen, the connection opens, the units are read and, with no recent log,
// the new-log dialog is offered.
#include "shell_fixture.h"

#include "common/connect_database_dlg.h"
#include "platform/dialog.h"

#include <QTextStream>

namespace {
class ConnectFlow : public kvtest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        previousIni_ = qgetenv("ODBCINI");
        const QString path = dir_.path() + "/odbc.ini";
        ASSERT_TRUE(QFile::copy(kvtest::testOdbcIni(), path));
        const QString body = kvtest::odbcIniSection(path, kvtest::testDsn());
        ASSERT_FALSE(body.isEmpty());
        QFile ini(path);
        ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
        QTextStream(&ini) << "\n[KORVELAN_SHELL]\n" << body;
        ini.close();
        qputenv("ODBCINI", path.toLocal8Bit());
    }
    void TearDown() override {
        kv::setModalDriver({});
        ShellFixture::TearDown();
        qputenv("ODBCINI", previousIni_);
    }
    QByteArray previousIni_;
};
} // namespace

TEST_F(ConnectFlow, TheProgramsDataSourceConnectsAndOffersANewLog) {
    CreateTables();
    int connectRuns = 0;
    kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CConnectDatabaseDlg*>(&d);
        if (!dlg)
            return;
        ++connectRuns;
        using Dlg = CConnectDatabaseDlg;
        for (int i = 0; i < dlg->count(Dlg::IDC_DATABASES); ++i)
            if (dlg->stringAt(Dlg::IDC_DATABASES, i).startsWith("KORVELAN_SHELL ("))
                dlg->setCurSel(Dlg::IDC_DATABASES, i);
        if (kvtest::usingPostgres()) {
            dlg->setItemText(Dlg::IDC_USER_ID, qEnvironmentVariable("KV_PG_USER"));
            dlg->setItemText(Dlg::IDC_PASSWORD, qEnvironmentVariable("KV_PG_PASSWORD"));
        }
        dlg->clickButton(Dlg::IDC_CONNECT);
    });
    // On PostgreSQL the test's tables live in a schema of the test's own
    // connection: the fresh connection searches it through libpq's options.
    const QByteArray previousOptions = qgetenv("PGOPTIONS");
    if (kvtest::usingPostgres())
        qputenv("PGOPTIONS", ("-c search_path=" + db_->selectTexts("SELECT current_schema()").at(0).at(0) + ",public")
                                 .toLocal8Bit());
    CKelvaneApp& app = MakeApp();
    app.m_fnConnectDialog = nullptr; // the real dialog
    const bool started = app.InitInstance();
    qputenv("PGOPTIONS", previousOptions);
    ASSERT_TRUE(started);
    EXPECT_EQ(connectRuns, 1);
    ASSERT_TRUE(app.IsConnected()) << (ui_->boxes.empty() ? QString() : ui_->boxes.front().text).toStdString();
    EXPECT_EQ(app.m_strDataSource, "KORVELAN_SHELL");
    EXPECT_EQ(app.m_strDatabaseUnits, "M");
    EXPECT_EQ(newLogRuns_, 1);
    EXPECT_EQ(app.GetMainFrame()->CurrentMenu(), 4);
    EXPECT_EQ(kv::profile().readString("Data Transfer Parameters", "DSN"), "KORVELAN_SHELL");
    // The connection is the application's: it goes with Disconnect.
    ui_->answers = {kv::IdYes};
    app.OnDisconnect();
    EXPECT_FALSE(app.IsConnected());
}

// A deleted or emptied database (the SQLite driver makes an empty file) gets
// one message naming the data source and the set-up, and no connection.
TEST_F(ConnectFlow, ADatabaseWithoutTheProgramsTablesGetsOneMessage) {
    kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CConnectDatabaseDlg*>(&d);
        if (!dlg)
            return;
        using Dlg = CConnectDatabaseDlg;
        for (int i = 0; i < dlg->count(Dlg::IDC_DATABASES); ++i)
            if (dlg->stringAt(Dlg::IDC_DATABASES, i).startsWith("KORVELAN_SHELL ("))
                dlg->setCurSel(Dlg::IDC_DATABASES, i);
        if (kvtest::usingPostgres()) {
            dlg->setItemText(Dlg::IDC_USER_ID, qEnvironmentVariable("KV_PG_USER"));
            dlg->setItemText(Dlg::IDC_PASSWORD, qEnvironmentVariable("KV_PG_PASSWORD"));
        }
        dlg->clickButton(Dlg::IDC_CONNECT);
    });
    const QByteArray previousOptions = qgetenv("PGOPTIONS");
    if (kvtest::usingPostgres())
        qputenv("PGOPTIONS", ("-c search_path=" + db_->selectTexts("SELECT current_schema()").at(0).at(0))
                                 .toLocal8Bit());
    CKelvaneApp& app = MakeApp();
    app.m_fnConnectDialog = nullptr; // the real dialog
    app.InitInstance();
    qputenv("PGOPTIONS", previousOptions);
    EXPECT_FALSE(app.IsConnected());
    ASSERT_EQ(ui_->boxes.size(), 1u);
    const QString& text = ui_->boxes.front().text;
    EXPECT_TRUE(text.contains("KORVELAN_SHELL") && text.contains("korvelan-setup")) << text.toStdString();
    EXPECT_EQ(newLogRuns_, 0);
}
