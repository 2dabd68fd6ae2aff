// 16-bit truecolour PNGs with a transparent colour (colour type 2, bit depth 16, tRNS), which
// Qt's PNG reader decodes into shifted pixels with bogus alpha: they are decoded here with
// libpng instead. Every other picture goes through Qt.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>

// The picture's size when the bytes are a PNG of exactly that kind (signature, IHDR of colour
// type 2 and depth 16, a tRNS chunk before the first IDAT); an invalid size otherwise.
QSize PngTrns16Size(const uint8_t* bytes, size_t size);

// The picture as straight ARGB32, the tRNS colour transparent and every other pixel opaque,
// samples scaled to 8 bits; a null image when the bytes do not decode or the picture is
// larger than QImageReader's allocation limit.
QImage DecodePngTrns16(const uint8_t* bytes, size_t size);
