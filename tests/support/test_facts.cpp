// Prints, as JSON, what the tests written in Python and shell take from the program and the
// tests' C++ support: the first board of the scripted game, the message texts, the Beginner
// window's size and the level table. One copy of each, read by every language; with a name, only
// that value.
#include "board_window/layout.h"
#include "puzzle/levels.h"
#include "tests/support/messages.h"
#include "tests/support/scripted_program.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char* argv[]) {
    using namespace fusefield;
    using namespace fusefield::testing;
    const BoardSize beginner = *presetFor(1);
    const QSize beginnerClient = layout::clientSize(beginner.across, beginner.down);
    // The level table, each preset with its board.
    QJsonArray levelRows;
    for (const Level& level : levels) {
        QJsonObject row{{QStringLiteral("name"), QString::fromLatin1(level.name)},
                        {QStringLiteral("caption"), QString::fromLatin1(level.caption)},
                        {QStringLiteral("shortcut"), QString(QLatin1Char(level.shortcut))}};
        if (level.preset) {
            row.insert(QStringLiteral("across"), level.preset->across);
            row.insert(QStringLiteral("down"), level.preset->down);
            row.insert(QStringLiteral("mines"), level.preset->minecount);
        }
        levelRows.append(row);
    }
    const QJsonObject facts{
        {QStringLiteral("firstBoard"), QJsonArray::fromStringList(firstBoard.split(u'\n'))},
        {QStringLiteral("howToTitle"), howToTitle},
        {QStringLiteral("howToText"), howToText},
        {QStringLiteral("solvedTitle"), solvedTitle},
        {QStringLiteral("solvedText"), solvedText},
        {QStringLiteral("beginnerWidth"), beginnerClient.width()},
        {QStringLiteral("beginnerHeight"), beginnerClient.height()},
        {QStringLiteral("levels"), levelRows},
    };
    if (argc == 2) {
        const QJsonValue value = facts.value(QString::fromLocal8Bit(argv[1]));
        if (value.isUndefined()) {
            std::fprintf(stderr, "no fact named %s\n", argv[1]);
            return 1;
        }
        // A text or a number as it stands; a list as JSON.
        if (value.isString())
            std::printf("%s\n", qPrintable(value.toString()));
        else if (value.isDouble())
            std::printf("%d\n", value.toInt());
        else
            std::fputs(QJsonDocument(value.toArray()).toJson().constData(), stdout);
        return 0;
    }
    std::fputs(QJsonDocument(facts).toJson().constData(), stdout);
    return 0;
}
