// Where the program's windows open: every window a command of a log opens,
// forms and dialogs alike, stands on the screen with its title bar below the
// main window's menu bar, whatever place was kept for it.
#include "program_fixture.h"

#include "app/command_table.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>

#include <set>

using kvtest::ProgramTest;

namespace {

class WindowPlaces : public ProgramTest {
protected:
    // The main window's title and menu bars on the screen.
    static QRect MenuBand(const QMainWindow& main) {
        const QWidget* bar = main.menuWidget();
        const int bottom =
            bar ? bar->mapToGlobal(QPoint(0, bar->height())).y() : main.geometry().top();
        const QRect frame = main.frameGeometry();
        return QRect(frame.left(), frame.top(), frame.width(), bottom - frame.top());
    }
};

// Records where each window stands once it is shown: modal ones as they are
// started, modeless ones after the command.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    std::vector<QPointer<QWidget>> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (e->type() == QEvent::Show && w && w->isWindow() && !w->inherits("QMenu") &&
            !w->inherits("QTipLabel") && !qobject_cast<QMainWindow*>(w))
            shown.emplace_back(w);
        return false;
    }
};

} // namespace

// The main window maximised, as the program shows it, and every place kept in
// the settings at its default (the screen's top-left corner, over the menus).
TEST_F(WindowPlaces, EveryWindowOfALogOpensOnTheScreenBelowTheMenuBar) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    const QRect screen = frame->screen()->availableGeometry();
    const QRect band = MenuBand(*frame);
    ASSERT_GT(band.height(), 0);

    std::map<QString, QRect> places; // by window title, where it first stood
    auto look = [&](const QWidget& w, const std::string& what) {
        const QRect r = w.frameGeometry();
        const QString name = w.windowTitle() + " (" + kvtest::ClassName(w) + ")";
        places.emplace(name, r);
        EXPECT_TRUE(screen.contains(r.topLeft()))
            << what << " " << name.toStdString() << " at " << r.x() << "," << r.y();
        EXPECT_FALSE(r.intersects(band))
            << what << " " << name.toStdString() << " at " << r.x() << "," << r.y()
            << " over the menu bar (to " << band.bottom() << ")";
        if (r.width() <= screen.width() && r.height() <= screen.height() - band.height())
            EXPECT_TRUE(screen.contains(r)) << what << " " << name.toStdString();
    };
    std::string current;
    kv::ModalDriver cancel = kv::setModalDriver(nullptr);
    kv::setModalDriver([&](QDialog& d) {
        look(d, current);
        cancel(d);
    });
    // Issued on their own: they end the log or the session.
    const std::set<int> last = {6014, 6015, 57602, 57665};
    const std::set<int> bars = {59392, 10380, 10390, 10400, 10402, 10403, 59393};
    std::set<int> issued;
    for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
        const bool offered = (row.menu && (row.menus & kv::commands::kMenu4)) || row.bar;
        if (!row.id || !offered || last.count(row.id) || !issued.insert(row.id).second)
            continue;
        current = std::to_string(row.id) + " " + kv::commands::CommandName(row.id).toStdString();
        ShownWindows windows;
        if (!frame->queryCommand(row.id).enabled())
            continue;
        const std::set<QWidget*> before = TopLevels();
        // A dialog run outside the seams would wait for a user.
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << current << ": unwatched "
                              << kvtest::ClassName(*modal).toStdString();
                modal->close();
            }
        });
        watchdog.start(50);
        frame->executeCommand(row.id);
        watchdog.stop();
        QCoreApplication::processEvents();
        for (const QPointer<QWidget>& w : windows.shown)
            if (w && w->isVisible() && !before.count(w))
                look(*w, current);
        CloseWindows(before);
        // The bars come back; the log's window is maximised again.
        if (bars.count(row.id))
            frame->executeCommand(row.id);
        if (row.id == 57650 || row.id == 57651)
            frame->mdiArea()->currentSubWindow()->showMaximized();
    }
    kv::setModalDriver(std::move(cancel));
    // The forms met over the menus on a display are among them.
    for (const char* title : {"Sidewall Core Runs", "Morning Report", "Core Description",
                              "Sample Description", "Export Core Test Points"}) {
        bool met = false;
        for (const auto& [name, r] : places)
            met = met || name.startsWith(QLatin1String(title));
        EXPECT_TRUE(met) << title;
    }
}
