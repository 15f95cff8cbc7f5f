// The PNG writer's implementation for the browser build, from the stb header the desktop build
// links as Debian's libstb.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
