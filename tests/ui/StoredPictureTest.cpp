#include "WindowFixture.h"

#include "ui/StoredPicture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QResource>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

const QString kPictures = QStringLiteral(":/pictures");

// The source picture a stored picture was baked from: the same name with a
// picture format's suffix.
QString sourceOf(const QString& storedPath) {
    const QString base = QFileInfo(storedPath).completeBaseName();
    for (const char* suffix : {"bmp", "jpg", "ico"}) {
        const QString source = kPictures + u'/' + base + u'.' + QLatin1String(suffix);
        if (QFileInfo::exists(source))
            return source;
    }
    return {};
}

QStringList storedPictures() {
    QStringList paths;
    QDirIterator it(kPictures, {QStringLiteral("*.pixels")}, QDir::Files);
    while (it.hasNext())
        paths.append(it.next());
    return paths;
}

// Every stored picture shows exactly what its source shows, so a source
// changed without baking it again (scripts/bake-pictures) is caught here.
TEST(StoredPictureTest, EveryStoredPictureShowsItsSource) {
    const QStringList stored = storedPictures();
    EXPECT_EQ(stored.size(), 7);
    for (const QString& path : stored) {
        SCOPED_TRACE(path.toStdString());
        const QString source = sourceOf(path);
        ASSERT_FALSE(source.isEmpty());
        const QImage expected = QPixmap(source).toImage();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(storedpicture::load(path).toImage(), expected);
    }
}

// The window's pictures are shown straight from the program's data: no
// decoder, no copy. A picture compressed in the resource, or pixels out of
// alignment, would break this.
TEST(StoredPictureTest, PicturesAreShownWithoutACopy) {
    for (const QString& path : storedPictures()) {
        SCOPED_TRACE(path.toStdString());
        const QResource resource(path);
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
        const QImage shown = storedpicture::load(path).toImage();
        EXPECT_EQ(shown.constBits(), resource.data() + 16);
    }
}

class WindowIconTest : public WindowFixture {};

TEST_F(WindowIconTest, IsTheProgramsIcon) {
    const QImage icon(QStringLiteral(":/pictures/sentova.ico"));
    const QImage expected = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(form->windowIcon().pixmap(32, 32).toImage(), expected);
    EXPECT_EQ(TForm1::programIcon().pixmap(32, 32).toImage(), expected);
}

QImage samplePicture(QImage::Format format) {
    QImage image(5, 3, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(40 * x, 80 * y, 7 * (x + y), 255 - 60 * x));
    return image;
}

// Whatever a picture's format, its stored form shows it as the screen would:
// opaque pictures as RGB32, others as premultiplied ARGB32.
TEST(StoredPictureTest, RoundTripKeepsThePicture) {
    const struct {
        QImage::Format given;
        QImage::Format stored;
    } cases[] = {
        {QImage::Format_RGB32, QImage::Format_RGB32},
        {QImage::Format_RGB888, QImage::Format_RGB32},
        {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied},
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.given));
        const QImage image = samplePicture(c.given);
        const QByteArray bytes = storedpicture::toBytes(image);
        EXPECT_EQ(bytes.size(), 16 + 5 * 3 * 4);
        const QImage back =
            storedpicture::fromBytes(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        EXPECT_EQ(back.format(), c.stored);
        EXPECT_EQ(back, image.convertToFormat(c.stored));
    }
}

// Bytes whose pixels are out of alignment are copied, never read in place.
TEST(StoredPictureTest, UnalignedPixelsAreCopied) {
    const QImage image = samplePicture(QImage::Format_RGB32);
    const QByteArray bytes = storedpicture::toBytes(image);
    std::vector<uchar> buffer(size_t(bytes.size()) + 1);
    uchar* unaligned = buffer.data() + 1;
    std::memcpy(unaligned, bytes.constData(), size_t(bytes.size()));
    const QImage back = storedpicture::fromBytes(unaligned, bytes.size());
    EXPECT_EQ(back, image);
    EXPECT_NE(back.constBits(), unaligned + 16);
}

TEST(StoredPictureTest, BytesThatAreNoStoredPictureGiveNoPicture) {
    const QByteArray good = storedpicture::toBytes(samplePicture(QImage::Format_RGB32));
    auto withWord = [&good](int offset, quint32 word) {
        QByteArray bytes = good;
        qToLittleEndian(word, bytes.data() + offset);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header cut short", good.left(15)},
        {"wrong mark", withWord(0, 0x43495054)},
        {"no width", withWord(4, 0)},
        {"no height", withWord(8, 0)},
        {"side over 32767", withWord(4, 40000)},
        {"a format not stored", withWord(12, QImage::Format_RGB888)},
        {"a pixel missing", good.chopped(4)},
        {"a byte too many", good + 'x'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(storedpicture::fromBytes(reinterpret_cast<const uchar*>(c.bytes.constData()),
                                             c.bytes.size())
                        .isNull());
    }
    EXPECT_TRUE(storedpicture::fromBytes(nullptr, 0).isNull());
}

TEST(StoredPictureTest, ResourcesThatHoldNoStoredPictureGiveNoPicture) {
    for (const char* path : {":/pictures/missing.pixels", ":/pictures/camera1.bmp"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(storedpicture::load(QString::fromLatin1(path)).isNull());
    }
}

} // namespace
