/* Draws the pictures of the launch-cover panel and the about screen (our own
 * artwork) into resources/images: the panel's open, close and share buttons,
 * the about screen's logo and its rights line by day and by night, and the
 * arrow of the settings rows. Run from the repository root:
 *   cc home/tools/make_launch_pictures.c $(pkg-config --cflags --libs pangocairo) -lm -o /tmp/mklaunch
 *   /tmp/mklaunch resources/images
 */
#include "picture_kit.h"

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
