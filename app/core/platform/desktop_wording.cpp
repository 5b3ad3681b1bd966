#include "app/core/platform/desktop_wording.h"

#include <QRegularExpression>

namespace orvel {

const std::vector<WordingSwap>& desktopWordingTable() {
#ifdef Q_OS_MACOS
    static const std::vector<WordingSwap> table;
#else
    static const std::vector<WordingSwap> table{
        {"System Settings", "system settings"},
        {"the menu bar", "the panel"},
        {"The menu bar", "The panel"},
        {"menu bar", "panel"},
        {"your Mac", "your computer"},
        {"Your Mac", "Your computer"},
        {"this Mac", "this computer"},
        {"This Mac", "This computer"},
        {"the Mac", "the computer"},
        {"The Mac", "The computer"},
        {"a Mac", "a computer"},
    };
#endif
    return table;
}

QString desktopWording(const QString& text) {
    // Whole words only: "a MacBook" is not "a Mac".
    static const std::vector<std::pair<QRegularExpression, QString>> swaps = [] {
        std::vector<std::pair<QRegularExpression, QString>> compiled;
        for (const WordingSwap& swap : desktopWordingTable())
            compiled.emplace_back(
                QRegularExpression(QStringLiteral("(?<!\\w)%1(?!\\w)")
                                       .arg(QRegularExpression::escape(QLatin1String(swap.original)))),
                QLatin1String(swap.local));
        return compiled;
    }();
    QString local = text;
    for (const auto& [pattern, replacement] : swaps)
        local.replace(pattern, replacement);
    return local;
}

} // namespace orvel
