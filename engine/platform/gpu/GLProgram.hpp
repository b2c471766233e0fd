// Compiling GLSL stages and linking vertex/pixel pairs with the layer's binding conventions:
// attributes named by semantic, uniform blocks "VS<name><slot>" / "PS<name><slot>", samplers
// "VSTexture<slot>" / "PSTexture<slot>".
#pragma once
#include <string>
#include <vector>
#include <epoxy/gl.h>

namespace orx::platform::gpu
{
	bool CompileStage(GLenum stage, const std::string& source, GLuint& name, std::string& log);

	// 0 when linking fails; log then holds the reason.
	GLuint LinkProgram(GLuint vertex, GLuint fragment, std::string& log);

	// The active inputs of a vertex program.
	bool VertexInputs(const std::string& source, std::vector<std::string>& inputs, std::string& log);
}
