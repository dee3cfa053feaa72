#pragma once

namespace tavo::window {

// The window layouts name the face "標準明朝"; it is mapped to an installed Mincho face
// (IPAMincho, then Noto Serif CJK JP, then any serif face). Call once after the application
// object exists.
void installFontSubstitutions();

// The elements without a face of their own (the menu bar, messages, dialogs) show Japanese
// captions in the platform's dialog font: a Gothic face that holds the Japanese and the Latin
// glyphs (IPAGothic, then Noto Sans CJK JP, then the desktop's face), at the desktop's size.
// A face without the Japanese glyphs would make the first text search every installed font
// for them. Call once after the application object exists.
void useGothicDialogFace();

} // namespace tavo::window
