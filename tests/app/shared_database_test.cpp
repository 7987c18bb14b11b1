// Two program instances on one database, each with its own connection: what
// one writes, the other shows after its refresh, and not before.
#include "kelvane_doc_fixture.h"

#include "app/well_cache.h"
#include "data/symbol_write_back.h"
#include "schema/geo_property_sets.h"

#include <memory>

namespace {

class SharedDatabase : public logdoc_test::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        CNBRSymbolSet symbols(&tdb.db());
        tdb.createTable(symbols);
        second_ = tdb.openSecondConnection();
        ASSERT_TRUE(second_ && second_->IsOpen());
        secondHost_.db = second_.get();
    }
    std::unique_ptr<CKelvaneDoc> OpenSecond() {
        auto doc = std::make_unique<CKelvaneDoc>(secondHost_);
        CProjectSet project(second_.get());
        project.m_filter = QStringLiteral("ID = 'LOG-1'");
        EXPECT_TRUE(project.Open());
        EXPECT_TRUE(doc->OpenLogRows(project, true));
        return doc;
    }
    // Rows held (a buffer that found none holds no array).
    static int Held(const CBuffer* b) { return b->m_pRows ? int(b->m_pRows->size()) : 0; }
    static CNBRSymbolBuffer* Fractures(CKelvaneDoc& doc) {
        CNBRSymbolBuffer* b = doc.GetWellCache("W1")->GetFractureBuffer(0);
        b->LoadWindow(0, 1000, true, true);
        return b;
    }
    std::unique_ptr<CDynaDatabase> second_;
    logdoc_test::TestHost secondHost_;
};

TEST_F(SharedDatabase, ARowWrittenByOneInstanceAppearsInTheOtherAfterARefresh) {
    auto first = Open();
    auto second = OpenSecond();
    CNBRSymbolBuffer* seen = Fractures(*first);
    const int before = Held(seen);

    CNBRSymbolBuffer* writer = Fractures(*second);
    auto* row = new CNBRSymbolData();
    row->m_strUWI = QStringLiteral("W1");
    row->m_strTopDepth.SetText(QStringLiteral("120.5"));
    row->m_strBaseDepth.SetText(QStringLiteral("121"));
    row->m_strPosX.SetText(QStringLiteral("0.5"));
    row->m_strCategory = QStringLiteral("fractures");
    row->m_strLongForm = QStringLiteral("open");
    row->m_strShortForm = QStringLiteral("opn");
    row->m_strAbundance.SetText(QStringLiteral("1"));
    row->m_cStatus = 'a';
    QString error;
    ASSERT_TRUE(writer->CommitChange(nullptr, row, &error, QStringLiteral("Add fractures op symbol data")))
        << error.toStdString();
    EXPECT_EQ(Held(writer), before + 1);

    // Committed for everyone, yet the first instance keeps what it loaded...
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_NBR_SYMBOL WHERE UWI = 'W1'"), QString::number(before + 1));
    EXPECT_EQ(Held(seen), before);
    // ...until "Refresh Data" reloads every kind of the log's wells.
    first->m_topDepth = 0.0;
    first->m_bottomDepth = 1000.0;
    EXPECT_TRUE(first->dispatchCommand(10203));
    CNBRSymbolBuffer* after = first->GetWellCache("W1")->GetFractureBuffer(0);
    ASSERT_EQ(Held(after), before + 1);
    EXPECT_EQ(after->RowAt(before)->m_strShortForm, "opn");
}

} // namespace
