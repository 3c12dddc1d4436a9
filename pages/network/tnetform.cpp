/*
 * Builds the bare parts that network windows fill with their own controls.
 */
#include "tnetform.h"

#include "kit/wdevpage.h"

#include <QSpinBox>
#include <QVBoxLayout>

QWidget *TNetForm::createForm()
{
    // Created without a parent, so the caller must place it or delete it.
    auto *form = new QWidget;
    form->setFixedWidth(Width);
    form->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Keeps the parts together at the top when the form is taller than they need.
    layout->setAlignment(Qt::AlignTop);
    return form;
}

QWidget *TNetForm::createGroup(QWidget *form)
{
    return WDevPage::createGrid(form, {0.7, 0.3});
}

QSpinBox *TNetForm::createSpin(QWidget *parent, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setFixedSize(60, 20);
    return spin;
}
