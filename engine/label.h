#pragma once
// One line of text in a system font, rendered once to a texture.

#include <string>

#include "engine/sprite.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Sprite {
public:
    // Text in the installed font nearest to `family` that covers it (Chinese included);
    // the label takes the size of its text. Never null: with no font at all it is empty and says so in the log.
    static Label* createWithSystemFont(const std::string& text, const std::string& family, float size,
                                       TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);
    const std::string& getString() const { return text_; }
    // The font family and the size in points the label was asked for.
    const std::string& getSystemFontName() const { return family_; }
    float getSystemFontSize() const { return size_; }

protected:
    Label() = default;

private:
    std::string text_;
    std::string family_;
    float size_ = 0;
};

}  // namespace engine
