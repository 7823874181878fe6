/* Draws the older conversation screen's pictures that carry words or sit on a
 * bubble, into resources/ at twice their size in points: the copy and delete
 * halves of the menu over a bubble ("复制", "删除", the pointer below them)
 * and of the menu under a bubble ("...02", the pointer above), each 62 by 45
 * points, the two halves making one dark box with the pointer where they
 * meet; and the failure prompt (17 by 15 points, stretched between 8-point
 * caps), a faint line under the portal's reason. Run from the repository root:
 *   cc resources/tools/message_menu_pictures.c $(pkg-config --cflags --libs pangocairo) -lm -o /tmp/menus
 *   /tmp/menus resources
 * then repack them (resources/tools/repack_pictures.c). */
#include <math.h>
#include <stdio.h>

#include <cairo.h>
#include <pango/pangocairo.h>

static void save(cairo_surface_t *s, const char *dir, const char *name) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s@2x.png", dir, name);
  cairo_surface_write_to_png(s, path);
}

// One half of the menu: `left` the copy half (rounded at the left, the
// pointer's left half at its right end), `below` a menu under the bubble.
static void half(const char *dir, const char *name, const char *words, int left, int below) {
  const double kW = 124, kH = 90, kBox = 74, kPointer = 16, r = 12;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)kW, (int)kH);
  cairo_t *cr = cairo_create(s);
  const double top = below ? kH - kBox : 0;
  cairo_set_source_rgba(cr, 64 / 255.0, 66 / 255.0, 72 / 255.0, 0.98);
  cairo_new_sub_path(cr);
  if (left) {
    cairo_arc(cr, r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_line_to(cr, kW, top);
    cairo_line_to(cr, kW, top + kBox);
    cairo_arc(cr, r, top + kBox - r, r, M_PI / 2, M_PI);
  } else {
    cairo_move_to(cr, 0, top);
    cairo_arc(cr, kW - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr, kW - r, top + kBox - r, r, 0, M_PI / 2);
    cairo_line_to(cr, 0, top + kBox);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  // The pointer's half at the joint.
  const double edge = left ? kW : 0, inner = left ? kW - kPointer : kPointer;
  if (below) {
    cairo_move_to(cr, edge, 0);
    cairo_line_to(cr, inner, top);
    cairo_line_to(cr, edge, top);
  } else {
    cairo_move_to(cr, edge, kH);
    cairo_line_to(cr, inner, kBox);
    cairo_line_to(cr, edge, kBox);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  // A thin divider on the delete half's joint.
  if (!left) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_rectangle(cr, 0, top + 14, 1, kBox - 28);
    cairo_fill(cr);
  }

  PangoLayout *layout = pango_cairo_create_layout(cr);
  PangoFontDescription *font = pango_font_description_from_string("WenQuanYi Micro Hei");
  pango_font_description_set_absolute_size(font, 28 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, words, -1);
  int w, h;
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, (kW - w) / 2.0, top + (kBox - h) / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  save(s, dir, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// The reason's underline: a faint rounded stroke along the top of the box,
// the reason itself standing just above it.
static void prompt(const char *dir) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 34, 30);
  cairo_t *cr = cairo_create(s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 2, 3);
  cairo_line_to(cr, 32, 3);
  cairo_set_source_rgba(cr, 148 / 255.0, 148 / 255.0, 148 / 255.0, 0.6);
  cairo_stroke(cr);
  save(s, dir, "Dialogue_Prompt");
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  half(argv[1], "Forum_Message_Copy", "复制", 1, 0);
  half(argv[1], "Forum_Message_Del", "删除", 0, 0);
  half(argv[1], "Forum_Message_Copy02", "复制", 1, 1);
  half(argv[1], "Forum_Message_Del02", "删除", 0, 1);
  prompt(argv[1]);
  return 0;
}
