// Picture files the tests and benchmarks write for themselves, with libpng and libjpeg, the
// same on every system.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/pixel_buffer.h"

namespace picture_files {

// The picture as a JPEG file (RGB, the alpha dropped) of the given quality (1-100).
std::string Jpeg(const PixelBuffer& pixels, int quality);
// The picture as a PNG file: 8-bit RGBA, or RGB when withAlpha is false. Empty when libpng
// cannot make it.
std::string Png(const PixelBuffer& pixels, bool withAlpha);
// Whether a file name asks for a JPEG (".jpg" or ".jpeg", any case) rather than a PNG.
bool NamesJpeg(const std::string& name);

// Hostile JPEGs, small enough to be made by each test.
// A grey JPEG of the size given, of a pattern that does not compress away; progressive when
// asked.
std::string GreyJpeg(uint32_t width, uint32_t height, bool progressive);
// A valid progressive grey 8 x 8 JPEG of exactly scans scans (1 to 694): one DC scan, then
// one AC coefficient at a time, refined bit by bit.
std::string JpegOfScans(int scans);
// The JPEG with its frame header (baseline or progressive) claiming another size, its data
// left as it was: a small file whose header asks for a large picture.
std::string ClaimingSize(std::string jpeg, uint16_t width, uint16_t height);
// The JPEG cut in the middle of its last scan and closed by an end marker (FF D9), as a cut
// download that a careless tool "repaired" leaves it.
std::string CutInScan(const std::string& jpeg);

}  // namespace picture_files
