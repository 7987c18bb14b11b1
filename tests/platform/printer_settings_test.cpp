// The printer settings store: the file's round trip, a damaged or missing
// file, and lending the printer to the application.
#include "platform/printer_settings.h"
#include "support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

kv::PrinterSelection sample(const QString& name) {
    kv::PrinterSelection s;
    s.device = name;
    s.devmodeDevice = name;
    s.driver = QStringLiteral("winspool");
    s.port = QStringLiteral("CUPS");
    s.orientation = 2;
    s.paperSize = 5;
    s.printQuality = 300;
    s.color = 1;
    return s;
}

struct Store {
    QTemporaryDir home;
    std::optional<kv::PrinterSelection> app = sample(QStringLiteral("Office"));
    CPrinterSettings store;
    Store() {
        store.m_fnHomeDir = [this] { return home.path(); };
        store.m_fnAppPrinter = [this] { return app; };
        store.m_fnSetAppPrinter = [this](const std::optional<kv::PrinterSelection>& s) { app = s; };
    }
    QString file() const { return home.filePath(QStringLiteral("printer settings/quilprntsettings")); }
};

TEST(PrinterSettings, RoundTrip) {
    Store s;
    EXPECT_EQ(s.store.Save(QStringLiteral("quilprntsettings")), 0);
    EXPECT_FALSE(QFile::exists(s.file())); // nothing known yet: no file
    s.store.Replace(sample(QStringLiteral("Plotter A0")));
    EXPECT_EQ(s.store.Save(QStringLiteral("quilprntsettings")), 0);
    ASSERT_TRUE(QFile::exists(s.file()));
    Store t;
    QFile::copy(s.file(), (QDir(t.home.path()).mkpath(QStringLiteral("printer settings")), t.file()));
    EXPECT_EQ(t.store.Load(QStringLiteral("quilprntsettings")), 0);
    ASSERT_TRUE(t.store.Selection());
    EXPECT_EQ(t.store.m_strPrinterName, QStringLiteral("Plotter A0"));
    EXPECT_EQ(t.store.Selection()->orientation, 2);
    EXPECT_EQ(t.store.Selection()->paperSize, 5);
    EXPECT_EQ(t.store.m_nPrintQuality, 300);
    EXPECT_EQ(CPrinterSettings::ToText(*t.store.Selection()), CPrinterSettings::ToText(sample(QStringLiteral("Plotter A0"))));
}

TEST(PrinterSettings, DamagedFileIsReportedAndRemoved) {
    for (const QByteArray& bad : {QByteArray("garbage"), QByteArray("Korvelan printer settings 1\nOrientation=7\n"),
                                  QByteArray("Korvelan printer settings 1\nPaper=9\n"),
                                  QByteArray("Korvelan printer settings 1\nPrinter=x\nBogus=1\n")}) {
        kvtest::ScopedUi ui;
        Store s;
        QDir(s.home.path()).mkpath(QStringLiteral("printer settings"));
        QFile f(s.file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
        f.close();
        EXPECT_EQ(s.store.Load(QStringLiteral("quilprntsettings")), 0);
        ASSERT_EQ(ui->boxes.size(), 1u) << bad.constData();
        EXPECT_EQ(ui->boxes[0].caption, QStringLiteral("Printer Settings Error"));
        EXPECT_FALSE(QFile::exists(s.file()));
        EXPECT_EQ(s.store.m_strPrinterName, QStringLiteral("Office")); // the default printer holds
    }
}

TEST(PrinterSettings, MissingFileAndHome) {
    kvtest::ScopedUi ui;
    Store s;
    EXPECT_NE(s.store.Load(QStringLiteral("quilprntsettings")), 0);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(s.store.m_strPrinterName, QStringLiteral("Office"));
    s.store.m_fnHomeDir = [] { return QString(); };
    EXPECT_EQ(s.store.Load(QStringLiteral("quilprntsettings")), 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Home Directory is invalid!"));
    EXPECT_EQ(s.store.m_strPrinterName, QStringLiteral("printer not set..."));
}

TEST(PrinterSettings, LendAndGiveBack) {
    Store s;
    s.store.RestoreDefault(); // nothing lent: unchanged
    EXPECT_EQ(s.app->device, QStringLiteral("Office"));
    s.store.Replace(sample(QStringLiteral("Plotter")));
    s.store.SelectStored();
    EXPECT_EQ(s.app->device, QStringLiteral("Plotter"));
    s.store.RestoreDefault();
    EXPECT_EQ(s.app->device, QStringLiteral("Office"));
    s.store.m_fnPrintDialog = [](kv::PrinterSelection&) { return false; };
    EXPECT_EQ(s.store.PrinterSetup(), QStringLiteral("printer not set..."));
    EXPECT_EQ(s.store.Selection()->device, QStringLiteral("Plotter")); // Cancel keeps the store
}

} // namespace
