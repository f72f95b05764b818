#version 300 es
// Texture x colour (x vertex colour when asked), optional alpha test, linear fog.
precision highp float;

in vec3 vWorldPos;
in vec2 vUV;
in vec4 vColor;

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uUseVertexColor;
uniform float uCutoff;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFogParams;  // start, end, enabled

out vec4 fragColor;

void main() {
  vec4 base = texture(uMainTex, vUV) * uColor;
  base *= mix(vec4(1.0), vColor, uUseVertexColor);
  if (base.a < uCutoff) discard;
  vec3 rgb = base.rgb + uEmission;
  float viewDist = length(vWorldPos - uCameraPos);
  float fogSpan = max(uFogParams.y - uFogParams.x, 1e-4);
  float visible = clamp((uFogParams.y - viewDist) / fogSpan, 0.0, 1.0);
  rgb = mix(rgb, mix(uFogColor.rgb, rgb, visible), uFogParams.z);
  fragColor = vec4(rgb, base.a);
}
