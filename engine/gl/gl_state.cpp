/*
 * Keeps a copy of the GL state and calls the GL only when a setter asks for something different.
 * The comparison holds only while the copy matches the context, so reset() must run before the
 * first setter and again after other code has changed this state directly. Setters may then be
 * called in any order.
 */
#include "engine/gl/gl_state.h"

#include <GLES3/gl3.h>

namespace engine {

namespace {

// Factors match one to one; a value that no case covers falls through to GL_ONE.
GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

}  // namespace

// Sets everything without comparing, since the remembered values may not match the context at this
// point.
void GlState::reset() {
    glDisable(GL_BLEND);
    blend_ = false;
    src_ = BlendFactor::One;
    dst_ = BlendFactor::Zero;
    // Set even though blending is off, so that src_ and dst_ are true when setBlend next compares
    // them.
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth and colour masks too, so a mask left off would stop a later clear
    // from taking effect.
    glDepthMask(GL_TRUE);
    depthTest_ = true;
    depthWrite_ = true;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Front faces wind clockwise seen from the front, in the world and so on the screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    cull_ = true;
    glUseProgram(0);
    program_ = 0;
    // bindTexture never selects a unit, so it relies on unit 0 staying active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture_ = 0;
    textureBinds_ = 0;
    programSwitches_ = 0;
}

void GlState::setBlend(BlendFactor src, BlendFactor dst) {
    // One and Zero replace the destination, which is the same as not blending, so blending is
    // switched off instead.
    if (src == BlendFactor::One && dst == BlendFactor::Zero) {
        setNoBlend();
        return;
    }
    if (!blend_) {
        glEnable(GL_BLEND);
        blend_ = true;
    }
    // setNoBlend leaves the factors alone, so going from alpha blending to none and back costs one
    // glEnable and no glBlendFunc.
    if (src != src_ || dst != dst_) {
        glBlendFunc(glFactor(src), glFactor(dst));
        src_ = src;
        dst_ = dst;
    }
}

void GlState::setNoBlend() {
    if (blend_) {
        glDisable(GL_BLEND);
        blend_ = false;
    }
}

// Test and write are tracked apart, but the GL writes no depth while the test is disabled,
// whatever the mask says.
void GlState::setDepth(bool test, bool write) {
    if (test != depthTest_) {
        if (test)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        depthTest_ = test;
    }
    if (write != depthWrite_) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        depthWrite_ = write;
    }
}

void GlState::setCullBackFaces(bool cull) {
    if (cull == cull_)
        return;
    if (cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    cull_ = cull;
}

// The counter moves only on a real switch: programs 3, 3, 5 after reset() count as two.
void GlState::useProgram(unsigned program) {
    if (program != program_) {
        glUseProgram(program);
        program_ = program;
        ++programSwitches_;
    }
}

void GlState::bindTexture(unsigned texture) {
    if (texture != texture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        texture_ = texture;
        ++textureBinds_;
    }
}

}  // namespace engine
