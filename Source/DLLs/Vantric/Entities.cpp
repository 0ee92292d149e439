#include "Source/DLLs/Vantric/Entities.h"

#include "Platform/GL/CodePage1251.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

double Byte(TColor color, int index) { return static_cast<double>((color >> (8 * index)) & 0xFF) / 255.0; }

// Fills: alpha = transparency byte, for the blend function
// (one minus source alpha, source alpha).
void FillColor(TColor c)
{
    glColor4f(static_cast<GLfloat>(Byte(c, 0)), static_cast<GLfloat>(Byte(c, 1)), static_cast<GLfloat>(Byte(c, 2)),
              static_cast<GLfloat>(Byte(c, 3)));
}

// Lines: alpha = opacity, for the standard blend function.
void LineColor(TColor c)
{
    glColor4f(static_cast<GLfloat>(Byte(c, 0)), static_cast<GLfloat>(Byte(c, 1)), static_cast<GLfloat>(Byte(c, 2)),
              static_cast<GLfloat>(1.0 - Byte(c, 3)));
}

double Nearest(double v) { return std::nearbyint(v); }

std::string AnsiText(const QString& text)
{
    return UnicodeToCp1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

void CallText(const std::string& bytes)
{
    if (!bytes.empty())
        glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
}

// The world size of a pixel size under the current matrices.
void WorldSize(double w, double h, double& tw, double& th)
{
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat depth = 0;
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    GLdouble x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    gluUnProject(0, 0, depth, model, projection, viewport, &x0, &y0, &z0);
    gluUnProject(w, h, depth, model, projection, viewport, &x1, &y1, &z1);
    tw = x1 - x0;
    th = y1 - y0;
}

uint16_t StipplePattern(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psDash:
        return 0x00FF;
    case TPenStyle::psDot:
        return 0x5555;
    case TPenStyle::psDashDot:
        return 0x27FF;
    case TPenStyle::psDashDotDot:
        return 0x57FF;
    default:
        return 0x00FF;
    }
}

// One polygon through the context's tessellator, straight into the current
// command stream (or the display list being compiled).
void Tessellate(GLUtesselator* tess, IKVPointList* points)
{
    std::vector<std::array<double, 3>> vertices(static_cast<size_t>(points->GetCount()));
    for (size_t i = 0; i < vertices.size(); ++i) {
        TRef<IKVPoint> p = points->GetItem(static_cast<int32_t>(i));
        vertices[i] = {p->GetX(), p->GetY(), 0.0};
    }
    gluTessProperty(tess, GLU_TESS_TOLERANCE, 0.01);
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (auto& v : vertices)
        gluTessVertex(tess, v.data(), v.data());
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
}

class TOGLProjectMatrix final : public TOGLEntity
{
public:
    using TOGLEntity::TOGLEntity;
    int32_t GetKind() override { return 1; }
    void Render(TRenderEnv& env) override
    {
        TRef<IBoundScaler> scaler = QueryRef<IBoundScaler>(FSettings.Scaler);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (scaler) {
            glOrtho(scaler->GetUPhysX1(), scaler->GetUPhysX2(), scaler->GetUPhysY2(), scaler->GetUPhysY1(), -2, 2);
            glViewport(static_cast<GLint>(Nearest(scaler->GetScreenX1())),
                       static_cast<GLint>(Nearest(scaler->GetScreenY1())),
                       static_cast<GLsizei>(Nearest(scaler->GetScreenX2()) + 1),
                       static_cast<GLsizei>(Nearest(scaler->GetScreenY2()) + 3));
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (env.PainterScaler)
            *env.PainterScaler = FSettings.Scaler;
    }
};

class TOGLEllipse final : public TOGLEntity
{
public:
    TOGLEllipse(TEntitySettings s, double left, double top, double right, double bottom)
        : TOGLEntity(std::move(s)), FLeft(left), FTop(top), FRight(right), FBottom(bottom)
    {
    }
    int32_t GetKind() override { return 2; }
    // A circle: the height is not used.
    void Render(TRenderEnv& env) override
    {
        const double cx = (FLeft + FRight) / 2, cy = (FTop + FBottom) / 2, r = (FRight - FLeft) / 2;
        glPushMatrix();
        glEnableClientState(GL_VERTEX_ARRAY);
        glTranslatef(static_cast<GLfloat>(cx), static_cast<GLfloat>(cy), 0);
        glScalef(static_cast<GLfloat>(r), static_cast<GLfloat>(r), 0);
        glVertexPointer(3, GL_DOUBLE, 0, env.CirclePoints->data());
        if (FSettings.Brush->GetBrushType() == TBrushType::btColor) {
            FillColor(FSettings.Brush->GetColor());
            glDrawArrays(GL_POLYGON, 0, 32);
        }
        FillColor(FSettings.Pen->GetColor());
        glLineWidth(static_cast<GLfloat>(FSettings.Pen->GetWidth()));
        glDrawArrays(GL_LINE_LOOP, 0, 32);
        glDisableClientState(GL_VERTEX_ARRAY);
        glPopMatrix();
    }

private:
    double FLeft, FTop, FRight, FBottom;
};

class TOGLPolyline : public TOGLEntity
{
public:
    TOGLPolyline(TEntitySettings s, TRef<IKVPointList> points, bool loop)
        : TOGLEntity(std::move(s)), FPoints(std::move(points)), FLoop(loop)
    {
    }
    int32_t GetKind() override { return 4; }
    void Render(TRenderEnv&) override { RenderLine(); }

protected:
    void RenderLine()
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LINE_SMOOTH);
        LineColor(FSettings.Pen->GetColor());
        glLineWidth(static_cast<GLfloat>(FSettings.Pen->GetWidth()));
        if (FSettings.Pen->GetStyle() != TPenStyle::psSolid) {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(2, StipplePattern(FSettings.Pen->GetStyle()));
        }
        glBegin(FLoop ? GL_LINE_LOOP : GL_LINE_STRIP);
        for (int32_t i = 0; i < FPoints->GetCount(); ++i) {
            TRef<IKVPoint> p = FPoints->GetItem(i);
            glVertex2f(static_cast<GLfloat>(p->GetX()), static_cast<GLfloat>(p->GetY()));
        }
        glEnd();
        glDisable(GL_LINE_STIPPLE);
        glDisable(GL_LINE_SMOOTH);
        glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
    }

    TRef<IKVPointList> FPoints;
    bool FLoop;
};

class TOGLPolygon final : public TOGLPolyline
{
public:
    TOGLPolygon(TEntitySettings s, TRef<IKVPointList> points) : TOGLPolyline(std::move(s), std::move(points), true) {}
    int32_t GetKind() override { return 3; }
    void Render(TRenderEnv& env) override
    {
        IBGBrush* brush = FSettings.Brush.get();
        const TBrushType type = brush->GetBrushType();
        const TOGLTexture2D* texture = nullptr;
        if (type == TBrushType::btBitmap) {
            auto found = env.BrushDict->find(brush->GetBitmap());
            texture = found == env.BrushDict->end() ? nullptr : found->second.get();
        }
        if (type == TBrushType::btColor || type == TBrushType::btBitmap) {
            FillColor(type == TBrushType::btColor ? brush->GetColor() : (texture ? texture->GetBkColor() : 0xFFFF));
            Tessellate(env.Context->GetTess(), FPoints.get());
        }
        if (type == TBrushType::btBitmap && texture) {
            FillColor(texture->GetFrColor());
            glEnable(GL_POLYGON_STIPPLE);
            glPolygonStipple(texture->GetMask().data());
            Tessellate(env.Context->GetTess(), FPoints.get());
            glDisable(GL_POLYGON_STIPPLE);
        }
        if (FSettings.Pen->GetStyle() != TPenStyle::psClear)
            RenderLine();
    }
};

class TOGLPointArray final : public TOGLEntity
{
public:
    TOGLPointArray(TEntitySettings s, int32_t kind, PLPoint points, PABGRColor colors, int32_t count)
        : TOGLEntity(std::move(s)), FKind(kind), FItemCount(count), FPoints(points), FColors(colors)
    {
    }
    int32_t GetKind() override { return FKind; }
    void Render(TRenderEnv&) override
    {
        if (!FPoints || !FColors || FItemCount <= 0)
            return;
        const bool triangles = FKind == 5;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // (x, y) doubles straight from the caller's array; z is 0.
        glVertexPointer(2, GL_DOUBLE, sizeof(TLPoint), FPoints);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, FColors);
        glDrawArrays(triangles ? GL_TRIANGLES : GL_LINES, 0, (triangles ? 3 : 2) * FItemCount);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }

private:
    int32_t FKind;
    int32_t FItemCount;
    PLPoint FPoints;
    PABGRColor FColors;
};

class TOGLRect : public TOGLEntity
{
public:
    TOGLRect(TEntitySettings s, double x1, double y1, double x2, double y2)
        : TOGLEntity(std::move(s)), FX1(x1), FY1(y1), FX2(x2), FY2(y2)
    {
    }
    int32_t GetKind() override { return 6; }
    void Render(TRenderEnv&) override
    {
        if (FSettings.Brush->GetBrushType() != TBrushType::btNone) {
            FillColor(FSettings.Brush->GetColor());
            Corners(GL_POLYGON);
        }
        FillColor(FSettings.Pen->GetColor());
        glLineWidth(static_cast<GLfloat>(FSettings.Pen->GetWidth()));
        Corners(GL_LINE_LOOP);
    }

protected:
    void Corners(GLenum mode) const
    {
        glBegin(mode);
        glVertex2f(static_cast<GLfloat>(FX1), static_cast<GLfloat>(FY1));
        glVertex2f(static_cast<GLfloat>(FX2), static_cast<GLfloat>(FY1));
        glVertex2f(static_cast<GLfloat>(FX2), static_cast<GLfloat>(FY2));
        glVertex2f(static_cast<GLfloat>(FX1), static_cast<GLfloat>(FY2));
        glEnd();
    }
    double FX1, FY1, FX2, FY2;
};

class TOGLPicture final : public TOGLRect
{
public:
    TOGLPicture(TEntitySettings s, double x1, double y1, double x2, double y2, uint32_t texture)
        : TOGLRect(std::move(s), x1, y1, x2, y2), FTxID(texture)
    {
    }
    int32_t GetKind() override { return 14; }
    void Render(TRenderEnv&) override
    {
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, FTxID);
        glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(static_cast<GLfloat>(FX1), static_cast<GLfloat>(FY1));
        glTexCoord2f(1, 0);
        glVertex2f(static_cast<GLfloat>(FX2), static_cast<GLfloat>(FY1));
        glTexCoord2f(1, 1);
        glVertex2f(static_cast<GLfloat>(FX2), static_cast<GLfloat>(FY2));
        glTexCoord2f(0, 1);
        glVertex2f(static_cast<GLfloat>(FX1), static_cast<GLfloat>(FY2));
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }

private:
    uint32_t FTxID;
};

class TOGLPixels final : public TOGLRect
{
public:
    TOGLPixels(TEntitySettings s, double x1, double y1, double x2, double y2, PABGRColor colors, int32_t width,
               int32_t height)
        : TOGLRect(std::move(s), x1, y1, x2, y2), FColors(colors), FWidth(width), FHeight(height)
    {
    }
    int32_t GetKind() override { return 16; }
    void Render(TRenderEnv&) override
    {
        if (!FColors || FWidth <= 0 || FHeight <= 0)
            return;
        glRasterPos2d(FX1, FY1 + FHeight);
        glDrawPixels(FWidth, FHeight, GL_RGBA, GL_UNSIGNED_BYTE, FColors);
    }

private:
    PABGRColor FColors;
    int32_t FWidth, FHeight;
};

class TOGLText : public TOGLEntity
{
public:
    TOGLText(TEntitySettings s, double x, double y, QString text, TTextExtent size)
        : TOGLEntity(std::move(s)), FX(x), FY(y), FText(std::move(text)), FSize(size)
    {
    }
    int32_t GetKind() override { return 8; }
    // (X, Y) is the upper-left corner when the physical Y axis points up.
    void Render(TRenderEnv& env) override
    {
        glListBase(static_cast<GLuint>(env.Context->GetBaseFontIndex()));
        double tw = 0, th = 0;
        WorldSize(FSize.Width, FSize.Height, tw, th);
        FillColor(FSettings.Font->GetColor());
        glRasterPos3d(FX, FY - th, 0);
        CallText(AnsiText(FText));
    }

protected:
    double FX, FY;
    QString FText;
    TTextExtent FSize;
};

class TOGLTextRect final : public TOGLText
{
public:
    TOGLTextRect(TEntitySettings s, double x1, double y1, double x2, double y2, QString text, uint32_t flags,
                 TTextExtent size)
        : TOGLText(std::move(s), x1, y1, std::move(text), size), FX1(x2), FY1(y2), FFlag(flags)
    {
    }
    int32_t GetKind() override { return 7; }
    void Render(TRenderEnv& env) override
    {
        glListBase(static_cast<GLuint>(env.Context->GetBaseFontIndex()));
        double tw = 0, th = 0;
        WorldSize(FSize.Width, FSize.Height, tw, th);
        double x = FX, y = 0;
        if (FFlag & 1)
            x = FX + (FX1 - FX) / 2 - tw / 2;
        else if (FFlag & 2)
            x = FX1 - tw;
        if (FFlag & 4)
            y = FY - th - (FY1 - FY) / 2 - th / 2;
        else if (FFlag & 8)
            y = 2 * FY1 - FY;
        else
            y = 2 * FY - FY1 - th / 2;
        // A rectangle open on one side (a dimension line's text) puts the
        // text on its finite edge: above the first corner, or below the
        // second.
        if (!std::isfinite(y))
            y = std::isfinite(FY) ? FY : FY1 - th;
        FillColor(FSettings.Font->GetColor());
        glRasterPos3d(x, y, 0);
        CallText(AnsiText(FText));
    }

private:
    double FX1, FY1;
    uint32_t FFlag;
};

class TOGLTextPoint final : public TOGLText
{
public:
    TOGLTextPoint(TEntitySettings s, double x, double y, QString text)
        : TOGLText(std::move(s), x, y, std::move(text), {})
    {
    }
    int32_t GetKind() override { return 11; }
    // (X, Y) is the left end of the baseline.
    void Render(TRenderEnv& env) override
    {
        glListBase(static_cast<GLuint>(env.Context->GetBaseFontIndex()));
        FillColor(FSettings.Font->GetColor());
        glRasterPos3d(FX, FY, 0);
        CallText(AnsiText(FText));
    }
};

class TOGLCross final : public TOGLEntity
{
public:
    TOGLCross(TEntitySettings s, double x, double y, int32_t inner, int32_t outer)
        : TOGLEntity(std::move(s)), FX(x), FY(y), FInnerSize(inner), FOuterSize(outer)
    {
    }
    int32_t GetKind() override { return 9; }
    void Render(TRenderEnv&) override
    {
        FillColor(FSettings.Pen->GetColor());
        glLineWidth(static_cast<GLfloat>(FSettings.Pen->GetWidth()));
        double ti = 0, to = 0;
        WorldSize(FInnerSize, FOuterSize + 1, ti, to);
        glBegin(GL_LINES);
        Segment(FX - ti / 2, FY, FX - to / 2, FY);
        Segment(FX + ti / 2, FY, FX + to / 2, FY);
        Segment(FX, FY - ti / 2, FX, FY - to / 2);
        Segment(FX, FY + ti / 2, FX, FY + to / 2);
        glEnd();
    }

private:
    static void Segment(double x1, double y1, double x2, double y2)
    {
        glVertex2f(static_cast<GLfloat>(x1), static_cast<GLfloat>(y1));
        glVertex2f(static_cast<GLfloat>(x2), static_cast<GLfloat>(y2));
    }
    double FX, FY;
    int32_t FInnerSize, FOuterSize;
};

class TOGLBlock final : public TOGLEntity
{
public:
    TOGLBlock(TEntitySettings s, int32_t index, double x, double y, double scale)
        : TOGLEntity(std::move(s)), FBlockIndex(index), FX(x), FY(y), FScale(scale)
    {
    }
    int32_t GetKind() override { return 10; }
    void Render(TRenderEnv&) override
    {
        glPushMatrix();
        glTranslated(FX, FY, 0);
        glScaled(FScale, FScale, 1);
        glCallList(static_cast<GLuint>(FBlockIndex));
        glPopMatrix();
    }

private:
    int32_t FBlockIndex;
    double FX, FY, FScale;
};

class TOGLText3D final : public TOGLEntity
{
public:
    TOGLText3D(TEntitySettings s, double x1, double y1, double x2, double y2, double height, QString text)
        : TOGLEntity(std::move(s)), FP0{x1, y1}, FP1{x2, y2}, FHeight(height), FText(std::move(text))
    {
    }
    int32_t GetKind() override { return 13; }
    // Scaled so that the tallest glyph is FHeight high; a text without any
    // glyph height draws nothing.
    void Render(TRenderEnv& env) override
    {
        const std::string bytes = AnsiText(FText);
        const TFontMetrics& metrics = env.Context->Get3DMetrics();
        double maxH = 0;
        for (char c : bytes)
            maxH = std::max(maxH, static_cast<double>(metrics[static_cast<uint8_t>(c)].BlackBoxY));
        if (maxH <= 0)
            return;
        const double s = FHeight / maxH;
        FillColor(FSettings.Font->GetColor());
        glPushMatrix();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glTranslated(FP0.X, FP0.Y, 0);
        glRotatef(static_cast<GLfloat>(AngleDegrees()), 0, 0, 1);
        glScalef(static_cast<GLfloat>(s), static_cast<GLfloat>(s), 1);
        glListBase(static_cast<GLuint>(env.Context->Get3DFontIndex()));
        CallText(bytes);
        glPopAttrib();
        glPopMatrix();
    }

private:
    double AngleDegrees() const
    {
        const double dx = FP1.X - FP0.X, dy = FP1.Y - FP0.Y, length = std::hypot(dx, dy);
        if (length == 0)
            return 0;
        const double a = std::acos(dx / length) * 180 / std::numbers::pi;
        return dy >= 0 ? a : 360 - a;
    }
    TLPoint FP0, FP1;
    double FHeight;
    QString FText;
};

} // namespace

namespace OGLEntities {
TRef<IOGLEntity> ProjectMatrix(TEntitySettings s) { return MakeCounted<TOGLProjectMatrix>(std::move(s)); }
TRef<IOGLEntity> Ellipse(TEntitySettings s, double left, double top, double right, double bottom)
{
    return MakeCounted<TOGLEllipse>(std::move(s), left, top, right, bottom);
}
TRef<IOGLEntity> Polyline(TEntitySettings s, TRef<IKVPointList> points, bool loop)
{
    return MakeCounted<TOGLPolyline>(std::move(s), std::move(points), loop);
}
TRef<IOGLEntity> Polygon(TEntitySettings s, TRef<IKVPointList> points)
{
    return MakeCounted<TOGLPolygon>(std::move(s), std::move(points));
}
TRef<IOGLEntity> Triangles(TEntitySettings s, PLPoint points, PABGRColor colors, int32_t count)
{
    return MakeCounted<TOGLPointArray>(std::move(s), 5, points, colors, count);
}
TRef<IOGLEntity> Lines(TEntitySettings s, PLPoint points, PABGRColor colors, int32_t count)
{
    return MakeCounted<TOGLPointArray>(std::move(s), 12, points, colors, count);
}
TRef<IOGLEntity> Rect(TEntitySettings s, double x1, double y1, double x2, double y2)
{
    return MakeCounted<TOGLRect>(std::move(s), x1, y1, x2, y2);
}
TRef<IOGLEntity> TextRect(TEntitySettings s, double x1, double y1, double x2, double y2, QString text, uint32_t flags,
                          TTextExtent size)
{
    return MakeCounted<TOGLTextRect>(std::move(s), x1, y1, x2, y2, std::move(text), flags, size);
}
TRef<IOGLEntity> Text(TEntitySettings s, double x, double y, QString text, TTextExtent size)
{
    return MakeCounted<TOGLText>(std::move(s), x, y, std::move(text), size);
}
TRef<IOGLEntity> Cross(TEntitySettings s, double x, double y, int32_t innerSize, int32_t outerSize)
{
    return MakeCounted<TOGLCross>(std::move(s), x, y, innerSize, outerSize);
}
TRef<IOGLEntity> Block(TEntitySettings s, int32_t blockIndex, double x, double y, double scale)
{
    return MakeCounted<TOGLBlock>(std::move(s), blockIndex, x, y, scale);
}
TRef<IOGLEntity> TextPoint(TEntitySettings s, double x, double y, QString text)
{
    return MakeCounted<TOGLTextPoint>(std::move(s), x, y, std::move(text));
}
TRef<IOGLEntity> Text3D(TEntitySettings s, double x1, double y1, double x2, double y2, double height, QString text)
{
    return MakeCounted<TOGLText3D>(std::move(s), x1, y1, x2, y2, height, std::move(text));
}
TRef<IOGLEntity> Picture(TEntitySettings s, double x1, double y1, double x2, double y2, uint32_t texture)
{
    return MakeCounted<TOGLPicture>(std::move(s), x1, y1, x2, y2, texture);
}
TRef<IOGLEntity> Pixels(TEntitySettings s, double x1, double y1, double x2, double y2, PABGRColor colors, int32_t width,
                        int32_t height)
{
    return MakeCounted<TOGLPixels>(std::move(s), x1, y1, x2, y2, colors, width, height);
}
} // namespace OGLEntities
