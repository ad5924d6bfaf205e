#include "colouring/chaiyang.h"

#include "app/kit/scene_kit.h"

namespace {

// Region centres are in the outline's own pixels, from its bottom-left corner, in creation order:
// at equal distance from a touch the later region wins.
const colouring::PageContent kContent = {
    "zhiwubg.jpg",
    {
        // shark
        {"shayukuang.png", {130, 400},
         {
          {"shayutou.png", 169, 232},
          {"shayushen.png", 169, 91},
          {"shayuwei.png", 337, 130},
          {"shayuzui.png", 174, 80},
         }},
        // whale
        {"jingyukuang.png", {400, 250},
         {
          {"jingyuduzi.png", 158, 36},
          {"jingyushen.png", 175, 144},
          {"jingyugaizi.png", 141, 260},
          {"jingyushuiyou.png", 167, 300},
          {"jingyuzuoshui.png", 114, 325},
         }},
        // starfish
        {"haixingkuang.png", {670, 400},
         {
          {"haixingshen.png", 189, 168},
          {"haixingdian.png", 188, 169},
          {"haixingxiao.png", 193, 167},
         }},
        // shell
        {"haibeikuang.png", {700, 220},
         {
          {"haibeishen.png", 134, 101},
          {"haibeizuoyan.png", 146, 294},
          {"haibeiyouyan.png", 230, 291},
          {"haibeitou.png", 186, 222},
          {"haibei1.png", 48, 65},
          {"haibei2.png", 108, 173},
          {"haibei3.png", 233, 113},
          {"haibei4.png", 180, 59},
         }},
        // turtle
        {"wuguikuang.png", {470, 430},
         {
          {"wuguidake.png", 192, 190},
          {"wuguizuoke.png", 57, 233},
          {"wuguiyouke.png", 322, 236},
          {"wuguizhongke.png", 185, 292},
          {"wuguiyan.png", 221, 140},
          {"wuguixiaba.png", 193, 52},
          {"wuguinaomen.png", 191, 187},
         }},
    },
    false,
};

}  // namespace

Chaiyang::Chaiyang() : ColouringPage(kContent) {}

engine::Scene* Chaiyang::createScene() { return kit::createScene<Chaiyang>("Chaiyang", 1); }
