/*
 * Holds typed values to multiples of the spin box's single step. While the user types, validate()
 * marks a number that is off the steps or too large as Intermediate, so typing can go on. When
 * editing ends on such a text, Qt calls fixup(), which puts the step below or the maximum in its
 * place.
 */
#include "tstepped.h"

#include "tfield.h"

#include <cmath>

template<class Base>
typename TStepped<Base>::Value TStepped<Base>::stepAtOrBelow(Value value) const
{
    const double step = double(this->singleStep());
    if (step <= 0)
        return value;
    // Steps count from zero, not from the minimum: with step 20, 50 becomes 40, but with a minimum
    // of 50 it becomes 60.
    Value below = Value(std::floor(double(value) / step) * step);
    // A minimum between two steps: the first step inside the range.
    if (below < this->minimum())
        below = Value(below + step);
    return below;
}

template<class Base>
bool TStepped<Base>::aboveTop(const QString &text) const
{
    QString number = text.trimmed();
    if (!this->prefix().isEmpty() && number.startsWith(this->prefix()))
        number.remove(0, this->prefix().size());
    if (!this->suffix().isEmpty() && number.endsWith(this->suffix()))
        number.chop(this->suffix().size());
    bool ok = false;
    // Text that is no number leaves ok false and does not count as above the top.
    const double value = this->locale().toDouble(number.trimmed(), &ok);
    return ok && value > double(this->maximum());
}

template<class Base>
QValidator::State TStepped<Base>::validate(QString &text, int &pos) const
{
    const QValidator::State state = Base::validate(text, pos);
    // Left Invalid, the key that takes the number past the maximum would be refused.
    if (state == QValidator::Invalid && aboveTop(text))
        return QValidator::Intermediate;
    if (state != QValidator::Acceptable)
        return state;
    const Value value = this->valueFromText(text);
    // Compared as shown: a double on a step may differ in its last bits.
    return this->textFromValue(stepAtOrBelow(value)) == this->textFromValue(value)
        ? QValidator::Acceptable
        : QValidator::Intermediate;
}

template<class Base>
void TStepped<Base>::fixup(QString &text) const
{
    Base::fixup(text);
    // Comes before the step correction, which skips such a number because the base does not find
    // it Acceptable.
    if (aboveTop(text)) {
        text = this->textFromValue(this->maximum());
        return;
    }
    // The base's validate() may alter its arguments, so it gets a copy.
    QString copy = text;
    int pos = 0;
    // A value outside the range is left to the box's own correction.
    if (Base::validate(copy, pos) == QValidator::Acceptable)
        text = this->textFromValue(stepAtOrBelow(this->valueFromText(copy)));
}

// The member bodies are visible only here, so another base class needs its own instantiation.
template class TStepped<QSpinBox>;
template class TStepped<QDoubleSpinBox>;

TStepDoubleSpinBox *newTimerSpin(QWidget *parent, int minimumTicks, int maximumTicks)
{
    auto *spin = new TStepDoubleSpinBox(parent);
    // Set before the range, because setRange() rounds both ends to the decimals in force.
    spin->setDecimals(2);
    spin->setSingleStep(TimerTickMs);
    spin->setRange(minimumTicks * TimerTickMs, maximumTicks * TimerTickMs);
    return spin;
}
