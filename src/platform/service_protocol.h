#pragma once
// The line protocol of the program's local service (what DDE transactions
// are on the desktop it was written for). A client sends one request per
// line, UTF-8, ended by "\n", at most kMaxServiceLine bytes:
//   CONNECT <topic>          -> OK | NO
//   WILDCONNECT [<topic>]    -> DATA <service>\t<topic>[\t<service>\t<topic>...] | NO
//   REQUEST <item>           -> DATA <text> | 0
//   ADVREQ <item>            -> DATA <text> | 0
//   ADVSTART <item>          -> OK | 0
//   POKE <item>\t<data>      -> ACK | 0
//   ADVDATA <item>\t<data>   -> ACK | 0
//   EXECUTE <command>        -> ACK | 0
//   DISCONNECT               -> OK (the connection is closed)
// Every transaction but CONNECT, WILDCONNECT and DISCONNECT needs a topic
// (CONNECT first). A line that does not parse is answered "ERR <reason>";
// a line longer than the limit closes the connection. While an advise loop
// runs the server may send "ADVISE <topic>\t<item>\t<text>" lines.
#include <QByteArray>
#include <QString>

namespace kv {

constexpr int kMaxServiceLine = 4096;

enum class ServiceVerb { Connect, WildConnect, Request, AdviseRequest, AdviseStart, Poke, AdviseData, Execute, Disconnect };

struct ServiceRequest {
    ServiceVerb verb = ServiceVerb::Connect;
    QString name; // topic, item or command
    QString data; // POKE and ADVDATA
};

// Parses one line (without its "\n"; a trailing "\r" is dropped). False with
// `error` set for anything else: an unknown verb, a missing or empty name,
// control characters, bad UTF-8 or a line over the limit.
bool parseServiceRequest(const QByteArray& line, ServiceRequest& out, QString* error = nullptr);

// An answer or advise line: control characters other than tab become blanks,
// "\n" is appended.
QByteArray serviceLine(const QString& text);

} // namespace kv
