/* Writes a cairo image surface as a JPEG file (its alpha dropped), for the
 * picture tools that draw with cairo and store some pictures as JPEG:
 *   #include "cairo_jpeg.h"   (link with libjpeg)
 * Returns 0 when the file is written whole, 1 otherwise. */
#ifndef VORN_TOOLS_CAIRO_JPEG_H
#define VORN_TOOLS_CAIRO_JPEG_H

#include <stdio.h>
#include <stdlib.h>

#include <cairo.h>
#include <jpeglib.h>

static int write_surface_jpeg(cairo_surface_t *s, const char *path, int quality) {
  FILE *f = fopen(path, "wb");
  if (!f) return 1;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char *data = cairo_image_surface_get_data(s);
  unsigned char *row = malloc((size_t)w * 3);
  if (!row) {
    fclose(f);
    return 1;
  }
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
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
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
  return fclose(f) == 0 ? 0 : 1;
}

#endif
