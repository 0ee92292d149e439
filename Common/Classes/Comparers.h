// The comparers through which the interface lists search (IndexOf, Remove,
// Extract...). Only the outcome 0 (equal) is used by the lists; the sign of
// any other result carries no order.
//
// T is an interface type; comparers take counted references of it. The
// default comparer tells references apart by identity: two references are
// equal exactly when they name the same object (the same IInterface
// subobject), and the object's own methods are never called.
//
// Comparers are counted objects without state of their own (a delegated
// comparer holds its comparison); safe to use from any thread when the
// comparison is.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Base/SysUtils.h"

#include <cstdint>
#include <functional>

template <class T> struct IComparer : virtual IInterface
{
    // 0 when left and right are equal.
    virtual int32_t Compare(const TRef<T>& left, const TRef<T>& right) = 0;
};

template <class T> using TComparison = std::function<int32_t(const TRef<T>& left, const TRef<T>& right)>;

template <class T> class TComparer : public TInterfacedObject, public virtual IComparer<T>
{
    TALUVO_INTERFACES(TComparer, IComparer<T>)
public:
    // Abstract in this base: raises EAbstractError.
    int32_t Compare(const TRef<T>&, const TRef<T>&) override { throw EAbstractError(); }

    // A new comparer that delegates to comparison.
    static TRef<IComparer<T>> Construct(TComparison<T> comparison);
    // A new identity comparer (every call makes a new object).
    static TRef<IComparer<T>> Default();
};

template <class T> class TDelegatedComparer : public TComparer<T>
{
public:
    explicit TDelegatedComparer(TComparison<T> compare) : FCompare(std::move(compare)) {}

    int32_t Compare(const TRef<T>& left, const TRef<T>& right) override { return FCompare(left, right); }

private:
    TComparison<T> FCompare;
};

template <class T> TRef<IComparer<T>> TComparer<T>::Construct(TComparison<T> comparison)
{
    return TRef<IComparer<T>>(MakeCounted<TDelegatedComparer<T>>(std::move(comparison)));
}

template <class T> TRef<IComparer<T>> TComparer<T>::Default()
{
    return Construct([](const TRef<T>& left, const TRef<T>& right) -> int32_t {
        // Identity of the one IInterface subobject of each object; empty
        // references are equal to each other only.
        const IInterface* a = left.get();
        const IInterface* b = right.get();
        if (a == b)
            return 0;
        return std::less<const IInterface*>()(a, b) ? -1 : 1;
    });
}
