#version 300 es
// 2D user interface in window pixels, origin top-left.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreenSize;  // drawable pixels

out vec2 vUV;
out vec4 vColor;

void main() {
  vUV = aUV;
  vColor = aColor;
  vec2 ndc = vec2(aPos.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPos.y / uScreenSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
