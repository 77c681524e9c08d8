#include "ui/StoredPicture.h"

#include <QResource>
#include <QtEndian>

namespace storedpicture {

namespace {

// QImage keeps 32-bit pixels as native words; the stored ones are little-endian.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "stored pictures hold little-endian pixels");

constexpr quint32 kMark = 0x43495053; // "SPIC" as a little-endian number
constexpr qsizetype kHeaderSize = 16;
constexpr quint32 kLargestSide = 32767;

quint32 wordAt(const uchar* bytes) { return qFromLittleEndian<quint32>(bytes); }

bool isStoredFormat(quint32 format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

void appendWord(QByteArray& bytes, quint32 word) {
    uchar little[4];
    qToLittleEndian(word, little);
    bytes.append(reinterpret_cast<const char*>(little), sizeof little);
}

} // namespace

QImage fromBytes(const uchar* data, qsizetype size) {
    if (!data || size < kHeaderSize || wordAt(data) != kMark)
        return {};
    const quint32 width = wordAt(data + 4);
    const quint32 height = wordAt(data + 8);
    const quint32 format = wordAt(data + 12);
    if (!isStoredFormat(format) || width == 0 || height == 0 || width > kLargestSide ||
        height > kLargestSide)
        return {};
    const qsizetype rowBytes = qsizetype(width) * 4;
    if (size - kHeaderSize != rowBytes * qsizetype(height))
        return {};

    const uchar* pixels = data + kHeaderSize;
    const QImage shared(pixels, int(width), int(height), rowBytes, QImage::Format(format));
    // QImage reads the pixels as whole 32-bit words, which must be aligned.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        return shared.copy();
    return shared;
}

QPixmap load(const QString& resourcePath) {
    const QResource resource(resourcePath);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return QPixmap::fromImage(fromBytes(resource.data(), resource.size()));
}

QByteArray toBytes(const QImage& image) {
    const QImage pixels = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    QByteArray bytes;
    bytes.reserve(kHeaderSize + rowBytes * pixels.height());
    appendWord(bytes, kMark);
    appendWord(bytes, quint32(pixels.width()));
    appendWord(bytes, quint32(pixels.height()));
    appendWord(bytes, quint32(pixels.format()));
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    return bytes;
}

} // namespace storedpicture
