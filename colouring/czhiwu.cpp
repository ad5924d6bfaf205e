#include "colouring/czhiwu.h"

#include "app/kit/scene_kit.h"

namespace {

// Region centres are in the outline's own pixels, from its bottom-left corner, in creation order:
// at equal distance from a touch the later region wins.
const colouring::PageContent kContent = {
    "zhiwubg.jpg",
    {
        // cabbage
        {"baicaikuang.png", {130, 400},
         {
          {"baicaibang1.png", 75, 90},
          {"baicaibang2.png", 140, 75},
          {"baicaibang3.png", 210, 77},
          {"baicaiye1.png", 67, 208},
          {"baicaiye2.png", 139, 275},
          {"baicaiye3.png", 204, 205},
         }},
        // radish
        {"luobokuang.png", {400, 250},
         {
          {"luobotou.png", 137, 137},
          {"luoboyezuo.png", 65, 278},
          {"luoboyezhong.png", 137, 305},
          {"luoboyeyou.png", 208, 269},
         }},
        // pumpkin
        {"nanguakuang.png", {670, 400},
         {
          {"nanguazuozuo.png", 89, 169},
          {"nanguazuo.png", 91, 146},
          {"nanguayouyou.png", 280, 171},
          {"nanguayou.png", 278, 146},
          {"nanguazhong.png", 182, 135},
          {"nanguaba.png", 175, 308},
         }},
        // pine tree
        {"songshukuang.png", {700, 220},
         {
          {"songshushang.png", 132, 283},
          {"songshuzhong.png", 130, 179},
          {"songshuxia.png", 130, 120},
          {"songshugen.png", 131, 48},
         }},
        // fruit tree
        {"guoshukuang.png", {470, 430},
         {
          {"guoshutou.png", 168, 219},
          {"guoshugan.png", 174, 146},
          {"ye1.png", 55, 214},
          {"ye2.png", 290, 193},
          {"ye3.png", 149, 316},
          {"ye4.png", 258, 279},
          {"ye5.png", 95, 136},
         }},
    },
    true,
};

}  // namespace

Czhiwu::Czhiwu() : ColouringPage(kContent) {}

engine::Scene* Czhiwu::createScene() { return kit::createScene<Czhiwu>("Czhiwu", 1); }
