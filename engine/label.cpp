#include "engine/label.h"

#include <algorithm>
#include <new>
#include <set>

#include "engine/image_resampler.h"
#include "engine/log.h"
#include "engine/screen_scale.h"
#include "engine/texture.h"

namespace engine {

Label* Label::createWithSystemFont(const std::string& text, const std::string& family, float size, TextHAlign,
                                   TextVAlign) {
    // One line of text: the label is exactly as large as its text, so the alignments inside
    // that box change nothing.
    auto* label = new Label();
    label->text_ = text;
    label->family_ = family;
    label->size_ = size;
    SpriteFrame* frame = nullptr;
    Image image;
    FontRenderer* fonts = platform().fonts;
    GraphicsDevice* device = platform().graphics;
    if (!text.empty() && fonts && device) {
        if (fonts->render(text, family, size, image) && !image.empty()) {
            // The text takes the size it has at one pixel a point; on a scaled screen it is set
            // again at the larger size and fitted to that box, so that it is as sharp as the screen.
            const Size points(float(image.width), float(image.height));
            const ScreenScale scale = ScreenScale::current();
            Image sharp;
            if (!scale.isOne() && fonts->render(text, family, size * std::max(scale.x, scale.y), sharp) &&
                !sharp.empty()) {
                try {
                    image = ImageResampler::resampled(sharp, scale.pixelsAcross(points.width),
                                                      scale.pixelsUp(points.height));
                } catch (const std::bad_alloc&) {
                    // The text at one pixel a point, stretched as it is drawn.
                }
            }
            if (TextureHandle handle = device->createTexture(image))
                frame = SpriteFrame::createWithTexture(
                    Texture::create(handle, image.width, image.height, points, false));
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
