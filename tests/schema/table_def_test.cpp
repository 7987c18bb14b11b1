// The description-driven table base: defaults, clearing, key filters and IDs.
#include "schema/table_def.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// A small table class whose static definition ties column names to members, giving the table base
// something to work from. The constructor applies the definition's defaults. The tests then set
// members directly and check what the base derives from them: the filter text in m_keyFilter, or
// the next ID within a scope.
class CProbeSet : public CTableSet<CProbeSet> {
public:
    // InitFromDef runs in this body because the members it fills are constructed only after the
    // base constructor has returned.
    explicit CProbeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    CNumberText m_ID;
    CNumberText m_TOP_DEPTH;
    QString m_FLAG;
    kv::DbTimestamp m_CHANGED;
    static const TableDef<CProbeSet>& Def();
};

const TableDef<CProbeSet>& CProbeSet::Def() {
    using C = CProbeSet;
    // Built once, on the first call, and shared by all instances.
    static const TableDef<C> def{
        .table = "KV_PROBE",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("ID", &C::m_ID), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2, "-1"),
                    Text("FLAG", &C::m_FLAG, 255, "Y"), Date("CHANGED", &C::m_CHANGED)},
        .key = {.guard = "UWI",
                .terms = {{"UWI = ", "UWI"},
                          {" AND GROUP_ID = ", "GROUP_ID", KeyTerm::IfNotEmpty},
                          {" AND ID = ", "ID", KeyTerm::IfNotNegative, " "}}},
        .id = {.kind = IdRule::MaxPlusOne, .idColumn = "ID", .scope = {"UWI", "GROUP_ID"}},
    };
    return def;
}

TEST(TableDef, ConstructorDefaultsAndClearFields) {
    CProbeSet s;
    EXPECT_EQ(s.m_TOP_DEPTH.m_strText, "-1");
    EXPECT_EQ(s.m_TOP_DEPTH.m_nDecimals, 2);
    EXPECT_EQ(s.m_FLAG, "Y");
    s.m_UWI = "W1";
    // Clearing is not a return to the defaults: TOP_DEPTH becomes null, not "-1", while its
    // decimals stay.
    s.ClearFields();
    EXPECT_TRUE(s.m_UWI.isEmpty());
    EXPECT_TRUE(s.m_TOP_DEPTH.IsNull());
    EXPECT_EQ(s.m_TOP_DEPTH.m_nDecimals, 2);
}

TEST(TableDef, KeyFilterShapes) {
    struct Case {
        const char* uwi;
        const char* group;
        const char* id;
        const char* expected;
    } cases[] = {
        {"", "G", "3", ""},                                          // guard empty
        {"W1", "", "3", "UWI = 'W1' AND ID = 3 "},                   // open-ended term left out
        {"W1", "G", "-2", "UWI = 'W1' AND GROUP_ID = 'G'"},          // negative number left out
        {"O'Brien", "G", "4.50", "UWI = 'O''Brien' AND GROUP_ID = 'G' AND ID = 4.5 "},
    };
    for (const Case& c : cases) {
        CProbeSet s;
        s.m_UWI = c.uwi;
        s.m_GROUP_ID = c.group;
        s.m_ID.SetText(c.id);
        // The number is written in its short form, so "4.50" gives 4.5, and the blank at the end
        // is the ID term's own suffix.
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, c.expected) << c.uwi << "/" << c.group << "/" << c.id;
    }
}

TEST(TableDef, MaxPlusOneWithinScope) {
    kvtest::TestDatabase db;
    CProbeSet s(&db.db());
    db.createTable(s);
    EXPECT_TRUE(s.Open());
    auto add = [&](const char* uwi, const char* group) -> double {
        s.AddNew();
        s.m_UWI = uwi;
        s.m_GROUP_ID = group;
        // UWI and GROUP_ID must be set by now, since they select the rows whose highest ID counts;
        // Update then stores the row for the next call to find.
        EXPECT_TRUE(s.AssignNewId());
        double id = s.m_ID.GetValue(-1);
        EXPECT_TRUE(s.Update());
        return id;
    };
    EXPECT_EQ(add("W1", "A"), 1);
    EXPECT_EQ(add("W1", "A"), 2);
    EXPECT_EQ(add("W1", "B"), 1);
    EXPECT_EQ(add("O'Brien", "A"), 1);
    // W1/A already holds 1 and 2, and the rows added to other scopes in between do not count, so 3
    // follows.
    EXPECT_EQ(add("W1", "A"), 3);
}

} // namespace
