/* The Ogg Vorbis decoder, compiled once as C (its own language) for the browser backend's sound. */
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>
