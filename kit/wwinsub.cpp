#include "wwinsub.h"

#include "ttextfit.h"

#include <QCloseEvent>

WWinSub::WWinSub(QWidget *parent, int pageId, int width, int height)
    : QMdiSubWindow(nullptr, Qt::WindowFlags())
    , id(pageId)
{
    setParent(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(width, height);
    resize(width, height);
}

void WWinSub::slQuit()
{
    emit sgClose(id);
}

void WWinSub::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit sgClose(id);
}

void WWinSub::showEvent(QShowEvent *event)
{
    if (!fitted) {
        fitted = true;
        TTextFit::fit(this);
    }
    QMdiSubWindow::showEvent(event);
}
