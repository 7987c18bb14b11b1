#pragma once
// A seeded database (the SYSTEM template log among its rows) with an active
// log "Well Log" of primary well "W1", and a modal driver that answers the
// name dialog from a queue and cancels every other dialog.
#include "app/kelvane_doc.h"
#include "logconfig/install.h"
#include "logconfig/log_builder_dlg.h"
#include "common/number_text.h"
#include "platform/db_error.h"
#include "schema/project_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace kvtest {

// A document host on the test connection.
class LogDocHost : public CKelvaneDocHost {
public:
    explicit LogDocHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }

private:
    CDynaDatabase* db_;
};

class LogConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateProgramTables(tdb, true);
        exec("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('Well Log', 'W1', 'vert')");
        previous_ = kv::setModalDriver([this](QDialog& d) {
            if (auto* n = dynamic_cast<CGetNameDlg*>(&d)) {
                askedNames.push_back(n->m_strName);
                std::optional<QString> answer;
                if (!names.empty()) {
                    answer = names.front();
                    names.pop_front();
                }
                if (answer) {
                    n->setItemText(CGetNameDlg::IdName, *answer);
                    n->clickButton(kv::IdOk);
                } else {
                    n->endDialog(kv::IdCancel);
                }
                return;
            }
            if (driver && driver(d))
                return;
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        });
    }
    void TearDown() override { kv::setModalDriver(previous_); }

    CDynaDatabase& db() { return tdb.db(); }
    void exec(const QString& sql) { db().ExecuteSQL(sql); }
    // Rows joined by '|'; numbers as the shortest text (both engines alike).
    QStringList column(const QString& sql) {
        QStringList out;
        for (QStringList row : db().selectTexts(sql)) {
            for (QString& cell : row) {
                bool ok = false;
                const double v = cell.toDouble(&ok);
                if (ok)
                    cell = QString::number(v, 'g', 15);
            }
            out << row.join('|');
        }
        return out;
    }
    // Opens the builder on a log as the project record would.
    void openBuilder(CLogBuilderDlg& dlg, const QString& log = QStringLiteral("Well Log")) {
        project = std::make_unique<CProjectSet>(&db());
        project->m_filter = QStringLiteral("ID = '") + log + QStringLiteral("'");
        ASSERT_TRUE(project->Open(CDynaRecordset::snapshot));
        dlg.m_pDatabase = &db();
        dlg.m_pProjectSet = project.get();
        dlg.show();
    }
    static void select(kv::Dialog& dlg, int list, int index) {
        dlg.setCurSel(list, index);
        dlg.sendCommand(list, kv::Notify::SelChange);
    }
    static QStringList lines(const kv::Dialog& dlg, int list) {
        QStringList out;
        for (int i = 0; i < dlg.count(list); ++i)
            out << dlg.stringAt(list, i);
        return out;
    }
    static QStringList trackIds(const kv::Dialog& dlg) {
        QStringList out;
        for (const QString& l : lines(dlg, CLogBuilderDlg::IdTracks))
            out << CLogBuilderDlg::TrackIdOf(l);
        return out;
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    std::unique_ptr<CProjectSet> project;
    std::deque<std::optional<QString>> names; // nullopt cancels the name dialog
    QStringList askedNames;
    std::function<bool(QDialog&)> driver;     // further dialogs; true when handled
    kv::ModalDriver previous_;
};

} // namespace kvtest
