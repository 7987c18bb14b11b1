#pragma once
// The printer that logs are printed on, kept apart from the application's
// current printer: a small text file of the printer's settings (printer,
// paper, orientation, resolution, colour) in the home directory's
// "printer settings" folder, lent to the application around a log print.
#include "platform/printer_selection.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class CPrinterSettings {
public:
    explicit CPrinterSettings(const QString& folder = {});
    ~CPrinterSettings();
    CPrinterSettings(const CPrinterSettings&) = delete;
    CPrinterSettings& operator=(const CPrinterSettings&) = delete;

    // The application's printer: read and replaced through these (the
    // application sets them; the defaults use a printer of their own).
    std::function<std::optional<kv::PrinterSelection>()> m_fnAppPrinter;
    std::function<void(const std::optional<kv::PrinterSelection>&)> m_fnSetAppPrinter;
    // The home directory ("Home Directory" of "General" by default).
    std::function<QString()> m_fnHomeDir;
    // The print dialog: false on Cancel.
    std::function<bool(kv::PrinterSelection&)> m_fnPrintDialog;

    void CopyDefaultPrinter();
    QString RefreshName();
    // 0, or an error code (ENOENT for a missing file).
    int Load(const QString& fileName);
    int Save(const QString& fileName);
    QString PrinterSetup();
    void SelectStored();
    void RestoreDefault();

    // Further operations.
    void CopyFrom(const CPrinterSettings& other);
    void GetDeviceNames(QString& driver, QString& device, QString& port) const;
    static bool CanOpenPrinter(const QString& name);
    void Replace(const std::optional<kv::PrinterSelection>& selection);
    // Making the stored settings a printer's system-wide defaults is left to
    // the print system's own tools on this platform: always false.
    bool MakeDefault(const QString& printerName);

    // The text form of the file, and its reading (none for a damaged file).
    static QByteArray ToText(const kv::PrinterSelection& s);
    static std::optional<kv::PrinterSelection> FromText(const QByteArray& text);

    const std::optional<kv::PrinterSelection>& Selection() const { return m_selection; }
    QString FilePath(const QString& fileName) const;

    int m_nPrintQuality = 0;
    QString m_strPrinterName = QStringLiteral("printer not set...");
    QString m_strFileName;
    QString m_strFolder;

private:
    std::optional<kv::PrinterSelection> m_selection;
    bool m_bLent = false;
    std::optional<kv::PrinterSelection> m_saved;
};
