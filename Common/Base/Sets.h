// TSet<E>: a set of the members of an enumeration, one bit per ordinal. E is an enum class with at most 64 members
// and ordinals from 0. A value type: copy freely, no state beyond its bits.
//
//   TSet<TShiftStateItem> shift{TShiftStateItem::ssCtrl};
//   shift.Include(TShiftStateItem::ssShift);
//   if (shift.Contains(TShiftStateItem::ssCtrl)) ...
//   shift = shift - TSet<TShiftStateItem>{TShiftStateItem::ssShift};
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>

template <typename E> class TSet
{
    static_assert(std::is_enum_v<E>, "TSet is a set over an enumeration");

public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (const E item : items)
            Include(item);
    }

    // The set whose bits are given (bit i stands for ordinal i).
    static constexpr TSet FromBits(uint64_t bits)
    {
        TSet result;
        result.FBits = bits;
        return result;
    }
    constexpr uint64_t Bits() const { return FBits; }

    constexpr void Include(E item) { FBits |= Bit(item); }
    constexpr void Exclude(E item) { FBits &= ~Bit(item); }
    constexpr bool Contains(E item) const { return (FBits & Bit(item)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr int Count() const { return std::popcount(FBits); }

    // Union (+), difference (-) and intersection (*).
    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
    friend constexpr TSet operator+(TSet a, E item) { return a + TSet{item}; }
    friend constexpr TSet operator-(TSet a, E item) { return a - TSet{item}; }
    constexpr TSet& operator+=(TSet other) { return *this = *this + other; }
    constexpr TSet& operator-=(TSet other) { return *this = *this - other; }
    constexpr TSet& operator*=(TSet other) { return *this = *this * other; }
    friend constexpr bool operator==(TSet a, TSet b) = default;
    // Subset and superset.
    friend constexpr bool operator<=(TSet a, TSet b) { return (a.FBits & ~b.FBits) == 0; }
    friend constexpr bool operator>=(TSet a, TSet b) { return b <= a; }

private:
    static constexpr uint64_t Bit(E item)
    {
        const auto ordinal = static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(item));
        // A member beyond the 64 bits would silently alias another one.
        if (ordinal < 0 || ordinal >= 64)
            throw std::out_of_range("TSet: ordinal outside 0..63");
        return uint64_t{1} << ordinal;
    }

    uint64_t FBits = 0;
};
