#pragma once

// The texts the user sees, word for word, in one place for the windows and the tools.
// UTF-8; Qt code takes them with QString::fromUtf8.
namespace tavo::texts {

// The program's title, the caption of messages that have no title of their own.
inline constexpr char ProgramTitle[] = "TAVO";
// The main window's caption until the first picture is shown.
inline constexpr char InitialTitle[] = "TAVO Ver1.5b";
// The main window's caption while a picture is shown begins with this, followed by the BID
// file's name and " (" W " x " H ")".
inline constexpr char PictureTitlePrefix[] = "TAVO - ";

// The file chooser's title as created, and the titles its callers give it.
inline constexpr char ChooserTitle[] = "ファイル選択";
inline constexpr char OpenChooserTitle[] = "ファイルオープン";
inline constexpr char SaveChooserTitle[] = "ファイルセーブ";

// A file whose header is refused.
inline constexpr char NotBidFile[] = "BIDﾌｧｲﾙではありません";
// A file that cannot be read (missing, cut short) or written.
inline constexpr char FileNotFound[] = "ファイルが見つかりません！";
// A command whose picture-sized memory cannot be had.
inline constexpr char OutOfMemory[] = "メモリが足りません";
// The temporary picture is there but not the file the program wrote (a link, another user's
// file, another size) or cannot be written: its colours are not changed.
inline constexpr char TempPictureNotWritable[] = "画像の一時ファイルを書き換えられません";

// The save command's confirmation: the target's name followed by the phrase.
inline constexpr char SaveBmpTitle[] = "BMP保存";
inline constexpr char SaveBmpPhrase[] = " を保存します。";
// The print command's confirmation: the BID file's name followed by the phrase.
inline constexpr char PrintTitle[] = "BID印刷";
inline constexpr char PrintPhrase[] = " を印刷します。";
// The chooser's default names of a saved selection and of the picture with its drawings.
inline constexpr char SelectionFileName[] = "BIDCUT.BMP";
inline constexpr char DrawingFileName[] = "LINE.BMP";
// A picture that could not be saved (the name follows on a line of its own), and printing
// without any printer.
inline constexpr char CannotSave[] = "ファイルを保存できません";
inline constexpr char NoPrinter[] = "プリンタがありません";
inline constexpr char PrintFailed[] = "印刷できません";

// The help viewer: its caption (a topic's title follows after " - "), its tool bar, and the
// message for a help file that cannot be read, whose name takes the place of %1.
inline constexpr char HelpTitle[] = "TAVO ヘルプ";
inline constexpr char HelpBack[] = "戻る";
inline constexpr char HelpForward[] = "進む";
inline constexpr char HelpIndex[] = "目次";
inline constexpr char HelpMissingFile[] = "ヘルプファイル %1 が見つからないか、読めません。";
// What a screen reader calls the help window's tool bar and its text.
inline constexpr char HelpToolBar[] = "ヘルプのツールバー";
inline constexpr char HelpBody[] = "ヘルプの本文";

// What a screen reader calls the scroll bars, wherever they are.
inline constexpr char VerticalScrollBar[] = "縦スクロールバー";
inline constexpr char HorizontalScrollBar[] = "横スクロールバー";

} // namespace tavo::texts
