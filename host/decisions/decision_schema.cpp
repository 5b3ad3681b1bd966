#include "host/decisions/decision_schema.h"

#include "engine/protocol/payload.h"
#include "host/decisions/json_text.h"

#include <algorithm>

namespace orvel::host::DecisionSchema {

namespace on_device_decisions_contract = protocol::on_device_decisions;
using json_text::Object;

namespace {

QString label(std::size_t position) {
    return QStringLiteral("q") + QString::number(position);
}

QStringList certaintyNames() {
    QStringList names;
    for (QStringView certainty : on_device_decisions_contract::certainties)
        names << certainty.toString();
    return names;
}

QByteArray answerSchema(const DecisionQuestion& question, const QString& p, const QString& P) {
    if (!question.isChoice) return Object().add(u"type", json_text::string(u"boolean")).text();
    QStringList keys;
    for (const DecisionOption& option : question.options)
        keys << option.key;
    return Object()
        .add(u"title", json_text::string(QString(P + QStringLiteral("Option"))))
        .add(u"description",
             json_text::string(QString(QStringLiteral("One of the option keys listed for ") + p)))
        .add(u"type", json_text::string(u"string"))
        .add(u"enum", json_text::strings(keys))
        .text();
}

QByteArray certaintySchema(const QString& P) {
    return Object()
        .add(u"title", json_text::string(QString(P + QStringLiteral("Certainty"))))
        .add(u"description", json_text::string(u"How clearly the subject settles this answer"))
        .add(u"type", json_text::string(u"string"))
        .add(u"enum", json_text::strings(certaintyNames()))
        .text();
}

} // namespace

QByteArray build(const DecisionSubject& subject) {
    Object properties;
    QStringList required;
    for (std::size_t i = 0; i < subject.questions.size(); ++i) {
        const DecisionQuestion& question = subject.questions[i];
        const QString p = label(i);
        const QString P = p.toUpper();
        const QByteArray answers =
            Object()
                .add(u"title", json_text::string(QString(P + QStringLiteral("Answer"))))
                .add(u"description", json_text::string(question.instructions))
                .add(u"type", json_text::string(u"object"))
                .add(u"properties", Object()
                                        .add(u"answer", answerSchema(question, p, P))
                                        .add(u"certainty", certaintySchema(P))
                                        .text())
                .add(u"required", json_text::strings({QStringLiteral("answer"), QStringLiteral("certainty")}))
                .add(u"additionalProperties", "false")
                .text();
        properties.add(p, answers);
        required << p;
    }
    return Object()
        .add(u"title", json_text::string(u"Decision"))
        .add(u"type", json_text::string(u"object"))
        .add(u"properties", properties.text())
        .add(u"required", json_text::strings(required))
        .add(u"additionalProperties", "false")
        .text();
}

engine::ChannelMap read(const QJsonObject& content, const DecisionSubject& subject) {
    engine::ChannelMap answers;
    const QStringList certainties = certaintyNames();
    for (std::size_t i = 0; i < subject.questions.size(); ++i) {
        const DecisionQuestion& question = subject.questions[i];
        const QJsonValue property = content.value(label(i));
        if (!property.isObject()) continue;
        const QJsonObject answer = property.toObject();
        const QJsonValue certainty = answer.value(QLatin1String("certainty"));
        if (!certainty.isString() || !certainties.contains(certainty.toString())) continue;
        const QJsonValue given = answer.value(QLatin1String("answer"));
        protocol::MapBuilder map;
        if (question.isChoice) {
            const bool offered =
                given.isString() &&
                std::any_of(question.options.begin(), question.options.end(),
                            [&](const DecisionOption& o) { return o.key == given.toString(); });
            if (!offered) continue;
            map.put(on_device_decisions_contract::typeKey,
                    on_device_decisions_contract::choiceType.toString())
                .put(on_device_decisions_contract::choiceKey, given.toString());
        } else {
            if (!given.isBool()) continue;
            map.put(on_device_decisions_contract::typeKey, on_device_decisions_contract::noulType.toString())
                .put(on_device_decisions_contract::holdsKey, given.toBool());
        }
        map.put(on_device_decisions_contract::certaintyKey, certainty.toString());
        answers.emplace_back(engine::ChannelValue(question.id), map.build());
    }
    return answers;
}

} // namespace orvel::host::DecisionSchema
