/* Draws the personal centre's follow and private-message buttons, day and
 * night, with the words they carry ("+ 关注", "已关注", "私信"), into resources/
 * at twice their 100 by 33 points. Run from the repository root:
 *   cc resources/tools/member_centre_buttons.c $(pkg-config --cflags --libs pangocairo) -lm -o /tmp/mcbuttons
 *   /tmp/mcbuttons resources
 */
#include <math.h>
#include <stdio.h>

#include <cairo.h>
#include <pango/pangocairo.h>

/* Each row of the table in main goes through draw, which makes a fresh 200 by 66 image, fills a
   rounded box, strokes its border if the row asks for one, sets the words over the middle and
   writes a PNG named after the row. All measures are pixels, twice the points, as no scale is set
   on the cairo context. The rows share no state, so their order does not matter. */
enum { kWidth = 200, kHeight = 66 };

struct Button {
  const char *name, *words;
  /* Red, green and blue from 0 to 255. The border colour is read only when bordered is set, so
     rows without one carry zeros there. */
  int fill[3], border[3], ink[3];
  int bordered;
};

static void source(cairo_t *cr, const int c[3]) { cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0); }

static void rounded(cairo_t *cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

static void draw(const char *dir, const struct Button *b) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t *cr = cairo_create(s);
  /* The box runs from 1 to 199 and 1 to 65. A stroke 2 wide lies half on each side of its path, so
     this inset keeps the whole border inside the image. */
  rounded(cr, 1, 1, kWidth - 2, kHeight - 2, 10);
  source(cr, b->fill);
  /* The path must outlive the fill, because the border strokes the same outline. */
  cairo_fill_preserve(cr);
  if (b->bordered) {
    source(cr, b->border);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else {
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
  cairo_move_to(cr, (kWidth - w) / 2.0, (kHeight - h) / 2.0);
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
  const struct Button buttons[] = {
      {"foucus", "+ 关注", {53, 160, 217}, {0, 0, 0}, {255, 255, 255}, 0},
      {"foucus_dark", "+ 关注", {61, 132, 170}, {0, 0, 0}, {209, 216, 220}, 0},
      {"Hit_foucus", "已关注", {250, 250, 250}, {53, 160, 217}, {53, 160, 217}, 1},
      {"Hit_foucus_dark", "已关注", {36, 37, 41}, {61, 132, 170}, {61, 132, 170}, 1},
      {"messege", "私信", {250, 250, 250}, {169, 169, 169}, {110, 110, 110}, 1},
      {"messege_dark", "私信", {36, 37, 41}, {110, 119, 130}, {165, 175, 187}, 1},
  };
  for (size_t i = 0; i < sizeof buttons / sizeof buttons[0]; ++i) draw(argv[1], &buttons[i]);
  return 0;
}
