// Every letter and letter-with-mark the drills can show draws whole inside the
// target and choice labels: nothing cut at an edge, the ink in the middle.
#include "fonts.h"
#include "gamefixture.h"

#include <QFontDatabase>
#include <QImage>
#include <QTest>

namespace {

QStringList letters()
{
    return {"أ", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص",
            "ض", "ط", "ظ", "ع", "غ", "ف", "ق", "ك", "ل", "م", "ن", utf("\u0647\u0640"), "و", "ي"};
}

// What a label shows of its caption: the pixels that differ from its fill.
QRect inkSeen(Label *label)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fill = label->backColor().rgb();
    QRect ink;
    // Skip the one-pixel border line where there is one.
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (image.pixel(x, y) != fill)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class TestArabicText : public QObject
{
    Q_OBJECT
private slots:
    void builtInFontReads();
    void formsDrawWholeAndCentred_data();
    void formsDrawWholeAndCentred();
};

// Where Amiri is not installed (Windows, a browser) the program's own copy
// draws every caption: both faces must be in the program and readable.
void TestArabicText::builtInFontReads()
{
    QCOMPARE(fonts::addEmbedded(), QStringList({"Amiri", "Amiri"}));
    QVERIFY(QFontDatabase::writingSystems(QStringLiteral("Amiri")).contains(QFontDatabase::Arabic));
    QVERIFY(QFontDatabase::isSmoothlyScalable(QStringLiteral("Amiri"), QStringLiteral("Bold")));
}

void TestArabicText::formsDrawWholeAndCentred_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("form");
    for (const QString &l : letters())
        QTest::addRow("letters %s", qPrintable(l)) << "frmgameB" << l;
    const QStringList marks{utf("\u064E"), utf("\u0650"), utf("\u064F"), utf("\u0652")};
    for (const QString &l : letters())
        for (const QString &m : marks)
            QTest::addRow("vowels %s", qPrintable(l + m)) << "frmg15" << l + m;
    QTest::newRow("vowels, the layout's alif with hamza below") << "frmg15" << utf("\u0625\u0650");
}

void TestArabicText::formsDrawWholeAndCentred()
{
    QFETCH(QString, screen);
    QFETCH(QString, form);
    Game game;
    DrillScreen *d = game.open(screen);
    QList<Label *> labels{d->target()};
    for (int k = 0; k < ChoiceCount; ++k)
        labels << d->choice(k);
    for (Label *label : labels) {
        label->setCaption(form);
        const QRect ink = inkSeen(label);
        const QRect inside = label->rect().adjusted(1, 1, -1, -1);
        QVERIFY2(!ink.isEmpty(), qPrintable(label->objectName()));
        // No ink on the outermost pixels inside the border: nothing was cut.
        QVERIFY2(inside.adjusted(1, 1, -1, -1).contains(ink),
                 qPrintable(label->objectName() + QString(" ink %1,%2 %3x%4 in %5x%6")
                                .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                                .arg(label->width()).arg(label->height())));
        // Visually centred: the ink's middle within a pixel of the label's.
        const QPointF offset = QRectF(ink).center() - QRectF(label->rect()).center();
        QVERIFY2(std::abs(offset.x()) <= 1.5 && std::abs(offset.y()) <= 1.5,
                 qPrintable(label->objectName() + QString(" off by %1,%2").arg(offset.x()).arg(offset.y())));
    }
}

QTEST_MAIN(TestArabicText)
#include "tst_arabictext.moc"
