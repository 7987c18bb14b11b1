#include "platform/qtinteraction.h"

#include "platform/dialog.h"
#include "platform/dialogunits.h"
#include "platform/early_keys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(QtInteraction, StyleBitsChooseButtonsIconAndDefault) {
    using B = QMessageBox::StandardButton;
    namespace mb = kv::mb;
    struct Case {
        unsigned style;
        QList<B> buttons;
        QMessageBox::Icon icon;
        B defaultButton;
        B escapeButton;
    };
    const Case cases[] = {
        {mb::Ok, {B::Ok}, QMessageBox::NoIcon, B::Ok, B::Ok},
        {mb::OkCancel | mb::IconWarning,
         {B::Ok, B::Cancel},
         QMessageBox::Warning,
         B::Ok,
         B::Cancel},
        {mb::AbortRetryIgnore | mb::IconError | mb::DefButton3,
         {B::Abort, B::Retry, B::Ignore},
         QMessageBox::Critical,
         B::Ignore,
         B::NoButton},
        {mb::YesNoCancel | mb::IconQuestion | mb::DefButton3,
         {B::Yes, B::No, B::Cancel},
         QMessageBox::Question,
         B::Cancel,
         B::Cancel},
        {mb::YesNo | mb::IconQuestion | mb::DefButton2,
         {B::Yes, B::No},
         QMessageBox::Question,
         B::No,
         B::NoButton},
        {mb::RetryCancel | mb::IconInformation,
         {B::Retry, B::Cancel},
         QMessageBox::Information,
         B::Retry,
         B::Cancel},
        // A default button the box does not have falls back to the first.
        {mb::Ok | mb::DefButton2, {B::Ok}, QMessageBox::NoIcon, B::Ok, B::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const auto layout = kv::QtInteraction::boxLayout(c.style);
        EXPECT_EQ(layout.buttons, c.buttons);
        EXPECT_EQ(layout.icon, c.icon);
        EXPECT_EQ(layout.defaultButton, c.defaultButton);
        EXPECT_EQ(layout.escapeButton, c.escapeButton);
    }
}

TEST(QtInteraction, PressedButtonsMapToResults) {
    using B = QMessageBox::StandardButton;
    const std::pair<B, int> cases[] = {
        {B::Ok, kv::IdOk},       {B::Cancel, kv::IdCancel}, {B::Abort, kv::IdAbort},
        {B::Retry, kv::IdRetry}, {B::Ignore, kv::IdIgnore}, {B::Yes, kv::IdYes},
        {B::No, kv::IdNo},       {B::Help, kv::IdNone},
    };
    for (const auto& [button, result] : cases)
        EXPECT_EQ(kv::QtInteraction::resultOf(button), result);
}

TEST(QtInteraction, DesktopFiltersBecomeQtFilters) {
    EXPECT_EQ(kv::QtInteraction::qtFilter("LAS Files (*.las)|*.las|All Files (*.*)|*.*||"),
              "LAS Files (*.las);;All Files (*)");
    EXPECT_EQ(kv::QtInteraction::qtFilter("Pictures|*.bmp;*.jpg|"), "Pictures (*.bmp *.jpg)");
    EXPECT_EQ(kv::QtInteraction::qtFilter("Text (*.txt);;All (*)"), "Text (*.txt);;All (*)");
    EXPECT_EQ(kv::QtInteraction::qtFilter(""), "");
}

TEST(QtInteraction, StatusTextGoesToTheRegisteredBar) {
    kv::QtInteraction seam;
    seam.statusText("no bar yet"); // stderr, no box
    auto bar = std::make_unique<QStatusBar>();
    seam.setStatusBar(bar.get());
    seam.statusText("DB: User ID or password missing.");
    EXPECT_EQ(bar->currentMessage(), "DB: User ID or password missing.");
    bar.reset(); // a bar that goes away is forgotten
    EXPECT_EQ(seam.statusBar(), nullptr);
    seam.statusText("after the bar");
}

// A help topic with an anchor reaches the browser through a page without one
// (the desktop's openers drop anchors of local files); other addresses pass.
TEST(QtInteraction, AnchoredLocalFilesGoThroughARedirectPage) {
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QUrl anchored = QUrl::fromLocalFile(QStringLiteral("/opt/korvelan/Manual/Chapter One-File Menu.htm"));
    anchored.setFragment(QStringLiteral("a"));
    const QUrl page = kv::QtInteraction::anchorRedirect(anchored);
    ASSERT_TRUE(page.isLocalFile());
    EXPECT_FALSE(page.hasFragment());
    EXPECT_TRUE(page.toLocalFile().startsWith(cache.path())) << qPrintable(page.toLocalFile());
    QFile f(page.toLocalFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    EXPECT_TRUE(html.contains("url=" + anchored.toEncoded())) << html.constData();
    EXPECT_TRUE(html.contains("Chapter%20One-File%20Menu.htm#a"));
    qunsetenv("XDG_CACHE_HOME");
}

// A summary of hundreds of skipped lines: the box shows the head of the text
// and the whole of it in an open, scrollable pane, and fits the screen.
TEST(QtInteraction, ALongListFitsTheScreenInAScrollablePane) {
    QStringList lines{"Imported. 600 line(s) were left out or taken in part:"};
    for (int i = 1; i <= 600; ++i)
        lines << QStringLiteral("Line %1: the value \"x\" is not a number.").arg(i);
    const QString text = lines.join('\n');
    kv::QtInteraction ui;
    QString shown, details;
    int height = 0;
    bool detailsOpen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        details = box->detailedText();
        for (QTextEdit* pane : box->findChildren<QTextEdit*>())
            detailsOpen = detailsOpen || pane->isVisible();
        height = box->sizeHint().height();
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            box->grab().save(QStringLiteral("/tmp/long_message_box.png"));
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ui.messageBox(text, "Database Message", kv::mb::Ok | kv::mb::IconInformation), kv::IdOk);
    EXPECT_EQ(details, text);
    EXPECT_TRUE(detailsOpen);
    EXPECT_TRUE(shown.startsWith(lines.mid(0, kv::QtInteraction::kBoxHeadLines).join('\n')));
    EXPECT_TRUE(shown.endsWith("and 589 more line(s), listed in full below.")) << shown.toStdString();
    EXPECT_LT(height, 700);
    // A short text is shown whole, without a pane.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        details = box->detailedText();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    ui.messageBox("Imported Successfully.", "Database Message", kv::mb::Ok);
    EXPECT_EQ(shown, "Imported Successfully.");
    EXPECT_TRUE(details.isEmpty());
}

// A question asked from the main window while a tool kept on top (the bit
// records sheet) is on view opens in front of it too, its buttons in sight;
// without such a tool it is an ordinary box.
TEST(QtInteraction, AQuestionStandsInFrontOfAWindowKeptOnTop) {
    kv::QtInteraction ui;
    QWidget main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    auto sheet = std::make_unique<QWidget>(&main, Qt::Dialog | Qt::WindowStaysOnTopHint);
    sheet->resize(300, 200);
    sheet->show();
    QCoreApplication::processEvents();
    const auto ask = [&] {
        bool onTop = false;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(ui.messageBox("Changes made to current record. Save it before exit?",
                                "Confirmation", kv::mb::YesNoCancel | kv::mb::IconQuestion),
                  kv::IdNo);
        EXPECT_EQ(text, "Changes made to current record. Save it before exit?");
        return onTop;
    };
    EXPECT_TRUE(ask()) << "the question may open behind the window kept on top";
    sheet.reset();
    EXPECT_FALSE(ask());
}

// A box that no longer holds is closed from inside a later one (a question
// asked while it waits), as its Escape would; another box stays.
TEST(QtInteraction, AWithdrawnBoxClosesItselfAndLeavesTheOthers) {
    kv::QtInteraction ui;
    QStringList order;
    int inner = -1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            ui.withdrawMessageBoxes("The connection was lost");
            ui.withdrawMessageBoxes("Connected"); // the question itself stays
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            order << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        inner = ui.messageBox("Connect again?", "System Verification", kv::mb::YesNo | kv::mb::IconQuestion);
        order << "asked";
    });
    // Without the withdrawal the outer box would wait for ever: closed here, and said.
    bool leftOpen = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            box->reject();
        }
    });
    guard.start(3000);
    const int outer = ui.messageBox("The connection was lost (ended). Use File > Disconnect.", "System Message",
                                    kv::mb::Ok | kv::mb::IconError);
    EXPECT_EQ(inner, kv::IdYes);
    EXPECT_EQ(outer, kv::IdOk);
    EXPECT_EQ(order, QStringList({"Connect again?", "asked"}));
    EXPECT_FALSE(leftOpen);
}

// Typing that goes on while a question opens over a form: its keys do not
// answer the question (an "n" would say No), they go to the form's field
// once the question is closed; the first key after a pause answers.
TEST(QtInteraction, AQuestionTakesNoKeyOfTypingThatGoesOn) {
    kv::QtInteraction ui;
    const int previous = kv::setEarlyKeyInterval(150);
    QWidget form;
    auto* field = new QLineEdit(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    field->setFocus();
    QString shownTo;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownTo = box->parentWidget() ? box->parentWidget()->window()->objectName() : QString();
        for (const QChar c : QStringLiteral("next one")) {
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QTest::keyClick(at, c.toLatin1());
            QTest::qWait(60); // fast typing: never a pause
        }
        ASSERT_TRUE(box->isVisible()) << "answered by the typing";
        QTest::qWait(300); // the user stops and reads
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Y);
    });
    form.setObjectName(QStringLiteral("form"));
    const int answer = ui.messageBox(QStringLiteral("Do you wish to change screen scale to 1:120?"),
                                     QStringLiteral("System Verification"), kv::mb::YesNo);
    QTest::qWait(50);
    EXPECT_EQ(shownTo, "form");
    EXPECT_EQ(answer, kv::IdYes);
    EXPECT_EQ(field->text(), "next one");
    kv::setEarlyKeyInterval(previous);
}

// A box slow to paint (a loaded machine, a checking build): the keys typed
// while it painted, after the click that asked it, reach it only once it is
// painted. They were typed before anyone could read it: an Enter among them
// does not answer it with its default; a key after a pause does.
TEST(QtInteraction, ABoxSlowToPaintTakesNoKeyTypedWhileItPainted) {
    kv::QtInteraction ui;
    const int previous = kv::setEarlyKeyInterval(150);
    struct SlowFirstPaint : QObject {
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* box = qobject_cast<QMessageBox*>(watched);
            if (!box || event->type() != QEvent::Paint || painted)
                return false;
            painted = true;
            // Typed while the box paints: taken once it is painted.
            QWidget* to = box->focusWidget() ? box->focusWidget() : box;
            for (const int key : {int(Qt::Key_Z), int(Qt::Key_Return)}) {
                const QString text =
                    key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("z");
                QCoreApplication::postEvent(
                    to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                QCoreApplication::postEvent(
                    to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            }
            QTest::qSleep(400);
            return false;
        }
    } slow;
    qApp->installEventFilter(&slow);
    bool answeredByTheTyping = false;
    QTimer::singleShot(0, [&] {
        QTest::qWait(100);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        answeredByTheTyping = !box;
        if (!box)
            return;
        QTest::qWait(300); // the user reads, then answers
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Y);
    });
    const int answer =
        ui.messageBox(QStringLiteral("Do you really want to change or update an existing record?"),
                      QStringLiteral("Confirmation"), kv::mb::YesNo | kv::mb::DefButton2);
    qApp->removeEventFilter(&slow);
    kv::setEarlyKeyInterval(previous);
    EXPECT_TRUE(slow.painted);
    EXPECT_FALSE(answeredByTheTyping);
    EXPECT_EQ(answer, kv::IdYes);
}

// Save clicked, then typing on at once: the keys typed for the form while
// the question that follows the save opens over it do not answer it, and
// once it is answered the caret is back in the field the user was typing
// in, not on the button he clicked (a space there would click it again).
TEST(QtInteraction, AfterAQuestionTheCaretIsBackInTheFieldTypedIn) {
    kv::QtInteraction ui;
    const int previous = kv::setEarlyKeyInterval(150);
    kv::Dialog form({900, "Core", 120, 60,
                     {{1, kv::Ctl::Edit, "", 4, 4, 100, 12}, {3, kv::Ctl::PushButton, "Save", 4, 24, 40, 14}}});
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* field = qobject_cast<QLineEdit*>(form.item(1));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "Core 1");
    int answer = 0;
    bool answeredByTheTyping = false;
    QTimer::singleShot(0, [&] {
        // Typed for the form as the question opens.
        for (const char c : {'z', 'z', 'n'})
            QTest::keyClick(form.windowHandle(), c);
        QTest::qWait(50);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        answeredByTheTyping = !box;
        if (!box)
            return;
        QTest::qWait(300); // the user reads, then answers
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Y);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(form.item(3)), Qt::LeftButton);
    ASSERT_EQ(form.focusWidget(), form.item(3)) << "the click left the caret in the field";
    answer = ui.messageBox(QStringLiteral("Record saved. Start a new record?"), QStringLiteral("Shortcut Options"),
                           kv::mb::YesNo | kv::mb::DefButton2);
    QTest::qWait(200);
    kv::setEarlyKeyInterval(previous);
    EXPECT_FALSE(answeredByTheTyping);
    EXPECT_EQ(answer, kv::IdYes);
    EXPECT_EQ(form.focusWidget(), field) << "the caret stayed on Save";
}

// A box or a dialog of short content is still wide enough for its whole
// caption in the title bar.
TEST(QtInteraction, ShortBoxesAndNarrowDialogsShowTheirWholeCaption) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const auto needed = [&](const QString& caption) { return QFontMetrics(bold).horizontalAdvance(caption) + 60; };
    kv::QtInteraction ui;
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    ui.messageBox("0 errors.", "Lithology Integrity Check Result", kv::mb::Ok);
    EXPECT_GE(width, needed("Lithology Integrity Check Result"));

    kv::DialogTemplate narrow;
    narrow.caption = QStringLiteral("Enter or Choose a Dip Meter Group");
    narrow.width = 60;
    narrow.height = 40;
    kv::Dialog dialog(narrow);
    EXPECT_GE(dialog.width(), needed(narrow.caption));
    // A table wide enough keeps its own width.
    narrow.caption = QStringLiteral("Dip");
    narrow.width = 200;
    kv::Dialog plain(narrow);
    EXPECT_EQ(plain.width(), kv::dluToPixelsX(200, kv::dialogBaseUnits(plain.font())));
}

// A file chooser told no folder opens in the user's home, not in the folder
// the program was started from, and the next one where the user last chose.
TEST(QtInteraction, AChooserWithoutAFolderOpensAtHomeThenWhereTheUserLastChose) {
    QTemporaryDir started, home, data;
    QFile las(data.filePath("well.las"));
    ASSERT_TRUE(las.open(QIODevice::WriteOnly));
    las.close();
    const QString wasCurrent = QDir::currentPath();
    const QByteArray wasHome = qgetenv("HOME");
    QDir::setCurrent(started.path());
    qputenv("HOME", QFile::encodeName(home.path()));
    kv::QtInteraction ui;
    QStringList opened;
    auto answer = [&](const QString& choose) {
        QTimer::singleShot(0, [&opened, choose] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            opened << QFileInfo(dlg->directory().absolutePath()).canonicalFilePath();
            if (choose.isEmpty()) {
                dlg->reject();
                return;
            }
            dlg->selectFile(choose);
            QMetaObject::invokeMethod(dlg, "accept");
        });
    };
    answer(las.fileName());
    const QString chosen = ui.openFileName("Open LAS File", QString(), "LAS files (*.las) | *.las ||");
    answer(QString());
    ui.saveFileName("Save LAS File", QString(), "LAS files (*.las) | *.las ||");
    QDir::setCurrent(wasCurrent);
    qputenv("HOME", wasHome);
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(las.fileName()).canonicalFilePath());
    EXPECT_EQ(opened, (QStringList{QFileInfo(home.path()).canonicalFilePath(), QFileInfo(data.path()).canonicalFilePath()}));
}

// On an X display (run under a virtual X server by the display check): keys
// typed for a form while it saves reach the program only once the question
// that follows stands over the form. They do not answer it, and once it is
// answered they are in the field the user was typing in; an Enter among them
// does not press the form's default button.
TEST(QtInteractionOnADisplay, KeysTypedWhileSavingGoToTheFieldOnceTheQuestionIsAnswered) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs an X display and xdotool";
    kv::QtInteraction ui;
    kv::Dialog form({902, "Core", 120, 60,
                     {{1, kv::Ctl::Edit, "", 4, 4, 100, 12},
                      {3, kv::Ctl::PushButton, "Save", 4, 24, 40, 14, kv::cs::Default}}});
    int saves = 0;
    QObject::connect(qobject_cast<QPushButton*>(form.item(3)), &QPushButton::clicked, [&] { ++saves; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* field = qobject_cast<QLineEdit*>(form.item(1));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "Core 1");
    QTest::mouseClick(qobject_cast<QPushButton*>(form.item(3)), Qt::LeftButton);
    ASSERT_EQ(saves, 1);
    // Typed at once, through the X server, while the program is busy saving.
    ASSERT_EQ(std::system("xdotool key --delay 20 z Return z n"), 0);
    QTest::qSleep(400);
    bool answeredByTheTyping = false;
    QTimer::singleShot(1200, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        answeredByTheTyping = !box;
        if (box) // the user reads, then answers
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Y);
    });
    const int answer = ui.messageBox(QStringLiteral("Record saved. Start a new record?"),
                                     QStringLiteral("Shortcut Options"), kv::mb::YesNo | kv::mb::DefButton2);
    QTest::qWait(800);
    EXPECT_FALSE(answeredByTheTyping);
    EXPECT_EQ(answer, kv::IdYes);
    EXPECT_EQ(field->text(), "Core 1zzn") << "the keys typed while saving were lost";
    EXPECT_EQ(saves, 1) << "the Enter typed while saving pressed Save again";
}
