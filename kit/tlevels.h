#ifndef TLEVELS_H
#define TLEVELS_H

#include <QtGlobal>

#include <initializer_list>

// A set of service levels, bit n for level n (0-12): where a tree item, a row
// or a tab is shown. What is not shown is still stored.
typedef quint16 TLevels;

constexpr int MaxLevel = 12;

constexpr TLevels levelBit(int level)
{
    return TLevels(1u << level);
}

constexpr TLevels levels(std::initializer_list<int> list)
{
    TLevels set = 0;
    for (int level : list)
        set |= levelBit(level);
    return set;
}

constexpr TLevels levelsWhere(bool (*rule)(int level))
{
    TLevels set = 0;
    for (int level = 0; level <= MaxLevel; ++level) {
        if (rule(level))
            set |= levelBit(level);
    }
    return set;
}

constexpr TLevels AllLevels = TLevels(levelBit(MaxLevel + 1) - 1);

constexpr TLevels exceptLevels(TLevels set)
{
    return TLevels(AllLevels & ~set);
}

constexpr bool levelIn(TLevels set, int level)
{
    return level >= 0 && level <= MaxLevel && (set & levelBit(level)) != 0;
}

// The levels of the network service settings (ports, time-outs, the LCP and
// RTP tabs, the PHY registers, single IP service channels): 4 and 12, the
// levels whose value with bit 3 cleared is 4.
constexpr bool netServiceLevel(int level)
{
    return (level & ~8) == 4;
}
constexpr TLevels NetServiceLevels = levelsWhere(netServiceLevel);

#endif // TLEVELS_H
