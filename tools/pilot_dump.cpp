/*
 * Walks the editor singleton and streams it into one JsonWriter, so the order of the calls is the
 * order of the keys in the output. The pilot must already be open, and host must be the one that
 * was in place during that open, or messagesShown tells of another run. Names and texts held in
 * code page 932 go through the lenient conversion on their way out.
 */
#include "tools/pilot_dump.h"

#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "tools/json_writer.h"

namespace {

// Writes into an object the caller has begun and will end, so picture and sound entries start with
// the same four keys.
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

}  // namespace

std::string DumpPilotJson(const HeadlessModalHost& host) {
  const PilotEditor& editor = PilotEditor::Instance();
  const PilotData& pilot = editor.pilot;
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
    // Skipping unnamed slots means an entry's position is not its slot number: with files in slots
    // 0 and 3 alone, the second entry says slot 3.
    if (entry.fileName.empty()) continue;
    json.BeginObject();
    SlotCommon(json, i, entry.fileName, entry.fileSize, entry.HoldsFile());
    json.Key("width");
    json.Number(entry.facts ? entry.facts->Width : 0);
    json.Key("height");
    json.Number(entry.facts ? entry.facts->Height : 0);
    json.EndObject();
  }
  json.EndArray();

  json.Key("sounds");
  json.BeginArray();
  for (int i = 0; i < editor.soundCount; ++i) {
    const SoundEntry& entry = editor.sounds[i];
    if (entry.fileName.empty()) continue;
    // A slot that learnt no facts takes an empty summary, so the clip keys are present in every
    // entry.
    const ClipSummary facts = entry.facts.value_or(ClipSummary{});
    json.BeginObject();
    SlotCommon(json, i, entry.fileName, entry.fileSize, entry.HoldsFile());
    json.Key("channels");
    json.Number(facts.channels);
    json.Key("rate");
    json.Number(facts.rate);
    json.Key("pcmBytes");
    json.Number(facts.total);
    json.EndObject();
  }
  json.EndArray();

  json.Key("animations");
  json.BeginArray();
  // A sequence without steps is still written, as [], which keeps the index in the outer array
  // equal to the animation number.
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
