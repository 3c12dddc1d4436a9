#ifndef TPAGEROW_H
#define TPAGEROW_H

#include "tlevels.h"
#include "ttreegroup.h"

#include "layout/tsection.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QWidget;
class TDevLink;
class WWinSub;

// The firmware files the upload tasks read before they open.
enum class TFirmware { Dsp, Mcu, Boot };

// What a page's factory gets from the program that opens it: the main window
// implements it; tests give their own.
class TPageHost
{
public:
    virtual ~TPageHost();

    virtual QWidget *parentWidget() const = 0;
    // The current service level; 0 while a new configuration is built.
    virtual int serviceLevel() const = 0;
    virtual TDevLink *devLink() const = 0;
    // The whole configuration image; a null view while none is held.
    virtual TSection image() const = 0;
    // The chosen firmware file, read whole; false when there is none.
    virtual bool readFirmware(TFirmware firmware, QByteArray &bytes) = 0;
    // The reset confirmation and the reset command.
    virtual void resetDevice() = 0;

    // One instance of a section of the image.
    TSection section(const TSpan &span, int index = 0) const { return image().sub(span, index); }
};

// Builds the page of one page id; null opens nothing (a file dialog
// cancelled, the reset, or a page built at level 0, which is done at once).
typedef std::function<WWinSub *(TPageHost &host, int id)> TPageMaker;

enum class TLinkState { Any, Connected, Disconnected };

// One item of a kind in the controller tree.
struct TTreePlace
{
    TTreeGroup group;
    int order; // among the items and groups of the group, ascending
    QString text;
    QString icon;
    int index = 0;
    TLevels levels = AllLevels;
    TLinkState link = TLinkState::Any; // only in "Задачи"
};

// Everything the program knows of one page kind, declared once by the area
// that owns the kind (its register...Pages function). A kind whose window does
// not exist yet has a row without a maker: its tree items open nothing.
class TPageRow
{
public:
    explicit TPageRow(int kind);

    // Valid indexes 0 .. count - 1.
    TPageRow &instances(int count);
    // The page works on sections of the image: no page without one.
    TPageRow &image();
    TPageRow &opens(TPageMaker maker);
    // An editor page: built at level 0 into a new configuration, in the
    // ascending order of order + stride x index over all rows.
    TPageRow &defaults(int order, int stride = 0);
    // The image spans the page writes (an instance per index where a span
    // has several); a load and store of stored values changes only the
    // normalised spans.
    TPageRow &writes(const QList<TSpan> &spans);
    TPageRow &normalises(const QList<TSpan> &spans);
    // In place of those for one instance: a page that writes the bytes of
    // other instances too, or (an empty list) writes nothing at level 0.
    TPageRow &writesAt(int index, const QList<TSpan> &spans);
    TPageRow &normalisesAt(int index, const QList<TSpan> &spans);
    // The spans a save at those levels writes anew by design, whatever it
    // loaded (random filler, a fixed rule): opened on the program's own
    // output and saved unchanged, a page changes no other byte. normalises
    // is for input the program did not write.
    TPageRow &rewrites(const QList<TSpan> &spans, TLevels levels = AllLevels);
    TPageRow &rewritesAt(int index, const QList<TSpan> &spans, TLevels levels = AllLevels);
    TPageRow &place(TTreeGroup group, int order, const QString &text, const QString &icon,
                    int index = 0, TLevels levels = AllLevels, TLinkState link = TLinkState::Any);
    // count items: prefix + n for n = 1 .. count, indexes first .. first + count - 1,
    // orders order .. order + count - 1.
    TPageRow &places(TTreeGroup group, int order, const QString &prefix, const QString &icon,
                     int first, int count, TLevels levels = AllLevels);
    // One item under each radio port's group (GroupRadio1 + port), index port.
    TPageRow &perPort(int order, const QString &text, const QString &icon);
    // The status message of a task that ended with success.
    TPageRow &done(const QString &text);

    // The spans of one instance.
    QList<TSpan> writtenAt(int index) const;
    QList<TSpan> normalisedAt(int index) const;
    QList<TSpan> rewrittenAt(int index, int level) const;
    bool isEditor() const { return defaultOrder >= 0; }

    int kind;
    int instanceCount = 1;
    bool needsImage = false;
    TPageMaker maker;
    int defaultOrder = -1;
    int defaultStride = 0;
    QList<TSpan> written;
    QList<TSpan> normalised;
    QMap<int, QList<TSpan>> writtenByIndex;
    QMap<int, QList<TSpan>> normalisedByIndex;
    struct TRewrite
    {
        int index; // -1: every instance
        QList<TSpan> spans;
        TLevels levels;
    };
    QList<TRewrite> rewritten;
    QList<TTreePlace> treePlaces;
    QString doneText;
};

// The rows of every page kind, filled by the areas' register...Pages
// functions; the main window opens pages, builds the tree and a new
// configuration from it.
class TPageRegistry
{
public:
    // One row per kind.
    void add(const TPageRow &row);
    const TPageRow *row(int kind) const;
    // Ascending by kind.
    QList<const TPageRow *> rows() const;

    // True for an id whose kind has a row, whose index lies in the kind's
    // range, whose bits 24-31 are clear, and whose page can work with what is
    // held.
    bool idValid(int id, bool imageHeld) const;
    // Every page id of a new configuration, in the order the pages run.
    QList<int> defaultOrder() const;
    // Replaces the window of a kind that has a row (tests open their own
    // pages this way); an empty maker opens nothing.
    void setMaker(int kind, const TPageMaker &maker);

private:
    QMap<int, TPageRow> table;
};

#endif // TPAGEROW_H
