/*
 * Builds the editor's fixed texts in one pass and hands out that one set, read-only, to every
 * caller. Make writes each text as a UTF-8 literal and passes it through cp932::Literal, so the
 * fields hold bytes for code page 932 interfaces and not UTF-8. T() runs Make on its first call
 * and keeps the result; Utf8 goes the other way, for output that needs UTF-8.
 */
#include "resources/texts.h"

#include "platform/cp932.h"

namespace texts {

namespace {

// Fills the fields by name, one assignment each. A field added to Texts but not assigned here
// still compiles and stays an empty string, so both places have to change together.
Texts Make() {
  // The result can hold only what code page 932 has, so a new text must keep to characters that
  // exist there.
  auto L = [](const char* utf8) { return cp932::Literal(utf8); };
  Texts t;
  t.titlePrefix = L("Veltrane パイロットエディター Ver.");  // and the version, "%.3f"
  t.error = L("エラー");
  t.confirm = L("確認");
  t.confirmExit = L("終了しますか？");
  t.soundInitFailed = L("DirectSound初期化失敗");
  t.graphicsInitFailed = L("DirectGraphics初期化失敗");
  t.initWindow = L("InitWindow");
  t.play = L("再生");
  t.stop = L("停止");
  t.badVariable = L("変数番号が不正");
  t.getInt = L("GetInt");
  t.unknownScript = L("不明なスクリプト。読み込み中断");
  t.badAnimeNo = L("不正なAnimeNo");
  t.basePicture = L("基本画像");
  t.notSet = L("--設定なし--");
  // The order is the index into soundGroups: soundGroups[2] is "ダメージ". The 7 here, in the loop and
  // in texts.h must agree; an entry fewer would leave a null pointer for L to convert.
  const char* groups[7] = {"攻撃", "強攻撃", "ダメージ", "死亡", "破壊", "復活", "起き上がり"};
  for (int i = 0; i < 7; ++i) t.soundGroups[i] = L(groups[i]);
  t.soundError = L("DirectSoundエラー");
  t.dsCreateFailed = L("DirectSoundオブジェクトの作成に失敗");
  t.dsCooperativeFailed = L("協調レベルの設定に失敗");
  t.dsPrimaryFailed = L("プライマリバッファの作成に失敗");
  t.dsListenerFailed = L("リスナーの作成に失敗");
  t.dsSecondaryFailed = L("セカンダリバッファを作成に失敗");
  t.dsBuffer8Failed = L("IDirectSoundBuffer8インターフェイスの取得に失敗");
  t.dsDuplicateFailed = L("DuplicateSoundBufferエラー");
  t.ds3DBufferFailed = L("IDirectSound3DBuffer8インターフェイスの取得に失敗");
  t.dsLockFailed = L("バッファのロックに失敗");
  t.d3dInitFailed = L("Direct3Dの初期化に失敗。");
  t.d3dInit = L("Direct3D初期化");
  t.pictureFilter = L("画像ファイル");
  t.soundFilter = L("音声ファイル");
  t.pilotFilter = L("Pilotファイル");
  t.allFilesFilter = L("全てのファイル");
  t.pictureDialogTitle = L("画像ファイル開く");
  t.soundDialogTitle = L("音声ファイル開く");
  t.pilotDialogTitle = L("Pilotファイル開く");
  t.folderPickerTitle = L("保存フォルダ選択(ここにパイロット名のフォルダが作成されます)");
  t.enterPilotName = L("パイロット名を入力してください");
  t.saveFailed = L("保存できなかったファイルがあります");
  t.badPilotName = L("パイロット名に使えない文字が含まれています");
  t.sameNameDiffers = L("同じ名前の異なるファイルがあります");
  t.saveBusy = L("このフォルダには別の保存が実行中です。しばらくしてからもう一度保存してください");
  t.saveFolderMoved = L("保存先のフォルダが移動または削除されたため保存できませんでした");
  t.fileInUse =
      L("他のプログラムが使用中のファイルがあるため保存できませんでした。何も変更していません");
  t.saveUndone = L("ファイルを置き換えられなかったため保存を取り消しました。何も変更していません");
  t.journalForeign =
      L("このフォルダには別の場所で作られた保存の記録(.pilot-save.journal)があります。"
        "このエディターの保存のものではないため実行しません。不要なら削除してください");
  t.journalUnfinished = L("前回の保存を完了できないため保存できませんでした");
  // Adjacent literals join with nothing between them, so the split ending reads "あります".
  t.journalLeft =
      L("このフォルダには完了していない保存があります。前回の保存と新しい保存が混ざっている可能性が"
        "あり"
        "ます");
  t.badFileName = L("ファイル名に使えない文字が含まれています");
  t.slotFileUnread = L(
      "読み込めなかったファイルは保存できません。ファイルを選び直すか、スロットを空にしてください");
  t.pictureData = L("画像データ");
  t.soundData = L("音声データ");
  t.scriptUnreadable = L("Pilotデータファイルを読み込めませんでした");
  t.deviceFileName = L("Windowsの予約されたデバイス名はファイル名に使えません");
  t.undefinedBytesName =
      L("ファイル名にシフトJIS(コードページ932)で定義されていないバイトが含まれています");
  t.discardToOpen = L("変更が保存されていません。変更を破棄して開きますか？");
  t.discardToExit = L("変更が保存されていません。変更を破棄して終了しますか？");
  t.notPictureFile = L("画像ファイル(JPEG・PNG)ではないため追加できません");
  t.notSoundFile = L("音声ファイル(Ogg Vorbis)ではないため追加できません");
  t.notPilot = L("パイロットファイル(pilot.spt)でもそれを含むフォルダでもないため開けません");
  t.pathMissing = L("ファイルが見つかりません");
  // The limits as graphics/picture_decoder.h and graphics/picture_budget.h set them.
  t.pictureNotPicture = L("画像ファイル(JPEG・PNG)として読み込めない画像があります");
  // The figures in these messages are typed in, not built from the constants, so a limit that
  // changes has to be changed here too.
  t.pictureSideTooLong = L("幅か高さが8192ピクセルを超えるため読み込めない画像があります");
  t.pictureTooManyPixels =
      L("画素数が上限(8192×4096 = 33554432画素)を超えるため読み込めない画像があります");
  t.pictureOverBudget =
      L("パイロットの画像の合計が上限(800MiB)を超えるため読み込めない画像があります");
  t.pictureTooManyScans = L("JPEGのスキャン数が上限(500)を超えるため読み込めない画像があります");
  t.pictureDamaged = L("壊れているか途中で切れているため読み込めない画像があります");
  t.pictureOutOfMemory = L("メモリが足りないため読み込めない画像があります");
  t.recoverQuestion = L("保存されていないパイロットの変更が残っています。復元しますか？");
  t.recoverNoFolder = L("(保存されたことのないパイロット)");
  t.changedOnDisk =
      L("開いているパイロットのファイルが他のプログラムで変更されました。読み込み直しますか？");
  t.recoverUnknownFolder = L("(フォルダを読み取れませんでした)");
  t.recoverUnknownTime = L("(最後の編集の日時を読み取れませんでした)");
  t.recoveryWriteFailed = L(
      "復元用のコピーを書き込めませんでした。書き込めるまで続けて試みます。早めに保存してください");
  t.notReadAgain = L("パイロットを読み込み直せませんでした。編集中のパイロットはそのままです");
  // The letter after & is the access key. It should be unique within one menu or box: A serves
  // both save and select-all, which sit in different menus.
  t.yesButton = L("はい(&Y)");
  t.noButton = L("いいえ(&N)");
  t.menuFile = L("ファイル(&F)");
  t.menuOpen = L("Pilotデータファイル開く(&O)");
  t.menuSave = L("Pilotデータファイル保存(&A)");
  t.menuExit = L("終了(&X)");
  t.menuEdit = L("編集(&E)");
  t.menuUndo = L("元に戻す(&U)");
  t.menuRedo = L("やり直し(&R)");
  t.boxCut = L("切り取り(&T)");
  t.boxCopy = L("コピー(&C)");
  t.boxPaste = L("貼り付け(&P)");
  t.boxDelete = L("削除(&D)");
  t.boxSelectAll = L("すべて選択(&A)");
  return t;
}

}  // namespace

// A function-local static is built once even when threads race to the first call, and the
// reference stays good until the program's statics are destroyed.
const Texts& T() {
  static const Texts texts = Make();
  return texts;
}

// A failed conversion replaces the whole text with a single "?", not just the bytes at fault.
std::string Utf8(const std::string& cp932Text) {
  auto r = cp932::ToUtf8(cp932Text);
  return r ? *r : std::string("?");
}

}  // namespace texts
