#pragma once

#include "platform/gdi/mono_bitmap.h"

#include <cstdint>
#include <string>

// The arithmetic of the output commands, without widgets.
namespace tavo::output {

// The name a picture is saved under by the plain save: the BID file's name with its last
// three characters replaced by "BMP", whatever they are ("X.B" loses its dot). Characters,
// not bytes: a character of several UTF-8 bytes counts once, a byte that belongs to no
// character counts as one.
std::string bmpTargetName(const std::string& bidFileName);

// The rectangle of the picture a selection takes: from the press (startX, startY) to the last
// point dragged to (endX, endY), both corners included, W = |endX - startX| + 1 by
// H = |endY - startY| + 1 rounded to whole pixels, whichever way it was dragged; then cut to
// the picture of width x height. Before any drag all four are 0: one pixel at (0, 0).
gdi::IntRect selectionRect(float startX, float startY, float endX, float endY, std::int32_t width,
                           std::int32_t height);

struct OuterSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const OuterSize&, const OuterSize&) = default;
};

// The outer size (pixels) that makes the client area exactly the picture of pictureWidth x
// pictureHeight pixels: the picture plus what the window keeps around its client area now
// (outer minus client: frame, title bar and menu bar), in both directions, cut to the work
// area so that every part of the picture stays in reach of the scroll bars. An axis whose
// picture is cut gets its scroll bar, so the other axis allows for that bar too (still inside
// the work area) and shows the whole picture beside it. Without a picture, the smallest
// usable window smallest (the allowance alone would leave a strip of a window). Fitting a
// fitted window changes nothing.
OuterSize fittedOuterSize(OuterSize outer, int clientWidth, int clientHeight,
                          std::int32_t pictureWidth, std::int32_t pictureHeight, OuterSize workArea,
                          OuterSize smallest);

} // namespace tavo::output
