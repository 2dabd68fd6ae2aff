// The video export of an animation with its voice, read back with FFmpeg's libraries.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/common/tool_run.h"
#include "tests/pilot/fixtures.h"
#include "tests/tools/eight_voices.h"

namespace {

struct ReadBack {
  std::string videoCodec, audioCodec;
  AVRational frameRate{0, 1};
  double duration = 0;  // seconds
  int videoFrames = 0;
  int rate = 0;
  std::vector<float> left;  // the left channel from time 0
};

// Decodes every frame of the file.
ReadBack Read(const std::string& path) {
  ReadBack back;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return back;
  avformat_find_stream_info(format, nullptr);
  back.duration = format->duration / double(AV_TIME_BASE);
  std::vector<AVCodecContext*> decoders(format->nb_streams, nullptr);
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* stream = format->streams[i];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      back.videoCodec = avcodec_get_name(stream->codecpar->codec_id);
      back.frameRate = stream->avg_frame_rate;
    } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      back.audioCodec = avcodec_get_name(stream->codecpar->codec_id);
    }
    decoders[i] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoders[i], stream->codecpar);
    decoders[i]->pkt_timebase = stream->time_base;
    avcodec_open2(decoders[i], codec, nullptr);
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](AVCodecContext* decoder) {
    while (avcodec_receive_frame(decoder, frame) >= 0) {
      if (decoder->codec_type == AVMEDIA_TYPE_VIDEO) {
        ++back.videoFrames;
        continue;
      }
      back.rate = frame->sample_rate;
      const auto* samples = reinterpret_cast<const float*>(frame->data[0]);
      const bool planar = frame->format == AV_SAMPLE_FMT_FLTP;
      for (int i = 0; i < frame->nb_samples; ++i)
        back.left.push_back(planar ? samples[i] : samples[i * frame->ch_layout.nb_channels]);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    AVCodecContext* decoder = decoders[packet->stream_index];
    avcodec_send_packet(decoder, packet);
    drain(decoder);
    av_packet_unref(packet);
  }
  for (AVCodecContext* decoder : decoders) {
    avcodec_send_packet(decoder, nullptr);
    drain(decoder);
  }
  for (AVCodecContext*& decoder : decoders) avcodec_free_context(&decoder);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&format);
  return back;
}

double Rms(const std::vector<float>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(to - from));
}

// One 16 ms frame of 48 kHz audio.
constexpr size_t kFrameSamples = 768;

// The voice of the step that begins in frame 20 starts in that frame, not merely near it: the
// first sample at half the tone's amplitude (reached 1/12 of a period after its start, well
// above the codec's noise and pre-echo) lies within the frame's 768 samples.
void ExpectOnsetInItsFrame(const ReadBack& back) {
  size_t onset = 0;
  while (onset < back.left.size() && std::fabs(back.left[onset]) < 0.2f) ++onset;
  EXPECT_GE(onset, 20 * kFrameSamples);
  EXPECT_LT(onset, 21 * kFrameSamples);
}

class VideoExport : public ::testing::Test {
 protected:
  // Two steps: 20 frames of picture 0 in silence, then 30 frames of picture 1 with a 0.3 s
  // mono tone of amplitude 0.4 starting with the step, at frame 20 (320 ms).
  std::string MakePilot() {
    const std::string p = dir / "p";
    std::filesystem::create_directories(p + "/pic");
    std::filesystem::create_directories(p + "/ogg");
    EXPECT_TRUE(fixtures::MakePicture(p + "/pic/a.png", 64, 64));
    EXPECT_TRUE(fixtures::MakePicture(p + "/pic/b.png", 64, 64, 1));
    EXPECT_TRUE(fixtures::MakeOgg(p + "/ogg/v.ogg", 1, 48000, 0.3));
    fixtures::WriteFile(p + "/pilot.spt",
                        "LoadPic(0,\tpic/a.png);\r\nLoadPic(1,\tpic/b.png);\r\n"
                        "LoadOgg(0,\togg/v.ogg);\r\nAnimation(4)\r\n#20; ChangePic(0);\r\n"
                        "#30; ChangePic(1);PlayOgg(0);\r\n");
    return p + "/pilot.spt";
  }
  static constexpr double kFrame = 0.016, kLength = 50 * kFrame, kOnset = 20 * kFrame;
  static constexpr double kClipRms = 0.4 / M_SQRT2;  // a sine of amplitude 0.4
  fixtures::TempDir dir;
};

TEST_F(VideoExport, WebmHoldsTheFramesAndTheVoiceAtItsStep) {
  const std::string out = dir / "a.webm";
  ToolRun run = RunTool("render " + Quote(MakePilot()) + " --animation 4 -o " + Quote(out));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;  // no progress bar when not on a terminal

  ReadBack back = Read(out);
  EXPECT_EQ(back.videoCodec, "vp9");
  EXPECT_EQ(back.audioCodec, "opus");
  EXPECT_EQ(back.frameRate.num * 2, back.frameRate.den * 125)
      << back.frameRate.num << "/" << back.frameRate.den;
  EXPECT_EQ(back.videoFrames, 50);
  EXPECT_NEAR(back.duration, kLength, kFrame);
  ASSERT_EQ(back.rate, 48000);

  ExpectOnsetInItsFrame(back);

  // Level over the middle of the clip, against the clip's own.
  const double rms =
      Rms(back.left, size_t((kOnset + 0.05) * 48000), size_t((kOnset + 0.25) * 48000));
  EXPECT_NEAR(20 * std::log10(rms / kClipRms), 0.0, 1.0) << rms;
  EXPECT_LT(Rms(back.left, 0, size_t((kOnset - 0.05) * 48000)), 0.01);  // silence before
}

TEST_F(VideoExport, Mp4UsesH264AndAac) {
  const std::string out = dir / "a.mp4";
  ToolRun run = RunTool("render " + Quote(MakePilot()) + " --animation 4 -o " + Quote(out));
  ASSERT_EQ(run.status, 0) << run.err;
  ReadBack back = Read(out);
  EXPECT_EQ(back.videoCodec, "h264");
  EXPECT_EQ(back.audioCodec, "aac");
  EXPECT_EQ(back.videoFrames, 50);
  EXPECT_NEAR(back.duration, kLength, kFrame);
  ExpectOnsetInItsFrame(back);
}

// Eight voices of a 0.4 tone started in one frame pass full scale 3.2 times over: both formats
// carry the same clipped mix, at the same level, instead of each encoder overloading its own
// way.
TEST_F(VideoExport, EightVoicesTogetherSoundTheSameInEveryFormat) {
  const std::string p = dir / "eight";
  MakeEightVoices(p);
  ASSERT_FALSE(HasFailure());

  double level[2] = {};
  const char* outs[2] = {"eight.webm", "eight.mp4"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(outs[i]);
    const std::string out = dir / outs[i];
    ToolRun run = RunTool("render " + Quote(p + "/pilot.spt") + " --animation 0 -o " + Quote(out));
    ASSERT_EQ(run.status, 0) << run.err;
    ReadBack back = Read(out);
    const size_t from = 10 * kFrameSamples + 4800, to = from + 14400;  // 0.1 s to 0.4 s in
    ASSERT_GT(back.left.size(), to);
    float peak = 0;
    for (size_t s = from; s < to; ++s) peak = std::max(peak, std::fabs(back.left[s]));
    level[i] = Rms(back.left, from, to);
    // A sine clipped at full scale is nearly a square wave: its level is near full scale, and
    // a lossy codec's ringing overshoots it a little.
    EXPECT_LT(peak, 1.3f);
    EXPECT_NEAR(20 * std::log10(level[i]), 0.0, 1.5) << level[i];
  }
  EXPECT_NEAR(20 * std::log10(level[0] / level[1]), 0.0, 0.5) << level[0] << " " << level[1];
}

TEST_F(VideoExport, AnAnimationWithoutFramesWritesNothing) {
  const std::string out = dir / "none.webm";
  ToolRun run = RunTool("render " + Quote(MakePilot()) + " --animation 5 -o " + Quote(out));
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(VideoExport, AFileThatCannotBeWrittenFailsWithStatusOne) {
  const std::string script = MakePilot();
  for (const char* out : {"/nonexistent/a.webm", "/nonexistent/a.mp4", "/nonexistent/a.png"}) {
    ToolRun run = RunTool("render " + Quote(script) + " --animation 4 -o " + out);
    EXPECT_EQ(run.status, 1) << out;
    EXPECT_NE(run.err.find("/nonexistent/a."), std::string::npos) << run.err;
  }
}

TEST_F(VideoExport, WithoutItsModuleOnlyAVideoFailsAndNamesTheFileTried) {
  // A copy of the program in a folder of its own, with no module beside it.
  std::filesystem::create_directories(dir / "bin");
  const std::string bin = std::filesystem::canonical(dir / "bin");
  const std::string tool = bin + "/pilot-tool", script = MakePilot();
  std::filesystem::copy_file(ToolProgram(), tool);

  const std::string out = dir / "a.webm";
  ToolRun run = RunToolAt(tool, "render " + Quote(script) + " --animation 4 -o " + Quote(out));
  EXPECT_EQ(run.status, 1);
  const std::string tried = bin + "/pilot-tool-video.so: ";
  EXPECT_EQ(run.err.rfind("pilot-tool: cannot load the video module: " + tried, 0), 0u) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out));

  const std::string png = dir / "a.png";
  run = RunToolAt(tool, "render " + Quote(script) + " --animation 4 -o " + Quote(png));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(png));
}

}  // namespace
