/*
 * Times the colouring page's hit test against a plain search of the rectangles. run() opens the
 * animal scene, brings the lion onto the board with a sent touch, then asks both methods about the
 * same grid of points in alternating rounds. The two medians enter the table as a ratio, and a
 * page or lion not in the expected state gives a missing row instead.
 */
#include "bench/colouring_figure.h"

#include <vector>

#include "bench/sample_set.h"
#include "colouring/cdongwu.h"
#include "colouring/colouring_page.h"
#include "engine/director.h"

namespace bench {

void ColouringFigure::run(FigureTable& table) {
    const char* section = "Colouring: the page's hit test / rectangles alone";
    const char* what = "colouring: one touch on the enlarged lion, which part it fills";
    constexpr int kLion = 1;
    stage_.show(Cdongwu::createScene());
    auto* page = dynamic_cast<colouring::ColouringPage*>(stage_.layer());
    if (!page) {
        table.missing(section, what, "the animal page did not open");
        return;
    }
    // The lion onto the board, as a child's touch brings it there.
    const engine::Vec2 home = page->outline(kLion)->getPosition();
    engine::Director::instance().getEventDispatcher().touchBegan(home);
    engine::Director::instance().getEventDispatcher().touchEnded(home);
    // Gives the lion's move time to finish; the check below confirms that it has.
    stage_.frames(31);
    if (page->enlargedSpot() != kLion || page->isMoving()) {
        table.missing(section, what, "the lion did not come onto the board");
        return;
    }
    // Touches every 4 points over the whole picture: on its parts, its ink and round it.
    const engine::Rect box = page->outline(kLion)->getBoundingBox();
    std::vector<engine::Vec2> touches;
    for (float y = box.minY(); y <= box.maxY(); y += 4)
        for (float x = box.minX(); x <= box.maxX(); x += 4) touches.push_back({x, y});

    SampleSet game, baseline;
    std::size_t found = 0;  // keeps the calls from being optimised away
    // The first three rounds run both methods but are not recorded, so caches are filled before
    // the samples count.
    constexpr int kWarmUp = 3;
    for (int i = 0; i < kWarmUp + samples_; ++i) {
        const double t0 = nowMs();
        for (const engine::Vec2& touch : touches) found += page->regionAt(kLion, touch) != nullptr;
        const double t1 = nowMs();
        for (const engine::Vec2& touch : touches) found += page->regionByRectangles(kLion, touch) != nullptr;
        const double t2 = nowMs();
        if (i < kWarmUp) continue;
        // Microseconds a touch.
        game.add((t1 - t0) * 1000 / double(touches.size()));
        baseline.add((t2 - t1) * 1000 / double(touches.size()));
    }
    // Without a single hit, the times would describe touches that all missed, so no figure is
    // given.
    if (found == 0) {
        table.missing(section, what, "no touch found a part");
        return;
    }
    FigureTable::Figure figure =
        FigureTable::ratio(section, what, game.median(), baseline.median(), 1.5,
                           "median over " + std::to_string(touches.size()) +
                               " touches 4 points apart over the lion; baseline: the nearest centre among the "
                               "rectangles holding the touch");
    figure.unit = "us";
    table.add(figure);
}

}  // namespace bench
