#include "app/features/tasks/custom_repeat_model.h"

#include "app/core/time/task_recurrence.h"

namespace orvel {

void CustomRepeatModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
}

void CustomRepeatModel::submit() {
    const std::optional<QString> rule = parseCustomRule(text_);
    const QString error = rule ? QString() : invalidRuleText;
    if (error != error_) {
        error_ = error;
        emit errorChanged();
    }
    if (rule) emit accepted(*rule);
}

} // namespace orvel
