/*
 * Puts the program's modal questions, warnings and file choices to the user through Qt's standard
 * dialogs. Each call blocks until its dialog closes, and nothing is kept between calls, so a
 * subclass can override one method without regard to the others.
 */
#include "tprompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

TPrompter::~TPrompter() = default;

bool TPrompter::question(QWidget *parent, const QString &text, const QString &yes,
                         const QString &no)
{
    QMessageBox box(QMessageBox::Question, parent ? parent->windowTitle() : QString(), text,
                    QMessageBox::NoButton, parent);
    // Roles the box would not take as its escape button by itself.
    QPushButton *first = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *second = box.addButton(no, QMessageBox::ActionRole);
    box.setDefaultButton(first);
    // The match is on the exact texts, ampersands included, so a changed label also loses its
    // Escape answer.
    if (yes == QString::fromUtf8("&Да") && no == QString::fromUtf8("&Нет"))
        box.setEscapeButton(second);
    box.exec();
    // Compared by button, because exec() returns no standard button value for buttons added by
    // text.
    return box.clickedButton() == first;
}

void TPrompter::warning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), text, QMessageBox::Ok);
}

bool TPrompter::confirm(QWidget *parent, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (parent) {
        box.setWindowTitle(parent->windowTitle());
        box.setWindowIcon(parent->windowIcon());
    }
    box.setText(text);
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the close button count as Cancel here, so they give false.
    return box.exec() == QMessageBox::Ok;
}

QString TPrompter::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString TPrompter::saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}
