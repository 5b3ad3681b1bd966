#include "app/core/ai_assist/action_item_triage_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace orvel {

QString actionItemUrgencyName(ActionItemUrgency urgency) {
    switch (urgency) {
    case ActionItemUrgency::immediate:
        return QStringLiteral("immediate");
    case ActionItemUrgency::soon:
        return QStringLiteral("soon");
    case ActionItemUrgency::whenever:
        break;
    }
    return QStringLiteral("whenever");
}

std::optional<ActionItemUrgency> parseActionItemUrgency(const QString& name) {
    for (ActionItemUrgency urgency :
         {ActionItemUrgency::immediate, ActionItemUrgency::soon, ActionItemUrgency::whenever})
        if (actionItemUrgencyName(urgency) == name) return urgency;
    return std::nullopt;
}

bool looksLikeEmailAddress(const QString& text) {
    const qsizetype at = text.lastIndexOf(u'@');
    return at > 0 && at < text.size() - 1 && text.mid(at + 1).contains(u'.');
}

std::optional<QString> emailLocalPart(const QString& address) {
    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0) return std::nullopt;
    const QString local = address.left(at).trimmed();
    if (local.isEmpty()) return std::nullopt;
    return local;
}

namespace {

QString textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString().trimmed();
    if (value.isDouble() || value.isBool()) return value.toVariant().toString().trimmed();
    return {};
}

void addDistinct(QStringList& list, const QString& label) {
    if (!list.contains(label)) list << label;
}

} // namespace

AttendeeLabels splitAttendees(const std::optional<QString>& attendeesJson, const QStringList& userAddresses) {
    AttendeeLabels labels;
    if (!attendeesJson || attendeesJson->trimmed().isEmpty()) return labels;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(attendeesJson->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return labels;

    QSet<QString> mine;
    for (const QString& address : userAddresses)
        if (const QString normal = address.trimmed().toLower(); !normal.isEmpty()) mine.insert(normal);

    for (const QJsonValue& entry : document.array()) {
        std::optional<QString> name;
        std::optional<QString> address;
        if (entry.isString()) {
            const QString text = entry.toString().trimmed();
            if (text.isEmpty()) continue;
            if (looksLikeEmailAddress(text))
                address = text;
            else
                name = text;
        } else if (entry.isObject()) {
            const QJsonObject object = entry.toObject();
            for (const char* key : {"name", "displayName"}) {
                const QString text = textOf(object.value(QLatin1String(key)));
                if (!text.isEmpty()) {
                    name = text;
                    break;
                }
            }
            const QString email = textOf(object.value(QLatin1String("email")));
            if (looksLikeEmailAddress(email)) address = email;
        } else {
            continue;
        }
        const std::optional<QString> label = name ? name : address ? emailLocalPart(*address) : std::nullopt;
        if (!label) continue;
        addDistinct(address && mine.contains(address->toLower()) ? labels.mine : labels.others, *label);
    }
    return labels;
}

namespace {

std::vector<DecisionOption> urgencyOptions() {
    return {
        {QStringLiteral("immediate"), QStringLiteral("It was committed to for today or tomorrow, it is "
                                                     "already late, or something else is visibly waiting "
                                                     "on it.")},
        {QStringLiteral("soon"),
         QStringLiteral("Real work with a horizon of days. Nothing was said that makes it more pressing than "
                        "the rest of the week — pick this when the item gives no timing at all.")},
        {QStringLiteral("whenever"), QStringLiteral("Agreed to, with nothing pressing about when. "
                                                    "Housekeeping, a nice-to-have, or something explicitly "
                                                    "parked.")},
    };
}

OrderedJson stringArray(const QStringList& texts) {
    OrderedJson::Array items;
    for (const QString& text : texts)
        items.emplace_back(text);
    return OrderedJson::array(std::move(items));
}

} // namespace

std::optional<ActionItemTriageRequest>
ActionItemTriageRequest::build(const TriageContext& context,
                               const std::vector<ExtractedCandidate>& candidates) {
    if (candidates.empty()) return std::nullopt;

    ActionItemTriageRequest request;
    request.asksOwnership = context.canJudgeOwnership();

    OrderedJson::Object meeting{{"project", context.projectName.value_or(QStringLiteral("none"))}};
    if (!context.otherAttendees.isEmpty()) {
        meeting.emplace_back("other_attendees", stringArray(context.otherAttendees));
        meeting.emplace_back("attendee_count", context.attendeeCount());
    }
    OrderedJson::Object contextJson{{"meeting", OrderedJson::object(std::move(meeting))}};
    if (request.asksOwnership)
        contextJson.emplace_back("user",
                                 OrderedJson::object({{"known_as", stringArray(context.user.knownAs)}}));
    request.context = OrderedJson::object(std::move(contextJson));

    const QString actionable = QStringLiteral(
        "This action item is a concrete piece of work that somebody has to go and do. It is not a topic that "
        "was merely discussed, a decision that was recorded, an FYI, or a vague aspiration like \"we should "
        "look into this sometime\".");
    const QString mine = QStringLiteral(
        "The work in this action item is the user's own to do — they committed to it, or it was assigned to "
        "them. The user is the person named under \"user\"; anyone else in the room is listed under "
        "\"meeting\". An item that names somebody else as the one doing it is not the user's, and neither is "
        "something the group agreed to in general.");
    const QString urgency = QStringLiteral(
        "How soon does this action item want doing? Judge it from what the item itself says about timing.");
    const std::vector<DecisionOption> options = urgencyOptions();

    const std::size_t count = std::min(candidates.size(), mostItems);
    for (std::size_t i = 0; i < count; ++i) {
        const ExtractedCandidate& candidate = candidates[i];
        DecisionSubject subject{OrderedJson(candidate.text), {}};
        subject.questions.emplace_back(candidate.id + QStringLiteral(".actionable"),
                                       NoulQuestion{actionable});
        if (request.asksOwnership)
            subject.questions.emplace_back(candidate.id + QStringLiteral(".mine"), NoulQuestion{mine});
        subject.questions.emplace_back(candidate.id + QStringLiteral(".urgency"),
                                       ChoiceQuestion{urgency, options});
        request.candidateIds.push_back(candidate.id);
        request.subjects.emplace_back(candidate.id, std::move(subject));
    }
    return request;
}

} // namespace orvel
