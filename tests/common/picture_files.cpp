/*
 * Encodes pictures to bytes in memory and damages finished JPEGs in chosen ways. The JPEG makers
 * share CompressJpeg and differ in the callbacks that set options and fill rows. ClaimingSize and
 * CutInScan work on the bytes alone, finding markers and patching or cutting there, and return an
 * empty string when the marker they need is absent.
 */
#include "tests/common/picture_files.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "graphics/png_encoder.h"

namespace picture_files {

namespace {

// A JPEG of width x height in memory: configure sets what the defaults leave (quality,
// progression, scans), fill writes row y of samples (components a pixel).
std::string CompressJpeg(uint32_t width, uint32_t height, int components, J_COLOR_SPACE space,
                         const std::function<void(jpeg_compress_struct&)>& configure,
                         const std::function<void(uint32_t y, JSAMPLE* row)>& fill) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The error manager must be set before the create call, which can already report through it. The
  // standard one ends the program on a fatal error, so no failure is returned from here.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults depend on in_color_space and overwrite earlier settings, so configure has to run
  // after them and before the start, which fixes the options.
  jpeg_set_defaults(&cinfo);
  configure(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(width) * size_t(components));
  while (cinfo.next_scanline < cinfo.image_height) {
    fill(cinfo.next_scanline, row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // libjpeg allocates the buffer and stores its final address and size when compression finishes;
  // destroying the compressor does not free it.
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace

std::string Jpeg(const PixelBuffer& pixels, int quality) {
  return CompressJpeg(
      uint32_t(pixels.Width()), uint32_t(pixels.Height()), 3, JCS_RGB,
      [quality](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, quality, TRUE); },
      [&pixels](uint32_t y, JSAMPLE* row) {
        const uint32_t* from = pixels.Row(int(y));
        for (int x = 0; x < pixels.Width(); ++x) {
          // The cast keeps the low 8 bits: 0xFF112233 >> 16 is 0xFF11, stored as 0x11.
          row[size_t(x) * 3] = JSAMPLE(from[x] >> 16);
          row[size_t(x) * 3 + 1] = JSAMPLE(from[x] >> 8);
          row[size_t(x) * 3 + 2] = JSAMPLE(from[x]);
        }
      });
}

std::string Png(const PixelBuffer& pixels, bool withAlpha) {
  const std::vector<uint8_t> png = EncodePng(pixels.Data(), uint32_t(pixels.Width()),
                                             uint32_t(pixels.Height()), pixels.Stride(), withAlpha);
  return std::string(png.begin(), png.end());
}

namespace {

// Writes a grey picture of the pattern, with the scan script given (none: libjpeg's own).
std::string WriteGrey(uint32_t width, uint32_t height, bool progressive,
                      const std::vector<jpeg_scan_info>* scans) {
  return CompressJpeg(
      width, height, 1, JCS_GRAYSCALE,
      [&](jpeg_compress_struct& cinfo) {
        if (progressive) jpeg_simple_progression(&cinfo);
        if (scans) {
          // libjpeg only borrows the script, so it must live until compression ends. It also
          // derives progressive mode from the script, which is why JpegOfScans can pass false for
          // progressive.
          cinfo.scan_info = scans->data();
          cinfo.num_scans = int(scans->size());
        }
      },
      [width](uint32_t y, JSAMPLE* row) {
        for (uint32_t x = 0; x < width; ++x) row[x] = JSAMPLE((x * 7 + y) & 0xFF);
      });
}

}  // namespace

std::string GreyJpeg(uint32_t width, uint32_t height, bool progressive) {
  return WriteGrey(width, height, progressive, nullptr);
}

std::string JpegOfScans(int scans) {
  std::vector<jpeg_scan_info> script;
  script.push_back({1, {0}, 0, 0, 0, 0});
  // Coefficient k sent at point transform 10 (the most for 8-bit samples) and refined down to
  // 0: 11 scans each, all valid.
  for (int k = 1; k < 64 && int(script.size()) < scans; ++k) {
    // For 13 scans: the DC scan, 11 for coefficient 1 (point transform 10, then 9 down to 0) and
    // the first of coefficient 2. All 63 coefficients give 1 + 63 * 11 = 694; a count out of reach
    // fails the check below.
    script.push_back({1, {0}, k, k, 0, 10});
    for (int al = 9; al >= 0 && int(script.size()) < scans; --al)
      script.push_back({1, {0}, k, k, al + 1, al});
  }
  if (int(script.size()) != scans) return {};
  return WriteGrey(8, 8, false, &script);
}

std::string ClaimingSize(std::string jpeg, uint16_t width, uint16_t height) {
  size_t sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos) sof = jpeg.find("\xFF\xC2");
  if (sof == std::string::npos) return {};
  // After the marker come a two-byte length and one byte of precision, then height before width,
  // high byte first: a height of 300 is stored as 01 2C.
  jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

std::string CutInScan(const std::string& jpeg) {
  // Within scan data an FF byte is followed by 00 or a restart marker, so the last FF DA is the
  // header of the last scan.
  const size_t sos = jpeg.rfind("\xFF\xDA");
  if (sos == std::string::npos || jpeg.size() < sos + 4) return {};
  // The header's length counts its own two bytes but not the marker. With sos at 300 and a length
  // of 8, data starts at 310; in a file of 512 bytes end is 510, so 410 bytes are kept before the
  // new end marker.
  const size_t data = sos + 2 + (size_t(uint8_t(jpeg[sos + 2])) << 8 | uint8_t(jpeg[sos + 3]));
  const size_t end = jpeg.size() - 2;  // the file's own end marker
  if (data >= end) return {};
  return jpeg.substr(0, data + (end - data) / 2) + "\xFF\xD9";
}

bool NamesJpeg(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string suffix = name.substr(dot + 1);
  // Lowers ASCII letters only, whatever the locale: "Photo.JPG" counts as a JPEG, "a.jpg.png" does
  // not.
  for (char& c : suffix) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return suffix == "jpg" || suffix == "jpeg";
}

}  // namespace picture_files
