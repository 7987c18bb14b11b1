// Edit > Log... > Del on a log made with File > New: the log goes with every
// row that names it, and its name can be given to a new log again.
#include "geologist_day.h"

#include "common/well_read_door.h"
#include "forms/project_dlg.h"
#include "schema/uwi_tables.h"

using kvtest::GeologistDay;

namespace {

class LogDelete : public GeologistDay {
protected:
    // Rows naming the log, table by table, from the registry of log tables.
    QStringList RowsOf(const QString& log) {
        const LogKeyedTables& logs = RegisteredLogTables();
        QStringList out;
        auto count = [&](const QString& what, const QString& sql, const QVariantList& args) {
            out << what + " " + db_->selectTexts(sql, args).at(0).at(0);
        };
        for (const auto& [table, column] : logs.columns)
            count(table + "." + column, "SELECT COUNT(*) FROM " + table + " WHERE " + column + " = ?", {log});
        count("annotations", "SELECT COUNT(*) FROM KV_RTF_ANNOTATION WHERE UWI = 'W-D' AND GROUP_ID = ?", {log});
        count("links", "SELECT COUNT(*) FROM KV_LINKS WHERE UWI = 'W-D' AND LOG_ID = ?", {log});
        return out;
    }
    // Edit > Log... answered by pressing Del on the log the form shows first,
    // or on the log `log` picked with its Log... list.
    QString DeleteInLogForm(CMainFrame* frame, const QString& log = QString()) {
        QString shown;
        Answer_("CProjectDlg", [&](QDialog& d) {
            auto& dlg = static_cast<CProjectDlg&>(d);
            if (!log.isEmpty()) {
                Answer_("CLookupTable", [&](QDialog& list) { return PickLine(list, log); });
                dlg.clickButton(CProjectDlg::IdLogList);
                answers_.erase("CLookupTable");
            }
            shown = dlg.itemText(CProjectDlg::IdId);
            dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
            dlg.endDialog(kv::IdCancel);
            return true;
        });
        ui_->boxes.clear();
        frame->executeCommand(ID_EDIT_PROJECT);
        QCoreApplication::processEvents();
        answers_.erase("CProjectDlg");
        return shown;
    }
};

TEST_F(LogDelete, DelTakesTheLogsLayoutBoxesAndLinksAndIsRefusedWhileTheLogIsOpen) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-D", "Alpha 1", "SYSTEM", 1000), nullptr) << Describe();
    db_->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                 "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY, LINE_DISPLAY, FONT_SIZE) VALUES ('W-D', ?, ?, ?, 0.2, ?, "
                 "2.5, 0.5, 'Y', 'Y', 'N', 12)",
                 {"Alpha 1", 1, "the log's box", 1010.0});
    // A box of the group the log's text box layer shows (no other log does)
    // goes with it; a box of a group no log shows is the well's.
    const auto groups = db_->selectTexts("SELECT ANNOTATION_GROUP_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Alpha 1' AND "
                                         "OBJ_TYPE = 3 AND ANNOTATION_GROUP_ID IS NOT NULL");
    ASSERT_FALSE(groups.empty());
    db_->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                 "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY, LINE_DISPLAY, FONT_SIZE) VALUES ('W-D', ?, 1, "
                 "'a text box of the log', 0.2, 1015, 2.5, 0.5, 'Y', 'Y', 'N', 12)",
                 {groups.front().value(0)});
    db_->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                 "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY, LINE_DISPLAY, FONT_SIZE) VALUES ('W-D', 'Well notes', 1, "
                 "'the well''s box', 0.2, 1020, 2.5, 0.5, 'Y', 'Y', 'N', 12)");
    db_->execute("INSERT INTO KV_LINKS (UWI, LOG_ID) VALUES ('W-D', 'Alpha 1')");
    const QStringList held = RowsOf("Alpha 1");
    for (const char* kept : {"KV_LOG_CONFIGURATION.PRJ_ID 0", "KV_LOG_TRACK.PRJ_ID 0", "KV_LOG_LAYER.PRJ_ID 0",
                             "annotations 0", "links 0"})
        ASSERT_FALSE(held.contains(kept)) << held.join(", ").toStdString();

    // Open: refused with the reason, nothing goes.
    EXPECT_EQ(DeleteInLogForm(frame), "Alpha 1");
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_TRUE(ui_->boxes.front().text.contains("The log Alpha 1 is not deleted: it is open."))
        << ui_->boxes.front().text.toStdString();
    EXPECT_EQ(RowsOf("Alpha 1"), held);
    ASSERT_NE(dynamic_cast<CSplitFrame*>(frame->activeChild()), nullptr);

    // Closed: Del, Yes takes the log with all that names it; the well's own box stays.
    frame->executeCommand(57602); // File > Close
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->activeChild(), nullptr);
    ui_->answers = {kv::IdYes};
    EXPECT_EQ(DeleteInLogForm(frame), "Alpha 1");
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_TRUE(ui_->boxes.front().text.contains("delete the log Alpha 1 of the well W-D"))
        << ui_->boxes.front().text.toStdString();
    EXPECT_TRUE(db_->selectTexts("SELECT ID FROM KV_PROJECT WHERE ID = 'Alpha 1'").empty());
    for (const QString& left : RowsOf("Alpha 1"))
        EXPECT_TRUE(left.endsWith(" 0")) << left.toStdString();
    EXPECT_EQ(db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W-D'"),
              (std::vector<QStringList>{{"the well's box"}}));

    // The name again, from the same template: a whole new log with none of the old boxes.
    ui_->boxes.clear();
    CSplitFrame* again = NewLog(frame, "W-D", "Alpha 1", "SYSTEM", 1000);
    ASSERT_NE(again, nullptr) << Describe();
    EXPECT_EQ(again->GetDocument()->m_pProjectSet->m_ID, "Alpha 1");
    QStringList told;
    for (const auto& b : ui_->boxes)
        told << b.text;
    EXPECT_FALSE(told.join('\n').contains("UNIQUE", Qt::CaseInsensitive)) << told.join('\n').toStdString();
    EXPECT_FALSE(told.join('\n').contains("Failed")) << told.join('\n').toStdString();
    QStringList fresh = held; // the template's layout, without the boxes and links added to the old log
    for (QString& rows : fresh)
        if (rows.startsWith("annotations") || rows.startsWith("links") || rows.startsWith("KV_LINKS"))
            rows = rows.section(' ', 0, 0) + " 0";
    EXPECT_EQ(RowsOf("Alpha 1"), fresh);
}

// The logs of the system wells are the formats File > New copies: Edit >
// Log... > Del refuses each, as the well's Del refuses their wells.
TEST_F(LogDelete, TheTemplateLogsCannotBeDeleted) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-D", "Alpha 1", "SYSTEM", 1000), nullptr) << Describe();
    QStringList templates;
    for (const QString& well : kv::SystemWells())
        for (const QStringList& row : db_->selectTexts("SELECT ID FROM KV_PROJECT WHERE PRIMARY_UWI = ?", {well}))
            templates << row.value(0);
    ASSERT_FALSE(templates.isEmpty());
    for (const QString& log : templates) {
        SCOPED_TRACE(log.toStdString());
        const QStringList held = RowsOf(log);
        ui_->answers = {kv::IdYes, kv::IdYes};
        EXPECT_EQ(DeleteInLogForm(frame, log), log);
        ASSERT_FALSE(ui_->boxes.empty());
        EXPECT_EQ(ui_->boxes.front().text,
                  QStringLiteral("The log %1 is a log format that File > New copies: it cannot be deleted.").arg(log));
        EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_PROJECT WHERE ID = ?", {log}).at(0).at(0), "1");
        EXPECT_EQ(RowsOf(log), held);
    }
    ui_->answers.clear();
}

// A log deleted by an earlier build left its layout behind: File > New with
// its name names those rows and offers to remove them; No creates nothing,
// Yes creates the log without the driver's words.
TEST_F(LogDelete, FileNewNamesALeftoverLayoutAndOffersToRemoveIt) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-D", "Alpha 1", "SYSTEM", 1000), nullptr) << Describe();
    frame->executeCommand(57602); // File > Close
    QCoreApplication::processEvents();
    const QStringList layout = RowsOf("Alpha 1");
    // The earlier build's Del: the log's row only.
    db_->execute("DELETE FROM KV_PROJECT WHERE ID = 'Alpha 1'");
    const auto count = [&](const char* table) {
        return db_->selectTexts(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PRJ_ID = 'Alpha 1'").arg(table))
            .at(0)
            .at(0)
            .toLongLong();
    };
    const QString expected =
        QStringLiteral("No log is named Alpha 1, but a log of that name deleted earlier left rows behind: %1 log "
                       "configuration, %2 tracks, %3 layers")
            .arg(count("KV_LOG_CONFIGURATION"))
            .arg(count("KV_LOG_TRACK"))
            .arg(count("KV_LOG_LAYER"));

    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    EXPECT_EQ(NewLog(frame, "W-D", "Alpha 1", "SYSTEM", 1000), nullptr);
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_TRUE(ui_->boxes.front().text.startsWith(expected)) << ui_->boxes.front().text.toStdString();
    EXPECT_TRUE(db_->selectTexts("SELECT ID FROM KV_PROJECT WHERE ID = 'Alpha 1'").empty());
    EXPECT_EQ(RowsOf("Alpha 1"), layout);

    ui_->boxes.clear();
    ui_->answers = {kv::IdYes, kv::IdYes};
    CSplitFrame* made = NewLog(frame, "W-D", "Alpha 1", "SYSTEM", 1000);
    ASSERT_NE(made, nullptr) << Describe();
    QStringList told;
    for (const auto& b : ui_->boxes)
        told << b.text;
    EXPECT_FALSE(told.join('\n').contains("UNIQUE", Qt::CaseInsensitive)) << told.join('\n').toStdString();
    EXPECT_FALSE(told.join('\n').contains("Failed")) << told.join('\n').toStdString();
    EXPECT_EQ(RowsOf("Alpha 1"), layout) << "the template's layout, copied once";
    ui_->answers.clear();
}

} // namespace
