#include "engine/protocol/on_device_decisions.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::on_device_decisions {

using engine::ChannelList;
using engine::ChannelValue;

namespace {

ChannelValue encodeQuestion(const Question& question) {
    MapBuilder map;
    map.put(idKey, question.id);
    if (!question.isChoice)
        return map.put(typeKey, noulType.toString()).put(instructionsKey, question.instructions).build();
    ChannelList options;
    options.reserve(question.options.size());
    for (const Option& option : question.options)
        options.push_back(
            MapBuilder().put(keyKey, option.key).put(descriptionKey, option.description).build());
    return map.put(typeKey, choiceType.toString())
        .put(instructionsKey, question.instructions)
        .put(optionsKey, std::move(options))
        .build();
}

// A map whose keys are all text; a peer's map with any other key is not one the contract knows.
bool isTextKeyedMap(const ChannelValue& value) {
    if (value.kind() != ChannelValue::Kind::Map) return false;
    for (const auto& [key, _] : value.toMap())
        if (!isText(key)) return false;
    return true;
}

// The entries of a list, or none when the value is anything else.
const ChannelList& listOrEmpty(const ChannelValue& value) {
    static const ChannelList empty;
    return value.kind() == ChannelValue::Kind::List ? value.toList() : empty;
}

std::optional<Question> decodeQuestion(const ChannelValue& value) {
    if (!isTextKeyedMap(value)) return std::nullopt;
    const auto id = textIfText(value.value(idKey));
    const auto instructions = textIfText(value.value(instructionsKey));
    const auto type = textIfText(value.value(typeKey));
    if (!id || !instructions || !type) return std::nullopt;
    Question question{*id, *instructions, *type == choiceType, {}};
    if (!question.isChoice) {
        if (*type != noulType) return std::nullopt;
        return question;
    }
    const ChannelValue options = value.value(optionsKey);
    for (const ChannelValue& option : listOrEmpty(options)) {
        if (!isTextKeyedMap(option)) continue;
        const auto key = textIfText(option.value(keyKey));
        const auto description = textIfText(option.value(descriptionKey));
        if (key && description) question.options.push_back({*key, *description});
    }
    if (question.options.empty()) return std::nullopt;
    return question;
}

std::optional<Subject> decodeSubject(const ChannelValue& value) {
    if (!isTextKeyedMap(value)) return std::nullopt;
    const auto id = textIfText(value.value(idKey));
    const auto facts = textIfText(value.value(factsKey));
    if (!id || !facts) return std::nullopt;
    Subject subject{*id, *facts, {}};
    const ChannelValue questions = value.value(questionsKey);
    for (const ChannelValue& question : listOrEmpty(questions))
        if (auto read = decodeQuestion(question)) subject.questions.push_back(std::move(*read));
    if (subject.questions.empty()) return std::nullopt;
    return subject;
}

} // namespace

std::optional<EvaluateRequest> decodeEvaluateRequest(const ChannelValue& arguments) {
    if (!isTextKeyedMap(arguments)) return std::nullopt;
    const auto context = textIfText(arguments.value(contextKey));
    const ChannelValue subjects = arguments.value(subjectsKey);
    if (!context || subjects.kind() != ChannelValue::Kind::List) return std::nullopt;
    EvaluateRequest request{
        textIfText(arguments.value(modelKey)).value_or(generalModel.toString()), *context, {}};
    for (const ChannelValue& subject : subjects.toList())
        if (auto read = decodeSubject(subject)) request.subjects.push_back(std::move(*read));
    return request;
}

ChannelValue encodeEvaluateRequest(const EvaluateRequest& request) {
    ChannelList subjects;
    subjects.reserve(request.subjects.size());
    for (const Subject& subject : request.subjects) {
        ChannelList questions;
        questions.reserve(subject.questions.size());
        for (const Question& question : subject.questions)
            questions.push_back(encodeQuestion(question));
        subjects.push_back(MapBuilder()
                               .put(idKey, subject.id)
                               .put(factsKey, subject.facts)
                               .put(questionsKey, std::move(questions))
                               .build());
    }
    return MapBuilder()
        .put(modelKey, request.model)
        .put(contextKey, request.context)
        .put(subjectsKey, std::move(subjects))
        .build();
}

} // namespace orvel::protocol::on_device_decisions
