// The image set: builds every picture once, keeps it by ID and hands out cached pixmaps.
#include "images/image_set.h"

#include "images/picture_builders.h"
#include "images/picture_table.h"

#include <cassert>

namespace fusefield {

ImageSet::ImageSet() {
    // Building everything costs well under a millisecond, so it is done up front.
    for (const PictureRow& row : pictureTable()) {
        for (int id = row.first; id < row.first + row.count; ++id)
            images_.emplace(id, row.build(id));
    }
    initialFace_ = pictures::initialFace(image(picture::smile));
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
    const auto it = images_.find(id);
    assert(it != images_.end() && "no picture has this ID");
    return it != images_.end() ? it->second : missing_;
}

const QPixmap& ImageSet::picture(int id) const {
    auto it = pixmaps_.find(id);
    if (it == pixmaps_.end()) {
        assert(images_.count(id) == 1 && "no picture has this ID");
        it = pixmaps_.emplace(id, QPixmap::fromImage(image(id))).first;
    }
    return it->second;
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
