/* Loads a picture through GdkPixbuf, as GTK programs do, and writes its pixels to standard
 * output as a binary PPM. With a size, the picture is loaded to fit a square of that side.
 * The peak of address space the process took goes to standard error as "peak N kB".
 *   pixbuf_load FILE [SIZE] */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void reportPeak(void) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    while (status && fgets(line, sizeof line, status)) {
        if (strncmp(line, "VmPeak:", 7) == 0) {
            fprintf(stderr, "peak %ld kB\n", atol(line + 7));
        }
    }
    if (status) {
        fclose(status);
    }
}

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        fputs("usage: pixbuf_load FILE [SIZE]\n", stderr);
        return 64;
    }
    GError* error = NULL;
    GdkPixbuf* pixbuf =
        argc == 3 ? gdk_pixbuf_new_from_file_at_size(argv[1], atoi(argv[2]), atoi(argv[2]), &error)
                  : gdk_pixbuf_new_from_file(argv[1], &error);
    reportPeak();
    if (!pixbuf) {
        fprintf(stderr, "pixbuf_load: %s\n", error ? error->message : "no picture");
        return 1;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    printf("P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            fwrite(pixels + y * stride + x * channels, 1, 3, stdout);
        }
    }
    g_object_unref(pixbuf);
    return fflush(stdout) == 0 ? 0 : 1;
}
