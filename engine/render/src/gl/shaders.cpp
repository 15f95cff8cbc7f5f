// GLSL sources. The toon look: two lambert bands over a hemispheric ambient, a rim light on the
// silhouette, flat vertex colours, an inverted-hull outline, and fog toward the horizon colour.
#include "gl/shaders.h"

namespace engine::render::shaders {

#ifdef __EMSCRIPTEN__
// GLSL ES 3.00 gives fragment shaders no default float precision, so the precision lines are
// needed for the bodies to compile in the browser. The version line has to be the very first text
// of a shader, so this string goes ahead of the body.
const char* const kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
// The closing newline matters: the version directive takes a whole line, and without the break the
// first declaration of the body would run into it.
const char* const kHeader = "#version 330 core\n";
#endif

// The outline offset is added after the model matrix, along the unit world normal, so uOutline is
// in world units and does not grow with the object's scale. Fog is measured from the displaced
// position: with uFog at 20 and 60, a vertex 30 units from the camera gets (30 - 20) / 40 = 0.25.
// The 0.001 floor keeps the division finite when start and end are equal.
const char* const kMeshVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform float uOutline;
uniform vec3 uCamPos;
uniform vec2 uFog; // start, end
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out float vFog;
void main() {
    vec3 n = normalize(uNormalMat * aNormal);
    vec4 w = uModel * vec4(aPos, 1.0);
    w.xyz += n * uOutline;
    vWorld = w.xyz;
    vFog = clamp((length(w.xyz - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vNormal = n;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Vertex alpha is checker strength here, not opacity: at 0.5 the odd cells are multiplied by 1 -
// 0.5 * 0.22 = 0.89, and the output alpha is taken from uTint instead. Outline mode returns before
// that step, so its alpha is still vertex alpha times tint alpha. The band is 0.55 for ndl between
// 0.04 and 0.42 and 1.0 from 0.48 up. An emission of 1 cancels both the light and the rim.
const char* const kMeshFragment = R"(in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in float vFog;
uniform vec4 uTint;
uniform vec3 uLightDir;   // direction the light travels
uniform vec3 uLightColor; // colour x intensity
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform float uRim;
uniform float uEmission;
uniform int uMode;        // 0 toon, 1 unlit, 2 outline
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 base = vColor * uTint;
    float fog = vFog;
    if (uMode == 2) {
        vec3 ink = base.rgb * 0.18 + vec3(0.03, 0.02, 0.06);
        fragColor = vec4(mix(ink, uFogColor, fog), base.a);
        return;
    }
    // Vertex alpha below 1 marks ground that gets a world-space checker (mown-lawn tiles).
    float checker = 1.0 - vColor.a;
    if (checker > 0.0) {
        vec2 cell = floor(vWorld.xz / 2.5);
        float odd = mod(cell.x + cell.y, 2.0);
        base.rgb *= 1.0 - checker * 0.22 * odd;
        base.a = uTint.a;
    }
    vec3 color = base.rgb;
    if (uMode == 0) {
        vec3 n = normalize(vNormal);
        vec3 l = -uLightDir;
        float ndl = dot(n, l);
        // Two bands: shadow (ambient), half-lit, fully lit; soft 1-2 pixel edges.
        float band = 0.55 * smoothstep(-0.02, 0.04, ndl) + 0.45 * smoothstep(0.42, 0.48, ndl);
        vec3 ambient = uAmbient * (0.9 + 0.1 * n.y);
        vec3 light = mix(ambient, uLightColor, band);
        vec3 v = normalize(uCamPos - vWorld);
        float rim = smoothstep(0.6, 0.66, 1.0 - max(dot(n, v), 0.0)) * uRim * (0.3 + 0.7 * band);
        vec3 lit = color * light + uLightColor * rim * 0.35;
        color = mix(lit, color, uEmission);
    }
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

// Water: everything smooth (waves, colour by distance to the centre, sheen, fog) is worked out
// per vertex; per pixel only the crisp parts remain (highlight lines, the foam ring), which keeps
// the sea cheap on software rasterisers where it covers most of the screen.
const char* const kWaterVertex = R"(layout(location = 0) in vec2 aGrid; // -0.5 .. 0.5
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform float uSize;
uniform float uTime;
uniform float uWaveHeight;
uniform vec3 uDeep;
uniform vec3 uShallow;
uniform float uFoamRadius;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCamPos;
uniform vec2 uFog;
out vec3 vColor;
out float vFog;
out float vPhase;
out float vFoam; // signed distance to the foam line, world units
float wave(vec2 p, float s) {
    return sin(p.x * 0.35 + s * 1.3) * 0.5 + sin(p.y * 0.42 - s * 1.1) * 0.35 + sin((p.x + p.y) * 0.9 + s * 2.1) * 0.15;
}
void main() {
    vec2 p = uOrigin.xz + aGrid * uSize;
    float h = wave(p, uTime);
    float e = 0.2;
    float hx = wave(p + vec2(e, 0.0), uTime);
    float hz = wave(p + vec2(0.0, e), uTime);
    vec3 n = normalize(vec3(-(hx - h) / e * uWaveHeight, 1.0, -(hz - h) / e * uWaveHeight));
    vec3 world = vec3(p.x, uOrigin.y + h * uWaveHeight, p.y);
    float d = length(p - uOrigin.xz);
    float near = uFoamRadius > 0.0 ? 1.0 - smoothstep(uFoamRadius, uFoamRadius + 14.0, d) : 0.0;
    vec3 color = mix(uDeep, uShallow, 0.25 + 0.5 * near);
    vec3 v = normalize(uCamPos - world);
    float sheen = max(dot(reflect(uLightDir, n), v), 0.0);
    sheen *= sheen * sheen;
    sheen *= sheen;
    vColor = color + uLightColor * sheen * 0.12;
    vFog = clamp((length(world - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vPhase = p.x * 0.45 + sin(p.y * 0.3 + uTime * 0.6) * 1.6 + uTime * 0.4;
    float wob = (sin(p.x * 1.3 + uTime * 1.5) + sin(p.y * 1.1 - uTime * 1.2)) * 0.18 + 0.3 * sin(uTime * 1.2);
    vFoam = uFoamRadius > 0.0 ? d - uFoamRadius - wob : 1000.0;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// vFoam is negative inside the foam radius. The ring is solid within 0.3 of the line and gone at
// 0.4, while the inner term reaches 1 at -1.3 and deeper, so the water inside the ring stays 60%
// foam. The value 1000 that the vertex stage sends for a radius of zero or less makes both terms
// zero.
const char* const kWaterFragment = R"(in vec3 vColor;
in float vFog;
in float vPhase;
in float vFoam;
uniform vec3 uShallow;
uniform vec3 uFoam;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 color = mix(vColor, uShallow * 1.12, smoothstep(0.93, 0.97, sin(vPhase)) * 0.55);
    float ring = 1.0 - smoothstep(0.3, 0.4, abs(vFoam));
    float inner = 1.0 - smoothstep(-1.3, 0.2, vFoam);
    color = mix(color, uFoam, max(ring, inner * 0.6));
    fragColor = vec4(mix(color, uFogColor, vFog), 1.0);
}
)";

// Vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole
// screen without a vertex buffer. With z equal to w the depth is 1.0, so a strict less-than test
// against a buffer cleared to 1 would reject the sky.
const char* const kSkyVertex =
    R"(// A full-screen triangle at the far plane; the view ray is linear in screen position, so it is
// built per vertex and only normalised per pixel.
uniform vec3 uForward;
uniform vec3 uRight; // scaled by tan(half fov x)
uniform vec3 uUp;    // scaled by tan(half fov y)
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vDir = uForward + uRight * p.x + uUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient reaches uTop at dir.y = 0.625 and holds uHorizon below the horizon. The square root
// speeds up the change near the horizon: dir.y = 0.1 gives t = 0.16 and a mix of 0.4. uSunDir has
// to be unit length, because the disc is cut at a cosine of about 0.998, some 3.6 degrees from the
// centre. The wide glow is that cosine to the eighth power.
const char* const kSkyFragment = R"(in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir; // towards the sun
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float t = clamp(dir.y * 1.6, 0.0, 1.0);
    vec3 color = mix(uHorizon, uTop, sqrt(t));
    float sun = max(dot(dir, uSunDir), 0.0);
    float glow = sun * sun;
    glow *= glow;
    color += vec3(1.0, 0.95, 0.8) * (smoothstep(0.9975, 0.998, sun) * 0.6 + glow * glow * 0.2);
    fragColor = vec4(color, 1.0);
}
)";

// The quad lies flat in the XZ plane at the height of its centre and does not follow slopes. The w
// component is a half width, so a radius of 2 spans 4 units.
const char* const kShadowVertex = R"(layout(location = 0) in vec2 aCorner;   // -1 .. 1
layout(location = 1) in vec4 aCenter;   // x, y, z, radius
layout(location = 2) in float aOpacity;
uniform mat4 uViewProj;
out vec2 vUv;
out float vOpacity;
void main() {
    vUv = aCorner;
    vOpacity = aOpacity;
    vec3 p = aCenter.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aCenter.w;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Opacity is full up to 0.55 of the radius and zero at 1.0, so the corners of the quad, where r
// reaches 1.41, do not show.
const char* const kShadowFragment = R"(in vec2 vUv;
in float vOpacity;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = (1.0 - smoothstep(0.55, 1.0, r)) * vOpacity;
    fragColor = vec4(0.05, 0.04, 0.12, a);
}
)";

// Here w is the full size, hence the 0.5, unlike the radius of the blob shadows. Only the corner
// position is rotated; vUv stays as it was, so the sprite shape turns together with its quad. The
// sprite kind arrives as a float, and adding 0.5 before truncation rounds it to the nearest
// integer.
const char* const kParticleVertex = R"(layout(location = 0) in vec2 aCorner;   // -1 .. 1
layout(location = 1) in vec4 aCenter;   // x, y, z, size
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSpin;     // rotation radians, sprite kind
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
flat out int vSprite;
void main() {
    float c = cos(aSpin.x), s = sin(aSpin.x);
    vec2 q = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
    vec3 p = aCenter.xyz + (uCamRight * q.x + uCamUp * q.y) * aCenter.w * 0.5;
    vUv = aCorner;
    vColor = aColor;
    vSprite = int(aSpin.y + 0.5);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kParticleFragment = R"(in vec2 vUv;
in vec4 vColor;
flat in int vSprite;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a;
    if (vSprite == 1) {        // star: five points
        float ang = atan(vUv.y, vUv.x);
        float k = 0.55 + 0.45 * pow(abs(cos(ang * 2.5)), 3.0);
        a = 1.0 - smoothstep(k - 0.12, k, r);
    } else if (vSprite == 2) { // ring
        a = 1.0 - smoothstep(0.08, 0.16, abs(r - 0.75));
    } else if (vSprite == 3) { // spark: bright core, soft glow
        a = (1.0 - smoothstep(0.0, 1.0, r)) * 0.6 + (1.0 - smoothstep(0.15, 0.3, r)) * 0.4;
    } else {                   // soft round puff with a toon edge
        a = 1.0 - smoothstep(0.8, 0.95, r);
    }
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

} // namespace engine::render::shaders
