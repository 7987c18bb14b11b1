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

bool IsPasswordRefusal(const kv::DbError& error) {
    return error.state() == QLatin1String("28P01") ||
           (error.state() == QLatin1String("28000") && !error.text().contains(QLatin1String("does not exist"))) ||
           error.text().contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive);
}

QString ConnectFailureText(const kv::DbError& error, const QString& password) {
    // The driver's words for a wrong password name the rule the server
    // applied; the user needs only to know what to type again.
    if (IsPasswordRefusal(error))
        return QStringLiteral("the server did not accept the password of that user ID. Give the password again "
                              "(it is case-sensitive).");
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
