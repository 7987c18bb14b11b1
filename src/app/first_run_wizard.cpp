/*
 * Shows the display settings as a one-page wizard and keeps them in the General section of the
 * settings. The wizard page builds and fills the settings page through Begin when it is first
 * shown, and leaves it through onKillActive on Finish. LoadSettings reads the stored values into
 * the members and doDataExchange carries them to the controls; on Finish the same exchange runs in
 * reverse before SaveSettings writes. The controls must exist before an exchange runs.
 */
#include "app/first_run_wizard.h"

#include "app/app_settings.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <QWizard>
#include <QLocale>

namespace {
const QString kGeneral = QStringLiteral("General");

kv::DialogTemplate WizardPageTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    kv::DialogTemplate t;
    t.id = CFirstRunWizardDlg::IDD;
    t.caption = QStringLiteral("Important Display Settings");
    t.width = 280;
    t.height = 170;
    // Labels and frames carry -1 because no code here looks them up. Hard Edges opens the radio
    // group and Soft Edges follows it; this order gives them the values 0 and 1 in m_nEdgeType.
    t.controls = {
        {-1, Ctl::GroupBox, QStringLiteral("Monitor Size (Critical)"), 7, 7, 266, 62},
        {-1, Ctl::Static, QStringLiteral("Height"), 15, 20, 40, 8},
        {CFirstRunWizardDlg::IDC_MONITOR_HEIGHT, Ctl::Edit, QString(), 60, 18, 40, 12},
        {-1, Ctl::Static, QStringLiteral("inches"), 104, 20, 30, 8},
        {-1, Ctl::Static, QStringLiteral("Width"), 140, 20, 40, 8},
        {CFirstRunWizardDlg::IDC_MONITOR_WIDTH, Ctl::Edit, QString(), 185, 18, 40, 12},
        {-1, Ctl::Static, QStringLiteral("inches"), 229, 20, 30, 8},
        {-1, Ctl::Static,
         QStringLiteral("* Accurately setting your monitor width and height will ensure your onscreen "
                        "display will match your print out."),
         15, 36, 250, 28},
        {-1, Ctl::Static, QStringLiteral("Grainsize Scale:"), 7, 78, 60, 8},
        {CFirstRunWizardDlg::IDC_GRAIN_SCALE, Ctl::ComboBox, QString(), 70, 76, 80, 60, cs::DropList},
        {CFirstRunWizardDlg::IDC_SUB_ARROWS, Ctl::CheckBox, QStringLiteral("Arrowed Subintervals"), 7, 96, 120, 10},
        {CFirstRunWizardDlg::IDC_LITH_PROFILE, Ctl::CheckBox, QStringLiteral("Lithology Profile"), 7, 110, 120, 10},
        {-1, Ctl::GroupBox, QStringLiteral("Grain / carb. Texture"), 150, 92, 123, 40},
        {CFirstRunWizardDlg::IDC_HARD_EDGES, Ctl::RadioButton, QStringLiteral("Hard Edges"), 158, 104, 100, 10,
         cs::Group},
        {CFirstRunWizardDlg::IDC_SOFT_EDGES, Ctl::RadioButton, QStringLiteral("Soft Edges"), 158, 117, 100, 10},
    };
    return t;
}

// The C locale keeps a point as the decimal sign in every user language. The stored hundredths
// pass through here too: 8.5 gives "8.5" and 850 gives "850.0".
QString InchesText(double inches) {
    return QLocale::c().toString(inches, 'f', 1);
}
} // namespace

CFirstRunWizardDlg::CFirstRunWizardDlg() : kv::PropertyPage(WizardPageTemplate()) {}

void CFirstRunWizardDlg::LoadSettings() {
    m_dMonitorHeight = MonitorInches(QStringLiteral("Monitor Height"), QStringLiteral("775"));
    m_dMonitorWidth = MonitorInches(QStringLiteral("Monitor Width"), QStringLiteral("975"));
    // The member is its own fallback: without a stored scale it keeps what it holds, which is
    // Wentworth on a new page.
    m_strGrainScale = GetProfileString(kGeneral, QStringLiteral("Grain Size Scale"), m_strGrainScale);
    // The comparison is exact, so a stored "true" or "1" counts as off.
    m_bSubArrows = GetProfileString(kGeneral, QStringLiteral("SubArrows"), QStringLiteral("FALSE")) ==
                   QLatin1String("TRUE");
    // A missing key means off here, which replaces the true that the member starts with.
    m_bLithProfile =
        GetProfileString(kGeneral, QStringLiteral("GSF_P"), QStringLiteral("FALSE")) == QLatin1String("TRUE");
    m_nEdgeType = GetProfileInt(kGeneral, QStringLiteral("EDGE TYPE"), 0);
}

void CFirstRunWizardDlg::SaveSettings() {
    // The monitor size is stored in hundredths of an inch: 8.5 inches is written as "850.0".
    WriteProfileString(kGeneral, QStringLiteral("Monitor Height"), InchesText(m_dMonitorHeight * 100.0));
    WriteProfileString(kGeneral, QStringLiteral("Monitor Width"), InchesText(m_dMonitorWidth * 100.0));
    WriteProfileString(kGeneral, QStringLiteral("Grain Size Scale"), m_strGrainScale);
    WriteProfileString(kGeneral, QStringLiteral("SubArrows"),
                       m_bSubArrows ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    WriteProfileString(kGeneral, QStringLiteral("GSF_P"),
                       m_bLithProfile ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    WriteProfileInt(kGeneral, QStringLiteral("EDGE TYPE"), m_nEdgeType);
}

void CFirstRunWizardDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IDC_GRAIN_SCALE, m_strGrainScale);
    // The check boxes are exchanged as int, so the flags go through locals. When the controls are
    // being filled, the copy back leaves the members as they were.
    int subArrows = m_bSubArrows ? 1 : 0;
    int lithProfile = m_bLithProfile ? 1 : 0;
    dx.check(IDC_SUB_ARROWS, subArrows);
    dx.check(IDC_LITH_PROFILE, lithProfile);
    m_bSubArrows = subArrows != 0;
    m_bLithProfile = lithProfile != 0;
    // Saving parses the fields straight into the doubles; filling sends rounded text instead. A
    // size of 8.46 therefore shows as 8.5, and Finish stores 850.0.
    if (dx.saving()) {
        dx.text(IDC_MONITOR_HEIGHT, m_dMonitorHeight);
        dx.text(IDC_MONITOR_WIDTH, m_dMonitorWidth);
    } else {
        // One decimal, as the settings are rounded.
        QString height = InchesText(m_dMonitorHeight);
        QString width = InchesText(m_dMonitorWidth);
        dx.text(IDC_MONITOR_HEIGHT, height);
        dx.text(IDC_MONITOR_WIDTH, width);
    }
    dx.radio(IDC_HARD_EDGES, m_nEdgeType);
}

bool CFirstRunWizardDlg::onInitDialog() {
    // The list is filled before the stored scale is exchanged, because a drop list can only select
    // an entry it already has.
    if (auto* combo = qobject_cast<QComboBox*>(item(IDC_GRAIN_SCALE)))
        combo->addItems({QStringLiteral("Amstrat"), QStringLiteral("Canstrat"), QStringLiteral("Wentworth")});
    LoadSettings();
    return kv::PropertyPage::onInitDialog();
}

// Reads the settings again, so edits that were not saved are dropped in favour of the stored
// values.
bool CFirstRunWizardDlg::onSetActive() {
    LoadSettings();
    updateData(false);
    return true;
}

// False keeps the wizard open. Nothing is written then, since saving waits until every field has
// been read successfully.
bool CFirstRunWizardDlg::onKillActive() {
    if (!updateData(true))
        return false;
    SaveSettings();
    return true;
}

bool CFirstRunWizardDlg::onCommand(int id, kv::Notify code) {
    // Keeps the member in step with each click, using the same 0 and 1 as the radio exchange.
    if (code == kv::Notify::Clicked && (id == IDC_HARD_EDGES || id == IDC_SOFT_EDGES)) {
        m_nEdgeType = id == IDC_SOFT_EDGES ? 1 : 0;
        return true;
    }
    return kv::PropertyPage::onCommand(id, code);
}

void CFirstRunWizardDlg::Begin() {
    // The controls are made first; onSetActive then has something to fill.
    startDialog();
    onSetActive();
    // The template places its controls at fixed positions, so the page may not shrink below the
    // size it has now.
    setMinimumSize(size());
}

namespace {
// The wizard's one page holds the settings page and leaves it on Finish.
class CFirstRunWizardPage final : public QWizardPage {
public:
    CFirstRunWizardPage() : page_(new CFirstRunWizardDlg) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // As a plain widget the page is drawn inside the wizard instead of as a window of its own.
        page_->setWindowFlags(Qt::Widget);
        layout->addWidget(page_);
    }
    void initializePage() override { page_->Begin(); }
    bool validatePage() override { return page_->onKillActive(); }

private:
    // Owned as a child widget once the layout has taken it in, so it needs no delete here.
    CFirstRunWizardDlg* page_;
};
} // namespace

void RunFirstRunWizard(QWidget* parent) {
    QWizard wizard(parent);
    wizard.setWindowTitle(QStringLiteral("Wizard"));
    // No watermark or header pictures, and Finish as the only button.
    wizard.setWizardStyle(QWizard::ClassicStyle);
    wizard.setOptions(QWizard::NoCancelButton | QWizard::NoBackButtonOnStartPage);
    wizard.setButtonLayout({QWizard::Stretch, QWizard::FinishButton});
    // The wizard takes ownership of the page and deletes it when it goes out of scope.
    wizard.addPage(new CFirstRunWizardPage);
    kv::execDialog(wizard);
}
