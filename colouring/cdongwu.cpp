#include "colouring/cdongwu.h"

#include "app/kit/scene_kit.h"

namespace {

// Region centres are in the outline's own pixels, from its bottom-left corner, in creation order:
// at equal distance from a touch the later region wins.
const colouring::PageContent kContent = {
    "dongwubg.jpg",
    {
        // cow
        {"niukuang.png", {130, 400},
         {
          {"niuertou.png", 140, 262},
          {"niuyouer.png", 254, 305},
          {"niuzuoer.png", 29, 305},
          {"niulian.png", 143, 154},
          {"niutui.png", 145, 44},
          {"niuyoujiao.png", 195, 331},
          {"niuzuojiao.png", 88, 331},
         }},
        // lion
        {"shizikuang.png", {400, 250},
         {
          {"shizibizi.png", 189, 185},
          {"shizitui.png", 193, 40},
          {"shizilian.png", 196, 183},
          {"shizihuzi.png", 189, 169},
          {"shizimao1.png", 70, 171},
          {"shizimao2.png", 135, 83},
          {"shiziweiba.png", 58, 69},
          {"shizimao7.png", 116, 268},
          {"shizimao6.png", 208, 309},
          {"shizimao5.png", 293, 245},
          {"shizimao4.png", 306, 143},
          {"shizimao3.png", 229, 68},
         }},
        // pig
        {"zhukuang.png", {670, 400},
         {
          {"zhulian.png", 190, 223},
          {"zhuyouer.png", 309, 257},
          {"zhuzuoer.png", 51, 226},
          {"zhutui.png", 182, 53},
          {"zhubizi.png", 189, 196},
          {"zhuhudiejie.png", 186, 96},
         }},
        // mouse
        {"laoshukuang.png", {700, 220},
         {
          {"laoshuyouer.png", 301, 219},
          {"laoshuxiaoyouer.png", 286, 207},
          {"laoshuzuoer.png", 78, 219},
          {"laoshuxiaozuoer.png", 94, 208},
          {"laoshulian.png", 191, 146},
          {"laoshushen.png", 232, 42},
         }},
        // rabbit
        {"tuzikuang.png", {370, 430},
         {
          {"tuzibizi.png", 193, 71},
          {"tuzizui.png", 192, 53},
          {"tuziyouer.png", 224, 271},
          {"tuzizuoer.png", 144, 271},
          {"tuzishen.png", 54, 111},
          {"tuzilian.png", 189, 95},
         }},
    },
    false,
};

}  // namespace

Cdongwu::Cdongwu() : ColouringPage(kContent) {}

engine::Scene* Cdongwu::createScene() { return kit::createScene<Cdongwu>("Cdongwu", 1); }
