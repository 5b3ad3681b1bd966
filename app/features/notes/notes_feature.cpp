#include "app/features/notes/notes_feature.h"

#include "app/features/notes/notes_icons.h"

namespace orvel {

FeatureDescriptor notesFeature() {
    const QString module = QStringLiteral("Orvel.Notes");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("notes");
    descriptor.routes = {
        pageRoute(QStringLiteral("/notes"), module, QStringLiteral("NotesScreen"), QStringLiteral("Notes"),
                  {},
                  {pageRoute(QStringLiteral(":id"), module, QStringLiteral("NoteEditorScreen"),
                             QStringLiteral("Note"))}),
    };
    descriptor.navigation = {
        {QStringLiteral("Notes"), QStringLiteral("/notes"), QStringLiteral("notes"),
         QStringLiteral("notesSelected"), 60, false},
    };
    descriptor.intents = {
        {intents::noteOpen,
         {},
         [](const QVariantMap& arguments) {
             return QStringLiteral("/notes/") + arguments.value(QStringLiteral("id")).toString();
         }},
    };
    descriptor.icons = NotesIcons::entries();
    return descriptor;
}

} // namespace orvel
