/*
 * Runs one dialog for two jobs, adding a core and editing one, told apart by m_bEditMode. The
 * caller sets that flag, m_pCoreBuffer and the start values before doModal, since onInitDialog
 * shows, hides and greys fields by the mode. Browsing, Preview and OK first pull the fields into
 * the members through updateData and work on the members from there. OK closes the dialog only
 * when the checks pass, and in add mode it also stores the orientation, scale and sleeve length as
 * defaults for the next core.
 */
#include "layers/core/core_id_dlg.h"

#include "common/sibling_launcher.h"
#include "data/core_analysis_buffer.h"
#include "platform/interaction.h"
#include "platform/photo_file.h"
#include "platform/profile.h"

using namespace kv;

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kPictureFilter = QStringLiteral(
    "Picture Files (*.bmp;*.dib;.*emf;*.gif;*.ico;*.jpg;*.wmf;*.tif) |*.bmp; *.dib; *emf; *.gif; *.ico; *.jpg; "
    "*.wmf; *.tif|All Files (*.*)|*.*||");

// The template is a function and not a constant because the unit caption beside the sleeve length
// depends on the metric flag.
DialogTemplate IdTemplate(bool metric) {
    namespace cs = kv::cs;
    using D = CCoreIDDlg;
    return {D::IDD,
            QStringLiteral("New Core ID"),
            230,
            170,
            {
                {-1, Ctl::Static, QStringLiteral("Core ID"), 8, 8, 60, 10},
                {D::IdId, Ctl::Edit, {}, 80, 6, 100, 12},
                {-1, Ctl::Static, QStringLiteral("Select Graphic"), 8, 24, 70, 10},
                {D::IdGraphic, Ctl::Edit, {}, 80, 22, 120, 12},
                {D::IdGraphicBrowse, Ctl::PushButton, QStringLiteral("..."), 204, 22, 18, 12},
                {-1, Ctl::Static, QStringLiteral("Select Core Profile file"), 8, 40, 70, 10},
                {D::IdProfile, Ctl::Edit, {}, 80, 38, 120, 12},
                {D::IdProfileBrowse, Ctl::PushButton, QStringLiteral("..."), 204, 38, 18, 12},
                {-1, Ctl::Static, QStringLiteral("Orientation\u00b0"), 8, 56, 60, 10},
                {D::IdOrientation, Ctl::ComboBox, {}, 80, 54, 50, 80},
                {-1, Ctl::Static, QStringLiteral("Scale%:"), 140, 56, 30, 10},
                {D::IdScale, Ctl::Edit, {}, 172, 54, 40, 12},
                {-1, Ctl::Static, QStringLiteral("Top"), 8, 74, 60, 10},
                {D::IdTop, Ctl::Edit, {}, 80, 72, 60, 12},
                {-1, Ctl::Static, QStringLiteral("Sleeve Length"), 8, 90, 60, 10},
                {D::IdSleeve, Ctl::Edit, {}, 80, 88, 60, 12},
                {D::IdUnit, Ctl::Static, metric ? QStringLiteral("(cm)") : QStringLiteral("(in)"), 144, 90, 30, 10},
                {11294, Ctl::Static, QStringLiteral("Base"), 8, 106, 60, 10},
                {D::IdBase, Ctl::Edit, {}, 80, 104, 60, 12},
                {-1, Ctl::Static, QStringLiteral("Recovered:"), 8, 122, 60, 10},
                {D::IdRecovered, Ctl::Edit, {}, 80, 120, 60, 12},
                {D::IdPreview, Ctl::PushButton, QStringLiteral("Preview"), 8, 146, 50, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 110, 146, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 168, 146, 50, 14},
            }};
}
} // namespace

QString CCoreIDDlg::OrientationFor(const QString& picture, const QString& fallback) {
    return kv::uprightOrientation(picture, fallback);
}

QString CCoreIDDlg::ProfileMissingText() {
    return QStringLiteral("Profile Missing. A profile (.cgp) is made with Options > Core Photo Profile Tool: open "
                          "the photograph, draw its sleeves and Save As; then choose it here with \"...\".");
}

QString CCoreIDDlg::PictureFilter() {
    return kPictureFilter;
}

CCoreIDDlg::CCoreIDDlg(bool metric, QWidget* parent)
    : Dialog(IdTemplate(metric), parent), m_strUnit(metric ? QStringLiteral("(cm)") : QStringLiteral("(in)")) {}

bool CCoreIDDlg::onInitDialog() {
    if (!m_pCoreBuffer)
        return false;
    for (const char* o : {"0", "90", "180", "270"})
        addString(IdOrientation, QString::fromLatin1(o));
    // The recovered length is not typed in: the field is hidden in both modes and onOK works the
    // value out.
    showItem(IdRecovered, false);
    if (m_bEditMode) {
        // Editing a core that exists: the title says so.
        setWindowTitle(QStringLiteral("Edit Core ID"));
        for (int id : {IdProfile, IdProfileBrowse, IdGraphic, IdGraphicBrowse, IdPreview, IdOrientation, IdScale})
            enableItem(id, false);
        showItem(IdSleeve, false);
    } else {
        showItem(IdBase, false);
        // 11294 is the Base caption, which goes together with its field.
        showItem(11294, false);
        // The values accepted for the last new core come back here, with 90, 100 and 75 when none
        // are stored. They replace whatever the caller put in these members.
        m_strOrientation = profile().readString(kGeneral, QStringLiteral("AddCoreOrient"), QStringLiteral("90"));
        m_fScale = profile().readString(kGeneral, QStringLiteral("AddCoreScale"), QStringLiteral("100")).toDouble();
        m_dSleeve = profile().readString(kGeneral, QStringLiteral("AddCoreSleeve"), QStringLiteral("75")).toDouble();
    }
    return Dialog::onInitDialog();
}

void CCoreIDDlg::doDataExchange(DataExchange& dx) {
    dx.text(IdId, m_strId);
    dx.maxChars(m_strId, 20);
    dx.text(IdGraphic, m_strGraphicFile);
    dx.text(IdProfile, m_strProfile);
    dx.comboText(IdOrientation, m_strOrientation);
    dx.text(IdScale, m_fScale);
    // The range applies in edit mode too, where the field is greyed; EditCore passes 100 for a
    // stored scale of 0 or less, which lies within it.
    dx.minMax(m_fScale, 10.0, 1000.0);
    dx.text(IdTop, m_dTop);
    dx.text(IdSleeve, m_dSleeve);
    dx.text(IdBase, m_dBase);
}

// Gathers the problems instead of stopping at the first, each on a line of its own. The photo and
// profile are demanded for a new core only. When editing, top 20 and base 10 give both depth
// messages, while equal depths give just the length one.
QString CCoreIDDlg::CheckFields() {
    QString msg;
    if (!m_bEditMode && m_strProfile.isEmpty())
        msg += QStringLiteral("\n") + ProfileMissingText();
    if (!m_bEditMode && m_strGraphicFile.isEmpty())
        msg += QStringLiteral("\nGraphic Missing.");
    if (m_strId.isEmpty())
        msg += QStringLiteral("\nID Missing.");
    if (m_bEditMode && m_dBase - m_dTop <= 0)
        msg += QStringLiteral("\nCore Length too small.");
    if (m_bEditMode && m_dTop > m_dBase)
        msg += QStringLiteral("\nCore base above top.");
    return msg;
}

void CCoreIDDlg::onOK() {
    if (!updateData(true))
        return;
    QString msg = CheckFields();
    // An edited core counts as fully recovered: 10-20 gives 10. A new core starts from 100, so the
    // test below can stop only an edit.
    m_dRecovered = m_bEditMode ? m_dBase - m_dTop : 100;
    if (m_dRecovered <= 0) {
        msg += QStringLiteral("\nRecovery cannot be 0");
        ui().messageBox(msg, QStringLiteral("Error or Required Data Missing"), mb::Ok);
        return;
    }
    // A core is known by its ID and photo together, so the same ID may be used again with another
    // photo. An edit skips this test, as a core that keeps its ID would find itself.
    if (!m_bEditMode && m_pCoreBuffer && m_pCoreBuffer->FindByTwoKeys(m_strId, m_strGraphicFile)) {
        ui().messageBox(msg + QStringLiteral("Core ID already exists."), QStringLiteral("Failed to add core"),
                        mb::Ok | mb::IconError);
        return;
    }
    if (!msg.isEmpty()) {
        ui().messageBox(msg, QStringLiteral("Error or Required Data Missing"), mb::Ok);
        return;
    }
    // Stored once the checks have passed, so a refused entry does not become a default; an edit
    // leaves the defaults alone.
    if (!m_bEditMode) {
        profile().writeString(kGeneral, QStringLiteral("AddCoreOrient"), m_strOrientation);
        profile().writeString(kGeneral, QStringLiteral("AddCoreScale"), QString::number(m_fScale, 'f', 2));
        profile().writeString(kGeneral, QStringLiteral("AddCoreSleeve"), QString::number(m_dSleeve, 'f', 2));
    }
    endDialog(IdOk);
}

// Needs the photo and profile but not the ID, hence its own shorter test in place of CheckFields.
void CCoreIDDlg::Preview() {
    if (!updateData(true))
        return;
    QString msg;
    if (!m_bEditMode && m_strProfile.isEmpty())
        msg += QStringLiteral("\n") + ProfileMissingText();
    if (!m_bEditMode && m_strGraphicFile.isEmpty())
        msg += QStringLiteral("\nGraphic Missing.");
    if (!msg.isEmpty()) {
        ui().messageBox(msg, QStringLiteral("Required Data Missing"), mb::Ok);
        return;
    }
    // The tool takes "photo|profile" as one argument: a "|" in a path would split it.
    if (m_strGraphicFile.contains(QLatin1Char('|')) || m_strProfile.contains(QLatin1Char('|'))) {
        ui().messageBox(QStringLiteral("A file name holding \"|\" cannot be passed to the profile tool."),
                        QStringLiteral("Preview"), mb::Ok | mb::IconError);
        return;
    }
    QString failure;
    if (!startSibling(Sibling::CoreGraphics, {m_strGraphicFile, m_strProfile}, QString(), &failure))
        ui().messageBox(failure, QStringLiteral("Preview"), mb::Ok | mb::IconError);
}

bool CCoreIDDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked) {
        switch (id) {
        case IdPreview: Preview(); return true;
        case IdGraphicBrowse:
        case IdProfileBrowse: {
            // What was typed is read in first, because updateData(false) below writes the members
            // back over the fields.
            updateData(true);
            const bool graphic = id == IdGraphicBrowse;
            const QString path = ui().openFileName(
                graphic ? QStringLiteral("Open Picture File") : QString(), QString(),
                graphic ? kPictureFilter : QStringLiteral("Core Graphic Profile (*.cgp) | *.cgp ||"));
            // A cancelled choice gives an empty path, and the file named before stays.
            if (!path.isEmpty())
                (graphic ? m_strGraphicFile : m_strProfile) = path;
            // The present orientation goes in as the fallback, so it stays when the photo suggests
            // no other. The proposal hangs on the browse button; a path typed into the field
            // brings none.
            if (graphic && !path.isEmpty() && !m_bEditMode && !m_bOrientationChosen)
                m_strOrientation = OrientationFor(path, m_strOrientation);
            updateData(false);
            return true;
        }
        default: break;
        }
    }
    if (code == Notify::SelChange && id == IdOrientation)
        m_bOrientationChosen = true;
    return Dialog::onCommand(id, code);
}
