// The tokenizer of pilot scripts: the whole file in memory as one NUL-terminated byte string,
// scanned in place by a cursor. Shift_JIS aware: a lead byte and its trail byte always move
// together, so a trail byte equal to a delimiter never ends a token or a comment.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ScriptObserver;
class SlotLoader;

class PathLookup;

// What went wrong in a statement as the reader read it: messages it showed, and effects it
// dropped or changed without a word. A statement may carry several.
enum class ScriptProblem {
  UnknownStatement,      // reading stopped here ("不明なスクリプト")
  BadAnimationNumber,    // "不正なAnimeNo": the section's steps are skipped
  BadVariableNumber,     // "変数番号が不正": the value reads 0
  Ignored,               // the statement changed nothing (no such slot, no step to change)
  WaitOutOfRange,        // the display time does not fit the step's 16 bits
  FullWidthDigit,        // a number typed in full-width digits: they read as nothing
  CommentTakesNextLine,  // a comment's last character swallows the CR of its line end
  Count
};
using ScriptProblems = std::bitset<static_cast<size_t>(ScriptProblem::Count)>;
inline bool Has(const ScriptProblems& problems, ScriptProblem problem) {
  return problems.test(static_cast<size_t>(problem));
}

class ScriptReader {
 public:
  static constexpr int kVariableCount = 200;
  static constexpr size_t kTokenSize = 100;
  static constexpr size_t kPathSize = 256;

  ScriptReader();

  // Loads the whole file; false (and no text) when it cannot be read, with the reason in
  // OpenFailure.
  bool Open(const std::string& path);
  const std::string& OpenFailure() const { return openFailure_; }
  // Uses the given bytes as the script text (tests and callers that already hold the bytes).
  void OpenText(std::string_view bytes);
  void Close();

  void SkipBlanks();
  // Skips to just past the next CR LF, or to the end of the text. A lead byte takes the byte
  // after it whatever it is, so a comment whose last byte is one (a comment saved as UTF-8,
  // say) takes its CR, and the line after it, too: CommentTakesNextLine.
  void SkipLine();
  // Copies the next token into dest (size bytes, NUL included). A longer token is consumed
  // whole but cut to what fits, never in the middle of a double-byte character.
  char* ReadToken(char* dest, size_t size);
  template <size_t N>
  char* ReadToken(char (&dest)[N]) {
    return ReadToken(dest, N);
  }
  int32_t GetInt();
  // Whether ReadToken gives this path back whole from the path buffer: it fits, and holds no
  // stop character, separator or line end that would end the token early.
  static bool CarriesPath(std::string_view path);

  // Runs the script at path into the pilot of PilotEditor. False only when the script could
  // not be opened (nothing is read then).
  bool ReadPilotScript(const std::string& path);

  // The byte under the cursor; NUL at the end and when nothing is open.
  char Peek() const { return cursor ? *cursor : '\0'; }
  // Whether the text at the cursor begins with keyword.
  bool LooksAt(std::string_view keyword) const;
  // Moves on count bytes, never past the terminating NUL.
  void Advance(size_t count);
  // Where the statement being read begins: line and column from 1. Columns count characters
  // as the reader steps over them (a lead byte and the byte after it are one); every CR LF
  // in the bytes ends a line, also one whose CR a lead byte took, so the place is the line a
  // text editor shows, and a stop on the LF of a CR LF is on the line that CR LF ends.
  struct Place {
    int line = 0;
    int column = 0;
  };
  Place StatementPlace() const;
  // What went wrong in the statement being read, so far.
  const ScriptProblems& StatementProblems() const { return problems_; }
  // The bytes of the character at p as the reader steps over it: 2 for a lead byte and the
  // byte after it (whatever that is, but never the terminating NUL), else 1.
  static size_t CharacterSize(const char* p);
  // Offset of the cursor from the start of the text (tests).
  size_t Position() const { return cursor ? static_cast<size_t>(cursor - text.get()) : 0; }

  std::unique_ptr<char[]> text;
  const char* cursor = nullptr;
  float floatVars[kVariableCount];
  int32_t intVars[kVariableCount];
  char token[kTokenSize];
  // Told of each statement after it ran; none while the editor reads.
  ScriptObserver* observer = nullptr;
  // Reads and decodes the files LoadPic and LoadOgg name ahead of the slots taking them; with
  // none, each slot loads in place while its statement runs.
  SlotLoader* loader = nullptr;
  // Finds the files LoadPic and LoadOgg name ignoring letter case, listing each folder once;
  // with none, each name is looked up on its own.
  PathLookup* lookup = nullptr;

 private:
  std::string openFailure_;
  // The decimal value of digits, noting a number typed in full-width digits.
  int32_t NumberOf(const char* digits);
  int32_t ReadVariable(bool isFloat);
  int32_t BadVariable();
  void ReadScript();

  const char* statementStart_ = nullptr;
  ScriptProblems problems_;
  // The place of placeFrom_, so that places are counted forward once over the whole script.
  mutable const char* placeFrom_ = nullptr;
  mutable Place placeAt_;
};

// What one statement of a pilot script did, at its place.
struct ScriptStatement {
  enum class Kind { LoadPic, LoadOgg, Animation, Step, ChangePic, PlayOgg, Comment, Unknown };
  Kind kind;
  ScriptReader::Place place;
  ScriptProblems problems;
  int32_t value = 0;           // the slot, animation number, display time, picture or sound read
  const char* path = nullptr;  // LoadPic, LoadOgg: the path as written
  int animation = -1;          // Step, ChangePic, PlayOgg: the step made or changed, -1 for none
  int step = -1;
};

// Follows a script as it is read (pilot-tool check): each statement after it ran, so that
// what went wrong in it and the slots it filled can be told with its place.
class ScriptObserver {
 public:
  virtual ~ScriptObserver() = default;
  virtual void StatementRead(const ScriptStatement& statement) = 0;
};

// Decimal value of a token: leading white space, an optional sign, digits up to the first
// other byte; 0 without digits. Saturates at the 32-bit range as the C runtime's atoi does.
// end, when given, receives where the reading stopped.
int32_t DecimalValue(const char* token, const char** end = nullptr);
