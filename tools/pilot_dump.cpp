#include "tools/pilot_dump.h"

#include <future>
#include <type_traits>
#include <vector>

#include "graphics/texture_loader.h"
#include "pilot/decode_pool.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "sound/ogg_decoder.h"
#include "tools/json_writer.h"

namespace {

struct ClipFacts {
  int channels = 0;
  int rate = 0;
  int64_t pcmBytes = 0;
};

// Decodes the bytes the slot holds, as the editor's voice does.
ClipFacts DecodeHeldClip(const SoundEntry& entry) {
  ClipFacts facts;
  if (!entry.fileData) return facts;
  if (auto clip = DecodeOggData(entry.fileData.get(), entry.fileSize)) {
    const WaveSource source = clip->Source();
    facts.channels = source.format.channels;
    facts.rate = static_cast<int>(source.format.samplesPerSec);
    facts.pcmBytes = clip->total;
  }
  return facts;
}

void SlotCommon(JsonWriter& json, int slot, const std::string& fileName, uint32_t fileSize,
                bool hasData) {
  json.Key("slot");
  json.Number(slot);
  json.Key("fileName");
  json.String(cp932::ToUtf8Lenient(fileName));
  json.Key("fileSize");
  json.Number(fileSize);
  json.Key("hasData");
  json.Bool(hasData);
}

struct PictureFacts {
  bool loaded = false;
  ImageInfo info{};
};

// What the texture loader would report, learnt without a rendering device.
PictureFacts DecodeHeldPicture(const PictureEntry& entry) {
  PictureFacts facts;
  facts.loaded = ReadPictureInfo(entry.fileData.get(), entry.fileSize, &facts.info);
  return facts;
}

// Every named slot's facts, decoded on the pool's workers at once.
template <typename Entry, typename Decode>
auto DecodeSlots(const Entry* entries, int count, Decode decode) {
  std::vector<std::future<std::invoke_result_t<Decode, const Entry&>>> facts;
  facts.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (!entry.fileName.empty())
      facts[size_t(i)] = DecodePool::Shared().Submit([&entry, decode] { return decode(entry); });
  }
  return facts;
}

}  // namespace

std::string DumpPilotJson(const RecordingModalHost& host) {
  const PilotEditor& editor = PilotEditor::Instance();
  const PilotData& pilot = editor.pilot;
  auto pictureFacts = DecodeSlots(editor.pictures.get(), editor.pictureCount, DecodeHeldPicture);
  auto clipFacts = DecodeSlots(editor.sounds.get(), editor.soundCount, DecodeHeldClip);
  JsonWriter json;
  json.BeginObject();
  json.Key("name");
  json.String(cp932::ToUtf8Lenient(pilot.name));
  json.Key("messages");
  json.BeginArray();
  for (const std::string& message : pilot.messages) json.String(cp932::ToUtf8Lenient(message));
  json.EndArray();

  json.Key("pictures");
  json.BeginArray();
  for (int i = 0; i < editor.pictureCount; ++i) {
    const PictureEntry& entry = editor.pictures[i];
    if (entry.fileName.empty()) continue;
    const PictureFacts facts = pictureFacts[size_t(i)].get();
    json.BeginObject();
    SlotCommon(json, i, entry.fileName, entry.fileSize, entry.HoldsFile());
    json.Key("width");
    json.Number(facts.loaded ? facts.info.Width : 0);
    json.Key("height");
    json.Number(facts.loaded ? facts.info.Height : 0);
    json.EndObject();
  }
  json.EndArray();

  json.Key("sounds");
  json.BeginArray();
  for (int i = 0; i < editor.soundCount; ++i) {
    const SoundEntry& entry = editor.sounds[i];
    if (entry.fileName.empty()) continue;
    const ClipFacts facts = clipFacts[size_t(i)].get();
    json.BeginObject();
    SlotCommon(json, i, entry.fileName, entry.fileSize, entry.HoldsFile());
    json.Key("channels");
    json.Number(facts.channels);
    json.Key("rate");
    json.Number(facts.rate);
    json.Key("pcmBytes");
    json.Number(facts.pcmBytes);
    json.EndObject();
  }
  json.EndArray();

  json.Key("animations");
  json.BeginArray();
  for (const StepSequence& steps : pilot.animations) {
    json.BeginArray();
    for (const AnimationStep& step : steps) {
      json.BeginObject();
      json.Key("wait");
      json.Number(step.wait);
      json.Key("pic");
      json.Number(step.pic);
      json.Key("sound");
      json.Number(step.sound);
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndArray();

  json.Key("messagesShown");
  json.BeginArray();
  for (const auto& shown : host.messages) {
    json.BeginObject();
    json.Key("text");
    json.String(cp932::ToUtf8Lenient(shown.text));
    json.Key("caption");
    json.String(cp932::ToUtf8Lenient(shown.caption));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}
