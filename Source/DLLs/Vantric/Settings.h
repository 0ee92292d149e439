// The painter's drawing settings: pen, brush and font. Each reports every
// effective change of a property to its observers, once per setter call;
// setting the stored value again reports nothing. Clone copies the values,
// never the observers. A brush refers to the caller's bitmap or brush
// description without owning it.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Source/DLLs/Vantric/Utils.h"

class TBGPen : public TBGGraphicObject, public virtual IBGPen
{
    TALUVO_INTERFACES_INHERITED(TBGPen, TBGGraphicObject, IBGPen)

public:
    TBGPen(TColor color, TPenMode mode, TPenStyle style, int32_t width);
    // Black, pmCopy, psSolid, width 1.
    static TRef<TBGPen> CreateEmpty();

    TColor GetColor() override { return FColor; }
    void SetColor(TColor value) override { Change(FColor, value); }
    TPenMode GetMode() override { return FMode; }
    void SetMode(TPenMode value) override { Change(FMode, value); }
    TPenStyle GetStyle() override { return FStyle; }
    void SetStyle(TPenStyle value) override { Change(FStyle, value); }
    int32_t GetWidth() override { return FWidth; }
    void SetWidth(int32_t value) override { Change(FWidth, value); }
    TRef<IBGPen> Clone() override;

private:
    TColor FColor;
    TPenMode FMode;
    TPenStyle FStyle;
    int32_t FWidth;
};

class TBGBrush : public TBGGraphicObject, public virtual IBGBrush
{
    TALUVO_INTERFACES_INHERITED(TBGBrush, TBGGraphicObject, IBGBrush)

public:
    TBGBrush(TBrushType brushType, TColor color, TBrushStyle style, TBitmapHandle bitmap, TBrushHandle handle);
    // A colour brush.
    TBGBrush(TColor color, TBrushStyle style);
    // A bitmap brush, colour 0, bsSolid.
    explicit TBGBrush(TBitmapHandle bitmap);
    // A handle brush, colour 0, bsSolid.
    explicit TBGBrush(TBrushHandle handle);
    // White solid colour brush.
    static TRef<TBGBrush> CreateEmpty();
    // btNone, colour 0, bsSolid, no bitmap, no handle.
    static TRef<TBGBrush> CreateNone();

    TBrushType GetBrushType() override { return FBrushType; }
    void SetBrushType(TBrushType value) override { Change(FBrushType, value); }
    TColor GetColor() override { return FColor; }
    // A different colour, style, bitmap or handle also switches the type to
    // the one that uses it.
    void SetColor(TColor value) override { ChangeTyped(FColor, value, TBrushType::btColor); }
    TBrushStyle GetStyle() override { return FStyle; }
    void SetStyle(TBrushStyle value) override { ChangeTyped(FStyle, value, TBrushType::btColor); }
    TBitmapHandle GetBitmap() override { return FBitmap; }
    void SetBitmap(TBitmapHandle value) override { ChangeTyped(FBitmap, value, TBrushType::btBitmap); }
    TBrushHandle GetHandle() override { return FHandle; }
    void SetHandle(TBrushHandle value) override { ChangeTyped(FHandle, value, TBrushType::btHandle); }
    TRef<IBGBrush> Clone() override;

private:
    template <class T> void ChangeTyped(T& field, const T& value, TBrushType brushType)
    {
        if (field == value)
            return;
        field = value;
        FBrushType = brushType;
        NotifyObservers();
    }

    TBrushType FBrushType;
    TColor FColor;
    TBrushStyle FStyle;
    TBitmapHandle FBitmap;
    TBrushHandle FHandle;
};

class TBGFont : public TBGGraphicObject, public virtual IBGFont
{
    TALUVO_INTERFACES_INHERITED(TBGFont, TBGGraphicObject, IBGFont)

public:
    TBGFont(TColor color, QString name, int32_t size, bool isBold, bool isItalic);
    // Black "Arial" 8, neither bold nor italic.
    static TRef<TBGFont> CreateEmpty();

    TColor GetColor() override { return FColor; }
    void SetColor(TColor value) override { Change(FColor, value); }
    // Names compare exactly (case-sensitive).
    QString GetName() override { return FName; }
    void SetName(const QString& value) override { Change(FName, value); }
    int32_t GetSize() override { return FSize; }
    void SetSize(int32_t value) override { Change(FSize, value); }
    bool GetIsBold() override { return FIsBold; }
    void SetIsBold(bool value) override { Change(FIsBold, value); }
    bool GetIsItalic() override { return FIsItalic; }
    void SetIsItalic(bool value) override { Change(FIsItalic, value); }
    TRef<IBGFont> Clone() override;

private:
    TColor FColor;
    QString FName;
    int32_t FSize;
    bool FIsBold;
    bool FIsItalic;
};

class TBGIntegerList : public TInterfacedObject, public virtual IBGIntegerList
{
    TALUVO_INTERFACES(TBGIntegerList, IBGIntegerList)

public:
    int32_t GetCapacity() override { return static_cast<int32_t>(FItems.capacity()); }
    void SetCapacity(int32_t value) override;
    int32_t GetCount() override { return static_cast<int32_t>(FItems.size()); }
    void SetCount(int32_t value) override;
    int32_t GetItem(int32_t index) override { return FItems[CheckIndex(index)]; }
    void SetItem(int32_t index, int32_t value) override { FItems[CheckIndex(index)] = value; }
    int32_t Add(int32_t value) override;
    void Insert(int32_t index, int32_t value) override;
    int32_t Remove(int32_t value) override;
    void Delete(int32_t index) override { DeleteRange(index, 1); }
    void DeleteRange(int32_t index, int32_t count) override;
    void Exchange(int32_t index1, int32_t index2) override;
    void Move(int32_t curIndex, int32_t newIndex) override;
    int32_t First() override { return GetItem(0); }
    int32_t Last() override { return GetItem(GetCount() - 1); }
    void Clear() override { FItems.clear(); }
    bool Contains(int32_t value) override { return IndexOf(value) >= 0; }
    int32_t IndexOf(int32_t value) override;
    int32_t LastIndexOf(int32_t value) override;
    void Reverse() override;
    std::vector<int32_t> ToArray() override { return FItems; }

private:
    size_t CheckIndex(int32_t index);

    std::vector<int32_t> FItems;
};
