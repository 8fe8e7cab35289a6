// The image set: builds each picture once, on its first use, keeps it by ID and hands out cached
// pixmaps.
#include "images/image_set.h"

#include "images/picture_builders.h"
#include "images/picture_table.h"

#include <algorithm>
#include <cassert>

namespace fusefield {

// Numbers the pictures by slot in table order: rows_, images_ and pixmaps_ share that index, and
// slots_ leads from an ID to it, with -1 for an ID no row covers. Rows covering the IDs 3, 4 and
// 7, say, give eight entries in slots_, with 0, 1 and 2 at those places and -1 elsewhere.
ImageSet::ImageSet() {
    // Each picture is drawn the first time it is asked for: a board shows a few of them, and
    // the window's first frame waits only for those.
    const std::vector<int>& all = ids();
    // The last ID sets the length, so the table must not be empty and must end with its highest
    // ID.
    slots_.assign(static_cast<std::size_t>(all.back()) + 1, -1);
    rows_.reserve(all.size());
    for (const PictureRow& row : pictureTable()) {
        for (int id = row.first; id < row.first + row.count; ++id) {
            slots_[static_cast<std::size_t>(id)] = static_cast<int>(rows_.size());
            // Only the row's address is kept, so the table has to outlive the set.
            rows_.push_back(&row);
        }
    }
    // Both lists get their full length here and are not resized later, so references handed out to
    // their elements stay valid.
    images_.resize(rows_.size());
    pixmaps_.resize(rows_.size());
}

const QImage& ImageSet::imageAt(std::size_t slot) const {
    QImage& image = images_[slot];
    // A null image marks a slot not built yet. ids() and rows_ walk the table in the same order,
    // so one slot finds both the builder and the ID to pass it.
    if (image.isNull())
        image = rows_[slot]->build(ids()[slot]);
    return image;
}

const std::vector<int>& ImageSet::ids() {
    static const std::vector<int> all = [] {
        std::vector<int> v;
        for (const PictureRow& row : pictureTable()) {
            for (int id = row.first; id < row.first + row.count; ++id)
                v.push_back(id);
        }
        return v;
    }();
    return all;
}

const QImage& ImageSet::image(int id) const {
    const int slot = slotOf(id);
    // Where asserts are compiled out, an unknown ID gets the shared missing_ image instead of an
    // index outside the lists.
    assert(slot >= 0 && "no picture has this ID");
    return slot >= 0 ? imageAt(static_cast<std::size_t>(slot)) : missing_;
}

const QPixmap& ImageSet::picture(int id) const {
    const int slot = slotOf(id);
    assert(slot >= 0 && "no picture has this ID");
    if (slot < 0)
        return missingPixmap_;
    QPixmap& pixmap = pixmaps_[static_cast<std::size_t>(slot)];
    if (pixmap.isNull())
        pixmap = QPixmap::fromImage(imageAt(static_cast<std::size_t>(slot)));
    return pixmap;
}

namespace {

// Each pixel of the image as a solid block of factor x factor pixels.
QImage enlargedImage(const QImage& source, int factor) {
    // 32 bits a pixel, opaque where the source is: an opaque picture is copied, not blended.
    const QImage image = source.convertToFormat(
        source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // With factor 3, a 2 x 2 source gives 6 x 6, and its pixel (1, 0) fills columns 3 to 5 of rows
    // 0 to 2.
    QImage out(image.width() * factor, image.height() * factor, image.format());
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y * factor));
        for (int x = 0; x < image.width(); ++x)
            std::fill_n(to + x * factor, factor, from[x]);
        // The block's first row is finished by now, so the other factor - 1 rows are copies of it.
        for (int k = 1; k < factor; ++k)
            std::copy_n(to, out.width(), reinterpret_cast<QRgb*>(out.scanLine(y * factor + k)));
    }
    return out;
}

} // namespace

// The pixmap waits until one is asked for, so callers who want only the enlarged image never cause
// a conversion.
const QPixmap& ImageSet::pixmapOf(const Enlarged& e) {
    if (e.pixmap.isNull())
        e.pixmap = QPixmap::fromImage(e.image);
    return e.pixmap;
}

ImageSet::Enlarged& ImageSet::enlarged(std::size_t slot, const QImage& source, int scale) const {
    // Scale 2 is kept at index 0, scale 3 at index 1. A scale below 2 would wrap round to a huge
    // index, so callers answer those from the unscaled pictures first.
    const auto index = static_cast<std::size_t>(scale - 2);
    if (enlarged_.size() <= index)
        enlarged_.resize(index + 1);
    std::vector<Enlarged>& set = enlarged_[index];
    // One entry more than there are pictures: the last, at images_.size(), belongs to the initial
    // face, which has no ID.
    if (set.empty())
        set.resize(images_.size() + 1);
    Enlarged& e = set[slot];
    // The source counts only on the first call for a slot and scale, so a slot must be given the
    // same source every time.
    if (e.image.isNull())
        e.image = enlargedImage(source, scale);
    return e;
}

const QPixmap& ImageSet::picture(int id, int scale) const {
    const int slot = slotOf(id);
    // An unknown ID also takes this way out, so the unscaled overload deals with it in one place.
    if (scale <= 1 || slot < 0)
        return picture(id);
    return pixmapOf(
        enlarged(static_cast<std::size_t>(slot), imageAt(static_cast<std::size_t>(slot)), scale));
}

const QImage& ImageSet::image(int id, int scale) const {
    const int slot = slotOf(id);
    if (scale <= 1 || slot < 0)
        return image(id);
    return enlarged(static_cast<std::size_t>(slot), imageAt(static_cast<std::size_t>(slot)), scale)
        .image;
}

const QPixmap& ImageSet::initialFace(int scale) const {
    return scale <= 1 ? initialFace()
                      : pixmapOf(enlarged(images_.size(), initialFaceImage(), scale));
}

const QImage& ImageSet::initialFaceImage(int scale) const {
    return scale <= 1 ? initialFaceImage()
                      : enlarged(images_.size(), initialFaceImage(), scale).image;
}

const QPixmap& ImageSet::initialFace() const {
    if (!initialFacePixmap_)
        initialFacePixmap_ = QPixmap::fromImage(initialFaceImage());
    return *initialFacePixmap_;
}

const QImage& ImageSet::initialFaceImage() const {
    // Derived from the cached smile, which is built first if nothing has asked for it yet.
    if (initialFace_.isNull())
        initialFace_ = pictures::initialFace(image(picture::smile));
    return initialFace_;
}

// Drawn afresh on each call and not cached; the builder asserts that the size is 16 or 32.
QImage ImageSet::windowIconImage(int size) const {
    return pictures::windowIcon(size);
}

QImage ImageSet::programIconImage() const {
    // The order fixes the places: top left, top right, bottom left, bottom right.
    return pictures::programIcon(image(picture::cell0 + 1), image(picture::flag),
                                 image(picture::yellowCell0 + 2), image(picture::cell0 + 3));
}

QIcon ImageSet::windowIcon() const {
    if (!windowIcon_) {
        windowIcon_.emplace();
        windowIcon_->addPixmap(QPixmap::fromImage(windowIconImage(16)));
        windowIcon_->addPixmap(QPixmap::fromImage(windowIconImage(32)));
    }
    return *windowIcon_;
}

QIcon ImageSet::programIcon() const {
    return QIcon(QPixmap::fromImage(programIconImage()));
}

} // namespace fusefield
