/*
 * Implements the pen, brush and font settings objects with their default factories and value-only
 * clones, plus an integer list that wraps a std::vector. Every index-taking list operation checks
 * its range and throws EArgumentOutOfRangeException rather than touching memory outside the items.
 */
#include "Source/DLLs/Vantric/Settings.h"

#include "Common/Base/SysUtils.h"

#include <algorithm>

TBGPen::TBGPen(TColor color, TPenMode mode, TPenStyle style, int32_t width)
    : FColor(color), FMode(mode), FStyle(style), FWidth(width)
{
}

TRef<TBGPen> TBGPen::CreateEmpty() { return MakeCounted<TBGPen>(0, TPenMode::pmCopy, TPenStyle::psSolid, 1); }

// The clone starts with a fresh, empty observer list from the TBGGraphicObject constructor.
TRef<IBGPen> TBGPen::Clone() { return MakeCounted<TBGPen>(FColor, FMode, FStyle, FWidth); }

TBGBrush::TBGBrush(TBrushType brushType, TColor color, TBrushStyle style, TBitmapHandle bitmap, TBrushHandle handle)
    : FBrushType(brushType), FColor(color), FStyle(style), FBitmap(bitmap), FHandle(handle)
{
}

TBGBrush::TBGBrush(TColor color, TBrushStyle style) : TBGBrush(TBrushType::btColor, color, style, nullptr, nullptr) {}

TBGBrush::TBGBrush(TBitmapHandle bitmap) : TBGBrush(TBrushType::btBitmap, 0, TBrushStyle::bsSolid, bitmap, nullptr) {}

TBGBrush::TBGBrush(TBrushHandle handle) : TBGBrush(TBrushType::btHandle, 0, TBrushStyle::bsSolid, nullptr, handle) {}

TRef<TBGBrush> TBGBrush::CreateEmpty() { return MakeCounted<TBGBrush>(TColor(0xFFFFFF), TBrushStyle::bsSolid); }

TRef<TBGBrush> TBGBrush::CreateNone()
{
    return MakeCounted<TBGBrush>(TBrushType::btNone, TColor(0), TBrushStyle::bsSolid, nullptr, nullptr);
}

TRef<IBGBrush> TBGBrush::Clone() { return MakeCounted<TBGBrush>(FBrushType, FColor, FStyle, FBitmap, FHandle); }

TBGFont::TBGFont(TColor color, QString name, int32_t size, bool isBold, bool isItalic)
    : FColor(color), FName(std::move(name)), FSize(size), FIsBold(isBold), FIsItalic(isItalic)
{
}

TRef<TBGFont> TBGFont::CreateEmpty()
{
    return MakeCounted<TBGFont>(TColor(0), QStringLiteral("Arial"), 8, false, false);
}

TRef<IBGFont> TBGFont::Clone() { return MakeCounted<TBGFont>(FColor, FName, FSize, FIsBold, FIsItalic); }

// Valid indices are 0 to Count - 1, so any index on an empty list throws; the checked value comes
// back as size_t for direct vector indexing.
size_t TBGIntegerList::CheckIndex(int32_t index)
{
    if (index < 0 || index >= GetCount())
        throw EArgumentOutOfRangeException();
    return static_cast<size_t>(index);
}

// A value below the count first truncates the items, and a negative value throws there. A value at
// or below the current capacity only asks the vector to shrink to its size, not to the value.
void TBGIntegerList::SetCapacity(int32_t value)
{
    if (value < GetCount())
        SetCount(value);
    if (static_cast<size_t>(value) > FItems.capacity())
        FItems.reserve(static_cast<size_t>(value));
    else
        FItems.shrink_to_fit();
}

void TBGIntegerList::SetCount(int32_t value)
{
    if (value < 0)
        throw EArgumentOutOfRangeException();
    // Growing appends zeros; shrinking drops items from the end.
    FItems.resize(static_cast<size_t>(value), 0);
}

int32_t TBGIntegerList::Add(int32_t value)
{
    FItems.push_back(value);
    // The index of the appended item is the old count.
    return GetCount() - 1;
}

void TBGIntegerList::Insert(int32_t index, int32_t value)
{
    // Index == Count is allowed here and appends.
    if (index < 0 || index > GetCount())
        throw EArgumentOutOfRangeException();
    FItems.insert(FItems.begin() + index, value);
}

// Returns the index of the first equal item that was removed, or -1 when none matched and nothing
// changed.
int32_t TBGIntegerList::Remove(int32_t value)
{
    const int32_t index = IndexOf(value);
    if (index >= 0)
        Delete(index);
    return index;
}

void TBGIntegerList::DeleteRange(int32_t index, int32_t count)
{
    // An empty range at Count passes. For example, on 5 items, (5, 0) is accepted and (4, 2)
    // throws.
    if (index < 0 || count < 0 || index + count > GetCount())
        throw EArgumentOutOfRangeException();
    FItems.erase(FItems.begin() + index, FItems.begin() + index + count);
}

void TBGIntegerList::Exchange(int32_t index1, int32_t index2)
{
    // Both indices are checked before the swap; equal indices leave the list unchanged.
    std::swap(FItems[CheckIndex(index1)], FItems[CheckIndex(index2)]);
}

void TBGIntegerList::Move(int32_t curIndex, int32_t newIndex)
{
    const int32_t value = FItems[CheckIndex(curIndex)];
    // newIndex must also be an existing index, checked before anything is erased. After the erase,
    // inserting at newIndex places the value at exactly that final position.
    CheckIndex(newIndex);
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, value);
}

int32_t TBGIntegerList::IndexOf(int32_t value)
{
    auto found = std::find(FItems.begin(), FItems.end(), value);
    return found == FItems.end() ? -1 : static_cast<int32_t>(found - FItems.begin());
}

int32_t TBGIntegerList::LastIndexOf(int32_t value)
{
    auto found = std::find(FItems.rbegin(), FItems.rend(), value);
    // The reverse distance is converted back to a forward index. For [5, 7, 5], searching for 5
    // finds rbegin, rend - found = 3, and 3 - 1 = 2.
    return found == FItems.rend() ? -1 : static_cast<int32_t>(FItems.rend() - found - 1);
}

void TBGIntegerList::Reverse() { std::reverse(FItems.begin(), FItems.end()); }
