#version 300 es
// Depth only (colour writes are masked off): the depth prepass of a translucent layer, with
// lit.vert so its depths are those the layer's own drawing tests against.
precision mediump float;
out vec4 fragColor;

void main() { fragColor = vec4(0.0); }
