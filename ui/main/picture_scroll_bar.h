#pragma once

#include <QScrollBar>

namespace tavo {

// A scroll bar whose maximum may lie below its minimum of 0, as the range rule sets it for a
// picture smaller than the client area. Qt keeps a range's minimum at or below its maximum,
// so the bar keeps the rule's maximum itself and gives Qt the range that spans both 0 and
// the maximum: the value 0 stays valid, and End can still take the value to a negative
// maximum.
class PictureScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit PictureScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setRuleMaximum(int maximum);
    int ruleMaximum() const { return m_ruleMaximum; }

private:
    int m_ruleMaximum = 100;
};

} // namespace tavo
