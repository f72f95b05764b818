#version 300 es
// Lambert shading from the sun, ambient and a few point lights, alpha test, emission, linear fog.
precision highp float;

const int kMaxPointLights = 8;

in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;

uniform sampler2D uMainTex;
uniform vec4 uColor;           // material colour x "_ColorMain", alpha x "_PortalFade"
uniform float uUseVertexColor; // 0 or 1
uniform float uCutoff;         // texels with alpha below are discarded; < 0 disables
uniform vec3 uEmission;        // "_EmissionColor" x "_EmissionStrength"

uniform vec3 uSunDir;          // direction the light travels, world space, unit length
uniform vec3 uSunColor;        // colour x intensity (zero when there is no sun)
uniform vec3 uAmbient;         // colour x ambient intensity
uniform int uPointCount;
uniform vec4 uPointPosRange[kMaxPointLights];  // xyz world position, w range
uniform vec3 uPointColor[kMaxPointLights];     // colour x intensity

uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFogParams;       // start, end, enabled (0 or 1)

out vec4 fragColor;

void main() {
  vec4 base = texture(uMainTex, vUV) * uColor;
  base *= mix(vec4(1.0), vColor, uUseVertexColor);
  if (base.a < uCutoff) discard;

  vec3 n = normalize(vNormal);
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
  for (int i = 0; i < kMaxPointLights; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPosRange[i].xyz - vWorldPos;
    float dist = length(toLight);
    float falloff = clamp(1.0 - dist / max(uPointPosRange[i].w, 1e-4), 0.0, 1.0);
    float facing = dist > 1e-4 ? max(dot(n, toLight / dist), 0.0) : 1.0;
    light += uPointColor[i] * (falloff * falloff * facing);
  }
  vec3 rgb = base.rgb * light + uEmission;

  float viewDist = length(vWorldPos - uCameraPos);
  float fogSpan = max(uFogParams.y - uFogParams.x, 1e-4);
  float visible = clamp((uFogParams.y - viewDist) / fogSpan, 0.0, 1.0);
  rgb = mix(rgb, mix(uFogColor.rgb, rgb, visible), uFogParams.z);
  fragColor = vec4(rgb, base.a);
}
