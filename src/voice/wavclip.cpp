// A WAV file read for playing: its sample format and its samples; and the
// game's clips, each read so from where it is built into the program.
#include "wavclip.h"

#include <QResource>
#include <QtEndian>

namespace {

constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;

// Reads through a bare pointer without a bounds check: the caller must first make sure that the
// two bytes, or four for u32, are there.
quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// Tag and width must match as a pair: 24-bit PCM or 64-bit float gives nothing, and readWav then
// refuses the whole file.
std::optional<WavFormat::SampleFormat> sampleFormat(quint16 tag, quint16 bits)
{
    if (tag == FormatPcm && bits == 8)
        return WavFormat::UInt8;
    if (tag == FormatPcm && bits == 16)
        return WavFormat::Int16;
    if (tag == FormatPcm && bits == 32)
        return WavFormat::Int32;
    if (tag == FormatFloat && bits == 32)
        return WavFormat::Float;
    return std::nullopt;
}

} // namespace

std::optional<WavClip> readWav(const QByteArray &bytes)
{
    const char *d = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<WavFormat> format;
    // Walks the chunks after the 12-byte RIFF header. Each turn needs 8 bytes for id and length; a
    // shorter tail ends the walk.
    for (qsizetype at = 12; at + 8 <= size;) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype length = u32(d + at + 4);
        const qsizetype body = at + 8;
        // Subtracting from size, rather than adding length to body, keeps a huge stated length
        // from overflowing the sum.
        if (length > size - body)
            return std::nullopt;
        // The fields read below end at byte 16 of the body; the subformat's tag, at 24, needs 26.
        if (id == "fmt " && length >= 16) {
            quint16 tag = u16(d + body);
            const quint16 channels = u16(d + body + 2);
            const quint32 rate = u32(d + body + 4);
            const quint16 bits = u16(d + body + 14);
            // The extensible header names the real format in its subformat.
            if (tag == FormatExtensible && length >= 26)
                tag = u16(d + body + 24);
            const auto sample = sampleFormat(tag, bits);
            if (!sample || channels == 0 || rate == 0)
                return std::nullopt;
            format = WavFormat(*sample, channels, int(rate));
        } else if (id == "data" && format) {
            // A data chunk ahead of the format is skipped, as its frame size is not yet known. A
            // partial last frame is dropped: 10 bytes of 16-bit stereo, at 4 a frame, give 8.
            const qsizetype frame = format->bytesPerFrame();
            return WavClip{*format, QByteArray::fromRawData(d + body, length - length % frame)};
        }
        // A 5-byte chunk moves on by 6.
        at = body + length + (length & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

QHash<QString, WavClip> readClips(const QHash<QString, QString> &clipPaths)
{
    QHash<QString, WavClip> clips;
    for (auto c = clipPaths.cbegin(); c != clipPaths.cend(); ++c) {
        const QResource resource(c.value());
        if (!resource.isValid())
            qFatal("voice: the clip %s is missing", qPrintable(resource.fileName()));
        // Built in uncompressed: the samples stay where they lie.
        const QByteArray bytes = QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
        const std::optional<WavClip> clip = readWav(bytes);
        if (!clip || resource.compressionAlgorithm() != QResource::NoCompression)
            qFatal("voice: the clip %s is not a PCM WAV file", qPrintable(resource.fileName()));
        // The samples point into the resource's own data, not into the local array, so they
        // outlast this turn of the loop.
        clips.insert(c.key(), *clip);
    }
    return clips;
}
