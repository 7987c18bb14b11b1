#include "forms/well_abstract_dlg.h"

#include "forms/record_protocol.h"

#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/well_sets.h"

#include <QPlainTextEdit>

namespace {

kv::DialogTemplate makeTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    return {CWellAbstractDlg::IDD,
            QStringLiteral("Well Abstract"),
            300,
            200,
            {
                {CWellAbstractDlg::IdText, Ctl::Edit, QString(), 6, 6, 288, 168, cs::Multiline},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 184, 180, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 240, 180, 50, 14},
            }};
}

void showDbError(const kv::DbError& e) {
    const QString line = e.stateNativeOrigin();
    TaskModalMessageBox(nullptr, line.isEmpty() ? e.text() : e.text() + u'\n' + line, QStringLiteral("Database Error"),
                        kv::mb::Ok | kv::mb::IconError);
}

} // namespace

CWellAbstractDlg::CWellAbstractDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}

void CWellAbstractDlg::doDataExchange(kv::DataExchange& dx) {
    if (m_pRecord)
        DDX_FieldTextField(&dx, IdText, m_pRecord->m_REMARK, m_pRecord, MaxChars);
}

bool CWellAbstractDlg::onInitDialog() {
    Dialog::onInitDialog();
    CenterOnDesktop(this);
    limitText(IdText, MaxChars);
    updateData(false);
    m_strLoaded = m_pRecord ? m_pRecord->m_REMARK : QString();
    return true;
}

bool CWellAbstractDlg::MayWriteText() const {
    // From the Well form the text goes into that form's record: its line rules.
    const QWidget* saver = m_bRecordOnly && parentWidget() ? parentWidget() : this;
    return WindowMayWrite(this) && WindowMayWrite(saver);
}

void CWellAbstractDlg::showEvent(QShowEvent* event) {
    Dialog::showEvent(event);
    // Where nothing can be saved the text is shown to be read and copied,
    // never typed into and then refused (the line is given before the show).
    if (!MayWriteText())
        if (auto* text = qobject_cast<QPlainTextEdit*>(item(IdText)))
            text->setReadOnly(true);
}

void CWellAbstractDlg::onOK() {
    if (!m_pRecord)
        return;
    if (!MayWriteText()) {
        endDialog(kv::IdCancel);
        return;
    }
    if (!updateData(true))
        return;
    if (m_bRecordOnly) {
        endDialog(kv::IdOk);
        return;
    }
    CDynaDatabase* db = m_pRecord->GetDatabase();
    // The text as loaded: the row stays as stored (an empty remark is not
    // made NULL, nor another login's change since written over).
    if (m_pRecord->m_REMARK == m_strLoaded) {
        endDialog(kv::IdOk);
        return;
    }
    try {
        const int answer = TaskModalMessageBox(
            nullptr, QStringLiteral("Would you like to save the current record?"),
            QStringLiteral("Confirmation"),
            kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
        if (answer != kv::IdYes)
            return;
        // The text goes in as typed, apostrophes included.
        const QVariant remark =
            m_pRecord->m_REMARK.isEmpty() ? QVariant() : QVariant(m_pRecord->m_REMARK);
        const bool own = db->BeginTrans();
        try {
            db->execute(QStringLiteral("UPDATE KV_WELL SET REMARK = ? WHERE UWI = ?"),
                        {remark, m_pRecord->m_UWI});
            if (own)
                db->CommitTrans();
        } catch (...) {
            if (own)
                db->Rollback();
            throw;
        }
    } catch (const kv::DbError& e) {
        // Refused: the window stays open with the text typed (Cancel leaves it).
        showDbError(e);
        return;
    }
    endDialog(kv::IdOk);
}

int RunWellAbstract(CDynaDatabase* db, const QString& uwi, QWidget* parent) {
    CWellSet well(db);
    try {
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
        well.Open(CDynaRecordset::snapshot);
    } catch (const kv::DbError& e) {
        showDbError(e);
        return kv::IdCancel;
    }
    CWellAbstractDlg dlg(parent);
    dlg.m_pRecord = &well;
    dlg.m_bRecordOnly = false;
    // The program shows the line of a well the login may not change in it, as
    // in a record form, before it runs.
    dlg.setProperty(kWritesWellProperty, uwi);
    return dlg.doModal();
}
