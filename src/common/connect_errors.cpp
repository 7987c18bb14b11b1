#include "common/connect_errors.h"

#include <QRegularExpression>

QString WithoutSecret(const QString& text, const QString& password) {
    QString out = text;
    static const QRegularExpression pwd(QStringLiteral("(PWD|PASSWORD)\\s*=\\s*(\\{[^}]*\\}|[^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    out.replace(pwd, QStringLiteral("\\1=****"));
    if (!password.isEmpty())
        out.replace(password, QStringLiteral("****"));
    return out;
}

QString ConnectFailureText(const kv::DbError& error, const QString& password) {
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(error.what()).trimmed();
    if (!error.state().isEmpty())
        text += QStringLiteral(" (SQLSTATE %1)").arg(error.state());
    return WithoutSecret(text, password);
}
