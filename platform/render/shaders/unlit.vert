#version 300 es
// Unlit surfaces, sprites and particle billboards (positions already in world space for the
// latter two: their model matrix is the identity).
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uUVTransform;  // xy scale, zw offset

out vec3 vWorldPos;
out vec2 vUV;
out vec4 vColor;

void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorldPos = world.xyz;
  vUV = aUV * uUVTransform.xy + uUVTransform.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
