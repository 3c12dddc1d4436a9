#ifndef WDEVGRAPHICSVIEW_H
#define WDEVGRAPHICSVIEW_H

#include <QGraphicsView>

// The oscilloscope's view. A resize only asks its window to fit the picture
// to the new size (fit()); the window does the scaling.
class WDevGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit WDevGraphicsView(QWidget *parent = nullptr);

signals:
    void fit();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif // WDEVGRAPHICSVIEW_H
