// The GL headers sit on the system path, so the wall is the link: only the GL backend links GL.
#include <GLES3/gl3.h>

int main() {
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}
