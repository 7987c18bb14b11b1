// The printer settings store: the file's round trip, a damaged or missing
// file, and lending the printer to the application.
#include "platform/printer_settings.h"
#include "platform/profile.h"
#include "support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <cfenv>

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

// Lines may end in CR LF; a carriage return inside a value could not be
// written back as it was read, so such a file is refused.
TEST(PrinterSettings, LineEndsAndStrayReturns) {
    const auto crlf = CPrinterSettings::FromText("Korvelan printer settings 1\r\nPrinter=Office\r\n");
    ASSERT_TRUE(crlf);
    EXPECT_EQ(crlf->device, QStringLiteral("Office"));
    EXPECT_FALSE(CPrinterSettings::FromText("Korvelan printer settings 1\nPrinter=\r\r\nDriver=ve\n"));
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

// The stored settings become a printer's defaults for this user: its line of
// the CUPS options file is replaced, every other line kept.
TEST(PrinterSettings, MakeDefaultWritesThePrintersLine) {
    Store s;
    const QString file = s.home.filePath(QStringLiteral("cups/lpoptions"));
    s.store.m_fnUserDefaultsFile = [file] { return file; };
    EXPECT_FALSE(s.store.MakeDefault(QStringLiteral("Plotter"))); // nothing stored
    kv::PrinterSelection a3 = sample(QStringLiteral("Plotter"));
    a3.paperSize = 8;
    a3.duplex = 2;
    a3.copies = 2;
    s.store.Replace(a3);
    QDir().mkpath(s.home.filePath(QStringLiteral("cups")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Dest Office media=A4\nDefault plotter media=Letter sides=one-sided\n");
    f.close();
    ASSERT_TRUE(s.store.MakeDefault(QStringLiteral("Plotter")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Dest Office media=A4"));
    EXPECT_EQ(lines[1], QStringLiteral("Default Plotter media=A3 orientation-requested=4 print-color-mode=monochrome "
                                       "sides=two-sided-long-edge copies=2 printer-resolution=300dpi"));
    // A name that would change what the line says is refused.
    EXPECT_FALSE(s.store.MakeDefault(QStringLiteral("Plotter media=A0")));
    EXPECT_FALSE(s.store.MakeDefault(QStringLiteral("a\nDest b")));
}

// "FIX_QUILLANE_10HGPF" exactly "T" (its default) puts the floating-point
// environment back after a print dialog and after the printer is given back.
TEST(PrinterSettings, FloatingPointResetByItsKey) {
    QTemporaryDir dir;
    kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
    Store s;
    s.store.m_fnPrintDialog = [](kv::PrinterSelection&) {
        std::fesetround(FE_UPWARD); // as a driver might leave it
        return false;
    };
    s.store.PrinterSetup();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("FIX_QUILLANE_10HGPF"), QStringLiteral("t"));
    s.store.PrinterSetup();
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("FIX_QUILLANE_10HGPF"), QStringLiteral("T"));
    s.store.SelectStored();
    s.store.RestoreDefault();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    kv::setProfilePath(QString());
}

// A PDF file chosen in the print dialog stays a file when the selection is
// applied again (its device and port are the file).
TEST(PrinterSelection, AFileChosenInThePrintDialogIsPrintedToAgain) {
    QTemporaryDir dir;
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setOutputFileName(dir.filePath(QStringLiteral("log.pdf")));
    chosen.setPageSize(QPageSize(QPageSize::A3));
    chosen.setPageOrientation(QPageLayout::Landscape);
    const kv::PrinterSelection s = kv::printerSelectionFrom(chosen);
    EXPECT_EQ(s.port, dir.filePath(QStringLiteral("log.pdf")));
    EXPECT_EQ(s.paperSize, 8);
    EXPECT_EQ(s.orientation, 2);
    QPrinter again(QPrinter::HighResolution);
    kv::applyPrinterSelection(s, again);
    EXPECT_EQ(again.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(again.outputFileName(), dir.filePath(QStringLiteral("log.pdf")));
    EXPECT_EQ(again.pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(again.pageLayout().orientation(), QPageLayout::Landscape);
}

} // namespace

