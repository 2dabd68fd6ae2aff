#include "tests/common/picture_files.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "graphics/png_encoder.h"

namespace picture_files {

std::string Jpeg(const PixelBuffer& pixels, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(pixels.Width());
  cinfo.image_height = JDIMENSION(pixels.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(pixels.Width()) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* from = pixels.Row(int(cinfo.next_scanline));
    for (int x = 0; x < pixels.Width(); ++x) {
      row[size_t(x) * 3] = JSAMPLE(from[x] >> 16);
      row[size_t(x) * 3 + 1] = JSAMPLE(from[x] >> 8);
      row[size_t(x) * 3 + 2] = JSAMPLE(from[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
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
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  if (progressive) jpeg_simple_progression(&cinfo);
  if (scans) {
    cinfo.scan_info = scans->data();
    cinfo.num_scans = int(scans->size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(width);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (uint32_t x = 0; x < width; ++x) row[x] = JSAMPLE((x * 7 + cinfo.next_scanline) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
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
  jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

std::string CutInScan(const std::string& jpeg) {
  const size_t sos = jpeg.rfind("\xFF\xDA");
  if (sos == std::string::npos || jpeg.size() < sos + 4) return {};
  const size_t data = sos + 2 + (size_t(uint8_t(jpeg[sos + 2])) << 8 | uint8_t(jpeg[sos + 3]));
  const size_t end = jpeg.size() - 2;  // the file's own end marker
  if (data >= end) return {};
  return jpeg.substr(0, data + (end - data) / 2) + "\xFF\xD9";
}

bool NamesJpeg(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string suffix = name.substr(dot + 1);
  for (char& c : suffix) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return suffix == "jpg" || suffix == "jpeg";
}

}  // namespace picture_files
