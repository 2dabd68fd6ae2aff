// The Ogg Vorbis decoder from bytes: the whole decoding a voice gets, and the facts-only path
// (what a slot opened with SlotDecode::Facts reads, as dump and check open pilots), which must
// tell the same facts without keeping the samples.
#include "fuzz/fuzz_target.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_budget.h"

int FuzzOgg(const uint8_t* data, size_t size) {
  // A short input may claim hours of sound; the budget keeps a run's memory small.
  SoundBudget budget(uint64_t{256} << 20);
  const std::optional<ClipImage> clip = DecodeOggData(data, size, &budget);
  const std::optional<ClipSummary> facts = SummarizeOggData(data, size);
  FUZZ_EXPECT(clip.has_value() == facts.has_value(), "both paths take the same bytes as Ogg");
  if (!clip) return 0;
  if (clip->overBudget) {
    FUZZ_EXPECT(!clip->bytes && budget.Used() == 0, "a refused clip keeps nothing");
    FUZZ_EXPECT(facts->total >= clip->total, "a refused clip stopped where the facts go on");
    return 0;
  }
  const WaveSource source = clip->Source();
  FUZZ_EXPECT(facts->channels == source.format.channels &&
                  facts->rate == source.format.samplesPerSec && source.size == clip->total &&
                  facts->total == clip->total,
              "the facts-only path tells the decoded clip's facts");
  FUZZ_EXPECT(budget.Used() == HeldSoundBytes(facts->channels, clip->total),
              "the clip holds what the mixer will hold of it");
  return 0;
}
