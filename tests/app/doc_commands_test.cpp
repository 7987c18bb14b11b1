// The log document's data-entry commands with fake dialogs: each command
// reaches its dialog with the log's well, and the log's rules after it closes.
#include "kelvane_doc_fixture.h"

#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/lith_interval_buffer.h"
#include "data/welldata_buffers.h"
#include "forms/well_dlg.h"
#include "platform/profile.h"
#include "schema/annotation_sets.h"
#include "schema/schema_registry.h"
#include "schema/test_sets.h"
#include "support/recording_ui.h"

#include <QDir>
#include <algorithm>

#include <QPointer>
#include <QTemporaryDir>

namespace {

// One record per opening of a dialog registered through Fake(). Makers that a test registers
// itself leave none.
struct Opened {
    QString name, uwi, key;
};

class DocCommands : public logdoc_test::LogFixture {
protected:
    // The profile path is set before the document opens, so what the document reads or writes
    // there lands in the temporary directory.
    void SetUp() override {
        LogFixture::SetUp();
        kv::setProfilePath(dir_.path() + "/KORVELAN32.INI");
        doc_ = Open();
    }
    void TearDown() override {
        // The makers hold the fixture's `this`, so none may stay registered once the fixture is
        // gone. A name faked twice is listed twice, which only repeats the call.
        for (const QString& n : registered_)
            kv::RegisterDialogMaker(n, nullptr);
        // The document goes while the test's profile path still holds; the path is emptied after
        // it.
        doc_.reset();
        kv::setProfilePath(QString());
    }
    // A fake dialog that records its opening and answers with `result` and `out`.
    void Fake(const QString& name, int result = kv::IdOk, std::any out = {}) {
        registered_ << name;
        // `result` and `out` are captured by value because the maker runs long after Fake() has
        // returned. Faking a name again puts the new answer in force, which the survey import test
        // relies on.
        kv::RegisterDialogMaker(name, [this, name, result, out](kv::DialogArgs& a) {
            opened_.push_back({name, a.uwi, a.key});
            // The survey dialog serves the well dialog too: it takes the log's
            // well-dialog services, with the log itself as input.
            if (name == kv::dialogs::kDirSurveys) {
                // The pointer is not compared with `doc_` here, since an interface base can lie at
                // another address than the whole object. Which log it is gets checked through
                // `in`.
                EXPECT_NE(dynamic_cast<IWellDlgLog*>(static_cast<IWellDlgLog*>(a.context)), nullptr);
                // The pointer form of any_cast gives null for another stored type instead of
                // throwing, so a wrong `in` fails the expectation below.
                const auto* log = std::any_cast<CKelvaneDoc*>(&a.in);
                EXPECT_TRUE(log && *log == doc_.get());
            } else {
                EXPECT_EQ(a.context, doc_.get()) << name.toStdString();
            }
            a.out = out;
            return result;
        });
    }
    QTemporaryDir dir_;
    std::unique_ptr<CKelvaneDoc> doc_;
    std::vector<Opened> opened_;
    QStringList registered_;
};

TEST_F(DocCommands, EveryCommandReachesItsDialog) {
    struct Case {
        int id;
        const QString* name;
        // An empty key means that the key is not checked, not that it has to be empty.
        const char* key;
    };
    // Several ids may share a dialog and differ only in the key: 10453 passes "2||LOG-1" and 10454
    // passes "1||LOG-1" to the same range import.
    const Case cases[] = {
        {2, &kv::dialogs::kDescription, "core"},          {6029, &kv::dialogs::kDescription, "sample"},
        {6035, &kv::dialogs::kAnnotation, ""},            {6037, &kv::dialogs::kDirSurveys, ""},
        {10292, &kv::dialogs::kDirSurveys, ""},           {10446, &kv::dialogs::kDirSurveys, "Prognosis"},
        {6040, &kv::dialogs::kWellCore, ""},              {6041, &kv::dialogs::kWellTest, ""},
        {6042, &kv::dialogs::kCasing, ""},                {6043, &kv::dialogs::kAbandonmentPlug, ""},
        {6044, &kv::dialogs::kWirelineLogging, ""},       {6045, &kv::dialogs::kMorningReport, ""},
        {10213, &kv::dialogs::kWorkSchedule, ""},         {10214, &kv::dialogs::kMudTypes, ""},
        {10240, &kv::dialogs::kPrintSections, ""},        {10291, &kv::dialogs::kMasterSurveyGroup, ""},
        {10344, &kv::dialogs::kSidewallCoreRun, "1"},     {10346, &kv::dialogs::kCorePlugs, ""},
        {10349, &kv::dialogs::kGenericGroups, "LOG-1"},   {10352, &kv::dialogs::kSidetrack, ""},
        {10353, &kv::dialogs::kCoreHeader, ""},           {10428, &kv::dialogs::kCoreHeaderAlt, ""},
        {10355, &kv::dialogs::kWellAbstract, ""},         {10357, &kv::dialogs::kSurveyExport, ""},
        {10363, &kv::dialogs::kCoreDataImport, ""},       {10377, &kv::dialogs::kAsciiImport, ""},
        {10379, &kv::dialogs::kAsciiImport, ""},          {10416, &kv::dialogs::kDipMeterImport, ""},
        {10418, &kv::dialogs::kMdtImport, ""},            {10419, &kv::dialogs::kMdtRun, "1"},
        {10429, &kv::dialogs::kOldSurveyImport, ""},      {10430, &kv::dialogs::kOldSurveyImport, ""},
        {10445, &kv::dialogs::kSlideRotateImport, "LOG-1"}, {10453, &kv::dialogs::kRangeImport, "2||LOG-1"},
        {10454, &kv::dialogs::kRangeImport, "1||LOG-1"},  {10455, &kv::dialogs::kCorePhotoImport, ""},
        {10456, &kv::dialogs::kDeleteLogInterval, ""},    {10459, &kv::dialogs::kRidoStarkExport, ""},
        {10460, &kv::dialogs::kCoreSleeveExport, ""},     {10461, &kv::dialogs::kCorePointTestExport, ""},
        {10462, &kv::dialogs::kCoreIntervalTestExport, ""}, {10465, &kv::dialogs::kWellLasExport, ""},
        {10466, &kv::dialogs::kWsExport, ""},             {10467, &kv::dialogs::kFormationDips, ""},
        {10468, &kv::dialogs::kPerforationImport, "LOG-1"},    {10282, &kv::dialogs::kSurveyImport, ""},
        {5, &kv::dialogs::kSurveyImport, ""},
    };
    // All dialogs are faked before the first command runs. They answer Cancel, so the test covers
    // the opening and not what follows an accepted dialog.
    for (const Case& c : cases)
        Fake(*c.name, kv::IdCancel);
    for (const Case& c : cases) {
        // Emptied for each case, so that entry 0 is the first dialog this command opened. Later
        // ones are tolerated.
        opened_.clear();
        EXPECT_TRUE(doc_->dispatchCommand(c.id)) << c.id;
        // An ASSERT, because indexing the empty vector below would be undefined; it ends the whole
        // test at the first command that opens nothing.
        ASSERT_FALSE(opened_.empty()) << c.id;
        EXPECT_EQ(opened_[0].name, *c.name) << c.id;
        EXPECT_EQ(opened_[0].uwi, "W1") << c.id;
        if (*c.key)
            EXPECT_EQ(opened_[0].key, QString::fromLatin1(c.key)) << c.id;
    }
}

TEST_F(DocCommands, WellTestReloadsItsBufferAfterTheDialog) {
    CWellTestSet tests(&tdb.db());
    tdb.createTable(tests);
    // The pointer is taken before the command and read after it, so the reload has to refill this
    // same buffer object.
    CWellTestBuffer* buffer = doc_->GetWellCache("W1")->GetWellTestBuffer();
    ASSERT_NE(buffer, nullptr);
    // The rows may be null before a load, which counts as 0 here.
    const size_t before = buffer->m_pRows ? buffer->m_pRows->size() : 0;
    // Fake() cannot run SQL, so the maker is registered by hand and its name added here for
    // TearDown() to clear.
    registered_ << kv::dialogs::kWellTest;
    kv::RegisterDialogMaker(kv::dialogs::kWellTest, [this](kv::DialogArgs&) {
        // The row is inserted while the dialog is "open", so the buffer can hold it only if the
        // table is read after the maker returns.
        Exec("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO) VALUES ('W1', 1, 'T1')");
        return int(kv::IdOk);
    });
    doc_->dispatchCommand(6041);
    ASSERT_NE(buffer->m_pRows, nullptr);
    EXPECT_EQ(buffer->m_pRows->size(), before + 1);
}

TEST_F(DocCommands, ModelessDialogsFollowTheLogsRules) {
    // A QPointer turns null when its widget is destroyed, so the test can ask about a closed
    // dialog without touching freed memory.
    QPointer<QWidget> formation = new QWidget;
    QPointer<QWidget> transfer = new QWidget;
    QPointer<QWidget> sheet = new QWidget;
    // std::any keeps the exact type: without the cast it would hold a QPointer, and an any_cast to
    // QWidget* would fail.
    Fake(kv::dialogs::kFormation, kv::IdOk, static_cast<QWidget*>(formation));
    Fake(kv::dialogs::kDescriptionTransfer, kv::IdOk, static_cast<QWidget*>(transfer));
    Fake(kv::dialogs::kBitRecords, kv::IdOk, static_cast<QWidget*>(sheet));
    doc_->dispatchCommand(6036);
    EXPECT_EQ(doc_->m_modelessKind, 38);
    EXPECT_EQ(doc_->m_pModelessDialog, formation);
    // The description transfer closes the formation dialog first.
    doc_->dispatchCommand(10210);
    // The widget must be destroyed, not just hidden, by the time the command returns.
    EXPECT_TRUE(formation.isNull());
    EXPECT_EQ(doc_->m_modelessKind, 13);
    opened_.clear();
    doc_->dispatchCommand(10210); // already open: activated, not made again
    EXPECT_TRUE(opened_.empty());
    // Closed by hand, so that the next command starts with no modeless dialog open.
    doc_->CloseModelessDialog();
    doc_->dispatchCommand(6038);
    EXPECT_EQ(doc_->m_modelessKind, 40);
    opened_.clear();
    doc_->dispatchCommand(6038);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(DocCommands, SurveyImportOffersTheCalculationOnlyAfterAnImport) {
    // The fake's `out` stands for the imported survey's id; it must come back as the key of the
    // calculation dialog.
    Fake(kv::dialogs::kSurveyImport, kv::IdOk, QString("G7"));
    Fake(kv::dialogs::kTvdCalculation);
    // Answers the question asked after the import. With Yes two dialogs are recorded, with No
    // further down only the import.
    ui->answers.push_back(kv::IdYes);
    doc_->dispatchCommand(10282);
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[1].name, kv::dialogs::kTvdCalculation);
    EXPECT_EQ(opened_[1].key, "G7");
    opened_.clear();
    ui->answers.push_back(kv::IdNo);
    doc_->dispatchCommand(5);
    EXPECT_EQ(opened_.size(), 1u);
    // OK with an empty id counts as nothing imported: neither the question nor the calculation may
    // follow.
    Fake(kv::dialogs::kSurveyImport, kv::IdOk, QString());
    opened_.clear();
    // Earlier questions may already be in the list, so the count is compared with its value before
    // the command.
    const size_t boxes = ui->boxes.size();
    doc_->dispatchCommand(10282);
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(ui->boxes.size(), boxes);
}

TEST_F(DocCommands, CrossHairsAndTvdCutOffWriteTheirKeys) {
    doc_->dispatchCommand(10341);
    EXPECT_TRUE(doc_->m_showCrossHairs);
    EXPECT_EQ(GetProfileString("General", "Show XHairs"), "y");
    // The same command toggles, so the second run has to write "n" over the "y".
    doc_->dispatchCommand(10341);
    EXPECT_EQ(GetProfileString("General", "Show XHairs"), "n");
    doc_->dispatchCommand(10458);
    EXPECT_TRUE(doc_->m_tvdCutOff);
    EXPECT_EQ(GetProfileString("General", "TVD_cutoff"), "y");
}

TEST_F(DocCommands, RenameMovesAnnotationsAndLinksByTheThirtyCharacterGroup) {
    CRTFAnnotationSet rtf(&tdb.db());
    CLinksSet links(&tdb.db());
    tdb.createTable(rtf);
    tdb.createTable(links);
    // The ids have 35 characters but the rows hold the first 30, so a comparison with the full id
    // would match no row.
    const QString oldId = QString(35, QLatin1Char('O'));
    const QString newId = QString(35, QLatin1Char('N'));
    Exec("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES ('W1', ?, 1)", {oldId.left(30)});
    // Same group id in another well: this row must stay as it is, which shows that the move is
    // limited to the given UWI.
    Exec("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES ('W2', ?, 1)", {oldId.left(30)});
    Exec("INSERT INTO KV_LINKS (UWI, LOG_ID) VALUES ('W1', ?)", {oldId.left(30)});
    MoveLogAnnotations(tdb.db(), "W1", oldId, newId);
    EXPECT_EQ(Scalar("SELECT GROUP_ID FROM KV_RTF_ANNOTATION WHERE UWI = 'W1'"), newId.left(30));
    EXPECT_EQ(Scalar("SELECT GROUP_ID FROM KV_RTF_ANNOTATION WHERE UWI = 'W2'"), oldId.left(30));
    EXPECT_EQ(Scalar("SELECT LOG_ID FROM KV_LINKS WHERE UWI = 'W1'"), newId.left(30));
    // A failure moves nothing.
    tdb->execute("DROP TABLE KV_LINKS");
    // With the links table gone the move throws. The annotations must still carry the earlier
    // group afterwards, so no half of the move may remain.
    EXPECT_THROW(MoveLogAnnotations(tdb.db(), "W1", newId, "X"), kv::DbError);
    EXPECT_EQ(Scalar("SELECT GROUP_ID FROM KV_RTF_ANNOTATION WHERE UWI = 'W1'"), newId.left(30));
}

} // namespace

TEST_F(DocCommands, MajorRockTypeOfTheBedAtADepthAndOneIntervalReloaded) {
    CreateMissingTables(tdb.db(), AllTableClasses(), QDir(QStringLiteral("/nonexistent")));
    Exec("INSERT INTO KV_LITH_LOG (UWI, ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GEOLOGIST', 0, 99999)");
    Exec("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GEOLOGIST', 100, 110)");
    Exec("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GEOLOGIST', 110, 120)");
    Exec("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GEOLOGIST', 120, 130)");
    // The beds differ on purpose: 100-110 has a whole bed of ss, 110-120 has no rock at all, and
    // 120-130 has only a 20 percent stringer of sh.
    Exec("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
         "MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', 100, 110, 'ss', 'whole bed', 100, 1)");
    Exec("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
         "MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', 120, 130, 'sh', 'stringer', 20, 1)");
    // Opened again now that the tables and rows exist, so the test does not depend on anything the
    // first document had read.
    doc_.reset();
    doc_ = Open();
    QString id = "GEOLOGIST";
    // The window of 0 to 1000 takes in all three beds, so the reload below brings them into the
    // buffer.
    doc_->m_topDepth = 0.0;
    doc_->m_bottomDepth = 1000.0;
    doc_->ReloadBufferForWindow(doc_->GetWellCache("W1")->GetLithIntervalBuffer(id));
    // Hides the fixture's `ui` for the rest of the test, so the status texts are counted from here
    // on.
    kvtest::ScopedUi ui;
    const QString none = "Major rock type of whole bed or thin bed does not exist.";
    // Counts over the whole test so far: 0 after the two hits, 2 after the two misses.
    auto told = [&] { return std::count(ui->statusTexts.begin(), ui->statusTexts.end(), none); };
    // The whole bed, a bed of one thin bed, a bed without rock, nothing below.
    EXPECT_EQ(doc_->GetMajorRockTypeAt("W1", "GEOLOGIST", 101.0), "ss");
    EXPECT_EQ(doc_->GetMajorRockTypeAt("W1", "GEOLOGIST", 125.0), "sh");
    EXPECT_EQ(told(), 0);
    EXPECT_EQ(doc_->GetMajorRockTypeAt("W1", "GEOLOGIST", 115.0), "");
    EXPECT_EQ(doc_->GetMajorRockTypeAt("W1", "GEOLOGIST", 140.0), "");
    EXPECT_EQ(told(), 2);

    // Another writer fills the second bed: reloading that interval shows it.
    Exec("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
         "MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', 110, 120, 'ls', 'whole bed', 100, 1)");
    // Still empty although the row is in the table: the lookup answers from the buffer, not from
    // the database.
    EXPECT_EQ(doc_->GetMajorRockTypeAt("W1", "GEOLOGIST", 115.0), "");
    EXPECT_TRUE(doc_->ReloadLithInterval("W1", "GEOLOGIST", 110.0, 120.0));
    EXPECT_EQ(doc_->GetMajorRockTypeAt("W1", "GEOLOGIST", 115.0), "ls");
    // Reloading 110-120 must leave the neighbouring beds in the buffer.
    EXPECT_EQ(doc_->GetMajorRockTypeAt("W1", "GEOLOGIST", 101.0), "ss");
    // A well the log does not have gives false.
    EXPECT_FALSE(doc_->ReloadLithInterval("W9", "GEOLOGIST", 110.0, 120.0));
}

TEST_F(DocCommands, TheCheckedActiveDocumentIsALogDocumentOrNull) {
    // The least that satisfies the interface: a valid active document that is not a log document.
    struct OtherDoc : IKelvaneDoc {
        QString GetUwi() const override { return {}; }
        void RefreshData(int) override {}
        IUndoStack* GetUndoStack() override { return nullptr; }
    } other;
    IKelvaneDoc* active = doc_.get();
    // The provider captures `active` by reference, so assigning the variable below switches the
    // active document without registering again.
    auto previous = SetActiveDocProvider([&active] { return active; });
    EXPECT_EQ(GetActiveKelvaneDocChecked(), doc_.get());
    active = &other;
    // The unchecked call still returns the other document, so the null on the next line comes from
    // the type check.
    EXPECT_EQ(GetActiveKelvaneDoc(), &other);
    EXPECT_EQ(GetActiveKelvaneDocChecked(), nullptr);
    active = nullptr;
    EXPECT_EQ(GetActiveKelvaneDocChecked(), nullptr);
    // The provider refers to a local variable, so the previous one has to be back before the test
    // returns.
    SetActiveDocProvider(previous);
}
