// ScriptReader::ReadPilotScript: executes a pilot script statement by statement.
#include "files/path.h"
#include "files/path_lookup.h"
#include "pilot/pilot_editor.h"
#include "pilot/script_reader.h"
#include "pilot/slot_loader.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

// Slots loaded ahead are handed over first, so messages keep the order of a one-by-one read.
void ShowReaderMessage(SlotLoader* loader, const std::string& text) {
  if (loader) loader->Finish();
  ShowMessage(nullptr, text, std::string(), MbButtons::Ok, MbIcon::None);
}

// Fills slot slot from the file the script names; false when there is no such slot. The file
// is looked up as Windows would, ignoring letter case; the slot keeps the name as the script
// writes it.
template <typename Entry>
bool LoadSlot(SlotLoader* loader, PathLookup* lookup, Entry* entries, int count, int32_t slot,
              const std::string& path) {
  if (slot < 0 || slot >= count) return false;
  Entry& entry = entries[slot];
  const std::string found = lookup ? lookup->Find(path) : FindPathIgnoringCase(path);
  if (!loader) {
    entry.LoadFile(found);
    entry.fileName = FileNameFromPath(path);
    return true;
  }
  loader->Load(entry, found, [&entry, name = FileNameFromPath(path)] { entry.fileName = name; });
  return true;
}

}  // namespace

bool ScriptReader::ReadPilotScript(const std::string& path) {
  if (!Open(path)) return false;
  ReadScript();
  if (loader) loader->Finish();
  Close();
  return true;
}

void ScriptReader::ReadScript() {
  PilotEditor& editor = PilotEditor::Instance();
  PilotData& pilot = editor.pilot;
  int animation = 0;
  int step = 0;
  // After an Animation number out of range, that section's steps are skipped up to the next
  // valid Animation, so they never land in another animation.
  bool skippingSection = false;
  char path[kPathSize];

  // The current step, or null when there is none to change.
  auto currentStep = [&]() -> AnimationStep* {
    StepSequence& steps = pilot.animations[animation];
    if (skippingSection || step < 0 || static_cast<size_t>(step) >= steps.size()) return nullptr;
    return &steps[static_cast<size_t>(step)];
  };
  auto openArgument = [&](size_t keywordLength) {
    Advance(keywordLength);
    SkipBlanks();
    Advance(1);  // '('
  };
  auto closeArgument = [&]() {
    SkipBlanks();
    Advance(1);  // ')'
  };
  auto note = [&](ScriptProblem problem) { problems_.set(static_cast<size_t>(problem)); };
  using Kind = ScriptStatement::Kind;
  auto tell = [&](Kind kind, int32_t value, const char* statementPath = nullptr) {
    if (!observer) return;
    // An observer sees the slots and messages as a one-by-one read leaves them.
    if (loader) loader->Finish();
    ScriptStatement told{kind, StatementPlace(), problems_, value, statementPath};
    if (kind == Kind::Step || kind == Kind::ChangePic || kind == Kind::PlayOgg) {
      if (currentStep()) told.animation = animation, told.step = step;
    } else if (kind == Kind::Animation && !skippingSection) {
      told.animation = animation;
    }
    observer->StatementRead(told);
  };

  while (Peek() != '\0') {
    if (loader) loader->TakeReady();
    char c = Peek();
    statementStart_ = cursor;
    problems_.reset();
    if (c == ' ' || c == '\t' || c == ';') {
      Advance(1);
    } else if (LooksAt("\r\n")) {
      Advance(2);
    } else if (c == '\'') {
      SkipLine();
      tell(Kind::Comment, 0);
    } else if (LooksAt("LoadPic") || LooksAt("LoadOgg")) {
      const bool picture = LooksAt("LoadPic");
      openArgument(7);
      int32_t slot = GetInt();
      ReadToken(path);
      const bool loaded =
          picture ? LoadSlot(loader, lookup, editor.pictures.get(), editor.pictureCount, slot, path)
                  : LoadSlot(loader, lookup, editor.sounds.get(), editor.soundCount, slot, path);
      if (!loaded) note(ScriptProblem::Ignored);
      closeArgument();
      tell(picture ? Kind::LoadPic : Kind::LoadOgg, slot, path);
    } else if (LooksAt("Animation")) {
      openArgument(9);
      int32_t n = GetInt();
      if (n < 0 || n >= PilotData::kAnimationCount) {
        note(ScriptProblem::BadAnimationNumber);
        ShowReaderMessage(loader, texts::T().badAnimeNo);
        skippingSection = true;
      } else {
        animation = n;
        step = -1;
        skippingSection = false;
        pilot.animations[animation].Clear();
      }
      closeArgument();
      tell(Kind::Animation, n);
    } else if (c == '#') {
      Advance(1);
      int32_t t = GetInt();
      if (!skippingSection) {
        ++step;
        AnimationStep added;
        added.wait = static_cast<int16_t>(t);
        if (!StepHoldsWait(t)) note(ScriptProblem::WaitOutOfRange);
        pilot.animations[animation].Append(added);
      } else {
        note(ScriptProblem::Ignored);
      }
      tell(Kind::Step, t);
    } else if (LooksAt("ChangePic")) {
      openArgument(9);
      int32_t p = GetInt();
      if (AnimationStep* s = currentStep()) {
        s->pic = static_cast<int8_t>(p);
      } else {
        note(ScriptProblem::Ignored);
      }
      closeArgument();
      tell(Kind::ChangePic, p);
    } else if (LooksAt("PlayOgg")) {
      openArgument(7);
      int32_t s = GetInt();
      if (AnimationStep* current = currentStep()) {
        current->sound = static_cast<int8_t>(s);
      } else {
        note(ScriptProblem::Ignored);
      }
      closeArgument();
      tell(Kind::PlayOgg, s);
    } else {
      note(ScriptProblem::UnknownStatement);
      ShowReaderMessage(loader, texts::T().unknownScript);
      tell(Kind::Unknown, 0);
      break;
    }
  }
}
