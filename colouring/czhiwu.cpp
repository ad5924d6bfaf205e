#include "colouring/czhiwu.h"

#include "colouring/picture_tables.h"
#include "kit/scene_kit.h"

namespace {

// The pictures come from the art's table (assets/pictures/pictures.txt), written out at build time.
const colouring::PageContent kContent = {"zhiwubg.jpg", colouring::kCzhiwuPictures, true};

}  // namespace

Czhiwu::Czhiwu() : ColouringPage(kContent) {}

engine::Scene* Czhiwu::createScene() { return kit::createScene<Czhiwu>("Czhiwu", 1); }
