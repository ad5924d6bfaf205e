#pragma once
// Small checks shared by the menu scene tests.

#include <string>

#include "engine/director.h"
#include "engine/preferences.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/trace.h"

namespace menutest {

// True when the sprite shows the whole of `file`: as built from the file, or after an image swap
// (which shows the file's full rectangle).
inline bool shows(const engine::Sprite* sprite, const std::string& file) {
    if (!sprite || !sprite->getSpriteFrame()) return false;
    const engine::Texture* shown = sprite->getSpriteFrame()->texture();
    engine::TextureCache& cache = engine::TextureCache::instance();
    engine::Texture* whole = cache.addImage(file);
    if (!whole || !shown) return false;
    if (shown == whole) return true;
    return shown == cache.addImageRect(file, engine::Rect(0, 0, whole->size().width, whole->size().height));
}

// The stored music preference as a fresh read of the preference file sees it.
inline int storedIsp() {
    engine::Preferences::instance().reload();
    return engine::Preferences::instance().getInteger("isp", 0);
}

// The kinds (with the op for music and analytics) of the recorded events, in order, joined by spaces.
inline std::string eventSequence(std::initializer_list<const char*> kinds) {
    std::string out;
    for (const engine::TraceEvent& e : engine::Trace::instance().recorded()) {
        for (const char* kind : kinds) {
            if (e.ev != kind) continue;
            std::string item = e.ev;
            if (!e.get("op").empty()) item += ":" + e.get("op");
            if (!out.empty()) out += ' ';
            out += item;
        }
    }
    return out;
}

}  // namespace menutest
