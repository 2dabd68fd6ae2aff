// pilot-tool's video module: WebM with VP9 and Opus, or MP4 with H.264 and AAC, written with
// FFmpeg's libraries. Built as its own shared module so that only a video render loads them.
#include "tools/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Converts pictures and float audio into encoded packets and writes them into one container file
// through FFmpeg. The functions in kModule work on a PilotVideoFile, which holds the whole state
// between calls. Open must succeed first; AddFrame and AddAudio may then alternate, and Finish
// comes last because it drains the encoders. Pictures go through the scaler straight to the video
// encoder, while audio goes through the resampler into a FIFO that is cut into encoder-sized
// frames. Both paths end in Encode, which writes the packets. A call that fails leaves its message
// in failure, and deleting an unfinished PilotVideoFile also deletes its file on disk.
std::string AvError(const std::string& what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace

// Owns every FFmpeg object below except the two streams, which belong to format and are freed with
// it. The pointers start null and Open fills them step by step, so the destructor has to cope with
// a partly opened file.
struct PilotVideoFile {
  std::string path;
  std::string failure;  // the message of the last call that failed

  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  // Holds converted samples between calls, since the caller's block size need not match the
  // encoder's frame size.
  AVAudioFifo* fifo = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  // The timestamp of the next picture, in frame periods; nextSample is its counterpart for audio,
  // in samples per channel. Both match the time bases that Open gives the encoders.
  int64_t nextFrame = 0;
  int64_t nextSample = 0;
  bool created = false;  // the file exists on disk

  ~PilotVideoFile() {
    av_packet_free(&packet);
    av_frame_free(&sound);
    av_frame_free(&picture);
    if (fifo) av_audio_fifo_free(fifo);
    swr_free(&resampler);
    sws_freeContext(scaler);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    if (format) {
      // Finish has already closed pb and set it to null, so this closes only an unfinished file,
      // and does so before the file is removed below.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    if (created) std::remove(path.c_str());  // a file that was never finished is no video
  }

  // Sends frame (null: drain) to codec and writes every packet it gives back.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
    // The loop below empties the encoder on each successful call, so the encoder has room for the
    // next frame here. After a null frame it accepts no more input.
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) {
      *error = AvError("encoding", result);
      return false;
    }
    for (;;) {
      result = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants more input before it gives another packet, which is normal
      // after a frame; EOF ends a drain.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) {
        *error = AvError("encoding", result);
        return false;
      }
      // Encoder and stream may count time differently, as writing the header can change the
      // stream's time base. At 25 frames per second, picture 50 becomes 2000 in a stream that
      // counts milliseconds.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank, so it can be reused without an
      // unref. It also orders audio and video packets by time, holding some back as needed.
      result = av_interleaved_write_frame(format, packet);
      if (result < 0) {
        *error = AvError("writing " + path, result);
        return false;
      }
    }
  }

  // Encodes whole audio frames from the FIFO; with last, also the rest as a shorter frame.
  bool DrainFifo(bool last, std::string* error) {
    // A frame_size of 0 means the encoder takes frames of any length, and 1024 is used then.
    const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
    // With a size of 1024 and 2500 samples waiting, two full frames go out and 452 samples stay;
    // with last, these follow as a third frame.
    while (av_audio_fifo_size(fifo) >= size || (last && av_audio_fifo_size(fifo) > 0)) {
      const int count = std::min(size, av_audio_fifo_size(fifo));
      // Drops the previous buffer, which the encoder may still be reading, and resets the fields,
      // so format, rate and layout are set again for each frame.
      av_frame_unref(sound);
      sound->nb_samples = count;
      sound->format = audio->sample_fmt;
      sound->sample_rate = audio->sample_rate;
      av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
      if (av_frame_get_buffer(sound, 0) < 0 ||
          av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), count) != count) {
        *error = "out of memory for audio";
        return false;
      }
      sound->pts = nextSample;
      nextSample += count;
      if (!Encode(audio, audioStream, sound, error)) return false;
    }
    return true;
  }
};

namespace {

bool Open(PilotVideoFile& s, const char* path, int width, int height, int framesPerSecondNum,
          int framesPerSecondDen, int sampleRate) {
  av_log_set_level(AV_LOG_ERROR);  // the encoders' banners are no news to the user
  std::string* error = &s.failure;
  s.path = path;
  const char* container = PilotVideoContainer(path);
  // A path with neither suffix gives a null container and is written as MP4.
  const bool webm = container && std::strcmp(container, "webm") == 0;
  const char* videoCodecName = webm ? "libvpx-vp9" : "libx264";
  const char* audioCodecName = webm ? "libopus" : "aac";

  int result = avformat_alloc_output_context2(&s.format, nullptr, webm ? "webm" : "mp4", path);
  if (result < 0 || !s.format) {
    *error = AvError("no container for " + s.path, result);
    return false;
  }
  const AVCodec* videoCodec = avcodec_find_encoder_by_name(videoCodecName);
  const AVCodec* audioCodec = avcodec_find_encoder_by_name(audioCodecName);
  if (!videoCodec || !audioCodec) {
    *error = std::string("this FFmpeg has no ") + (videoCodec ? audioCodecName : videoCodecName) +
             " encoder";
    return false;
  }

  // Video: frames numbered in the frame period itself.
  s.video = avcodec_alloc_context3(videoCodec);
  s.video->width = width;
  s.video->height = height;
  s.video->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame: 30000/1001 frames per second gives a time base of 1001/30000, and
  // timestamps simply count 0, 1, 2.
  s.video->time_base = AVRational{framesPerSecondDen, framesPerSecondNum};
  s.video->framerate = AVRational{framesPerSecondNum, framesPerSecondDen};
  s.video->gop_size = 125;
  if (webm) {
    // Pictures are flat drawings that stand still for many frames: constant quality at the
    // encoder's fastest speed keeps them sharp and the export well ahead of real time.
    s.video->bit_rate = 0;
    av_opt_set(s.video->priv_data, "deadline", "realtime", 0);
    av_opt_set(s.video->priv_data, "cpu-used", "8", 0);
    av_opt_set(s.video->priv_data, "crf", "18", 0);
    av_opt_set(s.video->priv_data, "row-mt", "1", 0);
  } else {
    av_opt_set(s.video->priv_data, "preset", "veryfast", 0);
    av_opt_set(s.video->priv_data, "crf", "18", 0);
  }
  // Must be set before avcodec_open2: the encoder then puts its headers in the context, from where
  // avcodec_parameters_from_context copies them to the stream after opening.
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((result = avcodec_open2(s.video, videoCodec, nullptr)) < 0) {
    *error = AvError(videoCodecName, result);
    return false;
  }
  s.videoStream = avformat_new_stream(s.format, nullptr);
  s.videoStream->time_base = s.video->time_base;
  s.videoStream->avg_frame_rate = s.video->framerate;
  avcodec_parameters_from_context(s.videoStream->codecpar, s.video);

  // Audio: stereo at sampleRate, in the encoder's own sample format.
  s.audio = avcodec_alloc_context3(audioCodec);
  s.audio->sample_rate = sampleRate;
  av_channel_layout_default(&s.audio->ch_layout, 2);
  // The encoder's first listed format; the resampler's output, the FIFO and the sound frames all
  // follow this choice.
  s.audio->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  s.audio->bit_rate = 128000;
  s.audio->time_base = AVRational{1, sampleRate};
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((result = avcodec_open2(s.audio, audioCodec, nullptr)) < 0) {
    *error = AvError(audioCodecName, result);
    return false;
  }
  s.audioStream = avformat_new_stream(s.format, nullptr);
  s.audioStream->time_base = s.audio->time_base;
  avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);

  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // The rate is the same on both sides, so only the sample format and its arrangement change, and
  // as many samples come out as go in.
  if (swr_alloc_set_opts2(&s.resampler, &s.audio->ch_layout, s.audio->sample_fmt, sampleRate,
                          &stereo, AV_SAMPLE_FMT_FLT, sampleRate, 0, nullptr) < 0 ||
      swr_init(s.resampler) < 0) {
    *error = "cannot convert the audio samples";
    return false;
  }
  // One second is only the starting capacity; the FIFO grows when more is written.
  s.fifo = av_audio_fifo_alloc(s.audio->sample_fmt, 2, sampleRate);
  s.picture = av_frame_alloc();
  s.sound = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.fifo || !s.picture || !s.sound || !s.packet) {
    *error = "out of memory";
    return false;
  }
  s.picture->format = s.video->pix_fmt;
  s.picture->width = width;
  s.picture->height = height;
  if (av_frame_get_buffer(s.picture, 0) < 0) {
    *error = "out of memory";
    return false;
  }

  // Opened only once encoders and buffers are ready, so an earlier failure leaves a file already
  // at path untouched.
  if ((result = avio_open(&s.format->pb, path, AVIO_FLAG_WRITE)) < 0) {
    *error = AvError(path, result);
    return false;
  }
  // Set before the header is written, so that a failure there also removes the file.
  s.created = true;
  if ((result = avformat_write_header(s.format, nullptr)) < 0) {
    *error = AvError("writing " + s.path, result);
    return false;
  }
  return true;
}

bool AddFrame(PilotVideoFile& s, const uint8_t* pixels, int width, int height, int bytesPerLine) {
  std::string* error = &s.failure;
  // Reuses the scaler while the size stays the same and replaces it otherwise; a frame of another
  // size is scaled to the video's.
  s.scaler = sws_getCachedContext(s.scaler, width, height, AV_PIX_FMT_BGRA, s.video->width,
                                  s.video->height, s.video->pix_fmt, SWS_BICUBIC, nullptr, nullptr,
                                  nullptr);
  // The encoder may still hold the last picture's buffer; this gives the picture a buffer of its
  // own before new pixels overwrite it.
  if (!s.scaler || av_frame_make_writable(s.picture) < 0) {
    *error = "cannot convert the frame";
    return false;
  }
  const uint8_t* source[1] = {pixels};
  const int stride[1] = {bytesPerLine};
  sws_scale(s.scaler, source, stride, 0, height, s.picture->data, s.picture->linesize);
  s.picture->pts = s.nextFrame++;
  return s.Encode(s.video, s.videoStream, s.picture, error);
}

bool AddAudio(PilotVideoFile& s, const float* stereo, int frames) {
  std::string* error = &s.failure;
  if (frames <= 0) return true;
  uint8_t** converted = nullptr;
  int linesize = 0;
  if (av_samples_alloc_array_and_samples(&converted, &linesize, 2, frames, s.audio->sample_fmt, 0) <
      0) {
    *error = "out of memory for audio";
    return false;
  }
  const uint8_t* input[1] = {reinterpret_cast<const uint8_t*>(stereo)};
  const int made = swr_convert(s.resampler, converted, frames, input, frames);
  const bool stored =
      made >= 0 && av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(converted), made) == made;
  // The first pointer owns the samples of all planes, so it is freed before the array that holds
  // it, and before the check so that both outcomes release it.
  av_freep(&converted[0]);
  av_freep(&converted);
  if (!stored) {
    *error = "cannot convert the audio samples";
    return false;
  }
  return s.DrainFifo(false, error);
}

bool Finish(PilotVideoFile& s) {
  std::string* error = &s.failure;
  // The FIFO's rest must reach the audio encoder before the null frame ends its input, and both
  // encoders must be empty before the trailer is written.
  if (!s.DrainFifo(true, error) || !s.Encode(s.audio, s.audioStream, nullptr, error) ||
      !s.Encode(s.video, s.videoStream, nullptr, error))
    return false;
  int result = av_write_trailer(s.format);
  if (result < 0) {
    *error = AvError("writing " + s.path, result);
    return false;
  }
  // Closing flushes buffered bytes, so a write error may first show here; created is still true
  // then, and the destructor removes the file.
  result = avio_closep(&s.format->pb);
  if (result < 0) {
    *error = AvError("writing " + s.path, result);
    return false;
  }
  s.created = false;  // finished: the file stays
  return true;
}

// The entries are matched by position and must keep the order of PilotVideoModule's members. The
// lambdas capture nothing, which lets them become plain function pointers, and int() turns true
// and false into 1 and 0.
const PilotVideoModule kModule = {
    kPilotVideoModuleVersion,
    sizeof(PilotVideoModule),
    []() -> PilotVideoFile* { return new (std::nothrow) PilotVideoFile; },
    [](PilotVideoFile* file) { delete file; },
    [](const PilotVideoFile* file) { return file->failure.c_str(); },
    [](PilotVideoFile* file, const char* path, int width, int height, int framesPerSecondNum,
       int framesPerSecondDen, int sampleRate) {
      return int(
          Open(*file, path, width, height, framesPerSecondNum, framesPerSecondDen, sampleRate));
    },
    [](PilotVideoFile* file, const uint8_t* pixels, int width, int height, int bytesPerLine) {
      return int(AddFrame(*file, pixels, width, height, bytesPerLine));
    },
    [](PilotVideoFile* file, const float* stereo, int frames) {
      return int(AddAudio(*file, stereo, frames));
    },
    [](PilotVideoFile* file) { return int(Finish(*file)); },
};

}  // namespace

// C linkage keeps the name unmangled, so that it matches PILOT_VIDEO_MODULE_ENTRY. The table is
// static and stays valid as long as the module is loaded.
extern "C" __attribute__((visibility("default"))) const PilotVideoModule* pilot_video_module() {
  return &kModule;
}
