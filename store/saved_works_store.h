#pragma once
// The saved works: numbered JPEG pictures ("1.jpg", "2.jpg", ...) and their counter "count.txt"
// in the writable directory. Every scene that saves or shows pictures goes through here; nothing
// is kept in memory between calls. A saved picture is never overwritten: numbers only go up, and a
// deleted number stays a gap.

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Sprite;
}

namespace store {

// A rectangle of a saved picture in points from its top-left corner; past the edge the nearest
// edge pixels repeat.
struct Crop {
    float x, y, width, height;
};
// What the gallery's thumbnails and the writers' fly-to-gallery copies show.
inline constexpr Crop kThumbnailCrop{50, -10, 840, 480};
// What the viewer shows.
inline constexpr Crop kViewerCrop{20, 25, 860, 440};
// Saving stops at this many pictures.
inline constexpr int kMaxPictures = 10;

// "%d.jpg" of the number.
std::string pictureName(int number);

// Makes sure "count.txt" holds a usable counter, repairing a missing or damaged one: it then
// holds one more than the highest picture number present (1 when there is none), and a counter
// at or below a picture present is moved past it.
void ensureCounter();
// At start-up: a counter left at or below a picture present (a kill right after the picture was
// written), or damaged, is moved above every picture present. With no picture there, nothing is
// written: the counter is made when a scene that uses the store is first built.
void repairCounter();
// The number the next save will use (repairs the counter first when needed); it always lies
// above every picture present. 0 when no number is left above them (a picture numbered INT_MAX
// exists): saves then take the lowest free numbers.
int readCounter();
// How many picture files load. A picture is checked once while its file stays unchanged, and
// by the same rule as listing, so the two always agree about which pictures there are.
int countPictures();

// What a save came to: the number the picture took (0 when nothing was kept), and whether it was
// the cap of ten pictures that stopped it. A child is shown the cap; a disk that refused the write
// or another game that kept the folder locked is the log's to tell.
struct SaveResult {
    int number = 0;
    bool full = false;
};

// Draws the running scene into a 1024 x 576 picture and saves it under the counter's number
// (never over an existing file, even one another game writes at the same moment), then moves the
// counter past it; once the counter can go no higher, under the lowest free number. Games on the
// same folder save one at a time, so the cap of ten holds across them. Nothing is saved when
// there are ten pictures already (`full`), the write failed, or another game kept the folder
// locked. When a PictureCopies folder is set, the picture also goes there, at the cap too (that
// folder has none): the result still tells only of the game's own pictures.
SaveResult trySavePicture();
// trySavePicture's number alone: the number used, or 0 when nothing was saved.
int savePicture();

// The pictures that load, in ascending number, each as a new sprite with the crop. Sprites
// that are never shown larger than `shownScale` times their size (thumbnails) are decoded with
// no more pixels than that needs; their content size is the crop's size all the same.
std::vector<std::pair<int, engine::Sprite*>> listPictures(const Crop& crop, float shownScale = 1);
// The numbers of the pictures that may load, ascending, after the same first steps as
// listPictures, at the cost of a look at the first bytes of each file instead of its decoding:
// for a gallery of any size, which decodes only the pictures it shows. A picture listed here may
// still fail to load (a file cut short).
std::vector<int> listPictureNumbers();
// The pictures with those numbers and the crop, decoded side by side, each a new sprite (as
// listPictures makes them), or null where the file does not load.
std::vector<engine::Sprite*> loadPictures(const std::vector<int>& numbers, const Crop& crop, float shownScale = 1);
// Picture `number` with the crop as a new sprite, or null when it does not load.
engine::Sprite* loadPicture(int number, const Crop& crop);
// Removes picture `number`; the counter stays. False when the file could not be removed.
bool deletePicture(int number);

}  // namespace store
