#ifndef TFITMEASURE_H
#define TFITMEASURE_H

// The text fit's measures beyond TTextFit's own (lack, heightLack): what a
// combo box's list needs for its items, as the list draws them.

class QComboBox;

namespace textfit {

// The width a combo box's list needs for its widest item; 0 when it has none.
int listNeed(const QComboBox *combo);
// The width a combo box's list gets at the least.
int listGiven(const QComboBox *combo);

} // namespace textfit

#endif // TFITMEASURE_H
