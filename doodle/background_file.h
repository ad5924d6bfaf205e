#pragma once
// The doodle's remembered background: "score.txt" in the writable directory holds the number
// (1 to 4) of the last background chosen, as a plain decimal without a line end.

namespace doodle {

inline constexpr int kFirstBackground = 1;
inline constexpr int kLastBackground = 4;

// The remembered background number. A missing file is created holding 1. Anything that is not a
// number from 1 to 4 (garbage, 0, 5, an unreadable file) is read as 1 and left as it is, with one
// warning; the next choice of a background writes over it.
int readBackgroundNumber();

// Remembers a background number (1 to 4), replacing the file whole and atomically. False when it
// could not be written (the old content then stays) or the number is out of range.
bool writeBackgroundNumber(int number);

}  // namespace doodle
