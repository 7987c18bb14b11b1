// The lithology summaries of a report date, the file links of a log and the
// description templates.
#include "desc_fixture.h"

#include "annotations/desc_template.h"
#include "descriptions/links_dlg.h"
#include "descriptions/lith_desc_summary_dlg.h"
#include "schema/geology_desc_sets.h"
#include "platform/desktop_open.h"
#include "schema/graphics_sets.h"

#include <QFile>

namespace {

using kvtest::DescLog;
using kvtest::Modal;
namespace ds = kv::descriptions;

// These tests check three areas against a seeded test database. The lithology summary dialog must
// list just one well's rows for one report date, and the link dialog must turn stored Windows
// paths into local files and pass on only documents. The template loader must choose property
// lists through a chain of fallbacks. The link tests swap the desktop's opener for a recorder, so
// no program is started and the paths can be compared. In the dialog tests the key fields are set
// before show(), and the expectations then read the controls, the message boxes or the table.
class Summary : public DescLog {};

TEST_F(Summary, RowsOfTheReportDateOnEitherEngine) {
    // The rows go in out of depth order, with one on the next day and one for another well, so
    // that sorting and both parts of the filter are tested. The doubled quote stores the name as
    // W'2.
    exec(QStringLiteral("INSERT INTO KV_LITH_DESC_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH, REMARK) VALUES "
                        "('W1', '2024-03-05 00:00:00', 900, 910, 'ss'), ('W1', '2024-03-05 00:00:00', 880, 890, 'sh'), "
                        "('W1', '2024-03-06 00:00:00', 910, 920, 'ls'), ('W''2', '2024-03-05 00:00:00', 1, 2, 'x')"));
    Modal modal;
    CLithDescSummaryDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.m_ReportDate = kv::DbTimestamp{2024, 3, 5, 0, 0, 0, 0};
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lithology Summary on Mar 5, 2024"));
    EXPECT_NE(dlg.m_pSet->m_filter.indexOf(QStringLiteral("REPORT_DATE = #Mar 5, 2024#")), -1);
    QStringList tops;
    // 900 was inserted before 880, so reading 880 first shows that the records are sorted by top
    // depth. The row at 910 belongs to March 6 and must not follow, which is why the second record
    // is also the last.
    dlg.OnMove(CRecordProtocol::ID_RECORD_FIRST);
    tops << dlg.itemText(CLithDescSummaryDlg::IdTop);
    dlg.OnMove(CRecordProtocol::ID_RECORD_NEXT);
    tops << dlg.itemText(CLithDescSummaryDlg::IdTop);
    EXPECT_EQ(tops, (QStringList{"880", "900"}));
    EXPECT_TRUE(dlg.IsOnLastRecord());
    // A well whose name holds a quote is found as well.
    CLithDescSummaryDlg quoted;
    // The name goes into the filter text, so its quote has to be escaped there; otherwise the
    // literal would end after W and the row would not be found.
    quoted.m_pDoc = doc.get();
    quoted.m_strUwi = QStringLiteral("W'2");
    quoted.m_ReportDate = kv::DbTimestamp{2024, 3, 5, 0, 0, 0, 0};
    quoted.show();
    EXPECT_EQ(quoted.itemText(CLithDescSummaryDlg::IdRemark), QStringLiteral("x"));
}

TEST(SummaryLines, AppendRules) {
    // Every added line ends in CR LF, the last one included. Text already present is separated
    // from the first line by one space, and that space is added even when the list of lines is
    // empty.
    EXPECT_EQ(ds::AppendLines(QString(), {"one", "two"}), QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(ds::AppendLines(QStringLiteral("sand"), {"one"}), QStringLiteral("sand one\r\n"));
    EXPECT_EQ(ds::AppendLines(QStringLiteral("sand"), {}), QStringLiteral("sand "));
}

// The split comes after the last separator of either kind, and the path keeps that separator. With
// no separator, or with one only at the very start, the path receives the whole input: "\a.doc"
// gives the path "\a.doc" and the file "a.doc".
TEST(LinkPaths, SplitAndJoin) {
    struct Case {
        const char* full;
        const char* path;
        const char* file;
    } cases[] = {
        {"C:\\data\\core\\photo 12.bmp", "C:\\data\\core\\", "photo 12.bmp"},
        {"/home/geo/report.pdf", "/home/geo/", "report.pdf"},
        {"\\a.doc", "\\a.doc", "a.doc"},
        {"a.doc", "a.doc", "a.doc"},
    };
    for (const Case& c : cases) {
        QString path, file;
        ds::SplitLinkPath(QString::fromLatin1(c.full), path, file);
        EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.full;
        EXPECT_EQ(file, QString::fromLatin1(c.file)) << c.full;
    }
    // A separator is added only where the path lacks one: "C:\data" gains a backslash, while a
    // path ending in a backslash or a slash is joined as it is.
    EXPECT_EQ(ds::JoinLinkPath("C:\\data\\core\\", "photo 12.bmp"), QStringLiteral("C:\\data\\core\\photo 12.bmp"));
    EXPECT_EQ(ds::JoinLinkPath("C:\\data", "a.doc"), QStringLiteral("C:\\data\\a.doc"));
    EXPECT_EQ(ds::JoinLinkPath("/srv/x/", "a.doc"), QStringLiteral("/srv/x/a.doc"));
}

class Links : public DescLog {
protected:
    // The recorder captures this fixture, so it may stay installed only while the fixture lives.
    // The call returns the opener it replaces, which is kept for TearDown.
    void SetUp() override {
        DescLog::SetUp();
        oldOpener = kv::setDesktopOpener([this](const QString& path) {
            opened.push_back(path);
            return openResult;
        });
    }
    void TearDown() override {
        kv::setDesktopOpener(oldOpener);
        DescLog::TearDown();
    }
    std::vector<QString> opened; // every path given to the desktop's handler
    // The answer the recorder gives back to the dialog. Setting it to false imitates a desktop
    // that has no program for the file, but the path is still recorded.
    bool openResult = true;
    kv::DesktopOpener oldOpener;

    // The folder is created on each call, which does no harm when it exists, so the helpers below
    // can be used in any order.
    QString folder() {
        QDir(settingsDir.path()).mkpath(QStringLiteral("links/core"));
        return settingsDir.filePath(QStringLiteral("links/core"));
    }
    QString touch(const QString& name, const QByteArray& bytes = "data") {
        QFile f(folder() + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // The folder as a stored Windows path, without its last separator.
    QString windowsFolder() {
        // A local folder such as /tmp/t/links/core becomes C:\tmp\t\links\core. The dialog has to
        // undo this mapping, because the tests compare the opened paths with folder().
        QString w = QStringLiteral("C:") + folder();
        return w.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    // The well and log are the same ones that open() sets, so these rows belong to the log the
    // dialog shows.
    void addLink(double depth, const QString& path, const QString& file) {
        exec(QStringLiteral("INSERT INTO KV_LINKS (UWI, LOG_ID, LINKDEPTH, LINKXPOS, LINK_PATH, LINK_FILE) VALUES "
                            "('W1', 'LOG A', ?, 0.5, ?, ?)"),
             {depth, path, file});
    }
    // The position is handed over as text, as the dialog's fields take it. All of them must be
    // filled before show(), since the tests read the loaded record straight afterwards.
    std::unique_ptr<CLinksDlg> open(const QString& depth, bool newLink = false) {
        auto dlg = std::make_unique<CLinksDlg>();
        dlg->m_pDoc = doc.get();
        dlg->m_strUwi = QStringLiteral("W1");
        dlg->m_strLogId = QStringLiteral("LOG A");
        dlg->m_strDepth = depth;
        dlg->m_strCross = QStringLiteral("0.75");
        dlg->m_bNewLink = newLink;
        dlg->show();
        return dlg;
    }
};

TEST_F(Links, OpenAtADepthListsFromThereAndOpensDocumentsOnly) {
    touch(QStringLiteral("photo 12.bmp"));
    touch(QStringLiteral("a.doc"));
    // This file holds the same harmless bytes as the documents, so only its name can give it away.
    // The next one has no extension and starts with a script's interpreter line.
    touch(QStringLiteral("tool.exe"));
    touch(QStringLiteral("report"), "#!/bin/sh\necho\n");
    addLink(900, windowsFolder() + QStringLiteral("\\"), QStringLiteral("photo 12.bmp"));
    addLink(950, windowsFolder(), QStringLiteral("a.doc"));
    addLink(920, windowsFolder() + QStringLiteral("\\"), QStringLiteral("tool.exe"));
    addLink(930, windowsFolder() + QStringLiteral("\\"), QStringLiteral("report"));
    // This link lies above the opening depth of 900 and must not appear. The walk below therefore
    // runs 900, 920, 930, 950.
    addLink(800, windowsFolder() + QStringLiteral("\\"), QStringLiteral("above.doc"));
    Modal modal;
    auto dlg = open(QStringLiteral("900.00"));
    EXPECT_EQ(dlg->itemText(CLinksDlg::IdFile), QStringLiteral("photo 12.bmp"));
    EXPECT_FALSE(dlg->isItemEnabled(CRecordProtocol::ID_RECORD_ADD));
    dlg->clickButton(CLinksDlg::IdOpenFile);
    dlg->clickButton(CLinksDlg::IdOpenFolder);
    // The folder is passed without a trailing separator, although the stored path ends in one.
    EXPECT_EQ(opened, (std::vector<QString>{folder() + QStringLiteral("/photo 12.bmp"), folder()}));
    // In depth order: the executable and the script are refused.
    for (const char* expected : {"tool.exe", "report"}) {
        dlg->OnMove(CRecordProtocol::ID_RECORD_NEXT);
        EXPECT_EQ(dlg->itemText(CLinksDlg::IdFile), QString::fromLatin1(expected));
        // The boxes are cleared on each pass so that the count of one belongs to this refusal
        // alone.
        rui->boxes.clear();
        dlg->clickButton(CLinksDlg::IdOpenFile);
        ASSERT_EQ(rui->boxes.size(), 1u);
        EXPECT_EQ(rui->boxes[0].caption, QStringLiteral("File Error"));
    }
    EXPECT_EQ(opened.size(), 2u);
    // A path stored without its separator still joins to the file.
    dlg->OnMove(CRecordProtocol::ID_RECORD_NEXT);
    EXPECT_EQ(dlg->itemText(CLinksDlg::IdFile), QStringLiteral("a.doc"));
    dlg->clickButton(CLinksDlg::IdOpenFile);
    EXPECT_EQ(opened.back(), folder() + QStringLiteral("/a.doc"));
    EXPECT_TRUE(dlg->IsOnLastRecord());
    // No handler for the type: the desktop's chooser of programs is offered.
    openResult = false;
    std::vector<QString> offered;
    bool chooserResult = true;
    // The chooser is a second hook, used when the opener reports failure. The lambda refers to
    // local variables, so the former chooser must be put back before the test ends.
    const kv::DesktopOpener oldChooser = kv::setChooserOpener([&](const QString& path) {
        offered.push_back(path);
        return chooserResult;
    });
    rui->boxes.clear();
    dlg->clickButton(CLinksDlg::IdOpenFile);
    EXPECT_TRUE(rui->boxes.empty());
    EXPECT_EQ(offered, (std::vector<QString>{folder() + QStringLiteral("/a.doc")}));
    // Without a chooser either: the failure, named.
    chooserResult = false;
    dlg->clickButton(CLinksDlg::IdOpenFile);
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].text, QStringLiteral("Failed to open the desktop's program chooser, path may be invalid"));
    EXPECT_EQ(rui->boxes[0].caption, QStringLiteral("File Error"));
    kv::setChooserOpener(oldChooser);
}

TEST_F(Links, NewLinkAtTheClickedDepthFromAChosenFile) {
    Modal modal([](QDialog& d) { static_cast<kv::ModalWindow&>(d).endDialog(4); });
    // An existing link makes sure that the dialog starts a new record at the clicked depth instead
    // of showing this one.
    addLink(900, QStringLiteral("C:\\x\\"), QStringLiteral("old.doc"));
    auto dlg = open(QStringLiteral("912.40"), true);
    EXPECT_EQ(dlg->itemText(CLinksDlg::IdDepth), QStringLiteral("912.40"));
    rui->fileNames = {QStringLiteral("C:\\data\\core\\photo 12.bmp")};
    dlg->clickButton(CLinksDlg::IdChoose);
    EXPECT_EQ(dlg->itemText(CLinksDlg::IdPath), QStringLiteral("C:\\data\\core\\"));
    EXPECT_EQ(dlg->itemText(CLinksDlg::IdFile), QStringLiteral("photo 12.bmp"));
    dlg->clickButton(CRecordProtocol::ID_FILE_SAVE);
    // The depth and the 0.75 come from the fields set in open(), not from the chosen file. The
    // older link has 900 and 0.5, so it cannot match.
    EXPECT_EQ(column(QStringLiteral("SELECT LINK_FILE FROM KV_LINKS WHERE LINKDEPTH = 912.4 AND UWI = 'W1' AND "
                                    "LOG_ID = 'LOG A' AND LINKXPOS = 0.75")),
              QStringList{"photo 12.bmp"});
    // A missing file is reported, never handed to the desktop.
    rui->boxes.clear();
    dlg->clickButton(CLinksDlg::IdOpenFile);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_TRUE(rui->boxes[0].text.startsWith(QStringLiteral("Failed to load program: ")));
}

class Templates : public DescLog {};

TEST_F(Templates, LogSetsSystemSetAndCompletion) {
    for (int id : {1, 2, 3, 4, 5, 6})
        exec(QStringLiteral("INSERT INTO KV_ROCK_PROPERTY (ID, NAME) VALUES (?, ?)"), {id, QStringLiteral("p%1").arg(id)});
    auto row = [&](const char* set, const char* rock, int seq, int prop) {
        exec(QStringLiteral("INSERT INTO KV_LITH_DESC_TEMPLATE (TP_ID, ROCK_TYPE, SEQ_NO, PROPERTY_ID) VALUES (?, ?, ?, ?)"),
             {QString::fromLatin1(set), QString::fromLatin1(rock), seq, prop});
    };
    row("MINE", "SS", 1, 5);
    row("MINE", "SS", 2, 2);
    row("SYSTEM", "SH", 1, 3);
    row("SYSTEM", "SYSTEM", 1, 1);
    row("SYSTEM", "SYSTEM", 2, 4);
    CDescTemplate t;
    EXPECT_FALSE(t.Load(nullptr, {}, {}));
    // The second argument names the input set and the third the output set.
    ASSERT_TRUE(t.Load(&tdb.db(), QStringLiteral("MINE"), QStringLiteral("MINE")));
    std::vector<int> ids;
    // The rock type matches in either case. An output list starts with the template's own order, 5
    // and 2, and is then completed with the remaining properties in ascending ID: 1, 3, 4, 6.
    EXPECT_TRUE(t.FindOutputTemplate(QStringLiteral("ss"), ids, false, false));
    EXPECT_EQ(ids, (std::vector<int>{5, 2, 1, 3, 4, 6}));
    // An input list is not completed. MINE has no SH, so the SYSTEM set's SH row answers; LS is in
    // neither set, so the SYSTEM rock type of the SYSTEM set gives 1 and 4.
    EXPECT_TRUE(t.FindInputTemplate(QStringLiteral("SS"), ids, false, false));
    EXPECT_EQ(ids, (std::vector<int>{5, 2}));
    EXPECT_TRUE(t.FindInputTemplate(QStringLiteral("sh"), ids, false, false));
    EXPECT_EQ(ids, std::vector<int>{3});
    EXPECT_TRUE(t.FindInputTemplate(QStringLiteral("LS"), ids, false, false));
    EXPECT_EQ(ids, (std::vector<int>{1, 4}));
    // With the third argument true the log's own set is passed over. SYSTEM has no SS row, so the
    // general list is returned although MINE has one.
    EXPECT_TRUE(t.FindInputTemplate(QStringLiteral("SS"), ids, true, false));
    EXPECT_EQ(ids, (std::vector<int>{1, 4}));
    EXPECT_FALSE(t.FindInputTemplate(QString(), ids, false, false));
    EXPECT_EQ(t.GetPropertyName(5), QStringLiteral("p5"));
    EXPECT_EQ(t.GetPropertyName(7), QString());
    // The SYSTEM set named as the log's input set feeds the system lists only.
    ASSERT_TRUE(t.Load(&tdb.db(), QStringLiteral("SYSTEM"), QStringLiteral("MINE")));
    EXPECT_TRUE(t.FindInputTemplate(QStringLiteral("SH"), ids, true, false));
    EXPECT_EQ(ids, std::vector<int>{3});
    // Gaps among the property IDs: empty names, completion by named IDs only.
    exec(QStringLiteral("DELETE FROM KV_ROCK_PROPERTY WHERE ID > 2"));
    exec(QStringLiteral("INSERT INTO KV_ROCK_PROPERTY (ID, NAME) VALUES (7, 'p7')"));
    ASSERT_TRUE(t.Load(&tdb.db(), QStringLiteral("MINE"), QStringLiteral("MINE")));
    EXPECT_EQ(t.GetPropertyName(4), QString());
    // Property 3 stays first because the template names it, even though its own row is gone. Only
    // the completion is limited to named IDs, which adds 1, 2 and 7.
    EXPECT_TRUE(t.FindOutputTemplate(QStringLiteral("SH"), ids, false, false));
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2, 7}));
}

} // namespace
