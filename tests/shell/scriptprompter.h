#ifndef SCRIPTPROMPTER_H
#define SCRIPTPROMPTER_H

#include "shell/px920.h"
#include "kit/tprompter.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the main window's questions and file dialogs from a script and keeps
// a line for each: "question <text> [<yes>|<no>]", "warning <text>",
// "confirm <text>", "open <caption> <filter>", "save <caption> <proposed> <filter>".
// A question without a scripted answer is answered with the second button.
// Questions are answered at once, unless a step is given for them: a modal box
// runs the event loop while it is open, and the step stands for what happens
// meanwhile (it runs the loop itself); the answer is taken when it returns.
class ScriptPrompter : public TPrompter
{
public:
    QStringList asked;
    QList<bool> answers;
    QStringList names; // file names to give, in turn; none gives ""
    QList<std::function<void()>> whileOpen; // one for each question, in turn
    int open = 0; // questions open now
    int mostOpen = 0; // the most that were open at once

    bool question(QWidget *, const QString &text, const QString &yes, const QString &no) override
    {
        asked << QStringLiteral("question %1 [%2|%3]").arg(text, yes, no);
        mostOpen = qMax(mostOpen, ++open);
        if (!whileOpen.isEmpty())
            whileOpen.takeFirst()();
        --open;
        return next();
    }
    void warning(QWidget *, const QString &text) override
    {
        asked << QStringLiteral("warning ") + text;
    }
    bool confirm(QWidget *, const QString &text) override
    {
        asked << QStringLiteral("confirm ") + text;
        return next();
    }
    QString openFileName(QWidget *, const QString &caption, const QString &filter) override
    {
        asked << QStringLiteral("open %1 %2").arg(caption, filter);
        return names.isEmpty() ? QString() : names.takeFirst();
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &proposed,
                         const QString &filter) override
    {
        asked << QStringLiteral("save %1 %2 %3").arg(caption, proposed, filter);
        return names.isEmpty() ? QString() : names.takeFirst();
    }

    // A new script that answers the window's prompts from now on.
    static ScriptPrompter *install(PX920 *window)
    {
        auto *script = new ScriptPrompter;
        window->setPrompter(std::unique_ptr<TPrompter>(script));
        return script;
    }

    // The lines since the last call.
    QStringList take()
    {
        const QStringList lines = asked;
        asked.clear();
        return lines;
    }

private:
    bool next() { return !answers.isEmpty() && answers.takeFirst(); }
};

#endif // SCRIPTPROMPTER_H
