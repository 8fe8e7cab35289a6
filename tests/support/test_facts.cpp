// Prints, as JSON, what the tests written in Python and shell take from the program and the
// tests' C++ support: the first board of the scripted game, the message texts and the Beginner
// window's size. One copy of each, read by every language; with a name, only that value.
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
    const QJsonObject facts{
        {QStringLiteral("firstBoard"), QJsonArray::fromStringList(firstBoard.split(u'\n'))},
        {QStringLiteral("howToTitle"), howToTitle},
        {QStringLiteral("howToText"), howToText},
        {QStringLiteral("solvedTitle"), solvedTitle},
        {QStringLiteral("solvedText"), solvedText},
        {QStringLiteral("beginnerWidth"), beginnerClient.width()},
        {QStringLiteral("beginnerHeight"), beginnerClient.height()},
    };
    if (argc == 2) {
        const QJsonValue value = facts.value(QString::fromLocal8Bit(argv[1]));
        if (value.isUndefined()) {
            std::fprintf(stderr, "no fact named %s\n", argv[1]);
            return 1;
        }
        std::printf("%s\n", qPrintable(value.isString() ? value.toString()
                                                        : QString::number(value.toInt())));
        return 0;
    }
    std::fputs(QJsonDocument(facts).toJson().constData(), stdout);
    return 0;
}
