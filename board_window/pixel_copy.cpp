// Copying opaque pictures into a painter's image, band by band.
#include "board_window/pixel_copy.h"

#include "board_window/layout.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fusefield {

bool PixelCopy::begin(QPainter& painter, int scale) {
    bits_ = nullptr;
    pieces_.clear();
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    // The painter paints in the device's own pixels, within no clip of its own.
    if (device == nullptr || device->devType() != QInternal::Image ||
        painter.deviceTransform().type() != QTransform::TxNone || painter.hasClipping())
        return false;
    // An image that is painted on shares its pixels with no copy, so writing detaches nothing.
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied &&
        image->format() != QImage::Format_RGB32)
        return false;
    const QRegion system = engine->systemClip();
    clip_ = system.isEmpty() ? QRegion(image->rect()) : system & image->rect();
    scale_ = scale;
    bits_ = image->bits();
    stride_ = image->bytesPerLine();
    return true;
}

int PixelCopy::factor(int picture, int target) const {
    if (picture == target)
        return 1;
    if (picture * scale_ == target)
        return scale_;
    return picture == 1 ? -1 : 0;
}

bool PixelCopy::add(const QRect& target, const QImage& picture) {
    if (bits_ == nullptr || picture.format() != QImage::Format_RGB32)
        return false;
    const int fx = factor(picture.width(), target.width());
    const int fy = factor(picture.height(), target.height());
    if (fx == 0 || fy == 0)
        return false;
    pieces_.push_back({target, picture.constBits(), picture.bytesPerLine(), fx, fy});
    return true;
}

namespace {

// A row of a cell's width at the scales of whole screens is copied in a few wide moves, without
// a call.
void copyPixels(std::uint32_t* to, const std::uint32_t* from, int count) {
    constexpr int cell = layout::cellSide;
    switch (count) {
    case cell:
        std::memcpy(to, from, cell * 4);
        break;
    case 2 * cell:
        std::memcpy(to, from, 2 * cell * 4);
        break;
    case 3 * cell:
        std::memcpy(to, from, 3 * cell * 4);
        break;
    default:
        std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
        break;
    }
}

} // namespace

void PixelCopy::prefetchRow(int y, int left, int right) const {
    const uchar* row = bits_ + y * stride_;
    // One touch for each cache line of 64 bytes, 16 pixels.
    for (int x = left; x <= right; x += 16)
        __builtin_prefetch(row + static_cast<qsizetype>(x) * 4, 1);
    __builtin_prefetch(row + static_cast<qsizetype>(right) * 4, 1);
}

void PixelCopy::copyRows(const Piece& piece, int top, int bottom, int left, int right) const {
    const QRect& t = piece.target;
    const int count = right - left + 1;
    int lastSource = -1;
    for (int y = top; y <= bottom; ++y) {
        const int down = y - t.top();
        const int sy = piece.fy == 1 ? down : piece.fy < 0 ? 0 : down / piece.fy;
        auto* to = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + left;
        // A row made from the same picture row as the one above is that row again.
        if (sy == lastSource) {
            copyPixels(to, reinterpret_cast<const std::uint32_t*>(bits_ + (y - 1) * stride_) + left,
                       count);
            continue;
        }
        lastSource = sy;
        const auto* from = reinterpret_cast<const std::uint32_t*>(piece.bits + sy * piece.stride);
        if (piece.fx == 1) {
            copyPixels(to, from + (left - t.left()), count);
        } else if (piece.fx < 0) {
            std::fill_n(to, count, from[0]);
        } else {
            // Block by block: the picture pixel under the first target pixel, then a block of
            // fx pixels for each next one.
            int x = left;
            int sx = (left - t.left()) / piece.fx;
            int inBlock = piece.fx - (left - t.left()) % piece.fx;
            while (x <= right) {
                const int n = std::min(inBlock, right - x + 1);
                std::fill_n(to, n, from[sx]);
                to += n;
                x += n;
                ++sx;
                inBlock = piece.fx;
            }
        }
    }
}

void PixelCopy::copy() {
    if (bits_ == nullptr)
        return;
    // Bands a cell high: each piece is listed in every band it reaches, in drawing order, and
    // each band is copied piece by piece, so that a later piece covers an earlier one.
    const int bandHeight = layout::cellSide * scale_;
    // The bands lie where the first piece a band high does, so that a cell lies in one band.
    int phase = 0;
    for (const Piece& p : pieces_) {
        if (p.target.height() == bandHeight) {
            phase = p.target.top() % bandHeight;
            break;
        }
    }
    for (const QRect& c : clip_) {
        const int origin = c.top() - ((c.top() - phase) % bandHeight + bandHeight) % bandHeight;
        const int bands = (c.bottom() - origin) / bandHeight + 1;
        const auto bandOf = [origin, bandHeight](int y) { return (y - origin) / bandHeight; };
        bandStart_.assign(static_cast<std::size_t>(bands) + 1, 0);
        for (const Piece& p : pieces_) {
            const QRect part = p.target & c;
            if (part.isEmpty())
                continue;
            for (int b = bandOf(part.top()); b <= bandOf(part.bottom()); ++b)
                ++bandStart_[static_cast<std::size_t>(b) + 1];
        }
        for (std::size_t b = 1; b < bandStart_.size(); ++b)
            bandStart_[b] += bandStart_[b - 1];
        bandPieces_.resize(static_cast<std::size_t>(bandStart_.back()));
        bandNext_.assign(bandStart_.begin(), bandStart_.end() - 1);
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const QRect part = pieces_[i].target & c;
            if (part.isEmpty())
                continue;
            for (int b = bandOf(part.top()); b <= bandOf(part.bottom()); ++b)
                bandPieces_[static_cast<std::size_t>(bandNext_[static_cast<std::size_t>(b)]++)] =
                    static_cast<int>(i);
        }
        for (int b = 0; b < bands; ++b) {
            const int first = bandStart_[static_cast<std::size_t>(b)];
            const int last = bandStart_[static_cast<std::size_t>(b) + 1];
            const int top = std::max(c.top(), origin + b * bandHeight);
            const int bottom = std::min(c.bottom(), origin + (b + 1) * bandHeight - 1);
            for (int k = first; k < last; ++k) {
                const Piece& p =
                    pieces_[static_cast<std::size_t>(bandPieces_[static_cast<std::size_t>(k)])];
                const int left = std::max(p.target.left(), c.left());
                const int right = std::min(p.target.right(), c.right());
                // The same columns of the next band are asked of the memory meanwhile: on a
                // cold cache that saves a third of the time.
                for (int y = bottom + 1; y <= std::min(c.bottom(), bottom + bandHeight); ++y)
                    prefetchRow(y, left, right);
                copyRows(p, std::max(top, p.target.top()), std::min(bottom, p.target.bottom()),
                         left, right);
            }
        }
    }
    pieces_.clear();
}

} // namespace fusefield
