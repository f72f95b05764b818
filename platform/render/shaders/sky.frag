#version 300 es
// The sky behind everything: a gradient from the horizon to the zenith, a sun disc with a glow,
// a moon disc and stars that come out by uStars. Directions are world space, y up.
precision highp float;
in vec3 vDir;
uniform vec3 uZenith, uHorizon;
uniform vec3 uSunDir, uSunColor;
uniform vec3 uMoonDir, uMoonColor;
uniform float uStars;
out vec4 fragColor;

float Hash(vec3 c) { return fract(sin(dot(c, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }

void main() {
  vec3 d = normalize(vDir);
  float up = clamp(d.y, 0.0, 1.0);
  vec3 col = mix(uHorizon, uZenith, pow(up, 0.6));
  float above = smoothstep(-0.03, 0.02, d.y);

  // Stars: sparse cells of the direction, brighter higher up, only where the sky is dark. The
  // backend builds a copy without them (BK_NO_STARS) for skies that show none: a software
  // rasteriser runs both sides of a branch.
#ifndef BK_NO_STARS
  if (uStars > 0.001) {
    vec3 cell = floor(d * 220.0);
    float h = Hash(cell);
    float star = step(0.9965, h) * (0.5 + 0.5 * fract(h * 91.7));
    col += vec3(star * uStars * smoothstep(0.02, 0.25, d.y));
  }
#endif

  float s = dot(d, uSunDir);
  col += uSunColor * (smoothstep(0.99862, 0.99890, s) + 0.25 * pow(max(s, 0.0), 96.0)) * above;

  float m = dot(d, uMoonDir);
  col = mix(col, uMoonColor, smoothstep(0.99915, 0.99935, m) * above);
  col += uMoonColor * 0.08 * pow(max(m, 0.0), 200.0) * above;

  fragColor = vec4(col, 1.0);
}
