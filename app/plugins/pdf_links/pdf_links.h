#pragma once

// Turning a PDF's "#anchor" links into jumps to pages, in a library of its own (libOrvelPdfLinks.so)
// that the notes load with the first combined export. Plain C across the boundary.
#include <cstddef>

extern "C" {

// An anchor's name (UTF-8, without the "#") and the index of the page that holds it.
struct OrvelPdfAnchor {
    const char* name;
    size_t nameSize;
    int page;
};

// The rewritten PDF, or a reason when error is set. Released with orvel_pdf_links_free.
struct OrvelPdfLinksResult {
    char* pdf;
    size_t size;
    char* error;
};

using OrvelPdfLinkAnchorsFunction = OrvelPdfLinksResult (*)(const char* pdf, size_t size,
                                                            const OrvelPdfAnchor* anchors, size_t count);
using OrvelPdfLinksFreeFunction = void (*)(OrvelPdfLinksResult* result);
}

namespace orvel::pdf_links {
inline constexpr const char* libraryName = "libOrvelPdfLinks.so";
inline constexpr const char* linkAnchorsSymbol = "orvel_pdf_link_anchors";
inline constexpr const char* freeSymbol = "orvel_pdf_links_free";
} // namespace orvel::pdf_links
