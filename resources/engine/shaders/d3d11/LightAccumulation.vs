#version 330 core
// Full-screen quad with the world-space view ray of each corner (the ray to view depth 1), and the
// first point lights of the light block (zero past the last light) as constants of the quad for the
// pixel shader, in few enough varyings for any GL 3.3 driver (14 of its 15 vectors).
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
out vec3 vWorldRay;
const int QuadLights = 5;
flat out vec4 vQuadPosition[QuadLights]; // position, constant attenuation
flat out vec4 vQuadColour[QuadLights]; // colour, linear attenuation
flat out vec4 vQuadQuadratic[2]; // the quadratic attenuation of each, four to a vector
void main()
{
	gl_Position = vec4(POSITION, 0.0, 1.0);
	vUV = TEXCOORD;
	vec3 viewRay = vec3(POSITION.x * lens.x * lens.y, POSITION.y * lens.x, 1.0);
	vWorldRay = (vec4(viewRay, 0.0) * inverse(view)).xyz;
	for (int k = 0; k < QuadLights; ++k)
	{
		int i = min(directionalCount + k, 127);
		bool lit = directionalCount + k < lightCount;
		vec4 a = lit ? entries[i].attenuation : vec4(0.0);
		vQuadPosition[k] = vec4(lit ? entries[i].vector.xyz : vec3(0.0), a.x);
		vQuadColour[k] = vec4(lit ? entries[i].color.rgb : vec3(0.0), a.y);
		vQuadQuadratic[k / 4][k % 4] = a.z;
	}
}
