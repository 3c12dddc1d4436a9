#include "wwinedit.h"

#include "tform.h"
#include "tinvalidinput.h"
#include "ttexts.h"
#include "wrowsarea.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

WWinEdit::WWinEdit(QWidget *parent, int id)
    : WWinSub(parent, id, PageWidth, PageHeight)
    , buttons(newEditButtons())
{
    buttons->setParent(this);
}

void WWinEdit::setForm(QWidget *form, const QMargins &margins)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(margins);
    stack->setSpacing(2);
    stack->setAlignment(Qt::AlignCenter);

    QWidget *panel = buttons;
    panel->setParent(content);

    // The rows scroll where the main window's area is too small for them;
    // the buttons stay below, in view.
    stack->addWidget(new WRowsArea(form));
    // The gap is a spacer, which takes no spacing of its own; it gives way
    // before the rows scroll (rows that grew to their texts take it).
    const int used = margins.top() + margins.bottom() + form->sizeHint().height() + panel->height()
        + stack->spacing();
    if (used < PageContentHeight)
        stack->addItem(new QSpacerItem(0, PageContentHeight - used, QSizePolicy::Minimum,
                                       QSizePolicy::Preferred));
    stack->addWidget(panel);
    setWidget(content);
}

QPushButton *WWinEdit::addToggleButton(const QString &text)
{
    auto *button = new QPushButton(text, buttons);
    button->setCheckable(true);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    // The row's buttons stand between two stretches.
    buttons->findChild<QHBoxLayout *>()->insertWidget(1, button);
    return button;
}

void WWinEdit::setForm(TForm *form, const TSection &section)
{
    declared = form;
    record = section;
    setForm(form->page());
}

void WWinEdit::slDefault()
{
    if (declared)
        declared->setDefaults();
}

void WWinEdit::load()
{
    if (declared)
        declared->load(record);
}

bool WWinEdit::store()
{
    return !declared || declared->store(record);
}

void WWinEdit::start(int level)
{
    slDefault();
    if (level != 0) {
        load();
    } else {
        store();
        slQuit();
    }
}

void WWinEdit::slSave()
{
    if (store())
        slQuit();
    else
        warnInvalid();
}

void WWinEdit::warnInvalid()
{
    showInvalidInput(this);
}
