/* Draws the buttons whose pictures carry their words, day and night, into
 * resources/ at twice their size in points: the personal centre's follow and
 * private-message buttons ("+ 关注", "已关注", "私信"), its favourites, drafts
 * and edit-profile buttons ("收藏", "草稿", "编辑资料"), the series page's two
 * short buttons ("询底价" with a phone, "参数配置" with a list) and the dealer
 * page's call button ("拨打电话" with a phone), normal and pressed. Run from the repository root:
 *   cc resources/tools/worded_buttons.c $(pkg-config --cflags --libs pangocairo) -lm -o /tmp/worded
 *   /tmp/worded resources
 */
#include <math.h>
#include <stdio.h>

#include <cairo.h>
#include <pango/pangocairo.h>

// Each row of the table in main goes through draw, which sizes an image from the row, fills and
// perhaps borders a rounded box, then sets an optional glyph and the words side by side and writes
// a PNG named after the row. The glyph has no colour of its own: it takes whatever source draw has
// set on the context. Sizes in the table are points, and draw doubles them once, so everything
// after that is in pixels. The rows share no state, so their order does not matter.
enum Glyph { kNoGlyph, kPhone, kList };

struct Button {
  const char *name, *words;
  int width, height;  // in points
  // Red, green and blue from 0 to 255. The border is read only when bordered is set, so the zeros
  // in borderless rows are not a black edge.
  int fill[3], border[3], ink[3];
  int bordered;
  enum Glyph glyph;
};

// Cairo takes channels from 0 to 1. Dividing by 255.0 matters: in whole numbers 53 / 255 would be
// 0.
static void source(cairo_t *cr, const int c[3]) { cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0); }

// Four quarter circles, clockwise from the top right; cairo joins the end of one arc to the start
// of the next with a straight side. The new sub-path keeps a line from being drawn from the
// current point to the first arc.
static void rounded(cairo_t *cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A phone's outline or three lines, in the ink, 20 by 26 pixels at (x, y).
static void glyph(cairo_t *cr, enum Glyph g, double x, double y) {
  cairo_set_line_width(cr, 3);
  if (g == kPhone) {
    // The outline is set in by 2, so with a stroke 3 wide its ink runs from x + 0.5 to x + 19.5,
    // within the 20 pixels allowed.
    rounded(cr, x + 2, y, 16, 26, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + 8, y + 20, 4, 2);
    cairo_fill(cr);
  } else if (g == kList) {
    for (int i = 0; i < 3; ++i) {
      // The lines lie at y + 2, y + 13 and y + 24, so their ink covers 0.5 to 25.5 of the 26
      // pixels. Each move starts a new sub-path, which lets one stroke after the loop draw all
      // three unjoined.
      cairo_move_to(cr, x, y + 2 + 11 * i);
      cairo_line_to(cr, x + 20, y + 2 + 11 * i);
    }
    cairo_stroke(cr);
  }
}

static void draw(const char *dir, const struct Button *b) {
  // A row of 140 by 37 points becomes an image of 280 by 74 pixels.
  const int kWidth = 2 * b->width, kHeight = 2 * b->height;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t *cr = cairo_create(s);
  // Buttons with words alone get corners of radius 10, those with a glyph 4. The inset of 1 leaves
  // room for the outer half of the border.
  rounded(cr, 1, 1, kWidth - 2, kHeight - 2, b->glyph == kNoGlyph ? 10 : 4);
  source(cr, b->fill);
  cairo_fill_preserve(cr);
  if (b->bordered) {
    source(cr, b->border);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else {
    // The fill kept the box's path. Left in place, it would be stroked in the ink along with the
    // phone, whose own outline only adds a sub-path.
    cairo_new_path(cr);
  }

  PangoLayout *layout = pango_cairo_create_layout(cr);
  PangoFontDescription *font = pango_font_description_from_string("WenQuanYi Micro Hei");
  pango_font_description_set_absolute_size(font, 28 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, b->words, -1);
  int w, h;
  pango_layout_get_pixel_size(layout, &w, &h);
  source(cr, b->ink);
  // The glyph and the words are centred together, 12 pixels apart.
  const double glyphWidth = b->glyph == kNoGlyph ? 0 : 32;
  // With words 84 wide on a 280 wide button, left is (280 - 32 - 84) / 2 = 82: the glyph covers 82
  // to 102, the words 114 to 198, and 82 pixels remain at the right.
  const double left = (kWidth - glyphWidth - w) / 2.0;
  glyph(cr, b->glyph, left, (kHeight - 26) / 2.0);
  source(cr, b->ink);
  cairo_move_to(cr, left + glyphWidth, (kHeight - h) / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);

  char path[512];
  snprintf(path, sizeof path, "%s/%s@2x.png", dir, b->name);
  cairo_surface_write_to_png(s, path);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  // The first six rows have the same names, sizes and colours as the table in
  // member_centre_buttons.c, so both tools write those files and the last one run decides them.
  // From "favorite" on, the rows come in pairs, normal then pressed, that differ only in name and
  // fill.
  const struct Button buttons[] = {
      {"foucus", "+ 关注", 100, 33, {53, 160, 217}, {0, 0, 0}, {255, 255, 255}, 0, kNoGlyph},
      {"foucus_dark", "+ 关注", 100, 33, {61, 132, 170}, {0, 0, 0}, {209, 216, 220}, 0, kNoGlyph},
      {"Hit_foucus", "已关注", 100, 33, {250, 250, 250}, {53, 160, 217}, {53, 160, 217}, 1, kNoGlyph},
      {"Hit_foucus_dark", "已关注", 100, 33, {36, 37, 41}, {61, 132, 170}, {61, 132, 170}, 1, kNoGlyph},
      {"messege", "私信", 100, 33, {250, 250, 250}, {169, 169, 169}, {110, 110, 110}, 1, kNoGlyph},
      {"messege_dark", "私信", 100, 33, {36, 37, 41}, {110, 119, 130}, {165, 175, 187}, 1, kNoGlyph},
      {"favorite", "收藏", 47, 47, {250, 250, 250}, {169, 169, 169}, {110, 110, 110}, 1, kNoGlyph},
      {"favorite_hit", "收藏", 47, 47, {230, 230, 230}, {169, 169, 169}, {110, 110, 110}, 1, kNoGlyph},
      {"fav_dark", "收藏", 47, 47, {36, 37, 41}, {110, 119, 130}, {165, 175, 187}, 1, kNoGlyph},
      {"fav_dark_hit", "收藏", 47, 47, {49, 50, 55}, {110, 119, 130}, {165, 175, 187}, 1, kNoGlyph},
      {"scratch", "草稿", 47, 47, {250, 250, 250}, {169, 169, 169}, {110, 110, 110}, 1, kNoGlyph},
      {"scratch_hit", "草稿", 47, 47, {230, 230, 230}, {169, 169, 169}, {110, 110, 110}, 1, kNoGlyph},
      {"skt_dark", "草稿", 47, 47, {36, 37, 41}, {110, 119, 130}, {165, 175, 187}, 1, kNoGlyph},
      {"skt_dark_hit", "草稿", 47, 47, {49, 50, 55}, {110, 119, 130}, {165, 175, 187}, 1, kNoGlyph},
      {"edit", "编辑资料", 115, 46, {250, 250, 250}, {53, 160, 217}, {53, 160, 217}, 1, kNoGlyph},
      {"edit_hit", "编辑资料", 115, 46, {230, 230, 230}, {53, 160, 217}, {53, 160, 217}, 1, kNoGlyph},
      {"idet_dark", "编辑资料", 115, 46, {36, 37, 41}, {61, 132, 170}, {165, 175, 187}, 1, kNoGlyph},
      {"idet_dark_hit", "编辑资料", 115, 46, {49, 50, 55}, {61, 132, 170}, {165, 175, 187}, 1, kNoGlyph},
      {"Models_Info_Btn_Ask01", "询底价", 140, 37, {53, 160, 217}, {0, 0, 0}, {255, 255, 255}, 0, kPhone},
      {"Models_Info_Btn_Ask02", "询底价", 140, 37, {40, 130, 180}, {0, 0, 0}, {255, 255, 255}, 0, kPhone},
      {"Models_Info_Btn_Ask01_night", "询底价", 140, 37, {61, 132, 170}, {0, 0, 0}, {209, 216, 220}, 0, kPhone},
      {"Models_Info_Btn_Ask02_night", "询底价", 140, 37, {36, 110, 149}, {0, 0, 0}, {209, 216, 220}, 0, kPhone},
      {"Models_Info_Btn_More01", "参数配置", 140, 37, {255, 255, 255}, {53, 160, 217}, {53, 160, 217}, 1, kList},
      {"Models_Info_Btn_More02", "参数配置", 140, 37, {230, 230, 230}, {53, 160, 217}, {53, 160, 217}, 1, kList},
      {"Models_Info_Btn_More01_night", "参数配置", 140, 37, {49, 50, 55}, {61, 132, 170}, {165, 175, 187}, 1, kList},
      {"Models_Info_Btn_More02_night", "参数配置", 140, 37, {40, 41, 45}, {61, 132, 170}, {165, 175, 187}, 1, kList},
      {"Models_Jing_Btn_Call01", "拨打电话", 140, 33, {255, 255, 255}, {53, 160, 217}, {53, 160, 217}, 1, kPhone},
      {"Models_Jing_Btn_Call02", "拨打电话", 140, 33, {230, 230, 230}, {53, 160, 217}, {53, 160, 217}, 1, kPhone},
      {"Models_Jing_Btn_Call01_black", "拨打电话", 140, 33, {49, 50, 55}, {61, 132, 170}, {165, 175, 187}, 1, kPhone},
      {"Models_Jing_Btn_Call02_black", "拨打电话", 140, 33, {40, 41, 45}, {61, 132, 170}, {165, 175, 187}, 1, kPhone},
  };
  // The count comes from the table itself, so a new row is drawn without any other change.
  for (size_t i = 0; i < sizeof buttons / sizeof buttons[0]; ++i) draw(argv[1], &buttons[i]);
  return 0;
}
