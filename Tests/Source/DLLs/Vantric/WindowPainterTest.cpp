// Painters on native X11 windows (GLX), run under a virtual X server: each
// painter draws into its own window; the library keeps its first window
// context for the first window until it unloads.
#include "Tests/Source/DLLs/Vantric/VantricLibrary.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class WindowPainterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FDisplay = XOpenDisplay(nullptr);
        if (!FDisplay)
            GTEST_SKIP() << "no X display (xvfb-run not installed and no session display)";
    }
    void TearDown() override
    {
        for (Window w : FWindows)
            XDestroyWindow(FDisplay, w);
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }
    // Side by side: an obscured window has no pixels to read back.
    Window NewWindow(int width, int height)
    {
        const int x = 250 * static_cast<int>(FWindows.size());
        Window w = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), x, 0, width, height, 0, 0, 0);
        XMapWindow(FDisplay, w);
        XSync(FDisplay, False);
        FWindows.push_back(w);
        return w;
    }
    // The window's pixel as 0x00BBGGRR.
    TColor PixelOf(Window w, int x, int y)
    {
        XSync(FDisplay, False);
        XImage* image = XGetImage(FDisplay, w, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return static_cast<TColor>(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
    }

    Display* FDisplay = nullptr;
    std::vector<Window> FWindows;
};

void PaintFilledRectangle(IPainter* painter, IBGFactory* factory, Window w, TColor color)
{
    painter->SetViewport(static_cast<TNativeWindow>(w), 0, 0, 200, 100);
    painter->SetRealRect(0, 99, 199, 0);
    painter->SetBkColor(0x00FFFFFF);
    painter->BeginPaint();
    painter->SetBrush(factory->CreateBrushColor(color, TBrushStyle::bsSolid));
    painter->SetPen(factory->CreatePen(color, TPenMode::pmCopy, TPenStyle::psSolid, 1));
    painter->DrawRectangle(20, 20, 180, 80);
    painter->EndPaint();
}

TEST_F(WindowPainterTest, EachPainterDrawsIntoItsWindow)
{
    TRef<IBGFactory> factory = VantricFactory();
    Window first = NewWindow(200, 100), second = NewWindow(200, 100);
    {
        TRef<IPainter> painter1 = VantricPainter();
        TRef<IPainter> painter2 = VantricPainter();
        PaintFilledRectangle(painter1.get(), factory.get(), first, 0x000000FF);
        PaintFilledRectangle(painter2.get(), factory.get(), second, 0x00FF0000);
        EXPECT_EQ(painter1->GetViewportWnd(), static_cast<TNativeWindow>(first));
        EXPECT_EQ(painter1->GetBufferDC(), 0u) << "a window viewport has no picture";
        painter1->SaveToFile(QStringLiteral("/nonexistent/never.png")); // does nothing
        EXPECT_EQ(PixelOf(first, 100, 50), 0x000000FFu);
        EXPECT_EQ(PixelOf(second, 100, 50), 0x00FF0000u);
        EXPECT_EQ(PixelOf(first, 5, 5), 0x00FFFFFFu);
    }
    // The first painter is gone; a new one on the second window still works.
    TRef<IPainter> painter3 = VantricPainter();
    PaintFilledRectangle(painter3.get(), factory.get(), second, 0x0000FF00);
    EXPECT_EQ(PixelOf(second, 100, 50), 0x0000FF00u);
}

} // namespace
