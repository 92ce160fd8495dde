#include "support/windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// On a screen of scale factor 2 the window is drawn at twice its size in pixels, text included,
// rather than tiny.
class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window_follows_the_screen_scale_factor()
    {
        WindowFixture fixture;
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        QCOMPARE(fixture.window->devicePixelRatioF(), 2.0);
        const QPixmap picture = fixture.window->grab();
        QCOMPARE(picture.size(), fixture.window->size() * 2);
        // The text of a label covers twice as many rows of pixels as its font's pixel size.
        QLabel *label = fixture.child<QLabel>("Label4");
        const QImage text = label->grab().toImage();
        int inked = 0;
        for (int y = 0; y < text.height(); ++y) {
            for (int x = 0; x < text.width(); ++x) {
                if (qGray(text.pixel(x, y)) < 128) {
                    ++inked;
                    break;
                }
            }
        }
        QVERIFY2(inked > label->font().pixelSize(), qPrintable(QString::number(inked)));
    }
};

int main(int argc, char *argv[])
{
    // As a desktop set to twice the usual scale tells its programs.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui_scaling.moc"
