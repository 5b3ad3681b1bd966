#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/calendar_error_message.h"
#include "app/core/calendar/google_calendar_api_client.h"
#include "app/core/network/http_client.h"
#include "app/core/storage/secure_token_store.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;

namespace {

TEST(CalendarErrorMessage, EveryFailureReadsAsOneSentence) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString message;
    };
    const Case cases[] = {
        {"revoked grant",
         std::make_exception_ptr(
             CalendarAuthException("Google says this calendar connection expired.", true)),
         "Reconnect a@x.com to keep syncing calendars."},
        {"other sign-in failure",
         std::make_exception_ptr(CalendarAuthException("Malformed ID token from Google.")),
         "Malformed ID token from Google."},
        {"401", std::make_exception_ptr(GoogleCalendarApiError(401, "Invalid Credentials")),
         "Google rejected the sign-in for a@x.com. Reconnect the account."},
        {"403 with a full stop", std::make_exception_ptr(GoogleCalendarApiError(403, "Quota exceeded.")),
         "Google denied calendar access for a@x.com: Quota exceeded."},
        {"403 without a message", std::make_exception_ptr(GoogleCalendarApiError(403, "  ")),
         "Google denied calendar access for a@x.com."},
        {"429", std::make_exception_ptr(GoogleCalendarApiError(429, "Rate Limit Exceeded")),
         "Google Calendar is rate-limiting requests. Try again in a minute."},
        {"503", std::make_exception_ptr(GoogleCalendarApiError(503, {})),
         "Google Calendar is rate-limiting requests. Try again in a minute."},
        {"500 without a message", std::make_exception_ptr(GoogleCalendarApiError(500, {})),
         "Google Calendar returned an error (500)."},
        {"404 with a message", std::make_exception_ptr(GoogleCalendarApiError(404, "Not Found")),
         "Google Calendar returned an error (404): Not Found."},
        {"network",
         std::make_exception_ptr(
             HttpTransportError(HttpTransportError::Kind::network, "No response from google")),
         "Couldn't reach Google Calendar. Check your connection and try again."},
        {"time-out",
         std::make_exception_ptr(
             HttpTransportError(HttpTransportError::Kind::timeout, "No response within 30 s")),
         "Couldn't reach Google Calendar. Check your connection and try again."},
        {"keyring with details",
         std::make_exception_ptr(SecureTokenStoreError("Could not read", "5", "No keyring daemon")),
         "Couldn't read the saved Google sign-in from the keyring (No keyring daemon). Reconnect a@x.com."},
        {"keyring with only a code",
         std::make_exception_ptr(SecureTokenStoreError("Could not read", "5", {})),
         "Couldn't read the saved Google sign-in from the keyring (5). Reconnect a@x.com."},
        {"anything else", std::make_exception_ptr(std::logic_error("bug")),
         "Couldn't update calendars (std::logic_error)."},
        {"not even an exception", std::make_exception_ptr(42), "Couldn't update calendars (int)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendarErrorMessage(c.error, "a@x.com"), c.message) << c.name;
}

} // namespace
