#ifndef WREPORTBAR_H
#define WREPORTBAR_H

#include <QProgressBar>

// A report page's progress bar, its value centred on it. Some styles draw
// that text in one colour across the whole bar (the Windows style white,
// over its chunks and beyond them): here the bar is drawn without it, and
// each stretch of the text in whichever of the palette's text colours stands
// out more from what the bar drew beneath.
class WReportBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit WReportBar(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // WREPORTBAR_H
