// The embedded pictures: each is linked into the program from huruf_assets,
// decodes with Qt's own image readers and has the exact format the screens
// were laid out for.
#include "pictures.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Past the end of a truncated file reads as 0, so the checks fail there
// instead of reading beyond the bytes.
quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void fileHeader_data();
    void fileHeader();
    void iconHoldsBothSizesIn16Colours_data();
    void iconHoldsBothSizesIn16Colours();
    void starIsGoldOnTransparent();
};

void TestPictures::decodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("minColours");
    QTest::addColumn<int>("maxColours");

    // Photographs are rich in colour; the icons and the star keep to 16.
    QTest::newRow("menu photograph") << pictures::menuPhoto << QByteArray("jpeg") << QSize(500, 551) << 2000 << INT_MAX;
    QTest::newRow("palms") << pictures::palms << QByteArray("jpeg") << QSize(122, 220) << 1000 << INT_MAX;
    QTest::newRow("flowers") << pictures::flowers << QByteArray("bmp") << QSize(128, 128) << 500 << INT_MAX;
    QTest::newRow("pencil") << pictures::pencil << QByteArray("ico") << QSize(32, 32) << 5 << 17;
    QTest::newRow("dart") << pictures::dart << QByteArray("ico") << QSize(32, 32) << 5 << 17;
    QTest::newRow("sun") << pictures::sun << QByteArray("ico") << QSize(32, 32) << 5 << 17;
    QTest::newRow("star") << pictures::star << QByteArray("gif") << QSize(16, 15) << 4 << 16;
}

void TestPictures::decodes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, minColours);
    QFETCH(int, maxColours);

    QVERIFY2(QFile::exists(path), qPrintable(path + " is not linked into the program"));
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // Counted with transparency as one more colour for the icons.
    const int colours = distinctColours(image);
    QVERIFY2(colours >= minColours && colours <= maxColours,
             qPrintable(QString("%1 distinct colours").arg(colours)));
}

void TestPictures::fileHeader_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("menu photograph is JPEG") << pictures::menuPhoto << 0 << QByteArray("\xFF\xD8\xFF", 3);
    QTest::newRow("palms are JPEG") << pictures::palms << 0 << QByteArray("\xFF\xD8\xFF", 3);
    QTest::newRow("star is GIF89a") << pictures::star << 0 << QByteArray("GIF89a");
    QTest::newRow("flowers are BMP") << pictures::flowers << 0 << QByteArray("BM");
    // BITMAPINFOHEADER: 40 bytes, 128 x 128, one plane, 24 bits, uncompressed.
    QTest::newRow("flowers have 24 bits per pixel")
        << pictures::flowers << 14
        << QByteArray("\x28\0\0\0\x80\0\0\0\x80\0\0\0\x01\0\x18\0\0\0\0\0", 20);
    QTest::newRow("pencil is an icon of two") << pictures::pencil << 0 << QByteArray("\0\0\x01\0\x02\0", 6);
    QTest::newRow("dart is an icon of two") << pictures::dart << 0 << QByteArray("\0\0\x01\0\x02\0", 6);
    QTest::newRow("sun is an icon of two") << pictures::sun << 0 << QByteArray("\0\0\x01\0\x02\0", 6);
}

void TestPictures::fileHeader()
{
    QFETCH(QString, path);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);

    const QByteArray data = resourceBytes(path);
    QVERIFY2(data.size() >= offset + bytes.size(), qPrintable(path + " is missing or short"));
    QCOMPARE(data.mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

void TestPictures::iconHoldsBothSizesIn16Colours_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("pencil") << QString(pictures::pencil);
    QTest::newRow("dart") << QString(pictures::dart);
    QTest::newRow("sun") << QString(pictures::sun);
}

void TestPictures::iconHoldsBothSizesIn16Colours()
{
    QFETCH(QString, path);
    const QByteArray data = resourceBytes(path);
    QVERIFY(data.size() >= 6 + 2 * 16);
    QCOMPARE(le16(data, 4), quint16(2));

    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        const int size = sizes[i];
        // The directory entry: width, height, 16 colours, one plane, 4 bits.
        const qsizetype entry = 6 + 16 * i;
        QCOMPARE(int(quint8(data[entry])), size);
        QCOMPARE(int(quint8(data[entry + 1])), size);
        QCOMPARE(int(quint8(data[entry + 2])), 16);
        QCOMPARE(le16(data, entry + 4), quint16(1));
        QCOMPARE(le16(data, entry + 6), quint16(4));
        const quint32 length = le32(data, entry + 8);
        const quint32 offset = le32(data, entry + 12);
        QVERIFY(offset + length <= quint32(data.size()));

        // The image itself: a palettized BMP twice as tall as the icon (the
        // colours, then the transparency mask), 16 palette entries, then 4-bit
        // rows padded to whole 32-bit words and the 1-bit mask likewise.
        QCOMPARE(le32(data, offset), quint32(40));
        QCOMPARE(qint32(le32(data, offset + 4)), size);
        QCOMPARE(qint32(le32(data, offset + 8)), 2 * size);
        QCOMPARE(le16(data, offset + 14), quint16(4));
        QCOMPARE(le32(data, offset + 16), quint32(0));
        const quint32 xorBytes = size * ((size * 4 + 31) / 32 * 4);
        const quint32 andBytes = size * ((size + 31) / 32 * 4);
        QCOMPARE(length, 40 + 16 * 4 + xorBytes + andBytes);
    }

    QImageReader reader(path);
    QCOMPARE(reader.imageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(sizes[i], sizes[i]));
        // Drawn on a transparent ground: the corners are see-through, the
        // middle is painted.
        QVERIFY(image.hasAlphaChannel());
        const int last = sizes[i] - 1;
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(last, last)), 0);
        QCOMPARE(qAlpha(image.pixel(sizes[i] / 2, sizes[i] / 2)), 255);
    }
}

void TestPictures::starIsGoldOnTransparent()
{
    const QImage star = QImage(pictures::star).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!star.isNull());
    int clear = 0;
    int gold = 0;
    int opaque = 0;
    for (int y = 0; y < star.height(); ++y) {
        for (int x = 0; x < star.width(); ++x) {
            const QRgb pixel = star.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                ++clear;
                continue;
            }
            QCOMPARE(qAlpha(pixel), 255); // one transparent colour, nothing half way
            ++opaque;
            const QColor colour(pixel);
            if (colour.hue() >= 30 && colour.hue() <= 55 && colour.saturation() > 150)
                ++gold;
        }
    }
    // The corners between the points are see-through, and most of the star
    // is gold (its outline is a darker brown).
    QCOMPARE(qAlpha(star.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(star.pixel(15, 14)), 0);
    QCOMPARE(qAlpha(star.pixel(8, 8)), 255);
    QVERIFY2(clear > 40 && opaque > 80, qPrintable(QString("%1 clear, %2 opaque").arg(clear).arg(opaque)));
    QVERIFY2(gold * 10 >= opaque * 6, qPrintable(QString("%1 of %2 gold").arg(gold).arg(opaque)));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
