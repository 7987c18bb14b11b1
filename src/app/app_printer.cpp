// The application's printer: its current selection (none: the system's
// default printer), the printer settings store it owns for its whole run
// (loaded from "Settings File" at start-up, written back at exit), Print
// Setup, the return to the default printer, the switch around a log print
// and the printer keys written at shutdown.
#include "app/kelvane_app.h"

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/print_dialog.h"
#include "platform/printer_settings.h"
#include "platform/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
const QString kQuillane = QStringLiteral("Quillane Print Settings");
const QString kReport = QStringLiteral("Report Print Settings");
const QString kSettingsFile = QStringLiteral("Settings File");
// The name the Print Log dialog saves the store under.
const QString kDefaultSettingsFile = QStringLiteral("quilprntsettings");

bool RunPrintDialog(QWidget* owner, kv::PrinterSelection& selection) {
    // The printer's own resolution, not the screen's: it is the quality printed at.
    QPrinter printer(QPrinter::HighResolution);
    kv::applyPrinterSelection(selection, printer);
    // The printer and its paper only: what to print is chosen where it prints.
    if (!kv::runPrintDialog(printer, owner, QStringLiteral("Print Setup"), false))
        return false;
    selection = kv::printerSelectionFrom(printer);
    return true;
}

std::optional<kv::PrinterSelection> SystemDefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    return kv::printerSelectionFrom(printer);
}
} // namespace

void CKelvaneApp::MakePrinterStore() {
    m_pPrinterStore = std::make_unique<CPrinterSettings>();
    // The application's current printer; without one, the framework's
    // defaults are the system's default printer.
    m_pPrinterStore->m_fnAppPrinter = [this] { return m_printer ? m_printer : SystemDefaultPrinter(); };
    m_pPrinterStore->m_fnSetAppPrinter = [this](const std::optional<kv::PrinterSelection>& s) { m_printer = s; };
    m_pPrinterStore->m_fnPrintDialog = [this](kv::PrinterSelection& s) { return RunPrintSetupDialog(s); };
}

bool CKelvaneApp::RunPrintSetupDialog(kv::PrinterSelection& selection) {
    return m_fnPrintSetupDialog ? m_fnPrintSetupDialog(m_pMainFrame, selection)
                                : RunPrintDialog(m_pMainFrame, selection);
}

CPrinterSettings& CKelvaneApp::PrinterStore() {
    return *m_pPrinterStore;
}

void CKelvaneApp::LoadPrinterStore() {
    const QString file = GetProfileString(kQuillane, kSettingsFile);
    m_pPrinterStore->CopyDefaultPrinter();
    if (!file.isEmpty())
        m_pPrinterStore->Load(file);
    CPrinterSettings::ResetFloatingPoint();
}

void CKelvaneApp::SavePrinterStore() {
    // Only a printer chosen in this run: the file already holds the one read
    // at start-up, and the system's default printer is never pinned.
    if (!m_bPrinterChosen || !m_pPrinterStore || !m_pPrinterStore->Selection() || kv::profile().path().isEmpty())
        return;
    // The store goes back to the file start-up reads, so the printer chosen
    // in Print Setup is the one of the next run.
    QString file = GetProfileString(kQuillane, kSettingsFile);
    if (file.isEmpty() || !kv::isSingleFileName(file))
        file = kDefaultSettingsFile;
    if (m_pPrinterStore->Save(file) == 0 && QFileInfo::exists(m_pPrinterStore->FilePath(file)))
        WriteProfileString(kQuillane, kSettingsFile, file);
}

void CKelvaneApp::OnPrintSetup() {
    IsPrinterSet();
}

bool CKelvaneApp::IsPrinterSet() {
    const bool chosen = m_pPrinterStore->PrinterSetup() != QLatin1String("printer not set...");
    m_bPrinterChosen = m_bPrinterChosen || chosen;
    return chosen;
}

void CKelvaneApp::OnUseDefaultPrinter() {
    for (const QString& section : {kQuillane, kReport})
        for (const char* key : {"Prn Driver", "Prn Device", "Prn Port"})
            WriteProfileString(section, QString::fromLatin1(key), QString());
    m_printer.reset();
    kv::ui().messageBox(QStringLiteral("Windows Default Print Settings Restored"), QStringLiteral("System Message"),
                        kv::mb::Ok | kv::mb::IconInformation);
}

void CKelvaneApp::SelectSavedPrinter() {
    m_pPrinterStore->SelectStored();
}

void CKelvaneApp::RestorePrinter() {
    m_pPrinterStore->RestoreDefault();
}

QString CKelvaneApp::GetPrinterSettingsName() const {
    return m_pPrinterStore->m_strPrinterName;
}

void CKelvaneApp::SavePrinterSelection() {
    if (!m_printer || kv::profile().path().isEmpty())
        return;
    const kv::PrinterSelection& p = *m_printer;
    auto text = [](const char* key, const QString& value) {
        WriteProfileString(kQuillane, QString::fromLatin1(key), value.left(200));
    };
    text("Prn Driver", p.driver);
    text("Prn Device", p.device);
    text("Prn Port", p.port);
    WritePrinterDevMode(p);
}

void CKelvaneApp::WritePrinterDevMode(const kv::PrinterSelection& p) {
    auto number = [](const char* key, int value) { WriteProfileInt(kQuillane, QString::fromLatin1(key), value); };
    WriteProfileString(kQuillane, QStringLiteral("Prn Devmode Device"), p.devmodeDevice.left(200));
    number("Prn Devmode Version", p.specVersion);
    number("Prn Driver Version", p.driverVersion);
    number("Prn Devmode Size", p.size);
    number("Prn High Fields", int(p.fields >> 16));
    number("Prn Low Fields", int(p.fields & 0xFFFF));
    number("Prn Orientation", p.orientation);
    number("Prn Paper Size", p.paperSize);
    number("Prn Paper Length", p.paperLength);
    number("Prn Paper Width", p.paperWidth);
    number("Prn Scale", p.scale);
    number("Prn Copies", p.copies);
    number("Prn Default Source", p.defaultSource);
    number("Prn Print Quality", p.printQuality);
    number("Prn Color", p.color);
    number("Prn Duplex", p.duplex);
    number("Prn YResolution", p.yResolution);
    number("Prn TTOption", p.ttOption);
}

std::optional<kv::PrinterSelection> CKelvaneApp::LoadPrinterSelection(const QString& deviceName) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    if (info.isNull()) {
        kv::ui().messageBox(QStringLiteral("Dev Mode is NULL"), QString(), kv::mb::Ok | kv::mb::IconError);
        return std::nullopt;
    }
    auto number = [](const char* key, int def) { return GetProfileInt(kQuillane, QString::fromLatin1(key), def); };
    kv::PrinterSelection s;
    s.device = deviceName;
    s.devmodeDevice = GetProfileString(kQuillane, QStringLiteral("Prn Devmode Device"), deviceName);
    s.fields = 32543;
    s.orientation = number("Prn Orientation", s.orientation);
    s.paperSize = number("Prn Paper Size", s.paperSize);
    s.paperLength = number("Prn Paper Length", s.paperLength);
    s.paperWidth = number("Prn Paper Width", s.paperWidth);
    s.scale = number("Prn Scale", s.scale);
    s.copies = number("Prn Copies", s.copies);
    s.defaultSource = number("Prn Default Source", s.defaultSource);
    s.printQuality = number("Prn Print Quality", s.printQuality);
    s.color = number("Prn Color", s.color);
    s.duplex = number("Prn Duplex", s.duplex);
    s.yResolution = number("Prn YResolution", s.yResolution);
    s.ttOption = number("Prn TTOption", s.ttOption);
    return s;
}

QString CKelvaneApp::GetSavedPrinterName() const {
    // The stored printer unless the settings say to use the system's own.
    if (GetProfileString(kQuillane, QStringLiteral("Use Prn Settings"), QStringLiteral("y")) == QLatin1String("y"))
        return GetProfileString(kQuillane, QStringLiteral("Prn Device"));
    return QPrinterInfo::defaultPrinterName();
}

void CKelvaneApp::SetPrinterSelection(const std::optional<kv::PrinterSelection>& selection) {
    m_printer = selection;
}

bool CKelvaneApp::SavePrinterSettingsFile(const QString& name) {
    if (!m_pPrinterStore->Selection() || !kv::isSingleFileName(name))
        return false;
    return m_pPrinterStore->Save(name) == 0 && QFileInfo::exists(m_pPrinterStore->FilePath(name));
}
