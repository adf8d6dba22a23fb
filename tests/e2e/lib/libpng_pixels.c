/* libpng_pixels FILE: a palette PNG through Debian's libpng, for the tests to
 * compare with their own pixels. Prints one line "width height bit_depth
 * colour_type palette_entries", then the colour index of every pixel (one
 * byte each, top line first, 1-, 2- and 4-bit depths unpacked), then their
 * RGB through the palette libpng read. Every warning counts as an error (a
 * bad CRC, a bad Adler-32, a chunk out of order, trailing data): the status
 * is then 1 and the message goes to standard error. */
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

static void fail(png_structp png, png_const_charp message)
{
    fprintf(stderr, "libpng: %s\n", message);
    png_longjmp(png, 1);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: libpng_pixels FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    if (file == NULL) {
        perror(argv[1]);
        return 2;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, fail, fail);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    unsigned char* indices = NULL;
    png_bytep* rows = NULL;
    if (png == NULL || info == NULL || end == NULL) {
        return 2;
    }
    if (setjmp(png_jmpbuf(png))) {
        return 1;
    }
    /* Benign errors stay errors; a bad CRC of any chunk ends the read. */
    png_set_benign_errors(png, 0);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    if (type != PNG_COLOR_TYPE_PALETTE) {
        fprintf(stderr, "libpng: colour type %d, not a palette image\n", type);
        return 1;
    }
    png_colorp palette = NULL;
    int entries = 0;
    png_get_PLTE(png, info, &palette, &entries);
    png_set_packing(png);
    png_read_update_info(png, info);
    indices = malloc((size_t)width * height);
    rows = malloc(sizeof(png_bytep) * height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = indices + (size_t)y * width;
    }
    png_read_image(png, rows);
    png_read_end(png, end);
    if (fgetc(file) != EOF) {
        fprintf(stderr, "libpng: bytes after IEND\n");
        return 1;
    }
    printf("%u %u %d %d %d\n", (unsigned)width, (unsigned)height, depth, type, entries);
    fwrite(indices, 1, (size_t)width * height, stdout);
    for (size_t p = 0; p < (size_t)width * height; ++p) {
        if (indices[p] >= entries) {
            fprintf(stderr, "libpng: pixel %zu has index %d beyond the %d palette entries\n", p, indices[p], entries);
            return 1;
        }
        putchar(palette[indices[p]].red);
        putchar(palette[indices[p]].green);
        putchar(palette[indices[p]].blue);
    }
    png_destroy_read_struct(&png, &info, &end);
    fclose(file);
    free(rows);
    free(indices);
    return 0;
}
