// Compiling GLSL stages and linking vertex/pixel pairs with the layer's binding conventions:
// attributes named by semantic, uniform blocks "VS<name><slot>" / "PS<name><slot>", samplers
// "VSTexture<slot>" / "PSTexture<slot>".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <epoxy/gl.h>
#include "engine/platform/gpu/Gpu.hpp"

namespace orx::platform::gpu
{
	// The vectors the driver passes from a vertex to a pixel program (GL 3.3 promises 60
	// components).
	int VaryingVectors();

	// A GLSL source compiles with ORVEX_MAX_VARYING_VECTORS defined as VaryingVectors(), for
	// programs that size what they pass between their stages by it.
	bool CompileStage(GLenum stage, const std::string& source, GLuint& name, std::string& log);

	// 0 when linking fails; log then holds the reason.
	GLuint LinkProgram(GLuint vertex, GLuint fragment, std::string& log);

	// The source with each macro defined after its version line.
	std::string WithMacros(const std::string& source, const std::vector<ShaderMacro>& macros);

	// A pixel program's source with the layer's sampling function, SampleTexture(sampler2D, vec2),
	// put in after its version line. probes 0: one sample with the sampler's own filter. probes N:
	// up to N trilinear probes spaced along the major axis of the pixel's footprint, the level of
	// detail taken from its minor axis; one probe where the footprint is at most a texel long.
	std::string WithSampling(const std::string& source, uint32_t probes);

	// A pixel source that writes ORVEX_CLEARED_TARGET where it would otherwise discard, when the
	// macro is defined, as the colour the draw's one target holds from its last clear alone.
	bool KeepsClearedTarget(const std::string& source);

	// The source with ORVEX_CLEARED_TARGET defined as the colour whose four floats have these bits.
	std::string WithClearedTarget(const std::string& source, const std::array<uint32_t, 4>& bits);

	// A pixel source that writes a second colour target (location 1) when ORVEX_SECOND_TARGET is
	// defined, which it is while one is bound beside the first.
	bool WritesSecondTarget(const std::string& source);

	// The source with ORVEX_SECOND_TARGET defined.
	std::string WithSecondTarget(const std::string& source);

	// Bit i is set when the linked program samples pixel texture slot i.
	uint32_t SampledPixelSlots(GLuint program);

	// The active inputs of a vertex program.
	bool VertexInputs(const std::string& source, std::vector<std::string>& inputs, std::string& log);
}
