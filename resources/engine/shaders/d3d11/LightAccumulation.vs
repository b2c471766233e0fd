#version 330 core
// Full-screen quad with the view ray of each corner (view space, z = 1), and the first point lights
// of the light block (zero past the last light) as constants of the quad for the pixel shader, in
// few enough varyings for any GL 3.3 driver.
layout(std140) uniform VSLightCamera0 { mat4 view; vec4 lens; }; // lens: tan(fovY / 2), aspect
struct LightEntry { vec4 vector; vec4 color; vec4 attenuation; };
layout(std140) uniform PSLights0
{
	LightEntry entries[128];
	vec4 ambient;
	vec3 eye;
	int directionalCount;
	int lightCount;
	int pad0;
	int pad1;
	int pad2;
	vec4 fogColor;
	vec4 fogParams0;
	vec4 fogParams1;
};
in vec2 POSITION;
in vec2 TEXCOORD;
out vec2 vUV;
out vec3 vViewRay;
flat out mat4 vInverseView;
const int QuadLights = 4;
flat out vec4 vQuadPosition[QuadLights]; // position, constant attenuation
flat out vec4 vQuadColour[QuadLights]; // colour, linear attenuation
flat out vec4 vQuadQuadratic; // the quadratic attenuation of each
void main()
{
	gl_Position = vec4(POSITION, 0.0, 1.0);
	vUV = TEXCOORD;
	vViewRay = vec3(POSITION.x * lens.x * lens.y, POSITION.y * lens.x, 1.0);
	vInverseView = inverse(view);
	for (int k = 0; k < QuadLights; ++k)
	{
		int i = min(directionalCount + k, 127);
		bool lit = directionalCount + k < lightCount;
		vec4 a = lit ? entries[i].attenuation : vec4(0.0);
		vQuadPosition[k] = vec4(lit ? entries[i].vector.xyz : vec3(0.0), a.x);
		vQuadColour[k] = vec4(lit ? entries[i].color.rgb : vec3(0.0), a.y);
		vQuadQuadratic[k] = a.z;
	}
}
