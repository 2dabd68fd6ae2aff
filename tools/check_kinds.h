// The kinds of problem pilot-tool check reports: each with its stable name (what --json and
// scripts read) and its severity, in one table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Ties each kind of problem to a fixed name and a severity through a table indexed by the kind's
// own number. A lookup is therefore a plain array access with no search, which holds only while
// the rows follow the order of the enumerators. A compile-time walk over the table enforces that
// order, so a kind added or moved here needs its row added or moved too.
enum class CheckKind {
  ScriptStopped,
  BadAnimationNumber,
  BadVariableNumber,
  StatementIgnored,
  WaitOutOfRange,
  FullWidthDigit,
  CommentTakesNextLine,
  FileMissing,
  FileUnreadable,
  PictureUndecodable,
  PictureTooLarge,
  PictureOverBudget,
  ClipUndecodable,
  ClipOverBudget,
  NameNotPortable,
  SameNameDiffers,
  PilotNameMissing,
  OutsideFolder,
  StepPictureEmpty,
  StepSoundEmpty,
  MessageTooLong,
  EmptyAnimation,
  SaveInterrupted,
  // Not a kind but the number of them, which sizes the table, so it stays last.
  Count
};

// One Error makes the check command end with Failed; a Warning is printed but leaves the status
// alone.
enum class Severity { Error, Warning };

struct CheckKindInfo {
  CheckKind kind;
  std::string_view name;
  Severity severity;
};

inline constexpr std::array<CheckKindInfo, static_cast<size_t>(CheckKind::Count)> kCheckKinds = {{
    {CheckKind::ScriptStopped, "script-stopped", Severity::Error},
    {CheckKind::BadAnimationNumber, "bad-animation-number", Severity::Error},
    {CheckKind::BadVariableNumber, "bad-variable-number", Severity::Error},
    {CheckKind::StatementIgnored, "statement-ignored", Severity::Warning},
    {CheckKind::WaitOutOfRange, "wait-out-of-range", Severity::Warning},
    {CheckKind::FullWidthDigit, "full-width-digit", Severity::Warning},
    {CheckKind::CommentTakesNextLine, "comment-takes-next-line", Severity::Warning},
    {CheckKind::FileMissing, "file-missing", Severity::Error},
    {CheckKind::FileUnreadable, "file-unreadable", Severity::Error},
    {CheckKind::PictureUndecodable, "picture-undecodable", Severity::Error},
    {CheckKind::PictureTooLarge, "picture-too-large", Severity::Error},
    {CheckKind::PictureOverBudget, "picture-over-budget", Severity::Error},
    {CheckKind::ClipUndecodable, "clip-undecodable", Severity::Error},
    {CheckKind::ClipOverBudget, "clip-over-budget", Severity::Error},
    {CheckKind::NameNotPortable, "name-not-portable", Severity::Error},
    {CheckKind::SameNameDiffers, "same-name-differs", Severity::Error},
    {CheckKind::PilotNameMissing, "pilot-name-missing", Severity::Error},
    {CheckKind::OutsideFolder, "outside-folder", Severity::Warning},
    {CheckKind::StepPictureEmpty, "step-picture-empty", Severity::Warning},
    {CheckKind::StepSoundEmpty, "step-sound-empty", Severity::Warning},
    {CheckKind::MessageTooLong, "message-too-long", Severity::Warning},
    {CheckKind::EmptyAnimation, "empty-animation", Severity::Warning},
    {CheckKind::SaveInterrupted, "save-interrupted", Severity::Error},
}};

// The table is looked up by position: each row stands at its kind's place.
constexpr bool CheckKindsInOrder() {
  // StatementIgnored has the value 3, so row 3 must hold it. A forgotten row leaves the last one
  // zero-filled, which reads as ScriptStopped (0) at place 22 and stops the build.
  for (size_t i = 0; i < kCheckKinds.size(); ++i)
    if (static_cast<size_t>(kCheckKinds[i].kind) != i) return false;
  return true;
}
static_assert(CheckKindsInOrder(), "kCheckKinds lists the kinds in the order of CheckKind");

// The kind must be a real one: Count would index one past the last row.
constexpr const CheckKindInfo& InfoOf(CheckKind kind) {
  return kCheckKinds[static_cast<size_t>(kind)];
}
constexpr bool IsError(CheckKind kind) { return InfoOf(kind).severity == Severity::Error; }
