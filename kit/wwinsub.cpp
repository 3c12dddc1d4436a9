/*
 * Gives page windows their least size, their button row and a close that is only a request: slQuit
 * and Qt's close event both emit sgClose, whose receiver takes the window away. Fitting and focus
 * order wait for the first show, when the derived constructors have added their controls.
 */
#include "wwinsub.h"

#include "tfocusorder.h"
#include "ttextfit.h"
#include "ttexts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Ignoring the event keeps close() from hiding the window and, with WA_DeleteOnClose set, from
    // deleting it.
    event->ignore();
    emit sgClose(id);
}

QWidget *WWinSub::newEditButtons(int sideSpacing, QPushButton **control)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("editButtons"));
    auto *stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto *line = new QFrame(row);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    stack->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    if (sideSpacing < 0)
        buttons->addStretch();
    else
        buttons->addSpacing(sideSpacing);
    if (control) {
        *control = new QPushButton(tr8("Контроль"), row);
        (*control)->setFixedSize(ButtonWidth, ButtonHeight);
        (*control)->setCheckable(true);
        (*control)->setEnabled(false);
        buttons->addWidget(*control);
    }
    // The slots are looked up by name at run time. The base declares slQuit alone, so a window
    // that uses this row must have slDefault() and slSave() as slots.
    const struct
    {
        const char *text;
        const char *slot;
    } made[] = {
        {"Сброс", SLOT(slDefault())}, {"Сохранить", SLOT(slSave())}, {"Закрыть", SLOT(slQuit())}};
    for (const auto &entry : made) {
        auto *button = new QPushButton(tr8(entry.text), row);
        button->setFixedSize(ButtonWidth, ButtonHeight);
        connect(button, SIGNAL(clicked()), this, entry.slot);
        buttons->addWidget(button);
    }
    if (sideSpacing < 0)
        buttons->addStretch();
    else
        buttons->addSpacing(sideSpacing);
    stack->addLayout(buttons);
    // Measured once the row is filled. This sets height() at once, and callers read it before any
    // layout has run.
    row->setFixedHeight(row->sizeHint().height());
    return row;
}

void WWinSub::showEvent(QShowEvent *event)
{
    if (!fitted) {
        fitted = true;
        TTextFit::keepFitting(this);
        TFocusOrder::apply(this);
    }
    QMdiSubWindow::showEvent(event);
}
