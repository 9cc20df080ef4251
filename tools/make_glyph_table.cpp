// Rasterises the fonts the editor and the skin use into C++ sources of 8-bit
// coverage, so that neither the module nor the skin tool needs a font library.
// Run by hand when a face changes; its output is kept in the source tree.
//
//   vexmora_make_glyph_table <font folder> <glyph_table_data.cpp> <skin_faces_data.cpp>
//
// The font folder holds LiberationSans-Regular.ttf and LiberationSans-Bold.ttf
// (on Debian /usr/share/fonts/truetype/liberation).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FaceRequest {
    const char* function;  // the C++ accessor that returns the face
    const char* file;      // in the font folder
    const char* name;
    int pixelSize;
    int firstCodePoint;
    int lastCodePoint;
};

// The module's faces: everything it draws at run time is 12-pixel text, and
// 24-pixel text in the editor at twice the size.
constexpr FaceRequest kModuleFaces[] = {
    {"normalFont", "LiberationSans-Regular.ttf", "Liberation Sans 12", 12, 32, 255},
    {"largeFont", "LiberationSans-Regular.ttf", "Liberation Sans 24", 24, 32, 255},
};

// Faces only the skin tool draws with. The large ones hold printable ASCII
// up to 'Z' (capitals, digits, punctuation), all the titles need.
constexpr FaceRequest kSkinFaces[] = {
    {"labelFont", "LiberationSans-Bold.ttf", "Liberation Sans Bold 12", 12, 32, 126},
    {"captionFont", "LiberationSans-Regular.ttf", "Liberation Sans 15", 15, 32, 126},
    {"wordmarkFont", "LiberationSans-Bold.ttf", "Liberation Sans Bold 20", 20, 32, 90},
    {"titleFont", "LiberationSans-Bold.ttf", "Liberation Sans Bold 46", 46, 32, 90},
    // The same at twice the size; the two titles only need the capitals
    // (and '?', which stands in for what a face lacks).
    {"labelFontLarge", "LiberationSans-Bold.ttf", "Liberation Sans Bold 24", 24, 32, 126},
    {"captionFontLarge", "LiberationSans-Regular.ttf", "Liberation Sans 30", 30, 32, 126},
    {"wordmarkFontLarge", "LiberationSans-Bold.ttf", "Liberation Sans Bold 40", 40, 63, 90},
    {"titleFontLarge", "LiberationSans-Bold.ttf", "Liberation Sans Bold 92", 92, 63, 90},
};

struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::uint32_t offset = 0;
};

struct RasterFace {
    int ascent = 0;
    int descent = 0;
    int lineHeight = 0;
    std::vector<Glyph> glyphs;
    std::vector<std::uint8_t> coverage;
};

int roundedPixels(FT_Pos value26dot6) { return int((value26dot6 + 32) >> 6); }

bool rasterise(FT_Library library, const std::string& folder, const FaceRequest& request, RasterFace& out)
{
    const std::string path = folder + "/" + request.file;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(face, 0, FT_UInt(request.pixelSize)) == 0;
    if (ok) {
        out.ascent = roundedPixels(face->size->metrics.ascender);
        out.descent = -roundedPixels(face->size->metrics.descender);
        out.lineHeight = roundedPixels(face->size->metrics.height);
    }
    // Code points the font has no glyph for (the C1 controls) share the '?'
    // glyph, so text with them shows a question mark as the toolkit promises.
    int questionMark = -1;
    for (int codePoint = request.firstCodePoint; ok && codePoint <= request.lastCodePoint; ++codePoint) {
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(codePoint));
        if (index == 0 && codePoint != ' ') {
            if (questionMark < 0) {
                std::fprintf(stderr, "%s lacks U+%04X before '?' was rasterised\n", request.name, codePoint);
                ok = false;
                break;
            }
            out.glyphs.push_back(out.glyphs[std::size_t(questionMark)]);
            continue;
        }
        // Hinted outlines, normal anti-aliasing: crisp stems at small sizes
        // and whole-pixel advances, so text set by the toolkit and by the
        // skin tool lines up the same way.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            std::fprintf(stderr, "%s: cannot render U+%04X\n", request.name, codePoint);
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph glyph;
        glyph.advance = roundedPixels(slot->advance.x);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = int(bitmap.width);
        glyph.height = int(bitmap.rows);
        glyph.offset = std::uint32_t(out.coverage.size());
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                out.coverage.push_back(bitmap.buffer[std::ptrdiff_t(y) * bitmap.pitch + x]);
        if (codePoint == '?') questionMark = int(out.glyphs.size());
        out.glyphs.push_back(glyph);
    }
    FT_Done_Face(face);
    return ok;
}

void writeFace(std::FILE* file, const FaceRequest& request, const RasterFace& face)
{
    std::fprintf(file, "namespace {\n\nconst std::uint8_t %sCoverage[] = {", request.function);
    for (std::size_t i = 0; i < face.coverage.size(); ++i)
        std::fprintf(file, "%s0x%02x,", i % 20 == 0 ? "\n    " : "", face.coverage[i]);
    std::fprintf(file, "\n};\n\n");
    std::fprintf(file, "// advance, left, top, width, height, offset\nconst GlyphMetrics %sGlyphs[] = {\n",
                 request.function);
    for (std::size_t i = 0; i < face.glyphs.size(); ++i) {
        const Glyph& g = face.glyphs[i];
        const int codePoint = request.firstCodePoint + int(i);
        std::fprintf(file, "    {%d, %d, %d, %d, %d, %u},  // %d", g.advance, g.left, g.top, g.width, g.height,
                     unsigned(g.offset), codePoint);
        if (codePoint > 32 && codePoint < 127) std::fprintf(file, " '%c'", codePoint);
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "};\n\n}  // namespace\n\n");
    std::fprintf(file, "const GlyphFace& %s()\n{\n", request.function);
    std::fprintf(file, "    static const GlyphFace face{\"%s\", %d, %d, %d, %d, %d, %d, %sGlyphs, %sCoverage};\n",
                 request.name, request.pixelSize, face.ascent, face.descent, face.lineHeight, request.firstCodePoint,
                 int(face.glyphs.size()), request.function, request.function);
    std::fprintf(file, "    return face;\n}\n");
}

template <std::size_t count>
bool writeSource(FT_Library library, const std::string& folder, const char* path, const char* header,
                 const FaceRequest (&requests)[count])
{
    std::vector<RasterFace> faces(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!rasterise(library, folder, requests[i], faces[i])) return false;

    std::FILE* file = std::fopen(path, "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    std::fprintf(file,
                 "// Generated by tools/make_glyph_table from Liberation Sans (licence in\n"
                 "// platform/gui/LICENSE.LiberationSans); do not edit.\n"
                 "#include \"%s\"\n\n#include <cstdint>\n\n",
                 header);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) std::fputc('\n', file);
        writeFace(file, requests[i], faces[i]);
    }
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <font folder> <glyph_table_data.cpp> <skin_faces_data.cpp>\n", argv[0]);
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "cannot start FreeType\n");
        return 1;
    }
    const std::string folder = argv[1];
    const bool ok = writeSource(library, folder, argv[2], "platform/gui/glyph_table.h", kModuleFaces) &&
                    writeSource(library, folder, argv[3], "tools/skin_faces.h", kSkinFaces);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
