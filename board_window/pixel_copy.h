// Opaque pictures copied straight into the image a painter paints on, a band of it at a time.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

class QPainter;

namespace fusefield {

// Where a painter paints on a 32-bit image in its own pixels, at a whole scale, an opaque
// picture comes out as its own pixels: the painter copies them unchanged. Copying them here
// instead saves the painter's work for each of a thousand small pictures, and copying them one
// band of the image at a time (a cell high), across every picture in it, writes the image in
// nearly the order its memory lies in rather than down one column of cells after another, which
// costs more than the copying itself on a cold cache. Each pixel ends up as the last picture
// added over it, as if the pictures were drawn one after another.
class PixelCopy {
public:
    // Starts a paint with the painter, set to paint in its device's pixels, `scale` of them to
    // a pixel of the pictures; whether its device can be written here. Forgets the pictures of
    // the paint before.
    bool begin(QPainter& painter, int scale);
    // Adds a picture over target, in device pixels: each of its pixels a block of 1 or `scale`
    // pixels on a side, or stretched over the whole target along a side where it is one pixel
    // thick. Whether it can be copied: a picture with alpha, or of another size, cannot.
    bool add(const QRect& target, const QImage& picture);
    // Copies every picture added, within the painter's clip.
    void copy();

private:
    struct Piece {
        QRect target;
        const uchar* bits;
        qsizetype stride;
        int fx; // target pixels a picture pixel covers across, or -1 where stretched
        int fy; // the same down
    };
    int factor(int picture, int target) const;
    // Asks for a row's pixels from left to right to be brought near, for writing.
    void prefetchRow(int y, int left, int right) const;
    // Rows top to bottom of the piece, from left to right, all within it.
    void copyRows(const Piece& piece, int top, int bottom, int left, int right) const;

    int scale_ = 1;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRegion clip_;
    std::vector<Piece> pieces_;
    // The pieces by band of the image, drawing order kept within each band.
    std::vector<int> bandStart_;
    std::vector<int> bandPieces_;
    std::vector<int> bandNext_;
};

} // namespace fusefield
