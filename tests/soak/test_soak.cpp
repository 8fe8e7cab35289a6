// Soak test: a long seeded run of random player input on every level, checked after each event.
#include "app/program.h"
#include "puzzle/levels.h"
#include "tests/soak/monkey.h"

#include <QAction>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <random>

using namespace fusefield;

namespace {

// The whole run's length; the sanitizer build sets a shorter one.
constexpr long long defaultEvents = 100000;

long long totalEvents() {
    bool ok = false;
    const long long n = qEnvironmentVariable("FUSEFIELD_SOAK_EVENTS").toLongLong(&ok);
    return ok && n > 0 ? n : defaultEvents;
}

// A seed from the environment replays a run; without one every run explores new ground.
std::uint64_t runSeed() {
    bool ok = false;
    const std::uint64_t seed = qEnvironmentVariable("FUSEFIELD_SOAK_SEED").toULongLong(&ok);
    if (ok)
        return seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void soak_data();
    void soak();
    void exitEndsTheProgramWithTheDialogOpen();

private:
    std::uint64_t seed_ = 0;
    long long total_ = 0;
};

void TestSoak::initTestCase() {
    seed_ = runSeed();
    total_ = totalEvents();
    qInfo("soak seed %llu, %lld events over the %d levels (FUSEFIELD_SOAK_SEED, "
          "FUSEFIELD_SOAK_EVENTS)",
          static_cast<unsigned long long>(seed_), total_, levelCount);
}

void TestSoak::soak_data() {
    QTest::addColumn<int>("level");
    for (int level = 1; level <= levelCount; ++level)
        QTest::newRow(levelAt(level).name) << level;
}

void TestSoak::soak() {
    QFETCH(int, level);
    soak::MonkeyOptions options;
    options.seed = seed_;
    options.startLevel = level;
    // Each level's run takes its share; together they make the whole count.
    options.events = total_ / levelCount + (level <= total_ % levelCount ? 1 : 0);
    const soak::MonkeyReport report = soak::runMonkey(options);
    QStringList byLevel;
    for (int k = 1; k <= levelCount; ++k)
        byLevel << QString::number(report.gamesAtLevel[static_cast<std::size_t>(k)]);
    qInfo("%s: %lld events, %lld games (by level: %s), %lld solves, %lld Shows, %lld dialog "
          "texts, %lld dialog closes, largest board %d cells, %lld window reads",
          levelAt(level).name, report.events, report.games, qPrintable(byLevel.join(u' ')),
          report.solves, report.shows, report.dialogTexts, report.dialogCloses, report.largestBoard,
          report.renders);
    if (report.failure) {
        const QString message =
            QStringLiteral("seed %1, run %2: %3\nreplay: FUSEFIELD_SOAK_SEED=%1 "
                           "FUSEFIELD_SOAK_EVENTS=%4 test_soak soak:%2")
                .arg(seed_)
                .arg(QString::fromLatin1(levelAt(level).name),
                     QString::fromStdString(*report.failure))
                .arg(total_);
        QFAIL(qPrintable(message));
    }
    QCOMPARE(report.events, options.events);
}

void TestSoak::exitEndsTheProgramWithTheDialogOpen() {
    Program program;
    program.start();
    program.controls.mnuGame(customLevel)->trigger();
    QVERIFY(program.controls.form2() != nullptr);
    QVERIFY(program.controls.form2()->isVisible());
    auto* exit = program.form1.findChild<QAction*>(QStringLiteral("mnuExit"));
    QVERIFY(exit);
    bool exited = false;
    QTimer::singleShot(0, exit, [exit, &exited] {
        exited = true;
        exit->trigger();
    });
    // If Exit does not end the event loop, this guard does, and the result tells.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(exited);
}

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
