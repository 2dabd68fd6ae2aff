/*
 * Turns a PixelBuffer into the bytes of a JPEG or PNG file in memory, and tells from a file name
 * which of the two is wanted. JPEG rows are repacked and fed to libjpeg one by one, while PNG
 * takes a single call to EncodePng.
 */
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
  // Set before the compressor is created, since creating it can already report an error; the
  // standard handler exits the program on a fatal one.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(pixels.Width());
  cinfo.image_height = JDIMENSION(pixels.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input color space and reset the quality, so they stand between the
  // two.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(pixels.Width()) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* from = pixels.Row(int(cinfo.next_scanline));
    for (int x = 0; x < pixels.Width(); ++x) {
      // The casts keep the low byte: 0xFF102030 becomes 0x10, 0x20, 0x30.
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
  // jpeg_mem_dest allocated this buffer with malloc, and destroying the compressor does not free
  // it.
  std::free(buffer);
  return out;
}

std::string Png(const PixelBuffer& pixels, bool withAlpha) {
  const std::vector<uint8_t> png = EncodePng(pixels.Data(), uint32_t(pixels.Width()),
                                             uint32_t(pixels.Height()), pixels.Stride(), withAlpha);
  return std::string(png.begin(), png.end());
}

bool NamesJpeg(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string suffix = name.substr(dot + 1);
  for (char& c : suffix) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return suffix == "jpg" || suffix == "jpeg";
}

}  // namespace picture_files
