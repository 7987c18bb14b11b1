#include "platform/db_error.h"

namespace kv {

DbError::DbError(QString text, QString state, int nativeCode, int returnCode)
    : text_(std::move(text)), state_(std::move(state)), native_(nativeCode),
      returnCode_(returnCode), what_(text_.toUtf8()) {}

QString DbError::stateNativeOrigin() const {
    // The origin is the run of bracketed vendor names that leads the message.
    QString origin;
    qsizetype i = 0;
    while (i < text_.size() && text_.at(i) == QLatin1Char('[')) {
        qsizetype close = text_.indexOf(QLatin1Char(']'), i);
        if (close < 0)
            break;
        origin += text_.mid(i, close - i + 1);
        i = close + 1;
    }
    // A refusal in words, of no driver, has no such line; nor has a missing
    // right, which the connection always says in words (what was refused and
    // who gives the right): the codes would add nothing a user can act on.
    if ((state_.isEmpty() && native_ == 0 && origin.isEmpty()) || state_ == QLatin1String("42501"))
        return {};
    return QStringLiteral("State:%1,Native:%2,Origin:%3").arg(state_).arg(native_).arg(origin);
}

const char* DbError::what() const noexcept {
    return what_.constData();
}

} // namespace kv
