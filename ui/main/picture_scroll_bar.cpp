/*
 * Sets the bar's steps and turns the rule's maximum into a Qt range: 80 gives 0 to 80, -30 gives
 * -30 to 0.
 */
#include "ui/main/picture_scroll_bar.h"

#include <algorithm>

namespace tavo {

PictureScrollBar::PictureScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setRange(0, m_ruleMaximum);
    setValue(0);
    setSingleStep(5);
    setPageStep(50);
}

void PictureScrollBar::setRuleMaximum(int maximum) {
    m_ruleMaximum = maximum;
    setRange(std::min(0, maximum), std::max(0, maximum));
}

} // namespace tavo
