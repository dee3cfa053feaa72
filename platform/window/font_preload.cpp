#include "platform/window/font_preload.h"

#include <fontconfig/fontconfig.h>

namespace tavo::window {
namespace {

// What the toolkit's font database asks for first: the configuration with its caches, and
// the list of every installed face, whose cache pages this brings into memory.
void loadFontList() {
    if (!FcInit()) {
        return;
    }
    FcPattern* any = FcPatternCreate();
    FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    if (any && family) {
        if (FcFontSet* fonts = FcFontList(nullptr, any, family)) {
            FcFontSetDestroy(fonts);
        }
    }
    if (family) {
        FcObjectSetDestroy(family);
    }
    if (any) {
        FcPatternDestroy(any);
    }
}

} // namespace

FontPreload::FontPreload() {
    try {
        m_thread = std::thread(loadFontList);
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit loads the fonts itself, as it would anyway.
    }
}

FontPreload::~FontPreload() {
    wait();
}

void FontPreload::wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace tavo::window
