/*
 * Builds the message shown when a row to update or delete has vanished; the title is optional.
 */
#include "data/write_back.h"

QString WriteBackMissingRowText(const QString& title) {
    QString text = QStringLiteral("The row to change is no longer in the database");
    if (!title.isEmpty())
        text += QStringLiteral(" (") + title + QLatin1Char(')');
    return text + QStringLiteral(": another user may have changed it. The data are read again.");
}
