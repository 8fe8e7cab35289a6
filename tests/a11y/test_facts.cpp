// Prints, as JSON, what the tests written in Python take from the tests' C++ support: the first
// board of the scripted game and the message texts. One copy of each, read by both languages.
#include "tests/support/messages.h"
#include "tests/support/scripted_program.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main() {
    using namespace fusefield::testing;
    const QJsonObject facts{
        {QStringLiteral("firstBoard"), QJsonArray::fromStringList(firstBoard.split(u'\n'))},
        {QStringLiteral("howToTitle"), howToTitle},
        {QStringLiteral("howToText"), howToText},
        {QStringLiteral("solvedTitle"), solvedTitle},
        {QStringLiteral("solvedText"), solvedText},
    };
    std::fputs(QJsonDocument(facts).toJson().constData(), stdout);
    return 0;
}
