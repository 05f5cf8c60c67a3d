// GLSL ES 3.00 sources of the renderer's programs (the same text serves WebGL 2).
#pragma once

namespace lr::gfx::shaders {

// Lit meshes, one draw for every copy of a mesh with the same materials: each copy's placement
// (model matrix, normal matrix, height of the ground under it) comes with the instance. The light
// is worked out per vertex (the models are low-poly with flat faces, so this costs nothing in
// looks): one directional light, sky ambient from above and below, a soft fill, darkening near the
// ground, a gloss highlight and a faint sky reflection. Fog grows linearly with the depth along
// the view and is folded into the light per vertex: the surface keeps (1 - fog) of its lit colour
// and the fog's colour makes up the rest, so a pixel is only its surface colour times one varying
// plus another. The fog is clamped per vertex, which is exact wherever a triangle lies wholly on
// one side of the fog's start and of its end; the mesh builder cuts large planes into cells of at
// most 20 m (kPlaneCellSize), so that a ground triangle across either is off by 1.5 % at most.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in float aGroundY;  // height of the ground under the object
uniform mat4 uViewProj;
uniform float uEmissive;   // 1: unlit
uniform float uGlow;       // extra brightness of lit lamps
uniform float uGloss;
uniform vec3 uLightDir;    // towards the sun
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyGround;
uniform vec3 uCameraPos;
uniform vec3 uViewForward;  // the camera's forward axis
uniform vec2 uFog;          // start, end (depth along the view)
uniform vec3 uFogColor;
uniform highp vec2 uTexOffset;
out highp vec2 vUv;
out vec3 vLight;           // multiplies the surface colour: the light, less the fog's share
out vec3 vAdd;             // added: highlight and reflection, less the fog's share, and the fog
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  vec3 toCamera = uCameraPos - world.xyz;
  vec3 v = toCamera / max(length(toCamera), 1e-4);
  // 0 before the fog's start, 1 at its end.
  float fog = clamp((dot(-toCamera, uViewForward) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  vUv = aUv + uTexOffset;
  if (uEmissive > 0.5) {
    vLight = vec3(1.0 + uGlow);
    vAdd = vec3(0.0);
  } else {
    float ndl = max(dot(n, uLightDir), 0.0);
    float up = n.y * 0.5 + 0.5;
    // Sky light from above, bounce from below, and a soft fill from the side away from the sun
    // so that faces in shade still read as different faces.
    vec3 ambient = uAmbient * (0.62 + 0.5 * up) + mix(uSkyGround, uSkyTop, up) * 0.1;
    vec3 fillDir = normalize(vec3(-uLightDir.x, 0.35, -uLightDir.z));
    float fill = max(dot(n, fillDir), 0.0) * 0.22;
    // Surfaces near the ground are a little darker (the ground hides part of the sky).
    float ao = mix(0.72, 1.0, clamp((world.y - aGroundY) / 0.9 + max(n.y, 0.0), 0.0, 1.0));
    vLight = ambient * ao + uLightColor * (ndl * 0.9 + fill) + vec3(uGlow);
    vec3 h = normalize(uLightDir + v);
    float specular = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * uGloss) * uGloss * step(0.0, dot(n, uLightDir));
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0) * uGloss;
    vec3 r = reflect(-v, n);
    vec3 env = mix(uSkyGround, uSkyTop, clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
    vAdd = uLightColor * specular * 0.45 + env * (0.05 * uGloss + 0.3 * fresnel);
  }
  vLight *= 1.0 - fog;
  vAdd = vAdd * (1.0 - fog) + uFogColor * fog;
  gl_Position = uViewProj * world;
}
)";

// Four programs, chosen by what a material's picture asks of a pixel (MESH_TEXTURED, MESH_SURFACE
// and MESH_CUT_OUT, defined before this text): a software GPU runs every branch of a shader on
// every pixel, so each program holds only its own arithmetic.
// - plain: materials without a picture (most of the cars and the props), no texel read at all (a
//   texel read is the dearest part of a pixel on a software GPU; a plain white picture would only
//   multiply the colour by 1);
// - picture: the material colour multiplies the picture, alpha included;
// - surface: the material colour tints the surface pattern, its painted (alpha < 1) parts less,
//   and the material alone decides the alpha;
// - cut-out: a picture on an opaque surface (a 3D button) cut out where it is clear. A shader
//   without a discard lets a software or tiled GPU test the depth before it shades, so pixels
//   behind a nearer mesh cost nothing; one that can discard must be run on every pixel first, so
//   only the looks that can be cut out (hasCutOut) come here.
inline constexpr const char* kMeshFragmentBody = R"(
precision mediump float;
in highp vec2 vUv;
in vec3 vLight;
in vec3 vAdd;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
#if MESH_TEXTURED
  vec4 t = texture(uTexture, vUv);
#if MESH_SURFACE
  // mix(t.rgb, t.rgb * uColor.rgb, t.a): tinted where the pattern is opaque, untinted where painted.
  vec3 albedo = t.rgb * (1.0 + (uColor.rgb - 1.0) * t.a);
  float alpha = uColor.a;
#else
  vec3 albedo = t.rgb * uColor.rgb;
  float alpha = t.a * uColor.a;
#if MESH_CUT_OUT
  if (uColor.a >= 0.999 && t.a < 0.5) discard;
#endif
#endif
#else
  vec3 albedo = uColor.rgb;
  float alpha = uColor.a;
#endif
  fragColor = vec4(albedo * vLight + vAdd, alpha);
}
)";

// The sky: a gradient from the horizon up, the ground colour below, distant hills, dunes or peaks
// on the horizon, and a glow round the sun. It depends on the direction only, so it is painted
// once per look into a panorama (kSkyBake*: u the azimuth, v the elevation, finer near the
// horizon) and the frame draws a dome round the camera that only looks the panorama up
// (kSkyDome*).
inline constexpr const char* kSkyBakeVertex = R"(#version 300 es
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 vUv;
void main() {
  vUv = corners[gl_VertexID] * 0.5 + 0.5;
  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

inline constexpr const char* kSkyBakeFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uHillColor;
uniform int uStyle;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
float tri(float x) { return abs(fract(x) - 0.5) * 2.0; }
float ridge(float az, int style, float seed) {
  if (style == 1) return 1.0 + 1.3 * (0.5 + 0.5 * sin(az * 3.0 + seed)) + 0.8 * (0.5 + 0.5 * sin(az * 7.0 + 1.3 * seed)) + 0.25 * sin(az * 19.0 + seed);
  if (style == 2) return 0.5 + 1.5 * pow(0.5 + 0.5 * sin(az * 4.0 + seed), 2.0) + 0.5 * (0.5 + 0.5 * sin(az * 11.0 + 2.0 * seed));
  if (style == 3) return 1.2 + 5.0 * pow(1.0 - tri(az * 0.9 + seed * 0.1), 2.2) + 1.6 * pow(1.0 - tri(az * 2.3 + seed), 2.0) + 0.35 * (1.0 - tri(az * 9.0));
  return -90.0;
}
void main() {
  float t = vUv.y * 2.0 - 1.0;
  float elev = sign(t) * t * t * 90.0;                 // degrees
  float az = (vUv.x - 0.5) * 6.28318530718;            // radians, atan(x, z) of the direction
  float e = radians(elev);
  vec3 dir = vec3(cos(e) * sin(az), sin(e), cos(e) * cos(az));
  vec3 color;
  if (elev >= 0.0) color = mix(uHorizon, uTop, pow(clamp(elev / 70.0, 0.0, 1.0), 0.55));
  else color = mix(uFogColor, uGround, clamp(-elev / 6.0, 0.0, 1.0));
  float sun = max(dot(dir, uSunDir), 0.0);
  color += uSunColor * (pow(sun, 12.0) * 0.18 + pow(sun, 400.0) * 0.9);
  // Two layers of distant land: the far one paler.
  float aa = max(fwidth(elev), 0.02);
  float far = ridge(az, uStyle, 2.7) * 1.25 + 0.4;
  float near = ridge(az, uStyle, 0.0);
  color = mix(color, mix(uHillColor, uHorizon, 0.55), smoothstep(aa, -aa, elev - far));
  color = mix(color, mix(uHillColor, uFogColor, 0.2), smoothstep(aa, -aa, elev - near));
  // The haze where the land meets the sky.
  color = mix(color, uFogColor, exp(-abs(elev) * 0.9) * 0.5);
  fragColor = vec4(color, 1.0);
}
)";

inline constexpr const char* kSkyDomeVertex = R"(#version 300 es
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out highp vec2 vUv;
void main() {
  vUv = aUv;
  vec4 p = uViewProj * vec4(aDirection, 0.0);  // a direction: the camera's position plays no part
  gl_Position = p.xyww;                        // depth 1: the far plane, behind every mesh
}
)";

inline constexpr const char* kSkyDomeFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
uniform sampler2D uSky;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uSky, vUv).rgb, 1.0); }
)";

// The 3D scene's picture, drawn at its own resolution, stretched over the screen with filtering.
inline constexpr const char* kBlitVertex = R"(#version 300 es
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 vUv;
void main() {
  vUv = corners[gl_VertexID] * 0.5 + 0.5;
  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

inline constexpr const char* kBlitFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// Unlit effects in the world: blob shadows, trails, particles and 3D text (distance field).
inline constexpr const char* kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// One program per kind of effect (EFFECT_MODE, defined before this text): a software GPU runs
// every branch of a shader on every pixel, so the blob shadows under the cars read no texture.
//   0 picture (trails), 1 distance-field text, 2 soft round blob (shadows, particles)
inline constexpr int kEffectModes = 3;
inline constexpr const char* kEffectFragmentBody = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uFogAmount; // 0 for additive effects (fog would brighten them)
out vec4 fragColor;
void main() {
#if EFFECT_MODE == 1
  float d = texture(uTexture, vUv).r;
  float w = max(fwidth(d), 1e-3) * 0.75;
  vec4 c = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
#elif EFFECT_MODE == 2
  float r = length(vUv * 2.0 - 1.0);
  vec4 c = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, r)));
#else
  vec4 c = texture(uTexture, vUv) * vColor;
#endif
  float fog = clamp((length(uCameraPos - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  c.rgb = mix(c.rgb, uFogColor, fog * uFogAmount);
  c.a *= 1.0 - fog * (1.0 - uFogAmount);
  fragColor = c;
}
)";

// The screen UI in pixels: pictures, rounded shapes and distance-field text with outlines.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aColor2;
layout(location = 4) in vec4 aParams;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vColor2 = aColor2;
  vParams = aParams;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// One program per kind of UI element (kUiKinds, chosen by UI_KIND, defined before this text): a
// software or mobile GPU pays for every branch of a shader on every pixel, so a picture does not
// carry the button's three rounded boxes.
//   0 picture: params.w 0
//   1 rounded flat shape or picture: params.w 1
//   2 text (distance field): params.w 4, params.x outline width in field units
//   3 panel: soft shadow, light rim, gentle gradient: params.w 2
//   4 button, raised (params.w 3) or pressed (params.w 5)
//   5 the vertices' colours alone (params.w 6): the flat inside of a shape or panel
// Shapes: uv is the pixel offset from the rectangle's centre, params.xy its half size, params.z
// the corner radius.
inline constexpr int kUiKinds = 6;
inline constexpr const char* kUiFragmentBody = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vColor2;
in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;
float roundBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
#if UI_KIND == 0
  fragColor = texture(uTexture, vUv) * vColor;
#elif UI_KIND == 5
  fragColor = vColor;
#elif UI_KIND == 2
  float d = texture(uTexture, vUv).r;
  float w = max(fwidth(d), 1e-3) * 0.7;
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  float outline = vParams.x;
  if (outline > 0.0) {
    float outer = smoothstep(0.5 - outline - w, 0.5 - outline + w, d);
    vec4 edge = vec4(vColor2.rgb, vColor2.a * outer);
    fragColor = mix(edge, vColor, fill);
    fragColor.a = max(edge.a, vColor.a * fill);
  } else {
    fragColor = vec4(vColor.rgb, vColor.a * fill);
  }
#else
  vec2 p = vUv;
  vec2 halfSize = vParams.xy;
  float r = min(vParams.z, min(halfSize.x, halfSize.y));
  float d = roundBox(p, halfSize, r);
  float inside = 1.0 - smoothstep(-0.75, 0.75, d);
  vec4 c = vColor;
#if UI_KIND == 1
  vec4 tex = texture(uTexture, (p / (2.0 * halfSize)) * vec2(1.0, -1.0) + 0.5);
  fragColor = vec4(c.rgb * tex.rgb, c.a * tex.a * inside);
#else
  float t = clamp(0.5 - p.y / (2.0 * halfSize.y), 0.0, 1.0);   // 0 at the top, 1 at the bottom
#if UI_KIND == 3
  float shadow = (1.0 - smoothstep(-4.0, 14.0, roundBox(p + vec2(0.0, 6.0), halfSize, r))) * 0.35 * c.a;
  c.rgb *= 1.08 - 0.16 * t;
  float rim = 1.0 - smoothstep(0.0, 2.0, abs(d + 1.5));
  c.rgb = mix(c.rgb, vec3(1.0), rim * 0.25);
  vec4 body = vec4(c.rgb, c.a * inside);
  fragColor = vec4(body.rgb, body.a + shadow * (1.0 - body.a));
  fragColor.rgb = body.a > 0.0 ? body.rgb : vec3(0.0);
  fragColor.rgb *= body.a / max(fragColor.a, 1e-4);
#else
  bool pressed = vParams.w > 4.0;
  float lip = pressed ? 0.0 : 5.0;
  float dBody = roundBox(p + vec2(0.0, lip * 0.5), halfSize - vec2(0.0, lip * 0.5), r);
  float body = 1.0 - smoothstep(-0.75, 0.75, dBody);
  float shade = pressed ? 0.78 + 0.1 * t : 1.12 - 0.26 * t;
  vec3 top = c.rgb * shade;
  float gloss = (1.0 - smoothstep(0.0, 0.45, t)) * (pressed ? 0.0 : 0.18);
  top = mix(top, vec3(1.0), gloss);
  vec3 rgb = mix(c.rgb * 0.55, top, body);
  float shadow = (1.0 - smoothstep(-2.0, 8.0, roundBox(p + vec2(0.0, 4.0), halfSize, r))) * 0.3 * c.a;
  float a = c.a * inside;
  fragColor = vec4(rgb, a + shadow * (1.0 - a));
  fragColor.rgb *= a / max(fragColor.a, 1e-4);
#endif
#endif
#endif
}
)";

}  // namespace lr::gfx::shaders
