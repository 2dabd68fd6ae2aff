/*
 * Makes sine samples and turns samples into a complete Ogg Vorbis stream held in a string. Both
 * public encoders hand a per-sample function to one template, which passes its values through
 * libvorbis blocks and packets into Ogg pages. The loop ends on the page that carries the
 * end-of-stream mark, not when the input runs out.
 */
#include "tests/common/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace fixtures {

// Channel 0 sounds at 330 Hz and channel 1 at 440 Hz; in stereo, frame 2 lies at indexes 4 and 5.
// An amplitude above 1 would not fit the 16 bits.
std::vector<int16_t> Tone(int channels, int rate, int frames, double amplitude) {
  std::vector<int16_t> pcm(static_cast<size_t>(channels) * frames);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lround(
          32767 * amplitude * std::sin(2 * std::numbers::pi * (330.0 + 110 * c) * i / rate)));
  return pcm;
}

namespace {

// The page points into memory of the stream that later calls reuse, so its bytes are copied at
// once.
void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), page.header_len);
  out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

// One stream of frames samples per channel, sample(frame, channel) giving each, -1 to 1.
template <typename Sample>
std::string Encode(int channels, int rate, size_t frames, Sample sample, int serial) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0)
    throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  std::string out;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // Vorbis needs its three headers first and in this order; flushing them makes the audio start on
  // a fresh page.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  size_t done = 0;
  bool finished = false;
  while (!finished) {
    const size_t chunk = std::min<size_t>(1024, frames - done);
    // Writing 0 frames declares the end, which lets the encoder mark its last packet: 2500 frames
    // go in as 1024, 1024, 452 and then 0.
    if (chunk == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = sample(done + i, c);
      vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        // Pages come out only when full enough or at the end of the stream, so a packet may yield
        // none.
        while (ogg_stream_pageout(&stream, &page)) {
          Append(out, page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace

// Samples short of a whole frame are dropped: 5 stereo samples make 2 frames.
std::string EncodeOgg(int channels, int rate, const std::vector<int16_t>& pcm, int serial) {
  return Encode(
      channels, rate, pcm.size() / channels,
      [&](size_t frame, int channel) { return pcm[frame * channels + channel] / 32768.0f; },
      serial);
}

std::string EncodeSilence(int channels, int rate, size_t frames, int serial) {
  return Encode(
      channels, rate, frames, [](size_t, int) { return 0.0f; }, serial);
}

}  // namespace fixtures
