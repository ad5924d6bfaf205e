#include "colouring/cdongwu.h"

#include "colouring/picture_tables.h"
#include "kit/scene_kit.h"

namespace {

// The pictures come from the art's table (assets/pictures/pictures.txt), written out at build time.
const colouring::PageContent kContent = {"dongwubg.jpg", colouring::kCdongwuPictures, false};

}  // namespace

Cdongwu::Cdongwu() : ColouringPage(kContent) {}

engine::Scene* Cdongwu::createScene() { return kit::createScene<Cdongwu>("Cdongwu", 1); }
