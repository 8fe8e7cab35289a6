// The installed theme icons are the built-in icons, enlarged by whole factors without smoothing.
#include "images/image_set.h"

#include <QImage>
#include <QTest>

using fusefield::ImageSet;

class TestInstalledIcons : public QObject {
    Q_OBJECT

private slots:
    void matchesBuiltInIcon_data();
    void matchesBuiltInIcon();

private:
    ImageSet images_;
};

void TestInstalledIcons::matchesBuiltInIcon_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QImage>("source");
    QTest::addColumn<int>("factor");
    const QImage window16 = images_.windowIconImage(16);
    const QImage program = images_.programIconImage();
    QTest::newRow("16 from the window icon") << 16 << window16 << 1;
    QTest::newRow("32 from the program icon") << 32 << program << 1;
    QTest::newRow("48 from the window icon x3") << 48 << window16 << 3;
    QTest::newRow("64 from the program icon x2") << 64 << program << 2;
    QTest::newRow("128 from the program icon x4") << 128 << program << 4;
    QTest::newRow("256 from the program icon x8") << 256 << program << 8;
}

void TestInstalledIcons::matchesBuiltInIcon() {
    QFETCH(int, size);
    QFETCH(QImage, source);
    QFETCH(int, factor);
    const QString path =
        QStringLiteral(FUSEFIELD_ICON_THEME_DIR "/%1x%1/apps/"
                                                "io.github.fusefield.Fusefield.png")
            .arg(size);
    QImage installed;
    QVERIFY2(installed.load(path, "PNG"), qPrintable(path));
    QCOMPARE(installed.size(), QSize(size, size));
    QCOMPARE(source.size() * factor, installed.size());

    installed = installed.convertToFormat(QImage::Format_ARGB32);
    source = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb want = source.pixel(x / factor, y / factor);
            const QRgb got = installed.pixel(x, y);
            // A fully transparent pixel has no colour worth comparing.
            const bool same = want == got || (qAlpha(want) == 0 && qAlpha(got) == 0);
            if (!same)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got, 8, 16, QLatin1Char('0'))
                                     .arg(want, 8, 16, QLatin1Char('0'))));
        }
    }
}

QTEST_MAIN(TestInstalledIcons)
#include "test_installed_icons.moc"
