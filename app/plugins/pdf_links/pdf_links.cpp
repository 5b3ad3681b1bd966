#include "app/plugins/pdf_links/pdf_links.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

char* copyOfBytes(const void* bytes, size_t size) {
    char* copy = static_cast<char*>(std::malloc(size + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, bytes, size);
    copy[size] = '\0';
    return copy;
}

// Qt writes a "#name" link as a URI action; each becomes a jump to the top of the page holding that
// anchor. A link to an anchor that is not in the file is dropped rather than left pointing nowhere.
std::string linkAnchors(const char* pdf, size_t size,
                        const std::unordered_map<std::string, int>& anchorPages) {
    QPDF file;
    file.setSuppressWarnings(true);
    file.processMemoryFile("note export", pdf, size);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(file).getAllPages();
    for (QPDFPageObjectHelper& page : pages) {
        QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
        if (!annotations.isArray()) continue;
        for (int i = annotations.getArrayNItems() - 1; i >= 0; --i) {
            QPDFObjectHandle annotation = annotations.getArrayItem(i);
            if (!annotation.isDictionary()) continue;
            QPDFObjectHandle action = annotation.getKey("/A");
            if (!action.isDictionary() || !action.getKey("/URI").isString()) continue;
            const std::string uri = action.getKey("/URI").getStringValue();
            if (uri.empty() || uri.front() != '#') continue;
            const auto target = anchorPages.find(uri.substr(1));
            if (target == anchorPages.end() || target->second < 0 || target->second >= int(pages.size())) {
                annotations.eraseItem(i);
                continue;
            }
            QPDFPageObjectHelper& targetPage = pages[size_t(target->second)];
            const double top = targetPage.getMediaBox().getArrayItem(3).getNumericValue();
            QPDFObjectHandle goTo = QPDFObjectHandle::newDictionary();
            goTo.replaceKey("/S", QPDFObjectHandle::newName("/GoTo"));
            goTo.replaceKey("/D", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                      targetPage.getObjectHandle(), QPDFObjectHandle::newName("/XYZ"),
                                      QPDFObjectHandle::newNull(), QPDFObjectHandle::newReal(top, 2),
                                      QPDFObjectHandle::newNull()}));
            annotation.replaceKey("/A", goTo);
        }
    }
    QPDFWriter writer(file);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

} // namespace

extern "C" __attribute__((visibility("default"))) OrvelPdfLinksResult
orvel_pdf_link_anchors(const char* pdf, size_t size, const OrvelPdfAnchor* anchors, size_t count) {
    OrvelPdfLinksResult result{nullptr, 0, nullptr};
    // Nothing is thrown across the boundary: every failure comes back as text.
    try {
        std::unordered_map<std::string, int> anchorPages;
        for (size_t i = 0; i < count; ++i)
            anchorPages.emplace(std::string(anchors[i].name, anchors[i].nameSize), anchors[i].page);
        const std::string linked = linkAnchors(pdf, size, anchorPages);
        result.pdf = copyOfBytes(linked.data(), linked.size());
        if (!result.pdf) throw std::bad_alloc();
        result.size = linked.size();
    } catch (const std::exception& error) {
        result.error = copyOfBytes(error.what(), std::strlen(error.what()));
    } catch (...) {
        static const char unknown[] = "unknown failure";
        result.error = copyOfBytes(unknown, sizeof unknown - 1);
    }
    return result;
}

extern "C" __attribute__((visibility("default"))) void orvel_pdf_links_free(OrvelPdfLinksResult* result) {
    if (!result) return;
    std::free(result->pdf);
    std::free(result->error);
    *result = OrvelPdfLinksResult{nullptr, 0, nullptr};
}
