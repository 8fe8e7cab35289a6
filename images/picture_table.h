// The one table of the set's pictures: the IDs each row holds and the builder that draws them.
// The image set, its list of IDs and its tests all go through it, so a new picture is one row
// and one builder.
#pragma once

#include <QImage>

#include <span>

namespace fusefield {

struct PictureRow {
    const char* what;
    int first;     // the row's first ID, from picture:: of puzzle/picture_ids.h
    int count = 1; // IDs first .. first + count - 1
    // A row draws its one picture, or each of its pictures from its place in the row (the digit
    // of 200 + digit, the clue of 300 + clue).
    QImage (*single)() = nullptr;
    QImage (*numbered)(int place) = nullptr;

    QImage build(int id) const { return numbered != nullptr ? numbered(id - first) : single(); }
};

// Every row, in ascending order of ID; no two rows share an ID.
std::span<const PictureRow> pictureTable();

} // namespace fusefield
