#include "host/decisions/decision_prompt.h"

#include <QStringList>

namespace orvel::host::DecisionPrompt {

const QString instructions = QStringLiteral(
    "You make small, careful judgements for a personal planner app. You are given a context, one subject, "
    "and questions about that subject. Answer every question about the subject, using the context to "
    "inform your answers. For each answer, rate your certainty: \"high\" only when the subject clearly "
    "settles it, \"medium\" when it probably does, and \"low\" when you are guessing.");

QString text(const QString& context, const DecisionSubject& subject) {
    QStringList lines{QStringLiteral("Context:"),  context,       QString(),
                      QStringLiteral("Subject:"),  subject.facts, QString(),
                      QStringLiteral("Questions:")};
    for (std::size_t i = 0; i < subject.questions.size(); ++i) {
        const DecisionQuestion& question = subject.questions[i];
        const QString label = QStringLiteral("q") + QString::number(i);
        if (!question.isChoice) {
            lines << label + QStringLiteral(": Is this true? ") + question.instructions +
                         QStringLiteral(" Answer true or false.");
            continue;
        }
        lines << label + QStringLiteral(": ") + question.instructions +
                     QStringLiteral(" Answer with one option key.");
        for (const DecisionOption& option : question.options)
            lines << QStringLiteral("  - ") + option.key + QStringLiteral(": ") + option.description;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvel::host::DecisionPrompt
