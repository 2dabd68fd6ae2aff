/*
 * Judges a pilot in two passes and gathers what it finds in one list. While the script is read,
 * StatementRead turns the reader's own flags into messages, records where slots, animations and
 * steps were set, and sends file statements through checks of name, file and budget. Finish then
 * works on those records and the opened editor: it takes over the save's refusals, walks the
 * animations and message files, ties findings to recorded places, and sorts. The picture and sound
 * totals carry over from one statement to the next, so the order of the statements decides which
 * file passes a budget.
 */
#include "tools/pilot_check.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "files/file_handle.h"
#include "files/file_name.h"
#include "files/path.h"
#include "graphics/picture_budget.h"
#include "graphics/picture_decoder.h"
#include "graphics/texture.h"
#include "graphics/texture_loader.h"
#include "pilot/pilot_editor.h"
#include "pilot/save_refusals.h"
#include "pilot/text_file.h"
#include "platform/cp932.h"
#include "resources/texts.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_budget.h"
#include "tools/check_rules.h"

namespace {

std::string Utf8(const std::string& cp932Text) { return cp932::ToUtf8Lenient(cp932Text); }

// One decimal is kept, so 1572864 bytes read "1.5 MiB". The buffer fits any input: the largest
// uint64_t gives "17592186044416.0 MiB", 20 characters.
std::string Mebibytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// The size the picture's own header claims, as "W x H"; empty when it cannot be read.
std::string ClaimedSize(const std::string& nativePath) {
  // The lookup starts from a native path, but the file is loaded by its code page 932 name, hence
  // the way back. Only the header is parsed, so a size can be told even for a picture that was
  // refused for being too large.
  const auto path = cp932::FromNativePath(nativePath);
  FileImage file;
  PictureHeader header;
  if (!path || !file.Load(*path) || !ReadPictureHeader(file.data(), file.size(), &header))
    return {};
  return std::to_string(header.width) + " x " + std::to_string(header.height);
}

// What check says of a picture the editor refuses for fault, and the kind it is.
struct PictureFaultReport {
  CheckKind kind;
  std::string text;
};
PictureFaultReport ReportOf(PictureFault fault, const std::string& claimed) {
  const std::string side = std::to_string(kMaxTextureSize);
  // The byte limit divided by 4 bytes a pixel and then by the longest side gives the rows that fit
  // at full width. With a limit of 64 MiB and a side of 4096, for instance, 67108864 / 4 / 4096 =
  // 4096 rows.
  const std::string most = std::to_string(kMaxPictureBytes / 4 / kMaxTextureSize);
  switch (fault) {
    case PictureFault::SideTooLong:
      return {CheckKind::PictureTooLarge,
              "picture wider or taller than " + side + " pixels (" + claimed + ")"};
    case PictureFault::TooManyPixels:
      return {CheckKind::PictureTooLarge,
              "picture of more pixels than " + side + " x " + most + " (" + claimed + ")"};
    case PictureFault::TooManyScans:
      return {CheckKind::PictureUndecodable,
              "JPEG of more than " + std::to_string(kMaxJpegScans) + " scans"};
    case PictureFault::Damaged:
      return {CheckKind::PictureUndecodable, "picture damaged or cut short"};
    case PictureFault::OutOfMemory:
      return {CheckKind::PictureUndecodable, "not enough memory to decode the picture"};
    case PictureFault::OverBudget:
      return {CheckKind::PictureOverBudget, "the picture budget has no room to decode it"};
    // Both leave the switch for the general text below, so a picture without facts gets a report
    // even when no fault was recorded for it.
    case PictureFault::None:
    case PictureFault::NotPicture:
      break;
  }
  return {CheckKind::PictureUndecodable, "not a JPEG or PNG picture"};
}

// The first character of text that code page 932 does not define, as its bytes in hex.
std::string FirstUndefinedBytes(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    // Steps by whole characters, because the second byte of a pair can look like an ASCII
    // character or another lead byte; going byte by byte would lose the alignment. A lead byte
    // that ends the text has no partner and is tested alone.
    const size_t length =
        cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (!cp932::ToUtf8(text.substr(i, length))) {
      std::string hex;
      for (size_t k = i; k < i + length; ++k) {
        char byte[8];
        // Without the cast, a byte from 0x80 up would be negative where char is signed and print
        // as 0xFFFFFF83 instead of 0x83, cut off by the small buffer.
        std::snprintf(byte, sizeof byte, "%s0x%02X", hex.empty() ? "" : " ",
                      static_cast<unsigned char>(text[k]));
        hex += byte;
      }
      return hex;
    }
    i += length;
  }
  return {};
}

}  // namespace

// The place overwrites whatever line and column the problem came with, which is why callers fill
// in 0, 0.
void PilotCheck::Add(CheckProblem problem, const ScriptReader::Place& place) {
  problem.line = place.line;
  problem.column = place.column;
  problems.push_back(std::move(problem));
}

// The flags are tested one by one, not as alternatives, so a statement with several faults yields
// several problems, all at the same place.
void PilotCheck::AddReaderProblems(const ScriptStatement& statement) {
  const texts::Texts& t = texts::T();
  using Kind = ScriptStatement::Kind;
  const std::string value = std::to_string(statement.value);
  auto add = [&](CheckKind kind, const std::string& text) {
    Add({kind, 0, 0, -1, "", text}, statement.place);
  };
  if (Has(statement.problems, ScriptProblem::UnknownStatement))
    add(CheckKind::ScriptStopped, Utf8(t.unknownScript));
  if (Has(statement.problems, ScriptProblem::BadAnimationNumber))
    add(CheckKind::BadAnimationNumber, Utf8(t.badAnimeNo) + " (" + value + ")");
  if (Has(statement.problems, ScriptProblem::BadVariableNumber))
    add(CheckKind::BadVariableNumber, Utf8(t.badVariable));
  if (Has(statement.problems, ScriptProblem::FullWidthDigit))
    add(CheckKind::FullWidthDigit,
        "number typed in full-width digits, which the reader does not take as digits: it reads " +
            value);
  // The cast shows what is left after narrowing to 16 bits: a display time of 40000 becomes 40000
  // - 65536 = -25536.
  if (Has(statement.problems, ScriptProblem::WaitOutOfRange))
    add(CheckKind::WaitOutOfRange, "display time " + value + " does not fit in a step (" +
                                       std::to_string(kMinWait) + " to " +
                                       std::to_string(kMaxWait) + "); the step holds " +
                                       std::to_string(static_cast<int16_t>(statement.value)));
  // In UTF-8 the letter U+3042 is E3 81 82. Read as code page 932, E3 81 make one character and 82
  // is a lead byte that pairs with the CR, so the line does not end there.
  if (Has(statement.problems, ScriptProblem::CommentTakesNextLine))
    add(CheckKind::CommentTakesNextLine,
        "the comment's last byte takes the CR of its line end as a double-byte character, so "
        "line " +
            std::to_string(statement.place.line + 1) +
            " is read as part of the comment (a comment saved as UTF-8?)");
  if (Has(statement.problems, ScriptProblem::Ignored)) {
    const PilotEditor& editor = PilotEditor::Instance();
    std::string text;
    switch (statement.kind) {
      case Kind::LoadPic:
        text = "LoadPic(" + value + ", ...) names no picture slot (0 to " +
               std::to_string(editor.pictureCount - 1) + ")";
        break;
      case Kind::LoadOgg:
        text = "LoadOgg(" + value + ", ...) names no sound slot (0 to " +
               std::to_string(editor.soundCount - 1) + ")";
        break;
      case Kind::Step:
        text = "#" + value + " follows an Animation number out of range";
        break;
      case Kind::ChangePic:
      case Kind::PlayOgg:
        // Two causes lead here, and skipping_ tells them apart: the whole section is being passed
        // over, or the section is valid but has no step yet.
        text = std::string(statement.kind == Kind::ChangePic ? "ChangePic(" : "PlayOgg(") + value +
               (skipping_ ? ") follows an Animation number out of range"
                          : ") comes before the animation's first #, so there is no step to set");
        break;
      default:
        text = "the statement";
        break;
    }
    add(CheckKind::StatementIgnored, text + "; the reader ignores it");
  }
}

void PilotCheck::StatementRead(const ScriptStatement& statement) {
  // The open makes the script's folder current before the first statement.
  if (folder_.empty()) {
    // The error_code form keeps a current folder that cannot be named from throwing in the middle
    // of the open.
    std::error_code error;
    folder_ = NativeOf(std::filesystem::current_path(error));
  }
  // A negative animation marks a number out of range. The flag then holds for the statements that
  // follow, until the next Animation statement sets it anew.
  if (statement.kind == ScriptStatement::Kind::Animation) skipping_ = statement.animation < 0;
  AddReaderProblems(statement);
  using Kind = ScriptStatement::Kind;
  switch (statement.kind) {
    case Kind::LoadPic:
    case Kind::LoadOgg:
      CheckFileStatement(statement);
      break;
    case Kind::Animation:
      if (statement.animation >= 0) {
        // When a number is used twice, the later section wins: its place replaces the earlier one
        // and the step places start empty, so findings do not point into the earlier section.
        animationPlaces_[statement.animation] = statement.place;
        stepPlaces_[statement.animation].clear();
      }
      break;
    case Kind::Step:
    case Kind::ChangePic:
    case Kind::PlayOgg:
      if (statement.animation >= 0) {
        auto& places = stepPlaces_[statement.animation];
        if (places.size() <= static_cast<size_t>(statement.step))
          places.resize(static_cast<size_t>(statement.step) + 1);
        StepPlaces& step = places[static_cast<size_t>(statement.step)];
        if (statement.kind != Kind::PlayOgg) step.picture = statement.place;
        if (statement.kind != Kind::ChangePic) step.sound = statement.place;
      }
      break;
    case Kind::Comment:
    case Kind::Unknown:
      break;
  }
}

// Goes from the cheapest question to the dearest: is the name usable, does the file exist, can it
// be read, does it decode, does it fit the budget. The first failure ends the check, since later
// answers would mean nothing; only a file outside the folder is reported and still examined
// further.
void PilotCheck::CheckFileStatement(const ScriptStatement& statement) {
  const bool picture = statement.kind == ScriptStatement::Kind::LoadPic;
  PilotEditor& editor = PilotEditor::Instance();
  const int count = picture ? editor.pictureCount : editor.soundCount;
  const int slot = statement.value;
  if (slot < 0 || slot >= count) return;  // the reader skips it
  (picture ? picturePlaces_ : soundPlaces_)[slot] = statement.place;
  const std::string path = statement.path ? statement.path : "";
  (picture ? picturePaths_ : soundPaths_)[slot] = path;
  const std::string shownPath = Utf8(path);
  auto add = [&](CheckKind kind, const std::string& text) {
    Add({kind, 0, 0, slot, path, text}, statement.place);
  };

  // Names that no system reads as a file are told as what they are, before any lookup: a path
  // that is no text names nothing, and Windows opens a device for a device name anywhere.
  bool& deviceNamed = (picture ? pictureDeviceNamed_ : soundDeviceNamed_)[slot];
  // Cleared for each new path: a slot first given a device name and later another one would
  // otherwise have its refusal dropped in Finish.
  deviceNamed = false;
  if (!cp932::ToNativePath(path)) {
    add(CheckKind::NameNotPortable,
        Utf8(texts::T().undefinedBytesName) + " (" + FirstUndefinedBytes(path) + "): " + shownPath);
    return;
  }
  if (IsWindowsDeviceName(FileNameFromPath(path))) {
    deviceNamed = true;
    add(CheckKind::NameNotPortable, Utf8(texts::T().deviceFileName) + ": " + shownPath);
    return;
  }

  auto resolved = check_rules::ResolveScriptPath(path);
  if (!resolved) {
    add(CheckKind::FileMissing, "file not found: " + shownPath);
    return;
  }
  if (check_rules::IsOutside(*resolved, folder_))
    add(CheckKind::OutsideFolder, "reads outside the pilot's folder: " + shownPath);
  switch (check_rules::Examine(*resolved)) {
    case check_rules::FileState::Missing:
      add(CheckKind::FileMissing, "file not found: " + shownPath);
      return;
    case check_rules::FileState::Unreadable:
      add(CheckKind::FileUnreadable,
          "not a readable regular file (or 4 GiB or more): " + shownPath);
      return;
    case check_rules::FileState::Readable:
      break;
  }
  if (picture) {
    // The open decoded the picture for its facts alone, keeping no pixels.
    const PictureEntry& entry = editor.pictures[slot];
    // The slot's old share is set aside and its entry zeroed, so the refusals below leave the slot
    // holding nothing. pictureHeld_ still contains the old share until the outcome is known; each
    // way out has to settle it.
    const uint64_t earlier = pictureShares_[slot];
    pictureShares_[slot] = 0;
    if (!entry.facts) {
      const PictureFaultReport report = ReportOf(entry.fault, ClaimedSize(*resolved));
      add(report.kind, report.text + ": " + shownPath);
      pictureHeld_ -= earlier;
      return;
    }
    // In the script's order, as a one-by-one open adds the textures up; a slot filled again
    // still holds its earlier texture while the new one is decoded.
    const uint64_t budget = PictureBudget::Pilot().Limit();
    // Textures have sides that are powers of two, so a 640 x 480 picture is counted as 1024 x 512.
    const uint64_t held =
        TextureBytes(NextPowerOfTwo(entry.facts->Width), NextPowerOfTwo(entry.facts->Height));
    // Testing held first keeps budget - held from wrapping below zero, and no sum can overflow.
    // With a budget of 100 and a slot already holding 60, a replacement of 50 is refused, as 60 >
    // 50, though it would fit once the old one was gone.
    if (held > budget || pictureHeld_ > budget - held) {
      add(CheckKind::PictureOverBudget,
          "picture passes the editor's picture budget of " + Mebibytes(budget) +
              " (its texture takes " + Mebibytes(held) + ", " + Mebibytes(pictureHeld_) +
              " are held by the pictures before it); the editor refuses it: " + shownPath);
      pictureHeld_ -= earlier;
      return;
    }
    // When the new texture is smaller, held - earlier wraps, and the unsigned addition wraps back
    // to the right total: 10 MiB held, with 4 MiB replaced by 1 MiB, gives 7 MiB.
    pictureHeld_ += held - earlier;
    pictureShares_[slot] = held;
    return;
  }
  // The open decoded the clip for its facts alone: a voice plays 16-bit mono or stereo PCM,
  // and a clip without any makes no sound buffer.
  const std::optional<ClipSummary>& facts = editor.sounds[slot].facts;
  if (!facts || facts->total == 0 || (facts->channels != 1 && facts->channels != 2)) {
    add(CheckKind::ClipUndecodable, "not a playable Ogg Vorbis clip: " + shownPath);
    return;
  }
  // In the script's order, as a one-by-one open adds the clips up.
  const uint64_t budget = SoundBudget::Pilot().Limit();
  const uint64_t held = HeldSoundBytes(facts->channels, facts->total);
  // The same overflow-free test as for pictures, but with no share given back: two clips of 30
  // loaded into one slot count as 60. A refused clip adds nothing.
  if (held > budget || soundHeld_ > budget - held) {
    add(CheckKind::ClipOverBudget,
        "clip passes the editor's sound budget of " + Mebibytes(budget) + " (it decodes to " +
            Mebibytes(held) + ", " + Mebibytes(soundHeld_) +
            " are held by the clips before it); the editor refuses it: " + shownPath);
    return;
  }
  soundHeld_ += held;
}

// Call it once, after the last statement: it reads the places and paths recorded until then, and
// the message files are looked up by bare name in the current folder.
void PilotCheck::Finish() {
  PilotEditor& editor = PilotEditor::Instance();
  const PilotData& pilot = editor.pilot;
  const texts::Texts& t = texts::T();

  // Whatever the save would refuse, as the save itself finds it.
  for (const SaveRefusal& refusal : RefusalsOf(editor)) {
    const ScriptReader::Place place =
        refusal.slot < 0 ? ScriptReader::Place{}
                         : (refusal.picture ? picturePlaces_ : soundPlaces_)[refusal.slot];
    const std::string name = Utf8(refusal.name);
    switch (refusal.kind) {
      case SaveRefusal::Kind::PilotNameMissing:
        problems.push_back({CheckKind::PilotNameMissing, 0, 0, -1, "pilot.txt",
                            Utf8(t.enterPilotName) + " (pilot.txt is missing or empty)"});
        break;
      case SaveRefusal::Kind::BadPilotName:
        problems.push_back({CheckKind::NameNotPortable, 0, 0, -1, "pilot.txt",
                            Utf8(t.badPilotName) + ": " + Utf8(pilot.name)});
        break;
      case SaveRefusal::Kind::BadFileName:
        if ((refusal.picture ? pictureDeviceNamed_ : soundDeviceNamed_)[refusal.slot]) break;
        Add({CheckKind::NameNotPortable, 0, 0, refusal.slot,
             (refusal.picture ? picturePaths_ : soundPaths_)[refusal.slot],
             Utf8(UnusableNameText(refusal.name)) + ": " + name},
            place);
        break;
      case SaveRefusal::Kind::SameNameDiffers:
        // With a twin, the two names are compared after conversion. Code page 932 holds some
        // characters twice, such as 81E6 and 879A, both U+2235: equal text then means two
        // spellings of one name, while different text means a difference in letter case.
        Add({CheckKind::SameNameDiffers, 0, 0, refusal.slot, refusal.name,
             refusal.caseTwin.empty()
                 ? Utf8(t.sameNameDiffers) + ": " + name
                 : Utf8(t.sameNameDiffers) + ": " + name + " / " + Utf8(refusal.caseTwin) +
                       (cp932::ToUtf8(refusal.name) == cp932::ToUtf8(refusal.caseTwin)
                            ? " (two code page 932 spellings of one character are one file name)"
                            : " (names that differ only in letter case are one file on "
                              "Windows)")},
            place);
        break;
      case SaveRefusal::Kind::SlotFileUnread:
        break;  // told at the script's line that names the file, as missing or unreadable
    }
  }

  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    const StepSequence& steps = pilot.animations[a];
    if (steps.size() == 0) {
      Add({CheckKind::EmptyAnimation, 0, 0, -1, "",
           "Animation" + std::to_string(a) + " has no step"},
          animationPlaces_[a]);
      continue;
    }
    for (size_t s = 0; s < steps.size(); ++s) {
      const AnimationStep& step = steps[s];
      // The opened pilot may have more steps than places were recorded for; such a step gets an
      // empty place instead of a read past the end.
      const StepPlaces place = s < stepPlaces_[a].size() ? stepPlaces_[a][s] : StepPlaces{};
      const std::string which =
          "Animation" + std::to_string(a) + " step " + std::to_string(s + 1) + " ";
      // A step shown for no frames never displays its picture, so an empty picture slot does not
      // matter there. Its sound is checked all the same.
      const bool drawn = FramesShown(step) > 0;
      if (drawn && (step.pic < 0 || step.pic >= editor.pictureCount ||
                    !editor.pictures[step.pic].HoldsFile())) {
        Add({CheckKind::StepPictureEmpty, 0, 0, step.pic, "",
             which + "shows picture slot " + std::to_string(step.pic) + ", which holds nothing"},
            place.picture);
      }
      // A negative number means the step plays no sound. The range is tested before the slot is
      // looked up, so a number past the last slot counts as an empty one.
      if (step.sound >= 0 &&
          (step.sound >= editor.soundCount || !editor.sounds[step.sound].HoldsFile())) {
        Add({CheckKind::StepSoundEmpty, 0, 0, step.sound, "",
             which + "plays sound slot " + std::to_string(step.sound) + ", which holds nothing"},
            place.sound);
      }
    }
  }

  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    const std::string name = std::to_string(n) + ".txt";
    auto resolved = check_rules::ResolveScriptPath(name);
    std::error_code error;
    // An absent message file is no problem here, and one of exactly the limit still passes.
    if (resolved && check_rules::Examine(*resolved) == check_rules::FileState::Readable &&
        std::filesystem::file_size(FsPath(*resolved), error) > kTextFileLimit) {
      problems.push_back({CheckKind::MessageTooLong, 0, 0, -1, name,
                          "message over " + std::to_string(kTextFileLimit) +
                              " bytes; the editor and the game cut it"});
    }
  }

  std::stable_sort(problems.begin(), problems.end(),
                   [](const CheckProblem& a, const CheckProblem& b) {
                     const int lineA = a.line > 0 ? a.line : INT_MAX;
                     const int lineB = b.line > 0 ? b.line : INT_MAX;
                     return lineA != lineB ? lineA < lineB : a.column < b.column;
                   });
}
