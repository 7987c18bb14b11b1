#pragma once
// A local service for the program's own user: a QLocalServer socket in the
// user's runtime folder (mode 0700, the socket itself user-only), each peer's
// user ID checked against ours, requests read as bounded lines (see
// service_protocol.h) and handed to a handler whose answer is sent back. A
// socket file left by a program that ended without removing it is removed
// only when nobody answers on it.
#include "platform/service_protocol.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace kv {

// The runtime folder's socket of a service name ($XDG_RUNTIME_DIR, else a
// private folder under the temporary folder).
QString serviceSocketPath(const QString& serviceName);

// The name the running program serves its refresh topics under.
inline constexpr char kProgramServiceName[] = "VELMORA";
// The item of its "REFRESH" topic that makes it read the symbols again.
inline constexpr char kRefreshSymbolsItem[] = "SYMBOLS";

// True when a program of this user listens under the service name now.
bool serviceAnswers(const QString& serviceName, int timeoutMs = 500);

// Sends one request to a topic of a running service (CONNECT, the request,
// DISCONNECT) and waits at most `timeoutMs` for each answer. False when no
// program serves that name (`error` says why).
bool requestService(const QString& serviceName, const QString& topic, const QString& item,
                    QString* error = nullptr, int timeoutMs = 2000);

class LocalService : public QObject {
public:
    // The handler gets the connection and the request and returns the answer
    // line (without "\n"); empty sends nothing.
    using Handler = std::function<QString(int connection, const ServiceRequest& request)>;
    using Closed = std::function<void(int connection)>;

    LocalService();
    ~LocalService() override;

    // Listens at `path`; false when another process answers there or the
    // socket cannot be made (`error` gets the reason, `code` a number).
    bool listen(const QString& path, QString* error = nullptr, int* code = nullptr);
    void close();
    bool isListening() const;
    QString path() const { return path_; }

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void setClosedHandler(Closed closed) { closed_ = std::move(closed); }
    // Sends a line to a connection (advise data); false when it is gone.
    bool send(int connection, const QString& line);
    void disconnect(int connection);

    // Peers must run as this user (tests change it to see a refusal).
    uid_t m_expectedUid;
    // At most this many connections at a time.
    int m_maxConnections = 32;

private:
    void accept();
    void readFrom(int id);
    void drop(int id);

    QLocalServer* server_ = nullptr;
    QString path_;
    Handler handler_;
    Closed closed_;
    std::map<int, QLocalSocket*> sockets_;
    std::map<int, QByteArray> pending_;
    int nextId_ = 1;
};

} // namespace kv
