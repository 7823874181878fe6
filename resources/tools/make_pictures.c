/* Draws the stand-in pictures of the application's resources (share tiles,
 * launch logo and default launch pictures, web page toolbar buttons, icon, the
 * login form's clear buttons) into
 * resources/images. Run from the repository root:
 *   cc resources/tools/make_pictures.c $(pkg-config --cflags --libs pangocairo libjpeg) -lm -o /tmp/mkpics
 *   /tmp/mkpics resources/images
 * then repack them with resources/tools/repack_pictures.c.
 */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "cairo_jpeg.h"

/* Draws a fixed set of pictures with cairo and writes each one to a file in a single output
   directory. Every drawing takes the same path: surface makes a clear canvas and its context, the
   shape and text helpers draw on it, save_png or save_jpeg writes it out, and both handles are
   destroyed. The helpers share the context's state, so a colour must be set before the text or
   shape that uses it. main sets dir before the first drawing, since both save functions build
   their paths from it. */
static const char *dir;

/* Takes parts from 0 to 255 and sets an opaque source, which stays in force for later fills,
   strokes and text until another source is set. */
static void rgb(cairo_t *cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

/* Centres one line on (cx, cy) by measuring the layout first and moving half its width left and
   half its height up. The colour is whatever source the caller has set. */
static void text(cairo_t *cr, const char *s, double size, double cx, double cy) {
  PangoLayout *layout = pango_cairo_create_layout(cr);
  char font[64];
  /* The size carries no "px", so Pango reads it as points, not pixels. text_width builds the same
     string, and the two must stay alike or tile would measure one font and draw another. */
  snprintf(font, sizeof font, "WenQuanYi Micro Hei %g", size);
  PangoFontDescription *desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, s, -1);
  int w, h;
  pango_layout_get_pixel_size(layout, &w, &h);
  /* Pango draws a layout from its top left corner, so a 60 by 20 layout centred on (36, 36) starts
     at (6, 26). */
  cairo_move_to(cr, cx - w / 2.0, cy - h / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(desc);
  g_object_unref(layout);
}

/* Adds a closed path with its corner at the origin and leaves the filling or stroking to the
   caller, who translates first to place it elsewhere. r may be at most half the shorter side; at
   exactly half, the ends become half circles, as in the 480 by 60 box with radius 30. */
static void rounded(cairo_t *cr, double w, double h, double r) {
  /* Without a new sub-path, cairo_arc would draw a line from any current point to the first
     corner. */
  cairo_new_sub_path(cr);
  /* Each arc is joined to the one before by a straight line, which makes the sides; closing the
     path adds the left one. For 120 by 120 with radius 26, this arc runs from (94, 0) to (120,
     26). */
  cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

static void save_png(cairo_surface_t *s, const char *name) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  cairo_surface_write_to_png(s, path);
}

/* The JPEG writer drops alpha, so the picture should be painted over its whole area first, as boot
   does. A failed write ends the program with status 1, and later pictures are not made. */
static void save_jpeg(cairo_surface_t *s, const char *name) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  if (write_surface_jpeg(s, path, 85) != 0) exit(1);
}

/* A new ARGB32 surface starts fully clear, so whatever is not painted stays transparent in a PNG.
   The caller owns both the returned surface and the context put in *cr, and must destroy both. */
static cairo_surface_t *surface(int w, int h, cairo_t **cr) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  *cr = cairo_create(s);
  return s;
}

/* The width in pixels of a text in the pictures' font at a size. */
static int text_width(cairo_t *cr, const char *s, double size) {
  /* Nothing is drawn here; the context gives the layout the resolution and font settings that text
     will also get from it. */
  PangoLayout *layout = pango_cairo_create_layout(cr);
  char font[64];
  snprintf(font, sizeof font, "WenQuanYi Micro Hei %g", size);
  PangoFontDescription *desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, s, -1);
  int w, h;
  pango_layout_get_pixel_size(layout, &w, &h);
  pango_font_description_free(desc);
  g_object_unref(layout);
  return w;
}

/* A share tile: its word in white on a rounded square, at most 40 pixels high
 * and never wider than the square less a margin of 14 pixels each side, so a
 * longer word ("朋友圈") is drawn smaller instead of being cut at the edges. */
static void tile(const char *name, int r, int g, int b, const char *glyph) {
  cairo_t *cr;
  cairo_surface_t *s = surface(120, 120, &cr);
  rounded(cr, 120, 120, 26);
  rgb(cr, r, g, b);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  /* Starts at 40 and goes down by 1 until the word fits. It stops at 10 even if the word is still
     too wide, so the loop ends for any text. */
  double size = 40;
  /* 120 less two margins of 14 leaves 92 pixels for the word. */
  const int room = 120 - 2 * 14;
  while (size > 10 && text_width(cr, glyph, size) > room) size -= 1;
  text(cr, glyph, size, 60, 60);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* Fills a 640 by 916 picture with a gradient from the given colour at the top to light grey at the
   bottom, then draws the name and the given line in white on its upper half. */
static void boot(const char *name, int r1, int g1, int b1, const char *line) {
  cairo_t *cr;
  cairo_surface_t *s = surface(640, 916, &cr);
  cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 0, 916);
  cairo_pattern_add_color_stop_rgb(p, 0, r1 / 255.0, g1 / 255.0, b1 / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, 236 / 255.0, 236 / 255.0, 236 / 255.0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  rgb(cr, 255, 255, 255);
  text(cr, "沃恩汽车", 52, 320, 360);
  text(cr, line, 24, 320, 450);
  save_jpeg(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* The disc and the two lines below it are placed by shares of the height, so one layout serves
   both heights: the disc's centre is at about 409 for 1136 and about 346 for 960. The last line
   keeps a fixed 90 pixels from the bottom. */
static void guide(const char *name, int h) {
  cairo_t *cr;
  cairo_surface_t *s = surface(640, h, &cr);
  rgb(cr, 255, 255, 255);
  cairo_paint(cr);
  rgb(cr, 53, 160, 217);
  cairo_arc(cr, 320, h * 0.36, 150, 0, 2 * M_PI);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  text(cr, "5.1", 60, 320, h * 0.36);
  rgb(cr, 51, 51, 51);
  text(cr, "全新版本", 36, 320, h * 0.62);
  rgb(cr, 136, 136, 136);
  text(cr, "资讯、论坛、选车，一触即达", 22, 320, h * 0.62 + 70);
  text(cr, "轻触任意处开始", 18, 320, h - 90);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* Draws one line icon about the picture's centre on a clear ground. The icon's size is fixed in
   pixels, so w and h change only the space around it. A kind outside 0 to 4 draws nothing and
   still saves a clear picture. */
static void button(const char *name, int w, int h, int r, int g, int b, int kind) {
  cairo_t *cr;
  cairo_surface_t *s = surface(w, h, &cr);
  rgb(cr, r, g, b);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  double cx = w / 2.0, cy = h / 2.0;
  switch (kind) {
    case 0: /* back */
      cairo_move_to(cr, cx + 10, cy - 20); cairo_line_to(cr, cx - 10, cy); cairo_line_to(cr, cx + 10, cy + 20);
      cairo_stroke(cr); break;
    case 1: /* forward */
      cairo_move_to(cr, cx - 10, cy - 20); cairo_line_to(cr, cx + 10, cy); cairo_line_to(cr, cx - 10, cy + 20);
      cairo_stroke(cr); break;
    case 2: /* refresh */
      /* The arc runs clockwise from -60 to 270 degrees, leaving a gap of 30 degrees just right of
         the top, where the arrowhead goes. */
      cairo_arc(cr, cx, cy, 18, -M_PI / 3, 3 * M_PI / 2); cairo_stroke(cr);
      cairo_move_to(cr, cx + 4, cy - 26); cairo_line_to(cr, cx + 10, cy - 16); cairo_line_to(cr, cx - 2, cy - 12);
      cairo_stroke(cr); break;
    case 3: /* more */
      /* Filling inside the loop empties the path each time; otherwise the next arc would be joined
         to the last dot by a line. */
      for (int i = -1; i <= 1; ++i) { cairo_arc(cr, cx + i * 18, cy, 5, 0, 2 * M_PI); cairo_fill(cr); }
      break;
    case 4: /* share */
      cairo_set_line_width(cr, 4);
      /* Each ring is stroked by itself so that no line joins it to the next. */
      cairo_arc(cr, cx - 14, cy, 7, 0, 2 * M_PI); cairo_stroke(cr);
      cairo_arc(cr, cx + 14, cy - 14, 7, 0, 2 * M_PI); cairo_stroke(cr);
      cairo_arc(cr, cx + 14, cy + 14, 7, 0, 2 * M_PI); cairo_stroke(cr);
      /* The links stop near the rings' rims, about 6.7 pixels from a centre against a radius of 7,
         so the rings stay hollow. */
      cairo_move_to(cr, cx - 8, cy - 3); cairo_line_to(cr, cx + 8, cy - 11); cairo_stroke(cr);
      cairo_move_to(cr, cx - 8, cy + 3); cairo_line_to(cr, cx + 8, cy + 11); cairo_stroke(cr);
      break;
  }
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* The city choosers' close cross, fold arrows and band picture. */
static void city_close(const char *name) {
  cairo_t *cr;
  cairo_surface_t *s = surface(100, 100, &cr);
  rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 34, 34); cairo_line_to(cr, 66, 66);
  cairo_move_to(cr, 66, 34); cairo_line_to(cr, 34, 66);
  cairo_stroke(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

static void city_arrow(const char *name, int up, int r, int g, int b) {
  cairo_t *cr;
  cairo_surface_t *s = surface(32, 20, &cr);
  rgb(cr, r, g, b);
  /* Screen y grows downwards, so the upward arrow has its tip at y 2 and its base at y 18. */
  if (up) {
    cairo_move_to(cr, 2, 18); cairo_line_to(cr, 16, 2); cairo_line_to(cr, 30, 18);
  } else {
    cairo_move_to(cr, 2, 2); cairo_line_to(cr, 16, 18); cairo_line_to(cr, 30, 2);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* A small arrow pointing down, the width of the picture. */
static void down_arrow(const char *name, int w, int h, int r, int g, int b) {
  cairo_t *cr;
  cairo_surface_t *s = surface(w, h, &cr);
  rgb(cr, r, g, b);
  cairo_move_to(cr, 1, 1); cairo_line_to(cr, w / 2.0, h - 1); cairo_line_to(cr, w - 1, 1);
  cairo_close_path(cr);
  cairo_fill(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* The featured tab's expand arrow (11 x 14 points): a stem with its head. The
 * folded state ("Up") points down, to what a tap lets down; the let-down state
 * ("Down") points up. The thread page's pull indicators read them the same
 * way: the upper one's arrow points down as the page is pulled down. */
static void stem_arrow(const char *name, int down, int r, int g, int b) {
  cairo_t *cr;
  cairo_surface_t *s = surface(22, 28, &cr);
  rgb(cr, r, g, b);
  if (!down) {
    /* Together these two steps turn y into 28 - y, so the tip drawn at 26 lands at 2 and the arrow
       points up. The shape below is therefore written once, pointing down. */
    cairo_translate(cr, 0, 28);
    cairo_scale(cr, 1, -1);
  }
  cairo_rectangle(cr, 9, 2, 4, 16);
  cairo_fill(cr);
  cairo_move_to(cr, 1, 14); cairo_line_to(cr, 11, 26); cairo_line_to(cr, 21, 14);
  cairo_close_path(cr);
  cairo_fill(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* The letter bubble of the brand list and the board directory: a light box with
 * a grey rim, on which the dark letter of the day reads, and which the night
 * shows at 0.3 under a light letter. */
static void letter_box(const char *name) {
  cairo_t *cr;
  cairo_surface_t *s = surface(126, 126, &cr);
  /* The rim is 2 pixels wide and centred on its path. Moving in by 1 and drawing 124 of the 126
     pixels keeps its whole width inside the picture. */
  cairo_translate(cr, 1, 1);
  rounded(cr, 124, 124, 16);
  cairo_set_source_rgba(cr, 252 / 255.0, 252 / 255.0, 252 / 255.0, 0.95);
  /* Keeps the path after filling, since the stroke for the rim needs it. */
  cairo_fill_preserve(cr);
  rgb(cr, 190, 192, 196);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

static void city_band(const char *name) {
  cairo_t *cr;
  cairo_surface_t *s = surface(640, 42, &cr);
  cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 0, 42);
  /* White fades from 0.35 opaque at the top to fully clear at the bottom, so what lies behind the
     band shows through; only the 2 pixel line below is opaque. */
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  rgb(cr, 200, 200, 200);
  cairo_rectangle(cr, 0, 40, 640, 2);
  cairo_fill(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

static void field_clear(const char *name, int r, int g, int b) {
  cairo_t *cr;
  cairo_surface_t *s = surface(32, 32, &cr);
  cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
  rgb(cr, r, g, b);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 11, 11); cairo_line_to(cr, 21, 21);
  cairo_move_to(cr, 21, 11); cairo_line_to(cr, 11, 21);
  cairo_stroke(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* The forum screens' small marks: a picture mark, a round microphone, a box. */
static void picture_mark(const char *name, int r, int g, int b) {
  cairo_t *cr;
  cairo_surface_t *s = surface(24, 20, &cr);
  rgb(cr, r, g, b);
  cairo_set_line_width(cr, 2);
  /* Set in by half the line width, so the 2 pixel frame reaches exactly to the edges of the 24 by
     20 picture. */
  cairo_rectangle(cr, 1, 1, 22, 18);
  cairo_stroke(cr);
  cairo_move_to(cr, 3, 17); cairo_line_to(cr, 9, 9); cairo_line_to(cr, 14, 14); cairo_line_to(cr, 17, 11);
  cairo_line_to(cr, 21, 17); cairo_close_path(cr); cairo_fill(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* With disc set, the colour fills a round ground and the microphone is white; without it, the
   microphone itself takes the colour on a clear ground. */
static void microphone(const char *name, int size, int r, int g, int b, int disc) {
  cairo_t *cr;
  cairo_surface_t *s = surface(size, size, &cr);
  /* All measures follow from u, a tenth of the side, so the mark scales: at size 60, u is 6 and
     the capsule is 12 wide and 24 high. */
  double c = size / 2.0, u = size / 10.0;
  if (disc) {
    rgb(cr, r, g, b);
    cairo_arc(cr, c, c, c - 1, 0, 2 * M_PI);
    cairo_fill(cr);
    rgb(cr, 255, 255, 255);
  } else {
    rgb(cr, r, g, b);
  }
  /* The shift is needed only because rounded draws from the origin; restoring it lets the cradle
     and stem use the picture's own coordinates. */
  cairo_save(cr);
  cairo_translate(cr, c - u, c - 3 * u);
  rounded(cr, 2 * u, 4 * u, u);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_set_line_width(cr, u / 2);
  /* From 0 to pi passes through the bottom, as y grows downwards, which gives a cradle open at the
     top. */
  cairo_arc(cr, c, c - u, 2 * u, 0, M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, c, c + u); cairo_line_to(cr, c, c + 2.5 * u); cairo_stroke(cr);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* Here r is the corner radius, and cr_, cg and cb are the colour. A stroke other than 0 draws a 2
   pixel outline instead of a filled box; alpha applies to either. */
static void box(const char *name, int w, int h, double r, int cr_, int cg, int cb, double alpha, int stroke) {
  cairo_t *cr;
  cairo_surface_t *s = surface(w, h, &cr);
  rounded(cr, w, h, r);
  cairo_set_source_rgba(cr, cr_ / 255.0, cg / 255.0, cb / 255.0, alpha);
  if (stroke) {
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

/* The launch picture's logo band (285 x 40 points): the emblem, a blue
 * rounded square with a white steering wheel, then the name and the tagline. */
static void launch_logo(const char *name) {
  cairo_t *cr;
  cairo_surface_t *s = surface(570, 80, &cr);
  cairo_save(cr);
  /* The emblem is drawn in its own 72 by 72 coordinates with its centre at (36, 36). The shift
     puts that centre at y 40, level with both texts. */
  cairo_translate(cr, 40, 4);
  rounded(cr, 72, 72, 16);
  rgb(cr, 53, 160, 217);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 6);
  cairo_arc(cr, 36, 36, 24, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 36, 36, 6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 5);
  /* Three spokes run from near the rim to the hub: left, right and down. */
  cairo_move_to(cr, 13, 32); cairo_line_to(cr, 30, 34); cairo_stroke(cr);
  cairo_move_to(cr, 59, 32); cairo_line_to(cr, 42, 34); cairo_stroke(cr);
  cairo_move_to(cr, 36, 42); cairo_line_to(cr, 36, 59); cairo_stroke(cr);
  cairo_restore(cr);
  rgb(cr, 53, 160, 217);
  text(cr, "沃恩汽车", 30, 222, 40);
  cairo_rectangle(cr, 323, 22, 2, 36);
  cairo_fill(cr);
  rgb(cr, 120, 132, 145);
  text(cr, "看车 · 选车 · 聊车", 20, 437, 40);
  save_png(s, name);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

int main(int argc, char **argv) {
  /* The default path is relative, so it holds only when run from the repository root. The
     directory must already exist, as nothing here creates it. */
  dir = argc > 1 ? argv[1] : "resources/images";
  tile("share_xl@2x.png", 230, 22, 45, "微博");
  tile("share_wx@2x.png", 45, 193, 0, "好友");
  tile("share_fr@2x.png", 52, 176, 74, "朋友圈");

  cairo_t *cr;
  cairo_surface_t *s = surface(72, 72, &cr);
  rounded(cr, 72, 72, 14);
  rgb(cr, 53, 160, 217);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  text(cr, "沃恩", 18, 36, 36);
  save_png(s, "Icon-72.png");
  cairo_destroy(cr);
  cairo_surface_destroy(s);

  launch_logo("Begin_Logo@2x.png");

  boot("defaultBoot1@2x.jpg", 53, 160, 217, "看车 · 选车 · 聊车");
  boot("defaultBoot2@2x.jpg", 61, 132, 170, "您身边的汽车顾问");

  guide("newBg@2x.png", 1136);
  guide("newBg_960@2x.png", 960);

  button("News_Details_Btn_Back@2x.png", 100, 100, 255, 255, 255, 0);
  button("News_Details_Btn_Share@2x.png", 80, 80, 255, 255, 255, 4);
  button("Register_Btn_Last@2x.png", 160, 100, 136, 136, 136, 0);
  button("Register_Btn_Next@2x.png", 160, 100, 136, 136, 136, 1);
  button("Register_Btn_Fresh@2x.png", 160, 100, 136, 136, 136, 2);
  button("Register_Btn_More@2x.png", 160, 100, 136, 136, 136, 3);
  city_close("5.0_City_Close@2x.png");
  city_arrow("5.0_City_Btn_Up@2x.png", 1, 150, 150, 150);
  city_arrow("5.0_City_Btn_Down@2x.png", 0, 150, 150, 150);
  city_arrow("5.0_City_Btn_Up_night@2x.png", 1, 110, 119, 130);
  city_arrow("5.0_City_Btn_Down_night@2x.png", 0, 110, 119, 130);
  city_arrow("5.0_City_Btn_Up_black@2x.png", 1, 36, 37, 41);
  city_arrow("5.0_City_Btn_Down_black@2x.png", 0, 36, 37, 41);
  down_arrow("Models_Parameter_Down@2x.png", 30, 16, 250, 250, 250);
  box("Models_Parameter_Kuang@2x.png", 380, 64, 12, 250, 250, 250, 0.7, 1);
  box("Parameter_Pitch@2x.png", 158, 52, 10, 53, 160, 217, 0.9, 1);
  city_band("5.0_City_TitleBar@2x.png");
  field_clear("Forum_Mine_Btn_Delete02@2x.png", 180, 180, 180);
  field_clear("Forum_Mine_Btn_Delete02_night@2x.png", 85, 92, 102);
  picture_mark("Models_Car_Picture@2x.png", 166, 166, 166);
  picture_mark("Models_Car_Picture_black@2x.png", 110, 119, 130);
  /* The third argument is down, so the "Up" file gets the arrow that points down and the "Down"
     file the one that points up. */
  stem_arrow("Forum_Icon_Up@2x.png", 1, 148, 148, 148);
  stem_arrow("Forum_Icon_Down@2x.png", 0, 148, 148, 148);
  button("Forum_List_Btn_Left@2x.png", 80, 80, 53, 160, 217, 0);
  button("Forum_List_Btn_Right@2x.png", 80, 80, 53, 160, 217, 1);
  letter_box("Car_TransparentBox@2x.png");
  box("5.0_Search_Input@2x.png", 480, 60, 30, 255, 255, 255, 0.25, 0);
  box("5.0_Search_Input_black@2x.png", 480, 60, 30, 0, 0, 0, 0.25, 0);
  city_close("5.0_Search_Btn_Close@2x.png");
  city_close("5.0_Search_Btn_Close_black@2x.png");
  city_close("Push_Btn_Close@2x.png");
  city_close("Push_Btn_Close_black@2x.png");
  microphone("5.0_Search_Voice@2x.png", 60, 255, 255, 255, 0);
  microphone("huatong@2x.png", 150, 53, 160, 217, 1);
  microphone("huatong_black@2x.png", 150, 61, 132, 170, 1);
  return 0;
}
