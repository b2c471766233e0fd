#version 330 core
// Full-screen quad: clip position and uv (0, 0 at the top-left).
in vec2 POSITION;
in vec2 TEXCOORD;
out vec2 vUV;
void main()
{
	gl_Position = vec4(POSITION, 0.0, 1.0);
	vUV = TEXCOORD;
}
