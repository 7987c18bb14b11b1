#pragma once
// The values of the Print Log dialog, their settings in "Quillane Print
// Settings", the rules between its choices and the options record it
// builds on "Print". The dialog's window binds its controls to these
// values; everything that decides what prints lives here.
#include "print/log_print_options.h"
#include "print/printer_settings.h"

#include <QString>
#include <QStringList>

#include <array>

class CExtLogPrintDlg {
public:
    // Inputs from the caller.
    QString m_strUwi;
    QString m_strUnits = QStringLiteral("M");
    bool m_bVertical = true;
    QString m_strHomeDir;

    // Values of the controls.
    QString m_strPaper = QStringLiteral("letter portrait");
    bool m_bTitlePage = false, m_bCoreTitle = false, m_bCoreTitle2 = false, m_bBoreHoleTitle = false;
    bool m_bAerUwi = false;
    bool m_bLogo = false;
    QString m_strLogoFile;
    QString m_strComment1, m_strComment2;
    bool m_bLocationMap = false;
    QString m_strLocationMapFile;
    std::array<bool, 5> m_bViews{};
    bool m_bLegend = false, m_bDynamicLegend = false;
    QString m_strLogScale = QStringLiteral("240 ");
    bool m_bLogHeader = false, m_bLogFooter = false, m_bCoreAccessories = false;
    QString m_strPrintSection = QStringLiteral("User-defined Interval");
    double m_dIntervalFrom = 0, m_dIntervalTo = 0;
    QString m_strCoreScale = QStringLiteral("120 ");
    bool m_bCoreHeader = false, m_bCoreFooter = false;
    QList<int> m_selectedCores;   // lines of the core list
    QStringList m_coreIds;        // the core list's IDs, one per line
    bool m_bFormationTops = false;
    bool m_bBlankFirstPage = false, m_bPageOverlap = false;
    double m_dPageMargin = 0;
    int m_nPrintMethod = 2, m_nColorOption = 1;

    // The sections the list offers (top and base in the log's depth mode).
    double m_dTodayTop = 0, m_dTodayBase = 0, m_dWellTop = 0, m_dWellBase = 0, m_dLithTop = 0, m_dLithBase = 0;

    static const QStringList& Papers();
    QStringList SectionLines() const;
    // The scale list of the log's units.
    QStringList ScaleList(bool metricStyle = false) const;
    // A typed scale: trimmed, one blank appended.
    static QString NormaliseScale(const QString& text);
    // The ratio 1:N of a scale text (inches per 100 ft for imperial lists).
    int ScaleRatio(const QString& text, bool metricStyle = false) const;

    // Interplay of the controls.
    void CheckTitle(int which); // 0 strip log, 1 core, 2 alternate core, 3 bore hole
    void CheckLegend(bool dynamic);
    void PickSection(const QString& line);
    void OnHorizontalLog();

    void LoadSettings();
    // Writes every key (and the printer settings file through the store).
    void SaveSettings(CPrinterSettings* printer = nullptr);

    // Checks the values; false, with the reason, when the dialog stays open.
    bool Validate(QString* why) const;
    // The options record of "Print" (templates of the logo, survey views and
    // location map written as chosen); false when the home directory is not
    // set and a logo is asked for.
    bool Build(CLogPrintOptions& options);
};
