#include "Platform/GL/FontLists.h"

#include "Platform/GL/CodePage1251.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// FreeType and the faces opened so far, released when the module unloads.
class TFaceCache
{
public:
    static TFaceCache& Instance()
    {
        static TFaceCache instance;
        return instance;
    }

    FT_Face Face(const TFontStyle& style)
    {
        const std::string key = style.Family + (style.IsBold ? "|b" : "|") + (style.IsItalic ? "i" : "");
        auto found = FFaces.find(key);
        if (found != FFaces.end())
            return found->second;
        FT_Face face = Open(style);
        FFaces.emplace(key, face);
        return face;
    }

private:
    TFaceCache()
    {
        if (FT_Init_FreeType(&FLibrary) != 0)
            FLibrary = nullptr;
    }
    ~TFaceCache()
    {
        for (auto& [key, face] : FFaces)
            FT_Done_Face(face);
        if (FLibrary)
            FT_Done_FreeType(FLibrary);
    }

    FT_Face Open(const TFontStyle& style)
    {
        if (!FLibrary)
            throw std::runtime_error("FreeType is not available");
        auto [file, index] = FindFile(style);
        FT_Face face = nullptr;
        if (FT_New_Face(FLibrary, file.c_str(), index, &face) != 0)
            throw std::runtime_error("Cannot open font file \"" + file + "\"");
        return face;
    }

    // The best face fontconfig offers for the family and style.
    static std::pair<std::string, int> FindFile(const TFontStyle& style)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(style.Family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, style.IsBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, style.IsItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        FcChar8* file = nullptr;
        int index = 0;
        std::pair<std::string, int> found;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = {reinterpret_cast<const char*>(file), index};
        }
        if (match)
            FcPatternDestroy(match);
        if (found.first.empty())
            throw std::runtime_error("No font for \"" + style.Family + "\"");
        return found;
    }

    FT_Library FLibrary = nullptr;
    std::map<std::string, FT_Face> FFaces;
};

FT_Face SizedFace(const TFontStyle& style, int32_t pixelSize)
{
    FT_Face face = TFaceCache::Instance().Face(style);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize > 0 ? pixelSize : 1));
    return face;
}

int32_t RoundedPixels(FT_Pos value26_6) { return static_cast<int32_t>((value26_6 + 32) >> 6); }

// One glyph as a glBitmap call: rows bottom-up, one bit a pixel, no padding.
void CompileBitmapGlyph(FT_Face face, uint8_t code)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, Cp1251ToUnicode(code));
    if (code == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        glBitmap(0, 0, 0, 0, 0, 0, nullptr);
        return;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int rowBytes = (static_cast<int>(bitmap.width) + 7) / 8;
    std::vector<GLubyte> bits(static_cast<size_t>(rowBytes) * bitmap.rows + 1, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + rowBytes, bits.begin() + static_cast<ptrdiff_t>((bitmap.rows - 1 - row) * rowBytes));
    }
    glBitmap(static_cast<GLsizei>(bitmap.width), static_cast<GLsizei>(bitmap.rows),
             static_cast<GLfloat>(-face->glyph->bitmap_left),
             static_cast<GLfloat>(static_cast<int>(bitmap.rows) - face->glyph->bitmap_top),
             static_cast<GLfloat>(RoundedPixels(face->glyph->advance.x)), 0, bits.data());
}

// The contours of a glyph outline in em units, curves flattened.
class TOutlineContours
{
public:
    TOutlineContours(const FT_Outline& outline, double unitsPerEm) : FScale(1.0 / unitsPerEm)
    {
        FT_Outline_Funcs funcs{};
        funcs.move_to = MoveTo;
        funcs.line_to = LineTo;
        funcs.conic_to = ConicTo;
        funcs.cubic_to = CubicTo;
        FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, this);
    }
    const std::vector<std::vector<std::array<double, 3>>>& Contours() const { return FContours; }

private:
    static constexpr int CurveSteps = 8;

    void Add(double x, double y)
    {
        FContours.back().push_back({x * FScale, y * FScale, 0.0});
        FLastX = x;
        FLastY = y;
    }
    static int MoveTo(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<TOutlineContours*>(user);
        self->FContours.emplace_back();
        self->Add(static_cast<double>(to->x), static_cast<double>(to->y));
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user)
    {
        static_cast<TOutlineContours*>(user)->Add(static_cast<double>(to->x), static_cast<double>(to->y));
        return 0;
    }
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* self = static_cast<TOutlineContours*>(user);
        const double x0 = self->FLastX, y0 = self->FLastY;
        for (int i = 1; i <= CurveSteps; ++i) {
            const double t = static_cast<double>(i) / CurveSteps, s = 1 - t;
            self->Add(s * s * x0 + 2 * s * t * static_cast<double>(control->x) + t * t * static_cast<double>(to->x),
                      s * s * y0 + 2 * s * t * static_cast<double>(control->y) + t * t * static_cast<double>(to->y));
        }
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto* self = static_cast<TOutlineContours*>(user);
        const double x0 = self->FLastX, y0 = self->FLastY;
        for (int i = 1; i <= CurveSteps; ++i) {
            const double t = static_cast<double>(i) / CurveSteps, s = 1 - t;
            const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
            self->Add(a * x0 + b * static_cast<double>(c1->x) + c * static_cast<double>(c2->x) +
                          d * static_cast<double>(to->x),
                      a * y0 + b * static_cast<double>(c1->y) + c * static_cast<double>(c2->y) +
                          d * static_cast<double>(to->y));
        }
        return 0;
    }

    double FScale;
    double FLastX = 0;
    double FLastY = 0;
    std::vector<std::vector<std::array<double, 3>>> FContours;
};

using TCombinedVertices = std::deque<std::array<double, 3>>;

void GLAPIENTRY CombineVertex(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* polygonData)
{
    auto* storage = static_cast<TCombinedVertices*>(polygonData);
    storage->push_back({coords[0], coords[1], coords[2]});
    *out = storage->back().data();
}

void GLAPIENTRY TessBegin(GLenum mode) { glBegin(mode); }
void GLAPIENTRY TessVertex(void* vertex) { glVertex3dv(static_cast<const GLdouble*>(vertex)); }
void GLAPIENTRY TessEnd() { glEnd(); }

// A tessellator that emits the glyph's filled polygons into the open list.
class TGlyphTessellator
{
public:
    TGlyphTessellator() : FTess(gluNewTess())
    {
        if (!FTess)
            throw std::runtime_error("Cannot create a GLU tessellator");
        gluTessCallback(FTess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(TessBegin));
        gluTessCallback(FTess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(TessVertex));
        gluTessCallback(FTess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(TessEnd));
        gluTessCallback(FTess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(CombineVertex));
        gluTessProperty(FTess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        gluTessNormal(FTess, 0, 0, 1);
    }
    ~TGlyphTessellator() { gluDeleteTess(FTess); }
    TGlyphTessellator(const TGlyphTessellator&) = delete;
    TGlyphTessellator& operator=(const TGlyphTessellator&) = delete;

    void Fill(const TOutlineContours& outline)
    {
        auto contours = outline.Contours();
        TCombinedVertices combined;
        gluTessBeginPolygon(FTess, &combined);
        for (auto& contour : contours) {
            gluTessBeginContour(FTess);
            for (auto& vertex : contour)
                gluTessVertex(FTess, vertex.data(), vertex.data());
            gluTessEndContour(FTess);
        }
        gluTessEndPolygon(FTess);
    }

private:
    GLUtesselator* FTess;
};

void CompileOutlineGlyph(FT_Face face, uint8_t code, TGlyphTessellator& tessellator, TGlyphMetricsFloat& metrics)
{
    metrics = {};
    const FT_UInt glyph = FT_Get_Char_Index(face, Cp1251ToUnicode(code));
    if (code == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    const double em = face->units_per_EM;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    metrics.BlackBoxX = static_cast<float>(static_cast<double>(m.width) / em);
    metrics.BlackBoxY = static_cast<float>(static_cast<double>(m.height) / em);
    metrics.OriginX = static_cast<float>(static_cast<double>(m.horiBearingX) / em);
    metrics.OriginY = static_cast<float>(static_cast<double>(m.horiBearingY) / em);
    metrics.CellIncX = static_cast<float>(static_cast<double>(m.horiAdvance) / em);
    tessellator.Fill(TOutlineContours(face->glyph->outline, em));
    glTranslatef(metrics.CellIncX, 0, 0);
}

} // namespace

int32_t FontPixelSize(int32_t points) { return (points * 96 + 36) / 72; }

TTextExtent MeasureText(const TFontStyle& style, int32_t pixelSize, std::string_view cp1251Text)
{
    FT_Face face = SizedFace(style, pixelSize);
    TTextExtent extent;
    extent.Height = RoundedPixels(face->size->metrics.ascender - face->size->metrics.descender);
    for (char c : cp1251Text) {
        const FT_UInt glyph = FT_Get_Char_Index(face, Cp1251ToUnicode(static_cast<uint8_t>(c)));
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0)
            extent.Width += RoundedPixels(face->glyph->advance.x);
    }
    return extent;
}

void BuildBitmapFontLists(const TFontStyle& style, int32_t pixelSize, uint32_t base)
{
    FT_Face face = SizedFace(style, pixelSize);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int code = 0; code < 256; ++code) {
        glNewList(base + static_cast<uint32_t>(code), GL_COMPILE);
        CompileBitmapGlyph(face, static_cast<uint8_t>(code));
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void BuildOutlineFontLists(const TFontStyle& style, uint32_t base, TFontMetrics& metrics)
{
    FT_Face face = TFaceCache::Instance().Face(style);
    TGlyphTessellator tessellator;
    for (int code = 0; code < 256; ++code) {
        glNewList(base + static_cast<uint32_t>(code), GL_COMPILE);
        CompileOutlineGlyph(face, static_cast<uint8_t>(code), tessellator, metrics[static_cast<size_t>(code)]);
        glEndList();
    }
}
