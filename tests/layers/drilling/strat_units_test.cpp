// Stratigraphic units built from formation tops: runs merged per level, bases
// at the end of a run's last row, boundaries, display types, period symbols.
#include "layers/drilling/strat_units.h"
#include "layers/drilling/drilling_fixture.h"

#include "annotations/db_dictionary.h"
#include "logview/doc_access.h"

#include <array>

namespace {

using kv::drilling::BuildSequences;
using kv::drilling::Hierarchy;
using kv::drilling::ReadFormationTops;

// Writes formation rows for well W1 and reads back the units built from them as plain strings, so
// a test can compare a whole level at once.
class StratUnits : public kvtest::DrillingLog {
protected:
    // The row starts with display type 1 and a null group when the name is empty. `more` is raw
    // SQL for a SET list, applied afterwards to this id alone, so it can also override what the
    // insert wrote.
    void top(double sample, const QString& group, const QString& more = {}) {
        ++id;
        // The log top lies 1000 below the sample top, so a unit's top tells which column it came
        // from: 10 or 1010.
        exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION_GROUP, SAMPLE_TOP_MD, LOG_TOP_MD, "
                            "DISPLAY_TYPE) VALUES ('W1', ?, ?, ?, ?, 1)"),
             {double(id), group.isEmpty() ? QVariant() : QVariant(group), sample, sample + 1000});
        if (!more.isEmpty())
            exec(QStringLiteral("UPDATE KV_FORMATION SET ") + more + QStringLiteral(" WHERE ID = ?"), {double(id)});
    }
    // Builds all three levels but returns only the one asked for. Each unit gives name, short
    // name, top, base, top boundary and base boundary, in that order.
    std::vector<std::vector<QString>> build(Hierarchy h, int level,
                                            std::function<QString(const QString&)> symbol = {}) {
        UnitSequence seq[3];
        BuildSequences(ReadFormationTops(tdb.db(), QStringLiteral("W1"), h, symbol), h, {}, seq);
        std::vector<std::vector<QString>> out;
        for (const auto& u : seq[level])
            out.push_back({u->GetName(), u->GetShortName(), kv::numberText(u->GetTop()),
                           kv::numberText(u->GetBase()), u->m_strTopBoundary, u->m_strBaseBoundary});
        return out;
    }
    // Keeps counting when a test deletes its rows, so ids stay unique within a test.
    int id = 0;
};

TEST_F(StratUnits, RunsMergeAcrossEmptyRowsAndBreakOnOtherNames) {
    top(10, QStringLiteral("G1"), QStringLiteral("THICKNESS = 5, BOUNDARY_TYPE = 'conf'"));
    top(20, QString(), QStringLiteral("THICKNESS = 5"));
    // The base comes from this row alone: 30 + 4 = 34, not the sum of the three thicknesses.
    top(30, QStringLiteral("G1"), QStringLiteral("THICKNESS = 4"));
    using Row = std::vector<QString>;
    // G1, none, G1: one unit ending at the third row's top plus its thickness.
    EXPECT_EQ(build(Hierarchy::Formation, 0),
              (std::vector<Row>{{"G1", "", "10", "34", "conf", ""}}));
    // Another name ends the G1 run. Its base stays at 34 although G2 starts at 40, and G2's 'ero'
    // becomes G1's base boundary.
    top(40, QStringLiteral("G2"), QStringLiteral("THICKNESS = 2, BOUNDARY_TYPE = 'ero'"));
    // G1 again, but with G2 in between it starts a unit of its own.
    top(50, QStringLiteral("G1"), QStringLiteral("BOUNDARY_TYPE = 'x'")); // null thickness: base = top
    EXPECT_EQ(build(Hierarchy::Formation, 0),
              (std::vector<Row>{{"G1", "", "10", "34", "conf", "ero"},
                                {"G2", "", "40", "42", "ero", "x"},
                                {"G1", "", "50", "50", "x", ""}}));
}

TEST_F(StratUnits, OnlyDisplayTypeOneTakesTheSampleTop) {
    struct Case {
        QString displayType;
        const char* top;
    };
    // The value is spliced in as SQL text, so NULL here is a real null, not a string.
    for (const Case& c : {Case{QStringLiteral("1"), "10"}, Case{QStringLiteral("NULL"), "1010"},
                          Case{QStringLiteral("0"), "1010"}, Case{QStringLiteral("2"), "1010"}}) {
        exec(QStringLiteral("DELETE FROM KV_FORMATION"));
        top(10, QStringLiteral("G"), QStringLiteral("DISPLAY_TYPE = ") + c.displayType);
        const auto units = build(Hierarchy::Formation, 0);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0][2], QLatin1String(c.top)) << c.displayType.toStdString();
    }
}

// The full name is the period, a space and the symbol, so Triassic without a symbol keeps a
// trailing space. The short name is the bare period.
TEST_F(StratUnits, PeriodsCarryTheirSymbolAndMergeByBareName) {
    top(10, {}, QStringLiteral("PERIOD = 'Jurassic', THICKNESS = 5"));
    top(20, {}, QStringLiteral("PERIOD = 'Jurassic', THICKNESS = 5"));
    top(30, {}, QStringLiteral("PERIOD = 'Triassic', THICKNESS = 5"));
    auto symbol = [](const QString& p) { return p == QLatin1String("Jurassic") ? QStringLiteral("J") : QString(); };
    using Row = std::vector<QString>;
    // The two Jurassic rows become one unit from 10 to 20 + 5 = 25.
    EXPECT_EQ(build(Hierarchy::Age, 1, symbol),
              (std::vector<Row>{{"Jurassic J", "Jurassic", "10", "25", "", ""},
                                {"Triassic ", "Triassic", "30", "35", "", ""}}));
    // Members merge by their own column only, whatever formation they sit under.
    exec(QStringLiteral("UPDATE KV_FORMATION SET MEMBER = 'M', FORMATION = ID"));
    // All three rows share member 'M' while each has its own id as formation: one unit at level 2,
    // three at level 1.
    EXPECT_EQ(build(Hierarchy::Formation, 2).size(), 1u);
    EXPECT_EQ(build(Hierarchy::Formation, 1).size(), 3u);
}

TEST_F(StratUnits, PeriodSymbolReadsTheWformPeriodChoices) {
    CDBDictionary dict;
    // The dictionary is a local object, so the previous override has to be put back before the
    // test returns.
    CDBDictionary* old = kv::logview::docx::SetDictionaryOverride(&dict);
    // The buffer inserts before a row: the lists are put in back to front.
    auto fill = [&](std::vector<std::array<const char*, 3>> rows) {
        dict.m_choices.Unload();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            auto* row = new CChoiceData;
            row->m_strCategory = QLatin1String((*it)[0]);
            row->m_strShortForm = QLatin1String((*it)[1]);
            row->m_strLongForm = QLatin1String((*it)[2]);
            dict.m_choices.InsertAt(0, row);
        }
    };
    // A matching short form under another category gives no symbol.
    fill({{"other", "jurassic", "X"}});
    EXPECT_EQ(kv::drilling::PeriodSymbol(QStringLiteral("Jurassic")), QString());
    // The lowercase short forms still match the capitalised period names, and the triassic row
    // with an empty long form is passed over for the one holding 'Tr'.
    fill({{"other", "jurassic", "X"}, {"wform period", "triassic", ""}, {"wform period", "triassic", "Tr"},
          {"wform period", "jurassic", "J"}});
    EXPECT_EQ(kv::drilling::PeriodSymbol(QStringLiteral("Jurassic")), QStringLiteral("J"));
    EXPECT_EQ(kv::drilling::PeriodSymbol(QStringLiteral("Triassic")), QStringLiteral("Tr"));
    EXPECT_EQ(kv::drilling::PeriodSymbol(QStringLiteral("Permian")), QString());
    kv::logview::docx::SetDictionaryOverride(old);
}

} // namespace
