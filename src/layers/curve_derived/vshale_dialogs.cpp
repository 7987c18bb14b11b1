/*
 * Provides four dialogs for the settings of the shale-volume layers, and a pick list for choosing
 * a source curve. Each constructor hands the base class a template; where a dialog has values to
 * edit, doDataExchange ties the template's control IDs to its public members. The caller fills
 * those members before opening the dialog and reads them back after OK. The dialogs with pick
 * buttons also need their database pointer, well and output curve name set beforehand, because the
 * buttons pass these on to PickCurve. Where entries are checked, a rejected one leaves the dialog
 * open for correction.
 */
#include "layers/curve_derived/vshale_dialogs.h"
#include "platform/help.h"

#include "app/kelvane_app.h"
#include "common/window_helpers.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"

using kv::Ctl;
using kv::Notify;
namespace cs = kv::cs;

namespace {

// The result is the "handled" answer that the onHelpInfo overrides pass on, so it is true whatever
// showHelp does.
bool ShowHelp(const char* topic) {
    kv::showHelp(QLatin1String(topic));
    return true;
}

// Labels carry the ID -1 because no data is exchanged with them. A field added here also needs a
// line in doDataExchange, or its content never reaches a member.
kv::DialogTemplate optionsTemplate() {
    using D = CVShaleOptionsDlg;
    return {
        D::IDD,
        QStringLiteral("V Shale Options"),
        180,
        90,
        {
            {-1, Ctl::Static, QStringLiteral("Gamma Ray Clean"), 7, 10, 80, 8},
            {D::IdClean, Ctl::Edit, QString(), 95, 8, 60, 12},
            {-1, Ctl::Static, QStringLiteral("Gamma Ray Shale"), 7, 28, 80, 8},
            {D::IdShale, Ctl::Edit, QString(), 95, 26, 60, 12},
            {D::IdPercent, Ctl::CheckBox, QStringLiteral("Output in Percentage"), 7, 46, 120, 10},
            {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 30, 68, 50, 14, cs::Default},
            {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 100, 68, 50, 14},
        }};
}

kv::DialogTemplate porosityTemplate() {
    using D = CVshalePorosityDlg;
    return {
        D::IDD,
        QStringLiteral("VShale Porosity"),
        300,
        170,
        {
            {-1, Ctl::Static, QStringLiteral("Neutron Porosity "), 7, 10, 80, 8},
            {D::IdNeutron, Ctl::Edit, QString(), 90, 8, 120, 12, cs::ReadOnly},
            {D::IdNeutronPick, Ctl::PushButton, QStringLiteral("..."), 214, 8, 16, 12},
            {D::IdNeutronFractional, Ctl::CheckBox, QStringLiteral("Fractional"), 236, 9, 60, 10},
            {-1, Ctl::Static, QStringLiteral("Density Porosity "), 7, 28, 80, 8},
            {D::IdDensity, Ctl::Edit, QString(), 90, 26, 120, 12, cs::ReadOnly},
            {D::IdDensityPick, Ctl::PushButton, QStringLiteral("..."), 214, 26, 16, 12},
            {D::IdDensityFractional, Ctl::CheckBox, QStringLiteral("Fractional"), 236, 27, 60, 10},
            {-1, Ctl::Static, QStringLiteral("Apparent density porosity in shale (fractional)"), 7,
             50, 170, 8},
            {D::IdDensityShale, Ctl::Edit, QString(), 180, 48, 40, 12},
            {-1, Ctl::Static, QStringLiteral("-0.03 to +0.10       0.00"), 224, 50, 75, 8},
            {-1, Ctl::Static, QStringLiteral("Neutron log reading in 100% shale (fractional)"), 7,
             70, 170, 8},
            {D::IdNeutronShale, Ctl::Edit, QString(), 180, 68, 40, 12},
            {-1, Ctl::Static, QStringLiteral("0.10 to 0.40        0.30"), 224, 70, 75, 8},
            {D::IdOutputPercent, Ctl::CheckBox, QStringLiteral("Output in Percentage"), 7, 92, 120,
             10},
            {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 80, 145, 50, 14, cs::Default},
            {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 170, 145, 50, 14},
        }};
}

// The curve names are read-only as in the porosity dialog, so a name cannot be typed that the
// well's list does not hold.
kv::DialogTemplate minimumTemplate() {
    using D = CVShaleMinimumDlg;
    return {D::IDD,
            QStringLiteral("VShale Minimum"),
            240,
            90,
            {
                {-1, Ctl::Static, QStringLiteral("VShale Gamma"), 7, 10, 70, 8},
                {D::IdGamma, Ctl::Edit, QString(), 80, 8, 120, 12, cs::ReadOnly},
                {D::IdGammaPick, Ctl::PushButton, QStringLiteral("..."), 204, 8, 16, 12},
                {-1, Ctl::Static, QStringLiteral("VShale Porosity "), 7, 30, 70, 8},
                {D::IdPorosity, Ctl::Edit, QString(), 80, 28, 120, 12, cs::ReadOnly},
                {D::IdPorosityPick, Ctl::PushButton, QStringLiteral("..."), 204, 28, 16, 12},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 50, 66, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 140, 66, 50, 14},
            }};
}

kv::DialogTemplate minTemplate() {
    return {CVShaleMinDlg::IDD,
            QStringLiteral("VShale Minimum"),
            140,
            50,
            {
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 15, 25, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 75, 25, 50, 14},
            }};
}

} // namespace

namespace kv::vshale {
namespace {
// Blanks the text of one curve in the list. The test reads m_set, so it relies on m_set standing
// at the row whose text is being formatted.
class SourceCurveBox : public CRecKVCurveBox {
public:
    // Empty excludes nothing, which is what the default argument of PickCurve gives.
    QString m_strExclude;
    void FormatItemText(QString& text) override {
        // The base class fills the text first; clearing it before this call would let the name be
        // written back.
        CRecKVCurveBox::FormatItemText(text);
        if (!m_strExclude.isEmpty() && m_set.m_ID.compare(m_strExclude, Qt::CaseInsensitive) == 0)
            text.clear(); // not offered
    }
};
} // namespace

// No database, a cancelled list and an empty ID all come back as an empty string, so callers need
// one test to decide whether to keep the curve they had.
QString PickCurve(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& caption,
                  const QString& exclude) {
    if (!db)
        return {};
    // The excluded name, the connection and the well must be in place before RunLookupTable opens
    // the list.
    SourceCurveBox box;
    box.m_strExclude = exclude;
    box.m_set.setConnection(db);
    box.m_strUWI = uwi;
    if (RunLookupTable(box, parent, caption) != kv::IdOk)
        return {};
    return box.m_set.m_ID;
}
} // namespace kv::vshale

// ---- V Shale Options -----------------------------------------------------------------

CVShaleOptionsDlg::CVShaleOptionsDlg(QWidget* parent) : Dialog(optionsTemplate(), parent) {}

// Serves both directions: updateData(true) carries the controls into the members,
// updateData(false) the members into the controls. Each minMax follows the text line of the same
// value, so it tests what has just been read.
void CVShaleOptionsDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdClean, m_dGrClean);
    dx.minMax(m_dGrClean, 0.0, 150.0);
    dx.text(IdShale, m_dGrShale);
    dx.minMax(m_dGrShale, 0.0, 200.0);
    dx.check(IdPercent, m_bOutputPercent);
}

bool CVShaleOptionsDlg::onInitDialog() {
    // IDD is the key under which onCancel saves the position, so each dialog needs a number of its
    // own.
    RestoreDialogPosition(this, IDD);
    return Dialog::onInitDialog();
}

// A failed exchange stops here with the dialog still open, for example when 160 is typed as the
// clean value, whose upper limit is 150.
void CVShaleOptionsDlg::onOK() {
    if (!updateData(true))
        return;
    // Equal values leave no range to scale the gamma ray over.
    if (m_dGrClean == m_dGrShale) {
        kv::ui().messageBox(QStringLiteral("Gamma Ray Clean and Gamma Ray Shale must differ."),
                            QStringLiteral("V Shale Options"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    endDialog(kv::IdOk);
}

// The position is saved before the base class handles the cancel, while the window is still there
// to be measured.
void CVShaleOptionsDlg::onCancel() {
    SaveDialogPosition(this, IDD);
    Dialog::onCancel();
}

bool CVShaleOptionsDlg::onCommand(int id, Notify code) {
    // A click brings m_bOutputPercent up to date at once. The result of updateData is not tested
    // here; onOK reads the fields again and does test it.
    if (id == IdPercent && code == Notify::Clicked) {
        updateData(true);
        return true;
    }
    return Dialog::onCommand(id, code);
}

// ---- VShale Porosity ---------------------------------------------------------------------

CVshalePorosityDlg::CVshalePorosityDlg(QWidget* parent) : Dialog(porosityTemplate(), parent) {}

// The two fractional switches describe the log readings: a curve not marked fractional is divided
// by 100 in the computation. The two shale values are taken as fractions either way, which is why
// their limits are fixed.
void CVshalePorosityDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdNeutron, m_strNeutronCurve);
    dx.text(IdDensity, m_strDensityCurve);
    dx.text(IdDensityShale, m_dDensityPorShale);
    dx.minMax(m_dDensityPorShale, -0.03, 0.10);
    dx.text(IdNeutronShale, m_dNeutronShale);
    dx.minMax(m_dNeutronShale, 0.10, 0.40);
    dx.check(IdNeutronFractional, m_bNeutronFractional);
    dx.check(IdDensityFractional, m_bDensityFractional);
    dx.check(IdOutputPercent, m_bOutputPercent);
}

bool CVshalePorosityDlg::onInitDialog() {
    RestoreDialogPosition(this, IDD);
    return Dialog::onInitDialog();
}

void CVshalePorosityDlg::onOK() {
    if (!updateData(true))
        return;
    // Both gaps are gathered before the message, so one box names them together. With neither
    // curve chosen it reads "Required Data Missing - Density curve missing" and, on the next line,
    // "Neutron curve missing".
    QStringList missing;
    if (m_strDensityCurve.isEmpty())
        missing << QStringLiteral("Density curve missing");
    if (m_strNeutronCurve.isEmpty())
        missing << QStringLiteral("Neutron curve missing");
    if (!missing.isEmpty()) {
        kv::ui().messageBox(
            QStringLiteral("Required Data Missing - ") + missing.join(QLatin1Char('\n')),
            QStringLiteral("VShale Porosity Error"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // The allowed ranges meet only at 0.10, so once the range checks have passed this is true only
    // when both fields hold 0.10. The difference of the two values is the divisor of the shale
    // volume and must not be zero.
    if (m_dDensityPorShale == m_dNeutronShale) {
        kv::ui().messageBox(QStringLiteral("The two shale readings must differ."),
                            QStringLiteral("VShale Porosity Error"),
                            kv::mb::Ok | kv::mb::IconError);
        return;
    }
    endDialog(kv::IdOk);
}

void CVshalePorosityDlg::onCancel() {
    SaveDialogPosition(this, IDD);
    Dialog::onCancel();
}

bool CVshalePorosityDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked && (id == IdNeutronPick || id == IdDensityPick)) {
        // Typed values are read in first: updateData(false) below rewrites the controls from the
        // members and would otherwise put the old shale readings back.
        updateData(true);
        const QString c = kv::vshale::PickCurve(
            this, m_pDatabase, m_strUWI,
            QStringLiteral("Curve List selection for V Shale Porisity calculations"), m_strOutputCurve);
        // One handler serves both buttons, and the button's ID selects the member that takes the
        // name. After a cancelled list neither member changes.
        if (!c.isEmpty()) {
            (id == IdNeutronPick ? m_strNeutronCurve : m_strDensityCurve) = c;
            updateData(false);
        }
        return true;
    }
    if (code == Notify::Clicked &&
        (id == IdNeutronFractional || id == IdDensityFractional || id == IdOutputPercent)) {
        updateData(true);
        return true;
    }
    return Dialog::onCommand(id, code);
}

// ---- VShale Minimum -------------------------------------------------------------------

CVShaleMinimumDlg::CVShaleMinimumDlg(QWidget* parent) : Dialog(minimumTemplate(), parent) {}

// Empty names are not turned away here; ComputeVShaleMinimum returns false without computing when
// either one is empty.
void CVShaleMinimumDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdGamma, m_strGammaVShale);
    dx.text(IdPorosity, m_strPorosityVShale);
}

bool CVShaleMinimumDlg::onInitDialog() {
    RestoreDialogPosition(this, IDD);
    return Dialog::onInitDialog();
}

void CVShaleMinimumDlg::onCancel() {
    SaveDialogPosition(this, IDD);
    Dialog::onCancel();
}

bool CVShaleMinimumDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked && (id == IdGammaPick || id == IdPorosityPick)) {
        // The members are refreshed before the pick, so that updateData(false) writes back the
        // current name of the curve that was not picked.
        updateData(true);
        const QString c = kv::vshale::PickCurve(
            this, m_pDatabase, m_strUWI,
            QStringLiteral("Curve List selection for V Shale Minimum calculations"), m_strOutputCurve);
        if (!c.isEmpty()) {
            (id == IdGammaPick ? m_strGammaVShale : m_strPorosityVShale) = c;
            updateData(false);
        }
        return true;
    }
    return Dialog::onCommand(id, code);
}

CVShaleMinDlg::CVShaleMinDlg(QWidget* parent) : Dialog(minTemplate(), parent) {}

bool CVShaleMinDlg::onCommand(int id, Notify code) {
    return Dialog::onCommand(id, code);
}

bool CVShaleOptionsDlg::onHelpInfo() {
    return ShowHelp("Chapter Eight-Lithology Layers.htm#ak");
}
bool CVshalePorosityDlg::onHelpInfo() {
    return ShowHelp("Chapter Eight-Lithology Layers.htm#al");
}
bool CVShaleMinimumDlg::onHelpInfo() {
    return ShowHelp("Chapter Eight-Lithology Layers.htm#am");
}
// Both minimum dialogs open the same help topic.
bool CVShaleMinDlg::onHelpInfo() {
    return ShowHelp("Chapter Eight-Lithology Layers.htm#am");
}
