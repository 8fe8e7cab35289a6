// A whole program under test: known random numbers, recorded messages, helpers to find and click
// elements and to compare rendered pixels with the image set.
#pragma once

#include "app/program.h"

#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fusefield::test {

// The draw that makes mine placement pick cell `cell` of a board of `cells` cells.
inline double drawFor(int cell, int cells) {
    return (cell - 1 + 0.5) / cells;
}

// Gives a fixed sequence, the same for every game; after it, numbers that step through the unit
// interval finely enough to reach every cell of any board, so placement always finishes.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> script) : script_(std::move(script)) {}
    void reseed() override { used_ = 0; }
    double next() override {
        const std::size_t i = used_++;
        if (i < script_.size())
            return script_[i];
        return static_cast<double>((i - script_.size()) % 1009) / 1009.0;
    }

private:
    std::vector<double> script_;
    std::size_t used_ = 0;
};

class BoardGame {
public:
    explicit BoardGame(std::vector<double> script = {})
        : program(std::make_unique<ScriptedRandom>(std::move(script))) {
        program.controls.setMessageBox(
            [this](const QString& title, const QString&) { messages << title; });
        QObject::connect(&program.form1, &Form1::levelApplied, &program.form1,
                         [this] { ++starts; });
    }

    // A custom board through the dialog's seam, replacing the one the controls installed.
    void setCustom(int across, int down, int mines) {
        program.puzzle.module.level = 5;
        program.puzzle.setCustomFields([across, down, mines] {
            return CustomTexts{std::to_string(across), std::to_string(down), std::to_string(mines)};
        });
    }

    // Runs the first game and waits until the window is on screen with its first paint done.
    bool start() {
        program.start();
        if (!QTest::qWaitForWindowExposed(&program.form1))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    Form1& form1() { return program.form1; }
    ElementView& view() { return program.form1.view(); }
    Puzzle& puzzle() { return program.puzzle; }
    int cells() const { return program.puzzle.cellCount(); }

    // The drawing-list position of the one element with this name and index, or -1.
    int position(const QString& name, int index = -1) {
        int found = -1;
        const auto& list = view().elements();
        for (std::size_t p = 0; p < list.size(); ++p) {
            if (list[p].name == name && list[p].index == index) {
                if (found >= 0)
                    return -1;
                found = static_cast<int>(p);
            }
        }
        return found;
    }
    QRect rect(const QString& name, int index = -1) {
        const int p = position(name, index);
        return p < 0 ? QRect() : view().element(p).rect;
    }
    QRect boxRect(int index) { return rect(QStringLiteral("Box"), index); }
    QRect faceRect() { return rect(QStringLiteral("Smile")); }
    int facePicture() { return view().element(form1().smilePosition()).pictureId; }

    void press(QPoint at, Qt::MouseButton button) {
        QTest::mousePress(&view(), button, Qt::NoModifier, at);
    }
    void release(QPoint at, Qt::MouseButton button) {
        QTest::mouseRelease(&view(), button, Qt::NoModifier, at);
    }
    void click(QPoint at, Qt::MouseButton button) {
        press(at, button);
        release(at, button);
    }
    void clickBox(int index, Qt::MouseButton button) { click(boxRect(index).center(), button); }

    // The three pictures of the remaining-mines counter and of the seconds counter.
    QList<int> mineDigits() { return digits(cells() + 1); }
    QList<int> secondDigits() { return digits(cells() + 4); }

    Program program;
    QStringList messages;
    int starts = 0; // start-ups run so far
private:
    QList<int> digits(int first) {
        return {form1().boxPicture(first), form1().boxPicture(first + 1),
                form1().boxPicture(first + 2)};
    }
};

// The pictures 200 + d of a three-digit value, written out.
inline QList<int> led(int hundreds, int tens, int units) {
    return {200 + hundreds, 200 + tens, 200 + units};
}

// The first pixel at which a rendered area differs from a picture drawn there `scale` times
// enlarged, as "x,y" inside the picture; empty when every pixel matches.
inline QString firstMismatch(const QImage& shot, QPoint topLeft, const QImage& picture,
                             int scale = 1) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y) | 0xff000000u;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const QPoint at = (topLeft + QPoint(x, y)) * scale + QPoint(dx, dy);
                    if (!shot.rect().contains(at) || (shot.pixel(at) | 0xff000000u) != want)
                        return QStringLiteral("%1,%2").arg(x).arg(y);
                }
            }
        }
    }
    return {};
}

} // namespace fusefield::test
