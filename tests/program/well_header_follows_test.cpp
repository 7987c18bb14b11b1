// What the logs show of their wells' headers (the status bar's KB, the KB the
// well cache converts depths with) follows what another program stored: a
// data-transfer import into an open log's well, read when the companion
// ends, and View > Refresh Data.
#include "geologist_day.h"

#include "app/main_frame.h"
#include "app/well_cache.h"
#include "transfer/transfer.h"

#include "app/reloads_settled.h"

#include <QTemporaryDir>

using kvtest::GeologistDay;

namespace {

class WellHeaderFollows : public GeologistDay {};

TEST_F(WellHeaderFollows, TheStatusBarAndTheCacheShowTheKbAnImportStored) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-N", "New 1", "SYSTEM", 0);
    ASSERT_NE(log, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    const QString uwi = doc->GetPrimaryUwi();
    auto setKb = [&](const QVariant& kb) {
        db_->execute("UPDATE KV_WELL SET KB_ELEV = ? WHERE UWI = ?", {kb, uwi});
    };
    // The office's files of the well: one written whole without a KB, one
    // that updates it to 790.
    QTemporaryDir home;
    auto exportWell = [&](bool insertMode) {
        QByteArray bytes;
        const kv::transfer::ExportReport e = kv::transfer::BuildExport(
            db_.db(), {.scope = kv::transfer::Scope::Well, .uwi = uwi, .insertMode = insertMode, .homeDir = home.path()},
            nullptr, &bytes);
        EXPECT_TRUE(e.ok) << e.error.toStdString();
        return bytes;
    };
    setKb(QVariant());
    const QByteArray plain = exportWell(true);
    setKb(790.0);
    const QByteArray update = exportWell(false);
    setKb(655.0);
    const QByteArray later = exportWell(false);

    // The geologist's KB, stored and read.
    setKb(812.5);
    ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->StatusPaneText(3), "KB: 812.5");

    // File > Import > Import Log / Well...: the companion reads a file into
    // the well, answering Yes to replacing what the well holds, and ends.
    auto importEnds = [&](const QByteArray& file) {
        kv::SiblingStart started;
        const kv::SiblingStarter previous = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
            started = s;
            return true;
        });
        frame->executeCommand(10202);
        kv::setSiblingStarter(previous);
        ASSERT_TRUE(bool(started.finished));
        ui_->answers = {kv::IdYes};
        const kv::transfer::ImportReport r = kv::transfer::ImportBytes(db_.db(), file, {.homeDir = home.path()}, nullptr);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        kvtest::EndLater(started);
        ASSERT_TRUE(kvtest::ReloadsSettled());
    };
    importEnds(update);
    EXPECT_EQ(frame->StatusPaneText(3), "KB: 790");
    ASSERT_NE(doc->FindWellCache(uwi), nullptr);
    EXPECT_EQ(doc->FindWellCache(uwi)->KbElevation(), 790.0);

    importEnds(plain);
    EXPECT_EQ(frame->StatusPaneText(3), "KB: ");
    EXPECT_TRUE(doc->FindWellCache(uwi)->m_kbElevation.IsNull());

    // With a log of another well in front, the import's well behind it
    // reads too, and shows its KB when it is brought to the front.
    CSplitFrame* other = NewLog(frame, "W-2", "New 2", "SYSTEM", 0);
    ASSERT_NE(other, nullptr) << Describe();
    ASSERT_NE(other, log);
    importEnds(later);
    EXPECT_EQ(frame->StatusPaneText(3), "KB: ");
    EXPECT_EQ(doc->FindWellCache(uwi)->KbElevation(), 655.0);
    frame->activateChild(log);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->StatusPaneText(3), "KB: 655");
}

} // namespace
