#pragma once

#include "app/features/notes/note_export.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace orvel {

// The families of the faces a PDF export embeds, once they are registered with the font database.
struct NotePdfFonts {
    QString sans; // regular, italic and bold
    QString mono; // regular, for code in every weight and style

    // Registers the four faces (each file once per run). Throws NoteExportError when one does not load.
    static NotePdfFonts load(const NotePdfFontFiles& files);
};

// One note of a PDF: its document, its prepared images, and in a combined file the anchor name of its
// title, which links from the other notes jump to.
struct NotePdfNote {
    NoteExportDocument document;
    std::vector<NoteExportImageAsset> images;
    std::optional<QString> anchorName;
};

// An A4 PDF of the notes in order, each after the first starting on a new page, titled `title`. Links
// between the notes ("#" + anchor name) become jumps to the page of the linked note's title.
QByteArray renderNotesPdf(const std::vector<NotePdfNote>& notes, const QString& title,
                          const NotePdfFonts& fonts);

// A run's URL as the PDF's link carries it: percent-encoded, "(", ")" and "\" included, so it can neither
// break the file's string syntax nor lose characters to the writer's Latin-1.
QString notePdfLinkTarget(const QString& url);

} // namespace orvel
