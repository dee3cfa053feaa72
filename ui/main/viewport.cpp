/*
 * Computes scroll ranges, bar placement and zoom steps from plain numbers, keeping no state
 * between calls. Extents stay in double until scrollMaximum rounds them, so a result of
 * zoomedExtent can go into it or barShown unrounded. The scroll functions return new values and
 * leave storing them to the caller.
 */
#include "ui/main/viewport.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tavo::view {

int scrollMaximum(double content, int client) {
    const double maximum = std::nearbyint(content - double(client) + kBarThickness);
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // Content 1000 in a client of 800 gives 217.
    return int(std::clamp(maximum, double(INT_MIN), double(INT_MAX)));
}

bool barShown(double content, int client) {
    // Equal extents hide the bar; the negated form also shows it for a NaN content, which a plain
    // less-than would not.
    return !(double(client) >= content);
}

CornerButton cornerButtonRule(bool horizontalShown, bool verticalShown) {
    if (horizontalShown && verticalShown) {
        return CornerButton::Show;
    }
    if (!horizontalShown && !verticalShown) {
        return CornerButton::Hide;
    }
    return CornerButton::Unchanged;
}

BarLayout layoutBars(int clientWidth, int clientHeight, const Geometry& horizontal,
                     const Geometry& vertical) {
    BarLayout layout{horizontal, vertical, 0, 0};
    layout.horizontal.width = std::max(0, clientWidth - kBarThickness);
    layout.horizontal.y = clientHeight - kBarThickness;
    layout.vertical.x = clientWidth - kBarThickness;
    // The smallest height set here is 21 - 17 = 4, so it never turns negative.
    if (clientHeight > 20) {
        layout.vertical.height = clientHeight - kBarThickness;
    }
    layout.buttonX = clientWidth - kBarThickness;
    layout.buttonY = clientHeight - kBarThickness;
    return layout;
}

ScrollPair keyScroll(ScrollKey key, ScrollPair values, ScrollPair maxima) {
    switch (key) {
    case ScrollKey::End:
        return maxima;
    case ScrollKey::Home:
        return {0, 0};
    case ScrollKey::Up:
        if (values.vertical > 0) {
            --values.vertical;
        }
        break;
    case ScrollKey::Down:
        if (values.vertical < maxima.vertical) {
            ++values.vertical;
        }
        break;
    case ScrollKey::Right:
        if (values.horizontal < maxima.horizontal) {
            ++values.horizontal;
        }
        break;
    case ScrollKey::Left:
        if (values.horizontal > 0) {
            --values.horizontal;
        }
        break;
    }
    return values;
}

int wheelScroll(int value, int maximum, int steps, int smallStep) {
    // Widened before multiplying, so a large step count cannot overflow int. From 95 with maximum
    // 100, one step of 20 reaches 115 and is cut to 100.
    const long long move = (long long)steps * smallStep;
    if (move > 0 && value < maximum) {
        return int(std::min<long long>(value + move, maximum));
    }
    if (move < 0 && value > 0) {
        return int(std::max<long long>(value + move, 0));
    }
    return value;
}

int pageStep(int visibleExtent, int smallStep) {
    return std::max(1, visibleExtent - smallStep);
}

int nearestZoomLevel(double shownRatio) {
    int nearest = 0;
    for (int level = 1; level < kZoomLevels; ++level) {
        // Strict comparison leaves a tie with the smaller level: 1.5 lies 0.5 from both 1.0 and
        // 2.0 and gives level 4.
        if (std::abs(kZoomLadder[level] - shownRatio) <
            std::abs(kZoomLadder[nearest] - shownRatio)) {
            nearest = level;
        }
    }
    return nearest;
}

int zoomLevelAfter(int level, int notches) {
    // Level 4 plus 3 notches is 7, held at 5.
    return int(std::clamp<long long>((long long)level + notches, 0, kZoomLevels - 1));
}

double zoomedExtent(std::int32_t size, float zoom) {
    return double(size) * double(zoom);
}

} // namespace tavo::view
