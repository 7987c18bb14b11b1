#pragma once
// The values of the Print to TIFF dialog, their settings in "BMP Print
// Settings", and what OK hands to the pane: the header template, the
// location map template and four text lists of the chosen cores.
#include "platform/dialog.h"
#include "print/print_choices.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class CDynaDatabase;
class CKelvaneDoc;
class CExtLogPrintDlg;

class CPrintToBMPDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10318, IdPaper = 11175, IdTitlePage = 11172, IdTitleType = 11169, IdLogo = 10396, IdLogoFile = 1840,
        IdLine1 = 1763, IdLine2 = 1764, IdMap = 11195, IdMapFile = 11197, IdMapBrowse = 11196, IdPlanView = 11194,
        IdUserView = 1267, IdAzimuthView = 1268, IdCrossSection = 1269, IdMultiView = 1270, IdLegend = 1774,
        IdDynaLegend = 10882, IdScale = 10636, IdHeader = 11171, IdSection = 10574, IdFrom = 1760, IdTo = 1761,
        IdCoreScale = 5062, IdCoreHeader = 1768, IdCores = 1765, IdTops = 11173, IdMargin = 10608, IdMono = 10489,
        IdEub = 1775, IdPreview = 11168, IdCustomTitle = 11308, IdCustomTitleBrowse = 11309, IdLogWidth = 10772, IdResolution = 11310
    };
    // The resolution the image is drawn at, as a printer prints the log.
    static constexpr int kImageDpi = 300;
    int m_nDpi = kImageDpi;
    explicit CPrintToBMPDlg(QWidget* parent = nullptr);

    // The open log (database, UWI, units, orientation, depth conversion).
    void SetDocument(CKelvaneDoc* doc);
    CDynaDatabase* m_pDatabase = nullptr;
    kv::print::DepthToView m_toView;
    double m_dLogWidth = 0;
    bool m_bMetricStyle = false;
    int m_bPreview = 0;
    // Whether the scales are ratios 1:N (a metric database, or ratio scales
    // on), else inches per 100 ft.
    bool RatioScales() const;
    // The ratio 1:N of a scale text as this dialog's lists write it (0: none).
    int ScaleRatio(const QString& text) const;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void onCancel() override;
    void EnableControls();
    // The paper text from the application's printer (as the Print Log dialog).
    void PaperFromPrinter(const std::optional<kv::PrinterSelection>& printer);
    QStringList SectionLines() const;
    double m_dTodayTop = 0, m_dTodayBase = 0, m_dWellTop = 0, m_dWellBase = 0, m_dLithTop = 0, m_dLithBase = 0;
    // The log's scale and depth window, the defaults of a first run.
    int m_nDocScale = 0;
    double m_dViewTop = 0, m_dViewBottom = 0;
    QStringList m_logoFiles;
    bool m_bLoading = false;
    QStringList m_setupAsOpened; // what the controls showed as the dialog opened

    static const QStringList& Papers();
    // The title page types offered (horizontal logs have no core titles).
    QStringList TitleTypes() const;

    // Inputs.
    QString m_strUwi;
    QString m_strUnits = QStringLiteral("M");
    QString m_strDbUnits = QStringLiteral("m"); // the application's database unit code
    bool m_bVertical = true;
    QString m_strHomeDir;

    // Values of the controls (-1: not stored yet).
    int m_nPaper = -1;
    int m_bTitlePage = -1;
    int m_nTitleType = -1; // index into TitleTypes()
    int m_bLogo = -1;
    QString m_strLogoFile;
    QString m_strLine1, m_strLine2;
    int m_bMap = -1;
    QString m_strMapFile;
    std::array<int, 5> m_views{-1, -1, -1, -1, -1};
    int m_bLegend = -1, m_bDynaLegend = -1;
    QString m_strScale;
    int m_bHeader = -1;
    QString m_strPrintSection = QStringLiteral("User-defined Interval");
    double m_dFrom = -1, m_dTo = -1;
    QString m_strCoreScale;
    int m_bCoreHeader = -1;
    QList<int> m_selectedCores;
    QStringList m_coreIds;
    int m_bTops = -1;
    double m_dMargin = -1;
    int m_bMono = -1, m_bEub = -1;
    // The custom title page (a page header file) and its "..." button.
    QString m_strCustomTitlePage;

    // Results of OK.
    QString m_strPaperText;
    QString m_strHeaderTemplate;
    int m_nSpecialTitlePage = 0;
    QString m_strLocationMapTemplate;
    QStringList m_coreCaptions, m_coreTops, m_coreBases, m_coreTitles;

    void LoadSettings();
    void SaveSettings() const;
    // The choices of a Print Log the image shares (paper, log and core
    // scales, interval, headers, cores, tops, margin, colour, legend, logo and
    // title lines) stored as this dialog's, so that it starts where the last
    // print left off.
    static void KeepPrintLogChoices(const CExtLogPrintDlg& print);
    bool Validate(QString* why) const;
    // OK: the results, the location map page and the settings.
    bool OnOK(CDynaDatabase* db, QString* why = nullptr);
    // "..." of the custom title page: a page header file.
    bool ChooseCustomTitlePage();

    // One chosen core's texts.
    struct CoreTexts {
        QString caption, top, base, title;
    };
    // The cut and recovery of a core row; a cut of 0 leaves the percentage empty.
    static CoreTexts CoreCaption(const QString& id, const QString& top, const QString& base, const QString& recovered,
                                 const QString& coringDate, const QString& dbUnits, int coreScale,
                                 std::optional<double> cut = std::nullopt);
};
