/* Draws the pictures of the launch-cover panel and the about screen (our own
 * artwork) into resources/images: the panel's open, close and share buttons,
 * the about screen's logo and its rights line by day and by night, and the
 * arrow of the settings rows. Run from the repository root:
 *   cc home/tools/make_launch_pictures.c $(pkg-config --cflags --libs pangocairo) -lm -o /tmp/mklaunch
 *   /tmp/mklaunch resources/images
 */
#include <math.h>
#include <stdio.h>

#include <cairo.h>
#include <pango/pangocairo.h>

static const char *dir;

static void rgb(cairo_t *cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

/* Text centred on (cx, cy), or starting at cx when left is set. */
static void text_at(cairo_t *cr, const char *s, double size, double cx, double cy, int left, int bold) {
  PangoLayout *layout = pango_cairo_create_layout(cr);
  char font[64];
  snprintf(font, sizeof font, "WenQuanYi Micro Hei %s%g", bold ? "Bold " : "", size);
  PangoFontDescription *desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, s, -1);
  int w, h;
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_move_to(cr, left ? cx : cx - w / 2.0, cy - h / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(desc);
  g_object_unref(layout);
}

static void rounded(cairo_t *cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

/* A picture of w x h points drawn at double scale (coordinates in points). */
static cairo_surface_t *begin(double w, double h, cairo_t **cr) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)ceil(w * 2), (int)ceil(h * 2));
  *cr = cairo_create(s);
  cairo_scale(*cr, 2, 2);
  return s;
}

static void end(cairo_surface_t *s, cairo_t *cr, const char *name) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s@2x.png", dir, name);
  cairo_surface_write_to_png(s, path);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* A chevron pointing right (dir 1) or left (dir -1) centred on (cx, cy). */
static void chevron(cairo_t *cr, double cx, double cy, double size, int dir) {
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, cx - dir * size / 2, cy - size);
  cairo_line_to(cr, cx + dir * size / 2, cy);
  cairo_line_to(cr, cx - dir * size / 2, cy + size);
  cairo_stroke(cr);
}

int main(int argc, char **argv) {
  dir = argc > 1 ? argv[1] : "resources/images";
  cairo_t *cr;
  cairo_surface_t *s;

  /* The open button: a tab at the screen's left edge with a right chevron. */
  s = begin(50, 46, &cr);
  rounded(cr, -10, 6, 44, 34, 10);
  rgb(cr, 53, 160, 217);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  chevron(cr, 16, 23, 8, 1);
  end(s, cr, "Begin_Btn_Right");

  /* The close button: a round button with a left chevron. */
  s = begin(50, 50, &cr);
  cairo_arc(cr, 25, 25, 18, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  chevron(cr, 24, 25, 8, -1);
  end(s, cr, "Begin_Btn_Left");

  /* The share button: three linked nodes in a circle. */
  s = begin(40, 40, &cr);
  cairo_arc(cr, 20, 20, 18, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 25, 12); cairo_line_to(cr, 14, 20); cairo_line_to(cr, 25, 28); cairo_stroke(cr);
  cairo_arc(cr, 25, 12, 3.5, 0, 2 * M_PI); cairo_fill(cr);
  cairo_arc(cr, 14, 20, 3.5, 0, 2 * M_PI); cairo_fill(cr);
  cairo_arc(cr, 25, 28, 3.5, 0, 2 * M_PI); cairo_fill(cr);
  end(s, cr, "Begin_Btn_Share");

  /* The about screen's logo: a rounded tile with a white V. */
  s = begin(60, 60, &cr);
  rounded(cr, 0, 0, 60, 60, 12);
  rgb(cr, 53, 160, 217);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  text_at(cr, "V", 28, 30, 30, 0, 1);
  end(s, cr, "Setting_Logo_Vorn");

  /* The rights line under the about screen, by day and by night. */
  for (int night = 0; night < 2; ++night) {
    s = begin(320, 55, &cr);
    if (night) rgb(cr, 110, 119, 130); else rgb(cr, 160, 160, 160);
    text_at(cr, "沃恩汽车 版权所有", 11, 160, 20, 0, 0);
    text_at(cr, "Copyright © 2026 Vorn Auto. All Rights Reserved.", 9, 160, 38, 0, 0);
    end(s, cr, night ? "Setting_About_Copyright_black" : "Setting_About_Copyright");
  }

  /* The arrow of the settings rows. */
  s = begin(8, 15, &cr);
  rgb(cr, 180, 180, 180);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 1.5, 1.5); cairo_line_to(cr, 6.5, 7.5); cairo_line_to(cr, 1.5, 13.5);
  cairo_stroke(cr);
  end(s, cr, "Setting_Arrow");
  return 0;
}
