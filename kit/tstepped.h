#ifndef TSTEPPED_H
#define TSTEPPED_H

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <type_traits>
#include <utility>

// A spin box of a value that its record keeps in whole steps of the box's
// single step (milliseconds / 20 or / 31.25, bytes / 16), the remainder
// dropped. A typed value between two steps is Intermediate, and when the edit
// ends (Return, the focus leaving) it is corrected to the step below it, the
// value a store keeps: the box shows what is stored. A typed value above the
// range is Intermediate too and ends at the top, never at the step below the
// digits left when the last key is refused. The ends of its range lie on the
// steps. The class name stays the base's (styles and tests see a
// QSpinBox or QDoubleSpinBox).
template<class Base>
class TStepped : public Base
{
public:
    using Base::Base;
    using Value = typename std::decay<decltype(std::declval<Base>().value())>::type;

    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

    // The step at or below a value of the range.
    Value stepAtOrBelow(Value value) const;

private:
    // A number above the range, as typed (prefix and suffix allowed).
    bool aboveTop(const QString &text) const;
};

using TStepSpinBox = TStepped<QSpinBox>;
using TStepDoubleSpinBox = TStepped<QDoubleSpinBox>;

// A timer in milliseconds, two decimals, in steps of the timer tick
// (TimerTickMs), minimum .. maximum ticks.
TStepDoubleSpinBox *newTimerSpin(QWidget *parent, int minimumTicks, int maximumTicks);

extern template class TStepped<QSpinBox>;
extern template class TStepped<QDoubleSpinBox>;

#endif // TSTEPPED_H
