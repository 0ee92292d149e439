// The painter's entities: one small counted object per drawing call,
// recording the call's arguments with the pen, brush, font and scaler
// current at that moment (the objects themselves, not copies, so a later
// change of such an object shows in the render). The painter renders its
// entity list with OpenGL in one pass.
//
// Internal to the library; one thread at a time.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Source/DLLs/Vantric/Context.h"
#include "Source/DLLs/Vantric/Texture.h"

#include <array>
#include <map>
#include <memory>

using TCirclePoints = std::array<std::array<double, 3>, 32>;

// What entities need of the painter while they are rendered.
struct TRenderEnv
{
    IOGLContext* Context = nullptr;
    const TCirclePoints* CirclePoints = nullptr;
    const std::map<TBitmapHandle, std::unique_ptr<TOGLTexture2D>>* BrushDict = nullptr;
    // The painter's scaler field, which a projection entity replaces.
    TRef<IScaler>* PainterScaler = nullptr;
};

struct IOGLEntity : virtual IInterface
{
    virtual TRef<IBGPen> GetPen() = 0;
    virtual TRef<IBGBrush> GetBrush() = 0;
    virtual TRef<IBGFont> GetFont() = 0;
    virtual TRef<IScaler> GetScaler() = 0;
    virtual void SetScaler(const TRef<IScaler>& value) = 0;
    virtual int32_t GetKind() = 0;
    virtual void Render(TRenderEnv& env) = 0;
};

// The drawing settings an entity records.
struct TEntitySettings
{
    TRef<IBGPen> Pen;
    TRef<IBGBrush> Brush;
    TRef<IBGFont> Font;
    TRef<IScaler> Scaler;
};

class TOGLEntity : public TInterfacedObject, public virtual IOGLEntity
{
    TALUVO_INTERFACES(TOGLEntity, IOGLEntity)

public:
    explicit TOGLEntity(TEntitySettings settings) : FSettings(std::move(settings)) {}
    TRef<IBGPen> GetPen() override { return FSettings.Pen; }
    TRef<IBGBrush> GetBrush() override { return FSettings.Brush; }
    TRef<IBGFont> GetFont() override { return FSettings.Font; }
    TRef<IScaler> GetScaler() override { return FSettings.Scaler; }
    void SetScaler(const TRef<IScaler>& value) override { FSettings.Scaler = value; }
    int32_t GetKind() override { return 0; }
    void Render(TRenderEnv&) override {}

protected:
    TEntitySettings FSettings;
};

// Makes the entities of each kind.
namespace OGLEntities {
TRef<IOGLEntity> ProjectMatrix(TEntitySettings settings);
TRef<IOGLEntity> Ellipse(TEntitySettings settings, double left, double top, double right, double bottom);
TRef<IOGLEntity> Polyline(TEntitySettings settings, TRef<IKVPointList> points, bool loop);
TRef<IOGLEntity> Polygon(TEntitySettings settings, TRef<IKVPointList> points);
TRef<IOGLEntity> Triangles(TEntitySettings settings, PLPoint points, PABGRColor colors, int32_t count);
TRef<IOGLEntity> Lines(TEntitySettings settings, PLPoint points, PABGRColor colors, int32_t count);
TRef<IOGLEntity> Rect(TEntitySettings settings, double x1, double y1, double x2, double y2);
TRef<IOGLEntity> TextRect(TEntitySettings settings, double x1, double y1, double x2, double y2, QString text,
                          uint32_t flags, TTextExtent size);
TRef<IOGLEntity> Text(TEntitySettings settings, double x, double y, QString text, TTextExtent size);
TRef<IOGLEntity> Cross(TEntitySettings settings, double x, double y, int32_t innerSize, int32_t outerSize);
TRef<IOGLEntity> Block(TEntitySettings settings, int32_t blockIndex, double x, double y, double scale);
TRef<IOGLEntity> TextPoint(TEntitySettings settings, double x, double y, QString text);
TRef<IOGLEntity> Text3D(TEntitySettings settings, double x1, double y1, double x2, double y2, double height,
                        QString text);
TRef<IOGLEntity> Picture(TEntitySettings settings, double x1, double y1, double x2, double y2, uint32_t texture);
TRef<IOGLEntity> Pixels(TEntitySettings settings, double x1, double y1, double x2, double y2, PABGRColor colors,
                        int32_t width, int32_t height);
} // namespace OGLEntities
