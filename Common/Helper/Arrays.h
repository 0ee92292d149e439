// TArrayHelper<T>: the small edits of plain dynamic arrays (std::vector<T>)
// that modules keeping arrays of values, records or references share: insert
// at a position, append, re-initialise, delete, reverse, de-duplicate under a
// caller's equality. Class functions only, no state, no locks: two threads
// must not edit the same array at once.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

// The caller's equality for DeleteDuplicates; may capture state and need not
// be symmetric or transitive.
template <typename T> using TIsEqualFunc = std::function<bool(const T& a, const T& b)>;

template <typename T> class TArrayHelper
{
public:
    TArrayHelper() = delete;

    // Inserts elem so that it ends up at index position. -1 and any position
    // past the end append; a position below -1 changes nothing and gives
    // false. A failed allocation propagates.
    static bool AddElemToArray(std::vector<T>& dest, const T& elem, int32_t position)
    {
        if (position < -1)
            return false;
        const size_t count = dest.size();
        const size_t index =
            (position == -1 || static_cast<size_t>(position) > count) ? count : static_cast<size_t>(position);
        dest.insert(dest.begin() + static_cast<std::ptrdiff_t>(index), elem);
        return true;
    }

    // Appends all of source behind dest's elements, growing dest once. When
    // that growth fails, dest keeps its contents and the result is false.
    // Source may be a view of dest itself.
    static bool AddArrayToArray(std::vector<T>& dest, std::span<const T> source)
    {
        if (source.empty())
            return true;
        std::vector<T> ownCopy;
        try {
            if (Overlaps(dest, source)) {
                ownCopy.assign(source.begin(), source.end());
                source = ownCopy;
            }
            dest.reserve(dest.size() + source.size());
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        dest.insert(dest.end(), source.begin(), source.end());
        return true;
    }

    // Makes dest a copy of source; the result is that of the append.
    static bool InitArrayByArray(std::vector<T>& dest, std::span<const T> source)
    {
        if (Overlaps(dest, source)) {
            std::vector<T> copy(source.begin(), source.end());
            dest.swap(copy);
            return true;
        }
        dest.clear();
        return AddArrayToArray(dest, source);
    }

    // Removes the element at index; false (nothing changed) outside 0..N-1.
    static bool DeleteElem(std::vector<T>& dest, int32_t index)
    {
        if (index < 0 || static_cast<size_t>(index) >= dest.size())
            return false;
        dest.erase(dest.begin() + index);
        return true;
    }

    static std::vector<T> GetReversedArray(std::span<const T> source)
    {
        return std::vector<T>(source.rbegin(), source.rend());
    }

    // Keeps, in their order, the elements for which no later element tests
    // equal (isEqualFunc(earlier, later)); of a group of equal elements the
    // last one survives. At most N(N-1)/2 calls; the predicate's exceptions
    // propagate.
    static std::vector<T> DeleteDuplicates(std::span<const T> source, const TIsEqualFunc<T>& isEqualFunc)
    {
        std::vector<T> result;
        result.reserve(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            bool hasLaterEqual = false;
            for (size_t j = i + 1; j < source.size() && !hasLaterEqual; ++j)
                hasLaterEqual = isEqualFunc(source[i], source[j]);
            if (!hasLaterEqual)
                result.push_back(source[i]);
        }
        return result;
    }

private:
    static bool Overlaps(const std::vector<T>& dest, std::span<const T> source)
    {
        if (dest.empty() || source.empty())
            return false;
        const std::less<const T*> less;
        const T* begin = dest.data();
        const T* end = begin + dest.size();
        return !less(source.data(), begin) && less(source.data(), end);
    }
};
