// The interface runtime shared by every deliverable: GUIDs, the counted
// interface root, the base object with an atomic reference count, the one
// smart pointer for counted references, and queries by GUID.
//
// Interfaces derive virtually from IInterface (and from their parent
// interface), so a class that implements several interfaces of one chain has
// exactly one subobject of each. Objects cross library boundaries only as
// interface pointers; casts between interfaces go through QueryInterface,
// never dynamic_cast.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

struct TGUID
{
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    friend constexpr bool operator==(const TGUID& a, const TGUID& b)
    {
        if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.D4[i] != b.D4[i])
                return false;
        return true;
    }

    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time; a
    // malformed text is a compile error when used in a constant expression.
    static consteval TGUID Parse(const char (&text)[39])
    {
        TGUID g;
        if (text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
            text[24] != '-')
            throw "malformed GUID";
        g.D1 = static_cast<uint32_t>(Hex(text, 1, 8));
        g.D2 = static_cast<uint16_t>(Hex(text, 10, 4));
        g.D3 = static_cast<uint16_t>(Hex(text, 15, 4));
        g.D4[0] = static_cast<uint8_t>(Hex(text, 20, 2));
        g.D4[1] = static_cast<uint8_t>(Hex(text, 22, 2));
        for (int i = 0; i < 6; ++i)
            g.D4[2 + i] = static_cast<uint8_t>(Hex(text, 25 + 2 * i, 2));
        return g;
    }

private:
    static consteval uint64_t Hex(const char* text, int from, int count)
    {
        uint64_t v = 0;
        for (int i = from; i < from + count; ++i) {
            const char c = text[i];
            int d = 0;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else
                throw "malformed GUID";
            v = v * 16 + static_cast<uint64_t>(d);
        }
        return v;
    }
};

// Result codes of QueryInterface.
constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);

// Declares the GUID of a queried interface.
#define TALUVO_IID(text) static constexpr TGUID IID = TGUID::Parse(text)

struct IInterface
{
    TALUVO_IID("{00000000-0000-0000-C000-000000000046}");
    // On success stores an added reference of the asked interface in *obj;
    // otherwise stores nullptr and returns E_NOINTERFACE.
    virtual int32_t QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

protected:
    ~IInterface() = default;
};

template <class I>
concept QueriedInterface = requires
{
    I::IID;
};

// The implementing-object query, for debugging helpers. QueryInterface with
// this IID and *obj holding the address of the caller's GLibraryToken answers
// the TInterfacedObject behind the reference, without adding a reference,
// when the object's class was compiled into the caller's library; any other
// object answers E_NOINTERFACE (and a nil *obj).
inline constexpr TGUID KImplementingObjectIID = TGUID::Parse("{63EB0262-159C-48F9-8353-BD2D19DCE856}");
// One per library: hidden like every symbol but the factories, so each
// deliverable has its own.
inline const char GLibraryToken = 0;

// One counted reference. Copy adds a reference, destruction releases it;
// an empty reference is nullptr.
template <class T> class TRef
{
public:
    TRef() = default;
    TRef(std::nullptr_t) {}
    TRef(T* p) : FPtr(p)
    {
        if (FPtr)
            FPtr->AddRef();
    }
    TRef(const TRef& other) : TRef(other.FPtr) {}
    TRef(TRef&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> TRef(const TRef<U>& other) : TRef(static_cast<T*>(other.get())) {}
    ~TRef() { reset(); }

    TRef& operator=(const TRef& other)
    {
        TRef(other).swap(*this);
        return *this;
    }
    TRef& operator=(TRef&& other) noexcept
    {
        TRef(std::move(other)).swap(*this);
        return *this;
    }
    TRef& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Takes over a reference that was already added (a factory's result).
    static TRef Adopt(T* p)
    {
        TRef r;
        r.FPtr = p;
        return r;
    }
    // Gives up the reference without releasing it.
    [[nodiscard]] T* Detach() { return std::exchange(FPtr, nullptr); }

    void reset()
    {
        if (T* p = std::exchange(FPtr, nullptr))
            p->Release();
    }
    void swap(TRef& other) noexcept { std::swap(FPtr, other.FPtr); }

    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T& operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

    friend bool operator==(const TRef& a, const TRef& b) { return a.FPtr == b.FPtr; }
    friend bool operator==(const TRef& a, std::nullptr_t) { return a.FPtr == nullptr; }

private:
    template <class> friend class TOutParam;
    // Empties the reference and gives its slot, for a callee to write an
    // added reference straight into.
    T** StartAssignment()
    {
        reset();
        return &FPtr;
    }

    T* FPtr = nullptr;
};

// Adaptor for out parameters: OutParam(ref) is passed where a factory or
// QueryInterface expects T** or void**; the callee writes its reference
// straight into ref (no other AddRef), so ref holds it as soon as the call
// returns: `if (!CallFactory<F>(lib, name, OutParam(p)) || !p)` works.
template <class T> class TOutParam
{
public:
    explicit TOutParam(TRef<T>& target) : FSlot(target.StartAssignment()) {}
    TOutParam(const TOutParam&) = delete;
    TOutParam& operator=(const TOutParam&) = delete;
    operator T**() const { return FSlot; }
    operator void**() const { return reinterpret_cast<void**>(FSlot); }

private:
    T** FSlot;
};

template <class T> TOutParam<T> OutParam(TRef<T>& target) { return TOutParam<T>(target); }

// Queries obj for interface I. Returns false and leaves out empty when obj
// is empty or does not support I.
template <QueriedInterface I, class S> bool Supports(S* obj, TRef<I>& out)
{
    out.reset();
    if (!obj)
        return false;
    I* raw = nullptr;
    if (obj->QueryInterface(I::IID, reinterpret_cast<void**>(&raw)) != S_OK || !raw)
        return false;
    out = TRef<I>::Adopt(raw);
    return true;
}

template <QueriedInterface I, class S> bool Supports(const TRef<S>& obj, TRef<I>& out)
{
    return Supports<I>(obj.get(), out);
}

template <QueriedInterface I, class S> bool Supports(S* obj)
{
    TRef<I> unused;
    return Supports<I>(obj, unused);
}

template <QueriedInterface I, class S> bool Supports(const TRef<S>& obj) { return Supports<I>(obj.get()); }

// Whether obj implements the interface whose GUID is known only at run time
// (a message addressed by interface type). The reference the query added is
// given back through obj: every interface of an object shares its count.
template <class S> bool SupportsIID(S* obj, const TGUID& iid)
{
    void* raw = nullptr;
    if (!obj || obj->QueryInterface(iid, &raw) != S_OK || !raw)
        return false;
    obj->Release();
    return true;
}

// Convenience: the queried interface, or an empty reference.
template <QueriedInterface I, class S> TRef<I> QueryRef(const TRef<S>& obj)
{
    TRef<I> out;
    Supports<I>(obj.get(), out);
    return out;
}

template <QueriedInterface I, class S> TRef<I> QueryRef(S* obj)
{
    TRef<I> out;
    Supports<I>(obj, out);
    return out;
}

// The root of every counted object. The count starts at 1 while the object
// is being built, so the constructors may hand out references to the object
// itself; MakeCounted then runs AfterConstruction and drops that reference.
// The last Release runs BeforeDestruction and deletes the object.
class TInterfacedObject
{
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;
    virtual ~TInterfacedObject() = default;

    int32_t GetRefCount() const { return FRefCount.load(std::memory_order_acquire); }

    // Hooks around the constructor and destructor chains, where virtual
    // calls reach the most derived class.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // Used only by MakeCounted.
    void EndConstruction() { FRefCount.fetch_sub(1, std::memory_order_acq_rel); }

protected:
    int32_t DoAddRef() { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    int32_t DoRelease()
    {
        const int32_t count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0) {
            // Guard against references taken and dropped by the hooks.
            FRefCount.store(1, std::memory_order_relaxed);
            BeforeDestruction();
            delete this;
        }
        return count;
    }

    // Tries each listed interface in order; IInterface resolves to the first.
    template <class Self, class First, class... Rest>
    static int32_t QueryFromList(Self* self, const TGUID& iid, void** obj)
    {
        if (!obj)
            return E_NOINTERFACE;
        if (iid == KImplementingObjectIID)
            return QueryImplementingObject(self, obj);
        if (iid == IInterface::IID) {
            // GCC's -Wmaybe-uninitialized misreads the virtual-base offset
            // load of this cast under -O0 with sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
            IInterface* root = static_cast<First*>(self);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
            root->AddRef();
            *obj = root;
            return S_OK;
        }
        return QueryEach<Self, First, Rest...>(self, iid, obj);
    }

private:
    template <class Self> static int32_t QueryImplementingObject(Self* self, void** obj)
    {
        if (*obj != &GLibraryToken) {
            *obj = nullptr;
            return E_NOINTERFACE;
        }
        *obj = static_cast<TInterfacedObject*>(self);
        return S_OK;
    }
    template <class Self> static int32_t QueryEach(Self*, const TGUID&, void** obj)
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    template <class Self, class I, class... Rest> static int32_t QueryEach(Self* self, const TGUID& iid, void** obj)
    {
        if constexpr (QueriedInterface<I>) {
            if (iid == I::IID) {
                I* p = static_cast<I*>(self);
                p->AddRef();
                *obj = p;
                return S_OK;
            }
        }
        return QueryEach<Self, Rest...>(self, iid, obj);
    }

    std::atomic<int32_t> FRefCount{1};
};

// The interface list of a class, declared once: generates QueryInterface
// over the listed interfaces (in order) and the counting methods.
#define TALUVO_INTERFACES(Self, ...)                                                                                   \
public:                                                                                                                \
    int32_t QueryInterface(const TGUID& iid, void** obj) override                                                      \
    {                                                                                                                  \
        return TInterfacedObject::QueryFromList<Self, __VA_ARGS__>(this, iid, obj);                                    \
    }                                                                                                                  \
    int32_t AddRef() override { return DoAddRef(); }                                                                   \
    int32_t Release() override { return DoRelease(); }

// The same for a class that adds interfaces to those of its parent class:
// the listed interfaces are tried first, then the parent's.
#define TALUVO_INTERFACES_INHERITED(Self, Parent, ...)                                                                 \
public:                                                                                                                \
    int32_t QueryInterface(const TGUID& iid, void** obj) override                                                      \
    {                                                                                                                  \
        if (iid != IInterface::IID && TInterfacedObject::QueryFromList<Self, __VA_ARGS__>(this, iid, obj) == S_OK)     \
            return S_OK;                                                                                               \
        return Parent::QueryInterface(iid, obj);                                                                       \
    }                                                                                                                  \
    int32_t AddRef() override { return DoAddRef(); }                                                                   \
    int32_t Release() override { return DoRelease(); }

// Makes a counted object and returns the first counted reference to it.
template <class T, class... Args> TRef<T> MakeCounted(Args&&... args)
{
    T* obj = new T(std::forward<Args>(args)...);
    obj->AfterConstruction();
    obj->EndConstruction();
    return TRef<T>(obj);
}
