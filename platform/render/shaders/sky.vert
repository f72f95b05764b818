#version 300 es
// One full-screen triangle at the far plane; each corner carries its world view direction.
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;

void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w - uCameraPos;
  gl_Position = vec4(p, 1.0, 1.0);
}
