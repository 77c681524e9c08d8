// The window's pictures, stored in the program as the pixels it shows.
//
// A stored picture is a 16-byte header followed by the picture's rows, top
// to bottom, of 32-bit pixels without padding. The header holds four 32-bit
// little-endian numbers: the mark "SPIC", the width, the height and the
// QImage::Format of the pixels (RGB32 for opaque pictures, premultiplied
// ARGB32 for pictures with transparency).
//
// Pictures are stored this way, baked from their sources (ui/pictures/*.bmp,
// .jpg, .ico) by sentova_bake_pictures, so that the window shows them
// without an image decoder or plugin, and without copying them: a picture
// kept uncompressed in a resource is shown straight from the program's
// read-only data.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace storedpicture {

// The picture a stored picture's bytes hold, sharing them where their pixels
// are aligned for the format, else a copy; the bytes must outlive a shared
// picture. A null image for bytes that are no stored picture.
QImage fromBytes(const uchar* data, qsizetype size);

// The picture stored in the resource at path, as a pixmap for the screen;
// a null pixmap when the resource is missing or holds no stored picture.
// The resource must be stored uncompressed.
QPixmap load(const QString& resourcePath);

// The stored form of image, converted to RGB32 or premultiplied ARGB32.
QByteArray toBytes(const QImage& image);

} // namespace storedpicture
