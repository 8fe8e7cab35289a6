// Every picture the game shows, built into the program and fetched by its numeric ID.
#pragma once

#include "puzzle/picture_ids.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstddef>
#include <optional>
#include <vector>

namespace fusefield {

struct PictureRow;

class ImageSet {
public:
    ImageSet();

    // Every ID the set holds, in ascending order.
    static const std::vector<int>& ids();

    // The picture of an ID from ids(); built once and cached. Any other ID is a programming
    // error (asserted in debug builds).
    const QPixmap& picture(int id) const;
    // The same picture enlarged a whole `scale` times, each of its pixels a solid block of
    // scale x scale, for a screen of that device pixel ratio: built once for each scale it is
    // asked at and cached, so that painting copies it as it is. Scale 1 is picture(id).
    const QPixmap& picture(int id, int scale) const;
    // The same picture as an image, for tests and tools that read pixels.
    const QImage& image(int id) const;
    // The picture as an image at a whole scale, opaque where the picture is: what the board's
    // view copies into the window, with the same pixels as picture(id, scale).
    const QImage& image(int id, int scale) const;

    // The face a freshly built window starts with: the smiling face on 26 x 26 pixels.
    const QPixmap& initialFace() const;
    const QPixmap& initialFace(int scale) const;
    const QImage& initialFaceImage() const;
    const QImage& initialFaceImage(int scale) const;

    // Window icon 101 (16 x 16 and 32 x 32) and the 32 x 32 program icon.
    QIcon windowIcon() const;
    QIcon programIcon() const;
    QImage windowIconImage(int size) const; // size 16 or 32
    QImage programIconImage() const;

private:
    // Where an ID's picture is kept, or -1 for an ID without one. A picture is fetched for every
    // element of every paint, so this is a table indexed by the ID itself rather than a search.
    int slotOf(int id) const {
        return id >= 0 && static_cast<std::size_t>(id) < slots_.size()
                   ? slots_[static_cast<std::size_t>(id)]
                   : -1;
    }

    // The picture in a slot, drawn on its first use.
    const QImage& imageAt(std::size_t slot) const;

    std::vector<int> slots_; // by ID, 0 up to the largest
    // By slot, in the order of ids(): the row that draws the picture, and the picture once drawn.
    std::vector<const PictureRow*> rows_;
    mutable std::vector<QImage> images_;
    // Pixmaps need a running GUI application, so each is made on its first use; null till then.
    mutable std::vector<QPixmap> pixmaps_;
    // The pictures enlarged, by scale from 2 up and then by slot, the initial face after the
    // last slot; null till first asked for.
    // The image, and the pixmap made from it once asked for.
    struct Enlarged {
        QImage image;
        mutable QPixmap pixmap;
    };
    Enlarged& enlarged(std::size_t slot, const QImage& source, int scale) const;
    static const QPixmap& pixmapOf(const Enlarged& e);
    mutable std::vector<std::vector<Enlarged>> enlarged_;
    mutable QImage initialFace_;
    mutable std::optional<QPixmap> initialFacePixmap_;
    // One icon for every game, so that the window can tell it already has it.
    mutable std::optional<QIcon> windowIcon_;
    // Returned for an unknown ID in release builds, where the assertion is gone.
    QImage missing_;
    QPixmap missingPixmap_;
};

} // namespace fusefield
