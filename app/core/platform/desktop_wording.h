#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace orvel {

// Texts are written once, in the words of the desktop the app was first made for ("Away from your Mac").
// On any other desktop these phrases read in neutral words instead, from this one table, so every pane
// says "your computer" the same way.
struct WordingSwap {
    const char* original;
    const char* local;
};

// The phrases this desktop words differently, longest first so "this Mac" wins over "Mac". Empty on macOS.
const std::vector<WordingSwap>& desktopWordingTable();

// `text` in this desktop's words.
QString desktopWording(const QString& text);

} // namespace orvel
