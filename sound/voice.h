// One playable voice clip: its buffers in a priority list and the cursor of the next play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/ogg_decoder.h"
#include "sound/priority_list.h"
#include "sound/sound_device.h"
#include "sound/wave_source.h"

struct VoiceBuffer : PriorityNode {
  SoundBuffer* buffer = nullptr;      // owned reference
  Sound3DBuffer* buffer3D = nullptr;  // owned reference, only with 3D
};

class Voice {
 public:
  Voice() = default;
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // Decodes the Ogg Vorbis file and creates its buffers; false when there is no sound device,
  // the file does not decode, or a buffer cannot be made (that failure shows its message).
  bool LoadOggFile(const std::string& path, bool with3D, int copies);
  // The same from the bytes of an Ogg Vorbis file already in memory; null bytes fail.
  bool LoadOggData(const uint8_t* bytes, size_t size, bool with3D, int copies);
  // LoadOggData's second half: the buffers of a clip decoded beforehand (on any thread with
  // DecodeOggData); nothing decoded fails. The clip is used up: its PCM moves into the sound
  // buffer and its share of a budget into the voice, which holds it until Release. A clip the
  // budget refused fails as a buffer the device cannot make (with its message).
  bool LoadClip(std::optional<ClipImage> clip, bool with3D, int copies);
  bool CreateBuffers(const WaveSource& source, bool with3D, int copies);
  // Starts the cursor's buffer from position 0 at the group's volume; null when empty.
  VoiceBuffer* Play(int group, bool loop);
  void Stop();
  void Release();

  VoiceBuffer* cursor = nullptr;
  PriorityList<VoiceBuffer> buffers;
  // What the clips of the buffers hold of their budgets (one per clip loaded).
  std::vector<SoundReservation> reservations;

 private:
  // CreateBuffers; with consumed (the clip whose source is source), a Lock's copy moves the
  // PCM out of it page by page. A device that takes the whole data (WriteWhole) copies it from
  // the clip as it stands.
  bool Create(const WaveSource& source, ClipImage* consumed, bool with3D, int copies);
};
