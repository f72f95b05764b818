#version 300 es
// Pixelation: every block of uBlock x uBlock pixels shows the scene at its centre.
precision highp float;

in vec2 vUV;

uniform sampler2D uScene;
uniform vec2 uSize;   // pixels
uniform float uBlock; // block edge in pixels, >= 1

out vec4 fragColor;

void main() {
  vec2 px = vUV * uSize;
  vec2 centre = (floor(px / uBlock) + 0.5) * uBlock;
  fragColor = vec4(texture(uScene, clamp(centre, vec2(0.5), uSize - 0.5) / uSize).rgb, 1.0);
}
