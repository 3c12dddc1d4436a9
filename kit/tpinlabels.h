#ifndef TPINLABELS_H
#define TPINLABELS_H

// The eight configurable pins of a radio port's connector, named by their
// connector pin numbers. Pin i is entry i, on the settings pages as on the
// statistics pages, whose contact words have one bit per pin in this order.
enum : int {
    PinCount = 8,
};

// The label of pin i; "-" outside 0..7.
inline const char *pinLabel(int pin)
{
    static const char *const Labels[PinCount] = {"3", "16", "4", "17", "5", "18", "6", "19"};
    return pin >= 0 && pin < PinCount ? Labels[pin] : "-";
}

#endif // TPINLABELS_H
