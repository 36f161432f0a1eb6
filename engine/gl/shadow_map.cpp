/*
 * Owns the layered depth texture that shadows are drawn into and sampled from, with one
 * framebuffer that is pointed at a layer at a time. For each layer the caller runs begin(), draws
 * the casters, then runs end(). Polygon offset is on only between the two calls. The viewport and
 * scissor test stay as begin() left them, so the caller sets its own before drawing the view.
 */
#include "engine/gl/shadow_map.h"

#include <GLES3/gl3.h>

#include <stdexcept>

namespace engine {

ShadowMap::ShadowMap(int size) : size_(size) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    static_assert(kShadowMapDepthBits == 16 || kShadowMapDepthBits == 24);
    if constexpr (kShadowMapDepthBits == 16)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT16, size, size, kShadowCascades, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    else
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, size, size, kShadowCascades, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison gives a 2 x 2 soft edge for free.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a comparison rather than a depth: with LEQUAL, 1 where the
    // surface is no farther from the light than the stored caster, so lit.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

    // The caller's framebuffer is bound again before the status is acted on, so a throw does not
    // leave this one bound.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture_, 0, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour drawing and reading are both turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A throwing constructor gets no destructor call, so both objects are released here.
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
        throw std::runtime_error("the shadow map's framebuffer is not complete");
    }
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

void ShadowMap::begin(unsigned previousFramebuffer, int layer) {
    previous_ = previousFramebuffer;
    // Not sampled while it is drawn into.
    glActiveTexture(GL_TEXTURE0 + kShadowMapTextureUnit);
    // Unbinding goes through the shadow unit, then unit 0 is made active again for code that binds
    // textures there.
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // `layer` runs from 0, the nearest cascade, to kShadowCascades - 1.
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture_, 0, layer);
    glViewport(0, 0, size_, size_);
    // glClear obeys the scissor rectangle, so a leftover one would keep old depths outside it.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset keeps lit surfaces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
}

void ShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, previous_);
}

}  // namespace engine
