/* Stores an opaque PNG picture as a JPEG file, for the picture tools of this
 * folder that draw with the standard library only:
 *   cc account/tools/png_to_jpeg.c -Iresources/tools $(pkg-config --cflags --libs cairo libjpeg) -o /tmp/png2jpeg
 *   /tmp/png2jpeg IN.png OUT.jpg
 * The JPEG writing is the one make_pictures.c uses (resources/tools/cairo_jpeg.h).
 */
#include <cairo.h>

#include "cairo_jpeg.h"

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  cairo_surface_t *s = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return 1;
  const int status = write_surface_jpeg(s, argv[2], 90);
  cairo_surface_destroy(s);
  return status;
}
