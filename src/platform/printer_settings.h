#pragma once
// The printer that logs are printed on, kept apart from the application's
// current printer: a small text file of the printer's settings (printer,
// paper, orientation, resolution, colour) in the home directory's
// "printer settings" folder, lent to the application around a log print.
// The application owns one store for its whole run.
#include "platform/printer_selection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // The user's print-system defaults file that MakeDefault merges into
    // (CUPS reads ~/.cups/lpoptions for every program of the user).
    std::function<QString()> m_fnUserDefaultsFile;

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
    // Makes the stored settings the named printer's defaults for this user:
    // paper, orientation, colour, sides, copies and resolution become the
    // printer's line of the user's CUPS options file (other printers' lines
    // stay). False without stored settings, a name or a writable file.
    bool MakeDefault(const QString& printerName);
    // The options MakeDefault writes for a selection ("media=A4", ...).
    static QStringList DefaultOptions(const kv::PrinterSelection& selection);

    // "FIX_QUILLANE_10HGPF" of "General" (default "T"): exactly "T" resets
    // the floating-point environment to its defaults, after a print dialog
    // and after the application's printer is given back, where a printer
    // driver could have changed it.
    static void ResetFloatingPoint();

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
