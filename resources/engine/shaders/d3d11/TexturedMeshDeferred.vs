#version 330 core
// Mesh vertex: world position, normal and uv; matrices arrive transposed (p * M).
layout(std140) uniform VSCamera0 { mat4 viewProjection; };
layout(std140) uniform VSWorld1 { mat4 world; };
// The draw colour, read here once a vertex rather than once a pixel.
layout(std140) uniform PSDrawColor1 { vec4 drawColor; };
in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;
invariant gl_Position; // the depth-only pass must meet the same depths
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out float vViewDepth;
flat out vec4 vDrawColor;
void main()
{
	vec4 worldPosition = vec4(POSITION, 1.0) * world;
	gl_Position = worldPosition * viewProjection;
	vWorldPosition = worldPosition.xyz;
	vNormal = (vec4(NORMAL, 0.0) * world).xyz;
	vUV = TEXCOORD;
	vViewDepth = gl_Position.w;
	vDrawColor = drawColor;
}
