#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// "Custom repeat": a rule typed by hand, checked on "Use rule" or Enter. A rule a task can repeat by
// ends the dialog with `accepted(rule)` in its normalised form; anything else keeps it open with the
// error line.
class CustomRepeatModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static inline const QString invalidRuleText =
        QStringLiteral("Not a recurrence rule Orvel can repeat a task by.");

    using QObject::QObject;

    QString text() const { return text_; }
    void setText(const QString& text);
    QString error() const { return error_; }

    Q_INVOKABLE void submit();

signals:
    void textChanged();
    void errorChanged();
    void accepted(const QString& rule);

private:
    QString text_;
    QString error_;
};

} // namespace orvel
