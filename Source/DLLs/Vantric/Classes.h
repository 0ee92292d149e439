// The font wrapper that the factory hands out for fonts made from explicit
// values, and the library's font register that keeps those fonts until the
// library unloads.
#pragma once

#include "Family/Interfaces/BasicGraphics/InnerInterfaces.h"
#include "Family/Interfaces/BasicGraphics/Lib.h"

#include <vector>

struct IOGLFont : virtual IInterface
{
    TALUVO_IID("{2CC78194-C1FF-4C19-8F77-3703FF411B5E}");
    virtual int32_t GetFontIndex() = 0;
    virtual void SetFontIndex(int32_t value) = 0;
    virtual TFontHandle GetFontHandle() = 0;
    virtual void SetFontHandle(TFontHandle value) = 0;
};

// A decorator of a font: every font property, the observer list and
// ObjectChanged act on the wrapped font, so observers subscribed through the
// wrapper hear of changes made through either. Font index and handle are
// plain values of the wrapper, 0 after creation.
class TOGLFont : public TInterfacedObject,
                 public virtual IObserver,
                 public virtual IObservable,
                 public virtual IOGLFont,
                 public virtual IBGFont
{
    TALUVO_INTERFACES(TOGLFont, IObserver, IObservable, IOGLFont, IBGFont)

public:
    explicit TOGLFont(TRef<IBGFont> font);

    void ObjectChanged(IInterface* sender) override;
    TRef<IObserverList> GetObservers() override;

    int32_t GetFontIndex() override { return FFontIndex; }
    void SetFontIndex(int32_t value) override { FFontIndex = value; }
    TFontHandle GetFontHandle() override { return FFontHandle; }
    void SetFontHandle(TFontHandle value) override { FFontHandle = value; }

    TColor GetColor() override { return FBGFont->GetColor(); }
    void SetColor(TColor value) override { FBGFont->SetColor(value); }
    QString GetName() override { return FBGFont->GetName(); }
    void SetName(const QString& value) override { FBGFont->SetName(value); }
    int32_t GetSize() override { return FBGFont->GetSize(); }
    void SetSize(int32_t value) override { FBGFont->SetSize(value); }
    bool GetIsBold() override { return FBGFont->GetIsBold(); }
    void SetIsBold(bool value) override { FBGFont->SetIsBold(value); }
    bool GetIsItalic() override { return FBGFont->GetIsItalic(); }
    void SetIsItalic(bool value) override { FBGFont->SetIsItalic(value); }
    // The wrapped font's clone: a plain font, neither wrapped nor registered.
    TRef<IBGFont> Clone() override { return FBGFont->Clone(); }

private:
    TRef<IBGFont> FBGFont;
    int32_t FFontIndex = 0;
    TFontHandle FFontHandle = 0;
};

// The fonts the factory made from explicit values; they stay alive until
// the library unloads. One per library; one thread at a time.
class TFontRegister
{
public:
    static TFontRegister& Instance();
    void Add(const TRef<IBGFont>& font) { FFonts.push_back(font); }
    int32_t Count() const { return static_cast<int32_t>(FFonts.size()); }
    void Clear() { FFonts.clear(); }

private:
    std::vector<TRef<IBGFont>> FFonts;
};
