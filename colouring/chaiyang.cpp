#include "colouring/chaiyang.h"

#include "colouring/picture_tables.h"
#include "kit/scene_kit.h"

namespace {

// The pictures come from the art's table (assets/pictures/pictures.txt), written out at build time.
const colouring::PageContent kContent = {"zhiwubg.jpg", colouring::kChaiyangPictures, false};

}  // namespace

Chaiyang::Chaiyang() : ColouringPage(kContent) {}

engine::Scene* Chaiyang::createScene() { return kit::createScene<Chaiyang>("Chaiyang", 1); }
