/* Draws the news list's small pictures (our own artwork) into resources at
 * twice their point size: the comment icons by day and by night (13x13) and
 * the focus-picture carousel's page dots, current and other (7x7). The
 * card placeholder logo is the shared Logo_Mid picture. Run from the repository root:
 *   cc news/tools/make_news_pictures.c $(pkg-config --cflags --libs cairo) -lm -o /tmp/mknews
 *   /tmp/mknews resources
 * then repack them with resources/tools/repack_pictures.c.
 */
#include <math.h>
#include <stdio.h>

#include <cairo.h>

static const char *dir;

static void rgb(cairo_t *cr, int r, int g, int b, double a) {
  cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}

static void save(cairo_surface_t *s, const char *name) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  cairo_surface_write_to_png(s, path);
}

/* A speech bubble with a tail at the bottom left. */
static void comment_icon(const char *name, int r, int g, int b) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 26, 26);
  cairo_t *cr = cairo_create(s);
  rgb(cr, r, g, b, 1);
  cairo_set_line_width(cr, 2.5);
  double x = 3, y = 3, w = 20, h = 15, rad = 4;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - rad, y + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, M_PI / 2);
  cairo_line_to(cr, x + 9, y + h);
  cairo_line_to(cr, x + 4, y + h + 5);
  cairo_line_to(cr, x + 5, y + h);
  cairo_arc(cr, x + rad, y + h - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_destroy(cr);
  save(s, name);
  cairo_surface_destroy(s);
}

/* A filled round page dot. */
static void page_dot(const char *name, int r, int g, int b, double a) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 14, 14);
  cairo_t *cr = cairo_create(s);
  rgb(cr, r, g, b, a);
  cairo_arc(cr, 7, 7, 6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_destroy(cr);
  save(s, name);
  cairo_surface_destroy(s);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  dir = argv[1];
  comment_icon("New_Icon_Comment@2x.png", 170, 170, 170);
  comment_icon("New_Icon_Commen_night@2x.png", 110, 119, 130);
  page_dot("News_Pic_Number01@2x.png", 53, 160, 217, 1);
  page_dot("News_Pic_Number02@2x.png", 255, 255, 255, 0.8);
  return 0;
}
