#version 330 core
// 2D vertex: pixel position through the transform constant (x*c0 + c2, y*c1 + c3).
layout(std140) uniform VSTransform0 { vec4 transform; };
in vec2 POSITION;
in vec2 TEXCOORD;
in vec4 COLOR;
out vec2 vUV;
out vec4 vColor;
void main()
{
	gl_Position = vec4(POSITION * transform.xy + transform.zw, 0.0, 1.0);
	vUV = TEXCOORD;
	vColor = COLOR;
}
