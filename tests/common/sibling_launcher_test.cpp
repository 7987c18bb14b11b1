#include "common/sibling_launcher.h"
#include "common/sibling_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records starts instead of running processes.
struct RecordedStarts {
    std::vector<kv::SiblingStart> starts;
    bool succeed = true;
    kv::SiblingStarter previous;
    RecordedStarts() {
        previous = kv::setSiblingStarter([this](const kv::SiblingStart& s, QString& error) {
            starts.push_back(s);
            if (!succeed)
                error = QStringLiteral("refused");
            return succeed;
        });
    }
    ~RecordedStarts() { kv::setSiblingStarter(std::move(previous)); }
};

TEST(SiblingLauncher, ParametersAreOneArgumentAndThePasswordGoesToStandardInputOnly) {
    RecordedStarts rec;
    kv::setSiblingDirectory(QStringLiteral("/opt/kv/bin"));
    ASSERT_TRUE(kv::startSibling(kv::Sibling::LasExport, {"KORVELAN", "MICROSOFT JET", "geo", QString(), "100/1", "A b"},
                                 QStringLiteral("s3cret")));
    ASSERT_EQ(rec.starts.size(), 1u);
    const kv::SiblingStart& s = rec.starts[0];
    EXPECT_EQ(s.path, "/opt/kv/bin/korvelan-lasexport");
    EXPECT_EQ(s.arguments, QStringList{"KORVELAN|MICROSOFT JET|geo||100/1|A b|"});
    EXPECT_EQ(s.standardInput, QByteArray("s3cret\n"));
    for (const QString& a : s.arguments)
        EXPECT_FALSE(a.contains("s3cret"));
    // A bare start: no argument, nothing on standard input.
    ASSERT_TRUE(kv::startSibling(kv::Sibling::CoreGraphics, {}, QString()));
    EXPECT_TRUE(rec.starts[1].arguments.isEmpty());
    EXPECT_TRUE(rec.starts[1].standardInput.isEmpty());
    kv::setSiblingDirectory(QString());
}

// The launcher names the window the user works in; the companion's windows
// shown without a parent stand over it (so that a window manager does not
// put them behind it while the user is still clicking there).
TEST(SiblingLauncher, TheCompanionsWindowsStandOverTheWindowTheyWereStartedFrom) {
    RecordedStarts rec;
    QWidget main;
    main.show();
    main.windowHandle()->requestActivate();
    QCoreApplication::processEvents();
    ASSERT_TRUE(kv::startSibling(kv::Sibling::LasExport, {QStringLiteral("A")}, QString()));
    ASSERT_EQ(rec.starts.size(), 1u);
    EXPECT_EQ(rec.starts[0].ownerWindow, QString::number(quint64(main.windowHandle()->winId())));

    kv::sibling::standOver(main.windowHandle());
    QDialog companion;
    companion.show();
    EXPECT_EQ(companion.windowHandle()->transientParent(), main.windowHandle());
    // A window with a parent of its own keeps it.
    QDialog child(&companion);
    child.show();
    EXPECT_EQ(child.windowHandle()->transientParent(), companion.windowHandle());
}

// A modal window over the launcher's window would have the window manager
// send it the keys typed into the launcher (Enter pressing its default
// button): the companion's own window is an ordinary one over the launcher;
// a question it asks while that window is open stays modal over it.
TEST(SiblingLauncher, TheCompanionsWindowTakesNoKeysTypedIntoTheWindowItWasStartedFrom) {
    QWindow launcher; // another program's window, as the companion sees it
    launcher.create();
    kv::sibling::standOver(&launcher);
    QDialog reader;
    reader.setModal(true); // as a dialog run modally shows
    reader.show();
    EXPECT_EQ(reader.windowHandle()->transientParent(), &launcher);
    EXPECT_EQ(reader.windowHandle()->modality(), Qt::NonModal);
    QDialog question;
    question.setModal(true);
    question.show();
    EXPECT_EQ(question.windowHandle()->transientParent(), &launcher);
    EXPECT_EQ(question.windowHandle()->modality(), Qt::ApplicationModal);
}

TEST(SiblingLauncher, StartFailureNamesTheReason) {
    RecordedStarts rec;
    rec.succeed = false;
    QString failure;
    EXPECT_FALSE(kv::startSibling(kv::Sibling::DataTransfer, {QString()}, QString(), &failure));
    EXPECT_EQ(failure, "Failed to load program: refused");
}

TEST(SiblingLauncher, MissingProgramIsReportedAsNotInstalled) {
    QTemporaryDir dir;
    kv::setSiblingDirectory(dir.path());
    QString failure;
    EXPECT_FALSE(kv::startSibling(kv::Sibling::SurveyViewer, {}, QString(), &failure));
    EXPECT_TRUE(failure.startsWith("Failed to load program: The survey viewer is not installed")) << failure.toStdString();
    kv::setSiblingDirectory(QString());
}

TEST(SiblingLauncher, RealStartHandsThePasswordOnStandardInput) {
    QTemporaryDir dir;
    const QString script = dir.path() + "/korvelan-transfer";
    const QString out = dir.path() + "/out.txt";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nread pw\nprintf '%s|%s' \"$1\" \"$pw\" > '%1'\n").arg(out).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    kv::setSiblingDirectory(dir.path());
    ASSERT_TRUE(kv::startSibling(kv::Sibling::DataTransfer, {"a b", "c"}, QStringLiteral("pw 1")));
    kv::setSiblingDirectory(QString());
    // No child of the application object: leaving the program does not end a companion's work.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
    QFile result(out);
    for (int i = 0; i < 200 && !(result.exists() && result.size() > 0); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), QByteArray("a b|c||pw 1"));
}

} // namespace
