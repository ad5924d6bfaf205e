#include "tests/reliability/play_script_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/game_layout.h"

namespace reliability {

namespace {

constexpr int kBackKey = int(kit::kBackKey);

// k must lie between 1 and 63, since a shift by 64 is undefined; the callers pass 7 and 45.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Coordinates are written as halves of a point, which a float holds exactly, so the script says
// precisely what the model worked with.
std::string number(float v) {
    char text[32];
    // Whole values lose their decimals: 12 is written "12", and 12.5 is written "12.5".
    if (v == std::floor(v)) std::snprintf(text, sizeof text, "%d", int(v));
    else std::snprintf(text, sizeof text, "%.1f", double(v));
    return text;
}

struct Point {
    float x, y;
};

}  // namespace

// The comparison is strict and the events are in delivery order, so the last match wins. With
// events at frames 0, 5 and 5, asking for frame 5 gives the first and asking for 6 gives the
// third. The pointer goes into this chunk's vector and lasts only as long as that does.
const PlayChunk::Event* PlayChunk::lastEventBefore(std::uint64_t frame) const {
    const Event* last = nullptr;
    for (const Event& e : events)
        if (e.frame < frame) last = &e;
    return last;
}

PlayScriptGenerator::PlayScriptGenerator(std::uint64_t seed, const ScreenLayout& layout) : layout_(layout) {
    // splitmix64 spreads the seed over the state of xoshiro256**.
    std::uint64_t z = seed;
    // xoshiro must not start from an all-zero state. The mixing below is one-to-one and z differs
    // for each word, so at most one word can be zero, whatever the seed, 0 included.
    for (std::uint64_t& s : state_) {
        z += 0x9e3779b97f4a7c15ull;
        std::uint64_t x = z;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        s = x ^ (x >> 31);
    }
}

std::uint64_t PlayScriptGenerator::random() {
    // The result comes from the state before it is stepped. The updates below feed each other, so
    // reordering them changes the stream and with it the play that a known seed stands for.
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

// Writes one chunk: chooses what the player does next from where the model says they are.
class ChunkWriter {
public:
    // ChunkWriter stays outside the unnamed namespace because the generator's friend declaration
    // names reliability::ChunkWriter. It keeps references to the generator and its layout, so it
    // must not outlive them.
    ChunkWriter(PlayScriptGenerator& g, int maxEvents, int pictures)
        : g_(g), l_(g.layout_), model_(g.layout_, pictures), maxEvents_(maxEvents) {}

    PlayChunk run() {
        std::size_t seen = 0;
        int budget = 0;
        // The limit is checked only between steps, and one step may write several events. A slow
        // stroke begun at 799 of 800 can add a down, eight moves and an up, ending at 809.
        while (int(chunk_.events.size()) < maxEvents_ && !model_.ended()) {
            if (model_.history().size() != seen) {
                // One step can land more than one scene, so each new history entry is counted.
                // Ended is left out of the visit counts.
                for (std::size_t i = seen; i < model_.history().size(); ++i)
                    if (model_.history()[i] != Screen::Ended) ++g_.visits_[std::size_t(model_.history()[i])];
                seen = model_.history().size();
                budget = stayFor(model_.screen());
            }
            // A budget of 3 gives three local steps. After that each turn calls leave() again
            // until the history grows, so a way out that failed is simply followed by another try.
            if (budget-- > 0) local();
            else leave();
            // Settling comes before the pause so that the next turn sees the new scene, counts it
            // and draws its budget.
            settle();
            pause();
        }
        // The second clause covers an exit that was asked for but whose change had not landed when
        // writing stopped.
        chunk_.endsGame = model_.ended() || (endAsked_ && model_.changePending());
        for (Screen s : model_.history())
            if (s != Screen::Ended) chunk_.scenes.push_back(screenName(s));
        chunk_.picturesAfter = model_.pictures();
        // chunk_ is a member, so it would be copied without the explicit move. The move empties
        // it, which makes a writer good for one run() only.
        return std::move(chunk_);
    }

private:
    // Randomness.
    double uniform() { return double(g_.random() >> 11) * 0x1.0p-53; }
    // Both ends are included. hi must not be lo - 1, as that would take a remainder by zero;
    // callers picking from a list check first that it is not empty.
    int between(int lo, int hi) { return lo + int(g_.random() % std::uint64_t(hi - lo + 1)); }
    // Doubling, rounding and halving gives the nearest half: 12.3 becomes 24.6, then 25, then
    // 12.5.
    float coord(float lo, float hi) { return std::round(float(lo + uniform() * (hi - lo)) * 2) / 2; }
    bool chance(double p) { return uniform() < p; }
    // Walks the weights, taking each one off r until r falls inside one. For {3, 2, 1} and r =
    // 4.2, the first leaves 1.2, which is below 2, so index 1 is chosen. An option of weight 0 is
    // passed over in the walk, which is how callers switch a choice off.
    std::size_t pick(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights) total += w;
        double r = uniform() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        // Reached only when rounding in the subtractions leaves r just past the last weight, or
        // when the weights are all zero.
        return weights.size() - 1;
    }

    // Script lines. Events are what the player does; frames only pass time.
    void line(const std::string& text) {
        chunk_.script += text + "\n";
        ++lines_;
    }
    void event(const std::string& text) {
        line(text);
        // line() has already raised lines_, so this is the event's own line, counted from 1. The
        // frame is read before the model receives the input, so a drag is stamped with the frame
        // it starts at, not the one it ends at.
        chunk_.events.push_back({lines_, model_.frames(), text});
    }
    void frames(int n) {
        // A count of 0 writes no line, so callers may draw from a range that starts at 0.
        if (n <= 0) return;
        // Passing time takes a script line but no event, so it does not count towards the chunk's
        // limit.
        line("frames " + std::to_string(n));
        for (int i = 0; i < n; ++i) model_.frame();
    }
    void tap(Point p) {
        event("tap " + number(p.x) + " " + number(p.y));
        model_.down(p.x, p.y);
        model_.up(p.x, p.y);
    }
    void down(Point p) {
        event("down " + number(p.x) + " " + number(p.y));
        model_.down(p.x, p.y);
    }
    void move(Point p) {
        event("move " + number(p.x) + " " + number(p.y));
        model_.move(p.x, p.y);
    }
    void up(Point p) {
        event("up " + number(p.x) + " " + number(p.y));
        model_.up(p.x, p.y);
    }
    void cancel() {
        event("cancel");
        model_.cancel();
    }
    void key(int code) {
        event(code == kBackKey ? std::string("key back") : "key " + std::to_string(code));
        model_.key(code);
    }
    // The runner's drag: down, n moves in equal steps with a frame after each, up at the end.
    void drag(Point a, Point b, int n) {
        // A drag is one event and one line although it runs n frames, so no separate "frames" line
        // may be written for them. n must be at least 1, or the model would see no move.
        event("drag " + number(a.x) + " " + number(a.y) + " " + number(b.x) + " " + number(b.y) + " " +
              std::to_string(n));
        model_.down(a.x, a.y);
        for (int i = 1; i <= n; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(n);
            // The last move uses b itself, as interpolation could miss it by a rounding error.
            // From x = 100 to 200 in 4 steps the moves go to 125, 150, 175 and 200.
            if (i == n) model_.move(b.x, b.y);
            else model_.move(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
            model_.frame();
        }
        model_.up(b.x, b.y);
    }

    // Points. A stray point touches nothing that changes the scene or the store, and lies where
    // the outcome is certain; a control point lies well inside the control.
    bool sure(Point p) const { return !model_.unsure(p.x, p.y); }
    Point stray() {
        for (int tries = 0; tries < 64; ++tries) {
            // About 3 in 100 points are drawn from an area reaching 40 points past each edge of
            // the 1024 by 576 screen, so touches outside it occur too.
            Point p = chance(0.03) ? Point{coord(-40, 1064), coord(-40, 616)} : Point{coord(0, 1024), coord(0, 576)};
            if (!model_.hot(p.x, p.y) && sure(p)) return p;
        }
        // A fixed corner point ends the search after 64 misses; it is returned without asking the
        // model.
        return {4, 4};
    }
    Point strayIn(float x0, float x1, float y0, float y1) {
        for (int tries = 0; tries < 64; ++tries) {
            Point p{coord(x0, x1), coord(y0, y1)};
            if (!model_.hot(p.x, p.y) && sure(p)) return p;
        }
        // The fallback ignores the requested range, so callers cannot count on the point lying
        // inside it.
        return stray();
    }
    Point inside(const Box& b, float spread = 0.3f) {
        for (int tries = 0; tries < 64; ++tries) {
            // The default spread keeps to the middle 60% of the box: one 100 wide and centred on
            // 500 gives x from 470 to 530. Only sure() is asked, not hot(), because touching a
            // control is meant to have an effect.
            Point p{coord(b.cx - b.w * spread, b.cx + b.w * spread), coord(b.cy - b.h * spread, b.cy + b.h * spread)};
            if (sure(p)) return p;
        }
        return {b.cx, b.cy};
    }

    // Time. Most events follow each other at once or within a few frames; now and then the
    // player stops to look.
    void pause() {
        if (model_.ended()) return;
        const double r = uniform();
        // The limits are cumulative: 55% no wait, 30% one or two frames, 12% three to twelve, 3%
        // thirteen to sixty.
        if (r < 0.55) return;
        if (r < 0.85) frames(between(1, 2));
        else if (r < 0.97) frames(between(3, 12));
        else frames(between(13, 60));
    }
    // Lets a scene change that has been asked for land, so the next choice is made in the new scene.
    void settle() {
        // Frames are written one at a time so that waiting stops on the very frame the change
        // lands. The guard of 120 bounds the script if a change stays pending; the tests see an
        // opening activity land on frame 37.
        for (int guard = 0; guard < 120 && model_.changePending() && !model_.ended(); ++guard) frames(1);
    }

    // The number of local steps before leaving is tried, not a time. Where the range starts at 0,
    // the scene may be left at once.
    int stayFor(Screen s) {
        switch (s) {
            case Screen::Title: return between(1, 6);
            case Screen::Select: return between(0, 4);
            case Screen::Help: return between(2, 10);
            case Screen::Doodle: return between(5, 40);
            case Screen::Category: return between(0, 4);
            case Screen::Animals:
            case Screen::Plants:
            case Screen::Ocean: return between(5, 40);
            case Screen::Gallery: return between(2, 12);
            case Screen::Viewer: return between(1, 4);
            case Screen::Ended: return 0;
        }
        return 1;
    }
    // Scenes not yet seen in this whole run are sought out.
    double towards(Screen target, double weight) const {
        // With nothing seen, Doodle weighs 12 of 36.3 in the activity menu, about 33%. Once the
        // three targets there have been seen it weighs 3 of 10.8, about 28%.
        return g_.visits_[std::size_t(target)] == 0 ? weight * 4 : weight;
    }

    // Things to do in any scene, now and then.
    bool extra() {
        const double r = uniform();
        // Code 6, which the model's tests use as the back key, is left out of both ranges. Back is
        // pressed only where the scene code chooses it, as a stray press could leave the scene or
        // end the game.
        if (r < 0.012) key(between(0, 1) ? between(0, 5) : between(7, 300));
        else if (r < 0.018) {
            event("background");
            model_.background();
            frames(between(1, 20));
            event("foreground");
            model_.foreground();
        } else if (r < 0.021) cancel();
        else if (r < 0.024) (chance(0.5) ? up(stray()) : move(stray()));
        else if (r < 0.0245) event("screenshot random-play-shot.png");
        else if (r < 0.028) frames(between(60, 150));
        else return false;
        return true;
    }

    void local() {
        if (model_.touching() && chance(0.5)) {
            // A touch left down by a cancelled stroke ends somewhere harmless first.
            up(stray());
            return;
        }
        if (extra()) return;
        switch (model_.screen()) {
            case Screen::Title: {
                // The back press drops to weight 0 while the exit tip is up, because another press
                // then would end the game and cut the chunk short.
                switch (pick({3, 2, 1, model_.titleArmed() ? 0.0 : 0.4})) {
                    case 0: tap(inside(l_.speaker)); break;
                    case 1: tap(stray()); break;
                    case 2: drag(stray(), stray(), between(1, 12)); break;
                    case 3: key(kBackKey); break;  // the exit tip; a second press is left to leave()
                }
                break;
            }
            case Screen::Select:
            case Screen::Category:
            case Screen::Viewer:
                // The working controls of these three scenes are used in leave(), so only strokes
                // that should change nothing are made here. Only the two ends of a drag are
                // checked, not its path.
                if (chance(0.6)) tap(stray());
                else drag(stray(), stray(), between(1, 10));
                break;
            case Screen::Help: {
                if (chance(0.8)) {
                    const Point a = strayIn(60, 964, 40, 500);
                    // Four drags in five go 31 to 700 points sideways and the rest at most 30. The
                    // clamp below can shorten a long one: from 900 with +700 it ends at 1024, a
                    // drag of 124.
                    const float dx = chance(0.8) ? (chance(0.5) ? -1.f : 1.f) * coord(31, 700) : coord(-30, 30);
                    Point b{std::clamp(a.x + dx, 0.f, 1024.f), coord(20, 560)};
                    if (!sure(b) || model_.hot(b.x, b.y)) b = stray();
                    drag(a, b, between(1, 25));
                } else {
                    tap(stray());
                }
                break;
            }
            case Screen::Doodle: doodle(); break;
            case Screen::Animals:
            case Screen::Plants:
            case Screen::Ocean: page(); break;
            case Screen::Gallery: {
                if (chance(0.75)) {
                    // The row follows the finger; a drag this long is never a tap.
                    Point a = strayIn(0, 1024, 200, 380);
                    // strayIn() avoids hot points. This search asks only for a sure one, so the
                    // drag can also begin on something that reacts to a tap; if 32 tries fail, the
                    // first point stays.
                    for (int tries = 0; tries < 32; ++tries) {
                        const Point p{coord(0, 1024), coord(200, 380)};
                        if (sure(p)) {
                            a = p;
                            break;
                        }
                    }
                    const float dx = (chance(0.5) ? -1.f : 1.f) * coord(40, 900);
                    // x is not clamped, so a drag may end far off the screen: 1000 with +900 ends
                    // at 1900.
                    Point b{a.x + dx, coord(150, 420)};
                    if (!sure(b)) b = stray();
                    drag(a, b, between(2, 30));
                } else {
                    tap(stray());
                }
                break;
            }
            case Screen::Ended: break;
        }
    }

    void doodle() {
        // The backgrounds can be picked only while the chooser is open; otherwise their weight is
        // 0. The order of the weights must match the case numbers.
        switch (pick({6, 3, 3, 2, 1.5, model_.chooserOpen() ? 2.0 : 0.0, 1.5, 1, 1})) {
            case 0: drag(stray(), stray(), between(2, 30)); break;
            case 1: {
                // A stroke drawn slowly, frame by frame, that may be cancelled by the system.
                down(stray());
                const int steps = between(2, 8);
                for (int i = 0; i < steps; ++i) {
                    // Points along the stroke are not checked against the controls, only its start
                    // and its end are. A draw of 0 frames below puts two moves in the same frame.
                    move(Point{coord(0, 1024), coord(0, 576)});
                    frames(between(0, 2));
                }
                if (chance(0.2)) cancel();
                else up(stray());
                break;
            }
            case 2: tap(inside(l_.palette[between(0, 7)])); break;
            case 3: {
                // The knob moves, so its height comes from the model and only the rest of the box
                // from the layout.
                const Box knob{l_.knob.cx, model_.knobY(), l_.knob.w, l_.knob.h};
                const Point a = inside(knob, 0.2f);
                // The target height is held between 100 and 470: from 400 with +250 it becomes
                // 470.
                drag(a, Point{coord(900, 1020), std::clamp(a.y + coord(-250, 250), 100.f, 470.f)}, between(2, 12));
                break;
            }
            case 4: tap(inside(l_.backgroundButton)); break;
            case 5: tap(inside(l_.backgrounds[between(0, 3)])); break;
            case 6: tap(inside(l_.doodleSave)); break;
            case 7: tap(inside(l_.doodleClear)); break;
            case 8: tap(stray()); break;
        }
    }

    void page() {
        static constexpr Point kHomes[5] = {{130, 400}, {400, 250}, {670, 400}, {700, 220}, {420, 430}};
        switch (pick({4, 6, 3, 1.5, 1, 1})) {
            case 0: {
                const Point home = kHomes[between(0, 4)];
                // Aims within 25 points of one of the five spots, but strayIn() may give a point
                // elsewhere when that square offers none.
                tap(strayIn(home.x - 25, home.x + 25, home.y - 25, home.y + 25));
                break;
            }
            case 1: tap(strayIn(312, 712, 170, 510)); break;
            case 2: tap(inside(l_.palette[between(0, 7)])); break;
            case 3: tap(inside(l_.pageSave)); break;
            case 4: tap(inside(l_.pageClear)); break;
            case 5: drag(stray(), stray(), between(1, 15)); break;
        }
    }

    // Leaves the scene by one of its ways out, preferring scenes not seen yet.
    void leave() {
        // The way out must start with no finger down, so here a held touch is always released,
        // unlike in local(), where that is left to chance.
        if (model_.touching()) up(stray());
        switch (model_.screen()) {
            case Screen::Title: {
                // Once both scenes have been seen, the exit has 0.12 of 3.92, about 3% of the
                // tries.
                const std::size_t choice = pick({towards(Screen::Select, 3), towards(Screen::Help, 0.8), 0.12});
                if (choice == 0) tap(inside(l_.play.scaled(0.9f), 0.35f));
                else if (choice == 1) tap(inside(l_.help));
                else {
                    // The double back press: the game ends itself, and with it this chunk.
                    if (model_.titleArmed() && model_.framesSinceArmed() > 280) frames(int(320 - model_.framesSinceArmed()));
                    if (!model_.titleArmed()) {
                        key(kBackKey);
                        // At most 240 frames pass between the presses, well inside the 300
                        // allowed.
                        frames(between(1, 240));
                    }
                    endAsked_ = true;
                    key(kBackKey);
                }
                break;
            }
            case Screen::Select: {
                // These follow the order of l_.activity, since the chosen index is used for both.
                const Screen targets[3] = {Screen::Doodle, Screen::Category, Screen::Gallery};
                const std::size_t choice = pick({towards(targets[0], 3), towards(targets[1], 3), towards(targets[2], 2.5),
                                                 1, 0.7, 0.3, 0.3});
                if (choice < 3) {
                    tap(inside(l_.activity[choice]));
                } else if (choice == 3) {
                    // Return acts when the touch ends, wherever it ends, if it began on the button.
                    if (chance(0.5)) tap(inside(l_.back));
                    else drag(inside(l_.back), stray(), between(1, 8));
                } else if (choice == 4) {
                    key(kBackKey);
                } else if (choice == 5) {
                    // The back key while the highlight runs: the activity never opens.
                    tap(inside(l_.activity[between(0, 2)]));
                    // At most 30 frames, fewer than the 37 an activity takes to open, so the back
                    // key arrives while the change is still pending.
                    frames(between(1, 30));
                    key(kBackKey);
                } else {
                    // Two activities touched one after the other: the first one's highlight ends first.
                    const int first = between(0, 2);
                    tap(inside(l_.activity[first]));
                    frames(between(1, 20));
                    // Adding 1 or 2 modulo 3 always gives another activity: first = 2 with +2
                    // gives 1.
                    tap(inside(l_.activity[(first + between(1, 2)) % 3]));
                }
                break;
            }
            case Screen::Help:
                if (chance(0.5)) tap(inside(l_.helpClose));
                else key(kBackKey);
                break;
            case Screen::Doodle:
            case Screen::Animals:
            case Screen::Plants:
            case Screen::Ocean:
                if (chance(0.5)) tap(inside(l_.back));
                else key(kBackKey);
                break;
            case Screen::Category: {
                // In the order of l_.cards, with Ocean before Plants, unlike the order of the
                // cases elsewhere.
                const Screen targets[3] = {Screen::Animals, Screen::Ocean, Screen::Plants};
                const std::size_t choice =
                    pick({towards(targets[0], 2), towards(targets[1], 2), towards(targets[2], 2), 0.7, 0.7});
                if (choice < 3) tap(inside(l_.cards[choice]));
                else if (choice == 3) tap(inside(l_.back));
                else key(kBackKey);
                break;
            }
            case Screen::Gallery: {
                // With no pictures the first weight is 0, so openPicture() is not tried on an
                // empty row.
                const std::size_t choice = pick({model_.pictures() > 0 ? towards(Screen::Viewer, 3) : 0.0, 1, 1});
                if (choice == 0) openPicture();
                else if (choice == 1) tap(inside(l_.back));
                else key(kBackKey);
                break;
            }
            case Screen::Viewer: {
                // From six pictures on, the remove button is chosen 3 times in 5 instead of 1 in
                // 3, which works against a store that grows from run to run.
                const std::size_t choice = pick({model_.pictures() >= 6 ? 3.0 : 1.0, 1, 1});
                if (choice == 0) tap(inside(l_.remove));
                else if (choice == 1) tap(inside(l_.back));
                else key(kBackKey);
                break;
            }
            case Screen::Ended: break;
        }
    }

    // Taps a thumbnail that is fully on screen, bringing the row home first when none is.
    void openPicture() {
        auto visible = [this] {
            std::vector<float> xs;
            for (float cx : model_.frameCentres())
                if (cx - l_.frameWidth / 2 >= 10 && cx + l_.frameWidth / 2 <= 1014) xs.push_back(cx);
            return xs;
        };
        std::vector<float> xs = visible();
        for (int tries = 0; xs.empty() && tries < 3; ++tries) {
            // A long drag to the right moves the row, so the centres must be read again after it.
            drag(Point{60, 300}, Point{1000, 300}, 8);
            xs = visible();
        }
        // Nothing has been tapped; as the history has not grown, run() comes back to leave() on
        // its next turn.
        if (xs.empty()) return;
        const float cx = xs[std::size_t(between(0, int(xs.size()) - 1))];
        tap(inside(Box{cx, 288, l_.frameWidth, l_.frameHeight}));
    }

    PlayScriptGenerator& g_;
    const ScreenLayout& l_;
    GameModel model_;
    int maxEvents_;
    // Counts every script line, the "frames" lines included, so it runs ahead of the number of
    // events.
    int lines_ = 0;
    bool endAsked_ = false;
    PlayChunk chunk_;
};

// Each call continues the random stream and the visit counts of the one before. To get the third
// chunk again, the first two must be asked for again with the same arguments.
PlayChunk PlayScriptGenerator::next(int events, int pictures) { return ChunkWriter(*this, events, pictures).run(); }

}  // namespace reliability
