#pragma once
// Copies of the saved pictures for the family, outside the game: each picture, as it is saved, is
// also written to a folder of the parent's choosing (on a desktop, the user's pictures folder),
// named by the date and time of the save. The game never lists, deletes or counts them, so a
// picture thrown away in the viewer, or one past the cap of ten, is still there.

#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

namespace store {

class PictureCopies {
public:
    static PictureCopies& instance();

    // The folder the copies go to, made when first needed; empty: no copies (the default).
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }

    // Writes the picture's JPEG, saved at `when`, into the folder: "2027-01-03 10.42.07.jpg" in
    // local time, or "2027-01-03 10.42.07 (2).jpg" and on when that name is taken, never over a
    // file there. The path of the copy; empty when there is no folder or the copy could not be
    // made (logged: a picture in the game is kept all the same).
    std::string copy(const std::vector<std::uint8_t>& jpeg, std::time_t when) const;

    // The name of a copy taken at `when`, the `attempt`th tried (from 1).
    static std::string copyName(std::time_t when, int attempt);

private:
    PictureCopies() = default;
    std::string folder_;
};

}  // namespace store
