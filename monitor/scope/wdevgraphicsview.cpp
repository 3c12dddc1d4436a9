/*
 * Emits fit() on resize in place of QGraphicsView's own resize handling.
 */
#include "wdevgraphicsview.h"

WDevGraphicsView::WDevGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
{
}

void WDevGraphicsView::resizeEvent(QResizeEvent *)
{
    emit fit();
}
