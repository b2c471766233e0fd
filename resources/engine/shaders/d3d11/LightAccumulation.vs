#version 330 core
// Full-screen quad with the view ray of each corner (view space, z = 1).
layout(std140) uniform VSLightCamera0 { mat4 view; vec4 lens; }; // lens: tan(fovY / 2), aspect
in vec2 POSITION;
in vec2 TEXCOORD;
out vec2 vUV;
out vec3 vViewRay;
flat out mat4 vInverseView;
void main()
{
	gl_Position = vec4(POSITION, 0.0, 1.0);
	vUV = TEXCOORD;
	vViewRay = vec3(POSITION.x * lens.x * lens.y, POSITION.y * lens.x, 1.0);
	vInverseView = inverse(view);
}
