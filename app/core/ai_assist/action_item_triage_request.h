#pragma once

// What action-item triage asks the on-device model about each item pulled out of a meeting: is it real
// work, is it the user's own, and how soon is it wanted. The model sees the item texts, the meeting's
// project name and the names of the others in the room; never the transcript, never an address.

#include "app/core/ai_assist/on_device_decisions.h"
#include "app/core/json/ordered_json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orvel {

// One action item offered for triage; the caller numbers them "0", "1", ... in extraction order.
struct ExtractedCandidate {
    QString id;
    QString text;
};

enum class ActionItemUrgency { immediate, soon, whenever };
// "immediate", "soon", "whenever".
QString actionItemUrgencyName(ActionItemUrgency urgency);
std::optional<ActionItemUrgency> parseActionItemUrgency(const QString& name);

// The names the user goes by, distinct, in the order found.
struct UserIdentity {
    QStringList knownAs;
};

// What the model is told about the meeting: its project, who else was in the room (labels, never
// addresses) and who the user is.
struct TriageContext {
    std::optional<QString> projectName;
    QStringList otherAttendees;
    UserIdentity user;

    // The others and the user; 0 when nobody else is known.
    int attendeeCount() const { return otherAttendees.isEmpty() ? 0 : int(otherAttendees.size()) + 1; }
    // Without a name for the user, "is it theirs" cannot be asked.
    bool canJudgeOwnership() const { return !user.knownAs.isEmpty(); }
};

// A meeting's attendees as labels: the user's own, and everybody else's.
struct AttendeeLabels {
    QStringList mine;
    QStringList others;
    bool operator==(const AttendeeLabels&) const = default;
};

// Splits an attendee list (JSON: addresses, or objects with "name" or "displayName" and "email") by the
// user's addresses, compared without case. Each attendee is labelled by name, else by the local part of
// the address; lists keep distinct labels in first-seen order. Anything unreadable gives none.
AttendeeLabels splitAttendees(const std::optional<QString>& attendeesJson, const QStringList& userAddresses);

// Whether the text reads as an e-mail address: a last "@" that is neither first nor last, with a "." after.
bool looksLikeEmailAddress(const QString& text);
// The text before the last "@", trimmed; none when there is no "@" after the first character.
std::optional<QString> emailLocalPart(const QString& address);

struct ActionItemTriageRequest {
    OrderedJson context;
    // One subject per item, with its questions under "<id>.actionable", "<id>.mine" and "<id>.urgency".
    DecisionSubjects subjects;
    // The ids asked about, in order.
    std::vector<QString> candidateIds;
    bool asksOwnership = false;

    // How many items one request asks about at most; the rest get no verdict and stay.
    static constexpr std::size_t mostItems = 20;

    // None when there are no candidates.
    static std::optional<ActionItemTriageRequest> build(const TriageContext& context,
                                                        const std::vector<ExtractedCandidate>& candidates);
};

} // namespace orvel
