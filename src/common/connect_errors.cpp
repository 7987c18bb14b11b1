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
    // The driver manager's words for an unknown data source say nothing a
    // user can act on.
    if (error.state() == QLatin1String("IM002"))
        text = QStringLiteral("no data source of that name is set up in the ODBC settings (odbc.ini). Give the name "
                              "of one that is (korvelan-setup sets up the embedded database's), or choose one in "
                              "Connect. [") +
               text + u']';
    return WithoutSecret(text, password);
}
