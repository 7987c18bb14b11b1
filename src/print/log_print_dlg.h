#pragma once
// The values of the Print Log dialog, their settings in "Quillane Print
// Settings", the rules between its choices and the options record it
// builds on "Print". The dialog's window binds its controls to these
// values; everything that decides what prints lives here.
#include "platform/dialog.h"
#include "print/log_print_options.h"
#include "print/print_choices.h"
#include "platform/printer_settings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CDynaDatabase;
class CKelvaneDoc;

class CExtLogPrintDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10440, IdPaper = 1838, IdTitlePage = 1773, IdCoreTitle = 10963, IdCoreTitle2 = 10966,
        IdBoreHoleTitle = 10964, IdAerUwi = 1775, IdLogo = 10396, IdLogoFile = 1840, IdComment1 = 1763,
        IdComment2 = 1764, IdLocationMap = 11195, IdLocationMapFile = 11197, IdLocationMapBrowse = 11196,
        IdPlanView = 11194, IdUserView = 1267, IdAzimuthView = 1268, IdCrossSection = 1269, IdMultiView = 1270,
        IdLegend = 1774, IdDynamicLegend = 10882, IdLogScale = 1172, IdLogHeader = 1767, IdLogFooter = 1769,
        IdCoreAccessories = 10591, IdSection = 10574, IdFrom = 1760, IdTo = 1761, IdCoreScale = 5062,
        IdCoreHeader = 1768, IdCoreFooter = 1770, IdCores = 1765, IdFormationTops = 1762, IdBlankFirst = 10615,
        IdOverlap = 10474, IdMargin = 10608, IdMethodDefault = 10488, IdMethodPixel = 10490, IdMethodMeta = 10491,
        IdColorAuto = 10487, IdColorColor = 1311, IdColorMono = 10489, IdQuality = 10636, IdCustomTitle = 11310,
        IdIntervalPerPage = 10616, IdPrinterName = 10841, IdLogWidth = 10772, IdPrinterSetup = 1026,
        IdLogScaleLabel = 10995, IdCoreScaleLabel = 10996
    };
    explicit CExtLogPrintDlg(QWidget* parent = nullptr);
    ~CExtLogPrintDlg() override;

    // The open log: its database, UWI, units, orientation, depth mode and
    // depth conversion (the caller may set these one by one instead).
    void SetDocument(CKelvaneDoc* doc);
    CDynaDatabase* m_pDatabase = nullptr;
    kv::print::DepthToView m_toView;
    int m_nDepthMode = 2;
    double m_dLogWidth = 0; // inches
    bool m_bMetricStyle = false;
    int m_nDocScale = 0; // the log's own scale 1:N (0: none given)
    std::optional<kv::PrinterSelection> m_printer; // the application's current printer
    QString m_strPrinterName = QStringLiteral("printer not set...");
    QString m_strPrintQuality;
    CPrinterSettings* m_pPrinterStore = nullptr; // saved with the settings
    // "Printer &Setup...": true when a printer was chosen (it updates the
    // name, the quality and the printer above).
    std::function<bool(CExtLogPrintDlg&)> m_fnPrinterSetup;
    // What "Print" built (the caller takes it).
    std::unique_ptr<CLogPrintOptions> m_pOptions;
    // The depth the first log page and the pages after it hold for these
    // options on a page of the given length (inches) at the given
    // resolution, as the print lays them out (SetDocument gives the log's).
    // Without it every page holds the page's length at the scale.
    std::function<std::pair<double, double>(const CLogPrintOptions&, double inches, int dpi)>
        m_fnLogPageSpans;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void onCancel() override;
    // What the controls show: the setup as the user sees it.
    QStringList ShownSetup() const;
    QStringList m_setupAsOpened; // what they showed as the dialog opened
    // Shows the interval one page holds at the chosen (or typed) log scale,
    // in the log's unit, as the print lays out its pages: the first page
    // apart when the header or a title block takes part of it.
    void ShowIntervalPerPage();
    // The printable extent along the log of the chosen paper, in inches (kept
    // for the printer and paper it was measured for).
    double PageExtentInches();
    QString m_extentKey;
    double m_dExtentInches = 0;
    // The typed scale of a combo: trimmed, one blank, added when new.
    void NormaliseScaleCombo(int id);
    void EnableControls();

    // Inputs from the caller.
    QString m_strUwi;
    QString m_strUnits = QStringLiteral("M");
    bool m_bVertical = true;
    QString m_strHomeDir;

    // Values of the controls.
    QString m_strPaper = QStringLiteral("letter portrait");
    // The papers offered: the six, then the others the printer takes.
    QStringList m_papers;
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

    bool m_bLoading = false;
    int m_bCustomTitle = 0;
    QStringList m_logoFiles;
    QStringList m_coreLines;

    // The sections the list offers (top and base in the log's depth mode).
    double m_dTodayTop = 0, m_dTodayBase = 0, m_dWellTop = 0, m_dWellBase = 0, m_dLithTop = 0, m_dLithBase = 0;

    // Fills the paper list from the printer.
    void FillPapers();
    // A log wider than the paper's printable width: asks whether to print it
    // whole on a paper of the list that takes it, cut, or go back (false).
    bool ConfirmLogWidth();
    // The paper of the list that takes a log of that width across (the chosen
    // paper turned first); empty when none does.
    QString PaperForWidth(double inches) const;
    void ShowPrinterName();
    QStringList SectionLines() const;
    // The scale list of the log's units.
    QStringList ScaleList(bool metricStyle = false) const;
    // A typed scale: trimmed, one blank appended.
    static QString NormaliseScale(const QString& text);
    // The ratio 1:N of a scale text (inches per 100 ft for imperial lists).
    int ScaleRatio(const QString& text, bool metricStyle = false) const;
    // The scale text of a ratio 1:N in the log's scale list.
    QString ScaleText(int ratio, bool metricStyle = false) const;
    // Whether the scales are ratios 1:N (a metric log, or ratio scales on),
    // else inches per 100 ft.
    bool RatioScales() const;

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
