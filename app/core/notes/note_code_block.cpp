#include "app/core/notes/note_code_block.h"

#include "app/core/notes/note_json.h"

#include <QJsonObject>

namespace orvel {

NoteCodeBlock NoteCodeBlock::decode(const QJsonValue& raw) {
    if (!raw.isString()) return {};
    const auto parsed = notes::parseJsonContainer(raw.toString());
    if (!parsed || !parsed->isObject()) return {};
    const QJsonObject object = parsed->toObject();
    NoteCodeBlock block;
    const QJsonValue language = object.value(QLatin1String("language"));
    if (language.isString() && !language.toString().isEmpty()) block.language = language.toString();
    const QJsonValue code = object.value(QLatin1String("code"));
    if (code.isString()) block.code = code.toString();
    block.lineNumbers = object.value(QLatin1String("lineNumbers")) == QJsonValue(true);
    return block;
}

QString NoteCodeBlock::encode() const {
    QString json = QStringLiteral("{\"version\":1,\"language\":") + notes::jsonText(language) +
                   QStringLiteral(",\"code\":") + notes::jsonText(code);
    if (lineNumbers) json += QStringLiteral(",\"lineNumbers\":true");
    return json + u'}';
}

const QList<NoteCodeLanguage>& noteCodeLanguages() {
    static const QList<NoteCodeLanguage> languages{
        {QStringLiteral("plaintext"), QStringLiteral("Plain text")},
        {QStringLiteral("bash"), QStringLiteral("Bash")},
        {QStringLiteral("c"), QStringLiteral("C")},
        {QStringLiteral("cpp"), QStringLiteral("C++")},
        {QStringLiteral("csharp"), QStringLiteral("C#")},
        {QStringLiteral("css"), QStringLiteral("CSS")},
        {QStringLiteral("dart"), QStringLiteral("Dart")},
        {QStringLiteral("go"), QStringLiteral("Go")},
        {QStringLiteral("xml"), QStringLiteral("HTML / XML")},
        {QStringLiteral("java"), QStringLiteral("Java")},
        {QStringLiteral("javascript"), QStringLiteral("JavaScript")},
        {QStringLiteral("json"), QStringLiteral("JSON")},
        {QStringLiteral("kotlin"), QStringLiteral("Kotlin")},
        {QStringLiteral("markdown"), QStringLiteral("Markdown")},
        {QStringLiteral("php"), QStringLiteral("PHP")},
        {QStringLiteral("python"), QStringLiteral("Python")},
        {QStringLiteral("ruby"), QStringLiteral("Ruby")},
        {QStringLiteral("rust"), QStringLiteral("Rust")},
        {QStringLiteral("sql"), QStringLiteral("SQL")},
        {QStringLiteral("swift"), QStringLiteral("Swift")},
        {QStringLiteral("typescript"), QStringLiteral("TypeScript")},
        {QStringLiteral("yaml"), QStringLiteral("YAML")},
    };
    return languages;
}

QString noteCodeLanguageLabel(const QString& id) {
    for (const auto& language : noteCodeLanguages())
        if (language.id == id) return language.label;
    return id.isEmpty() ? QStringLiteral("Plain text") : id;
}

} // namespace orvel
