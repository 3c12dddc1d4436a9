#ifndef TABAREA_H
#define TABAREA_H

#include "kit/tinvalidinput.h"

#include <QWidget>

#include <memory>

// What a window of tabs gives its sub-pages, for tests that build the pages
// on their own: a parent of the tab area's size, and a count of the refusals
// the pages show in place of the invalid-input box.
class TabArea
{
public:
    void open()
    {
        area = std::make_unique<QWidget>();
        area->resize(396, 330);
        setInvalidInputShower([this](QWidget *) { ++refusals; });
    }
    void close()
    {
        setInvalidInputShower({});
        area.reset();
    }
    QWidget *get() const { return area.get(); }

    int refusals = 0;

private:
    std::unique_ptr<QWidget> area;
};

#endif // TABAREA_H
