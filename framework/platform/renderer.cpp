/*
 * Turns rectangle, line and textured-quad calls into OpenGL draws. Each call reads colour, alpha,
 * blend, transform and viewport from the drawing state, builds vertices in virtual pixels and
 * appends them to one shared batch. That batch is drawn when the GL state it needs (primitive,
 * texture, blend, scissor) changes, or when something asks for a flush. The vertex shader maps
 * virtual pixels to clip space, so a new virtual resolution only needs a flush first. The
 * file-wide resources are valid from RendererOpen until RendererClose or RendererAbandon, and
 * textures of collected objects are queued by the collector and deleted at the next flush.
 */
#include "framework/platform/renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/platform/graphics.h"
#include "framework/platform/mathdeg.h"

namespace {

// Maps virtual pixels to clip space with y flipped so virtual y = 0 is the top edge: with a
// virtual width of 800, x = 200 gives 200 / 800 * 2 - 1 = -0.5, and y = 0 gives 1.
const char* kVertexShader = R"(#version 120
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
uniform vec2 u_virtualSize;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position.x / u_virtualSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_virtualSize.y * 2.0, 0.0, 1.0);
    v_texcoord = a_texcoord;
    v_color = a_color;
}
)";

// Mask blending draws without blending and drops fragments whose alpha is not above the reference.
const char* kFragmentShader = R"(#version 120
uniform sampler2D u_texture;
uniform float u_alphaRef;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_texcoord) * v_color;
    if (c.a <= u_alphaRef) discard;
    gl_FragColor = c;
}
)";

// One vertex as laid out in client memory; Draw points three attributes into it with offsetof and
// a stride of sizeof(Vertex), so the field order and float types must match those pointers.
struct Vertex {
    float x, y, u, v;
    float r, g, b, a;  // colour and alpha 0 to 1, exact: mask blending compares alpha with one half
};

// Window pixel scissor box (OpenGL's bottom-up y).
struct Scissor {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Scissor&) const = default;
};

// The GL state a batch is drawn in; items of another state start a new batch.
struct BatchKey {
    GLenum primitive = GL_TRIANGLES;
    GLuint texture = 0;
    TBlendMode blend = TBlendMode::Alpha;
    Scissor scissor;
    bool operator==(const BatchKey&) const = default;
};

// Everything that belongs to one opened context; open, close and abandon reset it wholesale to
// these defaults, so with open false none of its OpenGL names may be used.
struct Resources {
    bool open = false;
    // The caller's id of the context; textures record it, so a texture made for an earlier window
    // is recognised and made anew.
    uint64_t context = 0;
    int32_t windowWidth = 0, windowHeight = 0;
    // The divisors the vertex shader uses; RendererOpen sets them to the window size, giving one
    // virtual pixel per window pixel.
    float virtualWidth = 0, virtualHeight = 0;
    GLuint program = 0, white = 0;
    // Looked up once after linking; -1 until then.
    GLint aPosition = -1, aTexcoord = -1, aColor = -1;
    GLint uVirtualSize = -1, uTexture = -1, uAlphaRef = -1;
    int32_t textures = 0;  // OpenGL objects of TTexture objects made in this context and not deleted
};

Resources gl;

// The one place where drawn items become OpenGL calls: items of one state are collected and drawn with a
// single call from a client-side vertex array.
class TQuadBatch {
public:
    // Makes the batch collect items of this state, drawing what it holds first when the state differs.
    void Use(const BatchKey& key) {
        // An equal key returns at once, so consecutive items of one state build up into one draw
        // call; a different key first draws the held vertices under the state they were collected
        // in.
        if (key == _key) return;
        Flush();
        _key = key;
    }
    void Add(const Vertex* vertices, size_t count) { _vertices.insert(_vertices.end(), vertices, vertices + count); }
    void Flush() {
        // With the window closed, held vertices are dropped without drawing; the clear happens
        // either way.
        if (_vertices.empty()) return;
        if (gl.open) Draw();
        _vertices.clear();
    }
    // Forgets what it holds (the context is going away).
    void Drop() {
        // Unlike Flush this never calls OpenGL, which RendererAbandon needs because the context is
        // already gone.
        _vertices.clear();
        _key = BatchKey{};
    }

private:
    // Sets every part of the GL state from the key on each draw, because ClearScreen changes the
    // scissor box and UpdateTexture changes the texture binding between draws.
    void Draw() {
        glUseProgram(gl.program);
        glScissor(_key.scissor.x, _key.scissor.y, _key.scissor.w, _key.scissor.h);
        switch (_key.blend) {
            case TBlendMode::Mask:
            case TBlendMode::Solid: glDisable(GL_BLEND); break;
            case TBlendMode::Alpha:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case TBlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case TBlendMode::Multiply:
                glEnable(GL_BLEND);
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
                break;
        }
        // Under Mask, fragments with alpha at or below 0.5 are discarded (0.5 goes, 0.51 stays);
        // other modes pass -1, which no alpha in 0 to 1 can reach, so nothing is discarded.
        glUniform1f(gl.uAlphaRef, _key.blend == TBlendMode::Mask ? 0.5f : -1.0f);
        glUniform2f(gl.uVirtualSize, gl.virtualWidth, gl.virtualHeight);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _key.texture);
        glUniform1i(gl.uTexture, 0);
        // The array is read from this vector during glDrawArrays, so the vector must not change
        // until the draw call has been made; Flush clears it only afterwards.
        const auto* base = reinterpret_cast<const char*>(_vertices.data());
        glEnableVertexAttribArray(GLuint(gl.aPosition));
        glEnableVertexAttribArray(GLuint(gl.aTexcoord));
        glEnableVertexAttribArray(GLuint(gl.aColor));
        glVertexAttribPointer(GLuint(gl.aPosition), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
        glVertexAttribPointer(GLuint(gl.aTexcoord), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
        glVertexAttribPointer(GLuint(gl.aColor), 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, r));
        // The count is the number of held vertices: six per quad, two per line.
        glDrawArrays(_key.primitive, 0, GLsizei(_vertices.size()));
    }

    std::vector<Vertex> _vertices;
    BatchKey _key;
};

// The one batch all drawing functions feed.
TQuadBatch batch;

void DeleteReleasedTextures();

// Clamping before lround keeps huge values inside int32; halves round away from zero, so 2.5 gives
// 3 and -2.5 gives -3.
int32_t RoundToInt(float v) { return int32_t(std::lround(std::clamp(v, -1e9f, 1e9f))); }

// Clamped to 0 to 255, then scaled: 300 gives 1.0, -5 gives 0, 51 gives 0.2.
float Channel(int32_t v) { return float(std::clamp(v, 0, 255)) / 255.0f; }

// Negative values and NaN fail a > 0 and give 0; values above 1 are capped, so 1.7 gives 1.
float Alpha(float a) { return a > 0 ? std::min(a, 1.0f) : 0.0f; }

// The scissor box of the drawing state's viewport; false when it covers no pixel.
bool CurrentScissor(Scissor& s) {
    int32_t x, y, w, h;
    GetDrawState().GetViewport(x, y, w, h);
    if (w <= 0 || h <= 0) return false;
    int32_t left, top, right, bottom;
    VirtualToWindowRect(float(x), float(y), float(w), float(h), left, top, right, bottom);
    // Clipping to the window keeps the box within the framebuffer; a viewport lying wholly outside
    // ends up empty and is rejected.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, gl.windowWidth);
    bottom = std::min(bottom, gl.windowHeight);
    if (right <= left || bottom <= top) return false;
    // OpenGL counts scissor y from the bottom, so the bottom edge is flipped against the window
    // height.
    s = {left, gl.windowHeight - bottom, right - left, bottom - top};
    return true;
}

// Makes the batch collect items of the primitive and texture in the current state; false when nothing
// would show (no window or an empty viewport).
bool UseBatch(GLenum primitive, GLuint texture) {
    if (!gl.open) return false;
    BatchKey key;
    // The scissor box is part of the key, so changing the viewport splits the batch.
    if (!CurrentScissor(key.scissor)) return false;
    key.primitive = primitive;
    key.texture = texture;
    key.blend = GetDrawState().GetBlend();
    batch.Use(key);
    return true;
}

// Fills only the colour fields; callers set position and texture coordinates.
void CurrentColor(Vertex& v) {
    int32_t r, g, b;
    GetDrawState().GetColor(r, g, b);
    v.r = Channel(r);
    v.g = Channel(g);
    v.b = Channel(b);
    v.a = Alpha(GetDrawState().GetAlpha());
}

// Adds the quad with corners (x0, y0)-(x1, y1) relative to the drawing position (x, y), transformed,
// with texture coordinates (u0, v0)-(u1, v1).
void AddQuad(float x, float y, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    float ix, iy, jx, jy, ox, oy;
    GetTransformFactors(ix, iy, jx, jy);
    GetDrawState().GetOrigin(ox, oy);
    Vertex c{};
    CurrentColor(c);
    auto at = [&](float cx, float cy, float u, float v) {
        Vertex p = c;
        // The corner offset goes through the rotation-scale matrix; the drawing position and
        // origin are then added untransformed.
        p.x = cx * ix + cy * iy + x + ox;
        p.y = cx * jx + cy * jy + y + oy;
        p.u = u;
        p.v = v;
        return p;
    };
    Vertex a = at(x0, y0, u0, v0), b = at(x1, y0, u1, v0), d = at(x1, y1, u1, v1), e = at(x0, y1, u0, v1);
    // Two triangles a-b-d and a-d-e sharing the diagonal a-d, with corners in the order (x0, y0),
    // (x1, y0), (x1, y1), (x0, y1).
    Vertex quad[6] = {a, b, d, a, d, e};
    batch.Add(quad, 6);
}

// Returns 0 on failure, after logging up to 511 characters of the compile log and deleting the
// shader.
GLuint CompileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        GraphicsLog("RendererOpen", String("shader does not compile: ") + String(static_cast<const char*>(info)));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 when either shader fails to compile or the link fails; both shader objects are deleted
// in every case, because a linked program keeps what it needs.
GLuint LinkProgram() {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            GraphicsLog("RendererOpen", "shader program does not link");
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

}  // namespace

// The stored number is the enum's value plus one, so the order 1 mask to 5 multiply follows the
// enum's declaration order.
int32_t BlendModeNumber(TBlendMode mode) { return int32_t(mode) + 1; }

bool BlendModeFromNumber(int32_t number, TBlendMode& mode) {
    if (number < 1 || number > 5) return false;
    mode = TBlendMode(number - 1);
    return true;
}

void SetVirtualResolution(float width, float height) {
    // Written as !(x > 0) so NaN is rejected too; the flush comes first because the shader reads
    // the virtual size at draw time, and held items must draw at the old scale.
    if (!(width > 0) || !(height > 0)) return;
    batch.Flush();
    gl.virtualWidth = width;
    gl.virtualHeight = height;
}

float VirtualResolutionWidth() { return gl.virtualWidth; }
float VirtualResolutionHeight() { return gl.virtualHeight; }

// Window width 800, virtual width 400: window x = 100 gives 50; without a window size the value
// passes through unchanged.
float WindowToVirtualX(float x) { return gl.windowWidth > 0 ? x * gl.virtualWidth / float(gl.windowWidth) : x; }
float WindowToVirtualY(float y) { return gl.windowHeight > 0 ? y * gl.virtualHeight / float(gl.windowHeight) : y; }

void VirtualToWindowRect(float x, float y, float w, float h, int32_t& left, int32_t& top, int32_t& right,
                         int32_t& bottom) {
    ScaledToWindowRect(x, y, w, h, gl.virtualWidth, gl.virtualHeight, gl.windowWidth, gl.windowHeight, left, top,
                       right, bottom);
}

void ScaledToWindowRect(float x, float y, float w, float h, float virtualWidth, float virtualHeight,
                        int32_t windowWidth, int32_t windowHeight, int32_t& left, int32_t& top, int32_t& right,
                        int32_t& bottom) {
    // Virtual 400 wide in a window 800 wide gives sx = 2, so x = 10, w = 100 gives left 20, right
    // 220; rounding the edges rather than the width lets adjacent rectangles share an edge
    // exactly.
    float sx = virtualWidth > 0 ? float(windowWidth) / virtualWidth : 1.0f;
    float sy = virtualHeight > 0 ? float(windowHeight) / virtualHeight : 1.0f;
    left = RoundToInt(x * sx);
    top = RoundToInt(y * sy);
    right = RoundToInt((x + w) * sx);
    bottom = RoundToInt((y + h) * sy);
}

void GetTransformFactors(float& ix, float& iy, float& jx, float& jy) {
    float sx, sy;
    GetDrawState().GetScale(sx, sy);
    float rotation = GetDrawState().GetRotation();
    // Rotation 90 at scale 1 gives c = 0, s = 1, so ix = 0, iy = -1, jx = 1, jy = 0, and the
    // offset (1, 0) lands at (0, 1).
    float c = float(CosDeg(rotation)), s = float(SinDeg(rotation));
    ix = c * sx;
    iy = -s * sy;
    jx = s * sx;
    jy = c * sy;
}

// Clears only the viewport's scissor box, to an opaque colour; the flush makes items batched
// earlier draw before the clear, not on top of it.
void ClearScreen() {
    Scissor s;
    if (!gl.open || !CurrentScissor(s)) return;
    batch.Flush();
    int32_t r, g, b;
    GetDrawState().GetClsColor(r, g, b);
    glScissor(s.x, s.y, s.w, s.h);
    glClearColor(Channel(r), Channel(g), Channel(b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void DrawRect(float x, float y, float w, float h) {
    // The 1x1 white texture makes the shader's texture multiply leave the vertex colour as it is,
    // so every texture coordinate can be 0.
    if (!UseBatch(GL_TRIANGLES, gl.white)) return;
    float hx, hy;
    GetDrawState().GetHandle(hx, hy);
    AddQuad(x, y, -hx, -hy, w - hx, h - hy, 0, 0, 0, 0);
}

void DrawLine(float x1, float y1, float x2, float y2) {
    if (!UseBatch(GL_LINES, gl.white)) return;
    float ix, iy, jx, jy, ox, oy, hx, hy;
    GetTransformFactors(ix, iy, jx, jy);
    GetDrawState().GetOrigin(ox, oy);
    GetDrawState().GetHandle(hx, hy);
    // The first end is moved by minus the handle; the second end is the first end plus the line's
    // offset, and both go through the matrix relative to (x1, y1).
    float ax = -hx, ay = -hy, bx = x2 - x1 + ax, by = y2 - y1 + ay;
    Vertex line[2] = {};
    CurrentColor(line[0]);
    line[1] = line[0];
    // Half a pixel puts the line through pixel centres.
    line[0].x = ax * ix + ay * iy + x1 + ox + 0.5f;
    line[0].y = ax * jx + ay * jy + y1 + oy + 0.5f;
    line[1].x = bx * ix + by * iy + x1 + ox + 0.5f;
    line[1].y = bx * jx + by * jy + y1 + oy + 0.5f;
    batch.Add(line, 2);
}

void SetLineSmoothing(bool on) {
    if (!gl.open) return;
    // Line smoothing is GL state outside the batch key, so lines already held are drawn under the
    // previous setting first.
    batch.Flush();
    if (on) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    } else {
        glDisable(GL_LINE_SMOOTH);
    }
}

// Flushing also deletes the GL textures of textures the collector released since the last flush.
void FlushDrawing() {
    batch.Flush();
    DeleteReleasedTextures();
}

// Textures whose objects were collected, waiting for the main thread to delete their OpenGL objects.
// Their clean-up runs inside the collector, on whichever thread allocated, and may run again from any
// allocation it makes: it only links the texture in here, without a lock and without allocating. Being
// linked from this root keeps the texture object until the main thread has taken its name.
struct TTextureReleases {
    // The head of a lock-free stack linked through TTexture::_releasedNext.
    static inline std::atomic<TTexture*> head{nullptr};

    // Has the collector's finalizer signature (object, client data). A texture that never got a GL
    // name has nothing to delete and is not queued. When the exchange fails, first is reloaded and
    // the link set again.
    static void Push(void* object, void*) {
        auto* t = static_cast<TTexture*>(object);
        if (!t->_name) return;
        TTexture* first = head.load();
        do {
            t->_releasedNext = first;
        } while (!head.compare_exchange_weak(first, t));
    }

    // Main thread: deletes the OpenGL objects of the open window's released textures.
    static void DeleteAll() {
        // Taking the whole list in one exchange means textures pushed during the walk go onto a
        // fresh list for the next call.
        TTexture* t = head.exchange(nullptr);
        while (t) {
            TTexture* next = t->_releasedNext;
            t->_releasedNext = nullptr;
            // A name made in another context is only forgotten, because that context's objects are
            // already gone and the count covers this context only.
            if (gl.open && t->_context == gl.context) {
                glDeleteTextures(1, &t->_name);
                --gl.textures;
            }
            t->_name = 0;
            t = next;
        }
    }
};

namespace {
void DeleteReleasedTextures() { TTextureReleases::DeleteAll(); }
}  // namespace

// Registers Push as the collector's finalizer for this object's allocation (GC_base gives its
// start), so a collected texture joins the release list.
TTexture::TTexture() { GC_register_finalizer_no_order(GC_base(this), &TTextureReleases::Push, nullptr, nullptr, nullptr); }

// 0 while no window is open.
int32_t TextureCount() { return gl.open ? gl.textures : 0; }

TTexture* UpdateTexture(TTexture* texture, const uint8_t* rgba, int32_t width, int32_t height, int32_t pitch,
                        uint32_t generation, bool filtered) {
    // Each row needs at least width * 4 bytes, so width 10 needs a pitch of 40 or more.
    if (!gl.open || !rgba || width < 1 || height < 1 || pitch < width * 4) {
        GraphicsLog("UpdateTexture", gl.open ? "no pixels" : "no window is open");
        return nullptr;
    }
    if (!texture) texture = new TTexture();
    // A texture from a closed window keeps a stale name and context id; it gets a new name below
    // rather than reusing the old one.
    bool sameWindow = texture->_name && texture->_context == gl.context;
    if (sameWindow && texture->_width == width && texture->_height == height && texture->_generation == generation)
        return texture;
    // Items batched before this point are sent before the texture's image is replaced.
    batch.Flush();
    DeleteReleasedTextures();
    if (!sameWindow) {
        glGenTextures(1, &texture->_name);
        texture->_context = gl.context;
        ++gl.textures;
    }
    glBindTexture(GL_TEXTURE_2D, texture->_name);
    GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> packed;
    const uint8_t* source = rgba;
    // Rows with padding are copied into one contiguous buffer: width 10 and pitch 48 copy the
    // first 40 bytes of each row and skip the other 8.
    if (pitch != width * 4) {
        packed.resize(size_t(width) * 4 * size_t(height));
        for (int32_t row = 0; row < height; ++row)
            std::copy_n(rgba + size_t(row) * size_t(pitch), size_t(width) * 4, packed.data() + size_t(row) * size_t(width) * 4);
        source = packed.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, source);
    texture->_width = width;
    texture->_height = height;
    texture->_generation = generation;
    return texture;
}

void DrawTexture(TTexture* texture, float x, float y, float w, float h, float handleX, float handleY, float u,
                 float v, float uw, float vh) {
    // A texture that was never filled, or was made for another context, is skipped.
    if (!texture || !texture->_name || texture->_context != gl.context) return;
    if (!UseBatch(GL_TRIANGLES, texture->_name)) return;
    float tw = float(texture->_width), th = float(texture->_height);
    // Texture coordinates are normalised by the texture size: 64 pixels wide, u = 16 and uw = 32
    // give 0.25 to 0.75.
    AddQuad(x, y, -handleX, -handleY, w - handleX, h - handleY, u / tw, v / th, (u + uw) / tw, (v + vh) / th);
}

bool RendererOpen(int32_t width, int32_t height, uint64_t context) {
    // Everything is reset first, so a failed link returns with open false and nothing usable left
    // in place.
    gl = Resources{};
    batch.Drop();
    gl.program = LinkProgram();
    if (!gl.program) return false;
    gl.aPosition = glGetAttribLocation(gl.program, "a_position");
    gl.aTexcoord = glGetAttribLocation(gl.program, "a_texcoord");
    gl.aColor = glGetAttribLocation(gl.program, "a_color");
    gl.uVirtualSize = glGetUniformLocation(gl.program, "u_virtualSize");
    gl.uTexture = glGetUniformLocation(gl.program, "u_texture");
    gl.uAlphaRef = glGetUniformLocation(gl.program, "u_alphaRef");
    // A single opaque white pixel for rectangles and lines.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl.white);
    glBindTexture(GL_TEXTURE_2D, gl.white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glViewport(0, 0, width, height);
    // The scissor test stays on for the whole context; each draw and clear sets its own box.
    glEnable(GL_SCISSOR_TEST);
    gl.open = true;
    gl.context = context;
    gl.windowWidth = width;
    gl.windowHeight = height;
    // The virtual resolution starts at the window size, one virtual pixel per window pixel.
    gl.virtualWidth = float(width);
    gl.virtualHeight = float(height);
    GetDrawState().SetViewport(0, 0, width, height);
    return true;
}

// Runs while the context is current: held items are drawn and pending texture deletions done
// before the white texture and the program go.
void RendererClose() {
    if (!gl.open) return;
    batch.Flush();
    DeleteReleasedTextures();
    glDeleteTextures(1, &gl.white);
    glDeleteProgram(gl.program);
    batch.Drop();
    gl = Resources{};
}

void RendererResize(int32_t width, int32_t height) {
    if (!gl.open) return;
    batch.Flush();
    // The virtual resolution keeps its value and now spans the new window size, so the same
    // virtual coordinates stretch to it.
    glViewport(0, 0, width, height);
    gl.windowWidth = width;
    gl.windowHeight = height;
}

// Makes no OpenGL call; only the batch and the resources are reset.
void RendererAbandon() {
    batch.Drop();
    gl = Resources{};
}
