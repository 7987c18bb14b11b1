// The help: the shipped chapters hold every topic the program names, and F1,
// the help commands and the context-help mode reach the help routing of the
// application and open the topic in the browser.
#include "shell_fixture.h"

#include "app/app_help.h"
#include "app/command_table.h"
#include "app/about_dlg.h"
#include "app/backup.h"
#include "common/connect_database_dlg.h"
#include "forms/master_survey_group_dlg.h"
#include "platform/help.h"

#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <set>

using kvtest::ShellFixture;

namespace {

const QString kHelpDir = QStringLiteral(KV_HELP_SOURCE_DIR);

QString ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every "chapter#anchor" the sources name, with the first file naming it.
std::map<QString, QString> TopicsNamedInTheSources() {
    std::map<QString, QString> topics;
    static const QRegularExpression topic(
        QStringLiteral(R"(((?:Chapter [A-Za-z][A-Za-z -]*?|Introduction)\.htm)(#[A-Za-z0-9_-]*)?)"));
    QDirIterator it(QStringLiteral(KV_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString text = ReadAll(file);
        for (auto m = topic.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            topics.emplace(hit.captured(1) + hit.captured(2), file);
        }
    }
    return topics;
}

class HelpShell : public ShellFixture {
protected:
    CKelvaneApp& Start(bool connect = false) {
        CKelvaneApp& app = MakeApp(connect);
        if (connect)
            CreateTables();
        EXPECT_TRUE(app.InitInstance());
        return app;
    }
    // The chapter and anchor of the last address given to the browser.
    QString LastTopic() {
        if (ui_->openedUrls.empty())
            return QString();
        const QUrl& url = ui_->openedUrls.back();
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), QFileInfo(programDir_ + "/Manual").absoluteFilePath());
        return QFileInfo(url.toLocalFile()).fileName() + (url.hasFragment() ? "#" + url.fragment() : QString());
    }
};

} // namespace

TEST(HelpFiles, EveryTopicTheProgramNamesHasItsChapterAndAnchor) {
    std::map<QString, QString> topics = TopicsNamedInTheSources();
    for (const HelpPair& pair : HelpMap())
        topics.emplace(pair.topic, QStringLiteral("the help map"));
    // The scan finds the topics of dialogs, builders and layers of every subsystem.
    EXPECT_GT(topics.size(), 100u);
    std::map<QString, QString> chapters;
    for (const auto& [topic, source] : topics) {
        QString chapter, anchor;
        SplitHelpTopic(topic, chapter, anchor);
        if (!chapters.count(chapter))
            chapters[chapter] = ReadAll(kHelpDir + "/" + chapter);
        const QString& html = chapters[chapter];
        EXPECT_FALSE(html.isEmpty()) << qPrintable(chapter) << " named in " << qPrintable(source);
        EXPECT_EQ(topic.endsWith(u'#'), false) << "a topic without its anchor in " << qPrintable(source);
        if (!anchor.isEmpty())
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                << qPrintable(topic) << " named in " << qPrintable(source);
    }
}

// The text of a topic: from its anchor (on a heading, or on a mark just
// before one) to the next heading, tags dropped.
QString SectionText(const QString& html, const QString& anchor) {
    const qsizetype at = html.indexOf(QStringLiteral("id=\"%1\"").arg(anchor));
    if (at < 0)
        return {};
    const qsizetype tag = html.lastIndexOf(u'<', at);
    const qsizetype heading =
        html.mid(tag, 3) == QLatin1String("<h2") ? tag : html.indexOf(QStringLiteral("<h2"), at);
    const qsizetype next = html.indexOf(QStringLiteral("<h2"), heading + 3);
    QString text = html.mid(at, next < 0 ? -1 : next - at);
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&amp;"), QStringLiteral("&")).simplified();
}

// Each command's topic names the menu the command sits in, as the menu bar
// shows it ("Options > ...", "File > Access Registration > ..."), so help and
// menus agree.
TEST(HelpFiles, EveryCommandsTopicNamesTheMenuItIsIn) {
    std::map<QString, QString> chapters;
    int checked = 0;
    for (const HelpPair& pair : HelpMap()) {
        const kv::commands::CommandRow* row = kv::commands::FindCommand(pair.id);
        if (pair.context >= kv::kHelpDialogBase || !row || !row->menu || !row->text)
            continue;
        QString chapter, anchor;
        SplitHelpTopic(pair.topic, chapter, anchor);
        if (!chapters.count(chapter))
            chapters[chapter] = ReadAll(kHelpDir + "/" + chapter);
        const QString path = QString::fromUtf8(row->menu).remove(u'&').replace(u'>', QStringLiteral(" > "));
        EXPECT_TRUE(SectionText(chapters[chapter], anchor).contains(path + " > "))
            << pair.id << " (" << row->text << ") is in " << qPrintable(path) << ", but its topic "
            << qPrintable(pair.topic) << " does not say so";
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST(HelpFiles, EveryPairOfTheHelpMapHasItsPopUpText) {
    std::set<int> commands;
    for (const HelpPair& pair : HelpMap()) {
        EXPECT_FALSE(HelpPopupText(kHelpDir, pair.context).isEmpty()) << pair.id << " " << pair.context;
        if (pair.context < kv::kHelpDialogBase)
            EXPECT_TRUE(commands.insert(pair.id).second) << "command " << pair.id << " twice in the help map";
    }
    // The framework's own commands carry plain numbers; the others the rule's.
    EXPECT_EQ(FindHelpPair(57601)->context, 1000u);
    EXPECT_EQ(FindHelpPair(10282)->context, 65541u);
    EXPECT_EQ(FindHelpPair(10203)->context, kv::kHelpCommandBase + 10203);
}

TEST_F(HelpShell, TopicsOpenInTheBrowserAtTheirAnchor) {
    InstallHelp();
    CKelvaneApp& app = Start();
    EXPECT_TRUE(app.ShowHelpTopic("::/Chapter Four-Report Menu.htm#nnnnn>Velmora Help"));
    EXPECT_EQ(LastTopic(), "Chapter Four-Report Menu.htm#nnnnn");
    EXPECT_TRUE(app.ShowHelpTopic("Chapter Ten - Curves.htm"));
    EXPECT_EQ(LastTopic(), "Chapter Ten - Curves.htm");
    // A name that is not a single file of the help folder opens nothing.
    EXPECT_FALSE(app.ShowHelpTopic("../KORVELAN32.INI"));
    EXPECT_EQ(ui_->openedUrls.size(), 2u);
    EXPECT_TRUE(ui_->boxes.empty());

    // Help > Index and Using Help open the introduction.
    app.GetMainFrame()->executeCommand(ID_HELP_INDEX);
    EXPECT_EQ(LastTopic(), "Introduction.htm");
    ui_->openedUrls.clear();
    app.GetMainFrame()->executeCommand(ID_HELP_USING);
    EXPECT_EQ(LastTopic(), "Introduction.htm");

    // No web browser on the desktop: a box says so and where the help file is.
    ui_->browserFound = false;
    app.GetMainFrame()->executeCommand(ID_HELP_INDEX);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("No web browser was found")) << ui_->boxes[0].text.toStdString();
    EXPECT_TRUE(ui_->boxes[0].text.contains(QDir::toNativeSeparators(programDir_ + "/Manual/Introduction.htm")))
        << ui_->boxes[0].text.toStdString();
}

TEST_F(HelpShell, MissingHelpIsReportedOnceNamingTheFile) {
    CKelvaneApp& app = Start();
    app.GetMainFrame()->executeCommand(ID_HELP_INDEX);
    EXPECT_FALSE(app.ShowHelpTopic("Chapter One-File Menu.htm#a"));
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes[0].text.contains(QDir::toNativeSeparators(programDir_ + "/Manual/Introduction.htm")))
        << qPrintable(ui_->boxes[0].text);
    EXPECT_TRUE(ui_->openedUrls.empty());
}

// F1 in a dialog: its own topic, else its template's pair in the help map,
// else the introduction.
TEST_F(HelpShell, F1InDialogsReachesTheApplication) {
    InstallHelp();
    Start();
    {
        CConnectDatabaseDlg dlg;
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F1);
        EXPECT_EQ(LastTopic(), "Chapter One-File Menu.htm#a");
    }
    {
        CExitDlg dlg;
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F1);
        EXPECT_EQ(LastTopic(), "Chapter One-File Menu.htm#backup");
    }
    {
        // A dialog of the Options menu with its section in the help.
        CMasterSurveyGroupDlg dlg;
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F1);
        EXPECT_EQ(LastTopic(), "Chapter Five-Options Menu.htm#master-survey");
    }
    // The well's record forms: the Formation form, an MDT run, a test.
    for (const auto& [form, topic] : {std::pair{165, "Chapter Four-Report Menu.htm#data-entry"},
                                      std::pair{10490, "Chapter Four-Report Menu.htm#bbbbb"},
                                      std::pair{6005, "Chapter Four-Report Menu.htm#qqq"}}) {
        kv::Dialog dlg(kv::DialogTemplate{
            form, QStringLiteral("Form"), 80, 40, {{kv::IdOk, kv::Ctl::PushButton, QStringLiteral("OK"), 4, 4, 40, 14}}});
        dlg.show();
        QTest::keyClick(dlg.item(kv::IdOk), Qt::Key_F1);
        EXPECT_EQ(LastTopic(), topic);
    }
    {
        kv::Dialog dlg(kv::DialogTemplate{
            4711, QStringLiteral("Unmapped"), 80, 40, {{kv::IdOk, kv::Ctl::PushButton, QStringLiteral("OK"), 4, 4, 40, 14}}});
        dlg.show();
        QTest::keyClick(dlg.item(kv::IdOk), Qt::Key_F1);
        EXPECT_EQ(LastTopic(), "Introduction.htm");
    }
    EXPECT_EQ(ui_->openedUrls.size(), 7u);
}

// F1 on a highlighted menu item asks for that command's context number.
TEST_F(HelpShell, F1OnAMenuItemOpensTheCommandsTopic) {
    InstallHelp();
    CKelvaneApp& app = Start(true);
    CMainFrame* frame = app.GetMainFrame();
    frame->show();
    QMenu* menu = nullptr;
    QAction* item = nullptr;
    const HelpPair* pair = nullptr;
    // An enabled item of the menus whose command carries the rule's context number.
    for (int i = 0; !item && frame->menu(i); ++i) {
        frame->menu(i)->popup(QPoint(10, 10));
        for (QAction* a : frame->menu(i)->actions()) {
            const HelpPair* p = a->menu() || !a->isEnabled() ? nullptr : FindHelpPair(a->data().toInt());
            if (p && p->context == kv::kHelpCommandBase + unsigned(p->id)) {
                menu = frame->menu(i), item = a, pair = p;
                break;
            }
        }
        if (!item)
            frame->menu(i)->hide();
    }
    ASSERT_TRUE(item);
    menu->setActiveAction(item);
    ASSERT_EQ(menu->activeAction(), item);
    QTest::keyClick(menu, Qt::Key_F1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(LastTopic(), pair->topic);
    // F1 on the frame itself, where nothing answers it: the introduction.
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_EQ(LastTopic(), "Introduction.htm");
}

// Mouse Pointer Help: the next click shows what a button does instead of doing it.
TEST_F(HelpShell, MousePointerHelpShowsTheButtonsPopUp) {
    InstallHelp();
    CKelvaneApp& app = Start(true);
    CMainFrame* frame = app.GetMainFrame();
    frame->show();
    QAction* disconnect = frame->action(ID_DISCONNECT);
    ASSERT_TRUE(disconnect);
    QWidget* button = nullptr;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        if (QWidget* w = bar->widgetForAction(disconnect))
            button = w;
    ASSERT_TRUE(button);

    frame->executeCommand(ID_CONTEXT_HELP);
    ASSERT_TRUE(app.IsContextHelpMode());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(app.IsContextHelpMode());
    EXPECT_TRUE(app.IsConnected()); // the command did not run
    EXPECT_TRUE(ui_->boxes.empty());
    QLabel* popup = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "helpPopup" && w->isVisible())
            popup = qobject_cast<QLabel*>(w);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->text(), HelpPopupText(kHelpDir, kv::kHelpCommandBase + ID_DISCONNECT));
    popup->close();

    // Escape leaves the mode; the next click works as usual.
    frame->executeCommand(ID_CONTEXT_HELP);
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_FALSE(app.IsContextHelpMode());
    // A click on what the help map does not know shows nothing.
    frame->executeCommand(ID_CONTEXT_HELP);
    QTest::mouseClick(frame->statusPanes(), Qt::LeftButton);
    EXPECT_FALSE(app.IsContextHelpMode());
    int popups = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        popups += w->objectName() == "helpPopup" && w->isVisible();
    EXPECT_EQ(popups, 0);
    EXPECT_TRUE(ui_->openedUrls.empty());
}

// About shows its picture and the build's version, every line whole and clear
// of the buttons.
TEST_F(HelpShell, AboutShowsTheVersionUnclipped) {
    CKelvaneApp& app = Start();
    QString version;
    bool shown = false;
    kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
        auto* about = dynamic_cast<CAboutDlg*>(&d);
        ASSERT_TRUE(about);
        shown = true;
        version = about->m_strVersion;
        std::vector<QRect> buttons;
        for (int id : {int(kv::IdOk), int(CAboutDlg::IDC_VISIT_WEB)})
            buttons.push_back(about->item(id)->geometry());
        for (const CAboutDlg::Line& line : about->Lines()) {
            EXPECT_TRUE(about->rect().contains(line.rect)) << qPrintable(line.text);
            for (const QRect& b : buttons)
                EXPECT_FALSE(line.rect.intersects(b)) << qPrintable(line.text);
        }
        for (const QRect& b : buttons)
            EXPECT_TRUE(about->rect().contains(b));
        // Its picture at the top left, above the first line.
        const QImage shot = about->grab().toImage();
        EXPECT_EQ(shot.pixelColor(5, 3), QColor(240, 220, 120));
        EXPECT_EQ(shot.pixelColor(100, 3), QColor(150, 150, 150));
        about->endDialog(kv::IdOk);
    });
    app.GetMainFrame()->executeCommand(ID_APP_ABOUT);
    kv::setModalDriver(std::move(previous));
    EXPECT_TRUE(shown);
    EXPECT_EQ(version, QCoreApplication::applicationVersion());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+$)")).match(version).hasMatch())
        << qPrintable(version);
}
