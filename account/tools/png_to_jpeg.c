/* Stores an opaque PNG picture as a JPEG file, for the picture tools of this
 * folder that draw with the standard library only:
 *   cc account/tools/png_to_jpeg.c $(pkg-config --cflags --libs cairo libjpeg) -o /tmp/png2jpeg
 *   /tmp/png2jpeg IN.png OUT.jpg
 */
#include <stdio.h>
#include <stdlib.h>

#include <cairo.h>
#include <jpeglib.h>

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  cairo_surface_t *s = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return 1;
  FILE *f = fopen(argv[2], "wb");
  if (!f) return 1;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char *data = cairo_image_surface_get_data(s);
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  unsigned char *row = malloc(w * 3);
  while (c.next_scanline < c.image_height) {
    unsigned int *px = (unsigned int *)(data + c.next_scanline * stride);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = (px[x] >> 16) & 255;
      row[3 * x + 1] = (px[x] >> 8) & 255;
      row[3 * x + 2] = px[x] & 255;
    }
    JSAMPROW r = row;
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  free(row);
  fclose(f);
  cairo_surface_destroy(s);
  return 0;
}
