#pragma once
// The whole program on a seeded test database: every part installed as the
// program installs it, the main frame, and a log opened through File > Open.
// What a command does is watched through the seams a user's eye stands for:
// the dialogs it starts (ended with Cancel), the windows it opens, the boxes
// and file choosers it shows and the companion programs it starts.
#include "app/shell_fixture.h"

#include "app/kelvane_doc.h"
#include "app/main_frame.h"
#include "common/sibling_launcher.h"
#include "platform/dialog.h"
#include "program/program_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <set>
#include <typeinfo>

namespace kvtest {

// The class name of a window, for messages and expectations.
inline QString ClassName(const QWidget& w) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 && name ? name : typeid(w).name());
    std::free(name);
    return out;
}

// Keys typed into a field as a user types them: the field clicked, its text
// selected and typed over (a combo box's editor for an editable one).
inline void TypeInto(QWidget* field, const QString& text) {
    if (!field)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        field = combo->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// What one command did.
struct CommandEffect {
    bool enabled = false;
    bool handled = false;
    QStringList dialogs;  // modal dialogs and sheets started, by class
    QStringList windows;  // windows left open (modeless), by class
    QStringList boxes;    // message box texts
    QStringList choosers; // file choosers
    QStringList launched; // companion programs started, by file name
    QStringList urls;     // addresses given to the browser (help topics)
    QString describe() const {
        return QStringLiteral(
                   "enabled %1 handled %2 dialogs [%3] windows [%4] boxes [%5] choosers [%6] launched [%7] urls [%8]")
            .arg(enabled)
            .arg(handled)
            .arg(dialogs.join(", "), windows.join(", "), boxes.join(" | "), choosers.join(", "),
                 launched.join(", "), urls.join(", "));
    }
    bool didSomething() const {
        return !dialogs.isEmpty() || !windows.isEmpty() || !boxes.isEmpty() || !choosers.isEmpty() ||
               !launched.isEmpty() || !urls.isEmpty();
    }
};

class ProgramTest : public ShellFixture {
protected:
    static void SetUpTestSuite() {
        static bool installed = false;
        if (!installed)
            InstallProgramParts();
        installed = true;
    }
    void SetUp() override {
        ShellFixture::SetUp();
        InstallHelp(); // help commands open their topics
        previousDriver_ = kv::setModalDriver([this](QDialog& d) {
            dialogs_ << ClassName(d);
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                w->endDialog(kv::IdCancel);
            else
                d.reject();
        });
        previousStarter_ = kv::setSiblingStarter([this](const kv::SiblingStart& start, QString&) {
            launched_ << start.path.section(QLatin1Char('/'), -1);
            return true;
        });
    }
    void TearDown() override {
        CloseWindows(std::set<QWidget*>());
        kv::setSiblingStarter(std::move(previousStarter_));
        kv::setModalDriver(std::move(previousDriver_));
        ShellFixture::TearDown();
    }

    // The application, not started; the printer dialog is watched like the others.
    CKelvaneApp& MakeProgram(bool connect) {
        CKelvaneApp& app = MakeApp(connect);
        app.m_fnPrintSetupDialog = [this](QWidget*, kv::PrinterSelection&) {
            dialogs_ << QStringLiteral("print setup");
            return false;
        };
        return app;
    }

    // Makes the Connect dialog accept the test database from now on.
    void AcceptConnect(CKelvaneApp& app) {
        app.m_fnConnectDialog = [this](CKelvaneApp& a) {
            a.AttachConnection(&db_.db(), false, testDsn(), QStringLiteral("korvelan"), QString(),
                               QStringLiteral("MICROSOFT JET"));
            return true;
        };
    }

    // Connects and opens LOG1 of well W1 through File > Open; `more` adds
    // rows (layers, data) before the program starts.
    CMainFrame* OpenSeededLog(const QString& units = QStringLiteral("M"),
                              const std::function<void(CDynaDatabase&)>& more = {}) {
        CreateTables();
        SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}, {"T2", 1.0, "Y"}, {"T3", 2.0, "Y"}}, units);
        // The first track holds a curve layer (active) over a depth layer, so
        // the pane's commands have layers to show, hide and edit.
        db_->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE) "
                     "VALUES ('W1', 'GR', 'gapi', 'm', -999.25)");
        db_->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                     "KV_DIGITAL_CURVE_ID, X_GRID_TYPE, X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE) VALUES ('LOG1', 'C1', "
                     "'T1', 'Gamma Ray', 1, 1, 'Y', 'GR', 'Linear', 0, 150)");
        db_->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
                     "VALUES ('LOG1', 'C1', 'T1', 'Depth', 4, 2, 'Y')");
        db_->execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'Gamma Ray' WHERE ID = 'T1'");
        db_->execute("UPDATE KV_SYSTEM_SETUP SET MEASURE_UNITS = '" + units + "'");
        if (more)
            more(db_.db());
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        CMainFrame* frame = StartShown(MakeProgram(true));
        openEntry_.clear(); // a later File > Open is cancelled
        return frame;
    }

    // Starts the application and shows its main window as the program does;
    // null when the start failed.
    static CMainFrame* StartShown(CKelvaneApp& app) {
        if (!app.InitInstance())
            return nullptr;
        CMainFrame* frame = app.GetMainFrame();
        frame->resize(1400, 900);
        frame->show();
        QCoreApplication::processEvents();
        return frame;
    }

    // Issues a command as a menu item or button does and reports what it did;
    // windows it left open are closed afterwards.
    CommandEffect Issue(CMainFrame* frame, int id) {
        const std::set<QWidget*> before = TopLevels();
        dialogs_.clear();
        launched_.clear();
        ui_->boxes.clear();
        ui_->fileChoosers.clear();
        ui_->openedUrls.clear();
        CommandEffect effect;
        effect.enabled = frame->queryCommand(id).enabled();
        // A dialog run outside the seams would wait for a user: it is
        // closed and reported.
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&effect] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                effect.dialogs << QStringLiteral("unwatched ") + ClassName(*modal);
                modal->close();
            }
        });
        watchdog.start(50);
        effect.handled = frame->executeCommand(id);
        watchdog.stop();
        QCoreApplication::processEvents();
        effect.dialogs = dialogs_ + effect.dialogs;
        effect.launched = launched_;
        for (const ShownBox& b : ui_->boxes)
            effect.boxes << b.text;
        effect.choosers = QStringList(ui_->fileChoosers.begin(), ui_->fileChoosers.end());
        for (const QUrl& url : ui_->openedUrls)
            effect.urls << url.toString();
        effect.windows = CloseWindows(before);
        return effect;
    }

    static std::set<QWidget*> TopLevels() {
        std::set<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                out.insert(w);
        return out;
    }
    // Closes the visible windows not in `keep` (menus and tips aside); their classes.
    QStringList CloseWindows(const std::set<QWidget*>& keep) {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || keep.count(w) || w->inherits("QMenu") || w->inherits("QTipLabel") ||
                dynamic_cast<CMainFrame*>(w))
                continue;
            names << ClassName(*w);
            QPointer<QWidget> guard(w);
            w->close();
            if (guard && guard->isVisible())
                guard->hide();
        }
        QCoreApplication::processEvents();
        return names;
    }

    QStringList dialogs_;
    QStringList launched_;
    kv::ModalDriver previousDriver_;
    kv::SiblingStarter previousStarter_;
};

} // namespace kvtest
