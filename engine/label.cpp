#include "engine/label.h"

#include <set>

#include "engine/log.h"
#include "engine/texture.h"

namespace engine {

Label* Label::createWithSystemFont(const std::string& text, const std::string& family, float size, TextHAlign,
                                   TextVAlign) {
    // One line of text: the label is exactly as large as its text, so the alignments inside
    // that box change nothing.
    auto* label = new Label();
    label->text_ = text;
    SpriteFrame* frame = nullptr;
    Image image;
    FontRenderer* fonts = platform().fonts;
    GraphicsDevice* device = platform().graphics;
    if (!text.empty() && fonts && device) {
        if (fonts->render(text, family, size, image) && !image.empty()) {
            if (TextureHandle handle = device->createTexture(image))
                frame = SpriteFrame::createWithTexture(Texture::create(handle, image.width, image.height, false));
        } else {
            static std::set<std::string> reported;
            if (reported.insert(family).second)
                Log::write(LogLevel::Warning, "engine", "no font for \"%s\" covers the text \"%s\"", family.c_str(),
                           text.c_str());
        }
    }
    label->initWithFrame(frame);
    label->autorelease();
    return label;
}

}  // namespace engine
