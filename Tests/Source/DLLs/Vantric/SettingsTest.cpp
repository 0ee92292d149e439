// Pens, brushes and fonts of the painter library and its factory, reached
// through the library's exports.
#include "Family/Interfaces/BasicGraphics/InnerInterfaces.h"
#include "Source/DLLs/Vantric/Classes.h"
#include "Tests/Source/DLLs/Vantric/VantricLibrary.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Records every notification with the kind of its sender.
class TRecordingObserver : public TInterfacedObject, public virtual IObserver
{
    TALUVO_INTERFACES(TRecordingObserver, IObserver)

public:
    explicit TRecordingObserver(std::vector<std::string>* log, std::string name) : FLog(log), FName(std::move(name)) {}
    void ObjectChanged(IInterface* sender) override
    {
        std::string kind = Supports<IBGPen>(sender) ? "pen" : Supports<IBGBrush>(sender) ? "brush" : "font";
        FLog->push_back(FName + ":" + kind);
    }

private:
    std::vector<std::string>* FLog;
    std::string FName;
};

TRef<IObserverList> ObserversOf(IInterface* setting)
{
    TRef<IObservable> observable = QueryRef<IObservable>(setting);
    return observable ? observable->GetObservers() : nullptr;
}

class SettingsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Factory); }
    TRef<IObserver> Subscribe(IInterface* setting, const std::string& name)
    {
        TRef<IObserver> observer(MakeCounted<TRecordingObserver>(&Log, name));
        ObserversOf(setting)->Add(observer);
        return observer;
    }

    TRef<IBGFactory> Factory = VantricFactory();
    std::vector<std::string> Log;
};

// One setter call on a fresh setting and the notifications it must cause.
struct TChangeCase
{
    std::string Name;
    std::function<TRef<IInterface>(IBGFactory*)> Make;
    std::function<void(IInterface*)> Change;
    int Notifications;
};

void PrintTo(const TChangeCase& c, std::ostream* os) { *os << c.Name; }

class SettingChangeTest : public SettingsTest, public testing::WithParamInterface<TChangeCase>
{
};

TEST_P(SettingChangeTest, NotifiesOncePerEffectiveChangeInSubscriptionOrder)
{
    TRef<IInterface> setting = GetParam().Make(Factory.get());
    TRef<IObserver> first = Subscribe(setting.get(), "first");
    TRef<IObserver> second = Subscribe(setting.get(), "second");
    GetParam().Change(setting.get());
    ASSERT_EQ(static_cast<int>(Log.size()), 2 * GetParam().Notifications);
    if (GetParam().Notifications == 1) {
        EXPECT_EQ(Log[0].substr(0, 6), "first:");
        EXPECT_EQ(Log[1].substr(0, 7), "second:");
    }
}

TRef<IInterface> NewPen(IBGFactory* f) { return TRef<IInterface>(f->CreatePen().get()); }
TRef<IInterface> NewBrush(IBGFactory* f) { return TRef<IInterface>(f->CreateBrush().get()); }
TRef<IInterface> NewFont(IBGFactory* f) { return TRef<IInterface>(f->CreateFont().get()); }
TRef<IInterface> NewWrappedFont(IBGFactory* f)
{
    return TRef<IInterface>(f->CreateFont(0, QStringLiteral("Arial"), 8, false, false).get());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingChangeTest,
    testing::Values(
        TChangeCase{"PenWidthSame", NewPen, [](IInterface* s) { QueryRef<IBGPen>(s)->SetWidth(1); }, 0},
        TChangeCase{"PenWidthOther", NewPen, [](IInterface* s) { QueryRef<IBGPen>(s)->SetWidth(3); }, 1},
        TChangeCase{"PenColor", NewPen, [](IInterface* s) { QueryRef<IBGPen>(s)->SetColor(0xFF); }, 1},
        TChangeCase{"PenStyleSame", NewPen, [](IInterface* s) { QueryRef<IBGPen>(s)->SetStyle(TPenStyle::psSolid); },
                    0},
        TChangeCase{"BrushColorSame", NewBrush, [](IInterface* s) { QueryRef<IBGBrush>(s)->SetColor(0xFFFFFF); }, 0},
        TChangeCase{"BrushBitmap", NewBrush,
                    [](IInterface* s) {
                        static const TBGBitmap bitmap{1, 1, nullptr};
                        QueryRef<IBGBrush>(s)->SetBitmap(&bitmap);
                    },
                    1},
        TChangeCase{"FontNameCase", NewFont, [](IInterface* s) { QueryRef<IBGFont>(s)->SetName("arial"); }, 1},
        TChangeCase{"FontNameSame", NewFont, [](IInterface* s) { QueryRef<IBGFont>(s)->SetName("Arial"); }, 0},
        TChangeCase{"WrappedFontSize", NewWrappedFont, [](IInterface* s) { QueryRef<IBGFont>(s)->SetSize(12); }, 1}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return info.param.Name; });

TEST_F(SettingsTest, BrushTypeFollowsEffectiveChangesOnly)
{
    TRef<IBGBrush> none = Factory->CreateBrushNone();
    EXPECT_EQ(none->GetBrushType(), TBrushType::btNone);
    EXPECT_EQ(none->GetColor(), 0xFFFFFFu);
    EXPECT_EQ(none->GetStyle(), TBrushStyle::bsSolid);
    none->SetColor(0xFFFFFF); // the same colour: stays btNone
    EXPECT_EQ(none->GetBrushType(), TBrushType::btNone);

    TRef<IBGBrush> brush = Factory->CreateBrush();
    EXPECT_EQ(brush->GetBrushType(), TBrushType::btColor);
    EXPECT_EQ(brush->GetColor(), 0xFFFFFFu);
    const TBGBitmap bitmap{2, 2, nullptr};
    brush->SetBitmap(&bitmap);
    EXPECT_EQ(brush->GetBrushType(), TBrushType::btBitmap);
    const TBGLogBrush description{0xFF, TBrushStyle::bsSolid};
    brush->SetHandle(&description);
    EXPECT_EQ(brush->GetBrushType(), TBrushType::btHandle);
    brush->SetStyle(TBrushStyle::bsCross);
    EXPECT_EQ(brush->GetBrushType(), TBrushType::btColor);
    brush->SetBrushType(TBrushType::btNone);
    EXPECT_EQ(brush->GetStyle(), TBrushStyle::bsCross);
}

TEST_F(SettingsTest, CloneCopiesValuesButNoObservers)
{
    TRef<IBGPen> pen = Factory->CreatePen(0x112233, TPenMode::pmXor, TPenStyle::psDot, 4);
    TRef<IObserver> observer = Subscribe(pen.get(), "pen");
    TRef<IBGPen> copy = pen->Clone();
    EXPECT_EQ(copy->GetColor(), 0x112233u);
    EXPECT_EQ(copy->GetMode(), TPenMode::pmXor);
    EXPECT_EQ(copy->GetStyle(), TPenStyle::psDot);
    EXPECT_EQ(copy->GetWidth(), 4);
    EXPECT_EQ(ObserversOf(copy.get())->GetCount(), 0);
    copy->SetWidth(7);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(pen->GetWidth(), 4);

    TRef<IBGFont> font = Factory->CreateFont(0xFF, QStringLiteral("Liberation Serif"), 14, true, true);
    TRef<IBGFont> fontCopy = font->Clone();
    EXPECT_EQ(fontCopy->GetName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(fontCopy->GetSize(), 14);
    EXPECT_TRUE(fontCopy->GetIsBold() && fontCopy->GetIsItalic());
    EXPECT_FALSE(Supports<IOGLFont>(fontCopy)) << "the clone of a wrapped font is a plain font";
}

TEST_F(SettingsTest, FontWrapperSharesTheWrappedFontsObservers)
{
    TRef<IBGFont> plain = Factory->CreateFont();
    EXPECT_FALSE(Supports<IOGLFont>(plain));
    EXPECT_EQ(plain->GetName(), QStringLiteral("Arial"));
    EXPECT_EQ(plain->GetSize(), 8);

    TRef<IBGFont> wrapped = Factory->CreateFont(0, QStringLiteral("Arial"), 10, false, false);
    TRef<IOGLFont> oglFont = QueryRef<IOGLFont>(wrapped);
    ASSERT_TRUE(oglFont);
    EXPECT_EQ(oglFont->GetFontIndex(), 0);
    EXPECT_EQ(oglFont->GetFontHandle(), 0u);
    TRef<IObserver> observer = Subscribe(wrapped.get(), "w");
    wrapped->SetSize(11);
    ASSERT_EQ(Log, (std::vector<std::string>{"w:font"}));
    EXPECT_EQ(wrapped->GetSize(), 11);
}

TEST_F(SettingsTest, FactoryMakesNewIndependentObjects)
{
    EXPECT_NE(Factory->CreatePen().get(), Factory->CreatePen().get());
    TRef<IBGFactory> other = VantricFactory();
    EXPECT_NE(other.get(), Factory.get()) << "every CreateFactory gives a new factory";

    TRef<IKVPoint> p1 = Factory->CreatePoint(1, 2);
    TRef<IKVPoint> p2 = Factory->CreatePoint(3, 4);
    TRef<IKVLine> line = Factory->CreateLine(p1.get(), p2.get());
    p1->SetData(10, 20);
    EXPECT_EQ(line->GetX1(), 1);
    EXPECT_EQ(line->GetY1(), 2);
    TRef<IKVRectangle> rectangle = Factory->CreateRectangle(1, 2, 3, 4);
    EXPECT_TRUE(Supports<IKVLine>(rectangle));
    EXPECT_FALSE(Factory->CreateRectangle()->IsValid());
    EXPECT_TRUE(std::isnan(Factory->CreatePoint()->GetX()));

    TRef<IBoundScaler> screen = Factory->CreateScreenScaler(0, 0, 800, 600);
    EXPECT_DOUBLE_EQ(screen->PhysToScreenX(100), 100);
    EXPECT_DOUBLE_EQ(screen->PhysToScreenY(50), 50);
}

TEST_F(SettingsTest, IntegerListKeepsValues)
{
    TRef<IBGIntegerList> list = Factory->CreateIntegerList();
    EXPECT_EQ(list->Add(5), 0);
    EXPECT_EQ(list->Add(7), 1);
    list->Insert(0, 3);
    EXPECT_EQ(list->ToArray(), (std::vector<int32_t>{3, 5, 7}));
    EXPECT_EQ(list->Remove(5), 1);
    EXPECT_EQ(list->IndexOf(5), -1);
    EXPECT_THROW(list->GetItem(2), EArgumentOutOfRangeException);
}

} // namespace
