// The faces the renderer draws with are read from their files, not mapped:
// a face opened by its path, as Cairo opens one, reads through a stream of
// its own, draws every glyph as the face FreeType maps does, and gives its
// file back when it goes.
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/render/Renderer.h"

namespace platform::render::testing {
namespace {

std::string fontFileOf(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

int openFiles() {
  int n = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++n;
    ::closedir(dir);
  }
  return n;
}

std::vector<unsigned char> glyphBitmap(FT_Face face, FT_ULong character) {
  if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return {};
  const FT_Bitmap& b = face->glyph->bitmap;
  std::vector<unsigned char> pixels;
  for (unsigned row = 0; row < b.rows; ++row)
    pixels.insert(pixels.end(), b.buffer + row * b.pitch, b.buffer + row * b.pitch + b.width);
  return pixels;
}

TEST(FontFileReadsTest, AFaceOpenedByItsPathReadsItsFileAndDrawsAsTheMappedFace) {
  const std::string file = fontFileOf(kRenderFontFamily);
  ASSERT_FALSE(file.empty());
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const int before = openFiles();

  FT_Face read = nullptr, mapped = nullptr;
  ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &read), 0);
  FT_Open_Args args{};
  args.flags = FT_OPEN_PATHNAME;
  args.pathname = const_cast<char*>(file.c_str());
  ASSERT_EQ(FT_Open_Face(library, &args, 0, &mapped), 0);
  // A stream that reads has a reading function; a mapped one has none.
  EXPECT_NE(read->stream->read, nullptr);
  EXPECT_EQ(mapped->stream->read, nullptr);
  EXPECT_EQ(read->num_glyphs, mapped->num_glyphs);
  EXPECT_EQ(read->num_faces, mapped->num_faces);
  ASSERT_EQ(FT_Set_Pixel_Sizes(read, 0, 28), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(mapped, 0, 28), 0);
  for (const char* text : {"Ag", "沃恩汽车论坛", "询底价，提交成功", "¥0.5-3万"}) {
    for (const char32_t c : toCodePoints(text)) {
      SCOPED_TRACE(text);
      const auto drawn = glyphBitmap(read, c);
      EXPECT_FALSE(drawn.empty());
      EXPECT_EQ(drawn, glyphBitmap(mapped, c));
    }
  }
  // What the stream reads is the file's bytes, whether it comes from a page
  // the stream kept or from the file: small reads in turn near places apart,
  // across a page's end, a large one, and at and past the file's end.
  {
    const std::string bytes = platform::readFileText(file).value_or("");
    ASSERT_EQ(bytes.size(), read->stream->size);
    const unsigned long size = read->stream->size;
    const struct {
      unsigned long offset, count;
    } reads[] = {{0, 4},       {4090, 12},       {size / 2, 64}, {8, 8},         {4095, 4096}, {4096, 4097},
                 {size / 3, 2}, {size / 2 + 60, 8}, {size - 3, 3},  {size - 2, 8}, {size, 4},    {size + 10, 4}};
    for (const auto& r : reads) {
      SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.count));
      std::vector<unsigned char> got(r.count);
      const unsigned long n = read->stream->read(read->stream, r.offset, got.data(), r.count);
      const std::string want = r.offset < size ? bytes.substr(r.offset, r.count) : std::string();
      ASSERT_EQ(n, want.size());
      EXPECT_EQ(std::string(got.begin(), got.begin() + static_cast<long>(n)), want);
    }
  }
  FT_Done_Face(mapped);
  FT_Done_Face(read);
  EXPECT_EQ(openFiles(), before) << "the file is closed with its face";

  // A path that names no font file opens nothing, and keeps nothing open.
  FT_Face none = nullptr;
  EXPECT_NE(FT_New_Face(library, "/nonexistent/font.ttc", 0, &none), 0);
  EXPECT_NE(FT_New_Face(library, "/proc/self", 0, &none), 0);
  EXPECT_NE(FT_New_Face(library, "/etc/hostname", 0, &none), 0);
  EXPECT_EQ(openFiles(), before);
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace platform::render::testing
