/*
 * Carries a line-based request service over a local socket, with both the asking and the answering
 * side. A client connects, sends CONNECT, REQUEST and DISCONNECT, and waits for a reply line after
 * each. On the serving side accept admits a connection and gives it a number, readFrom cuts its
 * bytes into lines for the handler, and drop ends it. The socket and the unfinished input of a
 * connection are kept under that number, and drop removes both.
 */
#include "platform/local_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

// Falls back to a folder under the temporary path when the runtime directory is unset or missing;
// the user id in its name gives each user a separate one.
QString serviceSocketPath(const QString& serviceName) {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        dir = QDir::tempPath() + QStringLiteral("/korvelan-") + QString::number(::getuid());
        QDir().mkpath(dir);
    }
    // The folder is the user's alone.
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return dir + QLatin1Char('/') + serviceName;
}

bool serviceAnswers(const QString& serviceName, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serviceSocketPath(serviceName));
    const bool answers = socket.waitForConnected(timeoutMs);
    socket.abort();
    return answers;
}

// The timeout bounds each single wait, not the call, so a slow partner can hold the caller for
// several times timeoutMs.
bool requestService(const QString& serviceName, const QString& topic, const QString& item, QString* error,
                    int timeoutMs) {
    const QString path = serviceSocketPath(serviceName);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) {
        if (error)
            *error = QStringLiteral("no program answers at %1").arg(path);
        return false;
    }
    // Gives an empty array on a timeout or a lost connection, which the callers below read as no
    // answer.
    auto ask = [&](const QString& line) {
        socket.write(serviceLine(line));
        if (!socket.waitForBytesWritten(timeoutMs))
            return QByteArray();
        while (!socket.canReadLine())
            if (!socket.waitForReadyRead(timeoutMs))
                return QByteArray();
        return socket.readLine().trimmed();
    };
    const QByteArray connected = ask(QStringLiteral("CONNECT ") + topic);
    if (connected != "OK") {
        if (error)
            *error = QStringLiteral("the program at %1 has no topic %2").arg(path, topic);
        return false;
    }
    const bool answered = !ask(QStringLiteral("REQUEST ") + item).isEmpty();
    // The reply no longer matters, as the answer is already known.
    ask(QStringLiteral("DISCONNECT"));
    if (!answered && error)
        *error = QStringLiteral("the program at %1 did not answer").arg(path);
    return answered;
}

LocalService::LocalService() : m_expectedUid(::getuid()) {}

LocalService::~LocalService() {
    close();
}

bool LocalService::listen(const QString& path, QString* error, int* code) {
    // Listening again first ends the old server and its connections.
    close();
    // Somebody answering there is another running instance: leave it alone.
    if (QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            probe.disconnectFromServer();
            if (error)
                *error = QStringLiteral("another instance serves %1").arg(path);
            if (code)
                *code = int(QAbstractSocket::AddressInUseError);
            return false;
        }
        // Nobody answered within half a second, so the socket file is taken for a leftover and
        // removed before the name is bound again.
        QLocalServer::removeServer(path);
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(m_maxConnections);
    if (!server_->listen(path)) {
        if (error)
            *error = server_->errorString();
        if (code)
            *code = int(server_->serverError());
        delete server_;
        // Null again, so isListening and close see that there is no server.
        server_ = nullptr;
        return false;
    }
    ::chmod(QFile::encodeName(path).constData(), 0600);
    path_ = path;
    QObject::connect(server_, &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

void LocalService::close() {
    // drop erases the entry, so the loop takes the first one until none is left. The closed
    // callback runs for each, also when the destructor calls this.
    while (!sockets_.empty())
        drop(sockets_.begin()->first);
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    path_.clear();
}

bool LocalService::isListening() const {
    return server_ && server_->isListening();
}

void LocalService::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        struct ucred cred {};
        socklen_t len = sizeof cred;
        // The kernel reports the user id of the connecting process. A peer of another user, or one
        // beyond the connection limit, is cut off before it gets a number, so neither callback
        // hears of it.
        const bool known = ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0;
        if (!known || cred.uid != m_expectedUid || int(sockets_.size()) >= m_maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const int id = nextId_++;
        sockets_[id] = socket;
        socket->setReadBufferSize(kMaxServiceLine * 4);
        // The slots hold the number instead of the pointer, so a late signal for a dropped
        // connection finds no entry and does nothing.
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, id] { readFrom(id); });
        QObject::connect(socket, &QLocalSocket::disconnected, this, [this, id] { drop(id); });
    }
}

void LocalService::readFrom(int id) {
    auto it = sockets_.find(id);
    if (it == sockets_.end())
        return;
    QLocalSocket* socket = it->second;
    // Keeps the part of a line that has not ended yet for the next call. drop erases this buffer,
    // so the loop must return after a drop without touching the reference again.
    QByteArray& buffer = pending_[id];
    buffer += socket->readAll();
    for (;;) {
        const int nl = buffer.indexOf('\n');
        if (nl < 0) {
            // Without this limit a peer that never sends a line feed could make the buffer grow
            // without end.
            if (buffer.size() > kMaxServiceLine) {
                socket->write(serviceLine(QStringLiteral("ERR line too long")));
                socket->flush();
                drop(id);
            }
            return;
        }
        const QByteArray line = buffer.left(nl);
        buffer.remove(0, nl + 1);
        if (line.size() > kMaxServiceLine) {
            socket->write(serviceLine(QStringLiteral("ERR line too long")));
            // drop aborts the socket, which discards unsent bytes, so the error line has to be
            // flushed first.
            socket->flush();
            drop(id);
            return;
        }
        ServiceRequest request;
        QString error;
        QString answer;
        if (!parseServiceRequest(line, request, &error))
            answer = QStringLiteral("ERR ") + error;
        else if (handler_)
            answer = handler_(id, request);
        // An empty answer sends nothing, and a client in requestService then waits until its
        // timeout.
        if (!answer.isEmpty())
            socket->write(serviceLine(answer));
        // The handler sees a disconnect request too, and its answer goes out before the connection
        // ends.
        if (parseServiceRequest(line, request) && request.verb == ServiceVerb::Disconnect) {
            socket->flush();
            drop(id);
            return;
        }
        // The handler may have closed the connection.
        if (sockets_.find(id) == sockets_.end())
            return;
    }
}

// True means that the connection exists and the line was queued, not that the peer has received
// it.
bool LocalService::send(int connection, const QString& line) {
    auto it = sockets_.find(connection);
    if (it == sockets_.end())
        return false;
    it->second->write(serviceLine(line));
    return true;
}

void LocalService::disconnect(int connection) {
    drop(connection);
}

void LocalService::drop(int id) {
    auto it = sockets_.find(id);
    if (it == sockets_.end())
        return;
    QLocalSocket* socket = it->second;
    sockets_.erase(it);
    pending_.erase(id);
    // abort can emit disconnected, which would lead back into drop, so the signals are cut first.
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // Deletion is deferred because drop may be running inside a signal of this very socket, as
    // when readFrom calls it.
    socket->deleteLater();
    // Called last, when the number is already forgotten: a callback that sends to it gets false,
    // and one that disconnects it does nothing.
    if (closed_)
        closed_(id);
}

} // namespace kv
