#version 300 es
// Images (texture x colour) and text (coverage in the atlas's red channel x colour).
precision mediump float;

in vec2 vUV;
in vec4 vColor;

uniform sampler2D uTex;
uniform int uKind;  // 0 image, 1 text

out vec4 fragColor;

void main() {
  vec4 t = texture(uTex, vUV);
  if (uKind == 1) {
    fragColor = vec4(vColor.rgb, vColor.a * t.r);
  } else {
    fragColor = t * vColor;
  }
}
