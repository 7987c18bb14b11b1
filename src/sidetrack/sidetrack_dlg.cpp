/*
 * Runs the sidetrack form: it moves the fields into a request, has it checked, asks for
 * confirmation, starts the copy and then brings over the symbol files. The Create button reaches
 * OnCreateSidetrack through onCommand, and updateData in turn drives doDataExchange in both
 * directions. Progress flows back through StatusLineSink, which feeds the status line and an inner
 * sink that may cancel. The form is not closed after a success, so another sidetrack can follow.
 */
#include "sidetrack/sidetrack_dlg.h"

#include "common/number_parse.h"
#include "common/number_text.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "sidetrack/sidetrack_copy.h"

namespace {

// Labels share the ID -1 because no code addresses them; the other controls need the IDs that the
// data exchange and onCommand use.
kv::DialogTemplate makeTemplate() {
    using kv::Ctl;
    return {CSidetrackDlg::IDD,
            QStringLiteral("Side track "),
            230,
            130,
            {
                {CSidetrackDlg::IdStatus, Ctl::Static, QString(), 7, 5, 216, 10},
                {-1, Ctl::Static, QStringLiteral("Well to sidetrack"), 7, 22, 80, 8},
                {CSidetrackDlg::IdParentUwi, Ctl::Edit, QString(), 95, 20, 128, 12},
                {-1, Ctl::Static, QStringLiteral("New Well UWI"), 7, 40, 80, 8},
                {CSidetrackDlg::IdNewUwi, Ctl::Edit, QString(), 95, 38, 128, 12},
                {-1, Ctl::Static, QStringLiteral("New Well Name"), 7, 58, 80, 8},
                {CSidetrackDlg::IdNewName, Ctl::Edit, QString(), 95, 56, 128, 12},
                {-1, Ctl::Static, QStringLiteral("Sidetrack Depth"), 7, 76, 80, 8},
                {CSidetrackDlg::IdDepth, Ctl::Edit, QString(), 95, 74, 60, 12},
                {CSidetrackDlg::IdCreate, Ctl::PushButton, QStringLiteral("Create Sidetrack"), 40, 105, 70, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 120, 105, 70, 14},
            }};
}

// Each table's status in the dialog's status line, and the progress dialog.
class StatusLineSink final : public kv::ProgressSink {
public:
    StatusLineSink(kv::Dialog& dlg, std::unique_ptr<kv::ProgressSink> inner) : dlg_(dlg), inner_(std::move(inner)) {}
    bool progress(double fraction, const QString& text) override {
        // An empty text leaves the last table's name standing in the status line.
        if (!text.isEmpty())
            dlg_.setItemText(CSidetrackDlg::IdStatus, text);
        return inner_ ? inner_->progress(fraction, text) : true;
    }
    bool cancelled() const override { return inner_ && inner_->cancelled(); }

private:
    kv::Dialog& dlg_;
    std::unique_ptr<kv::ProgressSink> inner_;
};

} // namespace

// The factory is a member, so an opener can replace it before a creation starts; an empty one
// means no progress dialog.
CSidetrackDlg::CSidetrackDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {
    m_makeProgress = [](QWidget* p) -> std::unique_ptr<kv::ProgressSink> {
        return std::make_unique<CProgressDlgSink>(p, QStringLiteral("Sidetrack"));
    };
}

void CSidetrackDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdParentUwi, m_strParentUwi);
    dx.text(IdNewUwi, m_strNewUwi);
    dx.maxChars(m_strNewUwi, 20);
    dx.text(IdDepth, m_strDepth);
    // On saving, text that is not a number is stopped here, while an empty depth passes and is
    // refused later by CheckSidetrack with its own message. On loading, a valid depth is shown
    // with two decimals, but m_strDepth keeps its text until the next save.
    if (dx.saving()) {
        const QString typed = m_strDepth.trimmed();
        double depth = 0;
        if (!typed.isEmpty() && !kv::parseWholeNumber(typed.toStdString(), depth)) {
            dx.message(QStringLiteral("Enter a number."));
            dx.fail();
        }
    } else if (double depth = 0; kv::parseWholeNumber(m_strDepth.trimmed().toStdString(), depth)) {
        dx.dialog().setItemText(IdDepth, CNumberText(depth, 2).GetText());
    }
    dx.text(IdNewName, m_strNewName);
    dx.maxChars(m_strNewName, 50);
}

bool CSidetrackDlg::onCommand(int id, kv::Notify code) {
    if (id == IdCreate && code == kv::Notify::Clicked) {
        OnCreateSidetrack();
        return true;
    }
    // Other commands, Exit among them, are left to the base dialog.
    return Dialog::onCommand(id, code);
}

bool CSidetrackDlg::OnCreateSidetrack() {
    using namespace kv::sidetrack;
    if (!updateData(true))
        return false;
    setItemText(IdStatus, QString());
    if (!m_pDatabase)
        return false;

    // Built after updateData, so it holds what was just typed. The check and the copy both read
    // this one request.
    SidetrackRequest request{m_strParentUwi, m_strNewUwi, m_strNewName, m_strDepth, m_strOpenLogId, m_strUserId};
    const QString caption = QString::fromLatin1(kMessageCaption);
    SidetrackCheck check;
    try {
        check = CheckSidetrack(*m_pDatabase, request);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), e.stateNativeOrigin(), kv::mb::Ok);
        return false;
    }
    // Taken over before ok is tested, because a refused request can carry the parent's name too.
    if (!check.parentName.isEmpty())
        m_strParentName = check.parentName;
    if (!check.ok) {
        if (!check.silent)
            kv::ui().messageBox(check.message, caption, kv::mb::Ok);
        return false;
    }
    // The symbol files are copied under these saved UWIs once the database work is done.
    m_strSavedParentUwi = m_strParentUwi;
    m_strSavedNewUwi = m_strNewUwi;
    if (kv::ui().messageBox(QStringLiteral("About to create sidetrack for ") + m_strParentUwi, QString(),
                            kv::mb::YesNo) != kv::IdYes)
        return false;

    bool made = false;
    try {
        // The sink lives only inside the try block, so it is destroyed before any message below
        // appears, after an error as well.
        StatusLineSink sink(*this, m_makeProgress ? m_makeProgress(this) : nullptr);
        made = CopySidetrack(*m_pDatabase, request, check.depth, &sink);
    } catch (const kv::DbError& e) {
        setItemText(IdStatus, QString());
        kv::ui().messageBox(e.text() + u'\n' + e.stateNativeOrigin(), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    setItemText(IdStatus, QString());
    if (!made)
        return false; // cancelled: nothing was written

    // The well stands; its symbol files follow it, and what fails is said.
    const QStringList failures = CopyWellSymbolFiles(m_strHomeDir, m_strSavedParentUwi, m_strSavedNewUwi);
    for (const QString& f : failures) {
        if (f == QLatin1String("Home Directory is invalid!"))
            kv::ui().messageBox(f, QStringLiteral("INI Error"), kv::mb::Ok | kv::mb::IconError);
        else
            kv::ui().messageBox(f, caption, kv::mb::Ok | kv::mb::IconWarning);
    }
    kv::ui().messageBox(QStringLiteral("sidetrack ") + m_strNewName + QStringLiteral(" created"), QString(),
                        kv::mb::Ok);
    updateData(false);
    return true;
}
