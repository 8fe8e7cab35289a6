// The words of the board's news.
#include "accessibility/board_news.h"

#include "accessibility/accessible_names.h"
#include "board_window/form1.h"
#include "images/image_set.h"
#include "puzzle/levels.h"

#include <QStringList>

namespace fusefield {

namespace {

// Words what one action changed, from the flags and cell indexes gathered since the last take().
// The pictures and counts are read when take() runs, so a cell that changed several times gives
// one phrase showing its final state. A new board replaces all other news. Otherwise the phrases
// come in a fixed order: the cursor's cell, Show's marks, the mines left, the edge.
QString edgeWords(CursorStep step) {
    switch (step) {
    case CursorStep::Left:
    case CursorStep::RowStart:
        return QStringLiteral("left edge");
    case CursorStep::Right:
    case CursorStep::RowEnd:
        return QStringLiteral("right edge");
    case CursorStep::Up:
    case CursorStep::FirstRow:
        return QStringLiteral("top edge");
    case CursorStep::Down:
    case CursorStep::LastRow:
        return QStringLiteral("bottom edge");
    case CursorStep::FirstCell:
        return QStringLiteral("top left corner");
    case CursorStep::LastCell:
        return QStringLiteral("bottom right corner");
    }
    return {};
}

bool isShowMark(int pictureId) {
    return pictureId == picture::mine || pictureId == picture::cross;
}

} // namespace

QString BoardNews::boardWords(const Form1& form1) {
    const Module1& module = form1.puzzle().module();
    return QStringLiteral("%1, %2 by %3, %4 %5")
        .arg(QLatin1String(levelAt(module.level).name))
        .arg(module.across)
        .arg(module.down)
        .arg(module.minecount)
        .arg(module.minecount == 1 ? QStringLiteral("mine") : QStringLiteral("mines"));
}

QString BoardNews::take(const Form1& form1) {
    QStringList words;
    if (newBoard_) {
        words << boardWords(form1);
    } else {
        const int cursor = form1.cursor().cell();
        // Only the cursor's cell is worded. Changes to other cells are dropped here, though they
        // do make empty() false.
        if (cells_.count(cursor) != 0)
            words << cellName(form1.boxPicture(cursor));
        if (shown_) {
            // All the marks the board shows now: a second Show adds none but shows them all.
            int marked = 0;
            // Cells have the Box indexes 1 to cellCount(), so the last one is included.
            for (int index = 1; index <= form1.puzzle().cellCount(); ++index) {
                if (isShowMark(form1.boxPicture(index)))
                    ++marked;
            }
            // Mines and wrong flags count alike: two mine pictures and one cross give "Show marked
            // 3 cells".
            words << (marked == 0   ? QStringLiteral("Show marked no cells")
                      : marked == 1 ? QStringLiteral("Show marked 1 cell")
                                    : QStringLiteral("Show marked %1 cells").arg(marked));
        }
        if (mines_) {
            // Only exactly 1 takes the singular; 0 and negative counts read as "mines".
            const int left = form1.puzzle().module().minecount;
            words << QStringLiteral("%1 %2 left")
                         .arg(left)
                         .arg(left == 1 ? QStringLiteral("mine") : QStringLiteral("mines"));
        }
        if (edge_)
            words << edgeWords(*edge_);
    }
    *this = BoardNews();
    // The phrases are in a local list, so they outlast the reset above, which keeps this action's
    // news out of the next sentence.
    return words.join(QStringLiteral(", "));
}

} // namespace fusefield
