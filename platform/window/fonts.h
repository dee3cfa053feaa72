#pragma once

namespace tavo::window {

// The window layouts name the face "標準明朝"; it is mapped to an installed Mincho face
// (IPAMincho, then Noto Serif CJK JP, then any serif face). Call once after the application
// object exists.
void installFontSubstitutions();

} // namespace tavo::window
