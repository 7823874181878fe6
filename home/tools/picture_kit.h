/* The drawing helpers the home screen's picture tools share: colours, centred
 * or left-set text, rounded boxes, and pictures of w x h points drawn at double
 * scale and written to DIR/NAME@2x.png. Each tool sets `dir` from its argument.
 * Repack what they draw with resources/tools/repack_pictures.c. */
#ifndef HOME_TOOLS_PICTURE_KIT_H
#define HOME_TOOLS_PICTURE_KIT_H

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

#endif
