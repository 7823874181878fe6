/* Rewrites PNG pictures in place as the application decodes them: 8-bit RGBA
 * rows stored without a row filter, deflated at the highest level. The pixels
 * read back are the same; decoding such a file skips the row filters and the
 * format conversion (about a third of the time for the home screen's bands),
 * and the files of flat artwork come out smaller. Run from the repository
 * root after any picture tool has drawn its pictures:
 *   cc resources/tools/repack_pictures.c $(pkg-config --cflags --libs libpng) -o /tmp/repack
 *   find resources -name '*.png' -print0 | xargs -0 /tmp/repack
 * A file that would come out no smaller is left as it was. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long file_size(const char *path) {
  FILE *f = fopen(path, "rb");
  if (!f) return -1;
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fclose(f);
  return size;
}

static int write_rgba(const char *path, const unsigned char *px, unsigned w, unsigned h) {
  FILE *f = fopen(path, "wb");
  if (!f) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) { png_destroy_write_struct(&png, &info); fclose(f); return 0; }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (unsigned y = 0; y < h; ++y) png_write_row(png, (png_const_bytep)(px + (size_t)y * w * 4));
  png_write_end(png, NULL);
  png_destroy_write_struct(&png, &info);
  return fclose(f) == 0;
}

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[i])) { fprintf(stderr, "%s: %s\n", argv[i], image.message); return 1; }
    image.format = PNG_FORMAT_RGBA;
    unsigned char *px = malloc(PNG_IMAGE_SIZE(image));
    if (!px || !png_image_finish_read(&image, NULL, px, 0, NULL)) { fprintf(stderr, "%s: %s\n", argv[i], image.message); return 1; }
    char packed[4096];
    snprintf(packed, sizeof packed, "%s.repacked", argv[i]);
    if (!write_rgba(packed, px, image.width, image.height)) { fprintf(stderr, "%s: not written\n", packed); return 1; }
    free(px);
    png_image_free(&image);
    if (file_size(packed) < file_size(argv[i])) {
      if (rename(packed, argv[i]) != 0) { perror(argv[i]); return 1; }
    } else {
      remove(packed);
    }
  }
  return 0;
}
