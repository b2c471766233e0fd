#version 330 core
// Full-screen quad: clip position and uv (0, 0 at the top-left). The finalize pass's fog colour
// goes to its pixel shader as a constant of the quad, read here once a vertex rather than once a
// pixel (the other passes leave it unread).
layout(std140) uniform PSFinalize0 { vec4 fogColor; };
in vec2 POSITION;
in vec2 TEXCOORD;
out vec2 vUV;
flat out vec4 vFogColor;
void main()
{
	gl_Position = vec4(POSITION, 0.0, 1.0);
	vUV = TEXCOORD;
	vFogColor = fogColor;
}
