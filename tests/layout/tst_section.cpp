#include "layout/tsection.h"

#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs an access in a child process and tells whether it stopped there.
bool stops(const std::function<void()> &access)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The child's assertion message is expected; keep it out of the log.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        access();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

class TstSection : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAtAnyAlignment();
    void subViewsAndSpans();
    void accessOutsideStops_data();
    void accessOutsideStops();
};

void TstSection::fieldsAtAnyAlignment()
{
    QByteArray bytes(9, '\0');
    TSection view(bytes);
    view.setU16(1, 0x1234);
    view.setU32be(3, 0xA1B2C3D4);
    view.setU8(7, 0x7F);
    QCOMPARE(bytes, QByteArray("\x00\x34\x12\xA1\xB2\xC3\xD4\x7F\x00", 9));
    QCOMPARE(view.u16(1), quint16(0x1234));
    QCOMPARE(view.u16be(1), quint16(0x3412));
    QCOMPARE(view.u32(3), quint32(0xD4C3B2A1));
    QCOMPARE(view.u32be(3), quint32(0xA1B2C3D4));

    // A copy is a copy of the bytes, not of the view.
    const QByteArray copy = view.sub(1, 2).toByteArray();
    view.fill(0);
    QCOMPARE(copy, QByteArray("\x34\x12", 2));
    view.sub(5, 2).copyFrom(TSection(const_cast<QByteArray &>(copy)));
    QCOMPARE(bytes, QByteArray("\0\0\0\0\0\x34\x12\0\0", 9));
}

void TstSection::subViewsAndSpans()
{
    QByteArray image(ImageLayout::Image.size, '\0');
    const TSection whole(image);
    // The last IP channel record ends where the network section does.
    const TSection net = whole.sub(ImageLayout::Net);
    const TSection last = net.sub(ImageLayout::NetChannel.within(ImageLayout::Net), 11);
    QCOMPARE(last.data() + last.size(), net.data() + net.size());
    QCOMPARE(int(last.data() - whole.data()), ImageLayout::NetChannel.at(11).offset);
    QCOMPARE(whole.sub(ImageLayout::Radio, 1).data() - whole.data(), qptrdiff(1772));
    QCOMPARE(ImageLayout::Decoder.at(7).end(), ImageLayout::Net.offset);
    last.setU16(291, 0xBEEF);
    QCOMPARE(quint8(image.at(ImageLayout::Net.end() - 1)), quint8(0xBE));
}

void TstSection::accessOutsideStops_data()
{
    QTest::addColumn<int>("what");
    QTest::newRow("u16 across the end") << 0;
    QTest::newRow("negative offset") << 1;
    QTest::newRow("sub-view beyond the view") << 2;
    QTest::newRow("through a sub-view into its neighbour") << 3;
    QTest::newRow("copy of another size") << 4;
    QTest::newRow("instance beyond the span's count") << 5;
    QTest::newRow("inside: does not stop") << -1;
}

// A write outside a section stops in debug builds, also where the outer
// bytes exist: a sub-view is as small as its own section.
void TstSection::accessOutsideStops()
{
    QFETCH(int, what);
    QByteArray bytes(16, '\0');
    const TSection view(bytes);
    const TSection inner = view.sub(4, 4);
    const std::function<void()> accesses[] = {
        [&] { view.setU16(15, 1); },
        [&] { view.u8(-1); },
        [&] { view.sub(10, 7); },
        [&] { inner.setU32(1, 1); },
        [&] { inner.copyFrom(view.sub(0, 5)); },
        [&] {
            TSection(bytes).sub(TSpan {0, 4, 2, 4}, 2);
        },
    };
    if (what < 0) {
        QVERIFY(!stops([&] {
            inner.setU32(0, 1);
            view.sub(TSpan {0, 4, 4, 4}, 3).fill(1);
        }));
        return;
    }
    QVERIFY(stops(accesses[what]));
}

QTEST_MAIN(TstSection)
#include "tst_section.moc"
