#include "app/features/notes/note_dialogs.h"

#include <QJsonDocument>
#include <QUrl>

namespace orvel {

namespace {
const QString module = QStringLiteral("Orvel.Notes");
} // namespace

QCoro::Task<bool> confirmDeleteNote(RootNavigator& navigator, QString title) {
    // Built apart from the co_await: GCC 12 miscompiles literals inside one.
    const QmlComponentName dialog{module, QStringLiteral("DeleteNoteDialog")};
    const QVariantMap properties{{QStringLiteral("noteTitle"), title}};
    const QVariant answer = co_await navigator.show(dialog, properties);
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<void> showNoteImageZoom(std::shared_ptr<RootNavigator> navigator, QString path) {
    const QmlComponentName dialog{module, QStringLiteral("NoteImageZoom")};
    const QVariantMap properties{{QStringLiteral("source"), QUrl::fromLocalFile(path)}};
    co_await navigator->show(dialog, properties);
}

namespace detail {

QCoro::Task<std::optional<QString>> pickNoteImage(FileChooser chooser) {
    FileChooserRequest request;
    request.mode = FileChooserMode::open;
    request.title = QStringLiteral("Insert an image");
    request.nameFilters = {
        QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.heic *.bmp *.tif *.tiff)")};
    request.acceptLabel = QStringLiteral("Insert");
    QCoro::Task<std::optional<QString>> choosing = chooser(std::move(request));
    std::optional<QString> chosen = co_await std::move(choosing);
    co_return chosen;
}

QCoro::Task<std::optional<NoteCodeBlock>> editNoteCode(std::shared_ptr<RootNavigator> navigator,
                                                       NoteCodeBlock block) {
    const QmlComponentName dialog{module, QStringLiteral("NoteCodeEditor")};
    const QVariantMap properties{{QStringLiteral("blockData"), block.encode()}};
    const QVariant edited = co_await navigator->show(dialog, properties);
    if (!edited.isValid() || edited.isNull()) co_return std::nullopt;
    co_return NoteCodeBlock::decode(QJsonValue::fromVariant(edited));
}

QCoro::Task<std::optional<NoteTable>> editNoteTable(std::shared_ptr<RootNavigator> navigator,
                                                    NoteTable table) {
    const QmlComponentName dialog{module, QStringLiteral("NoteTableEditor")};
    const QVariantMap properties{{QStringLiteral("tableData"), table.encode()}};
    const QVariant edited = co_await navigator->show(dialog, properties);
    if (!edited.isValid() || edited.isNull()) co_return std::nullopt;
    co_return NoteTable::decode(QJsonValue::fromVariant(edited));
}

} // namespace detail

} // namespace orvel
