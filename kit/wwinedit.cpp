#include "wwinedit.h"

#include "tform.h"
#include "tinvalidinput.h"
#include "ttexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int ContentHeight = 345;

QPushButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(75, 23);
    return button;
}
} // namespace

WWinEdit::WWinEdit(QWidget *parent, int id)
    : WWinSub(parent, id, 410, 385)
    , btnDefault(makeButton(tr8("Сброс"), this))
    , btnSave(makeButton(tr8("Сохранить"), this))
    , btnQuit(makeButton(tr8("Закрыть"), this))
{
    connect(btnDefault, SIGNAL(clicked()), this, SLOT(slDefault()));
    connect(btnQuit, SIGNAL(clicked()), this, SLOT(slQuit()));
    connect(btnSave, SIGNAL(clicked()), this, SLOT(slSave()));
}

void WWinEdit::setForm(QWidget *form, const QMargins &margins)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(margins);
    stack->setSpacing(2);
    stack->setAlignment(Qt::AlignCenter);

    auto *panel = new QWidget(content);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(2);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    panelLayout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    for (QPushButton *button : {btnDefault, btnSave, btnQuit}) {
        button->setParent(panel);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    panelLayout->addLayout(buttons);
    panel->setFixedHeight(panel->sizeHint().height());

    stack->addWidget(form);
    // The gap is a spacer, which takes no spacing of its own.
    const int used = margins.top() + margins.bottom() + form->sizeHint().height() + panel->height()
        + stack->spacing();
    if (used < ContentHeight)
        stack->addSpacing(ContentHeight - used);
    stack->addWidget(panel);
    setWidget(content);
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
