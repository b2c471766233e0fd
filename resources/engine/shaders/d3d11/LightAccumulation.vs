#version 330 core
// Full-screen quad with the world-space view ray of each corner (the ray to view depth 1), and the
// lights of this draw as constants of the quad for the pixel shader: the first draw takes the first
// lights of the light block, each further draw the next as many (zero past the last light). The
// draw number is the lens's third value.
// The rasterizer reads such constants once, where it would read the light block at a changing
// index afresh for every pixel.
layout(std140) uniform VSLightCamera0 { mat4 view; vec4 lens; }; // lens: tan(fovY / 2), aspect, draw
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
// Beside the uv, the ray, the draw's own vector and its count of lights, two and a half vectors a
// light.
const int QuadLights = (ORVEX_MAX_VARYING_VECTORS - 4) * 2 / 5;
#ifdef ORVEX_VARIANT
// The variant is the number of lights this draw holds (at most QuadLights). The pixel stage
// reads its lights at changing places, which makes the rasterizer lay out every one it is
// handed for each pixel: the draw hands on no more than it holds.
const int DrawLights = ORVEX_VARIANT;
#else
const int DrawLights = QuadLights;
#endif
const int DrawSlots = max(DrawLights, 1);
flat out vec4 vQuadPosition[DrawSlots]; // position from the eye and 1; a directional light: its reversed direction and 0
flat out vec4 vQuadColour[DrawSlots]; // colour, constant attenuation
flat out vec4 vQuadFalloff[(DrawSlots + 1) / 2]; // linear and quadratic attenuation, two lights to a vector
flat out vec4 vDraw; // the ambient light in the first draw, 0 after; the largest light a draw adds
flat out int vLights; // the lights of this draw: the pixel shader's loop stops there
void main()
{
	int draw = int(lens.z);
	int first = draw * QuadLights;
	int draws = max((lightCount + QuadLights - 1) / QuadLights, 1);
	gl_Position = vec4(POSITION, 0.0, 1.0);
	vUV = TEXCOORD;
	vec3 viewRay = vec3(POSITION.x * lens.x * lens.y, POSITION.y * lens.x, 1.0);
	vWorldRay = (vec4(viewRay, 0.0) * inverse(view)).xyz;
	for (int k = 0; k < DrawSlots; ++k)
	{
		int i = first + k;
		bool lit = i < lightCount;
		bool point = i >= directionalCount;
		LightEntry e = entries[clamp(i, 0, 127)];
		// A directional light is a point light at the reversed direction from every pixel, at
		// distance one (the direction has length one) and without falloff.
		vQuadPosition[k] = lit ? vec4(point ? e.vector.xyz - eye : -e.vector.xyz, point ? 1.0 : 0.0) : vec4(0.0);
		vQuadColour[k] = vec4(lit ? e.color.rgb : vec3(0.0), lit && point ? e.attenuation.x : 1.0);
		vec2 falloff = lit && point ? e.attenuation.yz : vec2(0.0);
		vQuadFalloff[k / 2][k % 2 * 2] = falloff.x;
		vQuadFalloff[k / 2][k % 2 * 2 + 1] = falloff.y;
	}
	// Together the draws stay below the half-float target's largest value.
	vLights = clamp(lightCount - first, 0, DrawLights);
	vDraw = vec4(draw == 0 ? ambient.rgb : vec3(0.0), 65000.0 / float(draws));
}
