#include "app/core/async/exception_message.h"

namespace orvel {

namespace {
const QString somethingWentWrong = QStringLiteral("Something went wrong.");
}

QString exceptionMessage(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const UserWordedError& e) {
        return e.userMessage();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return somethingWentWrong;
    }
}

QString failureMessage(const QString& action, const std::exception_ptr& error) {
    QString reason;
    try {
        std::rethrow_exception(error);
    } catch (const UserWordedError& e) {
        reason = e.userReason();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = asReason(somethingWentWrong);
    }
    if (reason.isEmpty()) return action + u'.';
    return action + QStringLiteral(": ") + reason;
}

QString exceptionDetails(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

QString asReason(const QString& sentence) {
    QString reason = sentence.trimmed();
    if (reason.size() >= 2 && reason[0].isUpper() && !reason[1].isUpper()) reason[0] = reason[0].toLower();
    if (!reason.isEmpty() && !reason.endsWith(u'.') && !reason.endsWith(u'!') && !reason.endsWith(u'?'))
        reason += u'.';
    return reason;
}

} // namespace orvel
