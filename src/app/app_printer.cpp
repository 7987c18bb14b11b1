// The application's printer selection: Print Setup, the return to the
// system's default printer, the switch around a log print and the printer
// keys written at shutdown.
#include "app/kelvane_app.h"

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QPrintDialog>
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
    auto number = [](const char* key, int value) { WriteProfileInt(kQuillane, QString::fromLatin1(key), value); };
    text("Prn Driver", p.driver);
    text("Prn Device", p.device);
    text("Prn Port", p.port);
    text("Prn Devmode Device", p.devmodeDevice);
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
