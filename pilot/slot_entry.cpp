/*
 * Fills, restores and empties picture and sound slots. Loading runs in two halves: Read gathers
 * the file's bytes and the decoded result in a separate object without touching a slot, and Take
 * moves both into the slot and its sprite or voice. LoadFile runs the halves back to back, while
 * Restore skips the file and decodes again from bytes the slot is given. Whole decodes count
 * against the pilot's picture or sound budget.
 */
#include "pilot/slot_entry.h"

#include "files/file_handle.h"
#include "graphics/direct_graphics.h"
#include "graphics/picture_budget.h"
#include "platform/modal.h"
#include "resources/texts.h"
#include "sound/sound_budget.h"
#include "sound/sound_manager.h"

SlotFileRead ReadSlotFile(const std::string& path) {
  SlotFileRead file;
  FileImage image;
  if (!image.Load(path)) return file;
  file.read = true;
  file.mode = image.mode();
  file.size = image.size();
  file.data = image.TakeData();
  // An image of an empty file has no block; the slot still holds the (empty) file.
  if (!file.data) file.data = std::make_unique<uint8_t[]>(0);
  return file;
}

bool SlotFile::LoadFileData(const std::string& path) { return TakeFileData(ReadSlotFile(path)); }

// A failed read still overwrites size, bytes and mode, so the slot loses the file it held. The
// names are left as they are; setting them is up to the caller.
bool SlotFile::TakeFileData(SlotFileRead&& file) {
  fileSize = file.size;
  fileData = std::move(file.data);
  fileMode = file.mode;
  return file.read;
}

// Comparing the block pointers keeps this cheap for large files. The same file read twice gives
// two blocks and so compares unequal, which makes Restore decode again.
bool operator==(const SlotContent& a, const SlotContent& b) {
  return a.fileData == b.fileData && a.fileSize == b.fileSize && a.fileMode == b.fileMode &&
         a.fileName == b.fileName && a.directory == b.directory;
}

// Shares the content's block and leaves the sprite or voice as it was, so Restore has to decode
// after it.
void SlotFile::SetContent(const SlotContent& content) {
  directory = content.directory;
  fileName = content.fileName;
  fileSize = content.fileSize;
  fileData = content.fileData;
  fileMode = content.fileMode;
}

// Drops just this slot's share of the bytes; a SlotContent copied from it keeps the block alive.
void SlotFile::ClearFile() {
  directory.clear();
  fileName.clear();
  fileSize = 0;
  fileData.reset();
  fileMode = kNewFileMode;
}

namespace {

// A device overrides the caller's choice: even when Facts is asked for, the decode is Whole and
// the facts stay empty.
SlotDecode DecodingFor(bool device, SlotDecode withoutDevice) {
  return device ? SlotDecode::Whole : withoutDevice;
}

}  // namespace

bool PictureEntry::LoadFile(const std::string& path) { return Take(Read(path, Decoding())); }

SlotDecode PictureEntry::Decoding(SlotDecode withoutDevice) {
  return DecodingFor(DirectGraphics::Instance().device != nullptr, withoutDevice);
}

namespace {

// With SlotDecode::None the picture, facts and fault keep their defaults. After a failed read the
// bytes are null and the size 0; KeepPicture drops whatever fault that gives.
void DecodePicture(const uint8_t* bytes, uint32_t size, SlotDecode decode, PictureRead& result) {
  result.decode = decode;
  // Every picture of the pilot counts against its one budget, whichever way it was added; a
  // decode for the facts alone holds it only while it runs.
  if (decode == SlotDecode::Whole) {
    result.picture = Sprite::DecodePictureBytes(bytes, size, &PictureBudget::Pilot());
    result.fault = result.picture.fault;
  } else if (decode == SlotDecode::Facts) {
    ImageInfo info{};
    result.fault = ReadPictureFacts(bytes, size, &info, &PictureBudget::Pilot());
    if (result.fault == PictureFault::None) result.facts = info;
  }
}

// The picture of the slot's bytes, and the message of a refusal when they were read whole for
// the device; a file that could not be read says nothing here.
void KeepPicture(PictureEntry& entry, PictureRead& read) {
  entry.sprite.LoadDecoded(std::move(read.picture));
  entry.facts = read.facts;
  // Looks at the entry's own bytes, so TakeFileData or SetContent must have run before.
  entry.fault = entry.fileData ? read.fault : PictureFault::None;
  if (read.decode == SlotDecode::Whole && entry.fault != PictureFault::None) {
    ShowMessage(nullptr, PictureFaultMessage(entry.fault), texts::T().error, MbButtons::Ok,
                MbIcon::None);
  }
}

void DecodeSound(const uint8_t* bytes, uint32_t size, SlotDecode decode, SoundRead& result) {
  if (decode == SlotDecode::Whole) {
    // Every clip of the pilot counts against its one budget, whichever way it was added.
    result.clip = DecodeOggData(bytes, size, &SoundBudget::Pilot());
  } else if (decode == SlotDecode::Facts) {
    result.facts = SummarizeOggData(bytes, size);
  }
}

}  // namespace

PictureRead PictureEntry::Read(const std::string& path, SlotDecode decode) {
  PictureRead result;
  result.file = ReadSlotFile(path);
  DecodePicture(result.file.data.get(), result.file.size, decode, result);
  return result;
}

// The bytes go in first because KeepPicture decides by them whether a fault counts. The result
// tells whether the file was read, not whether it decoded: a damaged picture still gives true.
bool PictureEntry::Take(PictureRead&& read) {
  const bool held = TakeFileData(std::move(read.file));
  KeepPicture(*this, read);
  return held;
}

// Clear also resets the old facts and fault. Without a device Decoding() gives None, so the
// restored slot then has its bytes but an empty picture and no facts.
bool PictureEntry::Restore(const SlotContent& content) {
  if (Content() == content) return false;
  Clear();
  SetContent(content);
  PictureRead decoded;
  DecodePicture(fileData.get(), fileSize, Decoding(), decoded);
  KeepPicture(*this, decoded);
  return true;
}

void PictureEntry::Clear() {
  ClearFile();
  facts.reset();
  fault = PictureFault::None;
  sprite.Release();
}

// None shares the text of NotPicture, so the function has a message to return for every fault.
const std::string& PictureFaultMessage(PictureFault fault) {
  const texts::Texts& t = texts::T();
  switch (fault) {
    case PictureFault::SideTooLong:
      return t.pictureSideTooLong;
    case PictureFault::TooManyPixels:
      return t.pictureTooManyPixels;
    case PictureFault::OverBudget:
      return t.pictureOverBudget;
    case PictureFault::TooManyScans:
      return t.pictureTooManyScans;
    case PictureFault::Damaged:
      return t.pictureDamaged;
    case PictureFault::OutOfMemory:
      return t.pictureOutOfMemory;
    case PictureFault::None:
    case PictureFault::NotPicture:
      break;
  }
  return t.pictureNotPicture;
}

bool SoundEntry::LoadFile(const std::string& path) { return Take(Read(path, Decoding())); }

SlotDecode SoundEntry::Decoding(SlotDecode withoutDevice) {
  return DecodingFor(SoundManager::Instance().Device() != nullptr, withoutDevice);
}

SoundRead SoundEntry::Read(const std::string& path, SlotDecode decode) {
  SoundRead result;
  result.file = ReadSlotFile(path);
  DecodeSound(result.file.data.get(), result.file.size, decode, result);
  return result;
}

// Unlike Restore, this does not clear the voice first, so a read without a clip leaves the earlier
// sound in place while the slot's bytes are replaced.
bool SoundEntry::Take(SoundRead&& read) {
  const bool held = TakeFileData(std::move(read.file));
  voice.LoadClip(std::move(read.clip), false, 0);
  facts = read.facts;
  return held;
}

bool SoundEntry::Restore(const SlotContent& content) {
  if (Content() == content) return false;
  // Clearing before the decode gives back what the old clips held of the sound budget, so the new
  // clip is not counted on top of them.
  Clear();
  SetContent(content);
  SoundRead decoded;
  DecodeSound(fileData.get(), fileSize, Decoding(), decoded);
  voice.LoadClip(std::move(decoded.clip), false, 0);
  facts = decoded.facts;
  return true;
}

void SoundEntry::Clear() {
  ClearFile();
  facts.reset();
  voice.Stop();
  voice.Release();
}
