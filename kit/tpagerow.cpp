/*
 * Collects what is declared about each page kind and answers which ids may open, which spans an
 * instance touches and in what order a new configuration builds its editor pages. The setters
 * return the row itself, so a row can be declared in one chained expression. add() then stores a
 * copy, which later changes to the original do not reach. The registry's map is keyed by kind,
 * which gives rows() its ascending order.
 */
#include "tpagerow.h"

#include "wwinsub.h"

#include <algorithm>

TPageHost::~TPageHost() = default;

namespace {

// Narrows spans with several instances to the one at index. A span with a single instance is kept
// as it is, so all pages of the kind share it.
QList<TSpan> instanceOf(const QList<TSpan> &spans, int index)
{
    QList<TSpan> one;
    for (const TSpan &span : spans)
        one << (span.count > 1 ? span.at(index) : span);
    return one;
}

} // namespace

TPageRow::TPageRow(int pageKind)
    : kind(pageKind)
{
}

TPageRow &TPageRow::instances(int count)
{
    instanceCount = count;
    return *this;
}

TPageRow &TPageRow::image()
{
    needsImage = true;
    return *this;
}

TPageRow &TPageRow::opens(TPageMaker pageMaker)
{
    maker = std::move(pageMaker);
    return *this;
}

TPageRow &TPageRow::defaults(int order, int stride)
{
    defaultOrder = order;
    defaultStride = stride;
    return *this;
}

TPageRow &TPageRow::writes(const QList<TSpan> &spans)
{
    written = spans;
    return *this;
}

TPageRow &TPageRow::normalises(const QList<TSpan> &spans)
{
    normalised = spans;
    return *this;
}

TPageRow &TPageRow::writesAt(int index, const QList<TSpan> &spans)
{
    writtenByIndex.insert(index, spans);
    return *this;
}

TPageRow &TPageRow::normalisesAt(int index, const QList<TSpan> &spans)
{
    normalisedByIndex.insert(index, spans);
    return *this;
}

TPageRow &TPageRow::rewrites(const QList<TSpan> &spans, TLevels levels)
{
    // Index -1 marks every instance; the spans are narrowed to one only when rewrittenAt() reads
    // them.
    return rewritesAt(-1, spans, levels);
}

TPageRow &TPageRow::rewritesAt(int index, const QList<TSpan> &spans, TLevels levels)
{
    // Appended, so repeated calls add up, unlike writes() and normalises(), which replace the
    // earlier list.
    rewritten << TRewrite {index, spans, levels};
    return *this;
}

TPageRow &TPageRow::place(TTreeGroup group, int order, const QString &text, const QString &icon,
                          int index, TLevels levels, TLinkState link)
{
    treePlaces << TTreePlace {group, order, text, icon, index, levels, link};
    return *this;
}

TPageRow &TPageRow::places(TTreeGroup group, int order, const QString &prefix, const QString &icon,
                           int first, int count, TLevels levels)
{
    // The number in the text counts from 1 whatever first is: order 10, first 3 and count 2 give
    // item 1 at order 10 with index 3, and item 2 at order 11 with index 4.
    for (int n = 0; n < count; ++n)
        place(group, order + n, prefix + QString::number(n + 1), icon, first + n, levels);
    return *this;
}

TPageRow &TPageRow::perPort(int order, const QString &text, const QString &icon)
{
    for (int port = 0; port < 2; ++port)
        place(TTreeGroup(GroupRadio1 + port), order, text, icon, port);
    return *this;
}

TPageRow &TPageRow::done(const QString &text)
{
    doneText = text;
    return *this;
}

QList<TSpan> TPageRow::writtenAt(int index) const
{
    // Tests for the key and not for an empty list, because an empty list set for an index is a
    // valid answer: that instance writes nothing.
    if (writtenByIndex.contains(index))
        return writtenByIndex.value(index);
    return instanceOf(written, index);
}

QList<TSpan> TPageRow::normalisedAt(int index) const
{
    if (normalisedByIndex.contains(index))
        return normalisedByIndex.value(index);
    return instanceOf(normalised, index);
}

QList<TSpan> TPageRow::rewrittenAt(int index, int level) const
{
    QList<TSpan> spans;
    for (const TRewrite &rewrite : rewritten) {
        // Spans given for one index are returned as declared; only those for every instance are
        // narrowed.
        if ((rewrite.index < 0 || rewrite.index == index) && levelIn(rewrite.levels, level))
            spans << (rewrite.index < 0 ? instanceOf(rewrite.spans, index) : rewrite.spans);
    }
    return spans;
}

void TPageRegistry::add(const TPageRow &row)
{
    Q_ASSERT_X(!table.contains(row.kind), "TPageRegistry", "a second row for a page kind");
    table.insert(row.kind, row);
}

const TPageRow *TPageRegistry::row(int kind) const
{
    const auto it = table.constFind(kind);
    return it == table.cend() ? nullptr : &it.value();
}

QList<const TPageRow *> TPageRegistry::rows() const
{
    QList<const TPageRow *> list;
    // The pointers lead into the table itself, so they must not outlive the registry.
    for (const TPageRow &row : table)
        list << &row;
    return list;
}

bool TPageRegistry::idValid(int id, bool imageHeld) const
{
    const int kind = pageKind(id);
    const int index = pageIndex(id);
    const TPageRow *kindRow = row(kind);
    return kindRow && id == makePageId(kind, index) && index < kindRow->instanceCount
        && (imageHeld || !kindRow->needsImage);
}

QList<int> TPageRegistry::defaultOrder() const
{
    QList<QPair<int, int>> keyed; // (order key, page id)
    for (const TPageRow &row : table) {
        if (!row.isEditor())
            continue;
        // With a stride of 10, orders 300 and 301 and two instances each, the keys are 300, 310
        // and 301, 311. Sorted, both pages of instance 0 come before those of instance 1.
        for (int index = 0; index < row.instanceCount; ++index)
            keyed << qMakePair(row.defaultOrder + row.defaultStride * index,
                               makePageId(row.kind, index));
    }
    // Stable, so pages with equal keys stay in ascending order of kind, then index.
    std::stable_sort(
        keyed.begin(), keyed.end(),
        [](const QPair<int, int> &a, const QPair<int, int> &b) { return a.first < b.first; });
    QList<int> ids;
    for (const auto &entry : keyed)
        ids << entry.second;
    return ids;
}

void TPageRegistry::setMaker(int kind, const TPageMaker &maker)
{
    // A kind without a row is ignored; no row is created for it.
    const auto it = table.find(kind);
    if (it != table.end())
        it->maker = maker;
}
