#version 300 es
// Inflated hull of a focused object (the model matrix already carries the inflation).
layout(location = 0) in vec3 aPos;

uniform mat4 uModel;
uniform mat4 uViewProj;

void main() {
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
