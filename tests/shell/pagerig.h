#ifndef PAGERIG_H
#define PAGERIG_H

// What the generic page tests give the pages' makers in place of the main
// window: an image with guard bytes, the host, and the byte comparisons.

#include "kit/tinvalidinput.h"
#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/wwinsub.h"
#include "link/tdevlink.h"
#include "shell/px920.h"

#include <QByteArray>
#include <QList>
#include <QMdiArea>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <memory>

// An image with guard bytes on both sides.
struct Image
{
    enum : int { Guard = 64 };
    static const char GuardByte = '\x5A';

    explicit Image(const QByteArray &content)
        : bytes(QByteArray(Guard, GuardByte) + content + QByteArray(Guard, GuardByte))
    {
    }
    TSection view()
    {
        return TSection(reinterpret_cast<uchar *>(bytes.data()) + Guard, ImageLayout::Image.size);
    }
    QByteArray content() const { return bytes.mid(Guard, ImageLayout::Image.size); }
    bool guardsIntact() const
    {
        return bytes.left(Guard) == QByteArray(Guard, GuardByte)
            && bytes.right(Guard) == QByteArray(Guard, GuardByte);
    }

    QByteArray bytes;
};

class Host : public TPageHost
{
public:
    Host(QWidget *parent, TDevLink *link, const TSection &image, int level)
        : parent(parent)
        , link(link)
        , view(image)
        , level(level)
    {
    }

    QWidget *parentWidget() const override { return parent; }
    int serviceLevel() const override { return level; }
    TDevLink *devLink() const override { return link; }
    TSection image() const override { return view; }
    bool readFirmware(TFirmware, QByteArray &bytes) override
    {
        bytes = QByteArray(4096, '\xFF');
        return true;
    }
    void resetDevice() override { ++resets; }

    int resets = 0;

private:
    QWidget *parent;
    TDevLink *link;
    TSection view;
    int level;
};

// The main window's part: every page row, a parent, a link that is not
// connected, and an area the pages are shown in; the refusals of a save are
// counted in place of the invalid-input box.
class PageRig
{
protected:
    // From initTestCase; false when the area was not shown.
    bool startRig()
    {
        registerAllPages(pages);
        parent = std::make_unique<QWidget>();
        link = std::make_unique<TDevLink>(nullptr, 1);
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 900);
        area->show();
        setInvalidInputShower([this](QWidget *) { ++refusals; });
        return QTest::qWaitForWindowExposed(area.get());
    }
    void stopRig()
    {
        setInvalidInputShower({});
        area.reset();
        link.reset();
        parent.reset();
    }
    // Builds the page of an id at a level on an image; null when none opens.
    WWinSub *open(int id, int level, Image &image)
    {
        Host host(parent.get(), link.get(), image.view(), level);
        return pages.row(pageKind(id))->maker(host, id);
    }

    TPageRegistry pages;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<TDevLink> link;
    std::unique_ptr<QMdiArea> area;
    int refusals = 0;
};

// The bytes of the image that differ, outside the given spans.
inline QList<int> changedOutside(const QByteArray &before, const QByteArray &after,
                                 const QList<TSpan> &spans)
{
    QList<int> changed;
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) == after.at(i))
            continue;
        bool inside = false;
        for (const TSpan &span : spans)
            inside = inside || (i >= span.offset && i < span.end());
        if (!inside)
            changed << i;
    }
    return changed;
}

inline QString listed(const QList<int> &offsets)
{
    QStringList shown;
    for (int offset : offsets.mid(0, 8))
        shown << QString::number(offset);
    return shown.join(QStringLiteral(", "))
        + (offsets.size() > 8 ? QStringLiteral(" ...") : QString());
}

inline QString kindName(int id)
{
    return QStringLiteral("kind %1 index %2").arg(pageKind(id)).arg(pageIndex(id));
}

#endif // PAGERIG_H
