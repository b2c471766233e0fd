// GLSL compilation and linking with the slot conventions of the layer.
#include "engine/platform/gpu/GLProgram.hpp"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <sstream>
#include "engine/platform/gpu/Gpu.hpp"

namespace orx::platform::gpu
{
	namespace
	{
		// The slot number at the end of a name, or -1.
		int TrailingSlot(const std::string& name)
		{
			size_t end = name.size();
			if (end > 3 && name.compare(end - 3, 3, "[0]") == 0)
			{
				end -= 3;
			}
			size_t begin = end;
			while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
			{
				--begin;
			}
			if (begin == end)
			{
				return -1;
			}
			return std::stoi(name.substr(begin, end - begin));
		}

		// The source with text put in after the version line and any extension lines, which must
		// come before code, and the source's own line numbers kept for what follows.
		std::string AfterHeader(const std::string& source, const std::string& text)
		{
			size_t at = 0;
			while (at < source.size() && (source.compare(at, 8, "#version") == 0 || source.compare(at, 10, "#extension") == 0))
			{
				const size_t end = source.find('\n', at);
				at = end == std::string::npos ? source.size() : end + 1;
			}
			size_t line = 1;
			for (size_t i = 0; i < at; ++i)
			{
				line += source[i] == '\n' ? 1 : 0;
			}
			return source.substr(0, at) + text + "#line " + std::to_string(line) + "\n" + source.substr(at);
		}

		std::string ProgramLog(const GLuint program)
		{
			GLint length = 0;
			glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
			std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
			if (length > 0)
			{
				glGetProgramInfoLog(program, length, nullptr, log.data());
			}
			return log;
		}
	}

	namespace
	{
		constexpr const char* PlainSampling = R"(vec4 SampleTexture(sampler2D t, vec2 uv)
{
	return texture(t, uv);
}
)";

		// The footprint of a pixel is the parallelogram of its two uv derivatives; its longer side,
		// in texels, is the major axis. Probes split that axis into equal parts, each as long as
		// the minor axis where N of them suffice (else longer, so that together they still cover it).
		// Every step here decides where the probes fall, and the rasterizer runs each at every
		// pixel: the lengths stay squared (the count of parts is how many whole multiples of the
		// minor axis the major one passes) and one division gives the part.
		constexpr const char* ProbeSampling = R"(vec4 SampleTexture(sampler2D t, vec2 uv)
{
	vec2 size = vec2(textureSize(t, 0));
	vec2 dx = dFdx(uv);
	vec2 dy = dFdy(uv);
	vec2 tx = dx * size;
	vec2 ty = dy * size;
	float lx2 = dot(tx, tx);
	float ly2 = dot(ty, ty);
	bool alongX = lx2 >= ly2;
	float major2 = max(lx2, ly2);
	float minor2 = min(lx2, ly2);
	vec2 axis = alongX ? dx : dy;
	float count = 1.0;
	if (major2 > 1.0)
	{
		for (int k = 1; k < TEXTURE_PROBES; ++k)
		{
			count += major2 > float(k * k) * minor2 ? 1.0 : 0.0;
		}
	}
	float part = 1.0 / count;
	vec2 advance = axis * part;
	// The level of detail from the minor axis, or from a part where the parts are longer.
	vec2 gradient = minor2 >= major2 * (part * part) ? (alongX ? dy : dx) : advance;
	// The test at the end: the rasterizer runs a loop's body once more, for no pixel, when the
	// test comes first.
	vec2 at = uv - 0.5 * (axis - advance);
	vec4 sum = vec4(0.0);
	float i = 0.0;
	do
	{
		sum += textureGrad(t, at, gradient, gradient);
		at += advance;
		i += 1.0;
	} while (i < count);
	return sum * part;
}
)";
	}

	std::string WithMacros(const std::string& source, const std::vector<ShaderMacro>& macros)
	{
		if (macros.empty())
		{
			return source;
		}
		std::string defines;
		for (const ShaderMacro& macro : macros)
		{
			defines += "#define " + macro.name + " " + macro.definition + "\n";
		}
		return AfterHeader(source, defines);
	}

	std::string WithSampling(const std::string& source, const uint32_t probes)
	{
		std::string sampling = probes
			? "#define TEXTURE_PROBES " + std::to_string(probes) + "\n" + ProbeSampling
			: std::string(PlainSampling);
		return AfterHeader(source, sampling);
	}

	bool KeepsClearedTarget(const std::string& source)
	{
		return source.find("ORVEX_CLEARED_TARGET") != std::string::npos;
	}

	std::string WithClearedTarget(const std::string& source, const std::array<uint32_t, 4>& bits)
	{
		std::string value = "vec4(";
		for (size_t i = 0; i < bits.size(); ++i)
		{
			char text[32];
			std::snprintf(text, sizeof text, "%suintBitsToFloat(0x%08Xu)", i ? ", " : "", bits[i]);
			value += text;
		}
		return AfterHeader(source, "#define ORVEX_CLEARED_TARGET " + value + ")\n");
	}

	bool WritesSecondTarget(const std::string& source)
	{
		return source.find("ORVEX_SECOND_TARGET") != std::string::npos;
	}

	std::string WithSecondTarget(const std::string& source)
	{
		return AfterHeader(source, "#define ORVEX_SECOND_TARGET\n");
	}

	namespace
	{
	// Calls visit (name, type) for each active 2D sampler uniform, single- or multisampled, until it
	// returns false; false when it did.
	template <typename Visit>
	bool ForEachSampler(const GLuint program, Visit visit)
	{
		GLint uniforms = 0;
		glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
		for (GLint i = 0; i < uniforms; ++i)
		{
			char name[128] = {};
			GLint size = 0;
			GLenum type = 0;
			glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
			if ((type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_MULTISAMPLE) && !visit(std::string(name), type))
			{
				return false;
			}
		}
		return true;
	}
	}

	uint32_t SampledPixelSlots(const GLuint program)
	{
		uint32_t slots = 0;
		ForEachSampler(program, [&](const std::string& uniform, const GLenum type) {
			const int slot = TrailingSlot(uniform);
			if (type == GL_SAMPLER_2D && uniform.rfind("PSTexture", 0) == 0 && slot >= 0 && slot < 32)
			{
				slots |= 1u << slot;
			}
			return true;
		});
		return slots;
	}

	int VaryingVectors()
	{
		GLint components = 0;
		glGetIntegerv(GL_MAX_VARYING_COMPONENTS, &components);
		return std::max<int>(components, 60) / 4;
	}

	bool CompileStage(const GLenum stage, const std::string& source, GLuint& name, std::string& log)
	{
		const std::string limited = source.rfind("#version", 0) == 0
			? AfterHeader(source, "#define ORVEX_MAX_VARYING_VECTORS " + std::to_string(VaryingVectors()) + "\n")
			: source;
		name = glCreateShader(stage);
		const char* text = limited.c_str();
		const GLint length = static_cast<GLint>(limited.size());
		glShaderSource(name, 1, &text, &length);
		glCompileShader(name);
		GLint ok = GL_FALSE;
		glGetShaderiv(name, GL_COMPILE_STATUS, &ok);
		if (!ok)
		{
			GLint size = 0;
			glGetShaderiv(name, GL_INFO_LOG_LENGTH, &size);
			log.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
			if (size > 0)
			{
				glGetShaderInfoLog(name, size, nullptr, log.data());
			}
			glDeleteShader(name);
			name = 0;
			return false;
		}
		return true;
	}

	GLuint LinkProgram(const GLuint vertex, const GLuint fragment, std::string& log)
	{
		if (!vertex || !fragment)
		{
			log = "missing stage";
			return 0;
		}
		const GLuint program = glCreateProgram();
		glAttachShader(program, vertex);
		glAttachShader(program, fragment);
		for (const char* semantic : { "POSITION", "NORMAL", "TEXCOORD", "COLOR" })
		{
			glBindAttribLocation(program, static_cast<GLuint>(AttributeLocation(semantic)), semantic);
		}
		glLinkProgram(program);
		GLint ok = GL_FALSE;
		glGetProgramiv(program, GL_LINK_STATUS, &ok);
		if (!ok)
		{
			log = ProgramLog(program);
			glDeleteProgram(program);
			return 0;
		}

		GLint blocks = 0;
		glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
		for (GLint i = 0; i < blocks; ++i)
		{
			char name[128] = {};
			glGetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof(name), nullptr, name);
			const std::string block = name;
			const int slot = TrailingSlot(block);
			const bool pixel = block.rfind("PS", 0) == 0;
			const bool vertexBlock = block.rfind("VS", 0) == 0;
			if (slot < 0 || slot >= static_cast<int>(ConstantSlots) || (!pixel && !vertexBlock))
			{
				log = "uniform block " + block + " names no slot";
				glDeleteProgram(program);
				return 0;
			}
			glUniformBlockBinding(program, static_cast<GLuint>(i),
				static_cast<GLuint>(slot) + (pixel ? PixelBlockBase : 0));
		}

		glUseProgram(program);
		const bool bound = ForEachSampler(program, [&](const std::string& uniform, GLenum) {
			const int slot = TrailingSlot(uniform);
			const bool pixel = uniform.rfind("PSTexture", 0) == 0;
			const bool vertexTexture = uniform.rfind("VSTexture", 0) == 0;
			if (slot < 0 || slot >= static_cast<int>(TextureSlots) || (!pixel && !vertexTexture))
			{
				log = "sampler " + uniform + " names no slot";
				return false;
			}
			glUniform1i(glGetUniformLocation(program, uniform.c_str()), slot + (pixel ? 0 : static_cast<int>(VertexUnitBase)));
			return true;
		});
		if (!bound)
		{
			glUseProgram(0);
			glDeleteProgram(program);
			return 0;
		}
		glUseProgram(0);
		return program;
	}

	bool VertexInputs(const std::string& source, std::vector<std::string>& inputs, std::string& log)
	{
		GLuint vertex = 0;
		if (!CompileStage(GL_VERTEX_SHADER, source, vertex, log))
		{
			return false;
		}
		glDeleteShader(vertex);
		// Declared inputs count, used or not, as a compiled vertex shader's signature does.
		static const std::regex declaration(R"(^\s*(layout\s*\([^)]*\)\s*)?in\s+\w+\s+(\w+)\s*;)");
		std::istringstream lines(source);
		std::string line;
		while (std::getline(lines, line))
		{
			std::smatch match;
			if (std::regex_search(line, match, declaration))
			{
				inputs.push_back(match[2].str());
			}
		}
		return true;
	}
}
