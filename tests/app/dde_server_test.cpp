// The refresh service over the local socket: topics, system items, the
// refresh requests, the peer check and a second instance.
#include "app/dde_server.h"
#include "app/main_frame.h"
#include "platform/local_service.h"

#include "support/recording_ui.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

// A small client: one line out, one line back, while the server's events run.
class Client {
public:
    // Client and server share this thread, so the wait for a connection has to run the event loop;
    // either final state ends it, because a refused connection never reaches ConnectedState.
    explicit Client(const QString& path) {
        socket_.connectToServer(path);
        Pump([this] { return socket_.state() == QLocalSocket::ConnectedState || socket_.state() == QLocalSocket::UnconnectedState; });
    }
    bool connected() {
        Pump([] { return false; }, 50);
        return socket_.state() == QLocalSocket::ConnectedState;
    }
    // Sends one line and waits for one complete line back. A buffered reply is looked for before
    // the socket state counts, so an error line sent just before the server hangs up is still
    // returned. "<closed>" means no full line came, either because the connection ended or because
    // the wait of 3000 ms ran out.
    QString Ask(const QString& line) {
        socket_.write(line.toUtf8() + '\n');
        socket_.flush();
        Pump([this] { return socket_.canReadLine() || socket_.state() != QLocalSocket::ConnectedState; });
        return socket_.canReadLine() ? QString::fromUtf8(socket_.readLine()).chopped(1) : QStringLiteral("<closed>");
    }
    QLocalSocket socket_;

private:
    // Alternates between running the events that let the server accept and answer, and giving the
    // socket up to 5 ms to receive. It gives up silently after `ms`, so callers must check the
    // socket again themselves.
    template <class Done>
    void Pump(Done done, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            socket_.waitForReadyRead(5);
        }
    }
};

// A server listening on a socket in a temporary directory of its own, away from any running
// program. Members are destroyed in reverse order, so server_ goes before the directory that holds
// its socket.
class RefreshService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.path() + "/VELMORA";
        // Each refresh is kept as "topic|item", for example "REFRESHWITS|WELL W1", so a test can
        // check both the values and the number of calls.
        server_.m_fnRefresh = [this](const QString& topic, const QString& item) { refreshes_ << topic + "|" + item; };
        ASSERT_TRUE(server_.Create("VELMORA", path_));
    }
    kvtest::ScopedUi ui_;
    QTemporaryDir dir_;
    QString path_;
    CMyServer server_;
    QStringList refreshes_;
};

TEST_F(RefreshService, TopicsConnectInAnyCaseAndOthersAreRefused) {
    Client c(path_);
    // A refused topic leaves the client unconnected but the socket open, which is why the next
    // request gets an error line and not a closed connection.
    EXPECT_EQ(c.Ask("CONNECT nothing"), "NO");
    EXPECT_EQ(c.Ask("REQUEST Topics"), "ERR not connected");
    EXPECT_EQ(c.Ask("CONNECT system"), "OK");
    EXPECT_EQ(c.Ask("REQUEST Topics"), "DATA System\tREFRESH\tREFRESHWITS");
    EXPECT_EQ(c.Ask("REQUEST SysItems"), "DATA TopicItemList\tFormats\tTopics\tSysItems");
    EXPECT_EQ(c.Ask("REQUEST TopicItemList"), "DATA TopicItemList\tFormats");
    EXPECT_EQ(c.Ask("REQUEST formats"), "DATA TEXT");
    // On the System topic an unknown item and any EXECUTE get a plain "0"; only a line whose verb
    // is unknown gets an ERR reply.
    EXPECT_EQ(c.Ask("REQUEST nothing"), "0");
    EXPECT_EQ(c.Ask("EXECUTE anything"), "0");
    // The answer lists service and topic in pairs, all separated by tabs: VELMORA with System,
    // then with REFRESH, then with REFRESHWITS.
    EXPECT_EQ(c.Ask("WILDCONNECT"), "DATA VELMORA\tSystem\tVELMORA\tREFRESH\tVELMORA\tREFRESHWITS");
    EXPECT_EQ(c.Ask("bogus"), "ERR unknown request");
    EXPECT_EQ(c.Ask("DISCONNECT"), "OK");
}

TEST_F(RefreshService, APokeOnRefreshHandsOverTheItemAndAnswersZero) {
    Client c(path_);
    EXPECT_EQ(c.Ask("CONNECT REFRESH"), "OK");
    // The tab ends the item name, which may itself hold spaces and slashes; the "x" after it does
    // not reach the callback. The "0" is the normal answer here even though the refresh has run.
    EXPECT_EQ(c.Ask("POKE WELL 100/01-02\tx"), "0");
    // EXECUTE is acknowledged on this topic but adds no refresh, as the single recorded entry
    // shows.
    EXPECT_EQ(c.Ask("EXECUTE go"), "ACK");
    EXPECT_EQ(refreshes_, QStringList{"REFRESH|WELL 100/01-02"});
    Client wits(path_);
    EXPECT_EQ(wits.Ask("CONNECT REFRESHWITS"), "OK");
    // A REQUEST triggers the refresh just as a POKE does.
    EXPECT_EQ(wits.Ask("REQUEST WELL W1"), "0");
    EXPECT_EQ(refreshes_.last(), "REFRESHWITS|WELL W1");
    // A lower-case topic connects but refreshes nothing.
    Client lower(path_);
    EXPECT_EQ(lower.Ask("CONNECT refresh"), "OK");
    EXPECT_EQ(lower.Ask("POKE WELL W1\tx"), "0");
    // The count stays at 2, the REFRESH and REFRESHWITS entries from above.
    EXPECT_EQ(refreshes_.size(), 2);
}

TEST_F(RefreshService, AForeignUserIsRefused) {
    // The test can only connect as its own user, so the server is told to expect a different one.
    server_.Transport().m_expectedUid = ::getuid() + 1;
    Client c(path_);
    EXPECT_EQ(c.Ask("CONNECT System"), "<closed>");
}

TEST_F(RefreshService, OverlongLinesCloseTheConnection) {
    Client c(path_);
    // The line passes the limit by 10 characters; the server explains itself once and then hangs
    // up, so the next Ask finds the socket closed.
    EXPECT_EQ(c.Ask(QString(kv::kMaxServiceLine + 10, QLatin1Char('A'))), "ERR line too long");
    EXPECT_EQ(c.Ask("CONNECT System"), "<closed>");
}

TEST_F(RefreshService, OneServerPerProcessAndPerSocket) {
    CMyServer second;
    // A different socket path does not help: the limit of one server holds for the process. After
    // Shutdown the second object is still refused.
    EXPECT_FALSE(second.Create("VELMORA", dir_.path() + "/OTHER"));
    server_.Shutdown();
    EXPECT_FALSE(second.Create("VELMORA", dir_.path() + "/OTHER"));
}

TEST(RefreshServiceStart, ASecondInstanceReportsServiceFailedToStart) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    const QString path = dir.path() + "/VELMORA";
    // A real listener holds the path, so the frame must report the failure in its status text and
    // not take the socket over.
    QLocalServer other; // another running program
    ASSERT_TRUE(other.listen(path));
    CMainFrame frame;
    EXPECT_FALSE(frame.StartDdeService(path));
    ASSERT_FALSE(ui->statusTexts.empty());
    EXPECT_TRUE(ui->statusTexts.back().startsWith("Service failed to start. Error: ")) << ui->statusTexts.back().toStdString();
    other.close();
    // A socket nobody answers on is stale and is replaced.
    QFile stale(path);
    // A plain file at the path plays the part of the stale socket.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(frame.StartDdeService(path));
    Client c(path);
    EXPECT_EQ(c.Ask("CONNECT REFRESH"), "OK");
}

} // namespace

// A companion program run from a shell tells the running program to redraw a
// well through its refresh topic; with no program serving, it hears so.
TEST(RefreshRequest, ReachesTheRunningProgramOrSaysNobodyAnswers) {
    kvtest::ScopedUi ui;
    // The process id in the name keeps parallel test runs apart.
    const QString name = QStringLiteral("KVTEST-%1").arg(QCoreApplication::applicationPid());
    QStringList refreshes;
    {
        // The server lives only inside this block, so the last request of the test finds nobody.
        CMyServer server;
        server.m_fnRefresh = [&](const QString& topic, const QString& item) { refreshes << topic + "|" + item; };
        ASSERT_TRUE(server.Create(name));
        std::atomic<int> done{-1};
        QString error;
        // The request waits for an answer that the server can give only while this thread runs its
        // events, so it needs a thread of its own. `done` is -1 while it runs, then 1 or 0.
        std::thread client([&] { done = kv::requestService(name, "REFRESH", "WELL 4021-118", &error) ? 1 : 0; });
        QElapsedTimer t;
        t.start();
        while (done < 0 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        client.join();
        EXPECT_EQ(done, 1) << error.toStdString();
        EXPECT_EQ(refreshes, QStringList{"REFRESH|WELL 4021-118"});
    }
    QString error;
    EXPECT_FALSE(kv::requestService(name, "REFRESH", "WELL W1", &error, 500));
    EXPECT_TRUE(error.startsWith("no program answers at ")) << error.toStdString();
}
