// Every fixed text the editor shows or writes, in one place, converted once to code page 932.
#pragma once

#include <string>

namespace texts {

struct Texts {
  // frame and editor window
  std::string titlePrefix;      // "Veltrane パイロットエディター Ver." before the version
  std::string error;            // "エラー"
  std::string confirm;          // "確認"
  std::string confirmExit;      // "終了しますか？"
  std::string soundInitFailed;  // "DirectSound初期化失敗"
  std::string graphicsInitFailed;  // "DirectGraphics初期化失敗"
  std::string initWindow;          // "InitWindow"
  std::string play;                // "再生"
  std::string stop;                // "停止"
  // script tokenizer and reader
  std::string badVariable;    // "変数番号が不正"
  std::string getInt;         // "GetInt"
  std::string unknownScript;  // "不明なスクリプト。読み込み中断"
  std::string badAnimeNo;     // "不正なAnimeNo"
  // slots
  std::string basePicture;     // "基本画像"
  std::string notSet;          // "--設定なし--"
  std::string soundGroups[7];  // "攻撃" ... "起き上がり"
  // sound device
  std::string soundError;  // "DirectSoundエラー"
  std::string dsCreateFailed, dsCooperativeFailed, dsPrimaryFailed, dsListenerFailed,
      dsSecondaryFailed, dsBuffer8Failed, dsDuplicateFailed, ds3DBufferFailed, dsLockFailed;
  // graphics device
  std::string d3dInitFailed;  // "Direct3Dの初期化に失敗。"
  std::string d3dInit;        // "Direct3D初期化"
  // file commands
  std::string pictureFilter, soundFilter, pilotFilter, allFilesFilter;
  std::string pictureDialogTitle, soundDialogTitle, pilotDialogTitle, folderPickerTitle;
  std::string enterPilotName;   // "パイロット名を入力してください"
  std::string saveFailed;       // "保存できなかったファイルがあります"
  std::string badPilotName;     // "パイロット名に使えない文字が含まれています"
  std::string sameNameDiffers;  // "同じ名前の異なるファイルがあります"
  std::string
      saveBusy;  // "このフォルダには別の保存が実行中です。しばらくしてからもう一度保存してください"
  std::string badFileName;     // "ファイル名に使えない文字が含まれています"
  std::string slotFileUnread;  // "読み込めなかったファイルは保存できません。..."
  std::string pictureData, soundData;  // "画像データ", "音声データ": the lists, in messages
  std::string saveFolderMoved;  // "保存先のフォルダが移動または削除されたため..."
  std::string fileInUse;  // "他のプログラムが使用中のファイルがあるため..."
  std::string saveUndone;  // "ファイルを置き換えられなかったため保存を取り消しました..."
  std::string journalForeign;  // "このフォルダには別の場所で作られた保存の記録..."
  std::string journalUnfinished;  // "前回の保存を完了できないため保存できませんでした"
  std::string journalLeft;  // "このフォルダには完了していない保存があります..."
  std::string scriptUnreadable;  // "Pilotデータファイルを読み込めませんでした"
  // names refused for what they are rather than for a character
  std::string deviceFileName;  // "Windowsの予約されたデバイス名はファイル名に使えません"
  std::string undefinedBytesName;  // "ファイル名にシフトJIS(コードページ932)で定義されていない..."
  // unsaved changes, drops
  std::string discardToOpen;  // "変更が保存されていません。変更を破棄して開きますか？"
  std::string discardToExit;  // "変更が保存されていません。変更を破棄して終了しますか？"
  std::string notPictureFile, notSoundFile, notPilot;
  std::string pathMissing;  // "ファイルが見つかりません"
  // a picture that is not loaded, by the rule that refused it
  std::string pictureNotPicture, pictureSideTooLong, pictureTooManyPixels, pictureOverBudget,
      pictureTooManyScans, pictureDamaged, pictureOutOfMemory;
  // recovery copies, files changed on disk
  std::string recoverQuestion;  // "保存されていないパイロットの変更が残っています。復元しますか？"
  std::string recoverNoFolder;       // "(保存されたことのないパイロット)"
  std::string changedOnDisk;         // "開いているパイロットのファイルが..."
  std::string recoverUnknownFolder;  // "(フォルダを読み取れませんでした)"
  std::string recoverUnknownTime;   // "(最後の編集の日時を読み取れませんでした)"
  std::string recoveryWriteFailed;  // "復元用のコピーを書き込めませんでした。..."
  std::string notReadAgain;  // "パイロットを読み込み直せませんでした。..."
  // buttons of yes/no message boxes
  std::string yesButton, noButton;  // "はい(&Y)", "いいえ(&N)"
  // menu
  std::string menuFile, menuOpen, menuSave, menuExit;
  std::string menuEdit, menuUndo, menuRedo;  // "編集(&E)", "元に戻す(&U)", "やり直し(&R)"
  // an edit box's context menu on Windows, after menuUndo: "切り取り(&T)", "コピー(&C)",
  // "貼り付け(&P)", "削除(&D)", "すべて選択(&A)"
  std::string boxCut, boxCopy, boxPaste, boxDelete, boxSelectAll;
};

// The texts, converted on first use.
const Texts& T();

// The UTF-8 form of a code page 932 text, for messages on a terminal; "?" never appears for
// valid input.
std::string Utf8(const std::string& cp932Text);

}  // namespace texts
