/*
 * Turns decoded PCM into a set of device buffers and plays them in turn. The Ogg loaders decode
 * and pass on to LoadClip, which like CreateBuffers ends in Create; there the buffers are made and
 * the PCM is written once for all of them. Play, Stop and Release then work on the resulting list.
 * They ask SoundManager for the device anew on each call, because a device that was shut down
 * takes its buffers with it and the stored pointers must then not be used.
 */
#include "sound/voice.h"

#include <vector>

#include "platform/modal.h"
#include "resources/texts.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_manager.h"

namespace {

constexpr uint32_t kClipFlags =
    kBufferCtrlVolume | kBufferGlobalFocus | kBufferGetCurrentPosition2 | kBufferLocDefer;
constexpr uint32_t kPlayPriority = 0x55555555;

bool Fail(const std::string& message) {
  ShowMessage(nullptr, message, texts::T().soundError, MbButtons::Ok);
  return false;
}

}  // namespace

Voice::~Voice() { Release(); }

bool Voice::LoadOggFile(const std::string& path, bool with3D, int copies) {
  // Checked before decoding, so that no work goes into a clip that cannot be played.
  if (!SoundManager::Instance().Device()) return false;
  return LoadClip(DecodeOggFile(path), with3D, copies);
}

bool Voice::LoadOggData(const uint8_t* bytes, size_t size, bool with3D, int copies) {
  if (!SoundManager::Instance().Device()) return false;
  return LoadClip(DecodeOggData(bytes, size), with3D, copies);
}

bool Voice::LoadClip(std::optional<ClipImage> clip, bool with3D, int copies) {
  if (!SoundManager::Instance().Device() || !clip) return false;
  if (clip->overBudget) return Fail(texts::T().dsSecondaryFailed);
  if (!Create(clip->Source(), &*clip, with3D, copies)) return false;
  // Taken over only after Create succeeds; on failure the reservation stays in the clip and ends
  // with it.
  reservations.push_back(std::move(clip->reservation));
  return true;
}

bool Voice::CreateBuffers(const WaveSource& source, bool with3D, int copies) {
  return Create(source, nullptr, with3D, copies);
}

bool Voice::Create(const WaveSource& source, ClipImage* consumed, bool with3D, int copies) {
  SoundDevice* device = SoundManager::Instance().Device();
  if (!device) return false;
  const texts::Texts& t = texts::T();

  SoundBufferDesc desc;
  desc.flags = kClipFlags | (with3D ? kBufferCtrl3D : 0);
  desc.bufferBytes = source.size;
  desc.format = &source.format;
  SoundBuffer* first = nullptr;
  if (!Succeeded(device->CreateSoundBuffer(desc, &first))) return Fail(t.dsSecondaryFailed);

  // What this call took, so that a failure gives all of it back and leaves the voice as it was.
  std::vector<VoiceBuffer*> added;
  SoundBuffer* copy = nullptr;
  // Relies on null meaning not held: the failing queries and duplications below reset their
  // pointer first, because a leftover value would be released here.
  auto undo = [&](const std::string& message) {
    for (VoiceBuffer* node : added) {
      if (node->buffer3D) node->buffer3D->Release();
      if (node->buffer) node->buffer->Release();
      buffers.Remove(node);
    }
    if (copy) copy->Release();
    if (first) first->Release();
    return Fail(message);
  };

  VoiceBuffer* firstNode = buffers.AddAfterEqual(1);
  added.push_back(firstNode);
  // The node takes a reference of its own, so first can be released once the duplicates exist.
  if (!Succeeded(first->QueryBuffer8(&firstNode->buffer))) {
    firstNode->buffer = nullptr;
    return undo(t.dsBuffer8Failed);
  }
  if (with3D && !Succeeded(firstNode->buffer->Query3DBuffer(&firstNode->buffer3D)))
    firstNode->buffer3D = nullptr;  // a first buffer plays without its 3D interface

  // copies counts the duplicates beyond the first buffer: 3 gives four nodes, 0 just one.
  for (int i = 0; i < copies; ++i) {
    VoiceBuffer* node = buffers.AddAfterEqual(1);
    added.push_back(node);
    // Duplicates share the sound data of first, so they can be made before the PCM is written.
    if (!Succeeded(device->DuplicateSoundBuffer(first, &copy))) {
      copy = nullptr;
      return undo(t.dsDuplicateFailed);
    }
    if (!Succeeded(copy->QueryBuffer8(&node->buffer))) {
      node->buffer = nullptr;
      return undo(t.dsBuffer8Failed);
    }
    // Unlike the first buffer, a duplicate without its 3D interface fails the whole load.
    if (with3D && !Succeeded(copy->Query3DBuffer(&node->buffer3D))) {
      node->buffer3D = nullptr;
      return undo(t.ds3DBufferFailed);
    }
    copy->Release();
    copy = nullptr;
  }
  first->Release();
  // undo may still run if writing the PCM fails, and would otherwise release first a second time.
  first = nullptr;

  // An empty result means the buffer does not take whole data, which leads on to the Lock path; a
  // result that is present settles the load either way.
  if (const auto written = firstNode->buffer->WriteWhole(source.data, source.size)) {
    if (!Succeeded(*written)) return undo(t.dsLockFailed);
    cursor = firstNode;
    return true;
  }
  void* region1 = nullptr;
  void* region2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  if (!Succeeded(firstNode->buffer->Lock(0, source.size, &region1, &bytes1, &region2, &bytes2, 0)))
    return undo(t.dsLockFailed);
  // Both regions take the PCM from its start; the clip is moved out last.
  if (bytes2) source.Read(region2, bytes2);
  if (consumed) {
    consumed->MoveOut(region1, bytes1);
  } else {
    source.Read(region1, bytes1);
  }
  firstNode->buffer->Unlock(region1, bytes1, region2, bytes2);
  cursor = firstNode;
  return true;
}

// Rotates through the buffers so that plays can overlap: with three buffers the fourth play
// restarts the first. The returned node is the one just started, not the new cursor.
VoiceBuffer* Voice::Play(int group, bool loop) {
  if (!cursor) return nullptr;
  const SoundManager& manager = SoundManager::Instance();
  if (!manager.Device()) return nullptr;  // the device took its buffers with it
  VoiceBuffer* node = cursor;
  SoundBuffer* buffer = node->buffer;
  buffer->SetVolume(manager.GroupVolume(group));
  buffer->SetCurrentPosition(0);
  if (buffer->Play(0, kPlayPriority, loop ? kPlayLooping : 0) == SoundResult::BufferLost)
    buffer->Restore();
  PriorityNode* following = node->next;
  // Tail is an end marker, not a playable node, so the step past the last buffer goes to the
  // first; a lone buffer follows itself.
  cursor =
      static_cast<VoiceBuffer*>(following == buffers.Tail() ? buffers.Head()->next : following);
  return node;
}

void Voice::Stop() {
  if (!SoundManager::Instance().Device()) return;
  for (PriorityNode* at = buffers.Head()->next; at != buffers.Tail(); at = at->next) {
    auto* node = static_cast<VoiceBuffer*>(at);
    if (node->buffer) node->buffer->Stop();
  }
}

// Can be repeated, also on an empty voice. Clearing the cursor makes Play return null until the
// next load, and the reservations go last, after the buffers they account for.
void Voice::Release() {
  const bool device = SoundManager::Instance().Device() != nullptr;
  for (PriorityNode* at = buffers.Head()->next; at != buffers.Tail(); at = at->next) {
    auto* node = static_cast<VoiceBuffer*>(at);
    if (device) {
      if (node->buffer) {
        node->buffer->Stop();
        node->buffer->Release();
      }
      if (node->buffer3D) node->buffer3D->Release();
    }
    node->buffer = nullptr;  // without a device these went with it
    node->buffer3D = nullptr;
  }
  buffers.Reset();
  cursor = nullptr;
  reservations.clear();
}
