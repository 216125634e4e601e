// The committed clips measured as a teacher would listen to them: each form of
// a letter sounds apart from the others, no two captions of a drill sound the
// same, the heavy letters back their vowel, short vowels are short, ع and the
// hiss of خ ث ف are heard, the qalqala letters bounce with sukun, and every
// clip has one loudness with no sample at full scale.
#include "clipmeasures.h"
#include "wavclip.h"

#include <QFile>
#include <QHash>
#include <QtTest>

#include <cstring>

using namespace clipmeasures;

namespace {

constexpr double Rate = 22050;
constexpr const char *Marks[] = {"fatha", "kasra", "damma", "sukun"};

// Below this warped cepstral distance two clips are one sound (a clip and a
// copy of it: 0; ت and ث, the nearest two letters: about 3.2).
constexpr double SameSound = 2.0;
// The four forms of one letter lie further apart than this (بَ and بْ, the
// nearest two in the committed set: about 13.8).
constexpr double FormsApart = 8.0;
// A heavy letter backs its vowel: F2 lower than after its light fellow by at
// least this (backed a about 1115 Hz, plain a about 1440 Hz).
constexpr double BackedBy = 150;
// Each clip's loudness within this of every other's, and the answer sounds'
// within this of the voice's median.
constexpr double LoudnessSpread = 3;

struct Clip
{
    QString caption;
    Samples samples;
    int peak = 0; // the largest sample's magnitude, of 32768
    double loudness = 0, throughSmallSpeaker = 0;
    Cepstra cepstra;
};

// clips.tsv's rows in order, and each committed clip, read once.
struct ClipSet
{
    QStringList names, spoken;
    QHash<QString, Clip> clips;

    ClipSet()
    {
        QFile table(QStringLiteral(HURUF_VOICE_DIR "/clips.tsv"));
        if (!table.open(QIODevice::ReadOnly))
            qFatal("tst_clips: no %s", qPrintable(table.fileName()));
        for (const QString &line : QString::fromUtf8(table.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(u'#'))
                continue;
            const QStringList columns = line.split(u'\t');
            const QString name = columns.at(0);
            names << name;
            if (columns.at(1) != u"tone")
                spoken << name;
            Clip clip;
            clip.caption = columns.value(2);
            QFile wav(QStringLiteral(HURUF_VOICE_DIR "/clips/") + name + QStringLiteral(".wav"));
            if (!wav.open(QIODevice::ReadOnly))
                qFatal("tst_clips: no %s", qPrintable(wav.fileName()));
            const QByteArray bytes = wav.readAll();
            const std::optional<WavClip> read = readWav(bytes);
            if (!read || read->format.sampleFormat() != WavFormat::Int16
                || read->format.channelCount() != 1 || read->format.sampleRate() != int(Rate))
                qFatal("tst_clips: %s is not 16-bit mono PCM at 22050 Hz", qPrintable(wav.fileName()));
            for (qsizetype i = 0; i + 1 < read->samples.size(); i += 2) {
                qint16 s;
                std::memcpy(&s, read->samples.constData() + i, 2);
                clip.samples.push_back(s / 32768.0);
                clip.peak = std::max(clip.peak, std::abs(int(s)));
            }
            clip.loudness = loudness(clip.samples, Rate);
            clip.throughSmallSpeaker = loudness(smallSpeaker(clip.samples, Rate), Rate);
            clip.cepstra = mfcc(clip.samples, Rate);
            clips.insert(name, std::move(clip));
        }
    }

    const Clip &operator[](const QString &name) const
    {
        const auto found = clips.constFind(name);
        if (found == clips.cend())
            qFatal("tst_clips: no clip %s in clips.tsv", qPrintable(name));
        return *found;
    }

    double distance(const QString &a, const QString &b) const
    {
        return warpedDistance((*this)[a].cepstra, (*this)[b].cepstra);
    }

    QStringList withSuffix(const QString &suffix) const
    {
        QStringList out;
        for (const QString &name : names)
            if (name.endsWith(suffix))
                out << name;
        return out;
    }
};

const ClipSet &clipSet()
{
    static const ClipSet set;
    return set;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double seconds(const Clip &clip)
{
    return double(clip.samples.size()) / Rate;
}

// The level of a stretch in dB (RMS, of full scale).
double level(const Samples &x, size_t from, size_t to)
{
    double sum = 0;
    for (size_t n = from; n < to; ++n)
        sum += x[n] * x[n];
    return 10 * std::log10(std::max(sum / double(to - from), 1e-12));
}

double loudestTenMs(const Samples &x)
{
    const size_t tenMs = size_t(0.01 * Rate);
    double loudest = -120;
    for (size_t at = 0; at + tenMs <= x.size(); at += tenMs)
        loudest = std::max(loudest, level(x, at, at + tenMs));
    return loudest;
}

// A stop released after its closure: the vowel is the clip's first 10 ms frame
// within 6 dB of its loudest; the closure the quietest frame after it (before
// the last 20 ms, the fade); the release the frames after the closure within
// 16 dB of the loudest: how long they last, and how far the loudest of them
// lies below the clip's loudest.
struct Release
{
    double ms = 0, below = std::numeric_limits<double>::infinity();
};

Release release(const Samples &x)
{
    const size_t tenMs = size_t(0.01 * Rate);
    std::vector<double> frames;
    for (size_t at = 0; at + tenMs <= x.size(); at += tenMs)
        frames.push_back(level(x, at, at + tenMs));
    const double loudest = *std::max_element(frames.begin(), frames.end());
    size_t closure = 0;
    while (frames[closure] < loudest - 6)
        ++closure;
    for (size_t f = closure + 1; f + 2 < frames.size(); ++f)
        if (frames[f] < frames[closure])
            closure = f;
    Release out;
    for (size_t f = closure + 1; f < frames.size(); ++f)
        if (frames[f] >= loudest - 16)
            out.ms += 10, out.below = std::min(out.below, loudest - frames[f]);
    return out;
}

} // namespace

class tst_Clips : public QObject
{
    Q_OBJECT
private slots:
    void eachClipIsWholeAndUnclipped_data();
    void eachClipIsWholeAndUnclipped();
    void fourFormsOfALetterSoundApart_data();
    void fourFormsOfALetterSoundApart();
    void noTwoCaptionsOfADrillSoundTheSame_data();
    void noTwoCaptionsOfADrillSoundTheSame();
    void heavyLettersBackTheirVowel_data();
    void heavyLettersBackTheirVowel();
    void shortVowelsAreShort_data();
    void shortVowelsAreShort();
    void aynIsHeardBeforeItsVowel_data();
    void aynIsHeardBeforeItsVowel();
    void hissOfKhaThaFaIsHeard_data();
    void hissOfKhaThaFaIsHeard();
    void qalqalaLettersBounceWithSukun_data();
    void qalqalaLettersBounceWithSukun();
    void theVoiceHasOneLoudness();
    void answerSoundsSitWithTheVoice_data();
    void answerSoundsSitWithTheVoice();
};

// At most 0.8 s, sounding from its first 10 ms (no more than 40 dB below its
// loudest), no sample at full scale.
void tst_Clips::eachClipIsWholeAndUnclipped_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : clipSet().names)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_Clips::eachClipIsWholeAndUnclipped()
{
    QFETCH(QString, name);
    const Clip &clip = clipSet()[name];
    QVERIFY2(seconds(clip) <= 0.8, qPrintable(QString::number(seconds(clip)) + " s"));
    QVERIFY2(clip.peak < 32767, "a sample at full scale");
    const double start = level(clip.samples, 0, size_t(0.01 * Rate));
    QVERIFY2(start >= loudestTenMs(clip.samples) - 40,
             qPrintable(QStringLiteral("starts at %1 dB").arg(start, 0, 'f', 1)));
}

// The vowel drill's four choices are one letter's four forms: each pair of
// them must sound plainly apart.
void tst_Clips::fourFormsOfALetterSoundApart_data()
{
    QTest::addColumn<QString>("letter");
    for (const QString &name : clipSet().withSuffix(QStringLiteral("-fatha")))
        QTest::newRow(qPrintable(name.chopped(6))) << name.chopped(6);
}

void tst_Clips::fourFormsOfALetterSoundApart()
{
    QFETCH(QString, letter);
    QStringList near;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const QString x = letter + u'-' + QLatin1String(Marks[a]), y = letter + u'-' + QLatin1String(Marks[b]);
            const double d = clipSet().distance(x, y);
            if (d <= FormsApart)
                near << QStringLiteral("%1 and %2: %3").arg(x, y).arg(d, 0, 'f', 2);
        }
    QVERIFY2(near.isEmpty(), qPrintable(near.join(QStringLiteral("; "))));
}

// Any two clips with different captions on one drill: never one sound.
void tst_Clips::noTwoCaptionsOfADrillSoundTheSame_data()
{
    QTest::addColumn<QStringList>("clips");
    QTest::newRow("letters") << clipSet().withSuffix(QString()).filter(QRegularExpression(QStringLiteral("^letter-")));
    QStringList forms;
    for (const char *mark : Marks)
        forms << clipSet().withSuffix(u'-' + QLatin1String(mark));
    QTest::newRow("vowel marks") << forms;
}

void tst_Clips::noTwoCaptionsOfADrillSoundTheSame()
{
    QFETCH(QStringList, clips);
    QVERIFY(clips.size() >= 28);
    QStringList same;
    for (qsizetype a = 0; a < clips.size(); ++a)
        for (qsizetype b = a + 1; b < clips.size(); ++b) {
            if (clipSet()[clips[a]].caption == clipSet()[clips[b]].caption)
                continue;
            const double d = clipSet().distance(clips[a], clips[b]);
            if (d < SameSound)
                same << QStringLiteral("%1 and %2: %3").arg(clips[a], clips[b]).arg(d, 0, 'f', 2);
        }
    QVERIFY2(same.isEmpty(), qPrintable(same.join(QStringLiteral("; "))));
}

// ص ض ط ظ, and خ غ ق, make their vowel heavy: its second formant lies well
// below the same vowel's beside a light letter (the one made in about the same
// place, where there is one).
void tst_Clips::heavyLettersBackTheirVowel_data()
{
    QTest::addColumn<QString>("heavy");
    QTest::addColumn<QString>("light");
    const char *pairs[][2] = {
        {"sad-fatha", "sin-fatha"},     {"sad-sukun", "sin-sukun"},
        {"dad-fatha", "dal-fatha"},     {"dad-sukun", "dal-sukun"},
        {"tta-fatha", "ta-fatha"},      {"tta-sukun", "ta-sukun"},
        {"zza-fatha", "dhal-fatha"},    {"zza-sukun", "dhal-sukun"},
        {"qaf-fatha", "kaf-fatha"},     {"kha-fatha", "ha-fatha"},
        {"ghayn-fatha", "ayn-fatha"},   {"letter-qaf", "letter-kaf"},
        {"letter-kha", "letter-ha"},    {"letter-zza", "letter-dhal"},
    };
    for (const auto &pair : pairs)
        QTest::newRow(pair[0]) << QString::fromLatin1(pair[0]) << QString::fromLatin1(pair[1]);
}

void tst_Clips::heavyLettersBackTheirVowel()
{
    QFETCH(QString, heavy);
    QFETCH(QString, light);
    const Formants h = vowelFormants(clipSet()[heavy].samples, Rate);
    const Formants l = vowelFormants(clipSet()[light].samples, Rate);
    QVERIFY2(h.f2 <= l.f2 - BackedBy,
             qPrintable(QStringLiteral("F2 %1 Hz against %2 Hz").arg(h.f2, 0, 'f', 0).arg(l.f2, 0, 'f', 0)));
}

// A short vowel is short: no fatha, kasra or damma clip lasts more than half
// as long again as the middle one of its mark.
void tst_Clips::shortVowelsAreShort_data()
{
    QTest::addColumn<QString>("mark");
    for (const char *mark : {"fatha", "kasra", "damma"})
        QTest::newRow(mark) << QString::fromLatin1(mark);
}

void tst_Clips::shortVowelsAreShort()
{
    QFETCH(QString, mark);
    const QStringList clips = clipSet().withSuffix(u'-' + mark);
    std::vector<double> lengths;
    for (const QString &name : clips)
        lengths.push_back(seconds(clipSet()[name]));
    const double middle = median(lengths);
    QStringList longer;
    for (const QString &name : clips)
        if (seconds(clipSet()[name]) > 1.5 * middle)
            longer << QStringLiteral("%1 %2 s").arg(name).arg(seconds(clipSet()[name]), 0, 'f', 2);
    QVERIFY2(longer.isEmpty(), qPrintable(QStringLiteral("median %1 s: ").arg(middle, 0, 'f', 2)
                                          + longer.join(QStringLiteral(", "))));
}

// ع before its vowel is a sound of its own, not a murmur under it: its first
// 100 ms (after the first 10 ms of fade) no more than 12 dB below the clip's
// loudest 10 ms.
void tst_Clips::aynIsHeardBeforeItsVowel_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"ayn-fatha", "ayn-kasra", "ayn-damma", "letter-ayn"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Clips::aynIsHeardBeforeItsVowel()
{
    QFETCH(QString, name);
    const Samples &x = clipSet()[name].samples;
    const size_t tenMs = size_t(0.01 * Rate);
    const double loudest = loudestTenMs(x);
    const double ayn = level(x, tenMs, 11 * tenMs);
    QVERIFY2(ayn >= loudest - 12, qPrintable(QStringLiteral("%1 dB below").arg(loudest - ayn, 0, 'f', 1)));
}

// خ ث ف are a voiceless hiss that a small speaker loses when it lies far
// below the vowel: 50 ms of it (after the first 10 ms of fade where the clip
// begins with it, before the last 10 ms where it ends with it, as with sukun
// and in the names ending in ف) no more than 15 dB below the clip's loudest
// 10 ms.
void tst_Clips::hissOfKhaThaFaIsHeard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("atTheEnd");
    for (const char *letter : {"kha", "tha", "fa"}) {
        for (const char *mark : {"fatha", "kasra", "damma"})
            QTest::addRow("%s-%s", letter, mark) << QStringLiteral("%1-%2").arg(letter, mark) << false;
        QTest::addRow("%s-sukun", letter) << QStringLiteral("%1-sukun").arg(letter) << true;
        QTest::addRow("letter-%s", letter) << QStringLiteral("letter-%1").arg(letter) << false;
    }
    for (const char *name : {"letter-alif", "letter-qaf", "letter-kaf"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
}

void tst_Clips::hissOfKhaThaFaIsHeard()
{
    QFETCH(QString, name);
    QFETCH(bool, atTheEnd);
    const Samples &x = clipSet()[name].samples;
    const size_t tenMs = size_t(0.01 * Rate);
    const double hiss = atTheEnd ? level(x, x.size() - 6 * tenMs, x.size() - tenMs) : level(x, tenMs, 6 * tenMs);
    const double below = loudestTenMs(x) - hiss;
    QVERIFY2(below <= 15, qPrintable(QStringLiteral("%1 dB below").arg(below, 0, 'f', 1)));
}

// ق ط ب ج د with sukun bounce: after the closure the stop is released into a
// slight echo of a vowel, at least 30 ms of it within 16 dB of the clip's
// loudest (see release()); and it stays an echo, shorter than أْ's released
// hamza and at least 6 dB softer, so that أَقْ is not heard as أَقَ or as أْ.
void tst_Clips::qalqalaLettersBounceWithSukun_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"qaf-sukun", "tta-sukun", "ba-sukun", "jim-sukun", "dal-sukun"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Clips::qalqalaLettersBounceWithSukun()
{
    QFETCH(QString, name);
    const Release bounce = release(clipSet()[name].samples), hamza = release(clipSet()["alif-sukun"].samples);
    const QString figures = QStringLiteral("released for %1 ms, %2 dB below its loudest (alif-sukun: %3 ms, %4 dB)")
                                .arg(bounce.ms).arg(bounce.below, 0, 'f', 1).arg(hamza.ms).arg(hamza.below, 0, 'f', 1);
    QVERIFY2(bounce.ms >= 30, qPrintable(figures));
    QVERIFY2(bounce.ms < hamza.ms && bounce.below >= hamza.below + 6, qPrintable(figures));
}

void tst_Clips::theVoiceHasOneLoudness()
{
    QString quietest, loudest;
    for (const QString &name : clipSet().spoken) {
        const double l = clipSet()[name].loudness;
        if (quietest.isEmpty() || l < clipSet()[quietest].loudness)
            quietest = name;
        if (loudest.isEmpty() || l > clipSet()[loudest].loudness)
            loudest = name;
    }
    const double spread = clipSet()[loudest].loudness - clipSet()[quietest].loudness;
    QVERIFY2(spread <= LoudnessSpread,
             qPrintable(QStringLiteral("%1 %2 LUFS, %3 %4 LUFS")
                            .arg(quietest).arg(clipSet()[quietest].loudness, 0, 'f', 1)
                            .arg(loudest).arg(clipSet()[loudest].loudness, 0, 'f', 1)));
}

// Each answer sound as loud as the voice around it, on good speakers and
// through a small laptop's, which gives out below some 500 Hz.
void tst_Clips::answerSoundsSitWithTheVoice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("smallSpeaker");
    for (const char *name : {"right", "wrong"}) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s on a small speaker", name) << QString::fromLatin1(name) << true;
    }
}

void tst_Clips::answerSoundsSitWithTheVoice()
{
    QFETCH(QString, name);
    QFETCH(bool, smallSpeaker);
    const auto of = [&](const Clip &c) { return smallSpeaker ? c.throughSmallSpeaker : c.loudness; };
    std::vector<double> voice;
    for (const QString &spoken : clipSet().spoken)
        voice.push_back(of(clipSet()[spoken]));
    const double middle = median(voice), tone = of(clipSet()[name]);
    QVERIFY2(std::abs(tone - middle) <= LoudnessSpread,
             qPrintable(QStringLiteral("%1 LUFS against the voice's %2 LUFS").arg(tone, 0, 'f', 1).arg(middle, 0, 'f', 1)));
}

QTEST_GUILESS_MAIN(tst_Clips)
#include "tst_clips.moc"
