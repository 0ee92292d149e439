// The platform's thread-safe list of interface references: any counted
// references, empty ones allowed, found by identity. Every operation locks
// the list for its own duration; Lock and Unlock bracket several operations
// (the lock is recursive, so the operations may be used inside the bracket).
// Items leave the list under the lock but are released after it, so an item
// whose destruction touches the list cannot deadlock.
#pragma once

#include "Common/Base/Interfaces.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct IInterfaceList : virtual IInterface
{
    TALUVO_IID("{C4393EDC-E677-4BB2-B81C-EDB75CC69116}");
    // Indices outside 0..Count-1 raise EArgumentOutOfRangeException.
    virtual TRef<IInterface> Get(int32_t index) = 0;
    virtual int32_t GetCapacity() = 0;
    virtual int32_t GetCount() = 0;
    virtual void Put(int32_t index, TRef<IInterface> item) = 0;
    // A capacity below Count raises EArgumentOutOfRangeException.
    virtual void SetCapacity(int32_t value) = 0;
    // Raising adds empty references; lowering releases the tail.
    virtual void SetCount(int32_t value) = 0;
    virtual void Clear() = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void Exchange(int32_t index1, int32_t index2) = 0;
    virtual TRef<IInterface> First() = 0;
    // The first index of the object, or -1.
    virtual int32_t IndexOf(const TRef<IInterface>& item) = 0;
    // The new index.
    virtual int32_t Add(TRef<IInterface> item) = 0;
    // Index 0..Count; Count appends.
    virtual void Insert(int32_t index, TRef<IInterface> item) = 0;
    virtual TRef<IInterface> Last() = 0;
    // Removes the first occurrence; its former index, or -1.
    virtual int32_t Remove(const TRef<IInterface>& item) = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class TInterfaceList : public TInterfacedObject, public virtual IInterfaceList
{
    TALUVO_INTERFACES(TInterfaceList, IInterfaceList)
public:
    TInterfaceList() = default;

    TRef<IInterface> Get(int32_t index) override;
    int32_t GetCapacity() override;
    int32_t GetCount() override;
    void Put(int32_t index, TRef<IInterface> item) override;
    void SetCapacity(int32_t value) override;
    void SetCount(int32_t value) override;
    void Clear() override;
    void Delete(int32_t index) override;
    void Exchange(int32_t index1, int32_t index2) override;
    TRef<IInterface> First() override;
    int32_t IndexOf(const TRef<IInterface>& item) override;
    int32_t Add(TRef<IInterface> item) override;
    void Insert(int32_t index, TRef<IInterface> item) override;
    TRef<IInterface> Last() override;
    int32_t Remove(const TRef<IInterface>& item) override;
    void Lock() override;
    void Unlock() override;

private:
    using TGuard = std::lock_guard<std::recursive_mutex>;
    // Callers hold the lock.
    void CheckIndex(int32_t index) const;
    int32_t IndexOfLocked(const IInterface* item) const;

    std::recursive_mutex FLock;
    std::vector<TRef<IInterface>> FItems;
};
