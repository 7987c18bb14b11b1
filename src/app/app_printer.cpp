// The application's printer selection: Print Setup, the return to the
// system's default printer, the switch around a log print and the printer
// keys written at shutdown.
#include "app/kelvane_app.h"

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrinter>

namespace {
const QString kQuillane = QStringLiteral("Quillane Print Settings");
const QString kReport = QStringLiteral("Report Print Settings");

bool RunPrintDialog(QWidget* owner, kv::PrinterSelection& selection) {
    QPrinter printer;
    kv::applyPrinterSelection(selection, printer);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    selection = kv::printerSelectionFrom(printer);
    return true;
}
} // namespace

void CKelvaneApp::OnPrintSetup() {
    IsPrinterSet();
}

bool CKelvaneApp::IsPrinterSet() {
    kv::PrinterSelection selection = m_storedPrinter.value_or(m_printer.value_or(kv::PrinterSelection{}));
    const bool ok = m_fnPrintSetupDialog ? m_fnPrintSetupDialog(m_pMainFrame, selection)
                                         : RunPrintDialog(m_pMainFrame, selection);
    if (ok) {
        m_storedPrinter = selection;
        m_printer = selection;
        m_strPrinterName = selection.device.isEmpty() ? QStringLiteral("printer not set...") : selection.device;
    }
    return m_strPrinterName != QLatin1String("printer not set...");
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
    m_previousPrinter = m_printer;
    if (m_storedPrinter)
        m_printer = m_storedPrinter;
}

void CKelvaneApp::RestorePrinter() {
    m_printer = m_previousPrinter;
    m_previousPrinter.reset();
}

QString CKelvaneApp::GetPrinterSettingsName() const {
    return m_strPrinterName;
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
    if (!m_storedPrinter || !kv::isSingleFileName(name))
        return false;
    const QString home = kv::mapStoredPath(GetProfileString(QStringLiteral("General"), QStringLiteral("Home Directory")));
    if (home.isEmpty())
        return false;
    const QString folder = home + QStringLiteral("/printer settings");
    QDir().mkpath(folder);
    const QString path = kv::fileInFolder(folder, name);
    // The same keys, in a file of their own.
    const QString previous = kv::profile().path();
    kv::setProfilePath(path);
    const std::optional<kv::PrinterSelection> keep = m_printer;
    m_printer = m_storedPrinter;
    SavePrinterSelection();
    m_printer = keep;
    kv::setProfilePath(previous);
    return QFileInfo::exists(path);
}
