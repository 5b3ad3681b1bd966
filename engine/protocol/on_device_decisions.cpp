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

} // namespace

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
