// The image set: builds every picture once, keeps it by ID and hands out cached pixmaps.
#include "images/image_set.h"

#include "images/picture_builders.h"
#include "images/picture_table.h"

#include <cassert>

namespace fusefield {

// The rows are walked in table order, so slot numbers follow ids(): 101 gets slot 0, 102 slot 1,
// 103 slot 2, 105 slot 3 and 200 slot 4. The lookups below all depend on the tables filled here.
ImageSet::ImageSet() {
    // Building everything costs well under a millisecond, so it is done up front.
    const std::vector<int>& all = ids();
    // The rows ascend, so the last ID is the largest. With 1308 at the end the table has 1309
    // entries, and gaps such as 104 keep their -1.
    slots_.assign(static_cast<std::size_t>(all.back()) + 1, -1);
    images_.reserve(all.size());
    for (const PictureRow& row : pictureTable()) {
        for (int id = row.first; id < row.first + row.count; ++id) {
            // The size before the push is the slot the new image lands in, so this line must come
            // before push_back.
            slots_[static_cast<std::size_t>(id)] = static_cast<int>(images_.size());
            images_.push_back(row.build(id));
        }
    }
    // Sized once and not grown afterwards, so the references that picture() returns stay valid as
    // long as the set.
    pixmaps_.resize(images_.size());
    // Needs the filled slots and images, because image() looks the smile up in them.
    initialFace_ = pictures::initialFace(image(picture::smile));
}

const std::vector<int>& ImageSet::ids() {
    // Built on the first call and shared by every ImageSet after that.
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
    assert(slot >= 0 && "no picture has this ID");
    return slot >= 0 ? images_[static_cast<std::size_t>(slot)] : missing_;
}

const QPixmap& ImageSet::picture(int id) const {
    const int slot = slotOf(id);
    assert(slot >= 0 && "no picture has this ID");
    if (slot < 0)
        return missingPixmap_;
    // A reference into the mutable vector, so the assignment below fills the cache even though the
    // method is const.
    QPixmap& pixmap = pixmaps_[static_cast<std::size_t>(slot)];
    if (pixmap.isNull())
        pixmap = QPixmap::fromImage(images_[static_cast<std::size_t>(slot)]);
    return pixmap;
}

const QPixmap& ImageSet::initialFace() const {
    if (!initialFacePixmap_)
        initialFacePixmap_ = QPixmap::fromImage(initialFace_);
    return *initialFacePixmap_;
}

const QImage& ImageSet::initialFaceImage() const {
    return initialFace_;
}

QImage ImageSet::windowIconImage(int size) const {
    return pictures::windowIcon(size);
}

QImage ImageSet::programIconImage() const {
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
