#include "app/core/calendar/calendar_error_message.h"

#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/google_calendar_api_client.h"
#include "app/core/network/http_client.h"
#include "app/core/storage/secure_token_store.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace orvel {

namespace {

// ": " and Google's message without its own full stop, or nothing when it gave none.
QString reasonOf(const QString& message) {
    QString reason = message.trimmed();
    if (reason.endsWith(u'.')) reason.chop(1);
    return reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
}

// "std::logic_error" rather than the mangled name; our own namespace is left off.
QString typeName(const std::type_info* type) {
    if (!type) return QStringLiteral("unknown error");
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type->name());
    if (name.startsWith(QLatin1String("orvel::"))) name.remove(0, 7);
    return name;
}

} // namespace

QString calendarErrorMessage(const std::exception_ptr& error, const QString& accountLabel) {
    try {
        std::rethrow_exception(error);
    } catch (const CalendarAuthException& e) {
        if (e.needsReconnect())
            return QStringLiteral("Reconnect %1 to keep syncing calendars.").arg(accountLabel);
        return e.message();
    } catch (const GoogleCalendarApiError& e) {
        switch (e.status()) {
        case 401:
            return QStringLiteral("Google rejected the sign-in for %1. Reconnect the account.")
                .arg(accountLabel);
        case 403:
            return QStringLiteral("Google denied calendar access for %1%2.")
                .arg(accountLabel, reasonOf(e.message()));
        case 429:
        case 503:
            return QStringLiteral("Google Calendar is rate-limiting requests. Try again in a minute.");
        default:
            return QStringLiteral("Google Calendar returned an error (%1)%2.")
                .arg(e.status())
                .arg(reasonOf(e.message()));
        }
    } catch (const HttpTransportError&) {
        return QStringLiteral("Couldn't reach Google Calendar. Check your connection and try again.");
    } catch (const HttpTargetRefused&) {
        return QStringLiteral("Couldn't reach Google Calendar. Check your connection and try again.");
    } catch (const SecureTokenStoreError& e) {
        QString what = e.details();
        if (what.isEmpty()) what = e.code();
        if (what.isEmpty()) what = QString::fromUtf8(e.what());
        return QStringLiteral("Couldn't read the saved Google sign-in from the keyring (%1). Reconnect %2.")
            .arg(what, accountLabel);
    } catch (const std::exception& e) {
        return QStringLiteral("Couldn't update calendars (%1).").arg(typeName(&typeid(e)));
    } catch (...) {
        return QStringLiteral("Couldn't update calendars (%1).")
            .arg(typeName(abi::__cxa_current_exception_type()));
    }
}

} // namespace orvel
