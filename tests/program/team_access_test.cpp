// A geologist of a team on one database, connected under her own name: a
// log of a well she may not see says why it is empty and who can grant it,
// and access taken back while a log is open stops her next write. On
// PostgreSQL she is a login role of her own beside the schema owner.
#include "geologist_day.h"
#include "app/reloads_settled.h"
#include "app/track_splitter.h"

#include "app/app_dialogs.h"
#include "app/colleague_changes.h"
#include "app/command_table.h"
#include "app/log_windows.h"
#include "app/well_cache.h"
#include "common/date_format.h"
#include "common/dialog_registry.h"
#include "common/sibling_launcher.h"
#include "data/lith_interval_buffer.h"
#include "export/export_dialogs.h"
#include "export/well_las_dlg.h"
#include "forms/mud_work_dlgs.h"
#include "forms/project_dlg.h"
#include "forms/well_abstract_dlg.h"
#include "forms/well_dlg.h"
#include "import/core_imports.h"
#include "layers/fills/fill_groups.h"
#include "layers/lithology/lith_dialogs.h"
#include "layers/lithology/lith_maintenance.h"
#include "layers/lithology/rock_type_builder.h"
#include "layers/oilshow/oil_show_builder.h"
#include "layers/oilshow/oil_show_view.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "layers/welldata/range_data_list.h"
#include "layers/welldata/welldata_common.h"
#include "layers/welldata/welldata_forms.h"
#include "logconfig/layer_sheet.h"
#include "logconfig/log_builder_dlg.h"
#include "logconfig/log_track_dlg.h"
#include "platform/connection_watch.h"
#include "platform/printer_settings.h"
#include "platform/profile.h"
#include "print/pane_print.h"
#include "print/printing_dlg.h"
#include "schema/access_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/drilling_sets.h"
#include "schema/report_sets.h"
#include "schema/schema_registry.h"
#include "schema/test_sets.h"
#include "schema/uwi_tables.h"
#include "schema/well_sets.h"
#include "support/test_role.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

using kvtest::GeologistDay;
using kvtest::TestRole;

namespace {

class TeamAccess : public GeologistDay {
protected:
    // The program started and connected as a member of the team.
    CMainFrame* StartAs(const QString& name) {
        if (!role_)
            role_ = std::make_unique<TestRole>(db_, name, TestRole::Kind::Member);
        CKelvaneApp& app = MakeProgram(true);
        app.m_fnConnectDialog = [this](CKelvaneApp& a) {
            a.AttachConnection(&role_->db(), false, kvtest::testDsn(), role_->user(), role_->password(),
                               QStringLiteral("MICROSOFT JET"));
            return true;
        };
        app.m_fnNewLogDialog = RunNewLogDialog;
        return StartShown(app);
    }
    // LOG1 of W1, with a lithology layer, opened as `name`; granted W1 or not.
    CSplitFrame* OpenLogAs(const QString& name, bool granted, TestRole::Kind kind = TestRole::Kind::Member) {
        CreateTables();
        kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}, {"T2", 1.0, "Y"}});
        db_->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
                     "VALUES ('LOG1', 'C1', 'T1', 'L1', 12, 1, 'Y')");
        db_->execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L1' WHERE ID = 'T1'");
        // The role has the rights of the tables that exist when it is made.
        role_ = std::make_unique<TestRole>(db_, name, kind);
        if (granted)
            Grant(role_->grantee(), "W1");
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        CMainFrame* frame = StartAs(name);
        openEntry_.clear();
        if (!frame)
            return nullptr;
        QCoreApplication::processEvents();
        main_ = frame;
        return dynamic_cast<CSplitFrame*>(frame->activeChild());
    }
    void Grant(const QString& grantee, const QString& uwi) {
        db_->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)",
                     {grantee, uwi});
    }
    static QString Note(QWidget* frame) {
        auto* note = frame ? frame->findChild<QLabel*>(QStringLiteral("accessNote")) : nullptr;
        return note && note->isVisible() ? note->text() : QString();
    }
    QString Owner() { return db_.isPostgres() ? qEnvironmentVariable("KV_PG_USER").toUpper() : "KORVELAN"; }
    // Who can grant a well, as a member of the team is told: on PostgreSQL the
    // owner; a database without users lets anyone change the access list.
    QString GrantWords() {
        return db_.isPostgres() ? "Only the owner of the database (" + Owner() +
                                      ") can grant it, with File > Access Registration > Grant Access."
                                : "You can grant it yourself, with File > Access Registration > Grant Access.";
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : ui_->boxes)
            out << b.text;
        return out;
    }
    int Beds() {
        return db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W1'").at(0).at(0).toInt();
    }

    // The rock type builder, opened by a double click on the lithology track at `depth`.
    CRockTypeBuilderDlg* OpenBuilderAt(double depth) {
        CKelvaneDoc* doc = Log()->GetDocument();
        CPaneView* lith = PaneOf(Log(), "T1");
        DoubleClick(lith, QPoint(lith->width() / 2, doc->DepthToPixel(depth)));
        return dynamic_cast<CRockTypeBuilderDlg*>(doc->m_pModelessDialog.data());
    }
    // A bed stored by a colleague (the owner's connection), or taken away.
    void StoreBed(double top, double base) {
        db_->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                     "VALUES ('W1', 'GEOLOGIST', ?, ?)",
                     {top, base});
        db_->execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                     "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
                     "VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', 100, 1)",
                     {top, base});
    }
    void DeleteBeds() {
        for (const char* table : {"KV_LITH_MAJOR_ROCK_TYPE", "KV_LITH_INTERVAL"})
            db_->execute(QString("DELETE FROM %1 WHERE UWI = 'W1'").arg(table));
    }
    // The log window shown now (Refresh Data builds its panes again).
    CSplitFrame* Log() { return main_ ? dynamic_cast<CSplitFrame*>(main_->activeChild()) : nullptr; }
    // Dark pixels the lithology track draws in the rows of a depth interval.
    int Ink(double top, double base) {
        CSplitFrame* log = Log();
        CPaneView* lith = log ? PaneOf(log, "T1") : nullptr;
        if (!lith)
            return -1;
        const QImage shot = Picture(lith);
        CKelvaneDoc* doc = log->GetDocument();
        return Count(shot, doc->DepthToPixel(top) + 2, doc->DepthToPixel(base) - 2,
                     [](QRgb c) { return qGray(c) < 160; });
    }
    // The second well of the walks: a log, a curve, a bed, a survey.
    void SeedHiddenWell() {
        db_->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('HIDDEN2', 'Hidden Two', 'M')");
        db_->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('Hidden Two log', 'HIDDEN2', 'vert')");
        db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('HIDDEN2', 'HIDDEN2 GR', 'API')");
        db_->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                     "VALUES ('HIDDEN2', 'GEOLOGIST', 1010, 1020)");
        db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('HIDDEN2', 'HIDDEN2 SURVEY')");
    }
    // What a walk through the commands saw of a well.
    struct Seen {
        QString hidden;      // the well, as a refusal names it
        QStringList markers; // what names the well or its rows
        QStringList texts;   // "command: text" of every text holding a marker
        int command = 0;
        int depth = 0;       // of the dialog being read
        QStringList classes; // of the dialogs read
    };
    // Every text a window shows: labels, fields, buttons, lists, tables, combos.
    static QStringList TextsOf(QWidget* top) {
        QStringList out;
        const auto model = [&out](const QAbstractItemModel* m) {
            if (!m)
                return;
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    out << m->data(m->index(r, c)).toString();
        };
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets << top;
        for (QWidget* w : widgets) {
            out << w->windowTitle();
            if (auto* l = qobject_cast<QLabel*>(w))
                out << l->text();
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                out << e->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                out << b->text();
            else if (auto* t = qobject_cast<QTextEdit*>(w))
                out << t->toPlainText();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                model(c->model());
            else if (auto* v = qobject_cast<QAbstractItemView*>(w))
                model(v->model());
        }
        return out;
    }
    static void Look(Seen& s, const QStringList& texts) {
        for (const QString& t : texts) {
            if (t.contains("have no access to the well " + s.hidden))
                continue; // a refusal names it
            for (const QString& m : s.markers)
                if (t.contains(m, Qt::CaseInsensitive))
                    s.texts << QString::number(s.command) + ": " + t.left(200);
        }
    }
    // Buttons that list more (a well's lists, a search) or check, as a user
    // presses them to see what a dialog offers; none that stores or deletes.
    static bool ListsMore(const QAbstractButton& b) {
        QString text = b.text();
        text.remove(QLatin1Char('&'));
        text = text.trimmed();
        static const QRegularExpression writes(
            QStringLiteral("^(Save|Delete|Del|Remove|Print|Export|Import|Clear|Create|New|Add|Apply|Backup|"
                           "Restore|Grant|Revoke|Update|Replace|Copy|Move|Rename|Exit|Close|Cancel|OK|Help)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (text.isEmpty() || writes.match(text).hasMatch())
            return false;
        static const QRegularExpression lists(
            QStringLiteral("(\\.\\.\\.|^(Check|Fix|Search|Find|Query|Run Query|List|Show|Well|Wells|Curves|Logs)$)"),
            QRegularExpression::CaseInsensitiveOption);
        return lists.match(text).hasMatch();
    }
    // A window's second level: its lists' first choices made and its buttons
    // that list more pressed, each read after it.
    void Drive(Seen& s, QWidget& top) {
        QPointer<QWidget> alive(&top);
        const auto read = [&] {
            QCoreApplication::processEvents();
            if (alive)
                Look(s, TextsOf(alive));
            Look(s, Boxes());
        };
        QList<QPointer<QComboBox>> combos;
        for (QComboBox* c : top.findChildren<QComboBox*>())
            combos << c;
        for (const QPointer<QComboBox>& c : combos)
            for (int i = 0; i < 3 && alive && c && c->isVisible() && c->isEnabled() && i < c->count(); ++i) {
                c->setCurrentIndex(i);
                emit c->activated(i);
                read();
            }
        QList<QPointer<QAbstractItemView>> views;
        for (QAbstractItemView* v : top.findChildren<QAbstractItemView*>())
            views << v;
        for (const QPointer<QAbstractItemView>& v : views)
            for (int r = 0; r < 3 && alive && v && v->isVisible() && v->isEnabled() && v->model() &&
                            v->selectionModel() && r < v->model()->rowCount();
                 ++r) {
                const QModelIndex at = v->model()->index(r, 0);
                v->setCurrentIndex(at);
                v->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                emit v->clicked(at);
                read();
            }
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : top.findChildren<QAbstractButton*>())
            if (ListsMore(*b))
                buttons << b;
        for (const QPointer<QAbstractButton>& b : buttons)
            if (alive && b && b->isVisible() && b->isEnabled()) {
                b->click();
                read();
            }
    }
    // Issues every command of menu 4 and of the bars as a menu item sends it
    // (the ones that end the log or the session and the rich-text bar aside)
    // and reads every dialog as it opens, what its second level shows, every
    // window left open and every box. A list opened from a dialog is read and
    // its first line chosen.
    void WalkCommands(Seen& s, bool withLog) {
        Answer_(QString(), [&s, this](QDialog& d) {
            s.classes << kvtest::ClassName(d);
            Look(s, TextsOf(&d));
            if (s.depth == 0) {
                ++s.depth;
                Drive(s, d);
                --s.depth;
                return false;
            }
            auto* lookup = dynamic_cast<CLookupTable*>(&d);
            if (!lookup || !lookup->m_pBox || lookup->m_pBox->GetCount() == 0)
                return false;
            lookup->SelectItem(0);
            lookup->clickButton(kv::IdOk);
            return lookup->isEnded();
        });
        const std::set<int> skipped = {6014, 6015, 57602, 57665, 32801, 32792, 32793, 32794, 32795, 32798, 32799,
                                       32800, 32797, 32803, 32802, 32796, 32804};
        std::set<int> issued;
        for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
            const bool offered = (row.menu && (row.menus & kv::commands::kMenu4)) || row.bar;
            if (!row.id || !offered || skipped.count(row.id) || !issued.insert(row.id).second)
                continue;
            if (withLog && !Log())
                break;
            s.command = row.id;
            const std::set<QWidget*> before = TopLevels();
            ui_->boxes.clear();
            QTimer watchdog;
            QObject::connect(&watchdog, &QTimer::timeout, [&] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    Look(s, TextsOf(modal));
                    modal->close();
                }
            });
            watchdog.start(50);
            main_->executeCommand(row.id);
            QCoreApplication::processEvents();
            // Driving one window may close another.
            QList<QPointer<QWidget>> opened;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.count(w) && !w->inherits("QMenu"))
                    opened << w;
            for (const QPointer<QWidget>& w : opened)
                if (w && w->isVisible()) {
                    Look(s, TextsOf(w));
                    ++s.depth;
                    Drive(s, *w);
                    --s.depth;
                }
            watchdog.stop();
            Look(s, Boxes());
            CloseWindows(before);
            // A log the walk opened on its own is no part of a walk without one.
            if (!withLog && Log())
                Issue(main_, 57602);
        }
        Answer_(QString(), nullptr);
    }
    // A bed drawn between the depths: far more ink than in the empty 1040 .. 1050.
    bool Drawn(double top, double base) {
        const int empty = Ink(1040, 1050);
        const int ink = Ink(top, base);
        return ink > empty + 200;
    }

    // On the open log of a well the login may not change (`said` names why):
    // Edit > Well Abstract shows the line, its text only to be read, and OK
    // asks nothing; Edit > Delete Log Interval... shows the line and offers no
    // Delete Selected; File > Import > ASCII says so before any file is chosen.
    // Nothing is written.
    void ExpectNoWindowLeadsIntoARefusedSave(const QString& said) {
        db_->execute("UPDATE KV_WELL SET REMARK = 'as stored' WHERE UWI = 'W1'");
        const auto note = [](QWidget& w) {
            auto* label = w.findChild<QLabel*>("readOnlyNote");
            return label && label->isVisibleTo(&w) ? label->text() : QString();
        };
        ui_->boxes.clear();
        QString line;
        bool readOnly = false, ended = false;
        Answer_("CWellAbstractDlg", [&](QDialog& d) {
            auto& dlg = static_cast<kv::Dialog&>(d);
            line = note(dlg);
            auto* text = qobject_cast<QPlainTextEdit*>(dlg.item(CWellAbstractDlg::IdText));
            readOnly = text && text->isReadOnly();
            dlg.setItemText(CWellAbstractDlg::IdText, "typed over");
            ui_->answers = {kv::IdYes, kv::IdYes};
            dlg.clickButton(kv::IdOk);
            ended = dlg.isEnded();
            if (!ended)
                dlg.endDialog(kv::IdCancel);
            return true;
        });
        Issue(main_, 10355); // Edit > Well Abstract
        EXPECT_TRUE(line.contains(said, Qt::CaseInsensitive)) << line.toStdString() << Describe();
        EXPECT_TRUE(readOnly);
        EXPECT_TRUE(ended) << "OK closes: there is nothing to save";
        EXPECT_EQ(Boxes(), QStringList()) << Describe();
        EXPECT_EQ(db_->selectTexts("SELECT REMARK FROM KV_WELL WHERE UWI = 'W1'").at(0).at(0),
                  "as stored");

        const int beds = Beds();
        ui_->boxes.clear();
        line.clear();
        bool deleteOn = true, menuOffered = true;
        Answer_("CDelLogIntervalDlg", [&](QDialog& d) {
            auto& dlg = static_cast<CDelLogIntervalDlg&>(d);
            line = note(dlg);
            deleteOn = dlg.item(CDelLogIntervalDlg::IdDeleteSelected)->isEnabled();
            dlg.ShowListMenu(dlg.mapToGlobal(QPoint(10, 10)));
            menuOffered = dlg.m_pListMenu != nullptr;
            for (int i = 0; i < dlg.count(CDelLogIntervalDlg::IdList); ++i)
                dlg.setSel(CDelLogIntervalDlg::IdList, i, true);
            ui_->answers = {kv::IdYes};
            EXPECT_EQ(dlg.DeleteSelected(), 0);
            dlg.endDialog(kv::IdCancel);
            return true;
        });
        Issue(main_, 10456); // Edit > Delete Log Interval...
        EXPECT_TRUE(line.contains(said, Qt::CaseInsensitive)) << line.toStdString() << Describe();
        EXPECT_FALSE(deleteOn);
        EXPECT_FALSE(menuOffered) << "the list's menu offers nothing but Delete Selected";
        EXPECT_TRUE(Boxes().filter("This will Delete").isEmpty()) << Describe();
        EXPECT_EQ(Beds(), beds);

        ui_->boxes.clear();
        dialogs_.clear();
        Issue(main_, 10377); // File > Import > ASCII
        EXPECT_FALSE(dialogs_.contains("CDragDropASCII_ImportDlg")) << Describe();
        ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
        EXPECT_TRUE(Boxes().front().startsWith("The ASCII file cannot be imported: "))
            << Describe();
        EXPECT_TRUE(Boxes().front().contains(said, Qt::CaseInsensitive)) << Describe();
        // Every import of the menu and the import bar into the log's well is
        // refused at its door as the LAS and ASCII imports are: before any
        // window, file or mapping.
        std::set<int> imports;
        for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
            const QString menu = row.menu ? QString::fromLatin1(row.menu) : QString();
            // Not into the log's well: an EXP file's own wells, a LAS file
            // unwrapped on disk, a settings file.
            if (!row.id || row.id == 10202 || row.id == 10405 || row.id == 10424 ||
                !(menu.startsWith("&File>&Import") || row.bar == 10261) || !imports.insert(row.id).second ||
                !main_->queryCommand(row.id).enabled())
                continue;
            SCOPED_TRACE(row.id);
            ui_->boxes.clear();
            dialogs_.clear();
            Issue(main_, row.id);
            EXPECT_EQ(dialogs_, QStringList()) << Describe();
            ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
            EXPECT_TRUE(Boxes().front().contains(" cannot be imported: ")) << Describe();
            EXPECT_TRUE(Boxes().front().contains(said, Qt::CaseInsensitive)) << Describe();
        }
        EXPECT_TRUE(imports.count(10363) && imports.count(10418)) << "Core Data and MDT";
        Answer_("CWellAbstractDlg", nullptr);
        Answer_("CDelLogIntervalDlg", nullptr);
    }

    std::unique_ptr<TestRole> role_;
    CMainFrame* main_ = nullptr;
};

TEST_F(TeamAccess, ALogOfAWellNotGrantedSaysWhyItIsEmptyAndWhoCanGrantIt) {
    CSplitFrame* log = OpenLogAs("anna", false);
    ASSERT_NE(log, nullptr);
    const QString note = Note(log);
    EXPECT_TRUE(note.startsWith("This log is empty: you (" + role_->grantee() + ") have no access to the well W1."))
        << note.toStdString();
    EXPECT_TRUE(note.endsWith(GrantWords())) << note.toStdString();
    // The words sit inside the log window, where the log would be.
    QLabel* label = log->findChild<QLabel*>(QStringLiteral("accessNote"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(log->rect().contains(label->geometry())) << label->geometry().x() << "," << label->geometry().y();
}

// A member of the owner's role may change the access list: she is told to
// grant the well herself, not to ask the owner.
TEST_F(TeamAccess, AMemberOfTheOwnersRoleIsToldToGrantTheWellHerself) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no roles";
    CreateTables();
    role_ = std::make_unique<TestRole>(db_, "anna", TestRole::Kind::Member);
    db_->execute(QStringLiteral("GRANT %1 TO %2").arg(qEnvironmentVariable("KV_PG_USER"), role_->user()));
    ASSERT_TRUE(QueryAccessAuthority(role_->db()).allowed);
    EXPECT_EQ(kv::NoWellAccessText(&role_->db(), role_->grantee(), "W1", "This log is empty"),
              "This log is empty: you (" + role_->grantee() +
                  ") have no access to the well W1. You can grant it yourself, with File > Access Registration > "
                  "Grant Access.");
}

TEST_F(TeamAccess, TheCreatorOfAWellIsToldAtOnceWhoCanGrantIt) {
    CreateTables();
    CMainFrame* frame = StartAs("anna");
    ASSERT_NE(frame, nullptr);
    ui_->boxes.clear();
    CSplitFrame* log = NewLog(frame, "W-NEW", "Anna log", "SYSTEM", 1650);
    ASSERT_NE(log, nullptr) << Describe();
    const QString told = "The log Anna log is created, but it opens empty: you (" + role_->grantee() +
                         ") have no access to the well W-NEW. " + GrantWords();
    EXPECT_TRUE(Boxes().contains(told)) << Boxes().join(" | ").toStdString();
    EXPECT_TRUE(Note(log).startsWith("This log is empty")) << Note(log).toStdString();
    // Its layout was written with the well, before the door knew the well.
    EXPECT_GT(db_->selectTexts("SELECT COUNT(*) FROM KV_LOG_TRACK WHERE PRJ_ID = 'Anna log'").at(0).at(0).toInt(), 3);
}

TEST_F(TeamAccess, AccessTakenBackStopsTheNextWriteWithWordsAndStoresNothing) {
    CSplitFrame* log = OpenLogAs("ben", true);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Note(log), QString());

    CLithIntervalBuffer buf(&role_->db());
    buf.m_strUWI = "W1";
    buf.m_strLithLogId = "GEOLOGIST";
    buf.Load(0, 5000);
    auto addBed = [&](double top, double base, QString* error) {
        auto after = std::make_unique<CLithIntervalData>();
        after->m_dTopDepth = top;
        after->m_dBaseDepth = base;
        after->m_cStatus = 'a';
        const bool ok = buf.CommitChange(nullptr, after.get(), error, "Add Rock", true);
        if (ok)
            after.release(); // the buffer keeps it
        return ok;
    };
    QString error;
    ui_->boxes.clear();
    ASSERT_TRUE(addBed(1000, 1010, &error)) << error.toStdString() << Boxes().join(" | ").toStdString();
    EXPECT_EQ(Beds(), 1);

    // The owner revokes the well while the log is open.
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    ui_->boxes.clear();
    EXPECT_FALSE(addBed(1010, 1020, &error));
    const QString refused = "Not saved: you (" + role_->grantee() + ") have no access to the well W1. " + GrantWords();
    EXPECT_EQ(Boxes(), QStringList{refused});
    EXPECT_EQ(error, refused);
    EXPECT_EQ(buf.ShownError(), refused); // the builder does not say it a second time
    EXPECT_EQ(Beds(), 1);

    // A LAS import into the well is not started.
    const kvtest::CommandEffect las = Issue(main_, 6059);
    EXPECT_TRUE(las.launched.isEmpty()) << las.describe().toStdString();
    ASSERT_EQ(las.boxes.size(), 1) << las.describe().toStdString();
    EXPECT_TRUE(las.boxes[0].startsWith("The LAS file cannot be imported: you (" + role_->grantee() + ")"))
        << las.describe().toStdString();
}

// A login whose well was taken back opens the Log Configuration Builder and
// leaves it with Exit, having changed nothing: nothing is written, so
// nothing is refused and no "Not saved" is said.
TEST_F(TeamAccess, TheLogBuilderLeftUnchangedAfterARevokeSaysNothing) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    db_->execute("UPDATE KV_LOG_CONFIGURATION SET WORKSPACE_WIDTH = 2.5 WHERE PRJ_ID = 'LOG1'");
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    ui_->boxes.clear();
    bool shown = false;
    Answer_("CLogBuilderDlg", [&shown](QDialog& d) {
        shown = true;
        static_cast<CLogBuilderDlg&>(d).clickButton(kv::IdCancel); // Exit
        return true;
    });
    main_->executeCommand(6032);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown) << Describe();
    EXPECT_EQ(Boxes(), QStringList{});
}

// The server ends the geologist's connection while she types a bed in the
// rock type builder: she is offered to connect again, the log is read again,
// and what she typed is still there and saved.
TEST_F(TeamAccess, ADroppedConnectionIsConnectedAgainAndNothingTypedIsLost) {
    CSplitFrame* log = OpenLogAs("anna", true);
    ASSERT_NE(log, nullptr);
    CKelvaneDoc* doc = log->GetDocument();
    CPaneView* lith = PaneOf(log, "T1");
    ASSERT_NE(lith, nullptr);
    DoubleClick(lith, QPoint(lith->width() / 2, doc->DepthToPixel(1005)));
    auto* builder = dynamic_cast<CRockTypeBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    builder->setItemText(CRockTypeBuilderDlg::IdTop, "1000");
    builder->setItemText(CRockTypeBuilderDlg::IdBase, "1010");
    ASSERT_GT(builder->count(CRockTypeBuilderDlg::IdRockType), 0);
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    const QString rock = builder->itemText(CRockTypeBuilderDlg::IdRockType);
    ui_->boxes.clear();
    ui_->statusTexts.clear();

    const QByteArray options = qgetenv("PGOPTIONS");
    if (db_.isPostgres()) {
        // A new connection of the role finds the test's tables as the first one did.
        qputenv("PGOPTIONS", ("-c search_path=" + db_.schema() + ",public").toUtf8());
        // As the server's administrator would: a member of the role may end its sessions.
        db_->execute("GRANT " + role_->user() + " TO " + qEnvironmentVariable("KV_PG_USER"));
        const auto ended = db_->selectTexts(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = ?", {role_->user()});
        ASSERT_FALSE(ended.empty());
        doc->RefreshData(-1); // the next read finds the connection gone
    } else {
        kv::NoteConnectionLost(); // an embedded file has no server to end it
    }
    QCoreApplication::processEvents();
    qputenv("PGOPTIONS", options);

    const QStringList shown = Boxes();
    EXPECT_TRUE(shown.contains("The connection to the database " + kvtest::testDsn() + " was lost. Connect again now as " +
                               role_->user() + "?\n\nWhat is open stays as it is, also what is typed in an open "
                               "builder; the log is then read again."))
        << shown.join(" | ").toStdString();
    if (db_.isPostgres())
        EXPECT_TRUE(shown.filter("The connection to the database was lost (the server ended it).").size() >= 1)
            << shown.join(" | ").toStdString();
    EXPECT_TRUE(std::find(ui_->statusTexts.begin(), ui_->statusTexts.end(),
                          "Connected again to " + kvtest::testDsn() + ".") != ui_->statusTexts.end());
    // The failed call's box, if still open beneath, is closed: it no longer holds.
    EXPECT_EQ(ui_->withdrawn, std::vector<QString>{"The connection to the database was lost ("});
    // The builder kept what was typed, and saves it on the new connection.
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop), "1000");
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdBase), "1010");
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdRockType), rock);
    ui_->boxes.clear();
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    EXPECT_EQ(Beds(), 1) << Boxes().join(" | ").toStdString();
}

// A colleague deletes a bed that ben's builder still holds; ben's save is
// refused with "The lithology is read again.", and the log no longer draws
// the bed.
TEST_F(TeamAccess, ABedAColleagueDeletedGoesFromTheLogWhenTheLithologyIsReadAgain) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    StoreBed(1000, 1010);
    Issue(main_, 10203); // View > Refresh Data
    ASSERT_TRUE(Drawn(1000, 1010)) << Ink(1000, 1010) << " vs " << Ink(1040, 1050);
    CKelvaneDoc* doc = Log()->GetDocument();
    CPaneView* lith = PaneOf(Log(), "T1");
    CRockTypeBuilderDlg* builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    ASSERT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1000);
    ASSERT_GT(builder->count(CRockTypeBuilderDlg::IdRockType), 1);
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 1);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);

    DeleteBeds(); // the colleague
    // The window must be painted again: a grab would draw it afresh anyway.
    struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } paints;
    lith->installEventFilter(&paints);
    QCoreApplication::processEvents();
    paints.n = 0;
    ui_->boxes.clear();
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().join(" | ").contains("The lithology is read again.")) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(Beds(), 0);
    EXPECT_GT(paints.n, 0);
    lith->removeEventFilter(&paints);
    EXPECT_FALSE(Drawn(1000, 1010)) << Ink(1000, 1010) << " vs " << Ink(1040, 1050);
    // What he typed is not dropped: the next Save stores it as a new bed.
    EXPECT_TRUE(std::find(ui_->statusTexts.begin(), ui_->statusTexts.end(),
                          "What you typed is kept: Save stores it as a new bed.") != ui_->statusTexts.end());
    ui_->boxes.clear();
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    EXPECT_EQ(Beds(), 1) << Boxes().join(" | ").toStdString();
}

// Two geologists with a builder each on one bed. anna saves "dol": ben's
// builder, left as he picked the bed, shows it when his program comes to the
// front. He then picks another rock and anna saves "anhy": his log reads it,
// his builder keeps what he chose, and his Save asks before it writes over
// hers; No keeps hers and shows it in his builder, whose next Save keeps it.
TEST_F(TeamAccess, ASecondBuilderOnABedAColleagueChangedAsksBeforeItWrites) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0); // read at every return to the program
    StoreBed(1000, 1010);
    TestRole anna(db_, "anna", TestRole::Kind::Member);
    Grant(anna.grantee(), "W1");
    Issue(main_, 10203); // View > Refresh Data
    CKelvaneDoc* doc = Log()->GetDocument();
    CRockTypeBuilderDlg* builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    ASSERT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1000);
    ASSERT_TRUE(builder->itemText(CRockTypeBuilderDlg::IdRockType).startsWith("ss"));

    // anna, on her own login, as her builder saves.
    auto annaStores = [&](const QString& rock) {
        CLithIntervalBuffer hers(&anna.db());
        hers.m_strUWI = "W1";
        hers.m_strLithLogId = "GEOLOGIST";
        hers.Load(900, 1100);
        ASSERT_EQ(hers.GetCount(), 1);
        auto after = std::make_unique<CLithIntervalData>();
        after->CopyFrom(hers.GetAt(0));
        after->m_cStatus = 'u';
        after->m_Components.at(0).m_strMajorRockType = rock;
        after->m_Components.at(0).m_cStatus = 'u';
        QString error;
        ASSERT_TRUE(hers.CommitChange(hers.GetAt(0), after.get(), &error, "Update Rock", true)) << error.toStdString();
        after.release();
    };
    auto backToTheProgram = [&] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        ASSERT_TRUE(kvtest::ReloadsSettled());
    };
    annaStores("dol");
    backToTheProgram();
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);
    CLithIntervalBuffer* his = builder->m_pLithBuffer;
    ASSERT_GT(his->GetCount(), 0);
    EXPECT_EQ(CLithIntervalBuffer::BedSummary(*his->GetAt(0)), "dol") << "his log reads her change";
    EXPECT_TRUE(builder->itemText(CRockTypeBuilderDlg::IdRockType).startsWith("dol"))
        << "his untouched builder shows it: " << builder->itemText(CRockTypeBuilderDlg::IdRockType).toStdString();
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1000);

    int pick = -1;
    for (int i = 0; i < builder->count(CRockTypeBuilderDlg::IdRockType) && pick < 0; ++i) {
        const QString e = builder->stringAt(CRockTypeBuilderDlg::IdRockType, i);
        if (!e.startsWith("ss") && !e.startsWith("dol") && !e.startsWith("anhy"))
            pick = i;
    }
    ASSERT_GE(pick, 0);
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, pick);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    const QString mine = builder->stringAt(CRockTypeBuilderDlg::IdRockType, pick).section(' ', 0, 0).toLower();
    annaStores("anhy");
    backToTheProgram();
    EXPECT_EQ(CLithIntervalBuffer::BedSummary(*his->GetAt(0)), "anhy") << "his log reads her change";
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdRockType).section(' ', 0, 0).toLower(), mine)
        << "his typing stays";
    auto stored = [&] {
        return db_->selectTexts("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1000").at(0).at(0);
    };
    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    ASSERT_FALSE(Boxes().isEmpty());
    EXPECT_TRUE(Boxes().front().startsWith("Another user has changed the bed 1000.00 – 1010.00 since you read it.\n\n"
                                           "Stored now:\tanhy\nYour change:\t" + mine))
        << Boxes().join(" | ").toStdString();
    EXPECT_EQ(stored(), "anhy");
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);
    // No kept hers: the builder shows the bed as she left it, and its next
    // Save writes nothing of what he had typed over hers.
    EXPECT_EQ(builder->stringAt(CRockTypeBuilderDlg::IdRockType, builder->curSel(CRockTypeBuilderDlg::IdRockType))
                  .section(' ', 0, 0)
                  .toLower(),
              "anhy")
        << "the builder reads the bed again";
    ui_->boxes.clear();
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(stored(), "anhy");
}

// ben picks a bed with the Oil Show builder; anna places an accessory in it;
// ben's log reads her change, his builder's copy of the bed does not. His
// oil show Save asks before it writes over her change; No keeps her
// accessory and stores nothing of his, and his next Save (the builder took
// the bed again) keeps her accessory beside his show.
TEST_F(TeamAccess, TheOilShowBuilderAsksBeforeItWritesOverAColleaguesChangeOfTheBed) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    StoreBed(1000, 1010);
    db_->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
                 "VALUES ('LOG1', 'C1', 'T2', 'Shows', 17, 1, 'Y')");
    db_->execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'Shows' WHERE ID = 'T2'");
    Issue(main_, 10203); // View > Refresh Data
    ASSERT_NE(Log(), nullptr);
    COilShowView* view = nullptr;
    for (const auto& layer : PaneOf(Log(), "T2")->m_layers)
        if (auto* v = dynamic_cast<COilShowView*>(layer.get()))
            view = v;
    ASSERT_NE(view, nullptr) << Describe();
    COilShowBuilderDlg* builder = view->OpenBuilder();
    ASSERT_NE(builder, nullptr);
    ASSERT_GE(builder->SelectIntervalAt(builder->m_pBuffer, 1005), 0);
    const QString stain = builder->m_cbEntireStain->itemText(1).section(u' ', 0, 0);
    const int percent = builder->m_cbEntirePct->itemText(1).toInt();

    TestRole anna(db_, "anna", TestRole::Kind::Member);
    Grant(anna.grantee(), "W1");
    anna.db().execute("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                      "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, OBJ_TYPE, SEQ_NO) "
                      "VALUES ('W1', 'GEOLOGIST', 1000, 1010, 'ss', 'whole bed', 1002, 1003, 'fos', 'crin', 1)");
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    ASSERT_EQ(Log()->GetDocument()->m_pModelessDialog.data(), builder);
    auto count = [this](const char* table) {
        return db_->selectTexts(QString("SELECT COUNT(*) FROM %1 WHERE UWI = 'W1'").arg(table)).at(0).at(0).toInt();
    };

    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    builder->SetEntireShow(stain, percent, QString());
    EXPECT_FALSE(builder->SaveEntireShow());
    ASSERT_FALSE(Boxes().isEmpty());
    EXPECT_TRUE(Boxes().front().startsWith("Another user has changed the bed 1000.00 – 1010.00 since you read it."))
        << Boxes().join(" | ").toStdString();
    EXPECT_EQ(count("KV_LITH_CATEGORY_SUBINTERVAL_2"), 1) << "her accessory is kept";
    EXPECT_EQ(count("KV_LITH_OIL_SHOW"), 0);

    ui_->boxes.clear();
    builder->SetEntireShow(stain, percent, QString());
    EXPECT_TRUE(builder->SaveEntireShow()) << Boxes().join(" | ").toStdString();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(count("KV_LITH_CATEGORY_SUBINTERVAL_2"), 1);
    EXPECT_EQ(count("KV_LITH_OIL_SHOW"), 1);
}

// What a colleague stores reaches the open log without Refresh Data: when the
// program is the active one again, and while the user works in it (a timer
// her own input starts); a program nobody touches runs no timer. Painting
// alone reads nothing.
TEST_F(TeamAccess, AColleaguesBedsShowWhenTheProgramIsActiveAgainAndWhileTheUserWorks) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    CColleagueChanges* changes = app_->ColleagueChanges();
    ASSERT_NE(changes, nullptr);
    changes->SetInterval(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(changes->IsWaiting());

    StoreBed(1000, 1010);
    Log()->update();
    EXPECT_FALSE(Drawn(1000, 1010)); // a paint is no query
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    EXPECT_TRUE(Drawn(1000, 1010)) << Ink(1000, 1010) << " vs " << Ink(1040, 1050);

    StoreBed(1020, 1030);
    EXPECT_FALSE(Drawn(1020, 1030));
    QTest::keyClick(PaneOf(Log(), "T1"), Qt::Key_Shift);
    EXPECT_TRUE(changes->IsWaiting());
    QTest::qWait(20);
    EXPECT_FALSE(changes->IsWaiting());
    EXPECT_TRUE(Drawn(1020, 1030)) << Ink(1020, 1030) << " vs " << Ink(1040, 1050);

    // Deleted by the colleague: gone at the next read.
    DeleteBeds();
    QTest::keyClick(PaneOf(Log(), "T1"), Qt::Key_Shift);
    QTest::qWait(20);
    EXPECT_FALSE(Drawn(1000, 1010));
    EXPECT_FALSE(Drawn(1020, 1030));

    // A read while she types in the rock type builder keeps what is typed,
    // and her bed is saved beside the colleague's.
    CKelvaneDoc* doc = Log()->GetDocument();
    CPaneView* lith = PaneOf(Log(), "T1");
    DoubleClick(lith, QPoint(lith->width() / 2, doc->DepthToPixel(1005)));
    auto* builder = dynamic_cast<CRockTypeBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    builder->setItemText(CRockTypeBuilderDlg::IdTop, "1000");
    builder->setItemText(CRockTypeBuilderDlg::IdBase, "1010");
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    const QString rock = builder->itemText(CRockTypeBuilderDlg::IdRockType);
    StoreBed(1012, 1018);
    QTest::qWait(20); // the double click's own read
    QTest::keyClick(builder, Qt::Key_Shift);
    QTest::qWait(20);
    EXPECT_GT(Ink(1012, 1018), Ink(1022, 1028) + 200); // the colleague's bed is read in
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop), "1000");
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdRockType), rock);
    ui_->boxes.clear();
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    EXPECT_EQ(Beds(), 2) << Boxes().join(" | ").toStdString();
}

// A colleague renames the open log with Edit > Log... in his program: at the
// next read it opens again under its new name with its layout, and File >
// Open offers that name; a log a colleague deleted closes.
TEST_F(TeamAccess, ALogAColleagueRenamedOpensUnderItsNewNameAndOneDeletedCloses) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    QCoreApplication::processEvents();
    const auto readAgain = [] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        return kvtest::ReloadsSettled();
    };

    // The colleague's Log form: the row renamed, the rows that name it along.
    db_->execute("UPDATE KV_PROJECT SET ID = 'LOG1 R' WHERE ID = 'LOG1'");
    MoveLogRows(db_.db(), "LOG1", "LOG1 R");
    ui_->boxes.clear();
    ASSERT_TRUE(readAgain());
    EXPECT_TRUE(Boxes().join(" | ").contains("renamed the log LOG1 to LOG1 R")) << Describe();
    ASSERT_NE(Log(), nullptr) << Describe();
    EXPECT_EQ(Log()->GetDocument()->GetLogId(), "LOG1 R");
    EXPECT_NE(PaneOf(Log(), "T1"), nullptr) << "the layout did not come along";
    EXPECT_EQ(kv::profile().readString("General", "MRU1"), "V  LOG1 R");

    db_->execute("DELETE FROM KV_PROJECT WHERE ID = 'LOG1 R'");
    ui_->boxes.clear();
    ASSERT_TRUE(readAgain());
    EXPECT_TRUE(Boxes().join(" | ").contains("deleted the log LOG1 R")) << Describe();
    EXPECT_EQ(Log(), nullptr) << "the window outlived its log";
}

// The open log renamed, then deleted, by this program itself (the Log form
// of Edit > Log..., reached from the window of another log): the window
// follows as it follows a colleague's change, without naming another user.
TEST_F(TeamAccess, ALogRenamedOrDeletedInThisProgramIsNotBlamedOnAnotherUser) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    QCoreApplication::processEvents();
    const auto readAgain = [] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        return kvtest::ReloadsSettled();
    };
    {
        CProjectDlg form(main_);
        form.m_set.setConnection(app_->GetDatabase());
        form.m_set.m_ID = "LOG1";
        form.show();
        form.setItemText(CProjectDlg::IdId, "LOG1 R");
        TIMESTAMP_STRUCT start{};
        start.year = 2026;
        start.month = 12;
        start.day = 1;
        form.setItemText(CProjectDlg::IdStartDate, FormatWindowDate(start, true));
        ui_->answers = {kv::IdYes};
        form.clickButton(CRecordProtocol::ID_FILE_SAVE);
    }
    ASSERT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_PROJECT WHERE ID = 'LOG1 R'").at(0).at(0), "1") << Describe();
    QCoreApplication::processEvents();
    ui_->boxes.clear();
    ASSERT_TRUE(readAgain());
    EXPECT_TRUE(Boxes().join(" | ").contains("The log LOG1 was renamed to LOG1 R in another window.")) << Describe();
    EXPECT_FALSE(Boxes().join(" | ").contains("Another user")) << Describe();
    ASSERT_NE(Log(), nullptr) << Describe();
    EXPECT_EQ(Log()->GetDocument()->GetLogId(), "LOG1 R");

    app_->GetDatabase()->execute("DELETE FROM KV_PROJECT WHERE ID = 'LOG1 R'");
    QCoreApplication::processEvents();
    ui_->boxes.clear();
    ASSERT_TRUE(readAgain());
    EXPECT_TRUE(Boxes().join(" | ").contains("The log LOG1 R was deleted in another window.")) << Describe();
    EXPECT_FALSE(Boxes().join(" | ").contains("Another user")) << Describe();
    EXPECT_EQ(Log(), nullptr) << "the window outlived its log";
}

// A print job draws from the log's buffers and panes between its pages: a
// read of colleagues' changes waits until it ends, a revoke with it (which
// builds the panes again).
TEST_F(TeamAccess, NoColleaguesReadDuringAPrintJob) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    CPaneView* drawn = PaneOf(Log(), "T1");
    StoreBed(1000, 1010);
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    {
        CMainWindowHold job;
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QTest::qWait(20);
        EXPECT_EQ(PaneOf(Log(), "T1"), drawn) << "the panes were built again during the job";
        EXPECT_EQ(Note(Log()), QString());
    }
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    EXPECT_TRUE(Note(Log()).startsWith("This log is empty")) << Note(Log()).toStdString();
}

// The owner grants the well while anna's empty log is open: Refresh Data
// draws it; a revoke empties it again at the next Refresh Data, with the note.
TEST_F(TeamAccess, AGrantOrRevokeWhileTheLogIsOpenShowsAtRefreshData) {
    ASSERT_NE(OpenLogAs("anna", false), nullptr);
    StoreBed(1000, 1010);
    db_->execute("UPDATE KV_WELL SET KB_ELEV = 812.5 WHERE UWI = 'W1'");
    EXPECT_TRUE(Note(Log()).startsWith("This log is empty")) << Note(Log()).toStdString();
    Grant(role_->grantee(), "W1");
    const kvtest::CommandEffect granted = Issue(main_, 10203);
    EXPECT_TRUE(granted.boxes.isEmpty()) << granted.describe().toStdString();
    EXPECT_EQ(Note(Log()), QString());
    EXPECT_TRUE(Drawn(1000, 1010)) << Ink(1000, 1010) << " vs " << Ink(1040, 1050);
    CKelvaneDoc* doc = Log()->GetDocument();
    EXPECT_EQ(main_->StatusPaneText(3), "KB: 812.5");
    EXPECT_EQ(doc->GetWellCache("W1")->KbElevation(), 812.5);

    // Nothing of the well stays shown, its KB neither.
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    Issue(main_, 10203);
    EXPECT_TRUE(Note(Log()).startsWith("This log is empty")) << Note(Log()).toStdString();
    EXPECT_FALSE(Drawn(1000, 1010));
    EXPECT_EQ(main_->StatusPaneText(3), "KB: ");
    EXPECT_TRUE(Log()->GetDocument()->GetWellCache("W1")->m_kbElevation.IsNull());
}

// Every way of writing a well's rows, tried by ben while the owner has taken
// the well away from him with his log open: each says why in words and
// writes nothing. The record forms save through the record protocol; the
// rest run the program's own statements.
TEST_F(TeamAccess, EveryWritePathOnAWellTakenAwayWritesNothingAndSaysWhy) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    CKelvaneDoc* doc = Log()->GetDocument();
    CDynaDatabase* ben = &role_->db();
    // The owner's rows of W1, some of which the paths would change or delete.
    StoreBed(1000, 1010);
    StoreBed(1005, 1015); // overlaps: the integrity Fix would delete it
    db_->execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ALIGNMENT, POSX) "
                 "VALUES ('W1', 1, 'Top', 1020, 'l', 1.5)");
    db_->execute("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES ('W1', 'G1', 1000, 1010, 5)");
    db_->execute("INSERT INTO KV_CORE_PLUG_DATA_GROUP (UWI, GROUP_ID) VALUES ('W1', '1')");
    db_->execute("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, SAMPLE_NO, TOP_DEPTH) VALUES ('W1', '1', 'P1', 1001)");
    // Windows ben opened while the well was his hold its rows still; what is
    // read afterwards shows nothing of it.
    CFormationDlg openForm(doc, ben, "W1");
    openForm.show();
    CRangeDataList openList(ben, 1, "W1", "G1");
    openList.Refill();
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");

    const QStringList tables{"KV_FORMATION",      "KV_RANGE_DATA",          "KV_LITH_INTERVAL",
                             "KV_LITH_MAJOR_ROCK_TYPE", "KV_CORE_PLUG_DATA", "KV_CORE_PLUG_DATA_GROUP",
                             "KV_MDT",            "KV_MDT_RUN",             "KV_WELL_FORMATION_TEST",
                             "KV_WELL_CORE",      "KV_MUD_TYPE",            "KV_WORK_SCHEDULE",
                             "KV_MORNING_REPORT", "KV_WELL_LOG_TRIP",       "KV_DIGITAL_CURVE"};
    // The log's layout, wherever the registry says a log's rows lie.
    const LogKeyedTables& logTables = RegisteredLogTables();
    std::vector<std::pair<QString, QString>> layout = logTables.columns;
    layout.emplace_back(logTables.logTable, logTables.logKey);
    auto snapshot = [&] {
        QStringList out;
        for (const QString& t : tables)
            for (const QStringList& row : db_->selectTexts("SELECT * FROM " + t + " WHERE UWI = 'W1'"))
                out << t + ": " + row.join('|');
        for (const auto& [t, column] : layout)
            for (const QStringList& row : db_->selectTexts("SELECT * FROM " + t + " WHERE " + column + " = 'LOG1'"))
                out << t + ": " + row.join('|');
        out.sort();
        return out;
    };
    // A statement of the program on the layout, as the layout's windows send them.
    auto statement = [&](const QString& sql) {
        try {
            ben->execute(sql, {"LOG1"});
        } catch (const kv::DbError& e) {
            return e.text();
        }
        return QString();
    };
    const QString why = "you (" + role_->grantee() + ") have no access to the well W1. " + GrantWords();
    // A new row of a table class, as a record form's Save or an import writes it.
    auto newRow = [&](auto&& set) {
        try {
            set.Open();
            set.AddNew();
            set.m_UWI = "W1";
            set.Update();
        } catch (const kv::DbError& e) {
            return e.text();
        }
        return QString();
    };
    QTemporaryDir dir;
    struct Path {
        const char* name;
        std::function<QString()> run; // what the user is told (besides the boxes)
    };
    const Path paths[] = {
        {"Formation form: a new top",
         [&] {
             CFormationDlg dlg(doc, ben, "W1");
             dlg.show();
             dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
             dlg.setItemText(CFormationDlg::IdFormation, "New top");
             dlg.setItemText(CFormationDlg::IdSampleMd, "1030");
             dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
             return QString();
         }},
        {"Formation form: the top deleted",
         [&] {
             ui_->answers = {kv::IdYes};
             openForm.clickButton(CRecordProtocol::ID_RECORD_DELETE);
             return QString();
         }},
        {"Mud Type form", [&] {
             CMudTypeDlg dlg(ben, "W1");
             dlg.show();
             dlg.setItemText(CMudTypeDlg::IdName, "gel");
             dlg.setItemText(CMudTypeDlg::IdTop, "1000");
             dlg.setItemText(CMudTypeDlg::IdBase, "1100");
             dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
             return QString();
         }},
        {"MDT run", [&] { return newRow(CMdtRunSet(ben)); }},
        {"MDT", [&] { return newRow(CMDTSet(ben)); }},
        {"Test", [&] { return newRow(CWellTestSet(ben)); }},
        {"Core", [&] { return newRow(CWellCoreSet(ben)); }},
        {"Wireline", [&] { return newRow(CWirelineTripSet(ben)); }},
        {"Work Schedule", [&] { return newRow(CWorkScheduleSet(ben)); }},
        {"Morning Report", [&] { return newRow(CMorningReportSet(ben)); }},
        {"curve layer LAS import", [&] { return newRow(CDigitalCurveSet(ben)); }},
        {"formation layer alignment",
         [&] {
             try {
                 ben->execute("UPDATE KV_FORMATION SET ALIGNMENT = ? ,POSX =0  WHERE UWI = ?", {"r", "W1"});
             } catch (const kv::DbError& e) {
                 return e.text();
             }
             return QString();
         }},
        {"formation layer drag",
         [&] {
             try {
                 ben->execute("UPDATE KV_FORMATION SET ALIGNMENT = ?, POSX = ? WHERE UWI = ? AND ID = 1", {"c", 2.0, "W1"});
             } catch (const kv::DbError& e) {
                 return e.text();
             }
             return QString();
         }},
        {"ranged data list: a row added", [&] {
             CRangeDataList list(ben, 1, "W1", "G1");
             list.Add(1020, 1030, 7);
             return QString();
         }},
        {"range layer: rows deleted", [&] {
             openList.Delete({0}, false);
             return QString();
         }},
        {"core plug import", [&] {
             CCorePlugImport imp;
             imp.delimiterCode = 0;
             imp.mapping.MapFieldToColumn("Sample #", "Column 1");
             imp.mapping.MapFieldToColumn("Top", "Column 2");
             imp.mapping.MapFieldToColumn("Base", "Column 3");
             imp.dataFile = dir.filePath("plugs.csv");
             QFile f(imp.dataFile);
             f.open(QIODevice::WriteOnly);
             f.write("No,Top,Base\nS2,1002,1003\n");
             f.close();
             return imp.Import(*ben, "W1").message;
         }},
        {"Edit Layer: OK",
         [&] {
             Answer_("CLayerSheet", [](QDialog& d) {
                 static_cast<CLayerSheet&>(d).pressButton(kv::IdOk);
                 return true;
             });
             CPaneView* pane = PaneOf(Log(), "T1");
             pane->setFocus();
             pane->OnPaneCommand(6062);
             QCoreApplication::processEvents();
             Answer_("CLayerSheet", nullptr);
             return QString();
         }},
        {"Edit Track: a new width saved",
         [&] {
             Answer_("CLogTrackDlg", [](QDialog& d) {
                 auto& t = static_cast<kv::Dialog&>(d);
                 t.setItemText(CLogTrackDlg::IdWidth, "2.75");
                 t.clickButton(CRecordProtocol::ID_FILE_SAVE);
                 t.clickButton(kv::IdCancel);
                 return true;
             });
             CPaneView* pane = PaneOf(Log(), "T1");
             pane->setFocus();
             pane->OnPaneCommand(6061);
             QCoreApplication::processEvents();
             Answer_("CLogTrackDlg", nullptr);
             return QString();
         }},
        {"Log Configuration Builder: Show/Hide, Show All, Exit",
         [&] {
             Answer_("CLogBuilderDlg", [](QDialog& d) {
                 auto& b = static_cast<CLogBuilderDlg&>(d);
                 b.setCurSel(CLogBuilderDlg::IdTracks, 1);
                 b.sendCommand(CLogBuilderDlg::IdTracks, kv::Notify::SelChange);
                 b.clickButton(CLogBuilderDlg::IdShowHide);
                 b.clickButton(CLogBuilderDlg::IdShowAll);
                 b.clickButton(kv::IdCancel);
                 return true;
             });
             main_->executeCommand(6032);
             QCoreApplication::processEvents();
             Answer_("CLogBuilderDlg", nullptr);
             return QString();
         }},
        {"layout statements", [&] {
             QString told;
             for (const auto& [t, column] : layout)
                 told += statement("DELETE FROM " + t + " WHERE " + column + " = ?") + " | ";
             return told;
         }},
        {"layout rows through their table classes", [&] {
             QString told;
             for (const CTableClassEntry& entry : AllTableClasses()) {
                 std::unique_ptr<CExtRecordset> set = entry.create(ben);
                 const QString table = set->DescribeTable().name;
                 for (const auto& [t, column] : layout) {
                     if (t.compare(table, Qt::CaseInsensitive) != 0)
                         continue;
                     try {
                         set->m_filter = column + " = 'LOG1'";
                         set->Open();
                         if (!set->IsEOF())
                             set->Delete();
                     } catch (const kv::DbError& e) {
                         told += e.text() + " | ";
                     }
                 }
             }
             return told;
         }},
        {"Lithology Integrity Fix", [&] { return kv::lithology::CheckIntervals(ben, "W1", true).dbError; }},
        {"Delete Log Interval", [&] {
             QString error;
             // The intervals as listed before the revoke (the server now hides them from ben).
             kv::lithology::DeleteLogIntervals(ben, "W1", kv::lithology::ListLogIntervals(&db_.db(), "W1"), nullptr,
                                               &error);
             return error;
         }},
    };
    const QStringList before = snapshot();
    ASSERT_GE(before.size(), 7);
    for (const Path& path : paths) {
        ui_->boxes.clear();
        const QString told = path.run() + " | " + Boxes().join(" | ");
        EXPECT_TRUE(told.contains(why)) << path.name << ": " << told.toStdString();
        EXPECT_EQ(snapshot(), before) << path.name;
        EXPECT_FALSE(ben->inTransaction()) << path.name;
    }
}

// File > New on a well the user may not see writes no log, no layout and no
// well row: it is refused before anything is written.
TEST_F(TeamAccess, FileNewOnAWellNotGrantedWritesNothing) {
    ASSERT_NE(OpenLogAs("anna", false), nullptr);
    auto rows = [&] {
        QStringList out;
        for (const char* t : {"KV_PROJECT", "KV_LOG_CONFIGURATION", "KV_LOG_TRACK", "KV_LOG_LAYER", "KV_CURVE_ANALYSIS",
                              "KV_WELL"})
            out << QString("%1 %2").arg(t).arg(db_->selectTexts(QString("SELECT COUNT(*) FROM %1").arg(t)).at(0).at(0));
        return out;
    };
    const QStringList before = rows();
    ui_->boxes.clear();
    NewLog(main_, "W1", "Anna log on W1", "SYSTEM", 1650);
    EXPECT_EQ(rows(), before);
    // Told as any UWI that cannot be used: nothing confirms the hidden well.
    EXPECT_TRUE(Boxes().contains("The log Anna log on W1 is not created: that UWI cannot be used. Type another UWI, "
                                 "or pick a well from the Well List."))
        << Boxes().join(" | ").toStdString();
    EXPECT_FALSE(Boxes().join(" ").contains("existing well")) << Boxes().join(" | ").toStdString();
    EXPECT_FALSE(Boxes().join(" ").contains("access")) << Boxes().join(" | ").toStdString();
}

// Deleting a fill group and renaming a fill change layers and beds of every
// well, yet their statements name none: the door asks whether the login may
// change every well, and refuses a login that may only read before anything
// reaches the server. (The owner's are the team's dictionary changes.)
TEST_F(TeamAccess, AFillGroupDeleteOrFillRenameIsRefusedToALoginThatMayOnlyRead) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no logins: the access list is advisory";
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}});
    db_->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                 "LITHO_FACIES_ID) VALUES ('LOG1', 'C1', 'T1', 'L1', 12, 1, 'Y', 'GRP')");
    db_->execute("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, TYPE) VALUES ('GRP', 'F1', 'Fill one', "
                 "'Facies')");
    db_->execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GRP', "
                 "'F1', 1, 2)");
    role_ = std::make_unique<TestRole>(db_, "reader", TestRole::Kind::ReadOnly);
    Grant(role_->grantee(), "W1");
    ASSERT_NE(StartAs("reader"), nullptr);
    const QString why = "it changes the logs and beds of every well, also of wells you (" + role_->grantee() +
                        ") may not change. Only the owner of the database schema (" +
                        qEnvironmentVariable("KV_PG_USER") + ") may make it.";
    const auto error = kv::fills::DeleteFillGroup(role_->db(), "GRP");
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith("The fill group GRP is not deleted: " + why)) << error->toStdString();
    try {
        kv::fills::RenameStoredFillId(role_->db(), "GRP", "F1", "F2", true);
        ADD_FAILURE() << "renamed";
    } catch (const kv::DbError& e) {
        EXPECT_TRUE(e.text().startsWith("The fill F1 is not renamed in the beds: " + why)) << e.text().toStdString();
    }
    EXPECT_EQ(db_->selectTexts("SELECT LITHO_FACIES_ID FROM KV_LOG_LAYER WHERE ID = 'L1'").at(0).at(0), "GRP");
    EXPECT_EQ(db_->selectTexts("SELECT FILL_ID FROM KV_GENERIC_CATEGORY WHERE UWI = 'W1'").at(0).at(0), "F1");
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = 'GRP'").at(0).at(0), "1");
}

// A login that may only read picks a layer in a track's layer list: the
// layer shows in its window, nothing goes into the layout the team shares
// and no box comes. (A member's pick is stored for the log, as before.)
TEST_F(TeamAccess, AReadOnlyLoginPicksALayerWithoutAWriteOrABox) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no rights of its own";
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}, {"T2", 1.0, "Y"}});
    db_->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
                 "VALUES ('LOG1', 'C1', 'T1', 'L1', 12, 1, 'Y'), ('LOG1', 'C1', 'T1', 'L2', 12, 2, 'N')");
    db_->execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L1' WHERE ID = 'T1'");
    role_ = std::make_unique<TestRole>(db_, "reader", TestRole::Kind::ReadOnly);
    Grant(role_->grantee(), "W1");
    kv::profile().writeString("General", "MRU1", "V  LOG1");
    openEntry_ = "V  LOG1";
    CMainFrame* frame = StartAs("reader");
    openEntry_.clear();
    ASSERT_NE(frame, nullptr);
    main_ = frame;
    QCoreApplication::processEvents();
    CPaneView* pane = Log() ? PaneOf(Log(), "T1") : nullptr;
    ASSERT_NE(pane, nullptr) << Describe();
    ui_->boxes.clear();
    const auto stored = [&] {
        return db_->selectTexts("SELECT L.DISPLAY, T.ACTIVE_LAYER_ID FROM KV_LOG_LAYER L, KV_LOG_TRACK T WHERE "
                                "L.ID = 'L2' AND T.ID = 'T1' AND T.PRJ_ID = 'LOG1' AND L.PRJ_ID = 'LOG1'")
            .at(0)
            .join('/');
    };
    for (size_t i = 0; i < pane->m_layers.size(); ++i)
        if (pane->m_layers[i]->LayerId() == "L2")
            pane->OnActiveLayerChange(int(i));
    QCoreApplication::processEvents();
    ASSERT_NE(pane->m_pActiveLayer, nullptr);
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), "L2");
    EXPECT_TRUE(pane->m_pActiveLayer->m_bVisible);
    EXPECT_EQ(stored(), "N/L1");
    EXPECT_EQ(Boxes(), QStringList()) << Boxes().join(" | ").toStdString();
}

// A login that may change no rows is offered the logs it may open at
// connect, not a new log it could not store.
TEST_F(TeamAccess, AReadOnlyLoginIsOfferedTheLogsToOpenNotANewOne) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no rights of its own";
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}});
    role_ = std::make_unique<TestRole>(db_, "reader", TestRole::Kind::ReadOnly);
    Grant(role_->grantee(), "W1");
    kv::profile().writeString("General", "MRU1", QString()); // no log opened before
    dialogs_.clear();
    openLogRuns_ = 0;
    main_ = StartAs("reader");
    ASSERT_NE(main_, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogs_.contains("CNewLogDlg")) << Describe();
    EXPECT_EQ(openLogRuns_, 1) << Describe();
}

// The log formats every File > New copies are the schema owner's to change:
// a member of the team is refused in words at the one write door, for a
// layout statement (as the log configuration builder writes) and for Edit >
// Log... Save and Del on the format. Without database users it is advisory.
TEST_F(TeamAccess, OnlyTheSchemaOwnerChangesTheLogFormats) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    const auto format = [&] {
        QStringList out;
        out << db_->selectTexts("SELECT REMARK FROM KV_PROJECT WHERE ID = 'SYSTEM'").at(0).at(0);
        for (const char* t : {"KV_LOG_CONFIGURATION", "KV_LOG_TRACK", "KV_LOG_LAYER"})
            out << db_->selectTexts(QString("SELECT COUNT(*) FROM %1 WHERE PRJ_ID = 'SYSTEM'").arg(t)).at(0).at(0);
        out << db_->selectTexts("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND DISPLAY = 'N'")
                   .at(0)
                   .at(0);
        return out;
    };
    // The owner gave the format a start date: the form's Save reaches the door.
    db_->execute("UPDATE KV_PROJECT SET START_DATE = ? WHERE ID = 'SYSTEM'", {QDateTime(QDate(2020, 1, 2), QTime())});
    const QStringList before = format();
    ASSERT_GT(before.at(3).toInt(), 0);
    if (!db_.isPostgres()) {
        EXPECT_TRUE(MayWriteWell(&role_->db(), "SYSTEM (M)"));
        return;
    }
    const QString refusal = "the log formats (the logs of the well SYSTEM (M)) are what every File > New copies. "
                            "Only the owner of the database schema (" + Owner() + ") may change them.";
    try {
        role_->db().execute("UPDATE KV_LOG_LAYER SET DISPLAY = 'N' WHERE PRJ_ID = 'SYSTEM'");
        ADD_FAILURE() << "a layout write on the log format went through";
    } catch (const kv::DbError& e) {
        EXPECT_TRUE(e.text().contains(refusal, Qt::CaseInsensitive)) << e.text().toStdString();
    }
    main_->executeCommand(57602); // File > Close
    QCoreApplication::processEvents();
    ui_->boxes.clear();
    QString shown, line;
    Answer_("CProjectDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CProjectDlg&>(d);
        // Query for the format by its name, as a user finds a log.
        dlg.clickButton(CRecordProtocol::ID_RECORD_QUERY);
        dlg.setItemText(CProjectDlg::IdId, "SYSTEM");
        dlg.clickButton(CRecordProtocol::ID_RECORD_QUERY);
        shown = dlg.itemText(CProjectDlg::IdId);
        if (auto* note = dlg.findChild<QLabel*>("readOnlyNote"))
            line = note->text();
        dlg.setItemText(CProjectDlg::IdRemark, "mine now");
        ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    main_->executeCommand(ID_EDIT_PROJECT);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, "SYSTEM");
    EXPECT_EQ(format(), before);
    // The form shows the owner's door in its line as the format is shown:
    // Save and Del are off, nothing is offered and then refused.
    EXPECT_TRUE(line.contains(refusal, Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_TRUE(Boxes().filter("Would you like to save").isEmpty())
        << Boxes().join(" | ").toStdString();
    EXPECT_TRUE(Boxes().filter("You are about to delete").isEmpty()) << Boxes().join(" | ").toStdString();
}

// A revoke reaches an open log at the next timed read, also while the rock
// type builder is open: the builder closes, the log empties with the note.
TEST_F(TeamAccess, ARevokeEmptiesTheOpenLogAtTheNextReadAlsoWithTheBuilderOpen) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    StoreBed(1000, 1010);
    Issue(main_, 10203);
    ASSERT_TRUE(Drawn(1000, 1010));
    app_->ColleagueChanges()->SetInterval(0);
    CKelvaneDoc* doc = Log()->GetDocument();
    CPaneView* lith = PaneOf(Log(), "T1");
    DoubleClick(lith, QPoint(lith->width() / 2, doc->DepthToPixel(1005)));
    QWidget* builder = doc->m_pModelessDialog.data();
    ASSERT_NE(builder, nullptr) << Describe();
    QTest::qWait(20); // the double click's own read
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);

    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    QTest::keyClick(builder, Qt::Key_Shift);
    // The read and the reload it asks for come at the next quiet moments (a loaded machine: later).
    for (int k = 0; k < 100 && Log()->GetDocument()->m_pModelessDialog; ++k)
        QTest::qWait(20);
    EXPECT_EQ(Log()->GetDocument()->m_pModelessDialog.data(), nullptr);
    EXPECT_TRUE(Note(Log()).startsWith("This log is empty")) << Note(Log()).toStdString();
    EXPECT_FALSE(Drawn(1000, 1010));
}

// A revoke read while ben's rock type builder holds a bed he typed: he is
// told once why, the builder stays over the emptied log with his typing on
// view and a line saying why, and neither Save nor Exit offers to save it;
// nothing reaches the database.
TEST_F(TeamAccess, ARevokeSeenByABuilderHoldingTypingSaysSoKeepsTheTypingAndWritesNothing) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    CKelvaneDoc* doc = Log()->GetDocument();
    CRockTypeBuilderDlg* builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    QTest::qWait(20); // the double click's own read
    builder->setItemText(CRockTypeBuilderDlg::IdTop, "1025");
    builder->setItemText(CRockTypeBuilderDlg::IdBase, "1030");
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    const QString rock = builder->itemText(CRockTypeBuilderDlg::IdRockType);
    ASSERT_FALSE(rock.isEmpty());
    ASSERT_TRUE(builder->HasUnsavedEntry());

    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes, kv::IdYes}; // a Save question, if one came, would be answered Yes
    QTest::keyClick(builder, Qt::Key_Shift);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Note(Log()).startsWith("This log is empty"); }, 5000))
        << Describe();
    QTest::qWait(50);
    const QString told = "The log LOG1 shows nothing more and saves nothing: you (" + role_->grantee() +
                         ") have no access to the well W1. " + GrantWords() +
                         "\n\nWhat you typed in its open windows stays there, to be copied.";
    EXPECT_EQ(Boxes(), QStringList{told});
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop), "1025");
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdBase), "1030");
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdRockType), rock);
    auto* line = builder->findChild<QLabel*>("readOnlyNote");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "You (" + role_->grantee() + ") have no access to the well W1: nothing is saved here.");
    EXPECT_FALSE(builder->item(CRockTypeBuilderDlg::IdSave)->isEnabled());
    EXPECT_FALSE(builder->item(CRockTypeBuilderDlg::IdDel)->isEnabled());

    // Save does nothing; a save the log asks for neither. Exit asks whether
    // to let the typing go, without offering to save it.
    ui_->boxes.clear();
    EXPECT_FALSE(builder->OnSave());
    ui_->answers = {kv::IdNo};
    builder->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(Boxes().front().contains("holds typing that cannot be saved")) << Boxes().join(" | ").toStdString();
    EXPECT_TRUE(Boxes().filter("Save").isEmpty()) << Boxes().join(" | ").toStdString();
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder) << "No keeps the builder";
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    builder->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->m_pModelessDialog.data(), nullptr);
    EXPECT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_EQ(Beds(), 0);
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W1'").at(0).at(0), "0");

    // Edit > Well... says why it does not show W1, and shows none of its row.
    ui_->boxes.clear();
    bool formShown = false;
    QString shownUwi;
    Answer_("CWellDlg", [&](QDialog& d) {
        formShown = true;
        shownUwi = static_cast<kv::Dialog&>(d).itemText(CWellDlg::IdUwi);
        static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel);
        return true;
    });
    Issue(main_, 6047);
    EXPECT_TRUE(formShown);
    EXPECT_NE(shownUwi, "W1");
    EXPECT_EQ(Boxes(),
              QStringList{"The Well form shows the wells you may read: you (" + role_->grantee() +
                          ") have no access to the well W1. " + GrantWords()});
}

// A record form open on the log holds a top ben typed when his access is
// taken back: it stays open with his typing and says why in its last line,
// Save is off, and its Exit lets the typing go or keeps it, never saves it.
TEST_F(TeamAccess, ARecordFormOpenAtARevokeSaysSoAndOffersNoSave) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    CKelvaneDoc* doc = Log()->GetDocument();
    kv::welldata::OpenWellForm(kv::dialogs::kFormation, doc, "W1", QString());
    QPointer<CFormationDlg> form = dynamic_cast<CFormationDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(form, nullptr) << Describe();
    QTest::keyClicks(form->item(CFormationDlg::IdFormation), "Sandy Fm");
    const auto tops = [this] {
        return db_->selectTexts("SELECT COUNT(*) FROM KV_FORMATION WHERE UWI = 'W1'").at(0).at(0);
    };
    const QString before = tops();

    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes, kv::IdYes};
    QTest::keyClick(form->item(CFormationDlg::IdFormation), Qt::Key_Shift);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Note(Log()).startsWith("This log is empty"); }, 5000))
        << Describe();
    QTest::qWait(50);
    ASSERT_TRUE(form);
    EXPECT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(Boxes().filter("Save").isEmpty()) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(form->itemText(CFormationDlg::IdFormation), "Sandy Fm");
    auto* line = form->findChild<QLabel*>("readOnlyNote");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "You (" + role_->grantee() + ") have no access to the well W1: nothing is saved here.");
    EXPECT_FALSE(form->clickButton(CRecordProtocol::ID_FILE_SAVE));

    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    form->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form) << "No keeps the form";
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(Boxes().front().startsWith("Changes made to the current record cannot be saved"))
        << Boxes().join(" | ").toStdString();
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    form->clickButton(kv::IdCancel);
    QTest::qWait(20);
    EXPECT_FALSE(form);
    EXPECT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_EQ(tops(), before);
}

// The same form after the revoke was seen: Next, Prev, First and Last never
// offer to save what ben typed, and it stays on view. A Save pressed before
// the program saw the revoke finds the row gone from ben's sight (hidden by
// the server, or refused on the embedded database): ben is told he has no
// access, never that the row was deleted, and his typing stays.
TEST_F(TeamAccess, AfterARevokeNoMoveOffersASaveAndAHiddenRowIsToldAsNoAccess) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    db_->execute(
        "INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD) VALUES "
        "('W1', 1, 'Alpha Fm', 1002), ('W1', 2, 'Beta Fm', 1010), ('W1', 3, 'Gamma Fm', 1020)");
    app_->ColleagueChanges()->SetInterval(0);
    CKelvaneDoc* doc = Log()->GetDocument();
    const auto tops = [this] {
        return db_->selectTexts("SELECT ID, FORMATION FROM KV_FORMATION ORDER BY ID");
    };
    const auto before = tops();
    kv::welldata::OpenWellForm(kv::dialogs::kFormation, doc, "W1", QString());
    QPointer<CFormationDlg> form = dynamic_cast<CFormationDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(form, nullptr) << Describe();
    ASSERT_EQ(form->itemText(CFormationDlg::IdFormation), "Alpha Fm");
    form->clickButton(CRecordProtocol::ID_RECORD_NEXT);
    ASSERT_EQ(form->itemText(CFormationDlg::IdFormation), "Beta Fm");
    kvtest::TypeInto(form->item(CFormationDlg::IdFormation), "Sandy Fm");

    // Revoked, and Save pressed before the program reads the list again.
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
    form->clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_TRUE(Boxes().filter("deleted").isEmpty()) << Boxes().join(" | ").toStdString();
    EXPECT_FALSE(Boxes().filter("have no access to the well W1").isEmpty())
        << Boxes().join(" | ").toStdString();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->itemText(CFormationDlg::IdFormation), "Sandy Fm");
    EXPECT_EQ(tops(), before);

    // Seen: every move keeps the typing unless ben lets it go.
    QTest::keyClick(form->item(CFormationDlg::IdFormation), Qt::Key_Shift);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Note(Log()).startsWith("This log is empty"); }, 5000))
        << Describe();
    QTest::qWait(50);
    ASSERT_TRUE(form);
    ASSERT_NE(form->findChild<QLabel*>("readOnlyNote"), nullptr);
    for (const int move : {CRecordProtocol::ID_RECORD_NEXT, CRecordProtocol::ID_RECORD_PREV,
                           CRecordProtocol::ID_RECORD_FIRST, CRecordProtocol::ID_RECORD_LAST}) {
        SCOPED_TRACE(move);
        ui_->boxes.clear();
        ui_->answers = {kv::IdNo, kv::IdNo};
        form->clickButton(move);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Boxes().filter("save", Qt::CaseInsensitive).filter("cannot be saved").size() ==
                    Boxes().filter("save", Qt::CaseInsensitive).size())
            << Boxes().join(" | ").toStdString();
        EXPECT_TRUE(Boxes().filter("deleted").isEmpty()) << Boxes().join(" | ").toStdString();
        EXPECT_EQ(form->itemText(CFormationDlg::IdFormation), "Sandy Fm");
    }
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    form->clickButton(CRecordProtocol::ID_RECORD_NEXT); // let go: the move is made
    QCoreApplication::processEvents();
    EXPECT_NE(form->itemText(CFormationDlg::IdFormation), "Sandy Fm");
    ui_->answers = {kv::IdYes, kv::IdYes};
    form->clickButton(kv::IdCancel);
    QTest::qWait(20);
    EXPECT_EQ(tops(), before);
}

// A login whose rights only read, granted the well: the first window on the
// log tells once why nothing can be saved; the rock type builder shows it in
// its last line, offers no Save and, at Exit, no saving of a typed bed; Edit
// > Well... Del says why first, not that the log must be closed.
TEST_F(TeamAccess, AReadOnlyLoginIsNeverOfferedSaveAndIsToldOnceWhy) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no rights of its own";
    ASSERT_NE(OpenLogAs("carl", true, TestRole::Kind::ReadOnly), nullptr) << Describe();
    EXPECT_EQ(Note(Log()), QString());
    CKelvaneDoc* doc = Log()->GetDocument();
    const QString why = "You (" + role_->grantee() + ") may read the well W1 but not change it: your login has no "
                        "right to change the program's tables. The owner of the database (" + Owner() +
                        ") or an administrator gives the rights, by making you a member of the team's users group.";
    ui_->boxes.clear();
    CRockTypeBuilderDlg* builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    QTest::qWait(20);
    EXPECT_EQ(Boxes(), QStringList{why + "\n\nThe windows of the log LOG1 show its data; nothing typed in them is saved."});
    auto* line = builder->findChild<QLabel*>("readOnlyNote");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "You (" + role_->grantee() + ") may read the well W1 but not change it.");
    EXPECT_FALSE(builder->item(CRockTypeBuilderDlg::IdSave)->isEnabled());

    builder->setItemText(CRockTypeBuilderDlg::IdTop, "1025");
    builder->setItemText(CRockTypeBuilderDlg::IdBase, "1030");
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    ASSERT_TRUE(builder->HasUnsavedEntry());
    ui_->boxes.clear();
    EXPECT_FALSE(builder->clickButton(CRockTypeBuilderDlg::IdSave));
    ui_->answers = {kv::IdYes};
    builder->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->m_pModelessDialog.data(), nullptr);
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(Boxes().front().contains("holds typing that cannot be saved")) << Boxes().join(" | ").toStdString();
    EXPECT_TRUE(Boxes().filter("Save").isEmpty()) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(Beds(), 0);

    // Told once per log: the builder opened again says it in its line only.
    ui_->boxes.clear();
    builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    QTest::qWait(20);
    EXPECT_EQ(Boxes(), QStringList{});
    ASSERT_NE(builder->findChild<QLabel*>("readOnlyNote"), nullptr);
    builder->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();

    // Edit > Well..., a form of its own run modally, says it in the same line
    // and offers no Save, Del or New; a click on Del does nothing. So too
    // with no log open, from the File menu.
    const auto editWell = [this](const QString& line) {
        SCOPED_TRACE(line.toStdString());
        ui_->boxes.clear();
        QString shown;
        std::map<int, bool> enabled;
        Answer_("CWellDlg", [&](QDialog& d) {
            auto& form = static_cast<kv::Dialog&>(d);
            if (auto* note = form.findChild<QLabel*>("readOnlyNote"); note && note->isVisibleTo(&form))
                shown = note->text();
            for (int id : {int(CRecordProtocol::ID_FILE_SAVE), int(CRecordProtocol::ID_RECORD_DELETE),
                           int(CRecordProtocol::ID_RECORD_ADD)})
                enabled[id] = form.item(id) && form.item(id)->isEnabled();
            form.clickButton(CRecordProtocol::ID_RECORD_DELETE);
            form.clickButton(kv::IdCancel);
            return true;
        });
        Issue(main_, 6047);
        EXPECT_EQ(shown, line);
        EXPECT_EQ(enabled.size(), 3u);
        for (const auto& [id, on] : enabled)
            EXPECT_FALSE(on) << id;
        EXPECT_EQ(Boxes(), QStringList()) << Describe();
        EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_WELL WHERE UWI = 'W1'").at(0).at(0), "1");
    };
    editWell("You (" + role_->grantee() + ") may read the well W1 but not change it.");
    Issue(main_, 57602); // File > Close
    ASSERT_EQ(Log(), nullptr) << Describe();
    editWell("You (" + role_->grantee() + ") may read the data but not change it.");
}

// The Toolbox a rock type builder opened outlives the builder's Exit; once
// File > Close has closed the log, its close box reaches back to no log.
TEST_F(TeamAccess, AToolboxLeftOverItsClosedLogClosesWithoutIt) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr) << Describe();
    CRockTypeBuilderDlg* builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    std::vector<QPointer<QWidget>> boxes;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* box : top->findChildren<QWidget*>("Toolbox"))
            boxes.emplace_back(box);
    ASSERT_FALSE(boxes.empty()) << Describe();
    builder->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    Issue(main_, 57602); // File > Close
    ASSERT_EQ(Log(), nullptr) << Describe();
    for (const QPointer<QWidget>& box : boxes)
        if (box)
            box->close();
    QCoreApplication::processEvents();
}

// ben keeps his typing in the rock type builder when he starts the Log
// Configuration Builder (Cancel): that builder does not open, and nothing is
// left waiting to build the panes again. His Save, the builder closed, the
// reads of what colleagues stored and a builder opened again keep the panes
// and that builder; his grant taken back, a real change of his access,
// builds them again and the builder goes with them.
TEST_F(TeamAccess, ACancelledCommandLeavesNoRebuildBehindAnAccessChangeBuildsThePanes) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    CKelvaneDoc* doc = Log()->GetDocument();
    const QPointer<QWidget> built = static_cast<QWidget*>(Log()->GetSplitter());
    const auto readAgain = [this] {
        QTest::keyClick(PaneOf(Log(), "T1"), Qt::Key_Shift);
        return kvtest::ReloadsSettled();
    };
    const auto same = [&] { return built && static_cast<QWidget*>(Log()->GetSplitter()) == built.data(); };
    CRockTypeBuilderDlg* builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    builder->setItemText(CRockTypeBuilderDlg::IdTop, "1000");
    builder->setItemText(CRockTypeBuilderDlg::IdBase, "1010");
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    bool opened = false;
    Answer_("CLogBuilderDlg", [&opened](QDialog& d) {
        opened = true;
        static_cast<CLogBuilderDlg&>(d).clickButton(kv::IdCancel);
        return true;
    });
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    main_->executeCommand(6032);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_FALSE(opened);
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);

    ui_->boxes.clear();
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    EXPECT_EQ(Beds(), 1) << Boxes().join(" | ").toStdString();
    ui_->answers = {kv::IdNo};
    builder->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    ASSERT_EQ(doc->m_pModelessDialog.data(), nullptr);
    ASSERT_TRUE(readAgain());
    EXPECT_TRUE(same()) << "the panes were built again";
    builder = OpenBuilderAt(1005);
    ASSERT_NE(builder, nullptr) << Describe();
    ASSERT_TRUE(readAgain());
    EXPECT_TRUE(same()) << "the panes were built again";
    EXPECT_EQ(doc->m_pModelessDialog.data(), builder);

    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    ASSERT_TRUE(readAgain());
    for (int k = 0; k < 100 && Log()->GetDocument()->m_pModelessDialog; ++k)
        QTest::qWait(20);
    EXPECT_TRUE(built.isNull());
    EXPECT_EQ(Log()->GetDocument()->m_pModelessDialog.data(), nullptr);
    EXPECT_TRUE(Note(Log()).startsWith("This log is empty")) << Note(Log()).toStdString();
}

// What the program reloads or rebuilds on its own waits for the window the
// user holds open: each source fired at each window leaves the window, its
// typing and the panes beneath it as they were; once the window is closed
// the log shows the bed a colleague stored meanwhile.
TEST_F(TeamAccess, ReloadsWaitForEveryWindowTheUserHoldsOpen) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    std::vector<kv::SiblingStart> companions;
    const auto previousStarter = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        companions.push_back(s);
        return true;
    });
    // A companion started from the program and ended while the window is open.
    auto endOf = [&](std::function<void()> start) {
        return [&companions, start] {
            const size_t before = companions.size();
            start();
            ASSERT_EQ(companions.size(), before + 1);
            ASSERT_TRUE(bool(companions.back().finished));
            companions.back().finished(0);
        };
    };
    struct Source {
        const char* name;
        std::function<void()> fire;
        bool menu; // a menu command: not reachable under a modal window
    };
    const std::vector<Source> sources = {
        {"LAS reader end", endOf([this] { app_->OnLasImport(); }), false},
        {"Import Log / Well end", endOf([this] { app_->OnImportLogWell(); }), false},
        {"refresh request", [this] { app_->RefreshWell("WELL W1"); }, false},
        {"symbol refresh", [this] { app_->RefreshSymbols(); }, false},
        {"colleague re-read",
         [] {
             emit qApp->applicationStateChanged(Qt::ApplicationInactive);
             emit qApp->applicationStateChanged(Qt::ApplicationActive);
         },
         false},
        {"Refresh Data", [this] { main_->executeCommand(10203); }, true},
        {"undo", [this] { main_->executeCommand(10359); }, true},
    };

    // Each window runs `inside` while it is open and says whether it and its
    // typing are still there; `close` ends it as the user does.
    struct Window {
        const char* name;
        bool modeless;
        std::function<void(const std::function<void()>& inside)> hold;
    };
    QPointer<QWidget> held;
    std::function<bool()> typingKept = [] { return true; };
    const std::vector<Window> windows = {
        {"layer sheet", false,
         [&](const std::function<void()>& inside) {
             Answer_("CLayerSheet", [&](QDialog& d) {
                 held = &d;
                 inside();
                 if (held)
                     static_cast<CLayerSheet&>(d).pressButton(kv::IdCancel);
                 return true;
             });
             PaneOf(Log(), "T1")->OnLayerConfiguration(0);
         }},
        {"Print Log", false,
         [&](const std::function<void()>& inside) {
             Answer_("CExtLogPrintDlg", [&](QDialog& d) {
                 held = &d;
                 inside();
                 if (held)
                     static_cast<kv::Dialog&>(d).clickButton(kv::IdCancel);
                 return true;
             });
             OnPrintLog(*PaneOf(Log(), "T1"));
         }},
        {"print job", false,
         [&](const std::function<void()>& inside) {
             CMainWindowHold job;
             held = main_;
             inside();
         }},
        {"Rock Type Builder with a typed bed", true,
         [&](const std::function<void()>& inside) {
             CRockTypeBuilderDlg* b = OpenBuilderAt(1035);
             ASSERT_NE(b, nullptr) << Describe();
             // A saved bed gives the undo something to take back.
             b->setItemText(CRockTypeBuilderDlg::IdTop, "1020");
             b->setItemText(CRockTypeBuilderDlg::IdBase, "1025");
             b->SelectRockType("rock:ss");
             b->clickButton(CRockTypeBuilderDlg::IdSave);
             b->setItemText(CRockTypeBuilderDlg::IdTop, "1030");
             b->setItemText(CRockTypeBuilderDlg::IdBase, "1035");
             b->SelectRockType("rock:dol");
             ASSERT_TRUE(b->HasUnsavedEntry());
             held = b;
             typingKept = [this, b = QPointer<CRockTypeBuilderDlg>(b), rock = b->itemText(CRockTypeBuilderDlg::IdRockType)] {
                 const bool stored = !db_->selectTexts("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL WHERE UWI = 'W1' "
                                                       "AND TOP_DEPTH > 1029 AND TOP_DEPTH < 1031")
                                          .empty();
                 return stored || (b && b->itemText(CRockTypeBuilderDlg::IdTop) == "1030" &&
                                   b->itemText(CRockTypeBuilderDlg::IdRockType) == rock);
             };
             ui_->answers = {kv::IdYes}; // a question about the typed bed: save it
             const QPointer<CRockTypeBuilderDlg> open = b;
             inside();
             if (open) {
                 open->clickButton(kv::IdCancel); // Exit: asks, Yes saves
                 QCoreApplication::processEvents();
             }
             EXPECT_TRUE(typingKept()) << "the typed bed was dropped";
         }},
        {"formation form with typing", true,
         [&](const std::function<void()>& inside) {
             db_->execute("DELETE FROM KV_FORMATION WHERE UWI = 'W1'");
             kv::DialogArgs args;
             args.parent = main_;
             args.db = Log()->GetDocument()->GetDatabase();
             args.uwi = "W1";
             args.context = Log()->GetDocument();
             kv::OpenRegisteredDialog(kv::dialogs::kFormation, args);
             auto* form = dynamic_cast<CFormationDlg*>(Log()->GetDocument()->m_pModelessDialog.data());
             ASSERT_NE(form, nullptr) << Describe();
             kvtest::TypeInto(form->item(CFormationDlg::IdFormation), "Alpha Formation");
             held = form;
             typingKept = [this, f = QPointer<CFormationDlg>(form)] {
                 const bool stored = !db_->selectTexts("SELECT FORMATION FROM KV_FORMATION WHERE UWI = 'W1' AND "
                                                       "FORMATION = 'Alpha Formation'")
                                          .empty();
                 return stored || (f && f->itemText(CFormationDlg::IdFormation) == "Alpha Formation");
             };
             ui_->answers = {kv::IdYes}; // a question about the typing: store it
             const QPointer<CFormationDlg> open = form;
             inside();
             ui_->answers = {kv::IdNo};
             if (open)
                 open->close();
             QCoreApplication::processEvents();
         }},
    };

    for (const Window& w : windows)
        for (const Source& src : sources) {
            if (src.menu && !w.modeless)
                continue;
            SCOPED_TRACE(std::string(w.name) + " / " + src.name);
            ASSERT_TRUE(kvtest::ReloadsSettled());
            DeleteBeds();
            Issue(main_, 10203);
            ASSERT_TRUE(kvtest::ReloadsSettled());
            StoreBed(1000, 1010); // a colleague's bed, not read yet
            ASSERT_FALSE(Drawn(1000, 1010));
            held = nullptr;
            typingKept = [] { return true; };
            ui_->boxes.clear();
            QPointer<CPaneView> pane = PaneOf(Log(), "T1");
            bool windowKept = false, typing = false, panesKept = false;
            QString seen;
            w.hold([&] {
                src.fire();
                QTest::qWait(30);
                windowKept = bool(held);
                typing = typingKept();
                if (auto* b = dynamic_cast<CRockTypeBuilderDlg*>(held.data()))
                    seen = b->itemText(CRockTypeBuilderDlg::IdTop) + "|" + b->itemText(CRockTypeBuilderDlg::IdRockType);
                panesKept = bool(pane);
            });
            // Refresh Data and undo are the user's own: the builder asks or
            // stays, the panes may be built again once nothing holds typing.
            if (!src.menu) {
                EXPECT_TRUE(windowKept);
                EXPECT_TRUE(panesKept);
            }
            EXPECT_TRUE(typing) << seen.toStdString() << " " << Boxes().join(" | ").toStdString();
            ASSERT_TRUE(kvtest::ReloadsSettled()) << kv::ProgramReloads()->WhyNotNow().toStdString();
            if (std::strcmp(src.name, "refresh request") != 0)
                EXPECT_TRUE(Drawn(1000, 1010)) << Ink(1000, 1010);
            if (CKelvaneDoc* doc = Log()->GetDocument(); doc && doc->m_pModelessDialog) {
                kv::ForgetWork(doc->m_pModelessDialog.data());
                doc->CloseModelessDialog();
            }
        }
    kv::setSiblingStarter(previousStarter);
}

// A bed saved before a visit to the accessory builder comes back as saved:
// Exit of the rock type builder asks nothing about it.
TEST_F(TeamAccess, ABedSavedBeforeTheAccessoryBuilderIsNotOfferedAgainAtExit) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    CKelvaneDoc* doc = Log()->GetDocument();
    CRockTypeBuilderDlg* b = OpenBuilderAt(1035);
    ASSERT_NE(b, nullptr) << Describe();
    b->setItemText(CRockTypeBuilderDlg::IdTop, "1030");
    b->setItemText(CRockTypeBuilderDlg::IdBase, "1035");
    b->SelectRockType("rock:ls");
    b->clickButton(CRockTypeBuilderDlg::IdSave);
    ASSERT_EQ(Beds(), 1) << Boxes().join(" | ").toStdString();
    b->clickButton(CRockTypeBuilderDlg::IdAccessory);
    QCoreApplication::processEvents();
    auto* acc = dynamic_cast<CRockAccBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(acc, nullptr) << Describe();
    acc->OpenRockTypeBuilder();
    QCoreApplication::processEvents();
    b = dynamic_cast<CRockTypeBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(b, nullptr) << Describe();
    EXPECT_FALSE(b->HasUnsavedEntry());
    ui_->boxes.clear();
    b->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Boxes().join(" ").contains("is not saved")) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(doc->m_pModelessDialog.data(), nullptr);
    EXPECT_EQ(Beds(), 1);
}

// A colleague's change to what the panes are built from (a layer renamed)
// shows at the next re-read, as the beds do; a re-read that finds nothing
// changed builds nothing.
TEST_F(TeamAccess, AColleaguesLayerRenameShowsAtTheNextRead) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr);
    app_->ColleagueChanges()->SetInterval(0);
    auto layerIds = [this] {
        QStringList ids;
        if (CPaneView* p = PaneOf(Log(), "T1"))
            for (const auto& l : p->m_layers)
                ids << l->m_pLayer->m_ID;
        return ids;
    };
    auto returnToTheProgram = [] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        return kvtest::ReloadsSettled();
    };
    ASSERT_TRUE(layerIds().contains("L1")) << layerIds().join(",").toStdString();
    ASSERT_TRUE(returnToTheProgram());
    db_->execute("UPDATE KV_LOG_LAYER SET ID = 'Beds' WHERE PRJ_ID = 'LOG1' AND ID = 'L1'");
    db_->execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'Beds' WHERE PRJ_ID = 'LOG1' AND ID = 'T1'");
    ASSERT_TRUE(returnToTheProgram());
    EXPECT_TRUE(layerIds().contains("Beds")) << layerIds().join(",").toStdString();
    QPointer<CPaneView> pane = PaneOf(Log(), "T1");
    ASSERT_TRUE(returnToTheProgram());
    ASSERT_TRUE(returnToTheProgram());
    EXPECT_EQ(PaneOf(Log(), "T1"), pane.data()) << "built again with nothing changed";
}

// A login whose database rights only read opens, scrolls, refreshes and
// prints a log of every kind of layer without an error box: what the log
// stores on its own (the core plugs' curve record, the RTF of a plain text
// box) is left for a login that can write.
TEST_F(TeamAccess, AReadOnlyLoginReadsALogOfEveryLayerWithoutAnErrorBox) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no rights of its own";
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    main_ = frame;
    ASSERT_NE(NewLog(frame, "W-ALL", "All Layers", "SYSTEM"), nullptr) << Describe();
    // A writer opens it once with every track shown (the layers make what they make).
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE PRJ_ID = 'All Layers'");
    db_->execute("UPDATE KV_LOG_LAYER SET ANNOTATION_GROUP_ID = 'G1' WHERE PRJ_ID = 'All Layers' AND OBJ_TYPE = 3");
    // The core photos' magnify view is not printed: the program asks to hide it first.
    db_->execute("UPDATE KV_LOG_LAYER SET DISPLAY = 'N' WHERE PRJ_ID = 'All Layers' AND OBJ_TYPE = 80");
    app_->m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
        choice.chosenEntry = QStringLiteral("V  All Layers");
        return true;
    };
    frame->executeCommand(ID_FILE_OPEN);
    QCoreApplication::processEvents();
    // Rows a writer would tidy: a plain text box, core plugs without their curve record.
    db_->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                 "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY) VALUES ('W-ALL', 'G1', 1, 'Top: sandstone', 0.25, 5, 0, 0, "
                 "'Y', 'Y')");
    db_->execute("INSERT INTO KV_CORE_PLUG_DATA_GROUP (UWI, GROUP_ID) VALUES ('W-ALL', '1')");
    db_->execute("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, SAMPLE_NO, TOP_DEPTH) VALUES ('W-ALL', '1', 'P1', 5)");
    const auto curves = [this] { return db_->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = 'W-ALL'"); };
    const auto before = curves();

    role_ = std::make_unique<TestRole>(db_, "reader", TestRole::Kind::ReadOnly);
    frame->executeCommand(ID_DISCONNECT);
    app_->m_fnConnectDialog = [this](CKelvaneApp& a) {
        a.AttachConnection(&role_->db(), false, kvtest::testDsn(), role_->user(), role_->password(),
                           QStringLiteral("MICROSOFT JET"));
        return true;
    };
    kv::profile().writeString("General", "MRU1", "V  All Layers");
    ui_->boxes.clear();
    frame->executeCommand(ID_CONNECT);
    QCoreApplication::processEvents();
    CSplitFrame* log = Log();
    ASSERT_NE(log, nullptr) << Describe();
    EXPECT_EQ(Note(log), QString());
    int layers = 0;
    for (CPaneView* p : Panes(log))
        layers += int(p->m_layers.size());
    EXPECT_GE(layers, 73);
    // Scrolled down and back, read again, printed.
    ASSERT_FALSE(Panes(log).empty());
    CPaneView* pane = Panes(log).front();
    for (const int notch : {-120, -120, -120, 120}) {
        const QPointF at(pane->width() / 2.0, pane->height() / 2.0);
        QWheelEvent e(at, pane->mapToGlobal(at), QPoint(0, notch), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollUpdate, false);
        QApplication::sendEvent(pane, &e);
        QCoreApplication::processEvents();
    }
    Issue(frame, 10203);
    QCoreApplication::processEvents();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("read-only.pdf");
    kv::PrinterSelection printer;
    printer.device = printer.port = pdf;
    app_->PrinterStore().Replace(printer);
    app_->m_printer = printer;
    Answer_("CExtLogPrintDlg", [](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(kv::IdOk);
        return true;
    });
    frame->executeCommand(57607);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0) << Describe();
    // Questions may come (the log is wider than the paper); no error.
    for (const kvtest::ShownBox& b : ui_->boxes)
        EXPECT_NE(b.style & 0xF0u, kv::mb::IconError) << b.text.toStdString();
    // Left as it was for a login that can write.
    EXPECT_EQ(db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W-ALL'").at(0).at(0),
              "Top: sandstone");
    EXPECT_EQ(curves(), before);
}

// Every command of the command table, issued as a login granted one well of
// two with that well's log open: no window, list or box shows the other
// well, nor what its lists show once their first choices are made; after a
// revoke of the first, none shows it either.
TEST_F(TeamAccess, EveryCommandAsALoginOfOneWellShowsNothingOfAnother) {
    CSplitFrame* log = OpenLogAs("anna", true);
    ASSERT_NE(log, nullptr) << Describe();
    SeedHiddenWell();
    Seen seen{"HIDDEN2", {"HIDDEN2", "Hidden Two"}};
    WalkCommands(seen, true);
    EXPECT_TRUE(seen.texts.isEmpty()) << seen.texts.join("\n").toStdString();
    // The first well taken back: nothing of its rows either. Its UWI and its
    // name stay what the open log's frame and tools are about.
    db_->execute("UPDATE KV_WELL SET WELL_NAME = 'First One' WHERE UWI = 'W1'");
    db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'FIRST GAMMA', 'API')");
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    Issue(main_, 10203);
    Seen revoked{"W1", {"FIRST GAMMA"}};
    WalkCommands(revoked, true);
    EXPECT_TRUE(revoked.texts.isEmpty()) << revoked.texts.join("\n").toStdString();
}

// The same login with no log open: Open Well, the well and log format lists,
// the transfer's, the master survey group's and the lithology integrity
// lists, and what each dialog lists after a choice in it, show nothing of
// the other well; a check run on it is refused by name.
TEST_F(TeamAccess, EveryCommandWithoutALogShowsNothingOfAWellTheLoginMayNotRead) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr) << Describe();
    SeedHiddenWell();
    Issue(main_, 57602);
    ASSERT_EQ(Log(), nullptr) << Describe();
    app_->m_fnOpenLogDialog = RunOpenLogDialog;
    Seen seen{"HIDDEN2", {"HIDDEN2", "Hidden Two"}};
    WalkCommands(seen, false);
    EXPECT_TRUE(seen.texts.isEmpty()) << seen.texts.join("\n").toStdString();
    // The walk reached the lists a user finds the well in.
    for (const char* dialog : {"COpenLogListDlg", "CNewLogDlg", "CLookupTable", "CLithIntegrityDlg", "CProjectDlg",
                               "CWellDlg", "CGrantAccessDlg", "CFlatFileExportDlg"})
        EXPECT_TRUE(seen.classes.contains(dialog)) << dialog << ": " << seen.classes.join(" ").toStdString();
}

// Every export run from the window by a login whose well was taken back
// while its log is open: the programs the window starts refuse by name, the
// window's own exports refuse or leave the well out; no file holds it.
TEST_F(TeamAccess, EveryExportFromTheWindowWritesNothingOfAWellTakenAway) {
    ASSERT_NE(OpenLogAs("anna", true), nullptr) << Describe();
    db_->execute("UPDATE KV_WELL SET WELL_NAME = 'First One' WHERE UWI = 'W1'");
    db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'FIRST GAMMA', 'API')");
    db_->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                 "VALUES ('W1', 'GEOLOGIST', 1010, 1020)");
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    QTemporaryDir out;
    std::optional<kv::SiblingStart> started;
    kv::SiblingStarter fixtures = kv::setSiblingStarter([&started](const kv::SiblingStart& s, QString&) {
        started = s;
        return true;
    });
    // A program the window started, run unattended as it was started (as anna).
    const auto runStarted = [&](const QStringList& unattended, QString* said) {
        const QString name = QFileInfo(started->path).fileName();
        const QString copy = QDir(programDir_).filePath(name);
        if (!QFileInfo::exists(copy))
            QFile::copy(QStringLiteral(KV_BIN_DIR "/") + name, copy);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (db_.isPostgres())
            env.insert("PGOPTIONS", "-c search_path=" + db_.schema() + ",public");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(copy, started->arguments + unattended);
        if (!p.waitForStarted(10000))
            return -1;
        p.write(started->standardInput.isEmpty() ? QByteArray("\n") : started->standardInput);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        *said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const auto clicker = [](std::initializer_list<int> ids) {
        return [ids = std::vector<int>(ids)](QDialog& d) {
            auto& dlg = static_cast<kv::Dialog&>(d);
            for (int id : ids)
                dlg.clickButton(id);
            return dlg.isEnded();
        };
    };
    struct Export {
        int command;
        const char* dialog;                 // the window's own export: its dialog and buttons
        std::function<bool(QDialog&)> answer;
        QStringList unattended;             // a program started: what runs it unattended
    };
    const QString base = out.filePath("export");
    const Export exports[] = {
        {10340, nullptr, nullptr, {"--out", base + ".las"}},                                  // LAS Export
        {10347, nullptr, nullptr, {"--out", base}},                                           // lithology flat files
        {10465, "CExportWellLasDlg", clicker({CExportWellLasDlg::IdAll, kv::IdOk}), {}},      // Well as LAS
        {10393, "C_Tov_DblExportDlg",                                                          // DBL
         clicker({C_Tov_DblExportDlg::IdSelectAll, C_Tov_DblExportDlg::IdChoose, C_Tov_DblExportDlg::IdExport}), {}},
    };
    const QRegularExpression well(QStringLiteral("\\bW1\\b|First One|FIRST GAMMA"));
    for (const Export& e : exports) {
        SCOPED_TRACE(e.command);
        started.reset();
        ui_->boxes.clear();
        ui_->fileNames = {base + ".out"};
        if (e.dialog)
            Answer_(e.dialog, e.answer);
        main_->executeCommand(e.command);
        QCoreApplication::processEvents();
        QString said = Boxes().join("\n");
        if (!e.unattended.isEmpty()) {
            ASSERT_TRUE(started.has_value()) << Describe();
            EXPECT_EQ(runStarted(e.unattended, &said), 1) << said.toStdString();
        }
        // The DBL window lists only the wells the login may read. A program
        // started with the well's name answers, on the server, as for a well
        // the database lacks: it cannot tell who gave it the name.
        if (e.command != 10393)
            EXPECT_TRUE(said.contains(
                !e.unattended.isEmpty() && db_.isPostgres()
                    ? "there is no well \"W1\" in this database that you (" + role_->grantee() + ") may open."
                    : "you (" + role_->grantee() + ") have no access to the well W1."))
                << said.toStdString();
        for (const QFileInfo& f : QDir(out.path()).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            EXPECT_FALSE(text.contains(well)) << f.fileName().toStdString() << ":\n" << text.left(400).toStdString();
            file.remove();
        }
    }
    kv::setSiblingStarter(std::move(fixtures));
}

// Every companion program that takes a well, run as a login granted one well
// of two and asked for the other: each refuses (the LAS reader as for a UWI
// no well holds, the others by name), exits with failure
// and leaves no file holding the other well nor a row stored in it; after a
// revoke of the first, the same for it. (The core photo profile tool takes a
// photograph, not a well; the survey viewer is not part of the suite.)
TEST_F(TeamAccess, EveryCompanionProgramRefusesAWellTheLoginMayNotReadByName) {
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}});
    kvtest::SeedLog(db_.db(), "LOG2", "HIDDEN2", false, {{"T1", 1.5, "Y"}});
    db_->execute("UPDATE KV_WELL SET WELL_NAME = 'Hidden Two' WHERE UWI = 'HIDDEN2'");
    for (const char* uwi : {"W1", "HIDDEN2"}) {
        db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES (?, 'GR', 'API')", {QString(uwi)});
        db_->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                     "VALUES (?, 'GEOLOGIST', 1010, 1020)",
                     {QString(uwi)});
    }
    role_ = std::make_unique<TestRole>(db_, "anna", TestRole::Kind::Member);
    Grant(role_->grantee(), "W1");
    QTemporaryDir out, in;
    const QString lasFile = in.filePath("gamma.las");
    {
        QFile f(lasFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("~VERSION INFORMATION\n VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
                " WRAP.   NO  : ONE LINE PER DEPTH STEP\n~WELL INFORMATION\n STRT.M 1000.0 : START DEPTH\n"
                " STOP.M 1001.0 : STOP DEPTH\n STEP.M 0.5 : STEP\n NULL.  -999.25 : NULL VALUE\n"
                "~CURVE INFORMATION\n DEPT.M : DEPTH\n NEWGR.API : GAMMA RAY\n~A\n1000.0 50\n1000.5 60\n1001.0 70\n");
    }
    const auto storedOf = [this](const QString& uwi) {
        return db_->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = ? ORDER BY ID", {uwi});
    };
    const QString dsn = kvtest::testDsn();
    // Runs a program from the program's folder as anna; its exit status and what it said.
    const auto run = [&](const QString& program, QStringList args, QString* said) {
        const QString copy = QDir(programDir_).filePath(program);
        if (!QFileInfo::exists(copy))
            QFile::copy(QStringLiteral(KV_BIN_DIR "/") + program, copy);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (db_.isPostgres())
            env.insert("PGOPTIONS", "-c search_path=" + db_.schema() + ",public");
        args << "--dsn" << dsn << "--user" << role_->user();
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(copy, args);
        if (!p.waitForStarted(10000))
            return -1;
        p.write((role_->password() + "\n").toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(60000);
        *said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    struct Program {
        const char* name;
        std::function<QStringList(const QString& uwi, const QString& file)> args;
    };
    const Program programs[] = {
        {"korvelan-lasexport", [](const QString& uwi, const QString& file) {
             return QStringList{"||||" + uwi + "||", "--uwi", uwi, "--out", file};
         }},
        {"korvelan-lithexport", [](const QString& uwi, const QString& file) {
             return QStringList{"||||" + uwi + "|GEOLOGIST|system|", "--uwi", uwi, "--out", file};
         }},
        {"korvelan-reports", [](const QString& uwi, const QString& file) {
             return QStringList{"||||wellend|" + uwi + "||", "--uwi", uwi, "--pdf", file};
         }},
        {"korvelan-transfer", [](const QString& uwi, const QString& file) {
             return QStringList{"--export", "--uwi", uwi, "--file", file};
         }},
        // An import: a file naming no well, asked into the well, every question answered yes.
        {"korvelan-lasreader", [&lasFile](const QString& uwi, const QString&) {
             return QStringList{"--import", lasFile, "--uwi", uwi, "--yes"};
         }},
    };
    // Every file the run left in the folder, and whether one names the well.
    const auto namedInFiles = [&](const QString& uwi) {
        QStringList files;
        for (const QFileInfo& f : QDir(out.path()).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(uwi.toUtf8()))
                files << f.fileName();
        }
        return files;
    };
    for (const QString& uwi : {QStringLiteral("HIDDEN2"), QStringLiteral("W1")}) {
        if (uwi == "W1")
            db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
        for (const Program& program : programs) {
            SCOPED_TRACE(std::string(program.name) + " " + uwi.toStdString());
            const auto stored = storedOf(uwi);
            QString said;
            const int status = run(program.name, program.args(uwi, out.filePath(uwi + "-" + program.name)), &said);
            EXPECT_EQ(status, 1) << said.toStdString();
            // The LAS reader, which may also be asked for a well no one holds,
            // answers as for any UWI it cannot use; the others, to a login that
            // may not grant the well (on the server), as for a well the
            // database lacks, and to one that may grant it, that it has no access.
            const QString refusal =
                qstrcmp(program.name, "korvelan-lasreader") == 0
                    ? QStringLiteral("The LAS file cannot be imported: that UWI cannot be used.")
                : db_.isPostgres()
                    ? "here is no well \"" + uwi + "\" in this database that you (" + role_->grantee() + ") may open."
                    : "you (" + role_->grantee() + ") have no access to the well " + uwi + ".";
            EXPECT_TRUE(said.contains(refusal)) << said.toStdString();
            EXPECT_FALSE(said.contains("Hidden Two")) << said.toStdString();
            EXPECT_EQ(namedInFiles(uwi), QStringList()) << said.toStdString();
            EXPECT_EQ(storedOf(uwi), stored);
            // Nor does the answer tell a hidden well from one no one holds.
            if (db_.isPostgres() && qstrcmp(program.name, "korvelan-lasreader") != 0) {
                QString saidOfNone;
                EXPECT_EQ(run(program.name, program.args("NOWHERE9", out.filePath("none-" + QString(program.name))),
                              &saidOfNone),
                          status);
                EXPECT_EQ(saidOfNone.replace("NOWHERE9", uwi), said);
            }
        }
    }
}

// The well taken away while its log is open, before the program has read the
// access list again: no window offers a save that is then refused.
TEST_F(TeamAccess, AWellTakenAwayLeadsNoWindowIntoASaveItRefuses) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    StoreBed(1010, 1020);
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    ExpectNoWindowLeadsIntoARefusedSave("you (" + role_->grantee() +
                                        ") have no access to the well W1");
}

// Edit > Well finds every well ben may read. A save refused for W1, taken
// away while the form was open, marks the form for W1 only: on W2, which ben
// may change, the line goes, Save is offered and stores.
TEST_F(TeamAccess, AFormMarkedForAWellTakenAwayStillSavesAnotherWell) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    db_->execute("UPDATE KV_WELL SET STORAGE_UNITS = 'Metric' WHERE UWI = 'W1'");
    db_->execute(
        "INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W2', 'Well Two', 'Metric')");
    Grant(role_->grantee(), "W2");
    const auto name = [this](const char* uwi) {
        return db_
            ->selectTexts("SELECT WELL_NAME FROM KV_WELL WHERE UWI = ?", {QString::fromLatin1(uwi)})
            .at(0)
            .at(0);
    };
    const QString w1 = name("W1");
    struct Seen {
        QString uwi, line;
        bool save = false;
    };
    std::vector<Seen> seen;
    Answer_("CWellDlg", [&](QDialog& d) {
        auto& form = static_cast<kv::Dialog&>(d);
        const auto look = [&] {
            auto* note = form.findChild<QLabel*>("readOnlyNote");
            seen.push_back({form.itemText(CWellDlg::IdUwi),
                            note && note->isVisibleTo(&form) ? note->text() : QString(),
                            form.item(CRecordProtocol::ID_FILE_SAVE)->isEnabled()});
        };
        // The well found by a query on its UWI, as a user finds it.
        const auto goTo = [&](const char* uwi) {
            ui_->answers = {kv::IdYes, kv::IdYes};
            form.clickButton(CRecordProtocol::ID_RECORD_QUERY);
            form.setItemText(CWellDlg::IdUwi, uwi);
            form.clickButton(CRecordProtocol::ID_RECORD_QUERY);
        };
        goTo("W1");
        db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
        kvtest::TypeInto(form.item(CWellDlg::IdName), "Renamed One");
        ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        form.clickButton(CRecordProtocol::ID_FILE_SAVE);
        look();
        goTo("W2");
        look();
        kvtest::TypeInto(form.item(CWellDlg::IdName), "Well Two B");
        ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        form.clickButton(CRecordProtocol::ID_FILE_SAVE);
        ui_->answers = {kv::IdYes, kv::IdYes};
        form.endDialog(kv::IdCancel);
        return true;
    });
    Issue(main_, 6047); // Edit > Well...
    ASSERT_EQ(seen.size(), 2u) << Describe();
    EXPECT_EQ(seen[0].uwi, "W1");
    EXPECT_TRUE(seen[0].line.contains("have no access to the well W1"))
        << seen[0].line.toStdString();
    EXPECT_FALSE(seen[0].save);
    EXPECT_EQ(seen[1].uwi, "W2");
    EXPECT_EQ(seen[1].line, QString()) << Describe();
    EXPECT_TRUE(seen[1].save);
    EXPECT_EQ(name("W2"), "Well Two B") << Describe();
    EXPECT_EQ(name("W1"), w1);
}

// W1 taken away from ben while its log is open: the log's line belongs to W1.
// Edit > Well opens on the wells ben may read (saying why W1 is not among
// them) and Edit > Log shows the line on W1's log; on W2's well and log,
// which ben may change, the line goes, Save is offered and stores.
TEST_F(TeamAccess, ALineOfOneWellIsLiftedOnAnotherWellsRowsInEditWellAndEditLog) {
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    db_->execute(
        "INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W2', 'Well Two', 'Metric')");
    db_->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE, MEASURE_UNITS, START_DATE) "
                 "VALUES ('LOG2', 'W2', 'vert', 'M', ?)",
                 {QDateTime(QDate(2003, 1, 5), QTime(0, 0))});
    Grant(role_->grantee(), "W2");
    db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
    Issue(main_, 10203); // Refresh Data reads the access list
    CKelvaneDoc* doc = Log()->GetDocument();
    const QString w1Line =
        "You (" + role_->grantee() + ") have no access to the well W1: nothing is saved here.";
    ASSERT_EQ(kv::ReadOnlyLineOf(doc), w1Line) << Describe();
    struct Seen {
        QString key, line;
        bool save = false;
    };
    const auto look = [](kv::Dialog& form, int keyId) {
        auto* note = form.findChild<QLabel*>("readOnlyNote");
        return Seen{form.itemText(keyId),
                    note && note->isVisibleTo(&form) ? note->text() : QString(),
                    form.item(CRecordProtocol::ID_FILE_SAVE)->isEnabled()};
    };
    const auto query = [this](kv::Dialog& form, int keyId, const char* key) {
        ui_->answers = {kv::IdYes, kv::IdYes};
        form.clickButton(CRecordProtocol::ID_RECORD_QUERY);
        form.setItemText(keyId, key);
        form.clickButton(CRecordProtocol::ID_RECORD_QUERY);
    };
    const auto stored = [this](const char* sql) { return db_->selectTexts(sql).at(0).at(0); };

    // Edit > Well: W2, found as a user finds it, typed into and saved.
    std::vector<Seen> wells;
    ui_->boxes.clear();
    Answer_("CWellDlg", [&](QDialog& d) {
        auto& form = static_cast<kv::Dialog&>(d);
        query(form, CWellDlg::IdUwi, "W2");
        wells.push_back(look(form, CWellDlg::IdUwi));
        kvtest::TypeInto(form.item(CWellDlg::IdName), "Well Two B");
        ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        form.clickButton(CRecordProtocol::ID_FILE_SAVE);
        ui_->answers = {kv::IdYes, kv::IdYes};
        form.endDialog(kv::IdCancel);
        return true;
    });
    Issue(main_, ID_EDIT_WELL);
    ASSERT_EQ(wells.size(), 1u) << Describe();
    ASSERT_FALSE(Boxes().isEmpty());
    EXPECT_TRUE(Boxes().front().startsWith("The Well form shows the wells you may read: you (" +
                                           role_->grantee() + ") have no access to the well W1."))
        << Describe();
    EXPECT_EQ(wells[0].key, "W2");
    EXPECT_EQ(wells[0].line, QString()) << Describe();
    EXPECT_TRUE(wells[0].save);
    EXPECT_EQ(stored("SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'W2'"), "Well Two B") << Describe();

    // Edit > Log: opened with W1's line; LOG2 shown, typed into and saved.
    std::vector<Seen> logs;
    Answer_("CProjectDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CProjectDlg&>(d);
        logs.push_back(look(dlg, CProjectDlg::IdId));
        query(dlg, CProjectDlg::IdId, "LOG2");
        logs.push_back(look(dlg, CProjectDlg::IdId));
        kvtest::TypeInto(dlg.item(CProjectDlg::IdRemark), "log two remark");
        ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        ui_->answers = {kv::IdYes, kv::IdYes};
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    main_->executeCommand(ID_EDIT_PROJECT);
    QCoreApplication::processEvents();
    ASSERT_EQ(logs.size(), 2u) << Describe();
    EXPECT_EQ(logs[0].line, w1Line);
    EXPECT_FALSE(logs[0].save);
    EXPECT_EQ(logs[1].key, "LOG2");
    EXPECT_EQ(logs[1].line, QString()) << Describe();
    EXPECT_TRUE(logs[1].save);
    EXPECT_EQ(stored("SELECT REMARK FROM KV_PROJECT WHERE ID = 'LOG2'"), "log two remark")
        << Describe();
    Answer_("CWellDlg", nullptr);
    Answer_("CProjectDlg", nullptr);
}

// On the server a writer who does not own the schema sees the log formats as
// they are, never offered a save the owner's door then refuses: the log opened
// through File > Open says so in every window's line, and Edit > Log shows the
// line on a format and lifts it again on the writer's own log.
TEST_F(TeamAccess, ALogFormatSeenByAnotherWriterShowsTheLineAndOffersNoSave) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no logins: everyone owns the formats";
    kv::profile().writeString("General", "Edit System Log", "y");
    ASSERT_NE(OpenLogAs("ben", true), nullptr);
    const QString refusal = "Only the owner of the database schema (" + Owner() + ") may change";

    // Edit > Log: the format shown, then LOG1.
    struct Seen {
        QString id, line;
        bool save = false, del = false;
    };
    std::vector<Seen> seen;
    Answer_("CProjectDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CProjectDlg&>(d);
        const auto show = [&](const char* id) {
            dlg.clickButton(CRecordProtocol::ID_RECORD_QUERY);
            dlg.setItemText(CProjectDlg::IdId, id);
            dlg.clickButton(CRecordProtocol::ID_RECORD_QUERY);
            auto* note = dlg.findChild<QLabel*>("readOnlyNote");
            seen.push_back({dlg.itemText(CProjectDlg::IdId),
                            note && note->isVisibleTo(&dlg) ? note->text() : QString(),
                            dlg.item(CRecordProtocol::ID_FILE_SAVE)->isEnabled(),
                            dlg.item(CRecordProtocol::ID_RECORD_DELETE)->isEnabled()});
        };
        show("SYSTEM");
        show("LOG1");
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    main_->executeCommand(ID_EDIT_PROJECT);
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 2u) << Describe();
    EXPECT_EQ(seen[0].id, "SYSTEM");
    EXPECT_TRUE(seen[0].line.contains(refusal, Qt::CaseInsensitive)) << seen[0].line.toStdString();
    EXPECT_FALSE(seen[0].save);
    EXPECT_FALSE(seen[0].del);
    EXPECT_EQ(seen[1].id, "LOG1");
    EXPECT_EQ(seen[1].line, QString());
    EXPECT_TRUE(seen[1].save);

    // File > Open on the format: its record forms show the line, offer no Save.
    openEntry_ = "V  SYSTEM";
    main_->executeCommand(ID_FILE_OPEN);
    openEntry_.clear();
    QCoreApplication::processEvents();
    ASSERT_NE(Log(), nullptr);
    CKelvaneDoc* doc = Log()->GetDocument();
    ASSERT_EQ(doc->GetLogId(), "SYSTEM") << Describe();
    EXPECT_EQ(kv::ReadOnlyLineOf(doc),
              "You (" + role_->grantee() + ") may read the log format SYSTEM but not change it.");
    kv::welldata::OpenWellForm(kv::dialogs::kFormation, doc, doc->GetUwi(), QString());
    QPointer<CFormationDlg> form = dynamic_cast<CFormationDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(form, nullptr) << Describe();
    ASSERT_NE(form->findChild<QLabel*>("readOnlyNote"), nullptr);
    EXPECT_FALSE(form->item(CRecordProtocol::ID_FILE_SAVE)->isEnabled());
    ui_->answers = {kv::IdYes, kv::IdYes};
    form->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();

    // Edit > Log and Edit > Well with the format's log in front: its line
    // shows on the format's rows and goes on the writer's own log and well.
    seen.clear();
    main_->executeCommand(ID_EDIT_PROJECT);
    QCoreApplication::processEvents();
    const QString formatLine =
        "You (" + role_->grantee() + ") may read the log format SYSTEM but not change it.";
    ASSERT_EQ(seen.size(), 2u) << Describe();
    EXPECT_EQ(seen[0].line, formatLine);
    EXPECT_FALSE(seen[0].save);
    EXPECT_EQ(seen[1].id, "LOG1");
    EXPECT_EQ(seen[1].line, QString()) << Describe();
    EXPECT_TRUE(seen[1].save);
    seen.clear();
    Answer_("CWellDlg", [&](QDialog& d) {
        auto& dlg = static_cast<kv::Dialog&>(d);
        for (const char* uwi : {"SYSTEM", "W1"}) {
            dlg.clickButton(CRecordProtocol::ID_RECORD_QUERY);
            dlg.setItemText(CWellDlg::IdUwi, uwi);
            dlg.clickButton(CRecordProtocol::ID_RECORD_QUERY);
            auto* note = dlg.findChild<QLabel*>("readOnlyNote");
            seen.push_back({dlg.itemText(CWellDlg::IdUwi),
                            note && note->isVisibleTo(&dlg) ? note->text() : QString(),
                            dlg.item(CRecordProtocol::ID_FILE_SAVE)->isEnabled(), false});
        }
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    Issue(main_, ID_EDIT_WELL);
    ASSERT_EQ(seen.size(), 2u) << Describe();
    EXPECT_FALSE(seen[0].line.isEmpty());
    EXPECT_FALSE(seen[0].save);
    EXPECT_EQ(seen[1].id, "W1");
    EXPECT_EQ(seen[1].line, QString()) << Describe();
    EXPECT_TRUE(seen[1].save);
    Answer_("CWellDlg", nullptr);
    Answer_("CProjectDlg", nullptr);
}

// A login that may only read: besides the windows above, the Lithology
// Integrity Check offers no Fix for the well picked, File > Import > LAS...
// says so before the reader starts, and the Core form's Core Descriptions
// lets typing go (or keeps it) instead of asking for a save.
TEST_F(TeamAccess, AReadOnlyLoginMeetsNoDeadEnd) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no rights of its own";
    ASSERT_NE(OpenLogAs("carl", true, TestRole::Kind::ReadOnly), nullptr) << Describe();
    const QString said = "you (" + role_->grantee() + ") may read the well W1 but not change it";
    ExpectNoWindowLeadsIntoARefusedSave(said);

    // Lithology Integrity Check: the well picked from the Well List.
    QString line;
    bool fixOn = true;
    ui_->boxes.clear();
    Answer_("CLookupTable", [](QDialog& d) {
        auto* l = dynamic_cast<CLookupTable*>(&d);
        for (int i = 0; l && l->m_pBox && i < l->m_pBox->GetCount(); ++i)
            if (l->m_pBox->GetItemText(i).contains("W1")) {
                l->SelectItem(i);
                l->clickButton(kv::IdOk);
                return true;
            }
        return false;
    });
    Answer_("CLithIntegrityDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CLithIntegrityDlg&>(d);
        dlg.clickButton(CLithIntegrityDlg::IdWell);
        if (auto* note = dlg.findChild<QLabel*>("readOnlyNote"))
            line = note->text();
        fixOn = dlg.item(CLithIntegrityDlg::IdFix)->isEnabled();
        ui_->answers = {kv::IdYes, kv::IdYes};
        dlg.sendCommand(CLithIntegrityDlg::IdFix); // a press that reaches it anyway
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    Issue(main_, 10208);
    EXPECT_TRUE(line.contains(said, Qt::CaseInsensitive)) << line.toStdString() << Describe();
    EXPECT_FALSE(fixOn);
    EXPECT_TRUE(Boxes().filter("Do you really want to fix").isEmpty()) << Describe();
    EXPECT_EQ(Boxes().filter("Nothing is fixed: ").size(), 1) << Describe();

    // File > Import > LAS...: told before the reader starts.
    bool started = false;
    const auto previous =
        kv::setSiblingStarter([&](const kv::SiblingStart&, QString&) { return started = true; });
    ui_->boxes.clear();
    Issue(main_, 6059);
    kv::setSiblingStarter(previous);
    EXPECT_FALSE(started);
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(Boxes().front().startsWith("The LAS file cannot be imported: " + said, Qt::CaseInsensitive))
        << Describe();

    // Reports > Core...: typing, then Core Descriptions.
    db_->execute("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
                 "VALUES ('W1', '1', 1010, 1020, 9.5)");
    ui_->boxes.clear();
    bool kept = false;
    Answer_("CWellCoreDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWellCoreDlg&>(d);
        kvtest::TypeInto(dlg.item(CWellCoreDlg::IdRecovered), "9.8");
        ui_->answers = {kv::IdNo};
        dlg.clickButton(CWellCoreDlg::IdDescriptions);
        kept = !dlg.isEnded() && dlg.itemText(CWellCoreDlg::IdRecovered) == "9.8";
        ui_->answers = {kv::IdYes, kv::IdYes};
        if (!dlg.isEnded())
            dlg.endDialog(kv::IdCancel);
        return true;
    });
    Issue(main_, 6040);
    EXPECT_TRUE(kept) << Describe();
    EXPECT_TRUE(Boxes().filter("Please Save the Record First").isEmpty()) << Describe();
    ASSERT_FALSE(ui_->boxes.empty()) << Describe();
    EXPECT_TRUE(Boxes().front().startsWith("Changes made to the current record cannot be saved"))
        << Describe();
    EXPECT_EQ(db_->selectTexts("SELECT RECOVERED_AMOUNT FROM KV_WELL_CORE WHERE UWI = 'W1'")
                  .at(0)
                  .at(0)
                  .toDouble(),
              9.5);

    // Without a log the reader would make or pick a well: told as well.
    Issue(main_, 57602); // File > Close
    ASSERT_EQ(Log(), nullptr) << Describe();
    started = false;
    const auto before = kv::setSiblingStarter([&](const kv::SiblingStart&, QString&) { return started = true; });
    ui_->boxes.clear();
    Issue(main_, 6059);
    kv::setSiblingStarter(before);
    EXPECT_FALSE(started);
    EXPECT_EQ(Boxes(), QStringList{"The LAS file cannot be imported: you (" + role_->grantee() +
                                   ") may read the data but not change it."})
        << Describe();
}

} // namespace
