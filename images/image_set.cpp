// Placeholder pictures of the right sizes, until the drawn set lands.
#include "images/image_set.h"

#include <QPainter>
#include <cassert>

namespace fusefield {

namespace {
QSize sizeOf(int id) {
    if (id >= 101 && id <= 105)
        return {25, 25};
    if (id >= 200 && id <= 210)
        return {11, 21};
    if (id == 500)
        return {41, 25};
    if (id == 501 || id == 502)
        return {12, 55};
    if (id == 503)
        return {1, 55};
    if (id == 504 || id == 505)
        return {12, 12};
    if (id == 506)
        return {1, 12};
    if (id == 507)
        return {12, 1};
    return {16, 16};
}
} // namespace

ImageSet::ImageSet() {
    for (int id : ids()) {
        QImage img(sizeOf(id), QImage::Format_RGB32);
        img.fill(QColor::fromHsv((id * 37) % 360, 80, 200));
        images_.emplace(id, img);
    }
    initialFace_ = QImage(26, 26, QImage::Format_RGB32);
    initialFace_.fill(Qt::yellow);
}

const std::vector<int>& ImageSet::ids() {
    static const std::vector<int> all = [] {
        std::vector<int> v{101, 102, 103, 105};
        for (int i = 200; i <= 210; ++i)
            v.push_back(i);
        for (int i = 300; i <= 308; ++i)
            v.push_back(i);
        v.insert(v.end(), {401, 402, 404, 500, 501, 502, 503, 504, 505, 506, 507});
        for (int i = 1300; i <= 1308; ++i)
            v.push_back(i);
        return v;
    }();
    return all;
}

const QImage& ImageSet::image(int id) const {
    auto it = images_.find(id);
    assert(it != images_.end());
    return it->second;
}

const QPixmap& ImageSet::picture(int id) const {
    auto it = pixmaps_.find(id);
    if (it == pixmaps_.end())
        it = pixmaps_.emplace(id, QPixmap::fromImage(image(id))).first;
    return it->second;
}

const QPixmap& ImageSet::initialFace() const {
    if (initialFacePixmap_.isNull())
        initialFacePixmap_ = QPixmap::fromImage(initialFace_);
    return initialFacePixmap_;
}
const QImage& ImageSet::initialFaceImage() const { return initialFace_; }

QImage ImageSet::windowIconImage(int size) const { return image(101).scaled(size, size); }
QImage ImageSet::programIconImage() const { return image(101).scaled(32, 32); }
QIcon ImageSet::windowIcon() const { return QIcon(QPixmap::fromImage(windowIconImage(32))); }
QIcon ImageSet::programIcon() const { return QIcon(QPixmap::fromImage(programIconImage())); }

} // namespace fusefield
