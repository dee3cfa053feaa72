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

} // namespace tavo::texts
