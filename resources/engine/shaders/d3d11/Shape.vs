#version 330 core
// Untextured 2D vertex.
layout(std140) uniform VSTransform0 { vec4 transform; };
in vec2 POSITION;
in vec4 COLOR;
out vec4 vColor;
void main()
{
	gl_Position = vec4(POSITION * transform.xy + transform.zw, 0.0, 1.0);
	vColor = COLOR;
}
