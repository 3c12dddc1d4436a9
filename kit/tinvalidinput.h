#ifndef TINVALIDINPUT_H
#define TINVALIDINPUT_H

#include <functional>

class QWidget;

// The warning of a save that a page refused: "Недопустимое значение
// параметров" in a box titled with the page's title.
void showInvalidInput(QWidget *page);
// Where the warning goes instead (tests); an empty function restores the box.
void setInvalidInputShower(std::function<void(QWidget *page)> shower);

#endif // TINVALIDINPUT_H
