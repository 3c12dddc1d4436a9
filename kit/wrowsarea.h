#ifndef WROWSAREA_H
#define WROWSAREA_H

#include <QScrollArea>

// The rows of a window (its form or tabs), which scroll inside the window
// where the area the window stands in gives less room than they need. The
// window puts its button row outside, below, so that the buttons stay in
// view. TTextFit keeps the least size of the area at what the rows need,
// as far as that room lets it; with room enough it shows no frame and no
// scroll bar, and looks like the rows alone.
class WRowsArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit WRowsArea(QWidget *rows);

    // What the rows need to be seen whole, as a layout would give it them.
    QSize rowsNeed() const;
    QSize sizeHint() const override;
    // Gives the rows their place now, not when the event loop gets to it.
    void layOutRows();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void chooseScrollBars();
};

#endif // WROWSAREA_H
