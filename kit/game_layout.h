#pragma once
// The game's layout, each fact written once: the design space, the frame rate, the back key,
// and the places of the controls and pictures that scenes share or that the tools need to know.
//
// The review mock-ups (assets/tools/screens.py, through assets/tools/game_layout.py) read this
// file as text, so every number and place is one line of the form
//     inline constexpr float kName = 12.5;
//     inline constexpr engine::Vec2 kName{x, y};
//     inline constexpr engine::Vec2 kName[N] = {{x, y}, ...};
// with plain numbers; the reader stops with an error on any such line it cannot read.

#include "engine/geometry.h"
#include "engine/touch.h"

namespace kit {

// The design space: every scene's coordinates (origin bottom-left), stretched to the screen.
inline constexpr float kDesignWidth = 1024;
inline constexpr float kDesignHeight = 576;
// Its middle, where every full-screen background stands.
inline constexpr engine::Vec2 kScreenCentre{512, 288};

// Frames a second, and the seconds from one frame to the next (headless frames are exactly this).
inline constexpr int kFramesPerSecond = 60;
inline constexpr double kFrameInterval = 1.0 / kFramesPerSecond;

// The back key's code, shared with Escape.
inline constexpr engine::KeyCode kBackKey = engine::KeyCode::Back;

// The return button of every scene but the title and help.
inline constexpr engine::Vec2 kReturnButton{960, 525};

// Title: the speaker (with the music-off marker this far in from its top-right corner), help,
// play, and the bear, which swings about a pivot on its bottom edge.
inline constexpr engine::Vec2 kSpeakerButton{70, 510};
inline constexpr float kMusicOffInset = 20;
inline constexpr engine::Vec2 kHelpButton{930, 510};
inline constexpr engine::Vec2 kPlayButton{500, 258};
inline constexpr engine::Vec2 kBear{690, -20};
inline constexpr engine::Vec2 kBearAnchor{0.6f, 0};

// Mode selection: doodle, colouring, gallery (each flash's highlight lies over its button).
inline constexpr engine::Vec2 kActivityButtons[3] = {{212, 288}, {512, 288}, {812, 288}};

// Help: a dot for each page, and the close button on its backdrop.
inline constexpr engine::Vec2 kHelpDots[3] = {{362, 34}, {562, 34}, {762, 34}};
inline constexpr engine::Vec2 kHelpCloseBackdrop{967, 516};
inline constexpr engine::Vec2 kHelpClose{977, 530};

// The palette's tray, behind the palette row of the doodle and the colouring pages (the
// entries' own places are in palette.h).
inline constexpr engine::Vec2 kPaletteTray{412, 50};

// Doodle: the paper on the background, the brush-size slider's track and its knob at rest, the
// buttons, and the background chooser with its four thumbnails.
inline constexpr engine::Vec2 kDoodlePaper{462, 328};
inline constexpr engine::Vec2 kKnobTrack{960, 338};
inline constexpr engine::Vec2 kKnobRest{958, 338};
inline constexpr engine::Vec2 kBackgroundButton{850, 50};
inline constexpr engine::Vec2 kDoodleSave{955, 50};
inline constexpr engine::Vec2 kDoodleClear{955, 145};
inline constexpr engine::Vec2 kChooser{595, 50};
inline constexpr engine::Vec2 kChooserThumbnails[4] = {{454, 46}, {549, 46}, {643, 46}, {737, 46}};

// Colouring category: the animal, ocean and plant cards.
inline constexpr engine::Vec2 kCategoryCards[3] = {{212, 288}, {512, 288}, {812, 288}};

// Colouring page: save and clear, and where an enlarged picture and its board stand.
inline constexpr engine::Vec2 kPageSave{850, 50};
inline constexpr engine::Vec2 kPageClear{955, 50};
inline constexpr engine::Vec2 kEnlargedPicture{512, 340};

// Gallery: the row of frames (its height, and the space before the first and between
// neighbours).
inline constexpr float kGalleryRowY = 288;
inline constexpr float kGalleryGap = 50;

// Viewer: the picture and the delete button.
inline constexpr engine::Vec2 kViewerPicture{480, 288};
inline constexpr engine::Vec2 kDeleteButton{970, 288};

}  // namespace kit
